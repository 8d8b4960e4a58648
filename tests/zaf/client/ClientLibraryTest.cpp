/*
 * Calls the library's DLL entry directly and checks that process attach alone adds class-object
 * registrations, that the client module is then known, and that the entry returns TRUE even with
 * no framework to register with.
 */
#include "zaf/client/ClientLibrary.h"

#include "FakeFramework.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

class ClientLibraryTest : public FrameworkTest
{
};

// The test program's static class-object records are those of ZAFClassObjectTest.cpp.
TEST_F(ClientLibraryTest, TheEntryRegistersTheModulesClassObjectsAndFindsItsModule)
{
    EXPECT_EQ(ClientLibraryDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    EXPECT_EQ(fw.factory.registrations.size(), 4u);
    EXPECT_EQ(GetClientModule(), kProgramModule) << "the library is compiled into the test program";
    // Reason 2 is DLL_THREAD_ATTACH; like the detach, it must leave the count at 4.
    EXPECT_EQ(ClientLibraryDllMain(nullptr, 2, nullptr), TRUE);
    EXPECT_EQ(ClientLibraryDllMain(nullptr, DLL_PROCESS_DETACH, nullptr), TRUE);
    EXPECT_EQ(fw.factory.registrations.size(), 4u) << "nothing else registers";
}

TEST(ClientLibrary, WithoutAFrameworkTheEntryStillSucceeds)
{
    FakeFramework::Instance().Reset();
    EXPECT_EQ(ClientLibraryDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
}

// The host's extension manager loads the built extension from the extensions folder beside the program, by
// its version record, and the configuration page lists it with the classes it registered.

#include "host/extensions/ExtensionManager.h"
#include "tests/common/FrameworkStubs.h"
#include "tests/common/TestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/interfaces/IZAFConfigInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The host application as the manager sees it: its names, its version and the process's framework.
class HostApplication final : public ComObject<ApplicationStub>
{
public:
    HRESULT GetName(ORX::String *name) override
    {
        *name = "Kestrane";
        return S_OK;
    }
    HRESULT GetFileVersion(DWORD *ms, DWORD *ls) override
    {
        *ms = 0x00010000;
        *ls = 0x00000000;
        return S_OK;
    }
    HRESULT GetCompanyName(ORX::String *name) override
    {
        *name = "Texorin Zorbel";
        return S_OK;
    }
    HRESULT GetObjectFactory(IObjectFactory **out) override
    {
        *out = TestFramework();
        (*out)->AddRef();
        return S_OK;
    }
};

TEST(TrovixExtension, TheHostLoadsItFromTheExtensionsFolderAndListsTheClassesItRegistered)
{
    FreshProcessFramework();
    ASSERT_FALSE(BinDir().empty());
    COMPtr<HostApplication> application(new HostApplication);
    COMPtr<IExtensionManager> manager;
    ASSERT_EQ(CreateExtensionManager(application.get(), manager.put(), BinDir() + "/"), S_OK);
    ASSERT_EQ(manager->InstallExtensions(L"Extensions/*.so", 0x00010000, 0), S_OK);
    ORX::String text;
    ASSERT_EQ(QueryAs<IZAFConfigInfo>(manager.get())->GetText(&text, 0), S_OK);
    const std::string page = text.narrow();
    EXPECT_NE(page.find("Trovix\tv1.0\t\n"), std::string::npos) << page;
    for (const char *name :
         {"\tclass Trovix (0x", "\tMedia Output (0x", "\tMediaDocument (0x", "\tclass TrovixExecutor (0x"})
        EXPECT_NE(page.find(name), std::string::npos) << name << " in\n" << page;
    // The library's class objects go while its code is there.
    FreshProcessFramework();
    EXPECT_EQ(manager->Shutdown(), S_OK);
}

} // namespace

#include "host/documents/OpenDocumentsList.h"
#include "platform/Profile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> narrow(const std::vector<ORX::String> &paths)
{
    std::vector<std::string> out;
    for (const ORX::String &p : paths)
        out.push_back(p.narrow());
    return out;
}

TEST(OpenDocumentsList, KeepsTheFirstTenAndEmptiesTheRest)
{
    TempDir dir;
    OpenDocumentsList list(dir.path() + "/");
    std::vector<ORX::String> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.emplace_back("/shows/show " + std::to_string(i) + ".ksshow");
    list.WriteOpenDocuments(twelve);

    std::vector<ORX::String> read;
    list.ReadOpenDocuments(read);
    ASSERT_EQ(read.size(), 10u);
    EXPECT_EQ(read[9].narrow(), "/shows/show 9.ksshow");

    list.WriteOpenDocuments({ORX::String("/shows/only.ksshow")});
    list.ReadOpenDocuments(read);
    EXPECT_EQ(narrow(read), std::vector<std::string>{"/shows/only.ksshow"});
    char buffer[64];
    for (int i = 0; i < 10; ++i)
    {
        GetPrivateProfileStringA("OpenDocuments", ("File" + std::to_string(i)).c_str(), "MISSING", buffer,
                                 sizeof buffer, list.Path().c_str());
        EXPECT_STREQ(buffer, i == 0 ? "/shows/only.ksshow" : "") << "File" << i;
    }
}

TEST(OpenDocumentsList, ReadSkipsGapsAndKeepsOtherSections)
{
    TempDir dir;
    WriteFile(dir.file("ZAF.ini"), "[Other]\nx=1\n[OpenDocuments]\nFile3=/shows/three.ksshow\n");
    OpenDocumentsList list(dir.path() + "/");
    std::vector<ORX::String> read{ORX::String("stale")};
    list.ReadOpenDocuments(read);
    EXPECT_EQ(narrow(read), std::vector<std::string>{"/shows/three.ksshow"});

    list.WriteOpenDocuments({});
    list.ReadOpenDocuments(read);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(GetPrivateProfileIntA("Other", "x", 0, list.Path().c_str()), 1u);
}

TEST(OpenDocumentsList, MissingFileIsAnEmptyList)
{
    TempDir dir;
    std::vector<ORX::String> read{ORX::String("stale")};
    OpenDocumentsList(dir.path() + "/").ReadOpenDocuments(read);
    EXPECT_TRUE(read.empty());
}
} // namespace

#include "host/documents/OpenDocumentsList.h"
#include "platform/Profile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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

// The user's settings folder need not exist before the first end of the program: it is made, private.
TEST(OpenDocumentsList, TheFirstWriteMakesTheSettingsFolder)
{
    TempDir dir;
    const std::string folder = dir.file("config/Kestrane");
    OpenDocumentsList list(folder + "/");
    list.WriteOpenDocuments({ORX::String("/shows/first.ksshow")});
    std::vector<ORX::String> read;
    list.ReadOpenDocuments(read);
    EXPECT_EQ(narrow(read), std::vector<std::string>{"/shows/first.ksshow"});
    struct stat st
    {
    };
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Without a settings folder (no XDG_CONFIG_HOME and no HOME) the list is empty and nothing is written, least
// of all a "ZAF.ini" in the working folder.
TEST(OpenDocumentsList, WithoutAFolderNothingIsReadOrWritten)
{
    TempDir working;
    const std::filesystem::path kept = std::filesystem::current_path();
    std::filesystem::current_path(working.path());
    WriteFile(working.file("ZAF.ini"), "[OpenDocuments]\nFile0=/shows/stranger.ksshow\n");
    OpenDocumentsList list("");
    EXPECT_TRUE(list.Path().empty());
    std::vector<ORX::String> read{ORX::String("stale")};
    list.ReadOpenDocuments(read);
    EXPECT_TRUE(read.empty());
    list.WriteOpenDocuments({ORX::String("/shows/mine.ksshow")});
    EXPECT_EQ(ReadFile(working.file("ZAF.ini")), "[OpenDocuments]\nFile0=/shows/stranger.ksshow\n");
    std::filesystem::current_path(kept);
}

TEST(OpenDocumentsList, MissingFileIsAnEmptyList)
{
    TempDir dir;
    std::vector<ORX::String> read{ORX::String("stale")};
    OpenDocumentsList(dir.path() + "/").ReadOpenDocuments(read);
    EXPECT_TRUE(read.empty());
}
} // namespace

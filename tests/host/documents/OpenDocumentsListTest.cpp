#include "host/documents/OpenDocumentsList.h"
#include "platform/Profile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every name comes back whole, each kept on one line of its own: line breaks, blanks at the ends, a leading
// dash, backslashes and escapes typed as text, bytes that are not UTF-8.
TEST(OpenDocumentsList, EveryNameIsKeptOnOneLineAndReadBackWhole)
{
    TempDir dir;
    OpenDocumentsList list(dir.path() + "/");
    const std::vector<std::string> names = {
        "/shows/two\nlines.ksshow",     "/shows/carriage\rreturn\ttab.ksshow",
        "/shows/-dash.ksshow",          "/shows/ends in a blank.ksshow ",
        " /starts with a blank.ksshow", "/shows/back\\slash \\n and \\x41 typed.ksshow",
        "/shows/a=b;c [d].ksshow",      "/shows/\xff\xfe bell\a.ksshow",
        "/shows/plain.ksshow",
    };
    std::vector<ORX::String> paths;
    for (const std::string &name : names)
        paths.push_back(ORX::String::FromBytes(name));
    list.WriteOpenDocuments(paths);

    std::vector<ORX::String> read;
    list.ReadOpenDocuments(read);
    std::vector<std::string> back;
    for (const ORX::String &path : read)
        back.push_back(path.narrow());
    EXPECT_EQ(back, names);
    // The section and its ten keys, nothing else: no name spilled onto a line of its own.
    const std::string file = ReadFile(list.Path());
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 11) << file;
    EXPECT_NE(file.find("File0=/shows/two\\nlines.ksshow\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("File3=/shows/ends in a blank.ksshow\\x20\r\n"), std::string::npos) << file;
}

// A value that no write of names made (an escape of no meaning, a cut escape, a NUL) is skipped and handed
// back with its key, for the caller to tell of; the readable ones around it still count.
TEST(OpenDocumentsList, AnEntryThatCannotBeReadIsSkippedAndHandedBack)
{
    TempDir dir;
    WriteFile(dir.file("ZAF.ini"), "[OpenDocuments]\nFile0=/shows/one.ksshow\nFile1=/shows/\\q.ksshow\n"
                                   "File2=/shows/cut\\\nFile3=/shows/\\x00.ksshow\nFile4=/shows/\\x4.ksshow\n"
                                   "File5=/shows/five\\x41.ksshow\n");
    std::vector<ORX::String> read;
    std::vector<OpenDocumentsList::Unreadable> unreadable{{"stale", "stale"}};
    OpenDocumentsList(dir.path() + "/").ReadOpenDocuments(read, &unreadable);
    EXPECT_EQ(narrow(read), (std::vector<std::string>{"/shows/one.ksshow", "/shows/fiveA.ksshow"}));
    const std::vector<OpenDocumentsList::Unreadable> expected = {{"File1", "/shows/\\q.ksshow"},
                                                                 {"File2", "/shows/cut\\"},
                                                                 {"File3", "/shows/\\x00.ksshow"},
                                                                 {"File4", "/shows/\\x4.ksshow"}};
    EXPECT_TRUE(unreadable == expected);
}

TEST(OpenDocumentsList, MissingFileIsAnEmptyList)
{
    TempDir dir;
    std::vector<ORX::String> read{ORX::String("stale")};
    OpenDocumentsList(dir.path() + "/").ReadOpenDocuments(read);
    EXPECT_TRUE(read.empty());
}
} // namespace

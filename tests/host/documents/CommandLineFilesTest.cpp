#include "host/documents/CommandLineFiles.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::vector<std::string> tokens(const char *line)
{
    std::vector<std::string> out;
    char buffer[MAX_PATH];
    const char *position = line;
    while (NextCommandLineToken(position, buffer, false))
        out.emplace_back(buffer);
    return out;
}

TEST(CommandLineTokens, SplitAtBlanksAndQuotes)
{
    struct Case
    {
        const char *line;
        std::vector<std::string> expected;
    } cases[] = {
        {"kestrane", {"kestrane"}},
        {"  kestrane   a  b ", {"kestrane", "a", "b"}},
        {"kestrane \"/a b/one show.ksshow\" two", {"kestrane", "/a b/one show.ksshow", "two"}},
        {"kestrane \"unterminated quote", {"kestrane", "unterminated quote"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokens(c.line), c.expected) << c.line;
}

TEST(CommandLineTokens, ToEndTakesTheRestAndLongTokensAreCut)
{
    char buffer[MAX_PATH];
    const char *position = "prog rest of the line";
    ASSERT_TRUE(NextCommandLineToken(position, buffer, false));
    ASSERT_TRUE(NextCommandLineToken(position, buffer, true));
    EXPECT_STREQ(buffer, "rest of the line");
    EXPECT_FALSE(NextCommandLineToken(position, buffer, false));

    std::string longToken(400, 'x');
    position = longToken.c_str();
    ASSERT_TRUE(NextCommandLineToken(position, buffer, false));
    EXPECT_EQ(std::string(buffer), std::string(MAX_PATH - 1, 'x'));
}

class Collect : public FilesOnCommandLine
{
public:
    bool OnFile(const char *path) override
    {
        files.emplace_back(path);
        return true;
    }
    std::vector<std::string> files;
};

TEST(CommandLineFiles, ExistingFilesAfterTheProgramInOrderWithAbsolutePaths)
{
    TempDir dir;
    WriteFile(dir.file("b show.ksshow"), "");
    WriteFile(dir.file("a.ksshow"), "");
    WriteFile(dir.file("a.txt"), "");
    std::string folder = dir.path() + "/";
    char real[PATH_MAX];
    ASSERT_TRUE(realpath(dir.path().c_str(), real));
    std::string realFolder = std::string(real) + "/";

    std::string line = "\"" + folder + "a.ksshow\" -automation \"" + folder + "b show.ksshow\" " + folder +
                       "missing.ksshow " + folder + "*.txt";
    // The program's own path is never a file to open, even when it names one.
    line = "\"" + folder + "a.txt\" " + line;
    Collect walker;
    EXPECT_EQ(ForEachFileOnCommandLine(walker, line.c_str()), 3);
    EXPECT_EQ(walker.files, (std::vector<std::string>{realFolder + "a.ksshow", realFolder + "b show.ksshow",
                                                      realFolder + "a.txt"}));
}

TEST(CommandLineFiles, RelativeNamesBecomeAbsolute)
{
    TempDir dir;
    WriteFile(dir.file("show.ksshow"), "");
    char previous[PATH_MAX];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    Collect walker;
    int count = ForEachFileOnCommandLine(walker, "kestrane show.ksshow");
    ASSERT_EQ(chdir(previous), 0);
    char real[PATH_MAX];
    ASSERT_TRUE(realpath(dir.path().c_str(), real));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(walker.files, std::vector<std::string>{std::string(real) + "/show.ksshow"});
}
} // namespace

/*
 * Checks how a raw command line is cut into tokens, which arguments count as files, and which dash
 * arguments are reported as unknown. The token tests move one pointer along a string and copy each
 * token into a MAX_PATH buffer, while the file and option tests pass ready argument vectors, where
 * quotes and blanks are ordinary bytes. Both sides keep the same "--" rule, so a name behind it is
 * a file and is not reported as an option. The last test changes the working folder of the whole
 * process and has to put it back.
 */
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
    // Each call moves position past the token it copied; the loop ends when a call finds no more
    // text, so an empty line gives no tokens.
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
    // With true as the last argument the token is all that is left, inner blanks included but not
    // the blank after "prog". The position is then at the end, so the next call fails.
    ASSERT_TRUE(NextCommandLineToken(position, buffer, true));
    EXPECT_STREQ(buffer, "rest of the line");
    EXPECT_FALSE(NextCommandLineToken(position, buffer, false));

    // 400 characters do not fit: MAX_PATH - 1 are kept, the last place holds the NUL, and the call
    // still succeeds.
    std::string longToken(400, 'x');
    position = longToken.c_str();
    ASSERT_TRUE(NextCommandLineToken(position, buffer, false));
    EXPECT_EQ(std::string(buffer), std::string(MAX_PATH - 1, 'x'));
}

TEST(CommandLineFiles, EveryArgumentThatIsNoOptionIsAFileByteForByte)
{
    const std::string longName(300, 'n');
    struct Case
    {
        const char *what;
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
    };
    // In the last row the first "--" is the separator and gives no file; the second is a name and
    // becomes "/work/dir/--". A lone "-" is left out in the first row but is a file behind the
    // separator.
    const Case cases[] = {
        {"options are left out",
         {"-automation", "/shows/a.ksshow", "-", "/shows/b.ksshow"},
         {"/shows/a.ksshow", "/shows/b.ksshow"}},
        {"a quote, a backslash, blanks",
         {"/shows/say \"hi\" \\ there .ksshow"},
         {"/shows/say \"hi\" \\ there .ksshow"}},
        {"a leading blank is part of a relative name", {" lead.ksshow"}, {"/work/dir/ lead.ksshow"}},
        {"a wildcard is a name, not a pattern",
         {"a*.ksshow", "/shows/?.ksshow"},
         {"/work/dir/a*.ksshow", "/shows/?.ksshow"}},
        {"longer than a Windows path", {"/" + longName}, {"/" + longName}},
        {"bytes that are not UTF-8", {"/shows/\xff\xfe.ksshow"}, {"/shows/\xff\xfe.ksshow"}},
        {"a name that does not exist is still named", {"missing.ksshow"}, {"/work/dir/missing.ksshow"}},
        {"nothing", {}, {}},
        {"after \"--\" every argument is a file",
         {"-x", "/shows/a.ksshow", "--", "-dash.ksshow", "--", "-", "/shows/-b.ksshow"},
         {"/shows/a.ksshow", "/work/dir/-dash.ksshow", "/work/dir/--", "/work/dir/-", "/shows/-b.ksshow"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FilesOnCommandLine(c.arguments, "/work/dir"), c.expected) << c.what;
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(FilesOnCommandLine({"show.ksshow"}, "/"), std::vector<std::string>{"/show.ksshow"});
}

// A name that starts with '-' typed without "--" in front is told as an option the program does not take,
// rather than dropped; the program's own options, shortened or in any case, and everything after "--" pass.
TEST(CommandLineOptions, AnOptionThatNamesNoneOfTheProgramsIsUnknown)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> arguments;
        std::vector<std::string> unknown;
    };
    // An option may be cut short but not run on: "-un" is a beginning of "-unregister" and passes,
    // "-registered" goes past the end of "-register" and is unknown.
    const Case cases[] = {
        {"a show whose name starts with '-'", {"-x.ksshow"}, {"-x.ksshow"}},
        {"the program's options, shortened and in any case",
         {"-register", "-REG", "-r", "-un", "-Unregister", "-auto", "-AUTOMATION"},
         {}},
        {"longer than the option", {"-registered", "-automations"}, {"-registered", "-automations"}},
        {"a bare dash is no option", {"-", "show.ksshow"}, {}},
        {"each unknown one in order", {"-verbose", "/shows/a.ksshow", "--help"}, {"-verbose", "--help"}},
        {"after \"--\" nothing is an option", {"--", "-x.ksshow", "-verbose"}, {}},
        {"before \"--\" still", {"-x.ksshow", "--", "-y.ksshow"}, {"-x.ksshow"}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnknownOptions(c.arguments), c.unknown) << c.what;
}

TEST(CommandLineFiles, TheProgramsArgumentsTakeTheWorkingFolder)
{
    TempDir dir;
    char previous[PATH_MAX];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // Read back from the system because getcwd gives the resolved path, which differs from
    // dir.path() when a symbolic link leads there.
    char here[PATH_MAX];
    ASSERT_TRUE(getcwd(here, sizeof here));
    const char *argv[] = {"kestrane", "show.ksshow", "-x", "/abs/two.ksshow", nullptr};
    // The count 4 leaves out the closing nullptr, and argv[0], the program's name, gives no file.
    const std::vector<std::string> files = FilesOnCommandLine(4, argv);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(files, (std::vector<std::string>{std::string(here) + "/show.ksshow", "/abs/two.ksshow"}));
}
} // namespace

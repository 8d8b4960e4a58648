/*
 * Tests the search for files by pattern: findAll runs a whole search from the first match to the
 * closing of its handle, and the tests compare the names, sizes and failures with files made in a
 * temporary folder.
 */
#include "platform/FileFind.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<std::string> findAll(const std::string &pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    // No match and an unusable pattern both end here, with no handle to close.
    if (h == INVALID_HANDLE_VALUE)
        return names;
    // The first call has already filled in a match, so the name is taken before the next one is
    // asked for.
    do
        names.emplace_back(data.cFileName);
    while (FindNextFileA(h, &data));
    FindClose(h);
    return names;
}

TEST(FileFind, MatchesWildcardsInOneFolder)
{
    TempDir dir;
    // b.so is made before a.so, yet a.so is expected first: matches come in order of name.
    for (const char *name : {"b.so", "a.so", "a.txt", "Show One.ksshow"})
        WriteFile(dir.file(name), "x");
    struct Case
    {
        std::string pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {"*.so", {"a.so", "b.so"}},
        {"?.txt", {"a.txt"}},
        {"Show One.ksshow", {"Show One.ksshow"}},
        {"*.dll", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findAll(dir.path() + "/" + c.pattern), c.expected) << c.pattern;
    // A backslash before the pattern separates folders just as a slash does.
    EXPECT_EQ(findAll(dir.path() + "\\*.txt"), std::vector<std::string>{"a.txt"});
}

TEST(FileFind, ReportsSizeAndFolders)
{
    TempDir dir;
    WriteFile(dir.file("five"), "12345");
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(dir.file("five").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSize, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(h);
    EXPECT_EQ(FindFirstFileA("", &data), INVALID_HANDLE_VALUE);
}
} // namespace

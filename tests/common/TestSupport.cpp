#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

TempDir::TempDir(const std::string &tag)
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrane-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create " + pattern);
    mPath = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string BinDir()
{
    const char *dir = std::getenv("KESTRANE_BIN_DIR");
    return dir ? dir : "";
}

int RunCommand(const std::string &command, std::string &output)
{
    output.clear();
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0)
        output.append(block, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveGsf()
{
    std::string ignored;
    return RunCommand("command -v gsf >/dev/null 2>&1", ignored) == 0;
}

std::map<std::string, char> GsfList(const std::string &path)
{
    std::string listing;
    EXPECT_EQ(RunCommand("gsf list '" + path + "'", listing), 0);
    const std::regex entry(R"(^([df])\s+(?:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\s+)?\d+ (.*)$)");
    std::map<std::string, char> listed;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        if (std::regex_match(line, match, entry) && match[2] != "*root*")
            listed[match[2]] = match[1].str()[0];
    }
    return listed;
}

std::vector<BYTE> GsfCat(const std::string &path, const std::string &element)
{
    std::string content;
    EXPECT_EQ(RunCommand("gsf cat '" + path + "' '" + element + "'", content), 0) << element;
    return std::vector<BYTE>(content.begin(), content.end());
}

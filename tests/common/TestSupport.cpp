/*
 * Gives tests temporary folders and files, runs shell commands and reads what Linux reports under
 * /proc about the process and its threads. The gsf helpers go through RunCommand and use its
 * captured output; NewThreadNamed builds on ThreadIdsNamed, and ThreadCpuMicros on ThreadTimes.
 * TempDir reports failure by throwing, and GsfList and GsfCat by a failed gtest expectation.
 */
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TempDir::TempDir(const std::string &tag)
{
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so the pattern holds
    // the real folder name only after the call.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrane-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create " + pattern);
    mPath = pattern;
}

TempDir::~TempDir()
{
    // Taking an error code keeps remove_all from reporting a failure by an exception, which must
    // not leave a destructor.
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
    if (const char *dir = std::getenv("KESTRANE_BIN_DIR"))
        return dir;
    // Run by hand, a test program finds the libraries beside its own folder: build/tests and build/bin.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "";
    return (program.parent_path().parent_path() / "bin").string();
}

// Captures standard output only. The result is the command's exit code, or -1 when the pipe could
// not be opened or the command did not exit normally, for example when a signal ended it.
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

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One line of `gsf list`: "d" or "f", blanks, an optional time "YYYY-MM-DD HH:MM:SS" and blanks, the
// size in digits, one space and the path (which may be empty). False for any other line.
bool ParseGsfListLine(const std::string &line, char &kind, std::string &name)
{
    if (line.size() < 2 || (line[0] != 'd' && line[0] != 'f') || !IsBlank(line[1]))
        return false;
    std::size_t at = line.find_first_not_of(" \t", 1);
    if (at == std::string::npos)
        return false;
    constexpr std::string_view kTimeForm = "0000-00-00 00:00:00";
    // The length check comes first so that the character after the 19 of the time form can be
    // read; it must be a blank.
    bool isTime = line.size() - at > kTimeForm.size() && IsBlank(line[at + kTimeForm.size()]);
    for (std::size_t i = 0; isTime && i < kTimeForm.size(); ++i)
    {
        const char c = line[at + i];
        // A '0' in the form stands for any digit, while every other character must match itself.
        isTime = kTimeForm[i] == '0' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == kTimeForm[i];
    }
    if (isTime)
    {
        at = line.find_first_not_of(" \t", at + kTimeForm.size());
        if (at == std::string::npos)
            return false;
    }
    std::size_t end = at;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
        ++end;
    // In "f 12 a/b" the digits end at index 4 and the path starts at 5. Just one space is skipped,
    // so blanks that begin a path stay part of it.
    if (end == at || end >= line.size() || line[end] != ' ')
        return false;
    kind = line[0];
    name = line.substr(end + 1);
    return true;
}
} // namespace

std::map<std::string, char> GsfList(const std::string &path)
{
    std::string listing;
    EXPECT_EQ(RunCommand("gsf list '" + path + "'", listing), 0);
    std::map<std::string, char> listed;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
    {
        char kind = 0;
        std::string name;
        if (ParseGsfListLine(line, kind, name) && name != "*root*")
            listed[name] = kind;
    }
    return listed;
}

std::vector<BYTE> GsfCat(const std::string &path, const std::string &element)
{
    std::string content;
    // The expectation records a failure without stopping, so the caller still receives whatever
    // output was read.
    EXPECT_EQ(RunCommand("gsf cat '" + path + "' '" + element + "'", content), 0) << element;
    return std::vector<BYTE>(content.begin(), content.end());
}

std::uint64_t BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    // Each line is a name with its colon and a number. rchar counts the bytes returned by read
    // calls, including those served from the page cache.
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

bool MakeSparseFile(const std::string &path, std::uint64_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Growing the file this way writes no data, so a huge size takes up almost no disk space where
    // the file system supports holes.
    const bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    return ok;
}

bool MakeFifo(const std::string &path)
{
    return mkfifo(path.c_str(), 0644) == 0;
}

std::string ThreadName(DWORD threadId)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::set<DWORD> ThreadIdsNamed(const std::string &name)
{
    std::set<DWORD> ids;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        // A thread that ends during the walk has no readable name and is skipped. Linux keeps 15
        // characters of a thread name, so a longer name matches nothing.
        if (std::getline(comm, line) && line == name)
            ids.insert(static_cast<DWORD>(std::stoul(task.path().filename().string())));
    }
    return ids;
}

bool NewThreadNamed(const std::string &name, const std::set<DWORD> &before)
{
    // Ids are compared, not counts, so a new thread is noticed even when an older one of that name
    // has ended.
    for (DWORD id : ThreadIdsNamed(name))
        if (!before.contains(id))
            return true;
    return false;
}

bool ThreadTimes(int pid, DWORD threadId, char &state, unsigned long long &ticks)
{
    const std::string stat =
        ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(threadId) + "/stat");
    // The name between parentheses may hold blanks; the fields after it are counted from the state (3rd).
    const std::size_t close = stat.rfind(')');
    // The search runs from the end because the name may itself hold a parenthesis: in "7 (a) b) S
    // 1" the state is S. An unreadable file gives an empty text and ends here.
    if (close == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    fields >> state;
    // Fields 4 to 13, then utime (14) and stime (15).
    for (int i = 4; i <= 13; ++i)
        fields >> field;
    fields >> user >> system;
    ticks = user + system;
    // False when any field was missing; state and ticks are then not to be used.
    return static_cast<bool>(fields);
}

std::int64_t ThreadCpuMicros(DWORD threadId)
{
    char state = '?';
    unsigned long long ticks = 0;
    if (!ThreadTimes(getpid(), threadId, state, ticks))
        return -1;
    // Multiplying before dividing keeps the fraction of a second: 3 ticks at 100 per second give
    // 30000 microseconds, where dividing first would give 0.
    return static_cast<std::int64_t>(ticks) * 1'000'000 / sysconf(_SC_CLK_TCK);
}

#pragma once
// Helpers shared by the tests.

#include "platform/Types.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A fresh folder under the temporary folder, removed with everything in it when it goes.
class TempDir
{
public:
    explicit TempDir(const std::string &tag = "test");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return mPath; }
    std::string file(const std::string &name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &content);
// The folder of the built program and libraries (build/bin).
std::string BinDir();

// Runs a shell command and gathers what it writes to stdout; answers its exit status, -1 when it
// could not run or did not exit.
int RunCommand(const std::string &command, std::string &output);
// Whether gsf (libgsf-bin), an independent reader of compound files, is installed.
bool HaveGsf();
// 'd' or 'f' for each element that `gsf list` shows of a compound file, by its path
// ("ChildDocs/Cues/Notes").
std::map<std::string, char> GsfList(const std::string &path);
// The bytes of one stream of a compound file as `gsf cat` reads them.
std::vector<BYTE> GsfCat(const std::string &path, const std::string &element);

// Bytes this process has read through read-type system calls so far (rchar of /proc/self/io): a
// test proves that a large file was not read by how little this grows.
std::uint64_t BytesReadByProcess();
// Makes a sparse file of the given size (no disk blocks): answers false when it cannot.
bool MakeSparseFile(const std::string &path, std::uint64_t size);
// Makes a fifo; reading or writing it would block until a peer opens its other end.
bool MakeFifo(const std::string &path);
// The name of one thread of this process by its kernel id, as top and debuggers show it (comm); empty
// when there is no such thread.
std::string ThreadName(DWORD threadId);
// The kernel ids of the threads of this process that carry that name now. A thread joined a moment
// ago may still be listed while the kernel reaps it, so tests compare ids, not counts.
std::set<DWORD> ThreadIdsNamed(const std::string &name);
// Whether a thread of that name runs now that was not among the ids taken before.
bool NewThreadNamed(const std::string &name, const std::set<DWORD> &before);
// The state letter and the CPU time (user and system, in clock ticks) of one thread of a process, from
// /proc; false when it cannot be read (the thread or the process has gone).
bool ThreadTimes(int pid, DWORD threadId, char &state, unsigned long long &ticks);
// The CPU time one thread of this process has used so far, in microseconds (to a clock tick); -1 when
// there is no such thread. Tests bound how much a waiting thread spends, never how fast work goes.
std::int64_t ThreadCpuMicros(DWORD threadId);

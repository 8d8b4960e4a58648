#pragma once
// The boot log: one text file into which every module writes its progress lines, each ended with
// CR LF and flushed at once, so the file holds every line written before a crash. The host
// publishes it as its own class object under CLSID_ZAFBootLog.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFBootLog.h"

#include <string>

class ZAFBootLog final : public ComObject<IZAFBootLog>
{
public:
    // Opens (and empties) the file; a file that cannot be opened loses the lines.
    explicit ZAFBootLog(const std::string &path);

    HRESULT WriteLine(IAutoORXString *text) override;

    bool IsOpen() const { return mFd >= 0; }

private:
    ~ZAFBootLog();

    int mFd = -1;
};

// Where the boot log goes: "BootLog.txt" in the program's folder when a file can be created there;
// otherwise the per-user state folder ($XDG_STATE_HOME/kestrane, made with mode 0700), never a
// fixed name in the shared temporary folder.
std::string FindBootLogPath(const std::string &programFolder);

// Opens a file for writing, emptied, refusing to follow a symbolic link at its name and refusing
// (and reporting) anything but a regular file there, without waiting on a fifo.
int OpenLogFile(const std::string &path);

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

// Where the boot log goes: "BootLog.txt" in the per-user state folder ($XDG_STATE_HOME/kestrane, else
// ~/.local/state/kestrane, made with mode 0700). Never beside the program, which may be shared by every user
// of the machine or not writable at all, and never a fixed name in the shared temporary folder. Empty when
// the folder cannot be had (the lines are then lost).
std::string FindBootLogPath();

// Opens a file for writing, emptied, refusing to follow a symbolic link at its name and refusing
// (and reporting) anything but a regular file there, without waiting on a fifo.
int OpenLogFile(const std::string &path);

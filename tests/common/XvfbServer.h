#pragma once
// An X server of a test program's own: Xvfb on the first free display, reachable only through its local
// socket, started before the program's tests and ended with the program. Each window test program has its
// own, so that programs run side by side: the keyboard focus, the pointer, the clipboard and the windows
// that xdotool finds by name are a server's, and no other program's window takes them from a test.
//
// -noreset: by default the server resets when its last client leaves, and a test connecting during the
// reset fails to open the display. -ardelay: a loaded machine can hold back a synthetic key's release for
// longer than the default repeat delay, and the server then repeats the key (two shows for one Ctrl+N).
// The server is told to end when the program's process ends, however it ends (a crash, a test run's time
// limit), so no server outlives its program.

#include <chrono>
#include <string>
#include <sys/types.h>

class XvfbServer
{
public:
    // Starts the server, its messages going to the log file, and waits up to the time for it to take
    // connections; display() is empty when it did not.
    explicit XvfbServer(const std::string &log,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(60'000));
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // The display's name (":12"); empty when the server did not start.
    const std::string &display() const { return mDisplay; }

private:
    void stop();

    pid_t mPid = -1;
    std::string mDisplay;
};

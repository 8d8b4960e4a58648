#pragma once
// Keeps the desktop's screen saver and power saving away while the object lives: an inhibit request to the
// desktop session over D-Bus (org.freedesktop.ScreenSaver.Inhibit on the session bus), released with
// UnInhibit when the object goes. No system setting is changed. Without a session bus, or when no screen
// saver service answers, nothing happens and one line says why.

#include <cstdint>
#include <functional>
#include <string>

class ScreenSaverInhibit
{
public:
    static constexpr const char *kService = "org.freedesktop.ScreenSaver";
    static constexpr const char *kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char *kInterface = "org.freedesktop.ScreenSaver";

    // Asks for the inhibition in the application's name with the reason; the line goes to log.
    ScreenSaverInhibit(const std::string &application, const std::string &reason,
                       std::function<void(const std::string &line)> log);
    ~ScreenSaverInhibit();
    ScreenSaverInhibit(const ScreenSaverInhibit &) = delete;
    ScreenSaverInhibit &operator=(const ScreenSaverInhibit &) = delete;

    bool IsHeld() const { return mHeld; }
    // The service's cookie of the request while it is held.
    std::uint32_t Cookie() const { return mCookie; }

private:
    std::function<void(const std::string &line)> mLog;
    std::uint32_t mCookie = 0;
    bool mHeld = false;
};

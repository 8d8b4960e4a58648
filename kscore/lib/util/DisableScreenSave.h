#pragma once
// Keeps the screen saver and monitor power saving off while the object lives, and puts
// the three settings back as they were when it goes. On Linux the settings are the platform layer's
// per-process values (platform/SystemParameters.h): nothing outside the process changes; the desktop is
// asked to hold its screen saver and power saving off instead (an inhibit request over the session bus,
// released when the object goes; without a session bus one line in the boot log says so).

#include <memory>

class ScreenSaverInhibit;

namespace sys {
class DisableScreenSave
{
public:
    DisableScreenSave();
    virtual ~DisableScreenSave();
    DisableScreenSave(const DisableScreenSave &) = delete;
    DisableScreenSave &operator=(const DisableScreenSave &) = delete;

private:
    // Low-power active, power-off active, screen-saver active, as they were.
    std::unique_ptr<int[]> saved;
    std::unique_ptr<ScreenSaverInhibit> inhibit;
};
} // namespace sys

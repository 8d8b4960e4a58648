#pragma once
// Keeps the screen saver and monitor power saving off while the object lives, and puts
// the three settings back as they were when it goes. On Linux the settings are the platform layer's
// per-process values (platform/SystemParameters.h): nothing outside the process changes.

#include <memory>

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
};
} // namespace sys

/*
 * Keeps three on/off settings in process-wide atomics and maps each supported get or set action
 * onto one of them. Threads may call at the same time without a lock; gets share one helper that
 * rejects a null destination.
 */
#include "platform/SystemParameters.h"

#include <atomic>
#include <cerrno>

namespace {
std::atomic<BOOL> screenSaveActive{TRUE};
std::atomic<BOOL> lowPowerActive{TRUE};
std::atomic<BOOL> powerOffActive{TRUE};

BOOL get(const std::atomic<BOOL> &setting, void *value)
{
    if (!value)
    {
        errno = EINVAL;
        return FALSE;
    }
    *static_cast<BOOL *>(value) = setting.load();
    return TRUE;
}
} // namespace

BOOL SystemParametersInfoA(UINT action, UINT param, void *value, UINT)
{
    switch (action)
    {
    case SPI_GETSCREENSAVEACTIVE:
        return get(screenSaveActive, value);
    case SPI_GETLOWPOWERACTIVE:
        return get(lowPowerActive, value);
    case SPI_GETPOWEROFFACTIVE:
        return get(powerOffActive, value);
    case SPI_SETSCREENSAVEACTIVE:
        // Stored as exactly TRUE or FALSE: a param of 5 reads back as 1.
        screenSaveActive = param ? TRUE : FALSE;
        return TRUE;
    case SPI_SETLOWPOWERACTIVE:
        lowPowerActive = param ? TRUE : FALSE;
        return TRUE;
    case SPI_SETPOWEROFFACTIVE:
        powerOffActive = param ? TRUE : FALSE;
        return TRUE;
    default:
        errno = EINVAL;
        return FALSE;
    }
}

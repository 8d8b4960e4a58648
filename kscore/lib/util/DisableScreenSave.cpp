/*
 * Switches three power and screen-saver settings off for the object's lifetime, beside a desktop
 * inhibit request. The constructor saves each setting by its index in kSwitches, and the
 * destructor writes it back by the same index.
 */
#include "kscore/lib/util/DisableScreenSave.h"

#include "platform/ScreenSaverInhibit.h"
#include "platform/SystemParameters.h"
#include "zaf/client/Diagnostics.h"

namespace sys {
namespace {
struct Switch
{
    UINT get;
    UINT set;
};

constexpr Switch kSwitches[3] = {
    {SPI_GETLOWPOWERACTIVE, SPI_SETLOWPOWERACTIVE},
    {SPI_GETPOWEROFFACTIVE, SPI_SETPOWEROFFACTIVE},
    {SPI_GETSCREENSAVEACTIVE, SPI_SETSCREENSAVEACTIVE},
};
} // namespace

DisableScreenSave::DisableScreenSave() : saved(new int[3]{})
{
    for (int i = 0; i < 3; ++i)
    {
        BOOL value = FALSE;
        SystemParametersInfoA(kSwitches[i].get, 0, &value, 0);
        saved[i] = value;
        // Must follow the read above, or the saved value would be the 0 set here.
        SystemParametersInfoA(kSwitches[i].set, 0, nullptr, 0);
    }
    inhibit = std::make_unique<ScreenSaverInhibit>(
        "Kestrane", "Shows are played live", [](const std::string &line) { WriteDiagnosticLine(line); });
}

DisableScreenSave::~DisableScreenSave()
{
    // Releases the desktop request before the settings return.
    inhibit.reset();
    for (int i = 0; i < 3; ++i)
        SystemParametersInfoA(kSwitches[i].set, static_cast<UINT>(saved[i]), nullptr, 0);
}
} // namespace sys

// The library's entry as the platform's loader finds it: the extension's entry (TrovixEntry.h). Only the
// extension's library carries it; programs that link the extension's objects call TrovixDllMain.

#include "platform/Module.h"
#include "trovix/TrovixEntry.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason,
                                                               LPVOID reserved)
{
    return TrovixDllMain(instance, reason, reserved);
}

static_assert(std::is_same_v<decltype(&DllMain), LibraryEntry>);

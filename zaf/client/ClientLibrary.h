#pragma once
// The client library's module entry. Each module that carries the library (the framework server,
// the host and the lighting core) calls it from its own entry when it is loaded and unloaded.

#include "platform/Types.h"

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;

// At attach: finds the module that carries this copy of the library and registers the module's
// static class objects. The instance argument is not needed on Linux: the module is found from
// the library's own code address. Always TRUE.
BOOL ClientLibraryDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// The module found at attach (kProgramModule for the program itself, and before attach).
HMODULE GetClientModule();

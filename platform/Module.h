#pragma once
// Loading libraries by absolute path and finding module file names (dlopen, dladdr, /proc/self/exe).

#include "platform/Types.h"

#include <string>

// A module handle is the dlopen handle of a library, or kProgramModule for the program itself.
inline HMODULE const kProgramModule = nullptr;

// Loads a library. Relative names are refused: libraries are always loaded from a known folder.
HMODULE LoadLibraryA(const char *absolutePath);
void *GetProcAddress(HMODULE module, const char *name);
BOOL FreeLibrary(HMODULE module);
// The loader's text for the last failure of LoadLibraryA or GetProcAddress on this thread.
std::string LastLoaderError();

// Full path of the module's file, cut to size - 1 characters and NUL-terminated; answers the
// length copied, 0 on failure. A null module names the running program.
DWORD GetModuleFileNameA(HMODULE module, char *buffer, DWORD size);
std::string ModuleFileName(HMODULE module);

// The module (library or program) that contains the given code or data address; a library's own
// handle is found by passing the address of one of its symbols. The program answers kProgramModule.
HMODULE ModuleFromAddress(const void *address);

// The running program's folder, with a trailing '/'.
std::string ProgramFolder();

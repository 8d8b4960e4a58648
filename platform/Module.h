#pragma once
// Loading libraries by absolute path and finding module file names (dlopen, dladdr, /proc/self/exe).

#include "platform/Types.h"

#include <string>

// A module handle is the dlopen handle of a library, or kProgramModule for the program itself.
inline HMODULE const kProgramModule = nullptr;

// A library's entry: the function it exports as kLibraryEntryName, called by LoadLibraryA with
// DLL_PROCESS_ATTACH (1) when the library is first loaded this way, and by FreeLibrary with
// DLL_PROCESS_DETACH (0) before the last such handle goes. It runs after the library's static
// initialisers and, unlike a load-time constructor, only in a program that loads the library itself.
using LibraryEntry = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);
inline constexpr const char *kLibraryEntryName = "DllMain";

// Loads a library and runs its entry on the first load. Relative names are refused: libraries are always
// loaded from a known folder. A library whose entry answers FALSE at attach is unloaded again: null, and
// LastLoaderError says so.
HMODULE LoadLibraryA(const char *absolutePath);
void *GetProcAddress(HMODULE module, const char *name);
// Runs the library's entry with DLL_PROCESS_DETACH when this is the last handle LoadLibraryA gave out.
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

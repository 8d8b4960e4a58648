#pragma once
// Binds the framework server: loads the library from the program's own folder, takes its framework
// class object and publishes it in-process, so every module reaches the framework through
// CoGetClassObject. The binding lives until the program exits; the library is never unloaded.

#include "platform/Guid.h"
#include "platform/Types.h"

#include <string>

class FrameworkServerBinding
{
public:
    // Throws XHResult when the library cannot be loaded, lacks "DllGetClassObject", or the class
    // object cannot be had or published.
    FrameworkServerBinding(const std::string &libraryFileName, REFCLSID clsid);
    ~FrameworkServerBinding();
    FrameworkServerBinding(const FrameworkServerBinding &) = delete;
    FrameworkServerBinding &operator=(const FrameworkServerBinding &) = delete;

    const std::string &LibraryPath() const { return mPath; }

private:
    std::string mPath;
    HMODULE mLibrary = nullptr;
    DWORD mCookie = 0;
};

// The framework library's file name on this platform.
inline constexpr const char *kFrameworkLibraryName = "libZafCore.so";

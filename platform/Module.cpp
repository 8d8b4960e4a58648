/*
 * Gives dlopen libraries load, lookup and unload calls in the Windows shape, and finds the file or
 * handle behind a module or address. LoadLibraryA and FreeLibrary share sLoads, a count kept
 * beside the dynamic loader's own, which decides when a library's entry runs: at the first load
 * and at the release of the last counted handle. Both call the entry with sLoadsLock held, so
 * entries of different threads never overlap.
 */
#include "platform/Module.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {
thread_local std::string tLoaderError;

// How many handles LoadLibraryA has given out for each library. Recursive: an entry may load libraries.
std::recursive_mutex sLoadsLock;
std::map<void *, int> sLoads;

// The library's own entry: dlsym also searches the libraries it depends on, whose entries are not its.
LibraryEntry entryOf(void *handle)
{
    void *symbol = dlsym(handle, kLibraryEntryName);
    link_map *own = nullptr;
    link_map *holder = nullptr;
    Dl_info info;
    // Compares the link map of the library asked for with that of the library the symbol lies in;
    // if they differ, the entry belongs to a dependency.
    if (!symbol || dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 ||
        !dladdr1(symbol, &info, reinterpret_cast<void **>(&holder), RTLD_DL_LINKMAP) || holder != own)
        return nullptr;
    return reinterpret_cast<LibraryEntry>(symbol);
}

std::string programPath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte of the buffer is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    buffer[n] = 0;
    return buffer;
}
} // namespace

HMODULE LoadLibraryA(const char *path)
{
    if (!path || path[0] != '/')
    {
        tLoaderError = std::string("not an absolute path: ") + (path ? path : "(null)");
        return nullptr;
    }
    // The loader would wait for ever on a fifo: only a regular file is handed to it.
    int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
    {
        tLoaderError =
            std::string(path) + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return nullptr;
    }
    close(fd);
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char *e = dlerror();
        tLoaderError = e ? e : "unknown loader error";
        return nullptr;
    }
    std::lock_guard lock(sLoadsLock);
    // dlopen answers the same handle for a library already loaded. The count rises before the
    // entry runs, so an entry that loads its own library again does not start itself a second
    // time.
    if (sLoads[handle]++ > 0)
        return handle;
    if (LibraryEntry entry = entryOf(handle); entry && !entry(handle, 1, nullptr))
    {
        sLoads.erase(handle);
        dlclose(handle);
        tLoaderError = std::string(path) + ": the library's entry refused the load";
        return nullptr;
    }
    return handle;
}

void *GetProcAddress(HMODULE module, const char *name)
{
    // Clears any older error, so that the text read below belongs to this lookup.
    dlerror();
    void *symbol = dlsym(module ? module : RTLD_DEFAULT, name);
    if (!symbol)
    {
        const char *e = dlerror();
        tLoaderError = e ? e : std::string("no symbol ") + name;
    }
    return symbol;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return FALSE;
    {
        std::lock_guard lock(sLoadsLock);
        // A handle that LoadLibraryA did not count has no record here and goes straight to
        // dlclose, without an entry call.
        if (auto loaded = sLoads.find(module); loaded != sLoads.end() && --loaded->second == 0)
        {
            sLoads.erase(loaded);
            if (LibraryEntry entry = entryOf(module))
                entry(module, 0, nullptr);
        }
    }
    return dlclose(module) == 0 ? TRUE : FALSE;
}

std::string LastLoaderError()
{
    return tLoaderError;
}

std::string ModuleFileName(HMODULE module)
{
    if (!module)
        return programPath();
    link_map *map = nullptr;
    // The program's own link map has an empty name, so its path comes from /proc/self/exe instead.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !map->l_name[0])
        return programPath();
    char resolved[PATH_MAX];
    return realpath(map->l_name, resolved) ? std::string(resolved) : std::string(map->l_name);
}

DWORD GetModuleFileNameA(HMODULE module, char *buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string path = ModuleFileName(module);
    if (path.empty())
    {
        buffer[0] = 0;
        return 0;
    }
    // With size 5, the path "/opt/x" is cut to the 4 characters "/opt", leaving room for the
    // terminator.
    DWORD n = static_cast<DWORD>(path.size() < size ? path.size() : size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    return n;
}

HMODULE ModuleFromAddress(const void *address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return kProgramModule;
    // RTLD_NOLOAD only looks up what is already loaded, but a handle it finds still counts as a
    // reference and must be closed.
    void *handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return kProgramModule;
    void *program = dlopen(nullptr, RTLD_LAZY);
    bool isProgram = handle == program;
    dlclose(program);
    // The library stays loaded by whoever loaded it; this lookup must not keep it alive.
    dlclose(handle);
    return isProgram ? kProgramModule : handle;
}

std::string ProgramFolder()
{
    std::string path = programPath();
    // "/opt/app/run" gives "/opt/app/". For an empty path rfind answers npos, which plus 1 wraps
    // to 0, so the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

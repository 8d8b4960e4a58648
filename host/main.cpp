// The program's entry: binds the framework server before anything else runs, so that a missing or
// broken framework library ends the program with a clear message before any window exists.

#include "host/FrameworkServerBinding.h"
#include "host/HostMain.h"
#include "host/XHResult.h"
#include "platform/ComRuntime.h"
#include "platform/CommandLine.h"
#include "platform/SanitizerSettings.h"
#include "zaf/interfaces/ZafIds.h"

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    SetCommandLineFromArgs(argc, argv);
    OleInitialize(nullptr);
    int result = 1;
    try
    {
        FrameworkServerBinding binding(kFrameworkLibraryName, CLSID_ZAFFrameWork);
        result = OwlMain(argc, argv);
    }
    catch (const XHResult &e)
    {
        std::fprintf(stderr, "kestrane: %s (0x%08X)\n", e.what(), static_cast<unsigned>(e.Code()));
    }
    OleUninitialize();
    return result;
}

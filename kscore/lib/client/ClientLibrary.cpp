/*
 * On process attach, finds the module this code lives in by the address of its own variable, then
 * registers the static class objects.
 */
#include "kscore/lib/client/ClientLibrary.h"

#include "kscore/lib/client/ZAFClassObject.h"
#include "platform/Module.h"

namespace
{
HMODULE sClientModule = kProgramModule;
} // namespace

BOOL ClientLibraryDllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        sClientModule = ModuleFromAddress(&sClientModule);
        RegisterStaticClassObjects();
    }
    return TRUE;
}

HMODULE GetClientModule() { return sClientModule; }

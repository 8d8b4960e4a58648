/*
 * Keeps one module handle per copy of the library, set at process attach before the class objects
 * are registered and left alone for other reasons.
 */
#include "zaf/client/ClientLibrary.h"

#include "platform/Module.h"
#include "zaf/client/ZAFClassObject.h"

namespace {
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

HMODULE GetClientModule()
{
    return sClientModule;
}

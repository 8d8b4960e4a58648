#include "kscore/module/ModuleEntry.h"

#include "kscore/engine/EngineClassObjects.h"
#include "platform/Module.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/Diagnostics.h"

#include <type_traits>

BOOL KSCoreDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    ClientLibraryDllMain(instance, reason, reserved);
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    // The show document class makes these when it is made; a show read before it is made needs them too.
    RegisterEngineClassObjects();
    WriteDiagnosticLine("KSCore module entry: class objects registered");
    return TRUE;
}

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    return KSCoreDllMain(instance, reason, reserved);
}

// The platform's loader calls it through this type.
static_assert(std::is_same_v<decltype(&DllMain), LibraryEntry>);

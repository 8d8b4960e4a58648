// The lighting core's entry. The host's extension manager loads the library and, with the framework
// published, calls its "RegisterClasses": the client library's module entry then finds the module and
// registers every static record of it with the framework's object factory (the model's class objects
// among them). Nothing runs at load time, when the framework may not be reachable yet.

#include "kscore/module/ModuleEntry.h"

#include "zaf/client/ClientLibrary.h"
#include "zaf/interfaces/IExtensionManager.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) HRESULT RegisterClasses()
{
    ClientLibraryDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    return S_OK;
}

// The extension manager calls it through this type.
static_assert(std::is_same_v<decltype(&RegisterClasses), RegisterClassesFunction>);

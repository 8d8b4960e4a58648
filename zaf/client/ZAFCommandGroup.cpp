/*
 * Fetches and caches the command-group class, makes a framework group from it and fills that group
 * with the commands of owned wrappers.
 */
#include "zaf/client/ZAFCommandGroup.h"

#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"

namespace {
FrameworkCache<IZAFCommandGroupClass> sGroupClass;
} // namespace

IZAFCommandGroupClass *GetCommandGroupClass()
{
    if (IZAFCommandGroupClass *cached = sGroupClass.Load())
        return cached;
    COMPtr<IZAFCommandGroupClass> groups;
    if (FAILED(
            GetZAFClassObject(ZafClass::CommandGroupClass, IZAFCommandGroupClass::iid, groups.putVoid())) ||
        !groups)
        return nullptr;
    sGroupClass.Store(groups.get());
    // The local reference ends here; the pointer relies on the framework keeping its class object.
    return groups.get();
}

ZAFCommandGroup::ZAFCommandGroup(const GUID *category, IUnknown *handler, IUnknown *context)
{
    if (IZAFCommandGroupClass *groups = GetCommandGroupClass())
        groups->CreateGroup(category, handler, context, mGroup.put());
}

HRESULT ZAFCommandGroup::Add(ZAFCommand *command)
{
    if (!command)
        return E_POINTER;
    // Ownership is taken before the checks, so a caller must not delete the command after E_FAIL.
    mCommands.Add(command);
    if (!mGroup || !command->GetCommand())
        return E_FAIL;
    return mGroup->AddCommand(command->GetCommand());
}

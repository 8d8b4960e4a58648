#include "zaf/client/ZAFCommandGroup.h"

#include "zaf/client/FrameworkServices.h"

#include <atomic>

namespace {
std::atomic<IZAFCommandGroupClass *> sGroupClass{nullptr};
} // namespace

IZAFCommandGroupClass *GetCommandGroupClass()
{
    if (IZAFCommandGroupClass *cached = sGroupClass.load(std::memory_order_acquire))
        return cached;
    COMPtr<IZAFCommandGroupClass> groups;
    if (FAILED(
            GetZAFClassObject(ZafClass::CommandGroupClass, IZAFCommandGroupClass::iid, groups.putVoid())) ||
        !groups)
        return nullptr;
    sGroupClass.store(groups.get(), std::memory_order_release);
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
    mCommands.Add(command);
    if (!mGroup || !command->GetCommand())
        return E_FAIL;
    return mGroup->AddCommand(command->GetCommand());
}

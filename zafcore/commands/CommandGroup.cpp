/*
 * Collects commands under one owner. CreateGroup turns an optional GUID into a 16-bit category and
 * builds a group around it; AddCommand then hands the group's handler, context and category to the
 * joining command.
 */
#include "zafcore/commands/CommandGroup.h"

#include "zaf/client/FrameworkServices.h"
#include "zafcore/commands/CommandImpl.h"

#include <new>

CommandGroupImpl::CommandGroupImpl(WORD category, IUnknown *handler, IUnknown *context)
    : mCategory(category), mHandler(handler), mContext(context)
{
}

HRESULT CommandGroupImpl::AddCommand(IZAFCommand *command)
{
    if (!command)
        return E_POINTER;
    if (mCommands.Find(command) >= 0)
        return E_FAIL;
    CommandImpl *impl = CommandImpl::From(command);
    if (!impl)
        return E_INVALIDARG;
    // JoinGroup fills gaps only, so a command that joins a second group keeps the handler and
    // context it got from the first.
    impl->JoinGroup(mHandler, mContext, mCategory);
    mCommands.Add(command);
    return S_OK;
}

CommandGroupClass::CommandGroupClass()
    : ZAFClassObjectBase(ZafClass::CommandGroupClass, ClassNameOf(typeid(CommandGroupClass)))
{
}

HRESULT CommandGroupClass::CreateGroup(const GUID *category, IUnknown *handler, IUnknown *context,
                                       IZAFCommandGroup **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    WORD id = 0;
    // Without a GUID the category stays 0, which leaves the upper half of a small message id
    // empty.
    if (category)
    {
        IDynamicIdFactory *ids = GetDynamicIdFactory();
        if (!ids || FAILED(ids->GetId(category, &id)))
            return E_FAIL;
    }
    auto *group = new (std::nothrow) CommandGroupImpl(id, handler, context);
    if (!group)
        return E_OUTOFMEMORY;
    return HandOut<IZAFCommandGroup>(group, reinterpret_cast<void **>(out));
}

#include "zafcore/containers/ContainerActions.h"

#include "zafcore/containers/ContainerImpl.h"

namespace {
bool ReorderTo(Index &index, const std::vector<COMPtr<IUnknown>> &order)
{
    std::vector<IUnknown *> objects;
    objects.reserve(order.size());
    for (const COMPtr<IUnknown> &object : order)
        objects.push_back(object.get());
    return index.Reorder(static_cast<DWORD>(objects.size()), objects.data());
}
} // namespace

ContainerInsertItemAction::ContainerInsertItemAction(const ORX::String &name, IContainer *container,
                                                     LONG position, IUnknown *object)
    : ActionBase(name), mPosition(position), mContainer(container), mObject(IdentityOf(object))
{
    SetDiagnosticName("ContainerInsertItemAction");
}

bool ContainerInsertItemAction::DoIt()
{
    if (mPosition == -1)
    {
        DWORD count = 0;
        mContainer->GetCount(&count);
        mPosition = static_cast<LONG>(count);
    }
    return mContainer->InsertAt(mPosition, mObject.get()) == S_OK;
}

void ContainerInsertItemAction::UndoIt()
{
    mContainer->Delete(static_cast<DWORD>(mPosition));
}

ContainerRemoveItemAction::ContainerRemoveItemAction(const ORX::String &name, IContainer *container,
                                                     DWORD position)
    : ActionBase(name), mContainer(container), mPosition(position)
{
    SetDiagnosticName("ContainerRemoveItemAction");
}

bool ContainerRemoveItemAction::DoIt()
{
    mRemoved.reset();
    return mContainer->Detach(mPosition, mRemoved.put()) == S_OK;
}

void ContainerRemoveItemAction::UndoIt()
{
    mContainer->InsertAt(static_cast<LONG>(mPosition), mRemoved.get());
}

OrganizeContainerAction::OrganizeContainerAction(const ORX::String &name, IContainer *container, Index &index,
                                                 DWORD count, IUnknown *const *objects)
    : ActionBase(name), mContainer(container), mIndex(index)
{
    SetDiagnosticName("OrganizeContainerAction");
    for (DWORD i = 0; i < count && objects; ++i)
        mNewOrder.push_back(IdentityOf(objects[i]));
}

bool OrganizeContainerAction::DoIt()
{
    mPreviousOrder.clear();
    for (DWORD position = 0; position < mIndex.Count(); ++position)
        mPreviousOrder.emplace_back(mIndex.GetAt(position));
    return ReorderTo(mIndex, mNewOrder);
}

void OrganizeContainerAction::UndoIt()
{
    ReorderTo(mIndex, mPreviousOrder);
}

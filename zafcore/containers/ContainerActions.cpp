#include "zafcore/containers/ContainerActions.h"

#include "zafcore/containers/ContainerImpl.h"

#include <map>
#include <utility>

namespace {
bool ReorderTo(Index &index, const std::vector<COMPtr<IUnknown>> &order)
{
    std::vector<IUnknown *> objects;
    objects.reserve(order.size());
    for (const COMPtr<IUnknown> &object : order)
        objects.push_back(object.get());
    return index.Reorder(static_cast<DWORD>(objects.size()), objects.data());
}

// The order applied to what the index shows now: the objects of the order still shown take the order's
// sequence among the positions they hold, and objects the order does not name keep their positions. An
// object shown more often than the order names it counts as one it does not name for the extra times.
bool ReorderStillShown(Index &index, const std::vector<COMPtr<IUnknown>> &order)
{
    std::map<IUnknown *, int> named;
    for (const COMPtr<IUnknown> &object : order)
        ++named[object.get()];
    std::vector<IUnknown *> shown;
    std::vector<bool> ordered;
    std::map<IUnknown *, int> available;
    for (DWORD position = 0; position < index.Count(); ++position)
    {
        IUnknown *object = index.GetAt(position);
        shown.push_back(object);
        int &left = named[object];
        ordered.push_back(left > 0);
        if (left > 0)
        {
            --left;
            ++available[object];
        }
    }
    std::vector<IUnknown *> sequence;
    for (const COMPtr<IUnknown> &object : order)
    {
        int &left = available[object.get()];
        if (left > 0)
        {
            --left;
            sequence.push_back(object.get());
        }
    }
    auto next = sequence.begin();
    for (size_t position = 0; position < shown.size(); ++position)
        if (ordered[position])
            shown[position] = *next++;
    return index.Reorder(static_cast<DWORD>(shown.size()), shown.data());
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
    if (mDoneOnce)
    {
        // A redo: only an object this action's undo took out comes back, and only once.
        if (!mTakenOut || PositionOfObject(mContainer.get(), mObject.get()) >= 0)
            return false;
        mTakenOut = false;
        return mContainer->InsertAt(PositionFor(mContainer.get(), mPlace), mObject.get()) == S_OK;
    }
    if (mPosition == -1)
    {
        DWORD count = 0;
        mContainer->GetCount(&count);
        mPosition = static_cast<LONG>(count);
    }
    mDoneOnce = mContainer->InsertAt(mPosition, mObject.get()) == S_OK;
    return mDoneOnce;
}

void ContainerInsertItemAction::UndoIt()
{
    mTakenOut = false;
    const LONG position = PositionOfObject(mContainer.get(), mObject.get());
    if (position < 0)
        return;
    COMPtr<IUnknown> taken;
    mTakenOut = DetachKeepingPlace(mContainer.get(), static_cast<DWORD>(position), mPlace, taken);
}

ContainerRemoveItemAction::ContainerRemoveItemAction(const ORX::String &name, IContainer *container,
                                                     DWORD position)
    : ActionBase(name), mContainer(container), mPosition(position)
{
    SetDiagnosticName("ContainerRemoveItemAction");
}

bool ContainerRemoveItemAction::DoIt()
{
    DWORD position = mPosition;
    if (mDoneOnce)
    {
        // A redo takes out the object the first do took, wherever it stands now.
        const LONG found = PositionOfObject(mContainer.get(), mRemoved.get());
        if (mTakenOut || found < 0)
            return false;
        position = static_cast<DWORD>(found);
    }
    COMPtr<IUnknown> taken;
    if (!DetachKeepingPlace(mContainer.get(), position, mPlace, taken))
        return false;
    if (!mDoneOnce)
        mRemoved = taken;
    mDoneOnce = true;
    mTakenOut = true;
    return true;
}

void ContainerRemoveItemAction::UndoIt()
{
    if (!mTakenOut)
        return;
    if (mContainer->InsertAt(PositionFor(mContainer.get(), mPlace), mRemoved.get()) == S_OK)
        mTakenOut = false;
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
    std::vector<COMPtr<IUnknown>> shown;
    for (DWORD position = 0; position < mIndex.Count(); ++position)
        shown.emplace_back(mIndex.GetAt(position));
    // The first do takes the new order exactly as it was made for the objects shown, or nothing.
    if (!(mDoneOnce ? ReorderStillShown(mIndex, mNewOrder) : ReorderTo(mIndex, mNewOrder)))
        return false;
    mDoneOnce = true;
    mPreviousOrder = std::move(shown);
    return true;
}

void OrganizeContainerAction::UndoIt()
{
    ReorderStillShown(mIndex, mPreviousOrder);
}

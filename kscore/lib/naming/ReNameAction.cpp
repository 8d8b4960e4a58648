/*
 * Renames an object through SetName and can put its former name back. Both actions capture the old
 * name when constructed, not when run, so DoIt compares against that name and UndoIt restores it.
 * The container variant also announces each change at its stored position.
 */
#include "kscore/lib/naming/ReNameAction.h"

namespace {
const char *const kActionName = "Re-name object";

ORX::String NameOf(INameableObject *object)
{
    if (!object)
        return {};
    const IAutoORXString *name = object->GetName();
    return name ? *name : ORX::String();
}
} // namespace

ReNameAction::ReNameAction(INameableObject *object, const ORX::String &newName)
    : ActionBase(kActionName), mOldName(NameOf(object)), mNewName(newName), mObject(object)
{
}

ReNameAction::ReNameAction(INameableObject *object, IAutoORXString *newName)
    : ReNameAction(object, newName ? *newName : ORX::String())
{
}

bool ReNameAction::DoIt()
{
    if (!mObject || mNewName == mOldName)
        return false;
    // SetName takes a non-const pointer, so it gets a local copy and the stored name stays
    // untouched.
    ORX::String name = mNewName;
    mObject->SetName(&name);
    return true;
}

void ReNameAction::UndoIt()
{
    if (!mObject)
        return;
    ORX::String name = mOldName;
    mObject->SetName(&name);
}

namespace {
COMPtr<INameableObject> ItemAt(IIndex *container, DWORD position)
{
    COMPtr<INameableObject> item;
    if (container)
        container->GetItemAs(position, INameableObject::iid, item.putVoid());
    return item;
}
} // namespace

ReNameIndexItemAction::ReNameIndexItemAction(IIndex *container, DWORD position, const ORX::String &newName)
    : ActionBase(kActionName), mNewName(newName), mItem(ItemAt(container, position)), mContainer(container),
      mPosition(position)
{
    // Set in the body because mOldName is declared, and so initialised, before mItem.
    mOldName = NameOf(mItem.get());
}

bool ReNameIndexItemAction::DoIt()
{
    if (!mItem || mNewName == mOldName)
        return false;
    Rename(mNewName);
    return true;
}

void ReNameIndexItemAction::UndoIt()
{
    if (mItem)
        Rename(mOldName);
}

void ReNameIndexItemAction::Rename(const ORX::String &name)
{
    ORX::String text = name;
    mItem->SetName(&text);
    // Sent after SetName, so an observer that reads the name now finds the new one.
    mContainer->NotifyChanged(mPosition, 0);
}

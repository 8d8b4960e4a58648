/*
 * Reads and renames whatever nameable item stands at a fixed position of the container, looked up
 * afresh at each call, so that after an insertion or removal the same cell may speak for another
 * item.
 */
#include "kscore/lib/adjust/grid/GetNameAdp.h"

#include "kscore/lib/naming/ReNameAction.h"

GetNameAdp::GetNameAdp(IExecutor *executor, IContainer *container, std::uint32_t index)
    : mExecutor(executor), mContainer(container), mIndex(index)
{
}

COMPtr<INameableObject> GetNameAdp::item() const
{
    COMPtr<INameableObject> item;
    if (mContainer)
        mContainer->GetItemAs(mIndex, INameableObject::iid, item.putVoid());
    return item;
}

ORX::String GetNameAdp::GetString()
{
    const COMPtr<INameableObject> named = item();
    const IAutoORXString *name = named ? named->GetName() : nullptr;
    return name ? *name : ORX::String();
}

void GetNameAdp::SetString(const ORX::String &text)
{
    const COMPtr<INameableObject> named = item();
    // Without an executor the cell is read-only: new text is dropped silently.
    if (!named || !mExecutor)
        return;
    const IAutoORXString *name = named->GetName();
    if (name && *name == text)
        return;
    // Held while the executor runs it, so an action the executor does not keep still goes.
    COMPtr<IAction> action(new ReNameAction(named.get(), text));
    mExecutor->Execute(action.get());
}

#include "kscore/engine/EngineContainerActions.h"

namespace {

// The object's identity, which is what a container keeps and compares.
COMPtr<IUnknown> KeptIdentity(IUnknown *object)
{
    COMPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, identity.putVoid());
    return identity;
}

} // namespace

// ---- Adding ----

EngineContainerAddItemAction::EngineContainerAddItemAction(const ORX::String &name, IContainer *container,
                                                           IUnknown *item)
    : ActionBase(name), mContainer(container), mItem(KeptIdentity(item))
{
    SetDiagnosticName("EngineContainerAddItemAction");
}

EngineContainerAddItemAction::~EngineContainerAddItemAction() = default;

bool EngineContainerAddItemAction::DoIt()
{
    mAdded = mContainer && mItem && SUCCEEDED(mContainer->Append(mItem.get()));
    return mAdded;
}

void EngineContainerAddItemAction::UndoIt()
{
    if (!mAdded)
        return;
    mAdded = false;
    DWORD count = 0;
    if (FAILED(mContainer->GetCount(&count)) || count == 0)
        return;
    COMPtr<IUnknown> last;
    DWORD position = count - 1;
    if (FAILED(mContainer->GetItem(position, last.put())) || last.get() != mItem.get())
    {
        LONG found = -1;
        if (FAILED(mContainer->IndexOf(mItem.get(), &found)) || found < 0)
            return;
        position = static_cast<DWORD>(found);
    }
    COMPtr<IUnknown> taken;
    mContainer->Detach(position, taken.put());
}

// ---- Removing ----

EngineContainerRemoveItemAction::EngineContainerRemoveItemAction(const ORX::String &name,
                                                                 IContainer *container, DWORD position)
    : ActionBase(name), mContainer(container), mPosition(position)
{
    SetDiagnosticName("EngineContainerRemoveItemAction");
}

EngineContainerRemoveItemAction::~EngineContainerRemoveItemAction() = default;

bool EngineContainerRemoveItemAction::DoIt()
{
    mRemoved.reset();
    // An empty position holds nothing to remove or put back: it stays.
    COMPtr<IUnknown> there;
    if (!mContainer || FAILED(mContainer->GetItem(mPosition, there.put())) || !there)
        return false;
    // One call takes out and hands over, so a refused removal leaves nothing kept.
    if (FAILED(mContainer->Detach(mPosition, mRemoved.put())))
    {
        mRemoved.reset();
        return false;
    }
    return true;
}

void EngineContainerRemoveItemAction::UndoIt()
{
    if (!mRemoved)
        return;
    if (SUCCEEDED(mContainer->InsertAt(static_cast<LONG>(mPosition), mRemoved.get())))
        mRemoved.reset();
}

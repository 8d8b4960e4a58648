/*
 * Carries out container calls on the one index that Show attached, and passes that index's
 * notifications on to the container observers. Calls go down through mIndex, with range checks and
 * HRESULTs added here; changes come back through the On methods into Tell. mIndex is null until
 * Show and is used unchecked, so Show has to come before other calls. Objects are reduced to their
 * identity on the way in, so one object is found again whichever of its interface pointers a
 * caller holds.
 */
#include "zafcore/containers/ContainerImpl.h"

#include "platform/com/ComEnum.h"
#include "platform/com/ComPart.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/containers/ContainerActions.h"

#include <new>
#include <vector>

namespace {
// A container's positions as they stand at each call of its enumerator, which holds the container alive.
class ContainerPositions
{
public:
    using Out = IUnknown *;
    static constexpr HRESULT kInvalidPointer = E_POINTER;

    ContainerPositions(IUnknown *container, const Index &index) : mContainer(container), mIndex(&index) {}

    std::size_t Size() const { return mIndex->Count(); }
    HRESULT Copy(std::size_t position, Out *out) const
    {
        mIndex->GetAt(static_cast<DWORD>(position), out);
        return S_OK;
    }
    static void Drop(Out &out) { ComEnumItem<COMPtr<IUnknown>>::Drop(out); }

private:
    // Also keeps mIndex valid: the master container and the sorted view each hold their index as a
    // member, so it lives as long as they do.
    COMPtr<IUnknown> mContainer;
    const Index *mIndex;
};
using ContainerEnumerator = ComEnumOver<IEnumUnknown, ContainerPositions>;

ORX::String TextOf(const IAutoORXString *name)
{
    return name ? *name : ORX::String();
}
} // namespace

COMPtr<IUnknown> IdentityOf(IUnknown *object)
{
    // COM promises one pointer per object only for IID_IUnknown; other interface pointers of the
    // same object may differ. Should the query yield nothing, the pointer passed in stands for the
    // object.
    if (!object)
        return {};
    COMPtr<IUnknown> identity(object, IID_IUnknown);
    return identity ? identity : COMPtr<IUnknown>(object);
}

// The index belongs to the derived class and is already destroyed here, so nothing may touch
// mIndex; StopShowing has to run earlier.
ContainerImpl::~ContainerImpl() = default;

HRESULT ContainerImpl::GetCount(DWORD *count)
{
    if (!count)
        return E_POINTER;
    *count = mIndex->Count();
    return S_OK;
}

HRESULT ContainerImpl::AddObserver(IContainerObserver *observer)
{
    if (!observer)
        return E_POINTER;
    mObservers.Add(observer);
    return S_OK;
}

HRESULT ContainerImpl::RemoveObserver(IContainerObserver *observer)
{
    return mObservers.Remove(observer) ? S_OK : E_FAIL;
}

HRESULT ContainerImpl::SuspendNotifications(DWORD resume)
{
    if (mShutDown)
        return S_OK;
    // 0 suspends and every other value resumes.
    if (resume == 0)
        mIndex->Suspend();
    else
        mIndex->Resume();
    return S_OK;
}

HRESULT ContainerImpl::NotifyChanged(DWORD position, DWORD hint)
{
    if (position >= mIndex->Count())
        return E_FAIL;
    mIndex->NotifyChanged(position, hint);
    return S_OK;
}

HRESULT ContainerImpl::NotifyReset()
{
    mIndex->NotifyReset();
    return S_OK;
}

HRESULT ContainerImpl::Append(IUnknown *object)
{
    return mIndex->Append(IdentityOf(object).get()) ? S_OK : E_FAIL;
}

HRESULT ContainerImpl::Replace(DWORD position, IUnknown *object)
{
    return mIndex->Replace(position, IdentityOf(object).get()) ? S_OK : E_FAIL;
}

HRESULT ContainerImpl::SetCount(DWORD count)
{
    mIndex->SetCount(count);
    return S_OK;
}

HRESULT ContainerImpl::Detach(DWORD position, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (position >= mIndex->Count())
        return E_FAIL;
    return mIndex->RemoveAt(position, out) ? S_OK : E_FAIL;
}

HRESULT ContainerImpl::Remove(IUnknown *object)
{
    const LONG position = mIndex->IndexOf(IdentityOf(object).get());
    // An absent object answers S_FALSE, which is a success code: callers that need to know must
    // compare with S_OK.
    if (position < 0)
        return S_FALSE;
    return mIndex->RemoveAt(static_cast<DWORD>(position)) ? S_OK : E_FAIL;
}

HRESULT ContainerImpl::Delete(DWORD position)
{
    if (position >= mIndex->Count())
        return E_FAIL;
    mIndex->RemoveAt(position);
    return S_OK;
}

HRESULT ContainerImpl::DeleteRun(DWORD count, const DWORD *position)
{
    if (count == 0)
        return S_OK;
    if (!position)
        return E_POINTER;
    const DWORD last = *position;
    // With last = 4, a count of 5 takes positions 4 to 0, while 6 > 5 is refused. The first test
    // also keeps last + 1 from wrapping to 0, since last is then below the count.
    if (last >= mIndex->Count() || count > last + 1)
        return E_FAIL;
    mIndex->Suspend();
    // Runs from the highest position down, so a removal does not shift those still to come: last =
    // 5 and count = 3 removes 5, 4, 3. Results are ignored, so a refused object stays and the run
    // goes on.
    for (DWORD i = 0; i < count; ++i)
        mIndex->RemoveAt(last - i);
    mIndex->Resume();
    return S_OK;
}

HRESULT ContainerImpl::Clear()
{
    mIndex->Clear();
    return S_OK;
}

HRESULT ContainerImpl::GetItem(DWORD position, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (position >= mIndex->Count())
        return E_FAIL;
    mIndex->GetAt(position, out);
    return S_OK;
}

HRESULT ContainerImpl::GetItemAs(DWORD position, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (position >= mIndex->Count())
        return E_FAIL;
    IUnknown *object = mIndex->GetAt(position);
    // An empty position answers S_OK with a null result, so callers must test the pointer as well.
    return object ? object->QueryInterface(iid, out) : S_OK;
}

HRESULT ContainerImpl::EnumItems(IEnumUnknown **out)
{
    // The cast picks one base, because both COM interfaces lead to IUnknown and a plain conversion
    // would be ambiguous.
    return ContainerEnumerator::Create({static_cast<IContainer *>(this), *mIndex}, out);
}

HRESULT ContainerImpl::IndexOf(IUnknown *object, LONG *position)
{
    if (!position)
        return E_POINTER;
    // Null is refused even though empty positions exist. An object that is not found still answers
    // S_OK, with a negative position.
    if (!object)
        return E_FAIL;
    *position = mIndex->IndexOf(IdentityOf(object).get());
    return S_OK;
}

HRESULT ContainerImpl::FindFirst(IContainerPredicate *predicate, DWORD *position, IUnknown **out)
{
    if (!predicate || !position || !out)
        return E_POINTER;
    *position = 0;
    *out = nullptr;
    for (DWORD at = 0; at < mIndex->Count(); ++at)
    {
        // Held during Accept, since the predicate is foreign code and might take the object out of
        // the container; for the same reason the loop reads the count anew on each pass.
        COMPtr<IUnknown> object(mIndex->GetAt(at));
        if (predicate->Accept(object.get()) == S_OK)
        {
            *position = at;
            *out = object.detach();
            return S_OK;
        }
    }
    // No match answers S_OK with position 0 and a null object. As 0 is also a real position,
    // callers must look at the object.
    return S_OK;
}

HRESULT ContainerImpl::FindFirstAs(IContainerPredicate *predicate, REFIID iid, DWORD *position, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IUnknown> found;
    const HRESULT hr = FindFirst(predicate, position, found.put());
    if (FAILED(hr))
        return hr;
    if (!found)
        return S_FALSE;
    // If the object found lacks the interface, the query's failure is returned while *position
    // still names the match.
    return found->QueryInterface(iid, out);
}

HRESULT ContainerImpl::FindByName(IAutoORXString *name, INameableObject **out)
{
    if (!name || !out)
        return E_POINTER;
    *out = nullptr;
    for (DWORD at = 0; at < mIndex->Count(); ++at)
    {
        COMPtr<INameableObject> nameable = QueryAs<INameableObject>(mIndex->GetAt(at));
        // Objects that are not nameable or have no name are passed over; the first match in
        // position order wins, and no match answers S_OK with null.
        if (!nameable)
            continue;
        const IAutoORXString *itsName = nameable->GetName();
        if (itsName && *itsName == *name)
        {
            *out = nameable.detach();
            return S_OK;
        }
    }
    return S_OK;
}

HRESULT ContainerImpl::InsertAt(LONG position, IUnknown *object)
{
    if (position == -1)
        return Append(object);
    // A position equal to the count is allowed and inserts at the end: with 3 objects, 0 to 3 pass
    // and 4 fails. Negative values other than -1 are refused.
    if (position < 0 || static_cast<DWORD>(position) > mIndex->Count())
        return E_FAIL;
    return mIndex->InsertAt(static_cast<DWORD>(position), IdentityOf(object).get()) ? S_OK : E_FAIL;
}

HRESULT ContainerImpl::Swap(DWORD position1, DWORD position2)
{
    mIndex->Swap(position1, position2);
    return S_OK;
}

HRESULT ContainerImpl::SetComparer(IContainerCompare *)
{
    // The sorted view overrides this, just as the master container overrides the validator,
    // initializer and persistence methods refused below.
    return E_FAIL;
}

HRESULT ContainerImpl::CreateSortedIndex(IContainer **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT ContainerImpl::AddValidator(IContainerValidator *)
{
    return E_FAIL;
}

IAction *ContainerImpl::CreateInsertAction(IAutoORXString *name, LONG position, IUnknown *object)
{
    return new ContainerInsertItemAction(TextOf(name), this, position, object);
}

IAction *ContainerImpl::CreateRemoveAction(IAutoORXString *name, DWORD position)
{
    return new ContainerRemoveItemAction(TextOf(name), this, position);
}

IAction *ContainerImpl::CreateOrganizeAction(IAutoORXString *name, DWORD count, IUnknown *const *objects)
{
    // The action reorders the index directly; its reference on the container keeps that index
    // alive.
    return new OrganizeContainerAction(TextOf(name), this, *mIndex, count, objects);
}

HRESULT ContainerImpl::Shutdown()
{
    if (!mShutDown)
    {
        // The flag makes SuspendNotifications ignore later calls, so nobody can resume through it,
        // and keeps a repeated Shutdown from suspending twice. Suspending comes before Clear so
        // that observers are not told of each removal.
        mShutDown = true;
        mIndex->Suspend();
    }
    mIndex->Clear();
    mObservers.RemoveAll();
    return S_OK;
}

HRESULT ContainerImpl::FillWithClassObjects(const GUID *category)
{
    IObjectFactory *factory = GetObjectFactory();
    if (!factory)
        return E_FAIL;
    COMPtr<IEnumClassObjects> classes;
    const HRESULT hr = factory->EnumClassObjects(category, classes.put());
    // Leaves before anything is cleared, so a failed enumeration keeps the old contents. Success
    // without an enumerator counts as failure.
    if (FAILED(hr) || !classes)
        return FAILED(hr) ? hr : E_FAIL;
    mIndex->Suspend();
    mIndex->Clear();
    IZAFClassObject *classObject = nullptr;
    ULONG fetched = 0;
    while (classes->Next(1, &classObject, &fetched) == S_OK && fetched == 1)
    {
        mIndex->Append(IdentityOf(classObject).get());
        // Next handed over a reference, which is given back once the object is appended.
        classObject->Release();
    }
    mIndex->Resume();
    return S_OK;
}

HRESULT ContainerImpl::SetInitializer(IContainerInitializer *)
{
    return E_FAIL;
}

HRESULT ContainerImpl::Load(IBinInStream *)
{
    return E_NOTIMPL;
}

HRESULT ContainerImpl::Save(IBinOutStream *)
{
    return E_NOTIMPL;
}

HRESULT ContainerImpl::GetClassId(ClassId *)
{
    return E_NOTIMPL;
}

void ContainerImpl::Show(Index &index)
{
    mIndex = &index;
    mIndex->AddObserver(this);
}

void ContainerImpl::StopShowing()
{
    mIndex->RemoveObserver(this);
}

void ContainerImpl::OnReset()
{
    Tell([this](IContainerObserver *observer) { observer->OnReset(this); });
}

void ContainerImpl::OnInserted(DWORD position, ObjectHandle, IUnknown *object)
{
    Tell([&](IContainerObserver *observer) { observer->OnItemInserted(this, position, object); });
}

void ContainerImpl::OnRemoved(DWORD position, ObjectHandle, IUnknown *object)
{
    Tell([&](IContainerObserver *observer) { observer->OnItemRemoved(this, position, object); });
}

void ContainerImpl::OnChanged(DWORD position, ObjectHandle, IUnknown *, DWORD hint)
{
    Tell([&](IContainerObserver *observer) { observer->OnItemChanged(this, position, hint); });
}

void ContainerImpl::OnReplaced(DWORD position, ObjectHandle, IUnknown *, ObjectHandle, IUnknown *)
{
    // Observers get no separate call for a replacement: they see a change of the whole item and
    // must fetch the new object by its position.
    Tell([&](IContainerObserver *observer) { observer->OnItemChanged(this, position, kWholeItemChanged); });
}

template <class Call> void ContainerImpl::Tell(const Call &call)
{
    // Each observer is held while it is told; one that was removed meanwhile is not told.
    std::vector<COMPtr<IContainerObserver>> observers;
    // Works on a copy because an observer may add or remove observers while being told. With A, B
    // and C registered, if A removes B, then B is skipped and C is still told; one added meanwhile
    // waits for the next notification.
    for (DWORD i = 0; i < mObservers.GetSize(); ++i)
        observers.emplace_back(mObservers[i]);
    for (const COMPtr<IContainerObserver> &observer : observers)
        if (mObservers.Find(observer.get()) >= 0)
            call(observer.get());
}

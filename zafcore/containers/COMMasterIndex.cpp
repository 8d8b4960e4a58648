/*
 * Keeps a container of objects in two parts: mStore knows them by handle, mIndex by position. The
 * container observes the store and is the index's validator and item initializer, passing those
 * calls on to the validators and initializer that clients set. Objects with an
 * IObjectDataBaseMember face learn their database and handle on entry and get null on leaving.
 * Changes they report go through the database face to the store and come back in OnObjectChanged,
 * which forwards them to the index. Load and Save carry the objects in index order.
 */
#include "zafcore/containers/COMMasterIndex.h"

#include "zaf/interfaces/IBinStream.h"
#include "zafcore/containers/COMSortedIndex.h"

#include <vector>

namespace {
void TellMember(IUnknown *object, IObjectDataBase *dataBase, ObjectHandle handle)
{
    // Membership is optional: an object without this interface is stored all the same and told
    // nothing.
    if (COMPtr<IObjectDataBaseMember> member = QueryAs<IObjectDataBaseMember>(object))
        member->SetDataBase(dataBase, handle);
}
} // namespace

COMMasterIndex::COMMasterIndex()
{
    mStore.AddObserver(this);
    mIndex.SetValidator(this);
    mIndex.SetItemInitializer(this);
    Show(mIndex);
}

COMMasterIndex::COMMasterIndex(IBinInStream *stream) : COMMasterIndex()
{
    // A constructor cannot return an HRESULT, so the result is kept for CreateFromStream to test.
    mLoadResult = Load(stream);
}

COMMasterIndex::~COMMasterIndex()
{
    StopShowing();
    mValidators.RemoveAll();
    mInitializer.reset();
    // The objects that outlive the container are told that they left it.
    mStore.Clear();
    // Comes after Clear, because the objects are told through this observer. Removed earlier,
    // surviving members would keep a pointer to a database face that is gone.
    mStore.RemoveObserver(this);
}

HRESULT COMMasterIndex::QueryMore(REFIID iid, void **out)
{
    if (iid == IObjectDataBase::iid)
        return HandOut(static_cast<IObjectDataBase *>(&mDataBaseFace), out);
    return ContainerImpl::QueryMore(iid, out);
}

HRESULT COMMasterIndex::CreateSortedIndex(IContainer **out)
{
    if (!out)
        return E_POINTER;
    COMPtr<COMSortedIndex> view(new COMSortedIndex(*this));
    return view->QueryInterface(IContainer::iid, reinterpret_cast<void **>(out));
}

HRESULT COMMasterIndex::AddValidator(IContainerValidator *validator)
{
    if (!validator)
        return E_POINTER;
    mValidators.Add(validator);
    return S_OK;
}

HRESULT COMMasterIndex::SetInitializer(IContainerInitializer *initializer)
{
    mInitializer = initializer;
    return S_OK;
}

HRESULT COMMasterIndex::Shutdown()
{
    // With no validators AllValidatorsAllow answers true, so none can refuse a removal during the
    // shutdown.
    mValidators.RemoveAll();
    // A copy that holds references, because ReleaseReferences may make an object change the
    // container, which would shift positions during the walk.
    std::vector<COMPtr<IUnknown>> objects;
    for (DWORD position = 0; position < mIndex.Count(); ++position)
        objects.emplace_back(mIndex.GetAt(position));
    for (const COMPtr<IUnknown> &object : objects)
        if (COMPtr<IObjectLifeTime> lifeTime = QueryAs<IObjectLifeTime>(object.get()))
            lifeTime->ReleaseReferences();
    return ContainerImpl::Shutdown();
}

HRESULT COMMasterIndex::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    DWORD count = 0;
    DWORD check = 0;
    HRESULT hr = stream->ReadUInt32(&version);
    if (SUCCEEDED(hr))
        hr = stream->ReadUInt32(&count);
    if (SUCCEEDED(hr))
        hr = stream->ReadUInt32(&check);
    if (FAILED(hr))
        return hr;
    // The check word is the count negated modulo 2^32, so the two add up to 0: a count of 3 goes
    // with 0xFFFFFFFD.
    if (count + check != 0)
        return E_FAIL;
    // Read one by one: a stream that ends early fails here, however large its count.
    std::vector<COMPtr<IUnknown>> objects;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IUnknown> object;
        hr = stream->ReadSharedObject(IID_IUnknown, object.putVoid());
        if (FAILED(hr))
            return hr;
        objects.push_back(std::move(object));
    }
    // The index is untouched up to here, so a failed load leaves the container's contents as they
    // were.
    if (FAILED(stream->GetStatus()))
        return E_FAIL;
    // What was saved comes back whatever the validators would say of it now.
    mIndex.SetValidator(nullptr);
    mIndex.Suspend();
    mIndex.Clear();
    for (const COMPtr<IUnknown> &object : objects)
        mIndex.Append(object.get());
    mIndex.Resume();
    // There is no early return between the two SetValidator calls, so validation cannot stay
    // switched off after a load.
    mIndex.SetValidator(this);
    return S_OK;
}

HRESULT COMMasterIndex::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    const DWORD count = mIndex.Count();
    // The order of version, count and check word must match the reads in Load.
    for (DWORD word : {kVersion, count, 0u - count})
        if (const HRESULT hr = stream->WriteUInt32(word); FAILED(hr))
            return hr;
    // Objects are written by position, so the appends in Load restore the same order.
    for (DWORD position = 0; position < count; ++position)
        if (const HRESULT hr = stream->WriteSharedObject(mIndex.GetAt(position)); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT COMMasterIndex::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::MasterContainer;
    return S_OK;
}

HRESULT COMMasterIndex::DataBaseFace::NotifyChanged(DWORD handle, DWORD hint)
{
    // The handle is the one the object was given through SetDataBase.
    mOwner.mStore.NotifyChanged(handle, hint);
    return S_OK;
}

bool COMMasterIndex::CanInsert(DWORD position, IUnknown *object)
{
    return AllValidatorsAllow(
        [&](IContainerValidator *validator) { return validator->CanInsert(this, position, object); });
}

bool COMMasterIndex::CanRemove(DWORD position, IUnknown *object)
{
    return AllValidatorsAllow(
        [&](IContainerValidator *validator) { return validator->CanRemove(this, position, object); });
}

bool COMMasterIndex::CanReplace(DWORD position, IUnknown *oldObject, IUnknown *newObject)
{
    return AllValidatorsAllow([&](IContainerValidator *validator) {
        return validator->CanReplace(this, position, oldObject, newObject);
    });
}

bool COMMasterIndex::CanSwap(DWORD position1, IUnknown *object1, DWORD position2, IUnknown *object2)
{
    return AllValidatorsAllow([&](IContainerValidator *validator) {
        return validator->CanSwap(this, position1, object1, position2, object2);
    });
}

// Asks the validators in the order they were added and stops at the first that does not answer
// S_OK; S_FALSE refuses just as an error does. An empty list allows the change.
template <class Ask> bool COMMasterIndex::AllValidatorsAllow(const Ask &ask)
{
    for (DWORD i = 0; i < mValidators.GetSize(); ++i)
    {
        // The local reference keeps the validator alive while it is asked, even if its answer
        // leads to Shutdown, which empties the list. The size is read again on each step for the
        // same reason.
        const COMPtr<IContainerValidator> validator(mValidators[i]);
        if (ask(validator.get()) != S_OK)
            return false;
    }
    return true;
}

void COMMasterIndex::InitializeItem(IUnknown *object)
{
    // The local reference keeps the initializer alive if it calls SetInitializer from within its
    // own call.
    if (const COMPtr<IContainerInitializer> initializer = mInitializer)
        initializer->Initialize(object);
}

void COMMasterIndex::OnObjectAdded(ObjectHandle handle, IUnknown *object)
{
    TellMember(object, &mDataBaseFace, handle);
}

void COMMasterIndex::OnObjectRemoved(ObjectHandle, IUnknown *object)
{
    // The null database is what marks the departure; handle 0 alone would not, since handles start
    // at 0.
    TellMember(object, nullptr, 0);
}

void COMMasterIndex::OnStoreClearing()
{
    // Handles are slot numbers and may have gaps; an unused slot gives null and is passed over.
    for (ObjectHandle handle = 0; handle < mStore.SlotCount(); ++handle)
        if (IUnknown *object = mStore.Get(handle))
            TellMember(object, nullptr, 0);
}

void COMMasterIndex::OnObjectChanged(ObjectHandle handle, DWORD hint)
{
    mIndex.NotifyHandleChanged(handle, hint);
}

template <>
HRESULT ZAFPersistClass<COMMasterIndex>::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<COMMasterIndex> container(new COMMasterIndex(stream));
    // On a failed load the container goes away with its local pointer, and the caller gets the
    // load error with *out still null.
    if (FAILED(container->LoadResult()))
        return container->LoadResult();
    return container->QueryInterface(IPersistObject::iid, reinterpret_cast<void **>(out));
}

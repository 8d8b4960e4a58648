#include "zafcore/containers/ObjectStore.h"

#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <algorithm>

namespace {
// What a free slot holds: an object that only has a diagnostic name.
class DummyObject final : public ComObject<Mixin<ZAFObjectDiags>>
{
public:
    DummyObject() { SetDiagnosticName("DummyObject"); }

private:
    ~DummyObject() override = default;
};
} // namespace

ObjectStore::ObjectStore() : mObjects(32), mPlaceholder(new DummyObject) {}

ObjectStore::~ObjectStore() = default;

ObjectHandle ObjectStore::Add(IUnknown *object)
{
    ObjectHandle handle = mObjects.GetSize();
    if (mFreeSlots > 0)
    {
        // The highest free slot; mFreeSlots says there is one.
        do
            --handle;
        while (mObjects.At(handle) != mPlaceholder.get());
        --mFreeSlots;
        if (object)
            object->AddRef();
        // The slot's reference on the placeholder is dropped; the store keeps its own.
        *mObjects.ElementAt(handle) = object;
        mPlaceholder->Release();
    }
    else
    {
        mObjects.Add(object);
    }
    for (ObjectStoreObserver *observer : std::vector(mObservers))
        observer->OnObjectAdded(handle, object);
    return handle;
}

COMPtr<IUnknown> ObjectStore::Remove(ObjectHandle handle)
{
    if (!InUse(handle))
        return {};
    COMPtr<IUnknown> object = COMPtr<IUnknown>::adopt(mObjects.At(handle));
    mPlaceholder->AddRef();
    *mObjects.ElementAt(handle) = mPlaceholder.get();
    ++mFreeSlots;
    for (ObjectStoreObserver *observer : std::vector(mObservers))
        observer->OnObjectRemoved(handle, object.get());
    return object;
}

void ObjectStore::Clear()
{
    for (ObjectStoreObserver *observer : std::vector(mObservers))
        observer->OnStoreClearing();
    // The slots are emptied before the objects go, so that an object released here finds the store empty.
    std::vector<IUnknown *> objects;
    for (DWORD slot = 0; slot < mObjects.GetSize(); ++slot)
    {
        objects.push_back(mObjects.At(slot));
        *mObjects.ElementAt(slot) = nullptr;
    }
    mObjects.RemoveAll();
    mFreeSlots = 0;
    for (IUnknown *object : objects)
        if (object)
            object->Release();
}

void ObjectStore::NotifyChanged(ObjectHandle handle, DWORD hint)
{
    for (ObjectStoreObserver *observer : std::vector(mObservers))
        observer->OnObjectChanged(handle, hint);
}

IUnknown *ObjectStore::Get(ObjectHandle handle) const
{
    return InUse(handle) ? mObjects.At(handle) : nullptr;
}

bool ObjectStore::InUse(ObjectHandle handle) const
{
    return handle < mObjects.GetSize() && mObjects.At(handle) != mPlaceholder.get();
}

void ObjectStore::AddObserver(ObjectStoreObserver *observer)
{
    mObservers.push_back(observer);
}

void ObjectStore::RemoveObserver(ObjectStoreObserver *observer)
{
    auto found = std::find(mObservers.begin(), mObservers.end(), observer);
    if (found != mObservers.end())
        mObservers.erase(found);
}

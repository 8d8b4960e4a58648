#pragma once
// The objects of a master container. Each object lives in a slot whose number (its handle) never
// changes while the object is stored; a freed slot holds the store's placeholder until a new object
// takes it. The store holds one reference on every object it keeps and tells its observers of each
// addition, removal, clearing and change by handle.

#include "platform/com/COMPtr.h"
#include "zaf/client/InterfaceArray.h"

#include <vector>

using ObjectHandle = DWORD;

class ObjectStoreObserver
{
public:
    virtual void OnObjectAdded(ObjectHandle handle, IUnknown *object) = 0;
    virtual void OnObjectRemoved(ObjectHandle handle, IUnknown *object) = 0;
    // Before the store lets its objects go; they can still be read.
    virtual void OnStoreClearing() = 0;
    virtual void OnObjectChanged(ObjectHandle handle, DWORD hint) = 0;

protected:
    ~ObjectStoreObserver() = default;
};

class ObjectStore
{
public:
    ObjectStore();
    ~ObjectStore();
    ObjectStore(const ObjectStore &) = delete;
    ObjectStore &operator=(const ObjectStore &) = delete;

    // Takes one reference on the object (which may be null) and answers its handle: the highest free
    // slot when there is one, else a new slot at the end.
    ObjectHandle Add(IUnknown *object);
    // The object leaves its slot, which becomes free; the store's reference goes to the caller. Null
    // for a free slot or a handle beyond the store.
    COMPtr<IUnknown> Remove(ObjectHandle handle);
    // Releases every object and forgets every slot.
    void Clear();
    // Tells the observers that the object with the handle changed.
    void NotifyChanged(ObjectHandle handle, DWORD hint);

    // The object in the slot, without a reference; null for a free slot or a handle beyond the store.
    IUnknown *Get(ObjectHandle handle) const;
    // True when the slot holds an object (possibly null) rather than being free.
    bool InUse(ObjectHandle handle) const;
    DWORD SlotCount() const { return mObjects.GetSize(); }

    // Observers are not owned and are told in the order they were added.
    void AddObserver(ObjectStoreObserver *observer);
    void RemoveObserver(ObjectStoreObserver *observer);

private:
    InterfaceArray<IUnknown> mObjects;
    // The one object that every free slot holds.
    COMPtr<IUnknown> mPlaceholder;
    DWORD mFreeSlots = 0;
    std::vector<ObjectStoreObserver *> mObservers;
};

#pragma once
// The ordered face of an object store: the handles of the shown objects in display order, with a
// reverse map from handle to position. An index tells its observers after every change; while it is
// suspended it tells nothing, and the resume that ends the last suspension sends one reset.
// Positions outside the index are refused (false) or ignored, never read.

#include "zafcore/containers/ObjectStore.h"

#include <vector>

// Hint of a change that concerns the whole object (swaps and replacements).
inline constexpr DWORD kWholeItemChanged = 0x80000000;

class IndexObserver
{
public:
    virtual void OnReset() {}
    virtual void OnInserted(DWORD /*position*/, ObjectHandle /*handle*/, IUnknown * /*object*/) {}
    virtual void OnRemoved(DWORD /*position*/, ObjectHandle /*handle*/, IUnknown * /*object*/) {}
    virtual void OnChanged(DWORD /*position*/, ObjectHandle /*handle*/, IUnknown * /*object*/, DWORD /*hint*/)
    {
    }
    virtual void OnReplaced(DWORD /*position*/, ObjectHandle /*oldHandle*/, IUnknown * /*oldObject*/,
                            ObjectHandle /*newHandle*/, IUnknown * /*newObject*/)
    {
    }

protected:
    ~IndexObserver() = default;
};

// Asked before each change; true allows it.
class IndexItemValidator
{
public:
    virtual bool CanInsert(DWORD position, IUnknown *object) = 0;
    virtual bool CanRemove(DWORD position, IUnknown *object) = 0;
    virtual bool CanReplace(DWORD position, IUnknown *oldObject, IUnknown *newObject) = 0;
    virtual bool CanSwap(DWORD position1, IUnknown *object1, DWORD position2, IUnknown *object2) = 0;

protected:
    ~IndexItemValidator() = default;
};

// Given each appended object before it is stored.
class ItemInitializer
{
public:
    virtual void InitializeItem(IUnknown *object) = 0;

protected:
    ~ItemInitializer() = default;
};

class Index
{
public:
    explicit Index(ObjectStore &store) : mStore(store) {}
    virtual ~Index() = default;
    Index(const Index &) = delete;
    Index &operator=(const Index &) = delete;

    virtual bool Append(IUnknown *object);
    virtual bool Replace(DWORD position, IUnknown *object);
    // Appends null objects until there are count positions; one reset.
    virtual void SetCount(DWORD count);
    virtual bool Swap(DWORD position1, DWORD position2);
    // False when the position is above the count. The item initializer is not asked.
    virtual bool InsertAt(DWORD position, IUnknown *object);
    // The object at the position without a reference; null past the end.
    virtual IUnknown *GetAt(DWORD position) const;
    // The same with one reference for the caller.
    virtual void GetAt(DWORD position, IUnknown **out) const;
    // The first position showing the object, -1 when none does.
    virtual LONG IndexOf(IUnknown *object) const;
    virtual DWORD Count() const { return static_cast<DWORD>(mOrder.size()); }
    // Empties the store and the order; one reset.
    virtual void Clear();
    // The object leaves the store and its position closes; the caller gets the store's reference.
    virtual bool RemoveAt(DWORD position, IUnknown **out);
    // The same, releasing the object.
    virtual bool RemoveAt(DWORD position);
    // Shows the objects in the given order; one reset. The objects must be exactly those shown now
    // (each as often as it is shown), else nothing changes and the answer is false.
    virtual bool Reorder(DWORD count, IUnknown *const *objects);
    virtual void NotifyChanged(DWORD position, DWORD hint);
    virtual void NotifyReset();

    // Tells the observers of a change of the object with the handle, when it is shown.
    void NotifyHandleChanged(ObjectHandle handle, DWORD hint);

    void Suspend() { ++mSuspended; }
    // The resume that ends the last suspension sends one reset; a resume without a suspension does nothing.
    void Resume();
    bool Suspended() const { return mSuspended > 0; }

    // Observers are not owned and are told in the order they were added.
    void AddObserver(IndexObserver *observer);
    void RemoveObserver(IndexObserver *observer);
    void SetValidator(IndexItemValidator *validator) { mValidator = validator; }
    void SetItemInitializer(ItemInitializer *initializer) { mInitializer = initializer; }

    // The handle at a position inside the index.
    ObjectHandle HandleAt(DWORD position) const { return mOrder[position]; }
    // The position showing the handle, -1 when it is not shown.
    LONG PositionOf(ObjectHandle handle) const;
    ObjectStore &Store() const { return mStore; }

protected:
    const std::vector<ObjectHandle> &Order() const { return mOrder; }
    // The order alone, the store untouched.
    void InsertHandle(DWORD position, ObjectHandle handle);
    void RemoveHandle(DWORD position);
    void SetOrder(std::vector<ObjectHandle> order);

    void SendReset();
    void SendInserted(DWORD position, ObjectHandle handle, IUnknown *object);
    void SendRemoved(DWORD position, ObjectHandle handle, IUnknown *object);
    void SendChanged(DWORD position, ObjectHandle handle, IUnknown *object, DWORD hint);
    void SendReplaced(DWORD position, ObjectHandle oldHandle, IUnknown *oldObject, ObjectHandle newHandle,
                      IUnknown *newObject);

private:
    template <class Call> void Send(const Call &call);
    // Brings the reverse map of the positions from first on up to date.
    void Renumber(DWORD first);
    void SetPositionOf(ObjectHandle handle, LONG position);

    ObjectStore &mStore;
    std::vector<ObjectHandle> mOrder;
    // Position of each handle, -1 when it is not shown; grows when a handle beyond its end is set.
    std::vector<LONG> mPositions;
    DWORD mSuspended = 0;
    std::vector<IndexObserver *> mObservers;
    IndexItemValidator *mValidator = nullptr;
    ItemInitializer *mInitializer = nullptr;
};

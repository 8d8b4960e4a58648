#pragma once
// A view of a master index that shows the master's objects in the order of a comparer and follows
// every change of the master. It shares the master's store but keeps an order of its own.
//
// A view made over a filled master sorts it once, by the comparer's texts when it offers them (a comparer
// of texts takes each object's text once rather than being asked about each pair).
//
// Through the view: Append appends to the master; RemoveAt removes the object from the master (and so
// from the view); Replace, Swap, InsertAt and Reorder are refused; SetCount does nothing; Clear empties
// the view alone until the master's next reset. Without a comparer the view keeps the master's order.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"
#include "zafcore/containers/Index.h"

class SortedIndex final : public Index, private IndexObserver
{
public:
    // Filled in the master's order; the view is one of the master's observers while it lives.
    explicit SortedIndex(Index &master);
    ~SortedIndex() override;

    // Keeps the comparer (which may be null) and rebuilds the view: one reset for the rebuild and one more.
    void SetComparer(IContainerCompare *comparer);

    bool Append(IUnknown *object) override;
    bool Replace(DWORD, IUnknown *) override { return false; }
    void SetCount(DWORD) override {}
    bool Swap(DWORD, DWORD) override { return false; }
    bool InsertAt(DWORD, IUnknown *) override { return false; }
    // By comparison; the object itself among the equal ones it finds.
    LONG IndexOf(IUnknown *object) const override;
    void Clear() override;
    using Index::RemoveAt;
    bool RemoveAt(DWORD position, IUnknown **out) override;
    bool Reorder(DWORD, IUnknown *const *) override { return false; }
    // Passed to the master, whose reset rebuilds every view.
    void NotifyReset() override;

private:
    void OnReset() override;
    void OnInserted(DWORD position, ObjectHandle handle, IUnknown *object) override;
    void OnRemoved(DWORD position, ObjectHandle handle, IUnknown *object) override;
    void OnChanged(DWORD position, ObjectHandle handle, IUnknown *object, DWORD hint) override;
    void OnReplaced(DWORD position, ObjectHandle oldHandle, IUnknown *oldObject, ObjectHandle newHandle,
                    IUnknown *newObject) override;

    // The comparer's answer for a and b (0 when it fails).
    LONG Compare(IUnknown *a, IUnknown *b) const;
    // Where the object goes among the objects of the view: after every object that sorts before it, in
    // front of the last object equal to it.
    DWORD InsertPosition(IUnknown *object) const;
    // The view's order made again from the master's; one reset.
    void Rebuild();
    void Fill();
    // Sorts the master's order by the texts of a comparer that offers them (IContainerSortKeys), each
    // object's taken once; false, the order as it was, when it offers none.
    bool SortByKeys(std::vector<ObjectHandle> &order) const;

    Index &mMaster;
    COMPtr<IContainerCompare> mComparer;
};

#pragma once
// The framework's observable, ordered containers of objects (class 0x8000001D makes an empty one).
// Positions count from 0; every container keeps one reference on each object it holds and tells
// its observers after each change. IIndex and IContainer are answered through the same id.

#include "platform/OrxString.h"
#include "zafcore/interfaces/IEnumUnknown.h"
#include "zafcore/interfaces/ZafIds.h"

struct IContainer;
// Asked with each object by FindFirst: S_OK accepts the object.
struct IContainerPredicate;
struct INameableObject;

struct IContainerObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{F033D939-C3A9-4021-A87A-C93A50DB6783}");
    virtual HRESULT OnItemInserted(IContainer *container, DWORD position, IUnknown *item) = 0;
    virtual HRESULT OnItemRemoved(IContainer *container, DWORD position, IUnknown *item) = 0;
    virtual HRESULT OnReset(IContainer *container) = 0;
    virtual HRESULT OnItemChanged(IContainer *container, DWORD position, DWORD hint) = 0;
};

struct IIndex : IUnknown
{
    static constexpr IID iid = MakeGuid("{1D29F349-1542-4912-99D6-208F0F511B3E}");
    virtual HRESULT GetCount(DWORD *count) = 0;
    // The container keeps one reference on each observer.
    virtual HRESULT AddObserver(IContainerObserver *observer) = 0;
    virtual HRESULT RemoveObserver(IContainerObserver *observer) = 0;
    // 0 stops telling the observers of changes; any other value starts again (suspensions nest).
    virtual HRESULT SuspendNotifications(DWORD resume) = 0;
    virtual HRESULT NotifyChanged(DWORD position, DWORD hint) = 0;
    virtual HRESULT NotifyReset() = 0;
    // E_FAIL when the container refuses the object.
    virtual HRESULT Append(IUnknown *object) = 0;
    virtual HRESULT Replace(DWORD position, IUnknown *object) = 0;
    virtual HRESULT SetCount(DWORD count) = 0;
    // Takes the object out and hands it over with one reference; E_FAIL past the end.
    virtual HRESULT Detach(DWORD position, IUnknown **out) = 0;
    // S_FALSE when the object is not in the container.
    virtual HRESULT Remove(IUnknown *object) = 0;
    virtual HRESULT Delete(DWORD position) = 0;
    // Removes count positions from *position downwards.
    virtual HRESULT DeleteRun(DWORD count, const DWORD *position) = 0;
    virtual HRESULT Clear() = 0;
    // E_FAIL past the end.
    virtual HRESULT GetItem(DWORD position, IUnknown **out) = 0;
    // E_FAIL past the end; S_OK with null for an empty position.
    virtual HRESULT GetItemAs(DWORD position, REFIID iid, void **out) = 0;
    virtual HRESULT EnumItems(IEnumUnknown **out) = 0;
    // -1 when absent; E_FAIL for a null object.
    virtual HRESULT IndexOf(IUnknown *object, LONG *position) = 0;
    virtual HRESULT FindFirst(IContainerPredicate *predicate, DWORD *position, IUnknown **out) = 0;
    virtual HRESULT FindFirstAs(IContainerPredicate *predicate, REFIID iid, DWORD *position, void **out) = 0;
    virtual HRESULT FindByName(IAutoORXString *name, INameableObject **out) = 0;
    // -1 appends; E_FAIL when the position is above the count.
    virtual HRESULT InsertAt(LONG position, IUnknown *object) = 0;
};

struct IContainer : IIndex
{
    static constexpr IID iid = IIndex::iid;
};

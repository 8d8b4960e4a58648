#pragma once
// The framework's observable, ordered containers of objects (class 0x8000001D makes an empty master
// container). Positions count from 0; every container keeps one reference on each object it holds and
// tells its observers after each change. Objects are kept and compared as their IUnknown identity.
// IIndex and IContainer are answered through the same id.

#include "platform/OrxString.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IEnumUnknown.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/ZafIds.h"

struct IContainer;

// Asked with each object by FindFirst: S_OK accepts the object.
struct IContainerPredicate : IUnknown
{
    static constexpr IID iid = MakeGuid("{69712B81-63ED-4961-9A6D-0F0705BB5648}");
    virtual HRESULT Accept(IUnknown *object) = 0;
};

// The order of a sorted container: *result negative when a sorts before b, 0 when equal, positive after.
struct IContainerCompare : IUnknown
{
    static constexpr IID iid = MakeGuid("{3A45630E-0B85-4039-8745-C8C8FC17A417}");
    virtual HRESULT Compare(IUnknown *a, IUnknown *b, LONG *result) = 0;
};

// Asked by a master container before each change; any answer but S_OK refuses the change.
struct IContainerValidator : IUnknown
{
    static constexpr IID iid = MakeGuid("{3190B12D-51BB-4511-A9E9-50901269A9D9}");
    virtual HRESULT CanInsert(IContainer *container, DWORD position, IUnknown *object) = 0;
    virtual HRESULT CanRemove(IContainer *container, DWORD position, IUnknown *object) = 0;
    virtual HRESULT CanReplace(IContainer *container, DWORD position, IUnknown *oldObject,
                               IUnknown *newObject) = 0;
    virtual HRESULT CanSwap(IContainer *container, DWORD position1, IUnknown *object1, DWORD position2,
                            IUnknown *object2) = 0;
};

// Given every object appended to a master container, before the container's observers hear of it.
struct IContainerInitializer : IUnknown
{
    static constexpr IID iid = MakeGuid("{3B014993-D2C7-43C4-AAE6-98EF446C6E4F}");
    virtual HRESULT Initialize(IUnknown *object) = 0;
};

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
    // E_FAIL when the observer is not registered.
    virtual HRESULT RemoveObserver(IContainerObserver *observer) = 0;
    // 0 stops telling the observers of changes; any other value starts again (suspensions nest, and
    // the last resume sends one reset).
    virtual HRESULT SuspendNotifications(DWORD resume) = 0;
    virtual HRESULT NotifyChanged(DWORD position, DWORD hint) = 0;
    virtual HRESULT NotifyReset() = 0;
    // E_FAIL when the container refuses the object.
    virtual HRESULT Append(IUnknown *object) = 0;
    virtual HRESULT Replace(DWORD position, IUnknown *object) = 0;
    // Appends empty positions up to count; one reset.
    virtual HRESULT SetCount(DWORD count) = 0;
    // Takes the object out and hands it over with one reference; E_FAIL past the end or when refused.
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
    // The first object the predicate accepts; position 0 and null when none does.
    virtual HRESULT FindFirst(IContainerPredicate *predicate, DWORD *position, IUnknown **out) = 0;
    // As FindFirst, the object asked for iid; S_FALSE when none is accepted.
    virtual HRESULT FindFirstAs(IContainerPredicate *predicate, REFIID iid, DWORD *position, void **out) = 0;
    // The first nameable object whose name is exactly the text, null when none; S_OK either way.
    virtual HRESULT FindByName(IAutoORXString *name, INameableObject **out) = 0;
    // -1 appends; E_FAIL when the position is above the count.
    virtual HRESULT InsertAt(LONG position, IUnknown *object) = 0;
    // S_OK also when the container refuses the swap.
    virtual HRESULT Swap(DWORD position1, DWORD position2) = 0;
    // Sorted containers only; others answer E_FAIL.
    virtual HRESULT SetComparer(IContainerCompare *comparer) = 0;
    // Master containers only: a sorted view that follows the master; others answer E_NOTIMPL.
    virtual HRESULT CreateSortedIndex(IContainer **out) = 0;
    // Master containers only; others answer E_FAIL.
    virtual HRESULT AddValidator(IContainerValidator *validator) = 0;
    // New undoable actions on this container, with no reference yet.
    virtual IAction *CreateInsertAction(IAutoORXString *name, LONG position, IUnknown *object) = 0;
    virtual IAction *CreateRemoveAction(IAutoORXString *name, DWORD position) = 0;
    virtual IAction *CreateOrganizeAction(IAutoORXString *name, DWORD count, IUnknown *const *objects) = 0;
    // Stops every notification for good, empties the container and lets every observer go.
    virtual HRESULT Shutdown() = 0;
};

struct IContainer : IIndex
{
    static constexpr IID iid = IIndex::iid;
    // Replaces the contents by the registered class objects of the category; one reset.
    virtual HRESULT FillWithClassObjects(const GUID *category) = 0;
    // Master containers only: the initializer given every appended object; others answer E_FAIL.
    virtual HRESULT SetInitializer(IContainerInitializer *initializer) = 0;
};

// A master container's face for the objects it holds, which know their slot (handle) in it.
struct IObjectDataBase : IUnknown
{
    static constexpr IID iid = MakeGuid("{ACF5A9A8-22B4-4692-8397-93964B975019}");
    // Tells the container's observers that the object with the handle changed.
    virtual HRESULT NotifyChanged(DWORD handle, DWORD hint) = 0;
};

// An object that wants to know the master container holding it: told (container, handle) when it
// enters a master container and (null, 0) when it leaves.
struct IObjectDataBaseMember : IUnknown
{
    static constexpr IID iid = MakeGuid("{69A6106F-A7A7-4D75-A7F2-AF569B830A85}");
    virtual HRESULT SetDataBase(IObjectDataBase *dataBase, DWORD handle) = 0;
};

// An object that holds references which would keep a cycle alive; its owner asks it to let them go
// before dropping it.
struct IObjectLifeTime : IUnknown
{
    static constexpr IID iid = MakeGuid("{A3C97CC4-DB69-48A8-84AF-5091FEF06A6C}");
    virtual HRESULT ReleaseReferences() = 0;
};

#pragma once
// The COM face of a container over an Index: it answers IContainer and IPersistObject, keeps the
// container observers (one reference each) and turns the index's notifications into theirs. Objects
// are taken as their IUnknown identity. The master container and the sorted view derive from it.
//
// Beyond what the index itself refuses: positions at or past the count are refused (E_FAIL) by every
// operation that names one, except Swap, which answers S_OK for every refusal.

#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IPersistObject.h"
#include "zafcore/containers/Index.h"

class ContainerImpl : public ComObject<IContainer, IPersistObject>, protected IndexObserver
{
public:
    ContainerImpl(const ContainerImpl &) = delete;
    ContainerImpl &operator=(const ContainerImpl &) = delete;

    // Answers IUnknown, IContainer and IPersistObject (IIndex only as IContainer's base, not by its id).
    HRESULT GetCount(DWORD *count) override;
    HRESULT AddObserver(IContainerObserver *observer) override;
    HRESULT RemoveObserver(IContainerObserver *observer) override;
    // Ignored after Shutdown, which suspends for good.
    HRESULT SuspendNotifications(DWORD resume) override;
    HRESULT NotifyChanged(DWORD position, DWORD hint) override;
    HRESULT NotifyReset() override;
    HRESULT Append(IUnknown *object) override;
    HRESULT Replace(DWORD position, IUnknown *object) override;
    HRESULT SetCount(DWORD count) override;
    // An empty position (made by SetCount) is removed and hands out null.
    HRESULT Detach(DWORD position, IUnknown **out) override;
    HRESULT Remove(IUnknown *object) override;
    // S_OK also when the index refuses the removal.
    HRESULT Delete(DWORD position) override;
    // All positions *position down to *position - count + 1 must exist, else nothing is removed (E_FAIL).
    // One reset when the container was not suspended.
    HRESULT DeleteRun(DWORD count, const DWORD *position) override;
    HRESULT Clear() override;
    HRESULT GetItem(DWORD position, IUnknown **out) override;
    HRESULT GetItemAs(DWORD position, REFIID iid, void **out) override;
    // An enumerator over the positions as they stand at each call; it keeps the container alive.
    HRESULT EnumItems(IEnumUnknown **out) override;
    HRESULT IndexOf(IUnknown *object, LONG *position) override;
    HRESULT FindFirst(IContainerPredicate *predicate, DWORD *position, IUnknown **out) override;
    HRESULT FindFirstAs(IContainerPredicate *predicate, REFIID iid, DWORD *position, void **out) override;
    HRESULT FindByName(IAutoORXString *name, INameableObject **out) override;
    HRESULT InsertAt(LONG position, IUnknown *object) override;
    HRESULT Swap(DWORD position1, DWORD position2) override;
    HRESULT SetComparer(IContainerCompare *comparer) override;
    HRESULT CreateSortedIndex(IContainer **out) override;
    HRESULT AddValidator(IContainerValidator *validator) override;
    IAction *CreateInsertAction(IAutoORXString *name, LONG position, IUnknown *object) override;
    IAction *CreateRemoveAction(IAutoORXString *name, DWORD position) override;
    IAction *CreateOrganizeAction(IAutoORXString *name, DWORD count, IUnknown *const *objects) override;
    HRESULT Shutdown() override;
    // One reset for the whole refill; E_FAIL without a framework.
    HRESULT FillWithClassObjects(const GUID *category) override;
    HRESULT SetInitializer(IContainerInitializer *initializer) override;

    // Plain containers neither load nor save nor name a class (E_NOTIMPL).
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

protected:
    ContainerImpl() = default;
    ~ContainerImpl() override;

    // Makes the container show the index and listen to it; called once by the derived constructor.
    void Show(Index &index);
    // Stops listening to the index; called by the derived destructor while the index still lives.
    void StopShowing();
    Index &ShownIndex() const { return *mIndex; }

    void OnReset() override;
    void OnInserted(DWORD position, ObjectHandle handle, IUnknown *object) override;
    void OnRemoved(DWORD position, ObjectHandle handle, IUnknown *object) override;
    void OnChanged(DWORD position, ObjectHandle handle, IUnknown *object, DWORD hint) override;
    void OnReplaced(DWORD position, ObjectHandle oldHandle, IUnknown *oldObject, ObjectHandle newHandle,
                    IUnknown *newObject) override;

private:
    template <class Call> void Tell(const Call &call);

    InterfaceArray<IContainerObserver> mObservers{32};
    Index *mIndex = nullptr;
    bool mShutDown = false;
};

// The IUnknown identity of an object (null for null), with one reference.
COMPtr<IUnknown> IdentityOf(IUnknown *object);

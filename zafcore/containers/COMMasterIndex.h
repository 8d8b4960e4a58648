#pragma once
// The master container (class 0x8000001D): it owns its objects in an object store that it shows in
// order, asks its validators before every change, hands every appended object to its initializer,
// tells objects that answer IObjectDataBaseMember when they enter and leave it, makes sorted views of
// itself, and saves and loads itself.
//
// Persisted form (after what the stream writes for the object), little-endian:
//   u32 version 1, u32 count, u32 check = two's complement of count,
//   then count objects in position order, each written as a shared object.
// Loading checks that count and check add up to 0 and reads the objects one by one, so a damaged
// count costs no memory up front; a failed load leaves the container as it was.

#include "platform/com/ComPart.h"
#include "zaf/client/ClassObjectBase.h"
#include "zafcore/containers/ContainerImpl.h"

class COMMasterIndex final : public ContainerImpl,
                             private IndexItemValidator,
                             private ItemInitializer,
                             private ObjectStoreObserver
{
public:
    static constexpr DWORD kVersion = 1;

    COMMasterIndex();
    // Loads itself from the stream; LoadResult tells how that went.
    explicit COMMasterIndex(IBinInStream *stream);

    HRESULT CreateSortedIndex(IContainer **out) override;
    HRESULT AddValidator(IContainerValidator *validator) override;
    HRESULT SetInitializer(IContainerInitializer *initializer) override;
    // Lets the validators go and asks every object that answers IObjectLifeTime to release its
    // references, then shuts down as every container does.
    HRESULT Shutdown() override;

    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    HRESULT LoadResult() const { return mLoadResult; }
    Index &MasterIndex() { return mIndex; }

private:
    // Also answers IObjectDataBase, through a part that shares its count.
    HRESULT QueryMore(REFIID iid, void **out) override;
    // The IObjectDataBase face: its NotifyChanged names a handle, not a position.
    class DataBaseFace final : public ComPart<IObjectDataBase>
    {
    public:
        DataBaseFace(COMMasterIndex &owner) : ComPart(static_cast<IContainer *>(&owner)), mOwner(owner) {}
        HRESULT NotifyChanged(DWORD handle, DWORD hint) override;

    private:
        COMMasterIndex &mOwner;
    };

    ~COMMasterIndex() override;

    bool CanInsert(DWORD position, IUnknown *object) override;
    bool CanRemove(DWORD position, IUnknown *object) override;
    bool CanReplace(DWORD position, IUnknown *oldObject, IUnknown *newObject) override;
    bool CanSwap(DWORD position1, IUnknown *object1, DWORD position2, IUnknown *object2) override;
    // Every validator must answer S_OK.
    template <class Ask> bool AllValidatorsAllow(const Ask &ask);

    void InitializeItem(IUnknown *object) override;

    void OnObjectAdded(ObjectHandle handle, IUnknown *object) override;
    void OnObjectRemoved(ObjectHandle handle, IUnknown *object) override;
    void OnStoreClearing() override;
    void OnObjectChanged(ObjectHandle handle, DWORD hint) override;

    ObjectStore mStore;
    Index mIndex{mStore};
    InterfaceArray<IContainerValidator> mValidators{32};
    COMPtr<IContainerInitializer> mInitializer;
    DataBaseFace mDataBaseFace{*this};
    HRESULT mLoadResult = S_OK;
};

// Made from a stream, a master container that fails to load is not handed out: the class object
// answers the load's failure.
template <>
HRESULT ZAFPersistClass<COMMasterIndex>::CreateFromStream(ClassId id, IBinInStream *stream,
                                                          IPersistObject **out);

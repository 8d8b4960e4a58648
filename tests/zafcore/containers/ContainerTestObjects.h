#pragma once
// Objects the container tests put into containers and hang on them: named, persistable items that
// record what their container tells them, observers that log every notification, and small
// comparers, predicates, validators and initializers.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"

#include <functional>
#include <string>
#include <vector>

namespace containers_test {
// A test class registered with the framework's object factory; its id has bit 31 set, so streams
// write it unchanged.
inline constexpr ClassId kNamedItemClass = 0x8000F001;

// Persisted form: u32 value.
class NamedItem final : public IPersistObject,
                        public INameableObject,
                        public IObjectDataBaseMember,
                        public IObjectLifeTime
{
public:
    explicit NamedItem(const std::string &name = "", DWORD value = 0);
    explicit NamedItem(IBinInStream *stream);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;

    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    HRESULT SetName(IAutoORXString *name) override;
    IAutoORXString *GetName() override { return &mName; }
    IAction *MakeRenameAction(IAutoORXString *) override { return nullptr; }

    HRESULT SetDataBase(IObjectDataBase *dataBase, DWORD handle) override;
    HRESULT ReleaseReferences() override;

    std::string Name() const { return mName.narrow(); }
    DWORD value;
    IObjectDataBase *dataBase = nullptr;
    DWORD handle = 0;
    int dataBaseCalls = 0;
    bool referencesReleased = false;

private:
    ~NamedItem();
    ORX::String mName;
    ULONG mRefs = 0;
};

// A new item with one reference.
COMPtr<NamedItem> MakeItem(const std::string &name, DWORD value = 0);
IUnknown *Identity(NamedItem *item);

// The names of a container's objects in position order ("-" for an empty position).
std::vector<std::string> NamesIn(IContainer *container);

// Logs "inserted <pos> <name>", "removed <pos> <name>", "reset", "changed <pos> <hint in hex>".
class LoggingObserver final : public ComObject<IContainerObserver>
{
public:
    HRESULT OnItemInserted(IContainer *container, DWORD position, IUnknown *item) override;
    HRESULT OnItemRemoved(IContainer *container, DWORD position, IUnknown *item) override;
    HRESULT OnReset(IContainer *container) override;
    HRESULT OnItemChanged(IContainer *container, DWORD position, DWORD hint) override;

    std::vector<std::string> log;
    IContainer *lastContainer = nullptr;
    std::function<void()> onNotify;
};

// Orders items by name.
class NameComparer final : public ComObject<IContainerCompare>
{
public:
    HRESULT Compare(IUnknown *a, IUnknown *b, LONG *result) override;
};

class FunctionPredicate final : public ComObject<IContainerPredicate>
{
public:
    explicit FunctionPredicate(std::function<bool(IUnknown *)> accept) : mAccept(std::move(accept)) {}
    HRESULT Accept(IUnknown *object) override { return mAccept(object) ? S_OK : S_FALSE; }

private:
    std::function<bool(IUnknown *)> mAccept;
};

// Refuses what its flags say, and logs every question as "<question> <position>".
class TestValidator final : public ComObject<IContainerValidator>
{
public:
    HRESULT CanInsert(IContainer *container, DWORD position, IUnknown *object) override;
    HRESULT CanRemove(IContainer *container, DWORD position, IUnknown *object) override;
    HRESULT CanReplace(IContainer *container, DWORD position, IUnknown *oldObject,
                       IUnknown *newObject) override;
    HRESULT CanSwap(IContainer *container, DWORD position1, IUnknown *object1, DWORD position2,
                    IUnknown *object2) override;

    bool refuseInsert = false;
    bool refuseRemove = false;
    bool refuseReplace = false;
    bool refuseSwap = false;
    std::vector<std::string> log;
};

class TestInitializer final : public ComObject<IContainerInitializer>
{
public:
    HRESULT Initialize(IUnknown *object) override;
    std::vector<std::string> initialized;
};

// A new, empty master container made through its class object.
COMPtr<IContainer> NewMasterContainer();

// The framework of the test process (ProcessFramework), with the master container's and the test item's
// class objects registered once.
IObjectFactory *TestFramework();
} // namespace containers_test

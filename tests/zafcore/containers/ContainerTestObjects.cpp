/*
 * Supplies the objects that the container tests put in, attach and read back. Items are
 * reference-counted objects with a name and a number, told apart by the pointer that Identity
 * gives; the observer and the validator write each call to a text log that tests compare with an
 * expected list. The validator's answers are set by flags, and the observer can run a callback
 * from within a notice. Master containers are made through a class object, either directly for one
 * test or by way of a shared factory in which the master and item classes are registered once.
 */
#include "tests/zafcore/containers/ContainerTestObjects.h"

#include "tests/zafcore/messages/ProcessFramework.h"
#include "zafcore/containers/COMMasterIndex.h"
#include "zafcore/core/ZAFFrameWork.h"

#include <sstream>

namespace containers_test {
NamedItem::NamedItem(const std::string &name, DWORD value) : value(value), mName(name) {}

// Only the number comes from the stream, so a loaded item has an empty name.
NamedItem::NamedItem(IBinInStream *stream) : value(0)
{
    Load(stream);
}

NamedItem::~NamedItem() = default;

HRESULT NamedItem::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The answer for IUnknown must be the same pointer as the one Identity returns, or the tests'
    // pointer comparisons would fail. With several interface bases, each cast may give a different
    // address.
    if (iid == IID_IUnknown || iid == IPersistObject::iid)
        *out = static_cast<IPersistObject *>(this);
    else if (iid == INameableObject::iid)
        *out = static_cast<INameableObject *>(this);
    else if (iid == IObjectDataBaseMember::iid)
        *out = static_cast<IObjectDataBaseMember *>(this);
    else if (iid == IObjectLifeTime::iid)
        *out = static_cast<IObjectLifeTime *>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG NamedItem::Release()
{
    // The count is copied first, because mRefs is gone once the object has deleted itself.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT NamedItem::Load(IBinInStream *stream)
{
    return stream->ReadUInt32(&value);
}

HRESULT NamedItem::Save(IBinOutStream *stream)
{
    return stream->WriteUInt32(value);
}

HRESULT NamedItem::GetClassId(ClassId *id)
{
    *id = kNamedItemClass;
    return S_OK;
}

// No container hears of the new name; a test that wants a sorted view to notice must call
// NotifyChanged itself.
HRESULT NamedItem::SetName(IAutoORXString *name)
{
    mName = *name;
    return S_OK;
}

HRESULT NamedItem::SetDataBase(IObjectDataBase *newDataBase, DWORD newHandle)
{
    dataBase = newDataBase;
    handle = newHandle;
    // Counting the calls shows a second one even when it passes the same database and handle.
    ++dataBaseCalls;
    return S_OK;
}

HRESULT NamedItem::ReleaseReferences()
{
    referencesReleased = true;
    return S_OK;
}

COMPtr<NamedItem> MakeItem(const std::string &name, DWORD value)
{
    return COMPtr<NamedItem>(new NamedItem(name, value));
}

// Adds no reference, so the pointer is good only while somebody else holds the item. A temporary
// from MakeItem lasts to the end of the full expression, which covers the call it is passed to.
IUnknown *Identity(NamedItem *item)
{
    return static_cast<IPersistObject *>(item);
}

namespace {
std::string NameOf(IUnknown *item)
{
    COMPtr<INameableObject> nameable = QueryAs<INameableObject>(item);
    // The dash marks an object that has no name interface and keeps it apart from one whose name
    // is empty.
    return nameable ? nameable->GetName()->narrow() : "-";
}

// Lower-case digits with no prefix or padding: 0x80000000 becomes "80000000" and 3 becomes "3".
std::string Hex(DWORD value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}
} // namespace

std::vector<std::string> NamesIn(IContainer *container)
{
    std::vector<std::string> names;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD position = 0; position < count; ++position)
    {
        COMPtr<IUnknown> item;
        container->GetItem(position, item.put());
        names.push_back(NameOf(item.get()));
    }
    return names;
}

HRESULT LoggingObserver::OnItemInserted(IContainer *container, DWORD position, IUnknown *item)
{
    lastContainer = container;
    log.push_back("inserted " + std::to_string(position) + " " + NameOf(item));
    // Runs inside the container's notice, after the entry is written, so whatever the callback
    // sets off is logged behind the notice that caused it.
    if (onNotify)
        onNotify();
    return S_OK;
}

HRESULT LoggingObserver::OnItemRemoved(IContainer *container, DWORD position, IUnknown *item)
{
    lastContainer = container;
    log.push_back("removed " + std::to_string(position) + " " + NameOf(item));
    if (onNotify)
        onNotify();
    return S_OK;
}

HRESULT LoggingObserver::OnReset(IContainer *container)
{
    lastContainer = container;
    log.push_back("reset");
    if (onNotify)
        onNotify();
    return S_OK;
}

HRESULT LoggingObserver::OnItemChanged(IContainer *container, DWORD position, DWORD hint)
{
    lastContainer = container;
    log.push_back("changed " + std::to_string(position) + " " + Hex(hint));
    if (onNotify)
        onNotify();
    return S_OK;
}

HRESULT NameComparer::Compare(IUnknown *a, IUnknown *b, LONG *result)
{
    *result = NameOf(a).compare(NameOf(b));
    return S_OK;
}

HRESULT TestValidator::CanInsert(IContainer *, DWORD position, IUnknown *)
{
    // The question is logged before it is answered, so refused changes show up in the log too.
    log.push_back("insert " + std::to_string(position));
    return refuseInsert ? S_FALSE : S_OK;
}

HRESULT TestValidator::CanRemove(IContainer *, DWORD position, IUnknown *)
{
    log.push_back("remove " + std::to_string(position));
    return refuseRemove ? S_FALSE : S_OK;
}

HRESULT TestValidator::CanReplace(IContainer *, DWORD position, IUnknown *, IUnknown *)
{
    log.push_back("replace " + std::to_string(position));
    return refuseReplace ? S_FALSE : S_OK;
}

HRESULT TestValidator::CanSwap(IContainer *, DWORD position1, IUnknown *, DWORD position2, IUnknown *)
{
    log.push_back("swap " + std::to_string(position1) + " " + std::to_string(position2));
    return refuseSwap ? S_FALSE : S_OK;
}

HRESULT TestInitializer::Initialize(IUnknown *object)
{
    initialized.push_back(NameOf(object));
    return S_OK;
}

COMPtr<IContainer> NewMasterContainer()
{
    // The class object is used directly and not registered anywhere, so this works without
    // TestFramework. It is released on return, while the container lives on with the caller.
    COMPtr<IPersistClassObject> masters(new ZAFPersistClass<COMMasterIndex>(ZafClass::MasterContainer));
    COMPtr<IContainer> container;
    masters->CreateInstance(nullptr, IContainer::iid, container.putVoid());
    return container;
}

IObjectFactory *TestFramework()
{
    // The static's initializer runs once, on the first call, so the classes are not registered
    // again; later calls return the same factory.
    static IObjectFactory *const factory = [] {
        // The leading colons pick the global function; without them the name would mean this one,
        // which would then call itself while its static is still being set up.
        IObjectFactory *objects = ::TestFramework();
        COMPtr<IUnknown> masters(new ZAFPersistClass<COMMasterIndex>(ZafClass::MasterContainer));
        objects->RegisterClassObject(masters.get());
        COMPtr<IUnknown> items(new ZAFPersistClass<NamedItem>(kNamedItemClass));
        objects->RegisterClassObject(items.get());
        return objects;
    }();
    return factory;
}
} // namespace containers_test

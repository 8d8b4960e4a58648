/*
 * Keeps class objects in a map by class id and answers creation, lookup and listing requests from
 * it. Registering asks the class object for its id and category and stamps the entry with the
 * current extension index, which BeginExtension and EndExtension switch; these must therefore
 * bracket an extension's registrations. Listings copy the matching references into an enumerator,
 * so later changes to the registry do not affect one already handed out. Extension names are only
 * ever appended, which keeps the stored indexes valid.
 */
#include "zafcore/core/ObjectFactoryImpl.h"

#include "platform/com/ComEnum.h"

COMPtr<IEnumClassObjects> MakeClassObjectEnumerator(std::vector<COMPtr<IZAFClassObject>> classObjects)
{
    COMPtr<IEnumClassObjects> enumerator;
    ComEnum<IEnumClassObjects, COMPtr<IZAFClassObject>>::Create(std::move(classObjects), enumerator.put());
    return enumerator;
}

// "Default" has to be the first name, since kDefaultExtension is index 0. The listing part only
// stores the reference to this object here and reads the registry when called.
ObjectFactoryImpl::ObjectFactoryImpl(IUnknown *controller)
    : ComPart(controller), mExtensions{ORX::String("Default")}, mListing(controller, *this)
{
}

ObjectFactoryImpl::~ObjectFactoryImpl()
{
    // Emptying the registry here, while the other members still exist, lets a class object's
    // release call back into a usable factory.
    RemoveAll();
}

bool ObjectFactoryImpl::categoryMatches(const GUID *wanted, const GUID *registered)
{
    // Null does not mean every category: it selects only the class objects that reported none.
    // Otherwise the GUID values are compared, not the pointers.
    if (!wanted)
        return !registered;
    return registered && *registered == *wanted;
}

HRESULT ObjectFactoryImpl::CreateInstance(IUnknown *outer, ClassId id, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto found = mRegistry.find(id);
    if (found == mRegistry.end())
        return E_FAIL;
    // The local reference keeps the class object alive through the creation, even if the registry
    // is emptied meanwhile. A class without this interface fails with E_FAIL, just as an unknown
    // id does.
    COMPtr<IGenericClassObject> generic = QueryAs<IGenericClassObject>(found->second.classObject.get());
    if (!generic)
        return E_FAIL;
    return generic->CreateInstance(outer, iid, out);
}

HRESULT ObjectFactoryImpl::CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IPersistClassObject> persist;
    // An unknown id gives E_FAIL, while a class object lacking the interface passes on its own
    // QueryInterface result.
    HRESULT hr = GetClassObject(id, IPersistClassObject::iid, persist.putVoid());
    if (FAILED(hr))
        return hr;
    return persist->CreateFromStream(id, stream, out);
}

HRESULT ObjectFactoryImpl::GetClassObject(ClassId id, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto found = mRegistry.find(id);
    if (found == mRegistry.end())
        return E_FAIL;
    return found->second.classObject->QueryInterface(iid, out);
}

HRESULT ObjectFactoryImpl::RegisterClassObject(IUnknown *classObject)
{
    if (!classObject)
        return E_FAIL;
    // Every class-object interface begins with the IZAFClassObject slots, so the pointer is read as one
    // whatever interface it was handed as; some class objects do not answer IZAFClassObject itself.
    auto *zafClass = reinterpret_cast<IZAFClassObject *>(classObject);
    ClassId id = 0;
    zafClass->GetClassId(&id);
    // The first registration of an id stays; a later one is turned away and does not replace it.
    if (mRegistry.count(id))
        return E_FAIL;
    const GUID *category = nullptr;
    zafClass->GetCategory(&category);
    // The category is kept as the pointer the class object reported, not as a copy, so that GUID
    // must live as long as the entry.
    mRegistry.emplace(id, Entry{COMPtr<IZAFClassObject>(zafClass), category, mCurrentExtension});
    return S_OK;
}

HRESULT ObjectFactoryImpl::RegisterClassObjects(IEnumClassObjects *classObjects)
{
    if (!classObjects)
        return E_POINTER;
    IZAFClassObject *next = nullptr;
    ULONG fetched = 0;
    while (classObjects->Next(1, &next, &fetched) == S_OK && next)
    {
        // A rejected class object, for example one with a duplicate id, does not stop the rest,
        // and the caller still gets S_OK.
        RegisterClassObject(next);
        // Gives back the reference that Next handed out; a registered entry holds its own.
        next->Release();
        next = nullptr;
    }
    return S_OK;
}

HRESULT ObjectFactoryImpl::EnumClassObjects(const GUID *category, IEnumClassObjects **out)
{
    if (!out)
        return E_POINTER;
    // The registry is ordered by class id, so the list comes out sorted by class id ascending.
    std::vector<COMPtr<IZAFClassObject>> matching;
    for (const auto &[id, entry] : mRegistry)
        if (categoryMatches(category, entry.category))
            matching.push_back(entry.classObject);
    *out = MakeClassObjectEnumerator(std::move(matching)).detach();
    return S_OK;
}

HRESULT ObjectFactoryImpl::RemoveAll()
{
    // Released after the registry is empty: a class object's release may call back into the factory.
    auto removed = std::move(mRegistry);
    // Extension names and the current index are left alone, so classes registered afterwards are
    // still stamped correctly.
    mRegistry.clear();
    return S_OK;
}

HRESULT ObjectFactoryImpl::BeginExtension(ORX::String name)
{
    mExtensions.push_back(std::move(name));
    // With "Default" at 0, the first extension gets 1 and the second 2. The same name begun again
    // gets a new index.
    mCurrentExtension = static_cast<DWORD>(mExtensions.size() - 1);
    return S_OK;
}

HRESULT ObjectFactoryImpl::EndExtension()
{
    // No stack is kept: after beginning 1 and then 2, a single end goes straight back to 0.
    mCurrentExtension = kDefaultExtension;
    return S_OK;
}

HRESULT ObjectFactoryImpl::GetExtensionOf(ClassId id, DWORD *index)
{
    if (!index)
        return E_POINTER;
    auto found = mRegistry.find(id);
    if (found == mRegistry.end())
        return E_FAIL;
    *index = found->second.extension;
    return S_OK;
}

HRESULT ObjectFactoryImpl::GetExtensionName(DWORD index, ORX::String *name)
{
    if (!name)
        return E_POINTER;
    if (index >= mExtensions.size())
        return E_FAIL;
    *name = mExtensions[index];
    return S_OK;
}

// A name that matches nothing gives S_OK and an empty enumerator, not an error.
HRESULT ObjectFactoryImpl::RegistryListing::EnumExtensionClassObjects(const ORX::String &extension,
                                                                      IEnumClassObjects **out)
{
    if (!out)
        return E_POINTER;
    // An extension loaded twice has two indexes with one name: both count.
    std::vector<COMPtr<IZAFClassObject>> brought;
    for (const auto &[id, entry] : mFactory.mRegistry)
        if (entry.extension < mFactory.mExtensions.size() &&
            mFactory.mExtensions[entry.extension] == extension)
            brought.push_back(entry.classObject);
    *out = MakeClassObjectEnumerator(std::move(brought)).detach();
    return S_OK;
}

HRESULT ObjectFactoryImpl::CountClassObjects(const GUID *category, DWORD *count)
{
    if (!count)
        return E_POINTER;
    DWORD n = 0;
    // Uses the same match as EnumClassObjects, so the count equals the length of that listing for
    // the same category.
    for (const auto &[id, entry] : mRegistry)
        if (categoryMatches(category, entry.category))
            ++n;
    *count = n;
    return S_OK;
}

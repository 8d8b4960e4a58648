/*
 * Finds collections by type number and makes names that no object in the collection bears yet.
 * GetContainer carries the rest: it tries this registry's slot and then the children in the order
 * they were added, so name checks and appends reach the same collection. New objects and copies
 * take the same path: find a free name, create or clone, set the name, append. A type needs a
 * container here or in a child before objects of it can be added.
 */
#include "kscore/lib/naming/KSObjects.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClonable.h"

#include <algorithm>
#include <string>

namespace {
const char *const kUnnamed = "Unnamed";
const char *const kCopyBase = "Copy ";
const char *const kCopySuffix = "of ";
constexpr int kLastNumber = 999;

bool IsPending(const std::vector<ORX::String> &pending, const ORX::String &name)
{
    return std::find(pending.begin(), pending.end(), name) != pending.end();
}
} // namespace

// Both lists get all their slots here, so a type that passes HasType can index either one.
KSObjects::KSObjects() : mContainers(kTypeCount), mTypeNames(kTypeCount)
{
    mChildren.reserve(32);
}

KSObjects::~KSObjects() = default;

HRESULT KSObjects::GetContainer(LONG type, IIndex **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (HasType(type) && mContainers[type])
    {
        *out = mContainers[type].get();
        (*out)->AddRef();
        return S_OK;
    }
    for (const COMPtr<IKSObjects> &child : mChildren)
    {
        // The child's result code is not used; the pointer alone tells whether it found a
        // container, which is why *out is set to null at the start.
        child->GetContainer(type, out);
        if (*out)
            return S_OK;
    }
    return S_FALSE;
}

ORX::String KSObjects::ComposeNumberedName(const ORX::String &base, int number, const ORX::String &suffix)
{
    const ORX::String numbered = ORX::String(" (") + ORX::String(std::to_string(number)) + ") ";
    // The base gives way just enough for the number: " (7) " takes 5 of the 63 characters and
    // leaves 58, " (999) " leaves 56. The suffix gets what remains, and the last Left cuts its
    // end.
    ORX::String name = base.Left(kMaxNameLength > numbered.length() ? kMaxNameLength - numbered.length() : 0);
    name += numbered;
    name += suffix;
    return name.Left(kMaxNameLength);
}

bool KSObjects::HasName(IIndex *container, const ORX::String &name)
{
    // Without a container no name is taken, so any name counts as unique for such a type.
    if (!container)
        return false;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> item;
        container->GetItemAs(i, INameableObject::iid, item.putVoid());
        if (!item)
            continue;
        const IAutoORXString *itemName = item->GetName();
        if (itemName && *itemName == name)
            return true;
    }
    return false;
}

HRESULT KSObjects::MakeUniqueName(LONG type, const ORX::String &base, const ORX::String &suffix,
                                  ORX::String *out)
{
    return makeUniqueName(type, base, suffix, {}, out);
}

HRESULT KSObjects::makeUniqueName(LONG type, const ORX::String &base, const ORX::String &suffix,
                                  const std::vector<ORX::String> &pending, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    COMPtr<IIndex> container;
    GetContainer(type, container.put());
    const ORX::String start = base.empty() ? ORX::String(kUnnamed) : base;
    // Takes the lowest free number, not the one after the highest: with (1) and (3) in use the
    // next name gets (2). When all 999 are taken the result is S_FALSE and *out stays as it was.
    for (int n = 1; n <= kLastNumber; ++n)
    {
        ORX::String name = ComposeNumberedName(start, n, suffix);
        if (!HasName(container.get(), name) && !IsPending(pending, name))
        {
            *out = std::move(name);
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT KSObjects::MakeUniqueName(LONG type, ORX::String *out)
{
    return MakeUniqueName(type, {}, {}, out);
}

bool KSObjects::IsNameUnique(LONG type, const ORX::String &name)
{
    COMPtr<IIndex> container;
    GetContainer(type, container.put());
    return !HasName(container.get(), name);
}

HRESULT KSObjects::UniqueNameFor(LONG type, const ORX::String &proposed, ORX::String *out)
{
    return UniqueNameFor(type, proposed, {}, out);
}

HRESULT KSObjects::UniqueNameFor(LONG type, const ORX::String &proposed,
                                 const std::vector<ORX::String> &pending, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    // A free name is kept as it is, whatever its length. Only a clash or an empty text leads to a
    // number: a taken "Spot" becomes "Spot (1) ", with the blank at its end.
    if (!proposed.empty() && IsNameUnique(type, proposed) && !IsPending(pending, proposed))
    {
        *out = proposed;
        return S_OK;
    }
    return makeUniqueName(type, proposed, {}, pending, out);
}

bool KSObjects::GetTypeName(LONG type, ORX::String *out)
{
    if (!out)
        return false;
    // The container decides, not the stored name: RemoveAll leaves the type names in place, but
    // they are no longer given out.
    if (HasType(type) && mContainers[type])
    {
        *out = mTypeNames[type];
        return true;
    }
    for (const COMPtr<IKSObjects> &child : mChildren)
    {
        if (child->GetTypeName(type, out))
            return true;
    }
    return false;
}

HRESULT KSObjects::AddWithUniqueName(LONG type, ClassId classId)
{
    ORX::String name;
    // Compared with S_OK because S_FALSE, the answer when the numbers run out, would pass a
    // SUCCEEDED test and leave the name empty.
    if (MakeUniqueName(type, &name) != S_OK)
        return E_FAIL;
    IObjectFactory *factory = GetObjectFactory();
    if (!factory)
        return E_FAIL;
    COMPtr<IUnknown> object;
    if (FAILED(factory->CreateInstance(nullptr, classId, IID_IUnknown, object.putVoid())) || !object)
        return E_FAIL;
    // An object that cannot be named is still added.
    if (COMPtr<INameableObject> nameable = QueryAs<INameableObject>(object.get()))
        nameable->SetName(&name);
    COMPtr<IKSObject> ksObject = QueryAs<IKSObject>(object.get());
    // The name was checked against the container of the type asked for, while AddToContainer goes
    // by the object's own type, so the two must agree.
    if (!ksObject || ksObject->GetObjectType() != type)
        return E_FAIL;
    return AddToContainer(ksObject.get());
}

bool KSObjects::GiveCopyName(IUnknown *object)
{
    if (!object)
        return false;
    COMPtr<IKSObject> ksObject = QueryAs<IKSObject>(object);
    COMPtr<IClonable> clonable = QueryAs<IClonable>(object);
    COMPtr<INameableObject> nameable = QueryAs<INameableObject>(object);
    if (!ksObject || !clonable || !nameable)
        return false;
    const IAutoORXString *original = nameable->GetName();
    ORX::String name;
    // The number lands in the middle: the first try for "Spot" is "Copy " + " (1) " + "of Spot".
    // Finding the name before cloning means that no copy is made when the numbers have run out.
    if (MakeUniqueName(ksObject->GetObjectType(), kCopyBase,
                       ORX::String(kCopySuffix) + (original ? *original : ORX::String()), &name) != S_OK)
        return false;
    COMPtr<IUnknown> copy;
    if (FAILED(clonable->Clone(copy.put())) || !copy)
        return false;
    COMPtr<INameableObject> copyName = QueryAs<INameableObject>(copy.get());
    COMPtr<IKSObject> copyObject = QueryAs<IKSObject>(copy.get());
    if (!copyName || !copyObject)
        return false;
    copyName->SetName(&name);
    return SUCCEEDED(AddToContainer(copyObject.get()));
}

HRESULT KSObjects::SetContainer(LONG type, const ORX::String &typeName, IIndex *container)
{
    if (!HasType(type))
        return E_INVALIDARG;
    // A null container empties the slot, and lookups of the type then go on to the children.
    mContainers[type] = COMPtr<IIndex>(container);
    mTypeNames[type] = typeName;
    return S_OK;
}

void KSObjects::AddChild(IKSObjects *child)
{
    // The order of adding is the order of searching. A child must not lead back to this registry,
    // since lookups descend through the children without remembering where they have been.
    if (child)
        mChildren.emplace_back(child);
}

void KSObjects::RemoveAll()
{
    // The slots are emptied, not erased, because lookups index the list by type number without
    // checking its size.
    for (COMPtr<IIndex> &container : mContainers)
        container.reset();
    mChildren.clear();
}

HRESULT KSObjects::AddToContainer(IKSObject *object)
{
    if (!object)
        return E_POINTER;
    COMPtr<IIndex> container;
    GetContainer(object->GetObjectType(), container.put());
    if (!container)
        return E_FAIL;
    return container->Append(object);
}

#pragma once
// The registry of named collections by object-type number (see IKSObjects). It is a part of the
// show document and of the lighting engine, which supply IUnknown; the document's registry asks
// the engine's, its child, for the types it does not hold itself.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/IKSObjects.h"

#include <vector>

class KSObjects : public IKSObjects
{
public:
    // The number of type numbers a registry holds containers and type names for.
    static constexpr LONG kTypeCount = 16;
    // The longest name MakeUniqueName composes.
    static constexpr std::size_t kMaxNameLength = 63;

    KSObjects();
    KSObjects(const KSObjects &) = delete;
    KSObjects &operator=(const KSObjects &) = delete;
    virtual ~KSObjects();

    HRESULT GetContainer(LONG type, IIndex **out) override;
    HRESULT MakeUniqueName(LONG type, const ORX::String &base, const ORX::String &suffix,
                           ORX::String *out) override;
    HRESULT MakeUniqueName(LONG type, ORX::String *out) override;
    bool IsNameUnique(LONG type, const ORX::String &name) override;
    HRESULT UniqueNameFor(LONG type, const ORX::String &proposed, ORX::String *out) override;
    // As UniqueNameFor, with the names of objects about to join the type's container (pending) taken too:
    // the names of several objects made at once stay apart.
    HRESULT UniqueNameFor(LONG type, const ORX::String &proposed, const std::vector<ORX::String> &pending,
                          ORX::String *out);
    bool GetTypeName(LONG type, ORX::String *out) override;
    HRESULT AddWithUniqueName(LONG type, ClassId classId) override;
    bool GiveCopyName(IUnknown *object) override;

    // Replaces the type's container and type name; E_INVALIDARG for a type outside the registry.
    HRESULT SetContainer(LONG type, const ORX::String &typeName, IIndex *container);
    void AddChild(IKSObjects *child);
    // Lets every container and child registry go; the type numbers stay usable.
    void RemoveAll();
    // Appends the object to the container of its own type; E_FAIL when there is none.
    HRESULT AddToContainer(IKSObject *object);

    // The name composed for one number: base, " (", number, ") ", suffix. When that is longer than
    // kMaxNameLength the base is shortened first and then the end of the suffix, so that the number
    // always stays and long names stay distinct.
    static ORX::String ComposeNumberedName(const ORX::String &base, int number, const ORX::String &suffix);

private:
    static bool HasType(LONG type) { return type >= 0 && type < kTypeCount; }
    bool HasName(IIndex *container, const ORX::String &name);
    HRESULT makeUniqueName(LONG type, const ORX::String &base, const ORX::String &suffix,
                           const std::vector<ORX::String> &pending, ORX::String *out);

    std::vector<COMPtr<IIndex>> mContainers;
    std::vector<COMPtr<IKSObjects>> mChildren;
    std::vector<ORX::String> mTypeNames;
};

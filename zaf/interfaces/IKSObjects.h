#pragma once
// The registry of a show's named collections by object-type number: it finds a type's container,
// hands out unique numbered names and makes named objects and named copies. The object that holds
// the registry supplies IUnknown, and no interface id answers the registry itself, so it carries
// no id.

#include "platform/OrxString.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/ZafIds.h"

struct IKSObjects : IUnknown
{
    // The type's container with a reference, else the first child registry's answer, else null.
    virtual HRESULT GetContainer(LONG type, IIndex **out) = 0;
    // Base, " (", a number from 1 to 999, ") " and the suffix: the first such name that no item of
    // the type has; an empty base is "Unnamed". S_FALSE, output untouched, when every number is taken.
    virtual HRESULT MakeUniqueName(LONG type, const ORX::String &base, const ORX::String &suffix,
                                   ORX::String *out) = 0;
    virtual HRESULT MakeUniqueName(LONG type, ORX::String *out) = 0;
    virtual bool IsNameUnique(LONG type, const ORX::String &name) = 0;
    // The proposed name when it is not empty and unique, else a numbered name built on it.
    virtual HRESULT UniqueNameFor(LONG type, const ORX::String &proposed, ORX::String *out) = 0;
    virtual bool GetTypeName(LONG type, ORX::String *out) = 0;
    // Makes an object of the class with a unique name and adds it to the type's container when the
    // object says it is of that type.
    virtual HRESULT AddWithUniqueName(LONG type, ClassId classId) = 0;
    // Adds a copy of the object, named "Copy  (n) of " and its name, to its type's container;
    // false when the object cannot be copied or named.
    virtual bool GiveCopyName(IUnknown *object) = 0;
};

#pragma once
// The show's variables: typed values under dotted names, kept in memory while the show is open and
// gathered in directories. A variable's full name always starts with "." (".Protection.ModifyCues"); a
// name given to a directory is taken below the directory's own full name. Names match whole: "a" never
// finds ".ab". GUI thread only. Slots in the order below after IUnknown's.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

class PropertyValue;
struct IContainer;

struct IVariable : IUnknown
{
    static constexpr IID iid = MakeGuid("{09C75B1A-9AA1-426D-A4F1-4FBEB453343E}");
    // The full dotted name.
    virtual HRESULT GetName(ORX::String *name) = 0;
    // Holds no meaning here: 0 in *out.
    virtual HRESULT Reserved(DWORD *out) = 0;
    // A copy of the value.
    virtual HRESULT GetValue(PropertyValue *out) = 0;
    // Stores a copy of the value.
    virtual HRESULT SetValue(const PropertyValue &value) = 0;
};

struct IVariableDir : IUnknown
{
    static constexpr IID iid = MakeGuid("{3485EFA1-0FFE-42B4-920C-D0726C392D0F}");
    // This directory's variables in the order they joined it, with a reference.
    virtual HRESULT GetVariables(IContainer **out) = 0;
    // A new directory (never a stored one) for the name below this one, with a reference: it holds the
    // variables of this directory that lie below its full name, shared, as they stand now.
    virtual HRESULT OpenDirectory(const ORX::String &name, IVariableDir **out) = 0;
    // The variable of exactly that name in this directory, with a reference; null and S_FALSE when none.
    virtual HRESULT FindVariable(const ORX::String &name, IVariable **out) = 0;
    // Sets the variable of that name, or makes it: one object that this directory and every directory
    // above it up to the root hold.
    virtual HRESULT SetValue(const ORX::String &name, const PropertyValue &value) = 0;
    // A copy of the named variable's value; S_FALSE, leaving *out as it was, when none has the name.
    virtual HRESULT GetValue(const ORX::String &name, PropertyValue *out) = 0;
};

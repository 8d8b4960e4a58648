#pragma once
// A directory of show variables. The show holds the root (empty name); a directory opened below it
// holds the variables under its full name as they stood when it was opened. Every variable made
// through any directory also joins each directory above it up to the root, as the same object, so the
// root knows every variable of the show and a value set through one directory is read through all.
//
// A value set through a directory is told to whoever watches the containers that hold the variable from
// there up to the root, so a viewer of the root follows it.
//
// A directory keeps its parent alive (a counted reference): a macro or a window may hold a sub-directory
// longer than the show holds the root. Parents never hold their children, so no cycle forms.

#include "kscore/document/objects/IVariables.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IContainer.h"

class VariableDirectory final : public ComObject<IVariableDir, Mixin<NamedObjectDiags<"VariableDirectory">>>
{
public:
    // A root, made with no reference. Its container is a framework container: the framework must run.
    VariableDirectory();

    // IVariableDir
    HRESULT GetVariables(IContainer **out) override;
    HRESULT OpenDirectory(const ORX::String &name, IVariableDir **out) override;
    HRESULT FindVariable(const ORX::String &name, IVariable **out) override;
    HRESULT SetValue(const ORX::String &name, const PropertyValue &value) override;
    HRESULT GetValue(const ORX::String &name, PropertyValue *out) override;

    // Empty for the root, else the parent's full name, "." and the sub-name.
    const ORX::String &FullName() const { return mName; }

private:
    VariableDirectory(VariableDirectory *parent, const ORX::String &fullName);
    ~VariableDirectory() override = default;

    ORX::String FullNameOf(const ORX::String &name) const { return mName + "." + name; }
    // The variable of exactly this full name in this directory, without a reference; null when none.
    IVariable *Lookup(const ORX::String &fullName) const;
    bool Holds(IVariable *variable) const;
    // A value set through a directory is told as a change of its row to the watchers of this directory's
    // container and of every one above it (the variables viewer).
    void tellChanged(IVariable *variable);

    COMPtr<IContainer> mVariables;
    const ORX::String mName;
    const COMPtr<VariableDirectory> mParent;
    VariableDirectory *const mRoot;
};

// The show's two ways of setting a variable: a whole number, and a truth value stored as the whole number
// 1 or 0.
HRESULT SetVariableValue(IVariableDir *directory, const ORX::String &name, LONG value);
HRESULT SetVariableFlag(IVariableDir *directory, const ORX::String &name, bool value);

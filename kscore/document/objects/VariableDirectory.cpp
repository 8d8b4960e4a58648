/*
 * Keeps variables in one flat container per directory and tells them apart by full dotted name, so
 * the tree exists only in the names and the parent links. Opening a directory copies the matching
 * entries of its parent once. Reads search the directory's own container alone, while SetValue
 * also asks the root and then adds the variable to each level from here up that lacks it.
 */
#include "kscore/document/objects/VariableDirectory.h"

#include "kscore/document/objects/Variable.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/PropertyValue.h"

VariableDirectory::VariableDirectory() : mRoot(this)
{
    CreateContainer(mVariables.put());
}

// The root pointer is not counted: the chain of counted parents keeps the root alive for as long
// as this directory exists.
VariableDirectory::VariableDirectory(VariableDirectory *parent, const ORX::String &fullName)
    : mName(fullName), mParent(parent), mRoot(parent->mRoot)
{
    // A constructor cannot answer a failure, so a container that could not be made stays null and
    // OpenDirectory tests for that.
    CreateContainer(mVariables.put());
    // A variable belongs here when its name continues this directory's name past a dot: ".Protection"
    // holds ".Protection.ModifyCues", never ".ProtectionLevel".
    const ORX::String prefix = mName + ".";
    DWORD count = 0;
    if (!mVariables || !parent->mVariables || FAILED(parent->mVariables->GetCount(&count)))
        return;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IVariable> variable;
        ORX::String variableName;
        if (SUCCEEDED(parent->mVariables->GetItemAs(i, IVariable::iid, variable.putVoid())) && variable &&
            SUCCEEDED(variable->GetName(&variableName)) && variableName.StartsWith(prefix))
            mVariables->Append(variable.get());
    }
}

HRESULT VariableDirectory::GetVariables(IContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = mVariables.get();
    if (!*out)
        return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}

// A name that matches no variable still opens, as an empty directory. Opening the same name twice
// gives two directories with separate containers that share the variable objects.
HRESULT VariableDirectory::OpenDirectory(const ORX::String &name, IVariableDir **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<VariableDirectory> made(new VariableDirectory(this, FullNameOf(name)));
    if (!made->mVariables)
        return E_FAIL;
    *out = made.detach();
    return S_OK;
}

HRESULT VariableDirectory::FindVariable(const ORX::String &name, IVariable **out)
{
    if (!out)
        return E_POINTER;
    *out = Lookup(FullNameOf(name));
    // S_FALSE passes a SUCCEEDED test, so a caller has to check the pointer or compare with S_OK.
    if (!*out)
        return S_FALSE;
    (*out)->AddRef();
    return S_OK;
}

HRESULT VariableDirectory::SetValue(const ORX::String &name, const PropertyValue &value)
{
    if (!mVariables)
        return E_FAIL;
    const ORX::String fullName = FullNameOf(name);
    if (IVariable *found = Lookup(fullName))
    {
        const HRESULT set = found->SetValue(value);
        tellChanged(found);
        return set;
    }
    // Not here, but perhaps made through another directory after this one was opened: the root holds every
    // variable, and a second object under the same name would split the value in two.
    COMPtr<IVariable> variable(mRoot->Lookup(fullName));
    // For example, the root sets "Protection.ModifyCues" after ".Protection" was opened: that
    // directory lacks the variable until its own SetValue finds it at the root here.
    if (variable)
    {
        variable->SetValue(value);
        tellChanged(variable.get());
    }
    else
        variable = new Variable(fullName, value);
    // Setting a new "ModifyCues" through ".Protection" appends one object to ".Protection" and
    // then to the root; levels that already hold it are skipped, so no container lists it twice.
    for (VariableDirectory *level = this; level; level = level->mParent.get())
        if (!level->Holds(variable.get()) && FAILED(level->mVariables->Append(variable.get())))
            return E_FAIL;
    return S_OK;
}

void VariableDirectory::tellChanged(IVariable *variable)
{
    for (VariableDirectory *level = this; level; level = level->mParent.get())
    {
        // The row is looked up at each level because the same variable can stand at a different
        // index in each container.
        LONG position = -1;
        if (SUCCEEDED(level->mVariables->IndexOf(variable, &position)) && position >= 0)
            level->mVariables->NotifyChanged(static_cast<DWORD>(position), 0);
    }
}

HRESULT VariableDirectory::GetValue(const ORX::String &name, PropertyValue *out)
{
    if (!out)
        return E_POINTER;
    // When the name is not found, S_FALSE is answered and the caller's value is left untouched.
    IVariable *found = Lookup(FullNameOf(name));
    return found ? found->GetValue(out) : S_FALSE;
}

IVariable *VariableDirectory::Lookup(const ORX::String &fullName) const
{
    DWORD count = 0;
    if (!mVariables || FAILED(mVariables->GetCount(&count)))
        return nullptr;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IVariable> variable;
        ORX::String variableName;
        if (SUCCEEDED(mVariables->GetItemAs(i, IVariable::iid, variable.putVoid())) && variable &&
            SUCCEEDED(variable->GetName(&variableName)) && variableName == fullName)
            return variable.get(); // the container keeps its reference
    }
    return nullptr;
}

bool VariableDirectory::Holds(IVariable *variable) const
{
    LONG position = -1;
    return SUCCEEDED(mVariables->IndexOf(variable, &position)) && position >= 0;
}

HRESULT SetVariableValue(IVariableDir *directory, const ORX::String &name, LONG value)
{
    return directory ? directory->SetValue(name, PropertyValue::OfInt32(value)) : E_POINTER;
}

HRESULT SetVariableFlag(IVariableDir *directory, const ORX::String &name, bool value)
{
    return SetVariableValue(directory, name, value ? 1 : 0);
}

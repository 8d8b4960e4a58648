#pragma once
// The plain name of a nameable object: a mix-in whose owner supplies IUnknown.

#include "zafcore/interfaces/INameableObject.h"

class NameableObject : public INameableObject
{
public:
    NameableObject() = default;
    explicit NameableObject(const ORX::String &name) : mName(name) {}

    // Copies the text; a null name leaves the name as it is.
    HRESULT SetName(IAutoORXString *name) override;
    IAutoORXString *GetName() override { return &mName; }
    // A new ReNameAction of this object, with no reference yet.
    IAction *MakeRenameAction(IAutoORXString *newName) override;

    const ORX::String &Name() const { return mName; }

protected:
    ~NameableObject() = default;

private:
    ORX::String mName;
};

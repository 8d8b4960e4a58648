#pragma once
// The plain name of a nameable object: a mix-in whose owner supplies IUnknown.
//
// Persisted form: u32 version 1, then the name in the stream's string form. Version 0 reads the
// same; a newer version throws NeedAppUpdate.

#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/INameableObject.h"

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

    static constexpr DWORD kVersion = 1;
    HRESULT SaveName(IBinOutStream *stream) const;
    void LoadName(const BinInStreamReader &reader);

protected:
    ~NameableObject() = default;

private:
    ORX::String mName;
};

#pragma once
// The name of a show object that shows its name on its adjuster site: a mix-in implementing
// INameableObject over a text adjuster. Its owner supplies IUnknown and adds NameAdjuster() to its site,
// so that property pages and grids edit the name like any other value and observers hear of renames.

#include "kscore/lib/adjust/StringAdjuster.h"
#include "zaf/interfaces/INameableObject.h"

class AdjusterNamedObject : public INameableObject
{
public:
    // The adjuster has the lifetime of its site and is named "Name".
    AdjusterNamedObject(DWORD adjusterId, DWORD messageId, const ORX::String &name);

    // Sets the adjuster's text through its change protocol (no undo).
    HRESULT SetName(IAutoORXString *name) override;
    // A copy of the adjuster's text, made at each call and kept until the next.
    IAutoORXString *GetName() override;
    // A new ReNameAction of this object, with no reference yet.
    IAction *MakeRenameAction(IAutoORXString *newName) override;

    const ORX::String &Name() const { return mNameAdjuster.Value(); }
    ADJ::StringAdjuster &NameAdjuster() { return mNameAdjuster; }

protected:
    ~AdjusterNamedObject() = default;

private:
    ADJ::StringAdjuster mNameAdjuster;
    ORX::String mLentName;
};

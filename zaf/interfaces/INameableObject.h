#pragma once
// An object with a name that the user can see and change.

#include "platform/OrxString.h"
#include "zaf/interfaces/IAction.h"

struct INameableObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{94717209-E5ED-4874-8481-5D71668EF8B4}");
    virtual HRESULT SetName(IAutoORXString *name) = 0;
    // The object's own name string, borrowed.
    virtual IAutoORXString *GetName() = 0;
    // A new action (no reference yet) that renames the object, or null when renaming cannot be undone.
    virtual IAction *MakeRenameAction(IAutoORXString *newName) = 0;
};

#pragma once
// The show's "Preferences" sheet: the hot keys' macros, the protection level, the backup settings and the
// DMX input routing of one show, in that order. The keys' and the backup page's changes are one step of
// the show's undo history, recorded on OK and taken back on Cancel; the protection page edits a copy of the
// show's level, which the show takes when the sheet ends with OK; the DMX In page hands its routing to the
// show's engine when the sheet applies.

#include "kscore/lib/windows/KSPropertySheet.h"

class KestraneDocument;

class PreferencesSheet : public KSPropertySheet
{
public:
    // The show's undo history records the visit; without one the changes stay with nothing to undo them.
    PreferencesSheet(TWindow *parent, IUnknown *undoHistory, TModule *module = nullptr);

    // A visit that changed nothing leaves the undo history as it was.
    void Commit(CompositeAction *action) override;
};

// Runs the sheet over the show; answers its result.
int RunPreferences(TWindow *parent, KestraneDocument &show, TModule *module = nullptr);

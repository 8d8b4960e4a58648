#pragma once
// The dialogs run on the show document itself: the parts of the show they read and change come from its
// faces. A show that has let its engine go (after Close) gets no engine dialog: the run answers IDCANCEL or
// false, a page is not made.

#include "kscore/dialogs/RecordDialog.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/ShowDialogOpeners.h"

class DMXInSetupPage;
class TPropertySheet;

// The show's cue manager, submaster pages, effects, named objects and settings registrar.
RecordDialogShow RecordDialogShowOf(IKestraneDocument *document);

int RunRecordDialog(TWindow *parent, IKestraneDocument *document, LONG submasterCount,
                    RecordSettings &settings, bool cueOnly, TModule *module = nullptr);
bool RunRecordCopyCueDialog(TWindow *parent, IKestraneDocument *document, CueNumber &copy,
                            CueNumber &recordAs, TModule *module = nullptr);

// The show's own dialogs as the window layer hands them to the show document class: the Record and Record
// Copy Cue dialogs over the parent window (over none when it is no window of ours), and the question in a
// message box with OK and Cancel titled "Kestrane".
ShowDialogOpeners MakeShowDialogOpeners(TModule *module = nullptr);

// DMX input switched on or off on the show's engine.
int RunDMXInSetupDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
// The "DMX In" page over the show's engine, for the sheet, which owns it; null without an engine.
DMXInSetupPage *CreateDMXInSetupPage(TPropertySheet *sheet, IKestraneDocument *document,
                                     TModule *module = nullptr);
// One of the show's submaster pages chosen by name (the name written on OK only).
bool RunLoadSubPageDlg(TWindow *parent, IKestraneDocument *document, ORX::String *name,
                       TModule *module = nullptr);

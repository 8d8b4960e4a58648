#pragma once
// The record dialogs run on the show document itself: the parts of the show they read come from its faces.

#include "kscore/dialogs/RecordDialog.h"
#include "kscore/document/IKestraneDocument.h"

// The show's cue manager, submaster pages, effects, named objects and settings registrar.
RecordDialogShow RecordDialogShowOf(IKestraneDocument *document);

int RunRecordDialog(TWindow *parent, IKestraneDocument *document, LONG submasterCount,
                    RecordSettings &settings, bool cueOnly, TModule *module = nullptr);
bool RunRecordCopyCueDialog(TWindow *parent, IKestraneDocument *document, CueNumber &copy,
                            CueNumber &recordAs, TModule *module = nullptr);

#pragma once
// The dialogs the show's own operations run: the Record and Record Copy Cue dialogs (their questions go
// through the show's window openers' ask, OperatorWindows.h). They sit above the show document, so the window
// layer hands them to the show document class, which each show asks
// (IKestraneDocumentClass::GetDialogOpeners). Without them (a headless show, tests that give none) an
// operation that needs a dialog answers E_NOTIMPL and changes nothing. GUI thread only.

#include "kscore/lib/util/CueNumber.h"
#include "platform/OrxString.h"
#include "platform/Types.h"

#include <functional>

struct IKestraneDocument;
struct RecordSettings;

struct ShowDialogOpeners
{
    // The Record dialog over the parent for the show, on the settings: true when the operator accepted it
    // (the settings then hold the choices). With cueOnly only a cue is offered.
    std::function<bool(HWND parent, IKestraneDocument *show, LONG submasterCount, RecordSettings &settings,
                       bool cueOnly)>
        record;
    // The Record Copy Cue dialog: true on OK, with the number of the cue to copy and the number of the copy
    // written.
    std::function<bool(HWND parent, IKestraneDocument *show, CueNumber &copy, CueNumber &recordAs)>
        recordCopyCue;
};

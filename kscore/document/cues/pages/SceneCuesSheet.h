#pragma once
// "Scene Cue Properties": one "Scene" page of adjusters over the times of several scene cues at once. A
// value shows where every cue has it; a value entered is set on every cue, as one "Modify scenes" step of
// the show's undo history.

#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IProperties.h"

struct IKestraneDocument;
class TModule;
class TWindow;

// Runs the sheet modally over the frame window (null: none) for the cues; its result (IDOK, IDCANCEL).
int ShowSceneCuesProperties(IKestraneDocument *document, TWindow *frame,
                            const InterfaceArray<IProperties> &cues, TModule *module = nullptr);

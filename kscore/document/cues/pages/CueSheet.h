#pragma once
// The property sheet of a cue on the window layer: "Cue" and "Actions" (and for a scene cue "Scene" and
// "Effects"), titled with the cue's number ("Q1 Properties"), without an Apply button. Its changes are one
// "Modify cue properties" step of the show's undo history on OK and are undone on Cancel.

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/lib/windows/KSPropertySheet.h"

// Adds the pages every cue opens with to the sheet, then a scene cue's "Scene" and "Effects" pages, then
// the pages of the cue's own type.
void AddCuePages(KSPropertySheet &sheet, ICue *cue, IKestraneDocument *document, TModule *module = nullptr);

// Runs the cue's sheet modally over the parent (null: none); the sheet's result (IDOK, IDCANCEL).
int RunCuePropertySheet(TWindow *parent, ICue *cue, IKestraneDocument *document, TModule *module = nullptr);

// Makes the cue's sheet the one a cue's ShowProperties opens.
void InstallCuePropertySheet();

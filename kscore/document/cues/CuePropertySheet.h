#pragma once
// The property sheet of a cue ("Cue" and "Actions" pages and the pages of its type), opened when the user
// asks for a cue's properties. The sheet's pages are windows, which sit above the show document, so the
// window layer installs the opener when it starts; a cue only asks for its sheet. Until an opener is
// installed (a headless show, tests) a request opens nothing and answers E_NOTIMPL.
//
// GUI thread only.

#include "platform/Types.h"
#include "platform/Unknown.h"

#include <functional>

struct ICue;
struct IKestraneDocument;

// Runs the sheet modally over the parent for the cue of the show (null: none); its changes become one
// step of the show's undo history on OK.
using CuePropertySheetOpener = std::function<HRESULT(HWND parent, ICue *cue, IKestraneDocument *document)>;

// Replaces the installed opener; an empty one uninstalls it.
void SetCuePropertySheetOpener(CuePropertySheetOpener opener);

HRESULT OpenCuePropertySheet(HWND parent, ICue *cue, IKestraneDocument *document);

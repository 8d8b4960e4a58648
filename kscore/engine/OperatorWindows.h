#pragma once
// The operator windows that the show's objects open when the user asks for them: the properties of a
// button, of a sequence, of a periodic step source, the cue list and the variables viewer, and the show's
// notices to the user. The windows sit above the engine and the document, so the window layer installs
// its openers when it starts; the objects only ask for a window. Until openers are installed (a headless
// show, tests) a request opens nothing and answers E_NOTIMPL, so a caller can tell the user why nothing
// appeared; a notice is not shown.
//
// GUI thread only: openers are installed at start-up and called from command handlers.

#include "platform/OrxString.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

#include <functional>

struct OperatorWindowOpeners
{
    // The button's property sheet ("Properties": its name and type, its down and up actions).
    std::function<HRESULT(HWND parent, IUnknown *button)> buttonProperties;
    // The one properties window of the sequence, opened or raised; value is what the caller passes on.
    std::function<HRESULT(HWND parent, IUnknown *sequence, DWORD value)> sequenceProperties;
    // The period dialog of a periodic step source.
    std::function<HRESULT(HWND parent, IUnknown *stepSource)> periodicStepSourceProperties;
    // The cue list window of the show document.
    std::function<HRESULT(HWND parent, IUnknown *document)> cueList;
    // The variables viewer of a show, over one directory of its variables (IVariableDir), run modally.
    std::function<HRESULT(HWND parent, IUnknown *variables)> variablesViewer;
    // A message to the user in a box with one OK button, titled with the program's name, over the parent;
    // returns when the user has closed it.
    std::function<void(HWND parent, const ORX::String &text)> notice;
};

// Replaces the installed openers; an empty set uninstalls them (the window layer does so when it goes).
void SetOperatorWindowOpeners(OperatorWindowOpeners openers);

HRESULT OpenButtonProperties(HWND parent, IUnknown *button);
HRESULT OpenSequenceProperties(HWND parent, IUnknown *sequence, DWORD value);
HRESULT OpenPeriodicStepSourceProperties(HWND parent, IUnknown *stepSource);
HRESULT OpenCueList(HWND parent, IUnknown *document);

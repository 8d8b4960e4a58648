#pragma once
// The operator windows that the show's objects open when the user asks for them: the properties of a
// button, of a sequence, of a periodic step source, the cue list and the variables viewer, and the show's
// notices to the user. The windows sit above the engine and the document, so the window layer hands its
// openers to the show document class, and each show hands them on: an object asked for a window is given
// the show it is asked for (its IOperatorWindowSite) and opens the window through that show's openers.
// There is no process-wide set of openers. Without openers (a headless show, tests, an object asked
// without its show) a request opens nothing and answers E_NOTIMPL, so a caller can tell the user why
// nothing appeared; a notice is not shown.
//
// GUI thread only: openers are handed over at start-up and called from command handlers.

#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

#include <functional>

struct IContainer;
struct IEffectClass;
struct IFixtureClass;

// The most characters a text prompt takes where the caller's prompt gives no fewer.
inline constexpr DWORD kTextPromptLimit = 255;

struct OperatorWindowOpeners
{
    // Each window is opened for a show (its show document) over the parent window.
    // The button's property sheet ("Properties": its name and type, its down and up actions).
    std::function<HRESULT(HWND parent, IUnknown *show, IUnknown *button)> buttonProperties;
    // The one properties window of the sequence, opened or raised.
    std::function<HRESULT(HWND parent, IUnknown *show, IUnknown *sequence)> sequenceProperties;
    // The period dialog of a periodic step source.
    std::function<HRESULT(HWND parent, IUnknown *show, IUnknown *stepSource)> periodicStepSourceProperties;
    // The cue list window of the show.
    std::function<HRESULT(HWND parent, IUnknown *show)> cueList;
    // The organise dialog titled with the caption over a container of the show's named objects, run
    // modally: OK reorders the container as one undoable step of the show.
    std::function<HRESULT(HWND parent, IUnknown *show, const ORX::String &caption, IContainer *items)>
        organize;
    // The variables viewer of a show, over one directory of its variables (IVariableDir), run modally.
    std::function<HRESULT(HWND parent, IUnknown *variables)> variablesViewer;
    // A message to the user in a box with one OK button, titled with the program's name, over the parent;
    // returns when the user has closed it.
    std::function<void(HWND parent, const ORX::String &text)> notice;
    // A failure told to the user in the same box with the exclamation icon; without it, notice tells it.
    std::function<void(HWND parent, const ORX::String &text)> warning;
    // A question in a box titled with the program's name, with the buttons and icon of the window layer's
    // message-box flags; answers the result of the button chosen (6 Yes, 7 No, ...).
    std::function<int(HWND parent, const ORX::String &text, UINT flags)> ask;
    // A one-line text prompt titled with the caption: the text comes in and goes out; its field is width
    // average characters wide and takes at most limit characters; answers 1 for OK, 2 for Cancel.
    std::function<int(HWND parent, const ORX::String &caption, const ORX::String &prompt, ORX::String &text,
                      DWORD width, DWORD limit)>
        textPrompt;
    // The object chooser titled with the caption over the container's objects, the label beside its list:
    // answers 1 for OK, with the chosen object (one reference, or null when none was chosen) in *chosen,
    // and 2 for Cancel, *chosen untouched.
    std::function<int(HWND parent, const ORX::String &caption, const ORX::String &label, IContainer *objects,
                      IUnknown **chosen)>
        chooseObject;
    // The dialog or window that a show command opens, by the command's number: a modal dialog runs (and
    // does its own work on the show), a single modeless window is made or brought to the top. E_NOTIMPL
    // when the window layer has none for the number.
    std::function<HRESULT(HWND parent, IUnknown *show, WORD command)> showCommandWindow;
    // Whether showCommandWindow has a window for the number: a show command without one is greyed.
    std::function<bool(WORD command)> hasShowCommandWindow;
    // The effect-type chooser: S_OK with the kind chosen (one reference) in *chosen, S_FALSE when the user
    // chose none.
    std::function<HRESULT(HWND parent, IEffectClass **chosen)> chooseEffectType;
    // The COM-port chooser ("Choose COM port") over the parent, starting at the port: true with the port
    // chosen when the user confirmed.
    std::function<bool(HWND parent, int &port)> chooseComPort;
    // The "DMX In Setup" dialog of the show's engine (DMX input on or off), run modally.
    std::function<HRESULT(HWND parent, IUnknown *show)> dmxInSetup;
    // The properties of the channels selected in the show's mimic, run modally or left open.
    std::function<HRESULT(HWND parent, IUnknown *show, bool modal)> channelProperties;
    // The fixture palette over the show's fixture library, run modally with the caption on its Add button:
    // the type chosen when Add closed it (borrowed: the library keeps it), null when none was. With
    // addEnabled Add also adds fixtures of the type from the start channel (0-based, -1 after the last used
    // one); hideNameAndNumber hides the name pattern and the number.
    std::function<IFixtureClass *(HWND parent, IUnknown *show, const ORX::String &caption, bool addEnabled,
                                  bool hideNameAndNumber, LONG startChannel)>
        fixturePalette;
    // The properties of several lights (a container of IFixtureComp) at once, run modally; its OK is one
    // undoable step of the show.
    std::function<void(HWND parent, IUnknown *show, IContainer *lights)> multipleFixtureProperties;
    // The fixture-type editor ("Edit Light") on a type of the show's fixture library, its category list
    // drawn from that library, run modally.
    std::function<HRESULT(HWND parent, IUnknown *show, IFixtureClass *type)> fixtureTypeEditor;
};

// The show a window is asked for, as the engine's objects see it: the show document answers it with the
// openers its document class holds.
struct IOperatorWindowSite : IUnknown
{
    static constexpr IID iid = MakeGuid("{6E1C2A57-93B4-4F0D-A8E2-1B7C5D3F9A64}");
    // Borrowed, valid while the show is open; null while no window layer has handed openers over.
    virtual const OperatorWindowOpeners *GetWindowOpeners() = 0;
};

// Each asks the show (any face of it; null is no show) for its openers and opens the window.
HRESULT OpenButtonProperties(IUnknown *show, HWND parent, IUnknown *button);
HRESULT OpenSequenceProperties(IUnknown *show, HWND parent, IUnknown *sequence);
HRESULT OpenPeriodicStepSourceProperties(IUnknown *show, HWND parent, IUnknown *stepSource);
HRESULT OpenCueList(IUnknown *show, HWND parent);
HRESULT OpenDMXInSetup(IUnknown *show, HWND parent);
HRESULT OpenOrganizer(IUnknown *show, HWND parent, const ORX::String &caption, IContainer *items);
// The device's properties (IKestraneDevice): its port chosen in the show's COM-port chooser, stored and
// opened on confirmation (S_OK; S_FALSE when cancelled).
HRESULT ConfigureDevice(IUnknown *show, HWND parent, IUnknown *device);

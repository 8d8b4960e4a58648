#pragma once
// The cue types as the cue list plays them: a cue loads itself onto its executor, starts, holds and
// answers its state, its follow action and its macros; it copies itself, shows its property sheet and
// warns of what the cue list should mark. Slots in the order below after IUnknown's. The class object of a
// cue type makes new cues of a show and reads them back from the show's streams.

#include "kscore/engine/ICueInformation.h"
#include "platform/Resources.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IObjectFactory.h"

class TimeAdjuster;
struct ICueClass;

// What happens after a cue has played: kind 0 goes on with the next cue, kind 1 with the cue of the
// number (hundredths), any other kind stays; with autoFollow the next cue starts by itself once the follow
// time has run out.
struct CueFollowAction
{
    LONG kind = 0;
    LONG number = 100;
    bool autoFollow = false;

    friend bool operator==(const CueFollowAction &, const CueFollowAction &) = default;
};

struct ICue : IUnknown
{
    static constexpr IID iid = MakeGuid("{02096585-2B55-4AB4-9DB1-BCBE6087230B}");
    // Bits of the state word.
    static constexpr DWORD kLoaded = 0x1;
    static constexpr DWORD kHeld = 0x8;
    // Bits of the warnings the cue list marks a cue with.
    static constexpr DWORD kWarnShortFade = 0x1;
    static constexpr DWORD kWarnEmpty = 0x2;
    static constexpr DWORD kWarnEffects = 0x4;

    virtual HRESULT GetState(DWORD *flags) = 0;
    // The cue finds its executor in the list and loads itself onto it.
    virtual HRESULT Load(IContainer *executors) = 0;
    // E_FAIL when not loaded; with cut the executor uses its default times instead of the cue's.
    virtual HRESULT Start(bool go, bool cut) = 0;
    // E_FAIL when not loaded.
    virtual HRESULT Hold() = 0;
    // E_FAIL when not loaded: the executor continues a held fade.
    virtual HRESULT Resume() = 0;
    // E_FAIL when not loaded: the executor ends the running fade at once.
    virtual HRESULT Stop() = 0;
    // E_FAIL when not loaded, else the executor's answer (1: back to the cue before).
    virtual HRESULT GetBackMode() = 0;
    // Run with the show document when the cue's fade starts (the cue loads its submaster page) and after
    // it has ended.
    virtual HRESULT OnStarted(IUnknown *document) = 0;
    virtual HRESULT OnEnded(IUnknown *document) = 0;
    // The adjuster of the follow time (a TimeAdjuster, in ms), a reference added.
    virtual HRESULT GetFollowTimeAdjuster(IAdjuster **out) = 0;
    // Fills what the cue sets of the action; the caller pre-fills {0, 100, false}.
    virtual HRESULT GetFollowAction(CueFollowAction *action) = 0;
    // The start and end macros, each with a reference added; either may be null.
    virtual HRESULT GetMacros(IUnknown **start, IUnknown **end) = 0;
    // The information of the cue's aggregated cue information, a reference added.
    virtual HRESULT GetCueInformation(ICueInformation **out) = 0;
    // The cue type's display name ("Scene Cue").
    virtual HRESULT GetTypeName(ORX::String *out) = 0;
    // The cue type's class object, a reference added.
    virtual HRESULT GetCueClass(ICueClass **out) = 0;
    // A copy of the cue, a reference for the caller.
    virtual HRESULT Clone(ICue **out) = 0;
    // Shows the cue's property sheet over the parent window, for the show; 0.
    virtual HRESULT ShowProperties(HWND parent, IUnknown *document) = 0;
    // The name of the submaster page that running the cue loads.
    virtual HRESULT SetSubPage(const ORX::String &name) = 0;
    virtual HRESULT GetSubPage(ORX::String *out) = 0;
    // The follow time in ms.
    virtual LONG GetLinkTime() = 0;
    // Stored as it stands: no notification, no undo.
    virtual HRESULT SetFollowAction(const CueFollowAction &follow) = 0;
    // A null macro or one without messages clears its action; any other is kept with a reference.
    virtual HRESULT SetMacros(IMacro *start, IMacro *end) = 0;
    // The kWarn bits that apply to the cue.
    virtual DWORD GetWarnings() = 0;
};

// The class object of a cue type: a framework class object that reads the type's cues back from streams
// and makes new ones for a show. Every cue type reports the cue-class category.
struct ICueClass : IPersistClassObject
{
    static constexpr IID iid = MakeGuid("{A0CCDF9D-CD74-4D72-B939-50FAECA5F46F}");
    static constexpr GUID kCategory = MakeGuid("{3A6B3741-6071-11D4-9241-ACDA67000000}");
    // The type's display name.
    virtual HRESULT GetTypeName(ORX::String *out) = 0;
    // A new cue of the class for the show.
    virtual HRESULT CreateCue(IUnknown *document, ICue **out) = 0;
    // The type's picture in lists, the caller's to keep; E_FAIL when it does not load.
    virtual HRESULT LoadBitmap(HBITMAP *out) = 0;
    // The text offered when a cue type is chosen.
    virtual HRESULT GetDescription(ORX::String *out) = 0;
};

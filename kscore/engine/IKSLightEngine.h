#pragma once
// The engine's command face, through which the show document, the operator windows, the dialogs and the
// remote server reach the lighting engine. A borrowed result gives the caller no reference. Slots after
// IUnknown's in the order below.

#include "kscore/engine/IKSButton.h"
#include "kscore/engine/ILightSource.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/TimedFadeList.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IContainer.h"

#include <utility>

struct IKSLightEngine : IUnknown
{
    static constexpr IID iid = MakeGuid("{5D844EDF-199E-4D28-95CE-C1D31B78B502}");
    // Both answer the engine's channel map, borrowed.
    virtual IChannelMap *GetChannelMap() = 0;
    virtual IChannelMap *GetLightMap() = 0;
    // The level blocks change on every pass of the engine thread: these copy up to size bytes of a block,
    // from its first, into the caller's buffer and answer the number copied; any thread may call them.
    // The 4096-byte output of the last pass (8 universes of 512 dimmers).
    virtual DWORD GetOutputLevels(BYTE *copy, DWORD size) = 0;
    // The last DMX-in frame, 512 bytes.
    virtual DWORD GetDMXInLevels(BYTE *copy, DWORD size) = 0;
    // The levels of the 32 submaster faders: input faders 2 to 33.
    virtual DWORD GetSubmasterFaderLevels(BYTE *copy, DWORD size) = 0;
    // "Add Effect: " and the effect's name, appending the effect to the show's effects; null for none.
    virtual COMPtr<IAction> CreateAddEffectAction(IUnknown *effect) = 0;
    // The submaster-page chooser, borrowed: its choices are the pages' names.
    virtual IAdjuster *GetSubPages() = 0;
    // Selects the page of that name in the chooser, which loads it into the submasters; false, and
    // nothing changes, when no page has the name.
    virtual bool LoadSubmasterPage(const ORX::String &name) = 0;
    // The loaded page's index; -1 before any page was loaded.
    virtual LONG GetCurrentSubmasterPageIndex() = 0;
    // The chooser's present text.
    virtual HRESULT GetCurrentSubmasterPageName(ORX::String *out) = 0;
    // The loaded page, borrowed; null when none is loaded or it is no longer there.
    virtual ISubMasterPage *GetCurrentSubmasterPage() = 0;
    // The button-page chooser, borrowed: its choices are the pages' names.
    virtual IAdjuster *GetButtonPages() = 0;
    // The button of that 0-based number on the chosen page, borrowed; null when no page is chosen or the
    // number is out of range.
    virtual IKSButton *GetButton(DWORD number) = 0;
    // Chooses the page of that name; false, and nothing changes, when no page has the name.
    virtual bool LoadButtonPage(const ORX::String &name) = 0;
    // The chooser's selected index.
    virtual DWORD GetCurrentButtonPage() = 0;
    virtual void SetDMXInEnabled(BYTE enabled) = 0;
    virtual BYTE IsDMXInEnabled() = 0;
    // The name of the dimmer's profile, "No profile" when it has none. A dimmer at or beyond
    // GetDimmerCount answers E_INVALIDARG and no text (the out is cleared).
    virtual HRESULT GetDimmerProfileName(DWORD dimmer, ORX::String *out) = 0;
    virtual DWORD GetDimmerCount() = 0;
    // {DMX-in size, output size}.
    virtual std::pair<DWORD, DWORD> GetBufferSizes() = 0;
    // Stores the allocated channel's present pan and tilt of the mimic's output, normalised to 32 bits,
    // into the location of that name under the channel's stable id (replacing an earlier pair). S_FALSE,
    // and nothing changes, without such a location or for a channel without both pan and tilt.
    virtual HRESULT RecordPosition(DWORD channel, const ORX::String &location) = 0;
    // GUI thread: runs one command line at once; a line that made an action is executed through the
    // engine's executor and, with record set, joins the command history. S_OK when the line acted, S_FALSE
    // when it made no action (cue words, no level), E_INVALIDARG when the parser rejected it.
    virtual HRESULT ExecuteCommand(IAutoORXString *line, BYTE record) = 0;
    // Any thread: queues the line for ExecuteCommand on the GUI thread. E_FAIL when the queue is full and
    // the line was dropped.
    virtual HRESULT PostCommand(IAutoORXString *line, BYTE record) = 0;
    // The lines ExecuteCommand ran with record set, oldest first; borrowed.
    virtual IContainer *GetCommandHistory() = 0;
    // Whether a channel's intensity is recorded into new looks: 0 for a channel the map does not
    // allocate, 1 for one never set.
    virtual BYTE IsRecordEnabled(DWORD channel) = 0;
    // Stores the flag of an allocated channel; others are ignored.
    virtual void SetRecordEnabled(DWORD channel, BYTE enabled) = 0;
    // The record must be below GetFixtureTypeCount: a larger index answers E_INVALIDARG and no name
    // (GetFixtureTypeChannelCount: 0).
    virtual HRESULT GetFixtureTypeName(DWORD record, ORX::String *out) = 0;
    virtual DWORD GetFixtureTypeCount() = 0;
    virtual DWORD GetFixtureTypeChannelCount(DWORD record) = 0;
    // The mover groups: the records above whose fixture type implements more than one attribute, in the
    // same order. A group at or beyond GetMoverGroupCount answers E_INVALIDARG and no name (size 0).
    virtual DWORD GetMoverGroupCount() = 0;
    virtual HRESULT GetMoverGroupName(DWORD group, ORX::String *out) = 0;
    virtual DWORD GetMoverGroupSize(DWORD group) = 0;
    // Starts or retargets one timed fade per pair (see TimedFadeList::Add).
    virtual HRESULT StartChannelFades(const TimedFadeList::Target *targets, DWORD count) = 0;
    // The timed fades' 4096 levels, one byte per dimmer, copied as the blocks above.
    virtual DWORD GetFadeLevels(BYTE *copy, DWORD size) = 0;
    // A new scene recorded from the live state (see SceneRecorder::RecordScene), with one reference.
    virtual HRESULT CreateRecordedScene(DWORD options, IScene **out) = 0;
    // The root of the light-source tree, borrowed.
    virtual ILightSource *GetRootLightSource() = 0;
    // Where each of the 4096 timed fades is going: the target of a fade under way, else its level. What a
    // fade started a moment ago will light is here before it reaches the output.
    virtual DWORD GetFadeTargets(BYTE *copy, DWORD size) = 0;
};

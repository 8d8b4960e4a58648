#pragma once
// The engine's framework messages: the show document's commands, hot keys, macros and name dialogs send
// them, and this part of the engine handles them (the engine answers IMessageHandler with it). Each
// message's parameters are read from its data record by type: a record that does not hold the fields a
// message takes (another type, too few) changes nothing, since a number read as a text would be a stray
// pointer. Every message of the table is reported handled, also when it changed nothing; the undoable
// edits run through the engine's executor. Names are compared whole, the first match in container
// order winning; a name that matches nothing changes nothing and, where the operator would want to know,
// says so in the diagnostics log. GUI thread only.

#include "kscore/engine/EngineCommands.h"
#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/EnginePages.h"
#include "kscore/engine/LightSourceTree.h"
#include "kscore/engine/MimicFace.h"
#include "kscore/engine/PatchEdits.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ZAFEventHandler.h"

// A step source that "Step Marked Step Sources" steps: one that answers this interface besides
// IStepSource. It has no operations of its own.
struct IMarkedStepSource : IUnknown
{
    static constexpr IID iid = MakeGuid("{A37C72BE-181F-46B5-8C83-E35C17407FE6}");
};

// The parts of the engine the messages act on.
struct EngineMessageParts
{
    EngineContainers &containers;
    LightSourceTree &tree;
    EngineCommands &commands;
    EnginePages &pages;
    PatchEdits &edits;
    MimicFace &mimicFace;
};

class EngineMessages final : public ComPart<ZAFEventHandler>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    enum MessageId : DWORD
    {
        kNewPlotGroup = 0x80110000,
        kNewSubmasterPage = 0x80110001,
        kLoadSubmasterPage = 0x80110002,
        kSelectAll = 0x80110006,
        kUnselectAll = 0x80110007,
        kSelectNonZero = 0x80110008,
        kSelectPlotGroup = 0x80110009,
        kSelectRange = 0x8011000a,
        kAdjustFixedDMX = 0x8011000b,
        kAdjustFixedPercent = 0x8011000c,
        kAdjustRelative = 0x8011000d,
        kSetToValueDMX = 0x8011000e,
        kSetToValuePercent = 0x8011000f,
        kStepAllSequences = 0x80110010,
        kPauseAllSequences = 0x80110011,
        kUnpauseAllSequences = 0x80110012,
        kStopStepSource = 0x80110013,
        kStartStepSource = 0x80110014,
        kStepStepSource = 0x80110015,
        kStepAllStepSources = 0x80110016,
        kStepMarkedStepSources = 0x80110017,
        kButtonDown = 0x80110018,
        kButtonUp = 0x80110019,
        kPressButton = 0x8011001a,
        kNewButtonPage = 0x80110020,
        kReserved1 = 0x80110021,
        kReserved2 = 0x80110022,
        kHomeMovers = 0x80110023,
        kBlackout = 0x80110024,
        kRemDim = 0x8011002c,
        kSelectNext = 0x8011002d,
        kSelectPrevious = 0x8011002e,
        kApplyLocation = 0x80110030,
        kHomeSelected = 0x80110031,
        kHomeChannel = 0x80110032,
        kApplyProfile = 0x80110034,
        kReleaseAll = 0x80110035,
        kReleaseSelected = 0x80110036,
        kSetSubLevelDMX = 0x80110037,
        kSetSubLevelPercent = 0x80110038,
        kSelectGroup = 0x80110039,
        kSelectFixtureTypeChannels = 0x8011003b,
    };
    // The index of message 0x8011003b that selects every channel of the fixture type.
    static constexpr DWORD kAllTypeChannels = 0xFFFFFFFF;

    EngineMessages(IUnknown *controller, const EngineMessageParts &parts);

    // "Create new plot group": a plot group of the mimic's selection and values, named uniquely among the
    // plot groups from the name, appended to them through the executor; withLevels says whether recalling
    // it sets the levels back. False when no group could be made.
    bool NewPlotGroup(const ORX::String &name, bool withLevels);
    // Input fader (submaster + 2) to the level; submasters past the 32 are ignored (false).
    bool SetSubmasterLevel(DWORD submaster, BYTE level);

    // The show shuts down: nothing of the engine is reached any more.
    void Shutdown() { mShutDown = true; }

private:
    LONG OnNewPlotGroup(const ORX::String &name, bool withLevels);
    LONG OnNewSubmasterPage(const ORX::String &name);
    LONG OnLoadSubmasterPage(const ORX::String &name);
    LONG OnSelectAll();
    LONG OnUnselectAll();
    LONG OnSelectNonZero();
    LONG OnSelectPlotGroup(const ORX::String &name, bool keep);
    LONG OnSelectGroup(const ORX::String &name);
    LONG OnSelectRange(DWORD first, DWORD end);
    LONG OnAdjustFixedDMX(DWORD amount);
    LONG OnAdjustFixedPercent(DWORD amount);
    LONG OnAdjustRelative(DWORD percent);
    LONG OnSetToValueDMX(DWORD value);
    LONG OnSetToValuePercent(DWORD value);
    LONG OnHomeMovers();
    LONG OnHomeSelected();
    LONG OnHomeChannel(DWORD channel);
    LONG OnBlackout();
    LONG OnRemDim(DWORD channel);
    LONG OnSelectNext();
    LONG OnSelectPrevious();
    LONG OnReleaseAll();
    LONG OnReleaseSelected();
    LONG OnApplyProfile(const ORX::String &name);
    LONG OnStepAllSequences();
    LONG OnPauseAllSequences();
    LONG OnUnpauseAllSequences();
    LONG OnStopStepSource(const ORX::String &name);
    LONG OnStartStepSource(const ORX::String &name);
    LONG OnStepStepSource(const ORX::String &name);
    LONG OnStepAllStepSources();
    LONG OnStepMarkedStepSources();
    LONG OnNothing();
    LONG OnButtonDown(const ORX::String &page, DWORD number);
    LONG OnButtonUp(const ORX::String &page, DWORD number);
    LONG OnPressButton(const ORX::String &page, DWORD number);
    LONG OnNewButtonPage(const ORX::String &name);
    LONG OnApplyLocation(const ORX::String &name);
    LONG OnSetSubLevelDMX(DWORD submaster, DWORD level);
    LONG OnSetSubLevelPercent(DWORD submaster, DWORD percent);
    LONG OnSelectFixtureTypeChannels(const ORX::String &type, DWORD index);

    // Runs the action through the executor; nothing for none.
    void run(const COMPtr<IAction> &action);
    // Calls the operation of every sequence among the effects, in container order; other effects are
    // skipped.
    void forEachSequence(HRESULT (ISequence::*operation)());
    // Every step source of the container, or only the marked ones, steps once.
    void stepStepSources(bool markedOnly);

    EngineMessageParts mParts;
    bool mShutDown = false;
};

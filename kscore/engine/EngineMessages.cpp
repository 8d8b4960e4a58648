/*
 * Turns framework messages into calls on the engine's parts. The event table ties each message id
 * to a member, and the message's data fields become that member's arguments. Edits of the mimic,
 * the pages and the plot groups come from a factory as an action and go through run, which drops a
 * null action and anything after Shutdown; submaster levels, page loads, buttons, step sources and
 * sequences are driven directly. Lookups by name go through the containers, and a failed one ends
 * in a diagnostic line or in nothing.
 */
#include "kscore/engine/EngineMessages.h"

#include "kscore/engine/CheckedMessageEntry.h"
#include "kscore/engine/MimicCommands.h"
#include "kscore/lib/util/PercentToLevel.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/Diagnostics.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <type_traits>

namespace {

// NewPlotGroup asks for a unique name under this object-type number, so it has to be the one the
// plot groups are registered under.
constexpr LONG kPlotGroupType = 9;
// A DWORD because std::min in OnSetSubLevelDMX needs both arguments of one type.
constexpr DWORD kLevelFull = 255;
// Signed, so that the comparison in OnSetSubLevelPercent keeps a negative percentage negative.
constexpr LONG kPercentFull = 100;

// The member is a template argument, so its signature is known at compile time and the entry can
// be matched to the parameter types the member takes.
template <auto Member> constexpr EventTableEntry Handler(IdGetter id)
{
    return CheckedMessageEntry<Member>(id);
}

// A member answers 0 to consume its message.
constexpr LONG kHandled = 0;

} // namespace

// The head and end entries enclose the list. A new message needs its MessageId, its member and a
// line here. The two reserved ids are tied to OnNothing so that they too count as handled.
EventTableEntry EngineMessages::sEventTable[] = {
    EventTableHead(),
    Handler<&EngineMessages::OnNewPlotGroup>(&FixedId<kNewPlotGroup>),
    Handler<&EngineMessages::OnNewSubmasterPage>(&FixedId<kNewSubmasterPage>),
    Handler<&EngineMessages::OnLoadSubmasterPage>(&FixedId<kLoadSubmasterPage>),
    Handler<&EngineMessages::OnSelectAll>(&FixedId<kSelectAll>),
    Handler<&EngineMessages::OnUnselectAll>(&FixedId<kUnselectAll>),
    Handler<&EngineMessages::OnSelectNonZero>(&FixedId<kSelectNonZero>),
    Handler<&EngineMessages::OnSelectPlotGroup>(&FixedId<kSelectPlotGroup>),
    Handler<&EngineMessages::OnSelectGroup>(&FixedId<kSelectGroup>),
    Handler<&EngineMessages::OnSelectRange>(&FixedId<kSelectRange>),
    Handler<&EngineMessages::OnAdjustFixedDMX>(&FixedId<kAdjustFixedDMX>),
    Handler<&EngineMessages::OnAdjustFixedPercent>(&FixedId<kAdjustFixedPercent>),
    Handler<&EngineMessages::OnAdjustRelative>(&FixedId<kAdjustRelative>),
    Handler<&EngineMessages::OnSetToValueDMX>(&FixedId<kSetToValueDMX>),
    Handler<&EngineMessages::OnSetToValuePercent>(&FixedId<kSetToValuePercent>),
    Handler<&EngineMessages::OnHomeMovers>(&FixedId<kHomeMovers>),
    Handler<&EngineMessages::OnHomeSelected>(&FixedId<kHomeSelected>),
    Handler<&EngineMessages::OnHomeChannel>(&FixedId<kHomeChannel>),
    Handler<&EngineMessages::OnBlackout>(&FixedId<kBlackout>),
    Handler<&EngineMessages::OnRemDim>(&FixedId<kRemDim>),
    Handler<&EngineMessages::OnSelectNext>(&FixedId<kSelectNext>),
    Handler<&EngineMessages::OnSelectPrevious>(&FixedId<kSelectPrevious>),
    Handler<&EngineMessages::OnReleaseAll>(&FixedId<kReleaseAll>),
    Handler<&EngineMessages::OnReleaseSelected>(&FixedId<kReleaseSelected>),
    Handler<&EngineMessages::OnApplyProfile>(&FixedId<kApplyProfile>),
    Handler<&EngineMessages::OnStepAllSequences>(&FixedId<kStepAllSequences>),
    Handler<&EngineMessages::OnPauseAllSequences>(&FixedId<kPauseAllSequences>),
    Handler<&EngineMessages::OnUnpauseAllSequences>(&FixedId<kUnpauseAllSequences>),
    Handler<&EngineMessages::OnStopStepSource>(&FixedId<kStopStepSource>),
    Handler<&EngineMessages::OnStartStepSource>(&FixedId<kStartStepSource>),
    Handler<&EngineMessages::OnStepStepSource>(&FixedId<kStepStepSource>),
    Handler<&EngineMessages::OnStepAllStepSources>(&FixedId<kStepAllStepSources>),
    Handler<&EngineMessages::OnStepMarkedStepSources>(&FixedId<kStepMarkedStepSources>),
    Handler<&EngineMessages::OnNothing>(&FixedId<kReserved1>),
    Handler<&EngineMessages::OnNothing>(&FixedId<kReserved2>),
    Handler<&EngineMessages::OnButtonDown>(&FixedId<kButtonDown>),
    Handler<&EngineMessages::OnButtonUp>(&FixedId<kButtonUp>),
    Handler<&EngineMessages::OnPressButton>(&FixedId<kPressButton>),
    Handler<&EngineMessages::OnNewButtonPage>(&FixedId<kNewButtonPage>),
    Handler<&EngineMessages::OnApplyLocation>(&FixedId<kApplyLocation>),
    Handler<&EngineMessages::OnSetSubLevelDMX>(&FixedId<kSetSubLevelDMX>),
    Handler<&EngineMessages::OnSetSubLevelPercent>(&FixedId<kSetSubLevelPercent>),
    Handler<&EngineMessages::OnSelectFixtureTypeChannels>(&FixedId<kSelectFixtureTypeChannels>),
    EventTableEnd(),
};

// EngineMessageParts is a struct of references: copying it into mParts copies no engine part, so
// the parts have to outlive this object.
EngineMessages::EngineMessages(IUnknown *controller, const EngineMessageParts &parts)
    : ComPart(controller), mParts(parts)
{
}

void EngineMessages::run(const COMPtr<IAction> &action)
{
    // Null is a normal result of a factory, for instance when a button page gets no unique name,
    // so the handlers pass their actions here unchecked.
    if (action && !mShutDown)
        mParts.commands.ExecuteAction(action.get());
}

bool EngineMessages::NewPlotGroup(const ORX::String &name, bool withLevels)
{
    IContainer *groups = mParts.containers.Get(EngineContainers::kPlotGroups);
    ORX::String unique;
    // Anything but S_OK counts as no name, other success codes such as S_FALSE included.
    if (mShutDown || !groups || mParts.containers.UniqueNameFor(kPlotGroupType, name, &unique) != S_OK)
        return false;
    Mimic &mimic = mParts.tree.GetMimic();
    // The mimic's values are copied into scene data made on the mimic's own channel map, so the
    // group is built from the values of this moment.
    SceneDataPtr values(SceneData::Create(mimic.ChannelMap()));
    if (!values)
        return false;
    mimic.CopyValues(*values);
    const AttributeValues view(nullptr, values.get());
    COMPtr<PlotGroup> group(new PlotGroup(mimic.GetSelection(), view, unique, withLevels));
    ORX::String actionName("Create new plot group");
    // Position -1 appends. The cast fixes which interface pointer of the group the container is
    // given.
    const COMPtr<IAction> insert(
        groups->CreateInsertAction(&actionName, -1, static_cast<INameableObject *>(group.get())));
    if (!insert)
        return false;
    // Shut-down and a null action are both ruled out above, so run cannot drop this one, and true
    // means that it was handed to the executor.
    run(insert);
    return true;
}

bool EngineMessages::SetSubmasterLevel(DWORD submaster, BYTE level)
{
    // The range check has to come before the fader array is indexed. With 32 submasters and the
    // first at fader 2, submaster 0 sets fader 2, submaster 31 sets fader 33, and 32 is refused.
    if (mShutDown || submaster >= LightSourceTree::kSubmasterCount)
        return false;
    IFader *fader = mParts.tree.Faders()[LightSourceTree::kFirstSubmasterFader + submaster];
    return fader && SUCCEEDED(fader->SetLevel(level));
}

LONG EngineMessages::OnNewPlotGroup(const ORX::String &name, bool withLevels)
{
    NewPlotGroup(name, withLevels);
    return kHandled;
}

LONG EngineMessages::OnNewSubmasterPage(const ORX::String &name)
{
    // The page's name is made unique among the pages by the factory.
    run(mParts.pages.CreateSubmasterPagesAction({name}));
    return kHandled;
}

LONG EngineMessages::OnLoadSubmasterPage(const ORX::String &name)
{
    // Loading a page is no undoable edit, so no action goes through run.
    mParts.pages.LoadSubmasterPage(name);
    return kHandled;
}

LONG EngineMessages::OnSelectAll()
{
    // The MimicCommands temporary lives until the end of the statement, so it is still there while
    // run executes the action it made. The other mimic handlers follow the same pattern.
    run(MimicCommands(mParts.tree.GetMimic()).SelectAll());
    return kHandled;
}

LONG EngineMessages::OnUnselectAll()
{
    run(MimicCommands(mParts.tree.GetMimic()).UnselectAll());
    return kHandled;
}

LONG EngineMessages::OnSelectNonZero()
{
    run(MimicCommands(mParts.tree.GetMimic()).SelectNonZero());
    return kHandled;
}

LONG EngineMessages::OnSelectPlotGroup(const ORX::String &name, bool keep)
{
    // The search is made here only to report a missing group, since SelectPlotGroup is given the
    // name and not the group. After shut-down both branches fail on their first test, so neither
    // the containers nor the mimic face is reached.
    if (!mShutDown && !mParts.containers.FindPlotGroup(name))
        WriteDiagnosticLine("Failed to select plot group because no group with the name ", name.narrow(),
                            "was found");
    else if (!mShutDown)
        mParts.mimicFace.SelectPlotGroup(name, keep);
    return kHandled;
}

LONG EngineMessages::OnSelectGroup(const ORX::String &name)
{
    // This message carries no keep field, so the flag is fixed to true.
    return OnSelectPlotGroup(name, true);
}

LONG EngineMessages::OnSelectRange(DWORD first, DWORD end)
{
    // The attribute bounds are intensity and one past it, a span of one attribute.
    run(MimicCommands(mParts.tree.GetMimic())
            .SelectRange(first, end, kAttributeIntensity, kAttributeIntensity + 1, true));
    return kHandled;
}

LONG EngineMessages::OnAdjustFixedDMX(DWORD amount)
{
    // The amount travels as a DWORD but is read as signed: 0xFFFFFFF6 becomes -10. The flag tells
    // DMX steps from the percent of OnAdjustFixedPercent.
    run(MimicCommands(mParts.tree.GetMimic()).AdjustFixed(static_cast<LONG>(amount), true));
    return kHandled;
}

LONG EngineMessages::OnAdjustFixedPercent(DWORD amount)
{
    run(MimicCommands(mParts.tree.GetMimic()).AdjustFixed(static_cast<LONG>(amount), false));
    return kHandled;
}

LONG EngineMessages::OnAdjustRelative(DWORD percent)
{
    // Signed like the fixed amounts, so a negative percentage survives the trip through the DWORD.
    run(MimicCommands(mParts.tree.GetMimic()).AdjustRelative(static_cast<LONG>(percent)));
    return kHandled;
}

LONG EngineMessages::OnSetToValueDMX(DWORD value)
{
    // A value to set, not a change, so it stays unsigned. The flag again tells DMX from percent.
    run(MimicCommands(mParts.tree.GetMimic()).SetToValue(value, true));
    return kHandled;
}

LONG EngineMessages::OnSetToValuePercent(DWORD value)
{
    run(MimicCommands(mParts.tree.GetMimic()).SetToValue(value, false));
    return kHandled;
}

LONG EngineMessages::OnHomeMovers()
{
    run(MimicCommands(mParts.tree.GetMimic()).HomeMovers());
    return kHandled;
}

LONG EngineMessages::OnHomeSelected()
{
    run(MimicCommands(mParts.tree.GetMimic()).HomeSelectedMovers());
    return kHandled;
}

LONG EngineMessages::OnHomeChannel(DWORD channel)
{
    run(MimicCommands(mParts.tree.GetMimic()).HomeChannel(channel));
    return kHandled;
}

LONG EngineMessages::OnBlackout()
{
    run(MimicCommands(mParts.tree.GetMimic()).Blackout());
    return kHandled;
}

LONG EngineMessages::OnRemDim(DWORD channel)
{
    // 255 is the largest byte, so the cast loses nothing.
    run(MimicCommands(mParts.tree.GetMimic()).RemDim(channel, static_cast<BYTE>(kLevelFull), false));
    return kHandled;
}

LONG EngineMessages::OnSelectNext()
{
    run(MimicCommands(mParts.tree.GetMimic()).SelectNext());
    return kHandled;
}

LONG EngineMessages::OnSelectPrevious()
{
    run(MimicCommands(mParts.tree.GetMimic()).SelectPrevious());
    return kHandled;
}

LONG EngineMessages::OnReleaseAll()
{
    run(MimicCommands(mParts.tree.GetMimic()).ReleaseAll());
    return kHandled;
}

LONG EngineMessages::OnReleaseSelected()
{
    run(MimicCommands(mParts.tree.GetMimic()).ReleaseSelected());
    return kHandled;
}

LONG EngineMessages::OnApplyProfile(const ORX::String &name)
{
    // The object found must also answer IProfile, otherwise no action is made. The profile's
    // reference is held until run returns.
    if (const COMPtr<IProfile> profile = QueryAs<IProfile>(mParts.containers.FindProfile(name).get()))
        run(MimicCommands(mParts.tree.GetMimic()).SetSelectedProfiles(profile.get(), false));
    return kHandled;
}

// Takes a pointer to an ISequence member so that step, pause and unpause share one loop. The
// operations are called directly and not as actions, so they leave nothing to undo.
void EngineMessages::forEachSequence(HRESULT (ISequence::*operation)())
{
    IContainer *effects = mParts.containers.Get(EngineContainers::kEffects);
    DWORD count = 0;
    if (mShutDown || !effects || FAILED(effects->GetCount(&count)))
        return;
    for (DWORD i = 0; i < count; ++i)
    {
        // GetItemAs fails for an effect that is no sequence, and the loop goes on to the next. The
        // operation's result is ignored, so one failing sequence does not keep the others from
        // theirs.
        COMPtr<ISequence> sequence;
        if (SUCCEEDED(effects->GetItemAs(i, ISequence::iid, sequence.putVoid())) && sequence)
            (sequence.get()->*operation)();
    }
}

LONG EngineMessages::OnStepAllSequences()
{
    forEachSequence(&ISequence::Step);
    return kHandled;
}

LONG EngineMessages::OnPauseAllSequences()
{
    forEachSequence(&ISequence::Pause);
    return kHandled;
}

LONG EngineMessages::OnUnpauseAllSequences()
{
    forEachSequence(&ISequence::Unpause);
    return kHandled;
}

LONG EngineMessages::OnStopStepSource(const ORX::String &name)
{
    // Shut-down is tested first, so a message that comes afterwards neither searches the
    // containers nor logs a missing name. Starting and stepping by name work the same way.
    if (!mShutDown && !mParts.containers.StopStepSource(name))
        WriteDiagnosticLine("Failed to stop step source because no step source with the name ", name.narrow(),
                            "was found");
    return kHandled;
}

LONG EngineMessages::OnStartStepSource(const ORX::String &name)
{
    if (!mShutDown && !mParts.containers.StartStepSource(name))
        WriteDiagnosticLine("Failed to start step source because no step source with the name ",
                            name.narrow(), "was found");
    return kHandled;
}

LONG EngineMessages::OnStepStepSource(const ORX::String &name)
{
    if (!mShutDown && !mParts.containers.StepStepSource(name))
        WriteDiagnosticLine("Failed to step step source because no step source with the name ", name.narrow(),
                            "was found");
    return kHandled;
}

void EngineMessages::stepStepSources(bool markedOnly)
{
    IContainer *sources = mParts.containers.Get(EngineContainers::kStepSources);
    DWORD count = 0;
    if (mShutDown || !sources || FAILED(sources->GetCount(&count)))
        return;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IStepSource> source;
        if (FAILED(sources->GetItemAs(i, IStepSource::iid, source.putVoid())) || !source)
            continue;
        // The marker is asked for only when markedOnly is set. It has no operations, so answering
        // it is what counts, and the step itself goes through IStepSource.
        if (!markedOnly || QueryAs<IMarkedStepSource>(source.get()))
            source->Step();
    }
}

LONG EngineMessages::OnStepAllStepSources()
{
    stepStepSources(false);
    return kHandled;
}

LONG EngineMessages::OnStepMarkedStepSources()
{
    stepStepSources(true);
    return kHandled;
}

LONG EngineMessages::OnNothing()
{
    return kHandled;
}

LONG EngineMessages::OnButtonDown(const ORX::String &page, DWORD number)
{
    // The log line is the only sign of a missing button, because the message is answered as
    // handled either way.
    if (!mShutDown && !mParts.pages.Buttons().ButtonDown(page, number))
        WriteDiagnosticLine("Button Down failed because the specified button was not found");
    return kHandled;
}

LONG EngineMessages::OnButtonUp(const ORX::String &page, DWORD number)
{
    if (!mShutDown && !mParts.pages.Buttons().ButtonUp(page, number))
        WriteDiagnosticLine("Button Up failed because the specified button was not found");
    return kHandled;
}

LONG EngineMessages::OnPressButton(const ORX::String &page, DWORD number)
{
    if (!mShutDown && !mParts.pages.Buttons().PressButton(page, number))
        WriteDiagnosticLine("Press Button failed because the specified button was not found");
    return kHandled;
}

LONG EngineMessages::OnNewButtonPage(const ORX::String &name)
{
    // The page's name is made unique among the button pages by the factory.
    if (!mShutDown)
        run(mParts.pages.CreateButtonPageAction(name));
    return kHandled;
}

LONG EngineMessages::OnApplyLocation(const ORX::String &name)
{
    // This reference keeps the object alive while the raw location pointer is in use. A
    // dynamic_cast of null gives null, so an unknown name and an object that is no Location both
    // end without an action.
    const COMPtr<IUnknown> found = mParts.containers.FindLocation(name);
    if (const auto *location = dynamic_cast<const Location *>(found.get()))
        run(MimicCommands(mParts.tree.GetMimic()).ApplyPosition(location));
    return kHandled;
}

LONG EngineMessages::OnSetSubLevelDMX(DWORD submaster, DWORD level)
{
    // Limited before the cast: 300 gives 255, where the cast alone would wrap it to 44.
    SetSubmasterLevel(submaster, static_cast<BYTE>(std::min(level, kLevelFull)));
    return kHandled;
}

// For example, 150 is limited to 100, while 0xFFFFFFFF is read as -1 and passes the upper limit
// unchanged.
LONG EngineMessages::OnSetSubLevelPercent(DWORD submaster, DWORD percent)
{
    // The percentage is a signed word: below 0 gives level 0.
    SetSubmasterLevel(submaster, PercentToLevel(std::min(static_cast<LONG>(percent), kPercentFull)));
    return kHandled;
}

LONG EngineMessages::OnSelectFixtureTypeChannels(const ORX::String &type, DWORD index)
{
    if (mShutDown)
        return kHandled;
    MimicCommands commands(mParts.tree.GetMimic());
    // Holds the action of the latest matching record. When several records share the type name,
    // only the last one's action runs, and an index past the channels of any matching record
    // reached ends the message with nothing run.
    COMPtr<IAction> last;
    for (const FixtureTypeTable::Record &record : mParts.edits.FixtureTypes().Records())
    {
        // A record without a type, or whose type gives no name, is passed over without ending the
        // search.
        ORX::String name;
        if (!record.type || FAILED(record.type->GetName(&name)) || name != type)
            continue;
        // The all-channels value is tested first, because as a plain index 0xFFFFFFFF would lie
        // past the list. Other indexes count the record's channels from 0: with 4 channels, 0 to 3
        // each select one and 4 selects nothing.
        if (index == kAllTypeChannels)
            last = commands.SelectChannels(record.channels);
        else if (index < record.channels.size())
            last = commands.SelectChannel(record.channels[index]);
        else
            return kHandled;
    }
    // Still null when no record has the type's name, and run then does nothing.
    run(last);
    return kHandled;
}

/*
 * Changes how compartments are patched, as steps that can be undone and redone. Row edits go
 * through CompartmentPatchRecord, which reads a compartment's values and writes them back. The two
 * channel actions move compartments in the engine's ChannelMap, an Unpatch followed by a patch to
 * the new place, and keep the channel ids that undo needs. Each change runs under a refresh guard
 * that lasts until the rebuild calls are done, and a DoIt that answers false has changed nothing.
 */
#include "kscore/model/CompartmentPatchActions.h"

#include "kscore/model/IFixtureClass.h"

// ---- Patch rows ----

CompartmentPatchRecord CompartmentPatchRecord::ReadFrom(IFixtureComp *compartment)
{
    CompartmentPatchRecord row;
    row.compartment = compartment;
    if (!compartment)
        return row;
    // Stays kNoIndex when GetDimmer writes nothing. Apply casts the LONG back to the same DWORD,
    // so having no dimmer survives the round trip.
    DWORD dimmer = kNoIndex;
    compartment->GetDimmer(&dimmer);
    row.dimmer = static_cast<LONG>(dimmer);
    compartment->GetName(&row.channelName);
    for (DWORD i = 0; i < row.waylines.size(); ++i)
        compartment->GetWayline(i, &row.waylines[i]);
    compartment->GetGelType(&row.gelType);
    return row;
}

void CompartmentPatchRecord::Apply() const
{
    if (!compartment)
        return;
    compartment->SetDimmer(static_cast<DWORD>(dimmer));
    for (DWORD i = 0; i < waylines.size(); ++i)
        compartment->SetWayline(i, waylines[i]);
    compartment->SetName(channelName);
    compartment->SetGelType(gelType);
}

PatchFixtureAction::PatchFixtureAction(const ORX::String &name, IEditEngine *engine)
    : ActionBase(name), mEngine(engine)
{
    SetDiagnosticName("PatchFixtureAction");
}

PatchFixtureAction::~PatchFixtureAction() = default;

void PatchFixtureAction::AddRow(const CompartmentPatchRecord &row)
{
    mEdited.push_back(row);
}

bool PatchFixtureAction::DoIt()
{
    // No row edited (the patch dialog's OK without a change): no step, and the show stays unchanged.
    if (mEdited.empty())
        return false;
    RefreshLockGuard refresh(mEngine);
    // Only the first doing fills mSaved. A redo must not read again, or it could replace the
    // values that undo goes back to.
    const bool first = mSaved.empty();
    for (const CompartmentPatchRecord &row : mEdited)
    {
        // Read just before its own row is applied, so rows for the same compartment build on each
        // other: with dimmer 5 and rows that set 7 and then 9, the saved values are 5 and 7, and
        // undo writes 7, then 5.
        if (first)
            mSaved.push_back(CompartmentPatchRecord::ReadFrom(row.compartment.get()));
        row.Apply();
    }
    mEngine->RebuildCrossPatch();
    return true;
}

void PatchFixtureAction::UndoIt()
{
    RefreshLockGuard refresh(mEngine);
    for (auto row = mSaved.rbegin(); row != mSaved.rend(); ++row)
        row->Apply();
    mEngine->RebuildCrossPatch();
}

// ---- Sharing a channel ----

PatchFixturesAction::PatchFixturesAction(IEditEngine *engine,
                                         const InterfaceArray<IFixtureComp> &compartments)
    : ActionBase("Patch Fixtures"), mEngine(engine), mCompartments(compartments)
{
    SetDiagnosticName("PatchFixturesAction");
}

PatchFixturesAction::~PatchFixturesAction() = default;

ORX::String OneTypePerChannel()
{
    return "a channel controls lights of one fixture type only";
}

COMPtr<IFixtureClass> TypeOfCompartment(IFixtureComp *compartment)
{
    COMPtr<IFixtureClass> type;
    if (compartment)
        compartment->GetFixtureClass(type.put());
    return type;
}

IFixtureComp *FirstOfAnotherType(const std::vector<IFixtureComp *> &compartments,
                                 const std::function<COMPtr<IFixtureClass>(IFixtureComp *)> &typeOf)
{
    if (compartments.empty())
        return nullptr;
    const COMPtr<IFixtureClass> leading = typeOf(compartments.front());
    // Types are compared by object identity, and compartments without a type match each other. An
    // empty or one-element list has nothing to differ, so the answer is null. Passing typeOf lets
    // a caller test types that the compartments do not have yet.
    for (std::size_t i = 1; i < compartments.size(); ++i)
        if (typeOf(compartments[i]).get() != leading.get())
            return compartments[i];
    return nullptr;
}

ORX::String PatchFixturesAction::Refusal(const InterfaceArray<IFixtureComp> &compartments)
{
    std::vector<IFixtureComp *> list;
    for (DWORD i = 0; i < compartments.GetSize(); ++i)
        list.push_back(compartments[i]);
    if (!FirstOfAnotherType(list, TypeOfCompartment))
        return {};
    ORX::String name;
    if (const COMPtr<IFixtureClass> leading = TypeOfCompartment(list.front()))
        leading->GetName(&name);
    return "These lights cannot share a channel: " + OneTypePerChannel() +
           ", and not every light chosen is a \"" + name + "\" like the first.";
}

bool PatchFixturesAction::DoIt()
{
    // Asked at every doing, a redo included, and before the lock is taken, so a refused list
    // leaves the map alone.
    if (mCompartments.GetSize() == 0 || !Refusal(mCompartments).empty())
        return false;
    RefreshLockGuard refresh(mEngine);
    ChannelMap *map = mEngine->GetChannelMap();
    IFixtureComp *leader = mCompartments[0];
    mSavedIds.clear();
    // The leader is never moved, so its channel id, read once here, holds for the whole loop.
    const DWORD target = map->GetCompartmentChannelId(leader);
    for (DWORD i = 0; i < mCompartments.GetSize(); ++i)
    {
        IFixtureComp *compartment = mCompartments[i];
        // Saved for the leader too, which keeps mSavedIds in step with mCompartments. With the
        // leader on 4 and the others on 7 and 9, it holds 4, 7, 9; all end on 4, and undo sends
        // the second back to 7 and the third to 9.
        mSavedIds.push_back(map->GetCompartmentChannelId(compartment));
        if (compartment == leader)
            continue;
        // The old channel stays, empty, for the undo.
        map->Unpatch(compartment, false);
        map->PatchToChannel(compartment, target);
    }
    mEngine->RebuildChannelLayout();
    mEngine->GetCompartmentContainer()->NotifyReset();
    return true;
}

void PatchFixturesAction::UndoIt()
{
    if (mCompartments.GetSize() == 0)
        return;
    RefreshLockGuard refresh(mEngine);
    ChannelMap *map = mEngine->GetChannelMap();
    IFixtureComp *leader = mCompartments[0];
    for (DWORD i = 0; i < mCompartments.GetSize() && i < mSavedIds.size(); ++i)
    {
        IFixtureComp *compartment = mCompartments[i];
        if (compartment == leader)
            continue;
        map->Unpatch(compartment, false);
        map->PatchToChannel(compartment, mSavedIds[i]);
    }
    mEngine->RebuildChannelLayout();
    mEngine->GetCompartmentContainer()->NotifyReset();
}

// ---- Channels of their own ----

UnPatchFixturesAction::UnPatchFixturesAction(IEditEngine *engine,
                                             const InterfaceArray<IFixtureComp> &compartments)
    : ActionBase("Un-patch fixtures"), mEngine(engine), mCandidates(32)
{
    SetDiagnosticName("UnPatchFixturesAction");
    ChannelMap *map = mEngine->GetChannelMap();
    for (DWORD i = 0; i < compartments.GetSize(); ++i)
    {
        IFixtureComp *compartment = compartments[i];
        // Leaves out compartments that are alone on their channel now. This is only a first
        // choice: DoIt counts again as the channels empty.
        if (map->GetCompartmentCount(map->GetCompartmentChannelId(compartment)) != 1)
            mCandidates.Add(compartment);
    }
}

UnPatchFixturesAction::~UnPatchFixturesAction() = default;

void UnPatchFixturesAction::moveAll(bool toNew)
{
    ChannelMap *map = mEngine->GetChannelMap();
    for (const Moved &moved : mMoved)
    {
        // Uses the recorded ids instead of choosing channels anew, so undo and redo go back to the
        // same channels. Passing false keeps the channel being left, which the next move in the
        // other direction patches to.
        map->Unpatch(moved.compartment.get(), false);
        map->PatchToChannel(moved.compartment.get(), toNew ? moved.newId : moved.oldId);
    }
}

bool UnPatchFixturesAction::DoIt()
{
    if (mCandidates.GetSize() == 0)
        return false;
    RefreshLockGuard refresh(mEngine);
    if (!mFirstRun)
    {
        moveAll(true);
    }
    else
    {
        ChannelMap *map = mEngine->GetChannelMap();
        // The first place after the existing channels; it moves on only when a channel was made.
        // With 10 channels and A, B and C sharing one, A goes to index 10 and B to 11, while C
        // finds a count of 1 and stays.
        DWORD index = map->GetChannelCount();
        for (DWORD i = 0; i < mCandidates.GetSize(); ++i)
        {
            IFixtureComp *compartment = mCandidates[i];
            const DWORD oldId = map->GetCompartmentChannelId(compartment);
            // Asked again for each: the last of a shared channel's compartments stays on it.
            if (map->GetCompartmentCount(oldId) <= 1)
                continue;
            map->Unpatch(compartment, false);
            const DWORD newId = map->PatchToNewChannel(compartment, index);
            if (newId == kNoIndex)
            {
                // No room for another channel: the compartment keeps the one it shared.
                map->PatchToChannel(compartment, oldId);
                continue;
            }
            ++index;
            // Recorded only once the move has succeeded, so moveAll never touches a compartment
            // that kept its channel.
            mMoved.push_back({COMPtr<IFixtureComp>(compartment), oldId, newId});
        }
        mFirstRun = false;
    }
    mEngine->RebuildChannelLayout();
    mEngine->GetCompartmentContainer()->NotifyReset();
    return true;
}

void UnPatchFixturesAction::UndoIt()
{
    if (mCandidates.GetSize() == 0)
        return;
    RefreshLockGuard refresh(mEngine);
    moveAll(false);
    mEngine->RebuildChannelLayout();
    mEngine->GetCompartmentContainer()->NotifyReset();
}

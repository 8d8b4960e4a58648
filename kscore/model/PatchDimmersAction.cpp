/*
 * Changes which dimmers compartments drive, with one shared undo. The base constructor takes a
 * snapshot of compartments and their dimmers, each DoIt sets new dimmers in its own way, and
 * UndoIt writes the snapshot back. Each of them takes the refresh lock first and calls rebuild
 * last, while the guard is still in scope. The engine is held as a plain pointer, so it must
 * outlive the action.
 */
#include "kscore/model/PatchDimmersAction.h"

#include <algorithm>

PatchDimmersAction::PatchDimmersAction(const ORX::String &name, IEditEngine *engine,
                                       const InterfaceArray<IFixtureComp> &given)
    : ActionBase(name), mEngine(engine), mGiven(given), mPatched(32)
{
    SetDiagnosticName("PatchDimmersAction");
    ChannelMap *map = mEngine->GetChannelMap();
    // The snapshot covers all allocated channels, not just the given compartments, because some
    // derived actions change compartments that are not in mGiven.
    for (DWORD index = 0; index < map->GetChannelCount(); ++index)
    {
        if (!map->IsChannelAllocated(index))
            continue;
        if (const std::vector<COMPtr<IFixtureComp>> *list = map->GetChannelCompartments(index))
            for (const COMPtr<IFixtureComp> &compartment : *list)
                mPatched.Add(compartment.get());
    }
    for (DWORD i = 0; i < mPatched.GetSize(); ++i)
    {
        // Stands as "no dimmer" if GetDimmer writes nothing. A value is pushed for each
        // compartment in any case, which keeps the two lists parallel: mPreviousDimmers[2] belongs
        // to mPatched[2], and UndoIt relies on that.
        DWORD dimmer = kNoIndex;
        mPatched[i]->GetDimmer(&dimmer);
        mPreviousDimmers.push_back(dimmer);
    }
}

PatchDimmersAction::~PatchDimmersAction() = default;

void PatchDimmersAction::UndoIt()
{
    RefreshLockGuard refresh(mEngine);
    for (DWORD i = 0; i < mPatched.GetSize(); ++i)
        mPatched[i]->SetDimmer(mPreviousDimmers[i]);
    // Runs after the whole loop, so the cross patch is built once from the restored dimmers
    // instead of once per compartment.
    rebuild();
}

void PatchDimmersAction::rebuild()
{
    // The cross patch comes first, so observers told of the reset already find it matching the new
    // dimmers.
    mEngine->RebuildCrossPatch();
    mEngine->GetCompartmentContainer()->NotifyReset();
}

PatchFixturesOne2OneAction::PatchFixturesOne2OneAction(IEditEngine *engine,
                                                       const InterfaceArray<IFixtureComp> &given)
    : PatchDimmersAction("Patch selected dimmers 1:1", engine, given)
{
    SetDiagnosticName("PatchFixturesOne2OneAction");
}

PatchFixturesOne2OneAction::~PatchFixturesOne2OneAction() = default;

bool PatchFixturesOne2OneAction::DoIt()
{
    RefreshLockGuard refresh(mEngine);
    // Walks the recorded compartments rather than mGiven. A compartment with channel index 4 gets
    // dimmer 4; one for which no number is written keeps kNoIndex and so ends up without a dimmer.
    for (DWORD i = 0; i < mPatched.GetSize(); ++i)
    {
        DWORD index = kNoIndex;
        mPatched[i]->GetChannelNumber(&index);
        mPatched[i]->SetDimmer(index);
    }
    rebuild();
    return true;
}

UnpatchFixtureDimmersAction::UnpatchFixtureDimmersAction(IEditEngine *engine,
                                                         const InterfaceArray<IFixtureComp> &given)
    : PatchDimmersAction("Unpatch selected dimmers", engine, given)
{
    SetDiagnosticName("UnpatchFixtureDimmersAction");
}

UnpatchFixtureDimmersAction::~UnpatchFixtureDimmersAction() = default;

bool UnpatchFixtureDimmersAction::DoIt()
{
    RefreshLockGuard refresh(mEngine);
    for (DWORD i = 0; i < mGiven.GetSize(); ++i)
        mGiven[i]->SetDimmer(kNoIndex);
    rebuild();
    return true;
}

// The base gets an empty list, since the compartments are looked up by channel when the action is
// done.
SoftPatchChannelAction::SoftPatchChannelAction(IEditEngine *engine, DWORD channel, DWORD dimmer)
    : PatchDimmersAction("Patch channel", engine, InterfaceArray<IFixtureComp>()), mChannel(channel),
      mDimmer(dimmer)
{
    SetDiagnosticName("SoftPatchChannelAction");
}

SoftPatchChannelAction::~SoftPatchChannelAction() = default;

bool SoftPatchChannelAction::DoIt()
{
    RefreshLockGuard refresh(mEngine);
    // The list is null when the map has none for the channel; then no dimmer changes, yet the
    // rebuild still runs and the action counts as done.
    if (const std::vector<COMPtr<IFixtureComp>> *list =
            mEngine->GetChannelMap()->GetChannelCompartments(mChannel))
        for (const COMPtr<IFixtureComp> &compartment : *list)
            compartment->SetDimmer(mDimmer);
    rebuild();
    return true;
}

SoftPatchFixtures::SoftPatchFixtures(const ORX::String &name, IEditEngine *engine,
                                     const InterfaceArray<IFixtureComp> &given,
                                     const std::vector<DWORD> &dimmers)
    : PatchDimmersAction(name, engine, given), mDimmers(dimmers)
{
    SetDiagnosticName("SoftPatchFixtures");
}

SoftPatchFixtures::~SoftPatchFixtures() = default;

bool SoftPatchFixtures::DoIt()
{
    RefreshLockGuard refresh(mEngine);
    // The shorter list sets the limit, so neither is indexed past its end: with three compartments
    // and two dimmers, the third compartment keeps the dimmer it had.
    const DWORD count = std::min<DWORD>(mGiven.GetSize(), static_cast<DWORD>(mDimmers.size()));
    for (DWORD i = 0; i < count; ++i)
        mGiven[i]->SetDimmer(mDimmers[i]);
    rebuild();
    return true;
}

/*
 * Undoable edits of a show's fixtures: adding, deleting, re-ordering and moving them to another
 * position. Each action is given its fixtures or list positions when it is built, changes the
 * engine's containers and channel map in DoIt and reverses that in UndoIt from what it recorded.
 * The recorded positions hold only for the lists as DoIt left them, so undo and redo must run in
 * strict turn. Adding also reserves its channels in the constructor, which means it can be refused
 * before DoIt runs. Every completed change rebuilds the channel layout before its closing
 * notification.
 */
#include "kscore/model/FixtureEditActions.h"

#include "kscore/model/CompartmentList.h"
#include "zaf/client/Diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace {

// Brings a compartment into the show's output (patched, observed) or takes it out.
void Observe(IFixtureComp *compartment, IObserver *observer, bool attach)
{
    // A compartment that offers no ISubject is left alone, as is the case of an engine without an
    // observer: the edit still goes through, just without notifications from that compartment.
    COMPtr<ISubject> subject = QueryAs<ISubject>(compartment);
    if (!subject || !observer)
        return;
    if (attach)
        subject->Attach(observer);
    else
        subject->Detach(observer);
}

// Switches a container's notifications off for a scope when asked, with one reset at the end.
class QuietContainer
{
public:
    // With quiet false the pointer stays null and the whole object does nothing, so callers can
    // declare it unconditionally and decide by the size of the edit.
    QuietContainer(IContainer *container, bool quiet) : mContainer(quiet ? container : nullptr)
    {
        if (mContainer)
            mContainer->SuspendNotifications(0);
    }
    void Resume()
    {
        if (mContainer)
            mContainer->SuspendNotifications(1);
        // Forgetting the container makes a second call harmless: the destructor calls Resume again
        // after an explicit one, and notifications must be switched back on once per suspension.
        mContainer = nullptr;
    }
    ~QuietContainer() { Resume(); }
    // A copy would resume the same container a second time.
    QuietContainer(const QuietContainer &) = delete;
    QuietContainer &operator=(const QuietContainer &) = delete;

private:
    IContainer *mContainer;
};

} // namespace

// ---- Adding ----

AddFixturesAction::AddFixturesAction(IEditEngine *engine, DWORD firstChannelIndex, bool oneChannelForAll,
                                     const InterfaceArray<IFixture> &fixtures)
    : ActionBase("Add Fixtures"), mEngine(engine), mFixtures(fixtures), mFirstChannelIndex(firstChannelIndex)
{
    SetDiagnosticName("AddFixturesAction");
    ChannelMap *map = mEngine->GetChannelMap();
    DWORD index = firstChannelIndex;
    DWORD id = kNoIndex;
    for (DWORD f = 0; f < mFixtures.GetSize(); ++f)
    {
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(mFixtures[f]))
        {
            // With a channel each, three compartments starting at index 10 ask for 10, 11 and 12.
            // With one channel for all, only the first compartment asks, and the id it got is
            // reused for the rest.
            if (!oneChannelForAll || id == kNoIndex)
            {
                id = map->AddChannel(compartment.get(), index, &mRefusal);
                ++index;
            }
            if (id == kNoIndex)
            {
                refuse();
                return;
            }
            // One entry per compartment even when the channel is shared, because DoIt walks this
            // list in step with the compartments.
            mChannelIds.push_back(id);
        }
    }
}

// Takes back the channels reserved so far, so a refused action leaves none of them in the map.
// With the list empty the destructor has nothing more to remove, and the failed mRefusal turns
// DoIt and UndoIt away.
void AddFixturesAction::refuse()
{
    char reason[16];
    std::snprintf(reason, sizeof reason, "0x%08X", static_cast<unsigned>(mRefusal));
    // The ids collected so far give the number of the compartment that failed, counted from 1:
    // after three successes it is the fourth. This has to be read before duplicates are dropped
    // and the list is cleared.
    WriteDiagnosticLine("Add Fixtures refused: the channel map has no channel for compartment ",
                        mChannelIds.size() + 1, " (", reason, ")");
    ChannelMap *map = mEngine->GetChannelMap();
    // One channel may stand for every compartment: each goes once.
    std::sort(mChannelIds.begin(), mChannelIds.end());
    mChannelIds.erase(std::unique(mChannelIds.begin(), mChannelIds.end()), mChannelIds.end());
    for (DWORD id : mChannelIds)
        map->RemoveChannel(id);
    mChannelIds.clear();
}

// The reserved channels belong to the action while it is not executed, whether it never ran or was
// undone, and go with it. Once executed, they carry the show's compartments and must stay.
AddFixturesAction::~AddFixturesAction()
{
    if (mExecuted)
        return;
    RefreshLockGuard refresh(mEngine);
    ChannelMap *map = mEngine->GetChannelMap();
    for (DWORD id : mChannelIds)
        if (id != kNoIndex)
            map->RemoveChannel(id);
}

bool AddFixturesAction::DoIt()
{
    // A refused action holds no channel ids, so nothing could be patched.
    if (FAILED(mRefusal))
        return false;
    RefreshLockGuard refresh(mEngine);
    ChannelMap *map = mEngine->GetChannelMap();
    IContainer *compartments = mEngine->GetCompartmentContainer();
    IObserver *observer = mEngine->GetCompartmentObserver();
    QuietContainer quiet(compartments, true);
    // Before the first compartment on a channel at or above the first new one keeps the patch order
    // ascending by channel; kNoIndex (-1) appends.
    LONG position = static_cast<LONG>(map->FindCompartmentFromChannel(mFirstChannelIndex));
    auto id = mChannelIds.begin();
    for (DWORD f = 0; f < mFixtures.GetSize(); ++f)
    {
        IFixture *fixture = mFixtures[f];
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
        {
            // Patched before it is inserted, so the compartment already has its channel when it
            // arrives in the list.
            if (id != mChannelIds.end())
                map->PatchToChannel(compartment.get(), *id++);
            compartments->InsertAt(position, compartment.get());
            Observe(compartment.get(), observer, true);
            // Moving on keeps the compartments in their own order: from position 4, three of them
            // land at 4, 5 and 6. The append marker must not be raised, since -1 would become 0
            // and send the next one to the front.
            if (position != -1)
                ++position;
        }
        mEngine->GetFixtureContainer()->Append(fixture);
    }
    mEngine->RebuildChannelLayout();
    // The container speaks again before the engine announces the change, so its reset comes first.
    quiet.Resume();
    mEngine->OnFixturesChanged();
    mExecuted = true;
    return true;
}

void AddFixturesAction::UndoIt()
{
    if (FAILED(mRefusal))
        return;
    RefreshLockGuard refresh(mEngine);
    ChannelMap *map = mEngine->GetChannelMap();
    IContainer *compartments = mEngine->GetCompartmentContainer();
    IObserver *observer = mEngine->GetCompartmentObserver();
    for (DWORD f = 0; f < mFixtures.GetSize(); ++f)
    {
        IFixture *fixture = mFixtures[f];
        mEngine->GetFixtureContainer()->Remove(fixture);
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
        {
            compartments->Remove(compartment.get());
            // The channel stays, empty, for a redo.
            map->Unpatch(compartment.get(), false);
            Observe(compartment.get(), observer, false);
        }
    }
    mEngine->RebuildChannelLayout();
    mEngine->OnFixturesChanged();
    // Hands the reserved channels back to the action: a redo patches to the same ids, and the
    // destructor removes them if no redo comes.
    mExecuted = false;
}

// ---- Deleting ----

DelFixturesAction::DelFixturesAction(IEditEngine *engine, const InterfaceArray<IFixture> &fixtures)
    : ActionBase("Delete Fixtures"), mEngine(engine), mFixtures(fixtures)
{
    SetDiagnosticName("DelFixturesAction");
}

// Adds the fixture a compartment belongs to unless it is listed already, so several compartments
// of one fixture yield it once, in order of first appearance. A compartment without a fixture is
// passed over.
void AppendFixtureOf(IFixtureComp *compartment, InterfaceArray<IFixture> &fixtures)
{
    COMPtr<IFixture> fixture;
    if (!compartment || FAILED(compartment->GetFixture(fixture.put())) || !fixture)
        return;
    if (fixtures.Find(fixture.get()) < 0)
        fixtures.Add(fixture.get());
}

void AppendFixturesAt(IContainer *compartments, const std::vector<DWORD> &positions,
                      InterfaceArray<IFixture> &fixtures)
{
    if (!compartments)
        return;
    for (DWORD position : positions)
    {
        COMPtr<IFixtureComp> compartment;
        // A position that yields no compartment is skipped and the others still count.
        if (SUCCEEDED(compartments->GetItemAs(position, IFixtureComp::iid, compartment.putVoid())))
            AppendFixtureOf(compartment.get(), fixtures);
    }
}

namespace {
InterfaceArray<IFixture> FixturesAtPositions(IContainer *compartments, const std::vector<DWORD> &positions)
{
    InterfaceArray<IFixture> fixtures;
    AppendFixturesAt(compartments, positions, fixtures);
    return fixtures;
}
} // namespace

// Positions are turned into fixtures here, while they still match the list. Naming one compartment
// deletes its whole fixture, with all its compartments.
DelFixturesAction::DelFixturesAction(IEditEngine *engine, const std::vector<DWORD> &compartmentPositions)
    : DelFixturesAction(engine, FixturesAtPositions(engine->GetCompartmentContainer(), compartmentPositions))
{
}

DelFixturesAction::~DelFixturesAction() = default;

bool DelFixturesAction::DoIt()
{
    RefreshLockGuard refresh(mEngine);
    ChannelMap *map = mEngine->GetChannelMap();
    IContainer *fixtures = mEngine->GetFixtureContainer();
    IContainer *compartments = mEngine->GetCompartmentContainer();
    IObserver *observer = mEngine->GetCompartmentObserver();
    QuietContainer quiet(compartments, mFixtures.GetSize() > kQuietAbove);
    // A redo records everything afresh; leftovers from the first run would put the records out of
    // step with the fixtures.
    mFixturePositions.clear();
    mRemoved.clear();
    for (DWORD f = 0; f < mFixtures.GetSize(); ++f)
    {
        IFixture *fixture = mFixtures[f];
        LONG place = -1;
        fixtures->IndexOf(fixture, &place);
        // The place is taken after the earlier fixtures are gone. Deleting neighbours at 2 and 3
        // therefore records 2 and 2; undo inserts the second at 2, then the first at 2, which
        // pushes the second back to 3.
        mFixturePositions.push_back(place);
        fixtures->Remove(fixture);
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
        {
            LONG position = -1;
            compartments->IndexOf(compartment.get(), &position);
            // Channel and position must both be read before the next two calls, which take the
            // compartment out of the list and off its channel.
            mRemoved.push_back({map->GetCompartmentChannelId(compartment.get()), position});
            compartments->Remove(compartment.get());
            map->Unpatch(compartment.get(), false);
            Observe(compartment.get(), observer, false);
        }
    }
    mEngine->RebuildChannelLayout();
    quiet.Resume();
    mEngine->OnFixturesChanged();
    return true;
}

void DelFixturesAction::UndoIt()
{
    RefreshLockGuard refresh(mEngine);
    ChannelMap *map = mEngine->GetChannelMap();
    IContainer *fixtures = mEngine->GetFixtureContainer();
    IContainer *compartments = mEngine->GetCompartmentContainer();
    IObserver *observer = mEngine->GetCompartmentObserver();
    // Exactly the reverse of the removal, so every position recorded is right again when it is used.
    std::size_t next = mRemoved.size();
    for (DWORD f = mFixtures.GetSize(); f > 0; --f)
    {
        IFixture *fixture = mFixtures[f - 1];
        const std::vector<COMPtr<IFixtureComp>> list = CompartmentsOf(fixture);
        for (auto compartment = list.rbegin(); compartment != list.rend() && next > 0; ++compartment)
        {
            // mRemoved is one flat list over all fixtures, so it is used up from its end while
            // fixtures and compartments both run backwards.
            const Removed &removed = mRemoved[--next];
            // Back on its channel before it is back in the list: an index that keeps the lights in channel
            // order places it by the channel it has when it arrives.
            map->PatchToChannel(compartment->get(), removed.channelId);
            // A compartment that was in no container is not put into one.
            if (removed.position != -1)
                compartments->InsertAt(removed.position, compartment->get());
            Observe(compartment->get(), observer, true);
        }
        // A place of -1 means the fixture was not found in the container when it was deleted, so
        // it is not put in now.
        if (f - 1 < mFixturePositions.size() && mFixturePositions[f - 1] != -1)
            fixtures->InsertAt(mFixturePositions[f - 1], fixture);
    }
    mEngine->RebuildChannelLayout();
    mEngine->OnFixturesChanged();
}

// ---- Re-ordering ----

ReorderFixtures::ReorderFixtures(IEditEngine *engine, const std::vector<DWORD> &positions, DWORD target)
    : ActionBase("Re-order fixtures"), mEngine(engine), mPositions(positions), mTarget(target)
{
    SetDiagnosticName("ReorderFixtures");
    // Taking them out one after another relies on the positions ascending and distinct.
    std::sort(mPositions.begin(), mPositions.end());
    mPositions.erase(std::unique(mPositions.begin(), mPositions.end()), mPositions.end());
}

ReorderFixtures::~ReorderFixtures() = default;

// Gives the index of the moved block's first item once the listed ones are out. Moving 1 and 3 to
// 5 in a list of 8 lowers 5 to 4, then 3, so the block fills 3 and 4. The count is that of the
// full list and must not be below the number of positions, or the subtraction wraps; both callers
// check this first.
DWORD ReorderFixtures::blockStart(DWORD count) const
{
    // Each listed position below the target leaves a gap above it; the comparison is made with the
    // target as already lowered. That rule can place the block past the end of what is left (moving
    // 0..5 of 8 to 8 gives 4 with 2 left), where the compartments would be lost: it then ends the list.
    DWORD start = mTarget;
    for (DWORD p : mPositions)
        if (p < start)
            --start;
    return std::min(start, count - static_cast<DWORD>(mPositions.size()));
}

bool ReorderFixtures::DoIt()
{
    RefreshLockGuard refresh(mEngine);
    IContainer *compartments = mEngine->GetCompartmentContainer();
    DWORD count = 0;
    compartments->GetCount(&count);
    // The positions are sorted, so the last one being in range covers them all. A target equal to
    // the count is allowed and means the end of the list.
    if (mPositions.empty() || mPositions.back() >= count || mTarget > count)
        return false;
    QuietContainer quiet(compartments, mPositions.size() > kQuietAbove);
    std::vector<COMPtr<IUnknown>> taken;
    for (DWORD p : mPositions)
    {
        COMPtr<IUnknown> item;
        // Every item already taken has moved the later ones down by one: positions 2, 5 and 6 are
        // detached at 2, 4 and 4.
        compartments->Detach(p - static_cast<DWORD>(taken.size()), item.put());
        taken.push_back(item);
    }
    LONG at = static_cast<LONG>(blockStart(count));
    for (const COMPtr<IUnknown> &item : taken)
        compartments->InsertAt(at++, item.get());
    quiet.Resume();
    mEngine->RebuildChannelLayout();
    compartments->NotifyReset();
    return true;
}

void ReorderFixtures::UndoIt()
{
    RefreshLockGuard refresh(mEngine);
    IContainer *compartments = mEngine->GetCompartmentContainer();
    DWORD count = 0;
    compartments->GetCount(&count);
    if (mPositions.empty() || count < mPositions.size())
        return;
    // The list is as long now as it was before the move, so this finds the same start that DoIt
    // used.
    const DWORD start = blockStart(count);
    std::vector<COMPtr<IUnknown>> taken;
    for (std::size_t i = 0; i < mPositions.size(); ++i)
    {
        COMPtr<IUnknown> item;
        // The index stays the same because the next item of the block slides into the gap.
        compartments->Detach(start, item.put());
        taken.push_back(item);
    }
    // Ascending order matters: when an item goes in, everything below it is already complete. With
    // B and D taken from A B C D E, B at 1 gives A B C E and D at 3 restores the row.
    for (std::size_t i = 0; i < mPositions.size(); ++i)
        compartments->InsertAt(static_cast<LONG>(mPositions[i]), taken[i].get());
    mEngine->RebuildChannelLayout();
    compartments->NotifyReset();
}

// ---- Positioning ----

PositionFixturesAction::PositionFixturesAction(IEditEngine *engine, const InterfaceArray<IFixture> &fixtures,
                                               IPosition *position)
    : ActionBase("Position Fixtures"), mEngine(engine), mFixtures(fixtures), mPosition(position)
{
    SetDiagnosticName("PositionFixturesAction");
}

PositionFixturesAction::~PositionFixturesAction() = default;

bool PositionFixturesAction::DoIt()
{
    RefreshLockGuard refresh(mEngine);
    mSaved.clear();
    for (DWORD f = 0; f < mFixtures.GetSize(); ++f)
    {
        COMPtr<IPosition> old;
        // The old position is fetched before it is overwritten, and entry f of mSaved belongs to
        // fixture f. A fixture that had none leaves a null entry, which undo hands back as it is.
        mFixtures[f]->GetPosition(old.put());
        mSaved.push_back(old);
        mFixtures[f]->SetPosition(mPosition.get());
    }
    relayOut();
    return true;
}

void PositionFixturesAction::UndoIt()
{
    RefreshLockGuard refresh(mEngine);
    for (DWORD f = 0; f < mFixtures.GetSize() && f < mSaved.size(); ++f)
        mFixtures[f]->SetPosition(mSaved[f].get());
    relayOut();
}

// Setting a position adds nothing to either container and removes nothing, so both are told to
// reset explicitly, after the layout has been rebuilt.
void PositionFixturesAction::relayOut()
{
    mEngine->RebuildChannelLayout();
    mEngine->GetFixtureContainer()->NotifyReset();
    mEngine->GetCompartmentContainer()->NotifyReset();
}

#pragma once
// The undoable edits of a show's fixtures: adding, deleting, re-ordering compartments and moving fixtures
// to another rigging position. Each changes the engine's containers and channel map under the engine's
// refresh lock, so the output thread never renders a half-changed show, and lays the channels out again
// before it lets go.

#include "kscore/model/IEditEngine.h"
#include "kscore/model/IPosition.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/InterfaceArray.h"

#include <vector>

// Appends the compartment's fixture unless the array holds it already (nothing for an orphan compartment).
void AppendFixtureOf(IFixtureComp *compartment, InterfaceArray<IFixture> &fixtures);
// Appends, each once, the fixtures of the compartments at those positions of the container; positions past
// the end name nothing.
void AppendFixturesAt(IContainer *compartments, const std::vector<DWORD> &positions,
                      InterfaceArray<IFixture> &fixtures);

// "Add Fixtures". The channels are made when the action is made (a new channel per compartment from the
// first channel index on, or with oneChannelForAll one channel at that index for every compartment), so
// a redo puts the compartments back on the same channels. While undone the channels wait in the map
// unattached; the action frees them when it goes in that state.
//
// Every compartment gets a channel or none does: when the map refuses one (a channel index past 511, the
// value area, the ChannelIds or the attribute indices used up), the channels made so far are freed, the
// action keeps the map's reason and doing it changes nothing (S_FALSE), so a show never holds compartments
// that no channel lays out.
class AddFixturesAction final : public ActionBase
{
public:
    AddFixturesAction(IEditEngine *engine, DWORD firstChannelIndex, bool oneChannelForAll,
                      const InterfaceArray<IFixture> &fixtures);

    // The ChannelId of every compartment, fixture by fixture; empty when the map refused a channel.
    const std::vector<DWORD> &ChannelIds() const { return mChannelIds; }
    // Why the map refused a channel (ChannelMap's reasons); S_OK when every compartment has one.
    HRESULT Refusal() const { return mRefusal; }

protected:
    ~AddFixturesAction() override;
    // Inserts each fixture's compartments before the first one on a channel at or above the first
    // channel index (at the end when there is none), patched and observed; true.
    bool DoIt() override;
    void UndoIt() override;

private:
    // Frees the channels made so far; the reason is in mRefusal.
    void refuse();

    IEditEngine *mEngine;
    InterfaceArray<IFixture> mFixtures;
    std::vector<DWORD> mChannelIds;
    DWORD mFirstChannelIndex;
    HRESULT mRefusal = S_OK;
    bool mExecuted = false;
};

// "Delete Fixtures". Undo puts every compartment back at its old place in the compartment container and
// on its old channel, and every fixture at its old place in the fixture container. The action keeps the
// deleted fixtures alive while it lives.
class DelFixturesAction final : public ActionBase
{
public:
    // More fixtures than this switch the compartment container's notifications off while they go.
    static constexpr DWORD kQuietAbove = 5;

    DelFixturesAction(IEditEngine *engine, const InterfaceArray<IFixture> &fixtures);
    // Deletes the fixtures of the compartments at those positions of the compartment container, in the
    // order of the list, each fixture once; positions past the end name nothing.
    DelFixturesAction(IEditEngine *engine, const std::vector<DWORD> &compartmentPositions);

protected:
    ~DelFixturesAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    struct Removed
    {
        DWORD channelId;
        LONG position;
    };

    IEditEngine *mEngine;
    InterfaceArray<IFixture> mFixtures;
    // Per fixture in list order, its place in the fixture container when it went.
    std::vector<LONG> mFixturePositions;
    // Per compartment in removal order.
    std::vector<Removed> mRemoved;
};

// "Re-order fixtures": moves the compartments at the listed positions of the compartment container, in
// their order, into one block at the target position (a position counted before the move; the block
// starts at the target less the listed positions below it, and never past the end of the list). The
// positions are taken ascending, each once.
class ReorderFixtures final : public ActionBase
{
public:
    static constexpr DWORD kQuietAbove = 5;

    ReorderFixtures(IEditEngine *engine, const std::vector<DWORD> &positions, DWORD target);

protected:
    ~ReorderFixtures() override;
    // False, and nothing moved, when a position lies past the container's end or the target beyond it.
    bool DoIt() override;
    void UndoIt() override;

private:
    // Where the moved block starts in a container of count compartments.
    DWORD blockStart(DWORD count) const;

    IEditEngine *mEngine;
    std::vector<DWORD> mPositions;
    DWORD mTarget;
};

// "Position Fixtures": gives every listed fixture the position (none when null); undo gives each its own
// old position back.
class PositionFixturesAction final : public ActionBase
{
public:
    PositionFixturesAction(IEditEngine *engine, const InterfaceArray<IFixture> &fixtures,
                           IPosition *position);

protected:
    ~PositionFixturesAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    void relayOut();

    IEditEngine *mEngine;
    InterfaceArray<IFixture> mFixtures;
    COMPtr<IPosition> mPosition;
    std::vector<COMPtr<IPosition>> mSaved;
};

#pragma once
// The undoable changes of how compartments are patched: the patch dialog's rows written back to their
// compartments, several compartments put on one channel, and compartments that share a channel given
// channels of their own. Each holds the engine's refresh lock while it changes the channels, so the output
// never sees a half-changed patch.

#include "kscore/model/IEditEngine.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/InterfaceArray.h"

#include <array>
#include <functional>
#include <vector>

// A channel lays out its values by its first light's fixture type, so a light of another type on it would be
// sent that type's attributes at its own addresses (and its own could not be set): a channel holds lights of
// one type only. Every edit that would put a second type on a channel (a share, a change of type) is refused
// with words that say so (OneTypePerChannel) and changes nothing.
ORX::String OneTypePerChannel();
// The compartment's fixture type now (null for none).
COMPtr<IFixtureClass> TypeOfCompartment(IFixtureComp *compartment);
// The first of the compartments whose type (as typeOf answers it) is not the first one's; null when they are
// all of one type, or there are none.
IFixtureComp *FirstOfAnotherType(const std::vector<IFixtureComp *> &compartments,
                                 const std::function<COMPtr<IFixtureClass>(IFixtureComp *)> &typeOf);

// One row of the patch dialog: what the patch shows and edits of a compartment.
struct CompartmentPatchRecord
{
    LONG dimmer = -1;
    ORX::String channelName;
    std::array<ORX::String, 4> waylines;
    ORX::String gelType;
    COMPtr<IFixtureComp> compartment;

    // The compartment's values now.
    static CompartmentPatchRecord ReadFrom(IFixtureComp *compartment);
    // Writes the dimmer, the waylines, the channel name and the gel type back, in that order.
    void Apply() const;
};

// Writes edited patch rows back (the patch dialog names it "Modify Patch"). The compartments' values
// before the first doing are kept for every later undo.
class PatchFixtureAction final : public ActionBase
{
public:
    PatchFixtureAction(const ORX::String &name, IEditEngine *engine);
    void AddRow(const CompartmentPatchRecord &row);

protected:
    ~PatchFixtureAction() override;
    bool DoIt() override;
    // Applies the saved rows last first, so a compartment edited in two rows gets the values it had
    // before the first.
    void UndoIt() override;

private:
    IEditEngine *mEngine;
    std::vector<CompartmentPatchRecord> mEdited;
    std::vector<CompartmentPatchRecord> mSaved;
};

// "Patch Fixtures": puts every listed compartment on the channel of the first (the leader), so they are
// controlled together. False, nothing done, for an empty list, and for a list whose compartments are not all
// of the leader's fixture type: a channel lays out its values by the leader's type, so a light of another
// type on it would be sent the leader's attributes at its own addresses (and its own could not be set).
class PatchFixturesAction final : public ActionBase
{
public:
    PatchFixturesAction(IEditEngine *engine, const InterfaceArray<IFixtureComp> &compartments);

    // Why these compartments cannot share a channel, for the user; empty when they can (or when the list is
    // empty, which the action refuses without a word).
    static ORX::String Refusal(const InterfaceArray<IFixtureComp> &compartments);

protected:
    ~PatchFixturesAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    IEditEngine *mEngine;
    InterfaceArray<IFixtureComp> mCompartments;
    std::vector<DWORD> mSavedIds;
};

// "Un-patch fixtures": every listed compartment that shares its channel with others gets a new channel
// of its own above the highest in use; the last of a shared channel's compartments to be looked at stays
// on it alone. Decided once, on the first doing; a redo repeats exactly that. False, nothing done, when
// no listed compartment shares a channel (or is on none).
class UnPatchFixturesAction final : public ActionBase
{
public:
    UnPatchFixturesAction(IEditEngine *engine, const InterfaceArray<IFixtureComp> &compartments);

    DWORD CandidateCount() const { return mCandidates.GetSize(); }

protected:
    ~UnPatchFixturesAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    struct Moved
    {
        COMPtr<IFixtureComp> compartment;
        DWORD oldId;
        DWORD newId;
    };
    void moveAll(bool toNew);

    IEditEngine *mEngine;
    std::vector<Moved> mMoved;
    InterfaceArray<IFixtureComp> mCandidates;
    bool mFirstRun = true;
};

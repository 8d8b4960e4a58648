#pragma once
// The common base of the actions that change which dimmer (output address) compartments drive. When it
// is made it records the dimmer of every compartment on an allocated channel of the show; its undo puts
// every one of them back, whatever the action changed, and rebuilds the cross patch. So an action must
// be done directly after it is made. Both directions hold the engine's refresh lock throughout.

#include "kscore/model/IEditEngine.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/InterfaceArray.h"

#include <vector>

class PatchDimmersAction : public ActionBase
{
public:
    // given: the compartments the action works on (kept with a reference; the base does not use them).
    PatchDimmersAction(const ORX::String &name, IEditEngine *engine,
                       const InterfaceArray<IFixtureComp> &given);

    DWORD RecordedCount() const { return mPatched.GetSize(); }

protected:
    ~PatchDimmersAction() override;
    void UndoIt() override;
    // Rebuilds the cross patch and tells the compartment container's observers; called with the refresh
    // lock held, so the output never drives half the old and half the new dimmers.
    void rebuild();

    IEditEngine *mEngine;
    InterfaceArray<IFixtureComp> mGiven;
    // Every compartment of every allocated channel when the action was made, and its dimmer then.
    InterfaceArray<IFixtureComp> mPatched;
    std::vector<DWORD> mPreviousDimmers;
};

// "Patch selected dimmers 1:1": every patched compartment drives the dimmer whose number is its channel
// index.
class PatchFixturesOne2OneAction final : public PatchDimmersAction
{
public:
    PatchFixturesOne2OneAction(IEditEngine *engine, const InterfaceArray<IFixtureComp> &given);

protected:
    ~PatchFixturesOne2OneAction() override;
    bool DoIt() override;
};

// "Unpatch selected dimmers": the given compartments drive no dimmer. Only the given ones: the others keep
// their dimmers, and undo gives every compartment back the dimmer it had.
class UnpatchFixtureDimmersAction final : public PatchDimmersAction
{
public:
    UnpatchFixtureDimmersAction(IEditEngine *engine, const InterfaceArray<IFixtureComp> &given);

protected:
    ~UnpatchFixtureDimmersAction() override;
    bool DoIt() override;
};

// "Patch channel": every compartment the channel map lays out on the channel drives the dimmer.
class SoftPatchChannelAction final : public PatchDimmersAction
{
public:
    SoftPatchChannelAction(IEditEngine *engine, DWORD channel, DWORD dimmer);

protected:
    ~SoftPatchChannelAction() override;
    bool DoIt() override;

private:
    DWORD mChannel;
    DWORD mDimmer;
};

// Under the maker's name: the i-th given compartment drives the i-th dimmer, until either list ends.
class SoftPatchFixtures final : public PatchDimmersAction
{
public:
    SoftPatchFixtures(const ORX::String &name, IEditEngine *engine, const InterfaceArray<IFixtureComp> &given,
                      const std::vector<DWORD> &dimmers);

protected:
    ~SoftPatchFixtures() override;
    bool DoIt() override;

private:
    std::vector<DWORD> mDimmers;
};

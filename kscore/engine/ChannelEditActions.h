#pragma once
// The undoable edits of the show's channels on the engine: a new channel order, the dimmers' profiles and
// recorded attribute values written into scenes. Each takes what it will change back when it is made, so
// it is done directly after it is made. GUI thread.

#include "kscore/engine/IScene.h"
#include "kscore/engine/PatchEdits.h"
#include "kscore/model/IProfile.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/InterfaceArray.h"

#include <utility>
#include <vector>

// "Organize channels": the channel map takes a new order (the ChannelId at each channel index, kNoIndex
// where no channel is), is laid out again, and the engine's observers hear of the new layout and of the
// fixtures.
class OrganizeChannelsAction final : public ActionBase
{
public:
    OrganizeChannelsAction(PatchEdits &edits, const std::vector<DWORD> &order);

protected:
    ~OrganizeChannelsAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    void apply(const std::vector<DWORD> &order);

    PatchEdits &mEdits;
    std::vector<DWORD> mPrevious;
    std::vector<DWORD> mOrder;
};

// "Set dimmer profiles": every listed dimmer takes the profile (none clears it); undo gives each its
// profile of before. Both tell the engine's observers the first and the last dimmer of the list.
class SetDimmerProfilesAction final : public ActionBase
{
public:
    SetDimmerProfilesAction(PatchEdits &edits, ISubject &subject, const std::vector<DWORD> &dimmers,
                            IProfile *profile);

protected:
    ~SetDimmerProfilesAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    void notify();

    PatchEdits &mEdits;
    ISubject &mSubject;
    std::vector<DWORD> mDimmers;
    COMPtr<IProfile> mProfile;
    std::vector<COMPtr<IProfile>> mPrevious;
    DWORD mRange[2] = {kNoIndex, kNoIndex};
};

// "Update attributes": the values ({attribute key, normalised value}) are written into every scene; undo
// writes back what each scene held of those attributes when the action was made. Keys the map does not
// lay out are left alone.
class UpdateAttributesAction final : public ActionBase
{
public:
    using Values = std::vector<std::pair<DWORD, DWORD>>;
    UpdateAttributesAction(const Values &values, const InterfaceArray<IScene> &scenes);

protected:
    ~UpdateAttributesAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    InterfaceArray<IScene> mScenes;
    Values mValues;
    // Per scene, in the scenes' order.
    std::vector<Values> mPrevious;
};

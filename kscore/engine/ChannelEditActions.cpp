#include "kscore/engine/ChannelEditActions.h"

#include "kscore/engine/EngineNotifications.h"
#include "kscore/model/AttributeValues.h"

#include <memory>

namespace {

struct SceneDataRelease
{
    void operator()(SceneData *block) const { SceneData::Destroy(block); }
};
using SceneDataCopy = std::unique_ptr<SceneData, SceneDataRelease>;

// The scene's values in a block of their own; null when none could be made.
SceneDataCopy ValuesOf(IScene *scene)
{
    SceneDataCopy copy(SceneData::Create(scene->GetChannelMap()));
    if (copy && FAILED(scene->GetValues(*copy)))
        copy.reset();
    return copy;
}

// Writes the values into the scene by attribute key; the scene takes them, and tells its observers, only
// when one of the keys named an attribute.
void WriteValues(IScene *scene, const UpdateAttributesAction::Values &values)
{
    SceneDataCopy data = ValuesOf(scene);
    if (!data)
        return;
    AttributeValues view(nullptr, data.get());
    bool written = false;
    for (const auto &[key, value] : values)
    {
        AttributeValueRef ref = view.GetAttributeRefByKey(key);
        if (ref.IsEmpty())
            continue;
        ref.SetNormalised(value);
        written = true;
    }
    if (written)
        scene->SetValues(*data);
}

} // namespace

OrganizeChannelsAction::OrganizeChannelsAction(PatchEdits &edits, const std::vector<DWORD> &order)
    : ActionBase("Organize channels"), mEdits(edits), mPrevious(edits.GetChannelMap()->GetChannelNumbering()),
      mOrder(order)
{
    SetDiagnosticName("OrganizeChannelsAction");
}

OrganizeChannelsAction::~OrganizeChannelsAction() = default;

bool OrganizeChannelsAction::DoIt()
{
    apply(mOrder);
    // The same numbering again (the organizer's OK without a move) is no step, and the show stays
    // unchanged. The order may end early where the numbering has free places, so the numbering the order
    // gave is compared.
    return mEdits.GetChannelMap()->GetChannelNumbering() != mPrevious;
}

void OrganizeChannelsAction::UndoIt()
{
    apply(mPrevious);
}

void OrganizeChannelsAction::apply(const std::vector<DWORD> &order)
{
    {
        RefreshLockGuard refresh(&mEdits);
        mEdits.GetChannelMap()->ApplyChannelNumbering(order);
        mEdits.RebuildChannelLayout();
    }
    mEdits.OnFixturesChanged();
}

SetDimmerProfilesAction::SetDimmerProfilesAction(PatchEdits &edits, ISubject &subject,
                                                 const std::vector<DWORD> &dimmers, IProfile *profile)
    : ActionBase("Set dimmer profiles"), mEdits(edits), mSubject(subject), mDimmers(dimmers),
      mProfile(profile), mPrevious(edits.GetDimmerProfiles(dimmers))
{
    SetDiagnosticName("SetDimmerProfilesAction");
    if (!mDimmers.empty())
    {
        mRange[0] = mDimmers.front();
        mRange[1] = mDimmers.back();
    }
}

SetDimmerProfilesAction::~SetDimmerProfilesAction() = default;

bool SetDimmerProfilesAction::DoIt()
{
    mEdits.SetDimmerProfile(mDimmers, mProfile.get());
    notify();
    return true;
}

void SetDimmerProfilesAction::UndoIt()
{
    mEdits.SetDimmerProfiles(mDimmers, mPrevious);
    notify();
}

void SetDimmerProfilesAction::notify()
{
    // An empty list changed nothing and has no range to tell.
    if (!mDimmers.empty())
        mSubject.Notify(DimmerProfilesChangedMsgId(), mRange);
}

UpdateAttributesAction::UpdateAttributesAction(const Values &values, const InterfaceArray<IScene> &scenes)
    : ActionBase("Update attributes"), mScenes(scenes), mValues(values)
{
    SetDiagnosticName("UpdateAttributesAction");
    for (DWORD i = 0; i < mScenes.GetSize(); ++i)
    {
        Values previous;
        if (SceneDataCopy data = ValuesOf(mScenes[i]))
        {
            AttributeValues view(nullptr, data.get());
            for (const auto &[key, value] : mValues)
            {
                AttributeValueRef ref = view.GetAttributeRefByKey(key);
                if (!ref.IsEmpty())
                    previous.emplace_back(key, ref.GetNormalised());
            }
        }
        mPrevious.push_back(std::move(previous));
    }
}

UpdateAttributesAction::~UpdateAttributesAction() = default;

bool UpdateAttributesAction::DoIt()
{
    for (DWORD i = 0; i < mScenes.GetSize(); ++i)
        WriteValues(mScenes[i], mValues);
    return true;
}

void UpdateAttributesAction::UndoIt()
{
    for (DWORD i = 0; i < mScenes.GetSize(); ++i)
        WriteValues(mScenes[i], mPrevious[i]);
}

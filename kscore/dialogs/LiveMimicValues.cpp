#include "kscore/dialogs/LiveMimicValues.h"

#include "kscore/engine/IChannelMimic.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "zaf/client/ActionBase.h"

#include <algorithm>
#include <cmath>

// The mimic's step and what it leaves in the copy: done, the copy takes the new values; undone, the old.
// The mimic's step is made when the action is first done, not before: the mimic builds it on where its
// values stand then, so the steps of a composite edit (one for each channel of a row) are made one after
// the other, each on what the one before left, and none of them takes back another's change.
class LiveMimicValues::EditAction final : public ActionBase
{
public:
    EditAction(const ORX::String &name, std::shared_ptr<LiveMimicValues> values,
               std::vector<std::pair<DWORD, DWORD>> before, std::vector<std::pair<DWORD, DWORD>> after)
        : ActionBase(name), mValues(std::move(values)), mBefore(std::move(before)), mAfter(std::move(after))
    {
    }

protected:
    bool DoIt() override
    {
        if (!mStep && (!mValues->mMimic || mValues->mMimic->MakeSetLevelsAction(mAfter, mStep.put()) != S_OK))
            return false;
        if (!mStep)
            return false;
        SHORT flags = 0;
        mStep->Execute(&flags);
        mValues->apply(mAfter);
        return true;
    }
    void UndoIt() override
    {
        SHORT flags = 0;
        if (mStep)
            mStep->Undo(&flags);
        mValues->apply(mBefore);
    }

private:
    std::shared_ptr<LiveMimicValues> mValues;
    COMPtr<IAction> mStep;
    std::vector<std::pair<DWORD, DWORD>> mBefore;
    std::vector<std::pair<DWORD, DWORD>> mAfter;
};

LiveMimicValues::LiveMimicValues(IChannelMimic *mimic, SceneDataPtr copy)
    : mMimic(mimic), mCopy(std::move(copy))
{
}

LiveMimicValues::~LiveMimicValues() = default;

std::shared_ptr<LiveMimicValues> LiveMimicValues::Create(IChannelMimic *mimic, IChannelMap *map)
{
    if (!mimic || !map)
        return {};
    SceneDataPtr copy(SceneData::Create(map));
    if (!copy || FAILED(mimic->GetOutputData(*copy)))
        return {};
    return std::shared_ptr<LiveMimicValues>(new LiveMimicValues(mimic, std::move(copy)));
}

IChannelMap *LiveMimicValues::ChannelMap() const
{
    return mCopy->ChannelMap();
}

bool LiveMimicValues::HasAttribute(DWORD channel, DWORD type) const
{
    return channel < ChannelMap()->GetChannelCount() &&
           ChannelMap()->AttributeIndex(MakeAttributeKey(channel, type)) != kNoIndex;
}

DWORD LiveMimicValues::Normalised(DWORD channel, DWORD type) const
{
    if (!HasAttribute(channel, type))
        return 0;
    return AttributeValues(nullptr, mCopy.get())
        .GetValue(ChannelMap()->AttributeIndex(MakeAttributeKey(channel, type)));
}

COMPtr<LiveAttributeAdjuster> LiveMimicValues::CreateAdjuster(DWORD channel, DWORD type, bool inverted)
{
    if (!HasAttribute(channel, type))
        return {};
    AttributeValues view(nullptr, mCopy.get());
    const COMPtr<KSAttributeAdjuster> shape = view.CreateAttributeAdjuster(channel, type, false);
    if (!shape)
        return {};
    COMPtr<LiveAttributeAdjuster> adjuster(new LiveAttributeAdjuster(
        shared_from_this(), ChannelMap()->AttributeIndex(MakeAttributeKey(channel, type)), *shape.get()));
    if (inverted)
        adjuster->SetInverted(true);
    return adjuster;
}

COMPtr<IAction> LiveMimicValues::MakeEdit(const ORX::String &name,
                                          const std::vector<std::pair<DWORD, DWORD>> &levels)
{
    return COMPtr<IAction>(NewEdit(name, levels));
}

IAction *LiveMimicValues::NewEdit(const ORX::String &name, const std::vector<std::pair<DWORD, DWORD>> &levels)
{
    AttributeValues view(nullptr, mCopy.get());
    const DWORD count = ChannelMap()->GetAttributeCount();
    std::vector<std::pair<DWORD, DWORD>> before;
    std::vector<std::pair<DWORD, DWORD>> after;
    for (const auto &[index, value] : levels)
        if (index < count && view.GetValue(index) != value)
        {
            before.emplace_back(index, view.GetValue(index));
            after.emplace_back(index, value);
        }
    if (after.empty() || !mMimic)
        return nullptr;
    return new EditAction(name, shared_from_this(), std::move(before), std::move(after));
}

COMPtr<IAction>
LiveMimicValues::MakePositionEdit(const ORX::String &name,
                                  const std::vector<std::pair<LiveAttributeAdjuster *, double>> &positions)
{
    std::vector<std::pair<DWORD, DWORD>> levels;
    for (const auto &[adjuster, position] : positions)
        if (adjuster)
            levels.emplace_back(adjuster->AttributeIndex(), adjuster->NormalisedAt(position));
    return MakeEdit(name, levels);
}

void LiveMimicValues::Refresh()
{
    // Where the output is going, not where it stands: a recall or Home just run moves the light over the
    // next passes, and a copy of the output taken now would show, and step from, where it was.
    if (mMimic)
        mMimic->GetTargetData(*mCopy);
    notifyWatchers();
}

void LiveMimicValues::AddWatcher(Adjuster *adjuster)
{
    if (adjuster && std::find(mWatchers.begin(), mWatchers.end(), adjuster) == mWatchers.end())
        mWatchers.push_back(adjuster);
}

void LiveMimicValues::RemoveWatcher(Adjuster *adjuster)
{
    mWatchers.erase(std::remove(mWatchers.begin(), mWatchers.end(), adjuster), mWatchers.end());
}

void LiveMimicValues::apply(const std::vector<std::pair<DWORD, DWORD>> &levels)
{
    AttributeValues view(nullptr, mCopy.get());
    for (const auto &[index, value] : levels)
        view.SetValue(index, value);
    notifyWatchers();
}

void LiveMimicValues::notifyWatchers()
{
    // A watcher's observers may make or drop adjusters over these values while they are told.
    const std::vector<Adjuster *> watchers = mWatchers;
    for (Adjuster *watcher : watchers)
        if (std::find(mWatchers.begin(), mWatchers.end(), watcher) != mWatchers.end())
            watcher->NotifyChanged(true);
}

LiveAttributeAdjuster::LiveAttributeAdjuster(std::shared_ptr<LiveMimicValues> values, DWORD attributeIndex,
                                             const KSAttributeAdjuster &shape)
    : KSAttributeAdjuster(CountedLifetime, const_cast<KSAttributeAdjuster &>(shape).GetId(),
                          shape.MessageId(), shape.ValueRef(), shape.Name()),
      mValues(std::move(values)), mIndex(attributeIndex)
{
    mValues->AddWatcher(this);
}

LiveAttributeAdjuster::~LiveAttributeAdjuster()
{
    mValues->RemoveWatcher(this);
}

DWORD LiveAttributeAdjuster::normalisedShown(long long shown) const
{
    const DWORD maximum = Maximum();
    if (maximum == 0)
        return 0;
    const DWORD normalised =
        WidenValue(ValueRef().Width(), static_cast<DWORD>(std::clamp<long long>(shown, 0, maximum)));
    return IsInverted() ? ~normalised : normalised;
}

DWORD LiveAttributeAdjuster::NormalisedAt(double position) const
{
    const double at = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    return normalisedShown(static_cast<long long>(at * Maximum() + 0.5));
}

DWORD LiveAttributeAdjuster::NormalisedStepped(LONG steps) const
{
    return normalisedShown(static_cast<long long>(Shown()) + steps);
}

IAction *LiveAttributeAdjuster::toMimic(IAction *onCopy)
{
    if (!onCopy)
        return nullptr;
    const COMPtr<IAction> held(onCopy);
    SHORT flags = 0;
    onCopy->Execute(&flags);
    const DWORD after = ValueRef().GetNormalised();
    onCopy->Undo(&flags);
    return mValues->NewEdit(Name(), {{mIndex, after}});
}

IAction *LiveAttributeAdjuster::MakeSetTextAction(const ORX::String &text, DWORD unused)
{
    return toMimic(KSAttributeAdjuster::MakeSetTextAction(text, unused));
}

IAction *LiveAttributeAdjuster::MakeSetDoubleAction(double value, DWORD unused)
{
    return toMimic(KSAttributeAdjuster::MakeSetDoubleAction(value, unused));
}

IAction *LiveAttributeAdjuster::MakeSetPositionAction(double position, DWORD unused)
{
    return toMimic(KSAttributeAdjuster::MakeSetPositionAction(position, unused));
}

IAction *LiveAttributeAdjuster::MakeIncrementAction(DWORD unused)
{
    return toMimic(KSAttributeAdjuster::MakeIncrementAction(unused));
}

IAction *LiveAttributeAdjuster::MakeDecrementAction(DWORD unused)
{
    return toMimic(KSAttributeAdjuster::MakeDecrementAction(unused));
}

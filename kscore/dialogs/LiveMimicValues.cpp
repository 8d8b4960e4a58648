#include "kscore/dialogs/LiveMimicValues.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ActionBase.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The show notification the show document class sends on every tick of its 200 ms timer.
constexpr WORD kLevelsUpdatedNumber = 12;
// What the show's document tells of every change of its undo history: an edit done, undone or redone.
constexpr DWORD kHistoryChanged = 0x80050002;
} // namespace

// The copy's ears, each of which reads the mimic again: the mimic's observer calls (a change of its
// selection or controlled set: a take, a release, Rel All), the show's undo history (every edit of the
// show, from any window, menu, key, macro or command line, done, undone or redone) and the show's levels
// tick (what the output does besides: a cue's fade under the attributes the mimic does not hold).
// Attached while the values follow.
class LiveMimicValues::Listener final : public UnownedComObject<IMimicObserver, IObserver>
{
public:
    Listener(LiveMimicValues &values, IChannelMimic *mimic, IKestraneDocument *show)
        : mValues(values), mMimic(mimic), mHistory(QueryAs<ISubject>(show)),
          mTick(QueryAs<ISubject>(show->GetDocumentClass()))
    {
        if (mMimic)
            mMimic->AddObserver(this);
        for (ISubject *subject : {mHistory.get(), mTick.get()})
            if (subject)
                subject->Attach(this);
    }
    ~Listener() override
    {
        for (ISubject *subject : {mHistory.get(), mTick.get()})
            if (subject)
                subject->Detach(this);
        if (mMimic)
            mMimic->RemoveObserver(this);
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override
    {
        mValues.Refresh();
        return S_OK;
    }
    HRESULT OnMimicReset() override
    {
        mValues.Refresh();
        return S_OK;
    }
    HRESULT Subscribe(IUnknown *subject) override
    {
        const COMPtr<ISubject> face = QueryAs<ISubject>(subject);
        if (!face)
            return E_NOINTERFACE;
        return face->Subscribe(
            this, face.get() == mHistory.get() ? kHistoryChanged : ShowNotifyId(kLevelsUpdatedNumber), 0);
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        if (eventId == kHistoryChanged || eventId == ShowNotifyId(kLevelsUpdatedNumber))
            mValues.Refresh();
        return S_OK;
    }

private:
    LiveMimicValues &mValues;
    COMPtr<IChannelMimic> mMimic;
    COMPtr<ISubject> mHistory;
    COMPtr<ISubject> mTick;
};

// The mimic's step; done or undone, the copy is read again from the mimic.
// The mimic's step is made when the action is first done, not before: the mimic builds it on where its
// values stand then, so the steps of a composite edit (one for each channel of a row) are made one after
// the other, each on what the one before left, and none of them takes back another's change.
class LiveMimicValues::EditAction final : public ActionBase
{
public:
    EditAction(const ORX::String &name, std::shared_ptr<LiveMimicValues> values,
               std::vector<std::pair<DWORD, DWORD>> after)
        : ActionBase(name), mValues(std::move(values)), mAfter(std::move(after))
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
        mValues->Refresh();
        return true;
    }
    void UndoIt() override
    {
        SHORT flags = 0;
        if (mStep)
            mStep->Undo(&flags);
        mValues->Refresh();
    }

private:
    std::shared_ptr<LiveMimicValues> mValues;
    COMPtr<IAction> mStep;
    std::vector<std::pair<DWORD, DWORD>> mAfter;
};

LiveMimicValues::LiveMimicValues(IKestraneDocument *show, IChannelMimic *mimic, SceneDataPtr copy,
                                 SceneDataPtr latest)
    : mMimic(mimic), mCopy(std::move(copy)), mLatest(std::move(latest)),
      mListener(std::make_unique<Listener>(*this, mimic, show))
{
}

LiveMimicValues::~LiveMimicValues() = default;

std::shared_ptr<LiveMimicValues> LiveMimicValues::Create(IKestraneDocument *show)
{
    IChannelMimic *mimic = show ? show->GetChannelMimic() : nullptr;
    IChannelMap *map = show ? show->GetChannelMap() : nullptr;
    if (!mimic || !map)
        return {};
    SceneDataPtr copy(SceneData::Create(map));
    SceneDataPtr latest(SceneData::Create(map));
    if (!copy || !latest || FAILED(mimic->GetTargetData(*copy)))
        return {};
    return std::shared_ptr<LiveMimicValues>(
        new LiveMimicValues(show, mimic, std::move(copy), std::move(latest)));
}

void LiveMimicValues::Detach()
{
    mListener.reset();
    mMimic.reset();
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
    // What does not change is no step: compared with where the values stand now, not where they stood.
    Refresh();
    AttributeValues view(nullptr, mCopy.get());
    const DWORD count = ChannelMap()->GetAttributeCount();
    std::vector<std::pair<DWORD, DWORD>> after;
    for (const auto &[index, value] : levels)
        if (index < count && view.GetValue(index) != value)
            after.emplace_back(index, value);
    if (after.empty() || !mMimic)
        return nullptr;
    return new EditAction(name, shared_from_this(), std::move(after));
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
    if (!mMimic || FAILED(mMimic->GetTargetData(*mLatest)))
        return;
    const DWORD bytes = std::min(mLatest->ValueBytes(), mCopy->ValueBytes());
    if (std::memcmp(mLatest->Values(), mCopy->Values(), bytes) == 0)
        return;
    const AttributeValues latest(nullptr, mLatest.get());
    const AttributeValues copy(nullptr, mCopy.get());
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    std::vector<DWORD> changed;
    for (DWORD i = 0; i < count; ++i)
        if (latest.GetValue(i) != copy.GetValue(i))
            changed.push_back(i);
    mCopy->Assign(*mLatest);
    notifyWatchers(changed);
}

void LiveMimicValues::AddWatcher(Adjuster *adjuster, std::vector<DWORD> attributeIndices)
{
    if (!adjuster)
        return;
    std::sort(attributeIndices.begin(), attributeIndices.end());
    const auto it = std::find_if(mWatchers.begin(), mWatchers.end(),
                                 [adjuster](const Watcher &w) { return w.adjuster == adjuster; });
    if (it != mWatchers.end())
        it->indices = std::move(attributeIndices);
    else
        mWatchers.push_back({adjuster, std::move(attributeIndices)});
}

void LiveMimicValues::RemoveWatcher(Adjuster *adjuster)
{
    std::erase_if(mWatchers, [adjuster](const Watcher &w) { return w.adjuster == adjuster; });
}

void LiveMimicValues::notifyWatchers(const std::vector<DWORD> &changed)
{
    if (changed.empty())
        return;
    const auto concerns = [&changed](const Watcher &watcher) {
        return std::any_of(watcher.indices.begin(), watcher.indices.end(), [&changed](DWORD index) {
            return std::binary_search(changed.begin(), changed.end(), index);
        });
    };
    // A watcher's observers may make or drop adjusters over these values while they are told.
    std::vector<Adjuster *> told;
    for (const Watcher &watcher : mWatchers)
        if (concerns(watcher))
            told.push_back(watcher.adjuster);
    for (Adjuster *adjuster : told)
        if (std::any_of(mWatchers.begin(), mWatchers.end(),
                        [adjuster](const Watcher &w) { return w.adjuster == adjuster; }))
            adjuster->NotifyChanged(true);
}

LiveAttributeAdjuster::LiveAttributeAdjuster(std::shared_ptr<LiveMimicValues> values, DWORD attributeIndex,
                                             const KSAttributeAdjuster &shape)
    : KSAttributeAdjuster(CountedLifetime, const_cast<KSAttributeAdjuster &>(shape).GetId(),
                          shape.MessageId(), shape.ValueRef(), shape.Name()),
      mValues(std::move(values)), mIndex(attributeIndex)
{
    mValues->AddWatcher(this, {mIndex});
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
    mValues->Refresh();
    return toMimic(KSAttributeAdjuster::MakeSetTextAction(text, unused));
}

IAction *LiveAttributeAdjuster::MakeSetDoubleAction(double value, DWORD unused)
{
    mValues->Refresh();
    return toMimic(KSAttributeAdjuster::MakeSetDoubleAction(value, unused));
}

IAction *LiveAttributeAdjuster::MakeSetPositionAction(double position, DWORD unused)
{
    mValues->Refresh();
    return toMimic(KSAttributeAdjuster::MakeSetPositionAction(position, unused));
}

IAction *LiveAttributeAdjuster::MakeIncrementAction(DWORD unused)
{
    mValues->Refresh();
    return toMimic(KSAttributeAdjuster::MakeIncrementAction(unused));
}

IAction *LiveAttributeAdjuster::MakeDecrementAction(DWORD unused)
{
    mValues->Refresh();
    return toMimic(KSAttributeAdjuster::MakeDecrementAction(unused));
}

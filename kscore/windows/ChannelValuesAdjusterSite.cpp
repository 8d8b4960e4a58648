/*
 * Groups the attributes of the channels with a selected intensity into one adjuster per type, all
 * working on a single shared SceneData copy. Create fills the copy, makes the member adjusters on
 * it and sorts them by type. An edit of a row refreshes the copy, runs the base class's action
 * there, compares the values before and after, undoes it and turns the differences into an action
 * of the mimic. Since the copy is shared, refreshing it for one row refreshes it for all of them.
 */
#include "kscore/windows/ChannelValuesAdjusterSite.h"

#include "kscore/lib/adjust/CompositeAdjuster.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/KSAttributeAdjuster.h"
#include "zaf/client/CompositeAction.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {
constexpr DWORD kLastType = 255;
} // namespace

// One attribute type of every channel listed: the members are the channels' attribute adjusters on the
// copy. An edit reads the mimic again, is tried on the copy to learn the values it gives, taken back there,
// and handed to the mimic as its action.
class ChannelValuesAdjusterSite::TypeAdjuster final : public CompositeAdjuster
{
public:
    TypeAdjuster(DWORD adjusterId, IChannelMimic *mimic, std::shared_ptr<SceneData> output)
        : CompositeAdjuster(CountedLifetime, adjusterId), mMimic(mimic), mOutput(std::move(output))
    {
    }
    // The members point into the copy, so they are dropped here, while mOutput still holds it; by
    // the time the base destructor runs, this object's share of it is gone.
    ~TypeAdjuster() override { RemoveAll(); }

    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override
    {
        // The refresh comes before the base class makes its action, so that the action starts from
        // the live values. The other Make methods keep the same order.
        readLive();
        return toMimic(COMPtr<IAction>(CompositeAdjuster::MakeSetTextAction(text, unused)));
    }
    IAction *MakeSetDoubleAction(double value, DWORD unused) override
    {
        readLive();
        return toMimic(COMPtr<IAction>(CompositeAdjuster::MakeSetDoubleAction(value, unused)));
    }
    IAction *MakeSetPositionAction(double position, DWORD unused) override
    {
        readLive();
        return toMimic(COMPtr<IAction>(CompositeAdjuster::MakeSetPositionAction(position, unused)));
    }
    IAction *MakeIncrementAction(DWORD unused) override
    {
        // A step is relative, so a stale copy would show here most: it would move from an old
        // level and pull the mimic back towards it.
        readLive();
        return toMimic(COMPtr<IAction>(CompositeAdjuster::MakeIncrementAction(unused)));
    }
    IAction *MakeDecrementAction(DWORD unused) override
    {
        readLive();
        return toMimic(COMPtr<IAction>(CompositeAdjuster::MakeDecrementAction(unused)));
    }
    IAction *MakeSelectDataAction(DWORD data, DWORD unused) override
    {
        readLive();
        return toMimic(COMPtr<IAction>(CompositeAdjuster::MakeSelectDataAction(data, unused)));
    }

private:
    // Where the mimic's values stand now: an edit moves from there, not from the copy of the last tick.
    void readLive()
    {
        if (mMimic)
            mMimic->GetTargetData(*mOutput);
    }
    std::vector<DWORD> values() const
    {
        // One value per attribute index of the channel map, at most kMaxAttributes. The index is
        // also what the mimic is given in the list of levels.
        const AttributeValues view(nullptr, mOutput.get());
        const DWORD count = std::min(mOutput->ChannelMap()->GetAttributeCount(), kMaxAttributes);
        std::vector<DWORD> all(count);
        for (DWORD i = 0; i < count; ++i)
            all[i] = view.GetValue(i);
        return all;
    }

    // Null when the edit changes no value: no undo step is made for it.
    IAction *toMimic(const COMPtr<IAction> &onCopy)
    {
        if (!onCopy || !mMimic)
            return nullptr;
        // The trial must be undone before returning, or the copy would show values the mimic has
        // not taken. With values 0, 128, 50 before and 0, 255, 50 after, levels holds the single
        // pair (1, 255).
        const std::vector<DWORD> before = values();
        SHORT flags = 0;
        onCopy->Execute(&flags);
        const std::vector<DWORD> after = values();
        onCopy->Undo(&flags);
        std::vector<std::pair<DWORD, DWORD>> levels;
        // Attributes that already stand at the new value are left out, so the mimic's action does
        // not touch them.
        for (DWORD i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                levels.emplace_back(i, after[i]);
        COMPtr<IAction> change;
        // Any result other than S_OK counts as no change, even another success code.
        if (levels.empty() || mMimic->MakeSetLevelsAction(levels, change.put()) != S_OK || !change)
            return nullptr;
        // Handed out as every adjuster hands out its actions, without a reference; named as the row.
        auto *step = new CompositeAction(Name());
        step->Add(change.get());
        return step;
    }

    COMPtr<IChannelMimic> mMimic;
    std::shared_ptr<SceneData> mOutput;
};

ChannelValuesAdjusterSite::ChannelValuesAdjusterSite(IChannelMimic *mimic, std::shared_ptr<SceneData> output)
    : mMimic(mimic), mOutput(std::move(output))
{
}

ChannelValuesAdjusterSite::~ChannelValuesAdjusterSite()
{
    // The adjusters leave the site's list before mTypes gives up its references, so the list does
    // not outlast what it names.
    RemoveAdjusters();
    mTypes.clear();
}

COMPtr<ChannelValuesAdjusterSite> ChannelValuesAdjusterSite::Create(IChannelMimic *mimic, IChannelMap *map)
{
    if (!mimic || !map)
        return {};
    std::shared_ptr<SceneData> output(SceneData::Create(map), SceneDataDeleter());
    // A copy that could not be filled is not shown; the caller gets null instead of a site.
    if (FAILED(mimic->GetTargetData(*output)))
        return {};
    COMPtr<ChannelValuesAdjusterSite> site(new ChannelValuesAdjusterSite(mimic, output));
    AttributeValues view(nullptr, output.get());
    // Indexed directly by attribute type, which is why it has kLastType + 1 places; place 0 stays
    // empty because the loop below starts at 1.
    std::array<COMPtr<TypeAdjuster>, kLastType + 1> byType;
    const DWORD channels = mimic->GetChannelCount();
    for (DWORD channel = 0; channel < channels; ++channel)
    {
        // Intensity alone decides: a channel with only other attributes selected adds no members.
        if (!mimic->IsAttributeSelected(channel, kAttributeIntensity))
            continue;
        for (DWORD type = 1; type <= kLastType; ++type)
        {
            COMPtr<KSAttributeAdjuster> member = view.CreateAttributeAdjuster(channel, type, false);
            if (!member)
                continue;
            // The first channel found with a type creates its row and gives it the id; later
            // channels join it. If channels 3 and 7 both have type 1, they share one row, while a
            // type only channel 7 has gets a row of its own.
            if (!byType[type])
                byType[type] = COMPtr<TypeAdjuster>(new TypeAdjuster(member->GetId(), mimic, output));
            byType[type]->AddAdjuster(member.get());
        }
    }
    // Walking the array by index puts the rows in type order. The move comes last because it
    // empties the pointer AddAdjuster is given.
    for (COMPtr<TypeAdjuster> &type : byType)
        if (type)
        {
            site->AddAdjuster(type.get());
            site->mTypes.push_back(std::move(type));
        }
    return site;
}

void ChannelValuesAdjusterSite::ReadLive()
{
    // Refilled in place, so the adjusters that point into the copy stay valid and no row is
    // rebuilt.
    if (mMimic)
        mMimic->GetTargetData(*mOutput);
}

void ChannelValuesAdjusterSite::OnChannelValuesChanged(std::uintptr_t, std::uintptr_t)
{
    // The range is ignored and the copy is not read again here, so observers that look now see the
    // values of the last refresh.
    NotifySiteObservers();
}

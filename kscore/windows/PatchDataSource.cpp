/*
 * Takes the patch dialog's rows from the show's channel map and serves them to the grid cell by
 * cell. The constructor walks the allocated channels and the lights in each, and keeps two copies
 * of every light's record. GetCellData wraps one value of a row in a new cell object on each call;
 * the dimmer cell writes what is typed straight back into the row's current record. Differs and
 * Footprint work on the rows' records and touch neither the grid nor the show.
 */
#include "kscore/windows/PatchDataSource.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/model/IKSModel.h"
#include "latticor/CellData.h"
#include "zaf/interfaces/IContainer.h"

#include <string>

namespace {
// Typing into such a cell changes nothing, because SetString drops the text.
class FixedText final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    explicit FixedText(ORX::String text) : mText(std::move(text)) {}
    ORX::String GetString() override { return mText; }
    void SetString(const ORX::String &) override {}

private:
    ORX::String mText;
};

// The row's dimmer, read and written as the user types it.
class DimmerText final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    // The cell keeps a reference into the row, so mRows must not grow or shrink while the cell
    // lives. The callbacks are copied: one set on the source later does not reach a cell already
    // handed out.
    DimmerText(LONG &dimmer, const std::function<void()> &typed,
               const std::function<void(const ORX::String &)> &refused)
        : mDimmer(dimmer), mTyped(typed), mRefused(refused)
    {
    }
    ORX::String GetString() override { return DimmerCellText(mDimmer); }
    void SetString(const ORX::String &text) override
    {
        // A successful read has already stored the number in the row, so mTyped runs with the new
        // dimmer in place.
        if (!ReadTypedDimmer(text, mDimmer))
        {
            if (mRefused)
                mRefused(text);
            // The editor stays on this row for the mend the box asks for.
            RefuseText();
            return;
        }
        if (mTyped)
            mTyped();
    }

private:
    LONG &mDimmer;
    std::function<void()> mTyped;
    std::function<void(const ORX::String &)> mRefused;
};

} // namespace

PatchDataSource::PatchDataSource(IKestraneDocument *show)
{
    // Without a show or a map the source stays empty and GetNumRows answers 0.
    IChannelMap *map = show ? show->GetChannelMap() : nullptr;
    if (!map)
        return;
    const DWORD channels = map->GetChannelCount();
    for (DWORD channel = 0; channel < channels; ++channel)
    {
        if (!map->IsChannelAllocated(channel))
            continue;
        COMPtr<IContainer> lights;
        if (FAILED(map->GetCompartmentContainer(channel, lights.put())) || !lights)
            continue;
        DWORD count = 0;
        lights->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IUnknown> item;
            lights->GetItem(i, item.put());
            COMPtr<IFixtureComp> light = QueryAs<IFixtureComp>(item.get());
            if (!light)
                continue;
            PatchRow row;
            // Both copies start equal, so a row counts as changed only once current is edited.
            row.current = row.initial = CompartmentPatchRecord::ReadFrom(light.get());
            row.channel = static_cast<LONG>(channel);
            mRows.push_back(std::move(row));
        }
    }
}

NKGrid::CellData *PatchDataSource::GetCellData(int columnId, int row)
{
    // Checked while the row is still signed: a negative one would turn into a huge index in the
    // cast below.
    if (row < 0 || row >= GetNumRows())
        return nullptr;
    PatchRow &patch = mRows[static_cast<std::size_t>(row)];
    switch (columnId)
    {
    case kChannelColumn:
        // Channels count from 0 inside and from 1 on screen: channel 0 reads "1".
        return new FixedText(ORX::String(std::to_string(patch.channel + 1)));
    case kNameColumn:
        return new FixedText(patch.current.channelName);
    case kGelColumn:
        return new FixedText(patch.current.gelType);
    case kDimmerColumn:
        return new DimmerText(patch.current.dimmer, mDimmerTyped, mDimmerRefused);
    default:
        return nullptr;
    }
}

bool PatchDataSource::Differs(const CompartmentPatchRecord &a, const CompartmentPatchRecord &b)
{
    // The compartment is not compared, only the values a patch can change.
    return a.dimmer != b.dimmer || a.channelName != b.channelName || a.waylines != b.waylines ||
           a.gelType != b.gelType;
}

LONG PatchDataSource::Footprint(const PatchRow &row)
{
    // Starts at 1 for a row without a compartment, and a reported size of 0 is raised to 1 below.
    // A light of size 3 at dimmer 10 takes 10, 11 and 12.
    DWORD size = 1;
    if (row.current.compartment)
        row.current.compartment->GetValueSize(&size);
    return size > 0 ? static_cast<LONG>(size) : 1;
}

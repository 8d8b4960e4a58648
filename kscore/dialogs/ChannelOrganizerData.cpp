/*
 * Copies the show's channels into a vector of rows once, then serves the grid's cells from it and
 * edits it without touching the show. A row's index is its channel number minus one, so inserting
 * or erasing renumbers what follows. Each edit changes the vector first and then notifies the
 * grid, so the row count the grid reads back already fits the notice.
 */
#include "kscore/dialogs/ChannelOrganizerData.h"

#include "kscore/model/IKSModel.h"
#include "latticor/CellData.h"

#include <algorithm>
#include <string>

namespace {
class OrganizerCellText final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    explicit OrganizerCellText(ORX::String text) : mText(std::move(text)) {}
    ORX::String GetString() override { return mText; }
    void SetString(const ORX::String &) override {}

private:
    ORX::String mText;
};
} // namespace

ChannelOrganizerData::ChannelOrganizerData(IChannelMap *channels)
{
    const DWORD count = channels ? channels->GetChannelCount() : 0;
    mRows.resize(count);
    for (DWORD index = 0; index < count; ++index)
    {
        IChannel *channel = channels->GetChannel(index);
        // A number without a channel keeps its default row, which counts as unused.
        if (!channel)
            continue;
        ChannelOrganizerRow &row = mRows[index];
        row.channelId = channel->GetId();
        channel->GetName(&row.name);
        channel->GetDescription(&row.fixtures);
    }
}

NKGrid::CellData *ChannelOrganizerData::GetCellData(int columnId, int row)
{
    if (row < 0 || row >= GetNumRows())
        return nullptr;
    const ChannelOrganizerRow &entry = mRows[static_cast<std::size_t>(row)];
    switch (columnId)
    {
    case kChannelColumn:
        return new OrganizerCellText(ORX::String(std::to_string(row + 1)));
    case kStatusColumn:
        return new OrganizerCellText(ORX::String(entry.IsUsed() ? "Used" : "Un-used"));
    case kNameColumn:
        return new OrganizerCellText(entry.name);
    case kFixturesColumn:
        return new OrganizerCellText(entry.fixtures);
    // Column ids have a gap at 3, so an id without a case gives no cell.
    default:
        return nullptr;
    }
}

void ChannelOrganizerData::DeleteRows(std::uint32_t count, const std::uint32_t *rows)
{
    // Going backwards keeps the remaining indexes valid: for rows 1 and 3, erasing 3 first leaves
    // row 1 where it was.
    for (std::uint32_t n = count; n-- > 0;)
    {
        if (rows[n] >= mRows.size())
            continue;
        mRows.erase(mRows.begin() + rows[n]);
        NotifyDeleteItem(static_cast<int>(rows[n]));
    }
}

void ChannelOrganizerData::InsertUnused(std::uint32_t position, std::uint32_t count)
{
    position = std::min<std::uint32_t>(position, static_cast<std::uint32_t>(mRows.size()));
    for (std::uint32_t n = 0; n < count; ++n)
    {
        mRows.insert(mRows.begin() + position, ChannelOrganizerRow{});
        NotifyInsertItem(static_cast<int>(position));
    }
}

void ChannelOrganizerData::Move(const std::vector<std::uint32_t> &rows, std::uint32_t destination)
{
    // The sources are blanked in place, not erased, so the destination needs no correction. With A
    // B C D, moving row 1 to 3 gives A, unused, C, B, D.
    std::vector<ChannelOrganizerRow> moved;
    for (std::uint32_t row : rows)
        if (row < mRows.size())
        {
            moved.push_back(mRows[row]);
            mRows[row] = ChannelOrganizerRow{};
            NotifyItemInvalid(static_cast<int>(row), -1);
        }
    destination = std::min<std::uint32_t>(destination, static_cast<std::uint32_t>(mRows.size()));
    InsertUnused(destination, static_cast<std::uint32_t>(moved.size()));
    for (std::size_t n = 0; n < moved.size(); ++n)
    {
        mRows[destination + n] = moved[n];
        NotifyItemInvalid(static_cast<int>(destination + n), -1);
    }
}

std::vector<DWORD> ChannelOrganizerData::Order() const
{
    // Unused rows add kUnused, which keeps each id at the index of its number.
    std::vector<DWORD> order;
    order.reserve(mRows.size());
    for (const ChannelOrganizerRow &row : mRows)
        order.push_back(row.channelId);
    return order;
}

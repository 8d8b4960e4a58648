#pragma once
// The working list of the channel organizer: one row per channel number from 1, in order, each the id of
// the show channel that is to take that number (kUnused for a number left empty) with the channel's name
// and its fixtures as they were when the list was read. Inserting, deleting and moving change only the
// list; the dialog hands the ids to the show on OK. The dialog owns the list: the grid's counting does not
// end it. GUI thread.

#include "latticor/GridDataSource.h"
#include "platform/OrxString.h"
#include "platform/Types.h"

#include <vector>

struct IChannelMap;

struct ChannelOrganizerRow
{
    static constexpr DWORD kUnused = 0xFFFFFFFF;

    DWORD channelId = kUnused;
    ORX::String name;
    ORX::String fixtures;

    bool IsUsed() const { return channelId != kUnused; }
};

class ChannelOrganizerData final : public NKGrid::GridDataSource
{
public:
    enum Column
    {
        kChannelColumn = 0,
        kNameColumn = 1,
        kStatusColumn = 2,
        kFixturesColumn = 4,
    };

    // One row per channel number of the map (none without a map).
    explicit ChannelOrganizerData(IChannelMap *channels);

    void AddRef() override {}
    void Release() override {}
    NKGrid::CellData *GetCellData(int columnId, int row) override;
    int GetNumRows() override { return static_cast<int>(mRows.size()); }
    // Moves are made by Move, from the grid's hook; the columns are not sorted.
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void SortColumn(int, bool) override {}
    // Removes the rows (ascending), from the last, telling the grid of each.
    void DeleteRows(std::uint32_t count, const std::uint32_t *rows) override;

    // Count unused rows at the position (clamped to the end), pushing that row and those below down.
    void InsertUnused(std::uint32_t position, std::uint32_t count);
    // The rows, in the order given, take the numbers from the destination on; where they stood stays
    // unused, so the list grows by their count.
    void Move(const std::vector<std::uint32_t> &rows, std::uint32_t destination);

    const std::vector<ChannelOrganizerRow> &Rows() const { return mRows; }
    // The id of each row in order: the order of channel numbers the show takes.
    std::vector<DWORD> Order() const;

private:
    std::vector<ChannelOrganizerRow> mRows;
};

#pragma once
// The rows of the patch dialog: one per light on an allocated channel, in channel order (the lights of a
// channel in the channel's order), each with the values being edited and those read when the dialog
// opened. Edits change only the rows; the dialog hands the changed rows to the show in one action. The
// rows are read once, when the source is made. GUI thread.

#include "kscore/model/CompartmentPatchActions.h"
#include "latticor/GridDataSource.h"

#include <functional>
#include <vector>

struct IKestraneDocument;

struct PatchRow
{
    CompartmentPatchRecord current;
    // Never changed: what the light had when the dialog opened.
    CompartmentPatchRecord initial;
    LONG channel = -1;
};

class PatchDataSource final : public NKGrid::GridDataSource
{
public:
    enum Column
    {
        kChannelColumn = 0,
        kNameColumn = 1,
        kGelColumn = 2,
        kDimmerColumn = 3,
    };

    explicit PatchDataSource(IKestraneDocument *show);

    // The dialog owns the source: the grid's counting does not end it.
    void AddRef() override {}
    void Release() override {}
    NKGrid::CellData *GetCellData(int columnId, int row) override;
    int GetNumRows() override { return static_cast<int>(mRows.size()); }
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}
    void SortColumn(int, bool) override {}

    std::vector<PatchRow> &Rows() { return mRows; }
    // Told after a dimmer was typed into a row.
    void SetDimmerTyped(std::function<void()> typed) { mDimmerTyped = std::move(typed); }
    // Told of a typed text that names no dimmer, which leaves the row as it was.
    void SetDimmerRefused(std::function<void(const ORX::String &typed)> refused)
    {
        mDimmerRefused = std::move(refused);
    }
    // Whether the record differs from the one read: the dimmer or any of the texts.
    static bool Differs(const CompartmentPatchRecord &a, const CompartmentPatchRecord &b);
    // The number of consecutive dimmers the row's light takes from its dimmer (at least 1).
    static LONG Footprint(const PatchRow &row);

private:
    std::vector<PatchRow> mRows;
    std::function<void()> mDimmerTyped;
    std::function<void(const ORX::String &)> mDimmerRefused;
};

#pragma once
// A grid in a shown top-level window over a data source of numbered rows, counting what it paints.

#include "latticor/GridDataSource.h"
#include "latticor/Latticor.h"
#include "latticor/LatticorClass.h"
#include "latticor/StandardCells.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gridtest {

// Rows of texts "r<row>c<column>"; the test owns it, so the count only records what the grid holds.
class NumberedSource : public NKGrid::GridDataSource
{
public:
    explicit NumberedSource(int rows) : rows(rows) {}
    int refs = 0;
    int rows;
    std::vector<std::pair<int, bool>> sorts;
    std::vector<std::uint32_t> reordered;
    std::uint32_t insertPos = 0;

    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    NKGrid::CellData *GetCellData(int column, int row) override
    {
        return new NKGrid::ReadOnlyString(("r" + std::to_string(row) + "c" + std::to_string(column)).c_str());
    }
    int GetNumRows() override { return rows; }
    void ReorderRows(std::uint32_t count, const std::uint32_t *list, std::uint32_t position) override
    {
        reordered.assign(list, list + count);
        insertPos = position;
    }
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}
    void SortColumn(int column, bool ascending) override { sorts.emplace_back(column, ascending); }

    using GridDataSource::NotifyDeleteItem;
    using GridDataSource::NotifyInsertItem;
    using GridDataSource::NotifyItemInvalid;
    using GridDataSource::NotifyRevert;
};

// Counts the cells its pane paints (through the renderer hook) and the hooks it hears.
class CountingGrid : public NKGrid::Latticor
{
public:
    using Latticor::Latticor;
    std::multiset<std::pair<int, int>> painted;
    int reverts = 0;
    int selectionChanges = 0;
    int colWidthChanges = 0;
    std::vector<int> firstRows;

    void OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool selected, bool highlighted) override
    {
        painted.emplace(column, row);
        Latticor::OnPaintCell(dc, column, row, rect, selected, highlighted);
    }
    void OnDSRevert() override
    {
        ++reverts;
        Latticor::OnDSRevert();
    }
    void OnRowSelectionChanged() override { ++selectionChanges; }
    void OnColWidthsChanged() override { ++colWidthChanges; }
    void OnFirstRowChanged(int row) override { firstRows.push_back(row); }
    // The rows painted since the last clear.
    std::set<int> PaintedRows() const
    {
        std::set<int> rows;
        for (const auto &[column, row] : painted)
            rows.insert(row);
        return rows;
    }
};

class GridFixture : public OwlTest
{
protected:
    // A grid of the size in a window, its columns 0 .. columns - 1 of the width, the source set before the
    // windows exist; answers when the first paint is done.
    void Open(int rows, int columns, int width, int height, int columnWidth = 40,
              int flags = NKGrid::GridNone);
    // Paints what is pending now and forgets what was painted before.
    void Settle();
    NKGrid::GridPane &Pane();

    std::unique_ptr<NumberedSource> source;
    std::unique_ptr<TWindow> host;
    CountingGrid *grid = nullptr;
};

} // namespace gridtest

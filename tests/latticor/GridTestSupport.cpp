/*
 * Opens a host window with a grid over numbered rows and waits for its first paint; Settle and
 * Pane go through the grid pointer that Open sets, so Open has to run first.
 */
#include "tests/latticor/GridTestSupport.h"

#include "latticor/GridPane.h"
#include "platform/owl/WindowUpdate.h"

namespace gridtest {

void GridFixture::Open(int rows, int columns, int width, int height, int columnWidth, int flags)
{
    source = std::make_unique<NumberedSource>(rows);
    host = std::make_unique<TWindow>(nullptr, "grid host");
    host->Attr.W = width + 20;
    host->Attr.H = height + 20;
    grid = new CountingGrid(host.get(), nullptr, flags);
    grid->Attr.W = width;
    grid->Attr.H = height;
    for (int id = 0; id < columns; ++id)
        grid->AddColumn(id, ("C" + std::to_string(id)).c_str(), columnWidth, NKGrid::GridColumn::ColSortable,
                        new NKGrid::GridStaticText);
    grid->SetDataSource(source.get());
    ASSERT_TRUE(host->Create());
    host->Show(SW_SHOW);
    ASSERT_TRUE(RunUntil([this] { return !grid->painted.empty(); }));
    Settle();
}

void GridFixture::Settle()
{
    UpdateWindow(*grid);
    // Cleared after the update, so a test counts only the cells painted from here on.
    grid->painted.clear();
}

NKGrid::GridPane &GridFixture::Pane()
{
    return *grid->GetPane();
}

} // namespace gridtest

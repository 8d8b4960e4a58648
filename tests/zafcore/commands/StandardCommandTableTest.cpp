// The standard Edit and File commands: their order, menu paths, shortcuts and message ids.

#include "zafcore/commands/StandardCommandTable.h"

#include "zaf/client/ShortcutKey.h"

#include <gtest/gtest.h>

// Rows are compared by position, so the order of the table is part of what is checked. Each row is
// given the name "Plan", but only the two rows with options 1, Copy and Print, show it in their
// menu path.
TEST(StandardCommandTable, RowsGiveTheirMenuPathsAndShortcuts)
{
    struct Case
    {
        DWORD availability;
        const char *menuPath;
        const char *shortcut;
        DWORD messageId;
        DWORD options;
    };
    // Message ids do not follow the order of the rows: Select All has 0x800E0008 but stands before
    // Print with 0x800E0006. An empty shortcut means that the row's accelerator has no text.
    const Case cases[] = {
        {0x10000, "Edit|&Undo^UNDO", "Ctrl+Z", 0x800E0000, 0},
        {0x10000, "Edit|&Redo^UNDO", "Ctrl+Shift+Z", 0x800E0001, 0},
        {0x20000, "Edit|&Cut^DATA", "Ctrl+X", 0x800E0002, 0},
        {0x40000, "Edit|&Copy Plan^DATA", "Ctrl+C", 0x800E0003, 1},
        {0x80000, "Edit|&Paste^DATA", "Ctrl+V", 0x800E0004, 0},
        {0x100000, "Edit|&Clear^DATA", "", 0x800E0005, 0},
        {0x20000, "Edit|&Select All^DATA", "", 0x800E0008, 0},
        {0x40000, "File|&Print Plan^PRINT", "Ctrl+P", 0x800E0006, 1},
        {0x80000, "File|&Print Preview^PRINT", "", 0x800E0007, 0},
    };
    const auto rows = StandardCommandTable();
    // Must stop the test on a mismatch, since the loop runs to rows.size() and indexes cases with
    // the same number.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const StandardCommandRow &row = rows[i];
        const Case &c = cases[i];
        EXPECT_EQ(row.MenuPath("Plan").narrow(), c.menuPath) << "row " << i + 1;
        EXPECT_EQ(ShortcutKey::FromAccelerator(row.Accelerator()).GetText().narrow(), c.shortcut)
            << c.menuPath;
        EXPECT_EQ(row.availability, c.availability) << c.menuPath;
        EXPECT_EQ(row.messageId, c.messageId) << c.menuPath;
        EXPECT_EQ(row.options, c.options) << c.menuPath;
    }
}

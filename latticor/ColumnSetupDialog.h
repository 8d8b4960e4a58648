#pragma once

#include "latticor/LatticorExport.h"
#include "platform/owl/TDialog.h"

#include <vector>

class TEdit;
class TListBox;

namespace NKGrid {

class Latticor;

// The columns of a grid in display order, each ticked while it is shown. The current column moves up
// and down the list and takes a width in pixels. OK gives the grid the list's order, the ticked columns
// shown and the others hidden, and the widths that changed; Cancel changes nothing. A tick is the item's
// selection in a list of several selections, the current column the list's focused item.
class LATTICOR_EXPORT ColumnSetupDialog : public TDialog
{
public:
    static constexpr int kColumnListId = 1001;
    static constexpr int kMoveUpId = 1002;
    static constexpr int kMoveDownId = 1003;
    static constexpr int kWidthId = 1004;

    explicit ColumnSetupDialog(Latticor *grid);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    struct Entry
    {
        int id;
        int width;
    };

    void CmMoveUp() { moveCurrent(-1); }
    void CmMoveDown() { moveCurrent(1); }
    void ColumnChanged() { showWidth(); }
    void WidthChanged();
    void moveCurrent(int step);
    void showWidth();

    Latticor *mGrid;
    TListBox *mList;
    TEdit *mWidth;
    // The columns in the list's order.
    std::vector<Entry> mEntries;
    // Set while the dialog itself writes the width field, whose change it then does not take as the user's.
    bool mShowingWidth = false;

    DECLARE_RESPONSE_TABLE(ColumnSetupDialog);
};

} // namespace NKGrid

#pragma once

#include "latticor/LatticorExport.h"
#include "platform/owl/TDialog.h"

class TListBox;

namespace NKGrid {

class Latticor;

// The columns of a grid, each ticked while it is shown: OK shows the ticked ones and hides the others,
// Cancel changes nothing. A tick is the item's selection in a list of several selections.
class LATTICOR_EXPORT ColumnSetupDialog : public TDialog
{
public:
    static constexpr int kColumnListId = 1001;

    explicit ColumnSetupDialog(Latticor *grid);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    Latticor *mGrid;
    TListBox *mList;
};

} // namespace NKGrid

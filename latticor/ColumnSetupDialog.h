#pragma once

#include "latticor/LatticorExport.h"
#include "platform/owl/TDialog.h"

class TCheckList;

namespace NKGrid {

class Latticor;

// The columns of a grid in display order, each ticked while it is shown. OK shows the ticked columns and
// hides the others; Cancel changes nothing.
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
    TCheckList *mList;
};

} // namespace NKGrid

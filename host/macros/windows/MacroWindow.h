#pragma once
// The macro view's window: the steps of one macro in a one-column grid, a step a row, the steps of a
// block indented below the block's row. Its step menu inserts a new step (chosen in "New Macro Step"),
// edits a step's parameters and deletes a step; a double click edits. Edits act on the macro's lists
// directly and are not undoable. Dragging rows and the grid's own row deletion change nothing.

#include "host/macros/MacroStepRows.h"
#include "latticor/GridDataSource.h"
#include "latticor/Latticor.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IStandardMsgEditor.h"

// The grid's rows over the row model.
class MacroGridDataSource final : public NKGrid::GridDataSource
{
public:
    MacroGridDataSource();

    void AddRef() override {}
    void Release() override {}
    NKGrid::CellData *GetCellData(int columnId, int row) override;
    int GetNumRows() override { return mRows.RowCount(); }
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}

    MacroStepRows &Rows() { return mRows; }

private:
    MacroStepRows mRows;
};

namespace MacroWindowCommand {
inline constexpr UINT Insert = 1;
inline constexpr UINT Edit = 2;
inline constexpr UINT Delete = 3;
} // namespace MacroWindowCommand

class MacroWindow : public NKGrid::Latticor
{
public:
    static constexpr int kActionColumn = 1;

    // The site object, when given, is handed to a step's editor (it offers the adjuster factory).
    MacroWindow(TWindow *parent, IUnknown *site = nullptr, TModule *module = nullptr);
    ~MacroWindow() override;

    // Shows the macro when the object is one; anything else changes nothing.
    void SetObject(IUnknown *object);
    IMacro *GetMacro() const { return mMacro.get(); }
    MacroStepRows &Rows() { return mData.Rows(); }

    void OnRowDoubleClick(int row) override;
    void OnCellDblClick(int column, int row, const TPoint &point) override;
    // Row -1 (below the last row) counts as the row past the end.
    void OnContextMenu(int column, int row, const TPoint &point) override;

    // Lets the row's step edit its data, then redraws the row.
    void EditAt(int row);

private:
    IStandardMsgEditor *editor();

    MacroGridDataSource mData;
    COMPtr<IMacro> mMacro;
    COMPtr<IUnknown> mSite;
    COMPtr<IStandardMsgEditor> mEditor;
};

/*
 * Lists a directory's variables in a grid laid over a placeholder in the dialog. The grid's
 * constructor asks the directory for its container and wraps it in a VariablesDataSource, which
 * makes the cells when the grid asks for them. The dialog sets the fonts first, and its
 * SetupWindow then moves the grid into place. EvSize shares the width between the two columns
 * whenever the grid's size changes.
 */
#include "kscore/dialogs/VariablesViewer.h"

#include "kscore/document/objects/IVariables.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "latticor/GridCellClasses.h"
#include "latticor/StandardCells.h"
#include "platform/owl/TStatic.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/client/PropertyValue.h"

#include <algorithm>
#include <sstream>

namespace {
const DialogItem kVariablesViewerItems[] = {
    {"button", IDOK, "OK", 191, 245, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"static", VariablesViewerId::GridPlace, "", 7, 7, 234, 228, SS_LEFT},
};
const DialogResource kVariablesViewer{
    "Dialog", 0, 0, 248, 266, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kVariablesViewerItems};

// The dialog's font: the cells and the titles are drawn in it.
TFont DialogFont()
{
    return OWLUtil::CreatePointFont(8, 0, false, false, ORX::String(), false);
}
} // namespace

ORX::String VariableValueText(const PropertyValue &value)
{
    // Strings are returned directly; every other kind goes through the value's own Dump.
    if (value.Code() == BinStruct::String)
        return value.AsString();
    std::ostringstream text;
    value.Dump(text);
    return ORX::String(text.str());
}

// Makes a new cell on each call, so the text is what the variable holds at that moment. A row
// whose item is no IVariable gives an empty cell whatever the column; for a real variable, a
// column other than the two gives null.
NKGrid::CellData *VariablesDataSource::GetCellData(int column, int row)
{
    const COMPtr<IVariable> variable = ItemAs<IVariable>(row);
    if (!variable)
        return new NKGrid::ReadOnlyString(ORX::String());
    if (column == kName)
    {
        ORX::String name;
        variable->GetName(&name);
        return new NKGrid::ReadOnlyString(name);
    }
    if (column == kValue)
    {
        PropertyValue value;
        variable->GetValue(&value);
        return new NKGrid::ReadOnlyString(VariableValueText(value));
    }
    return nullptr;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(VariablesViewerGrid, NKGrid::Latticor)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

VariablesViewerGrid::VariablesViewerGrid(TWindow *parent, IVariableDir *directory, TModule *module)
    : NKGrid::Latticor(parent, module,
                       NKGrid::GridInsertLine | NKGrid::GridRowReplace | NKGrid::GridNoRowNumbers)
{
    AddColumn(VariablesDataSource::kName, ORX::String("Variable Name"), -1, 0, new NKGrid::GridStaticText);
    AddColumn(VariablesDataSource::kValue, ORX::String("Value"), -1, 0, new NKGrid::GridStaticText);
    SetDrawGridLines(false);
    SetDrawRowNumbers(false);
    SetShowColumnTitles(true);
    COMPtr<IContainer> variables;
    // Without a directory the container stays null, and the data source is still made over it.
    if (directory)
        directory->GetVariables(variables.put());
    SetDataSource(new VariablesDataSource(variables.get()));
}

void VariablesViewerGrid::EvSize(UINT sizeType, const TSize &size)
{
    NKGrid::Latticor::EvSize(sizeType, size);
    const int width = GetClientRect().Width() - 4;
    // Leaves the columns alone while the grid is still tiny: a client width of 13 leaves 9, which
    // is below the limit.
    if (width < kSmallestWidth)
        return;
    const int value = kValueCharacters * GetFontTextMetrics(&GetTitleFont()).tmAveCharWidth;
    SetColumnWidth(VariablesDataSource::kValue, value);
    // With a client width of 304 and characters 6 wide, the value gets 60 and the name 240. When
    // the grid is narrower than the value column, the name gets 0 and not a negative width.
    SetColumnWidth(VariablesDataSource::kName, std::max(0, width - value));
}

VariablesViewer::VariablesViewer(TWindow *parent, IVariableDir *directory, TModule *module)
    : TDialog(parent, kVariablesViewer, module), mDirectory(directory),
      mGrid(new VariablesViewerGrid(this, directory, module))
{
    // Needs no stored pointer: the dialog owns it as a child, and it is later found by its id.
    new TStatic(this, VariablesViewerId::GridPlace);
    const TFont font = DialogFont();
    mGrid->SetGridFont(font, false);
    // EvSize measures the value column in this font, so it is set here, before the dialog's setup
    // sizes the grid.
    mGrid->SetTitleFont(font, false);
}

void VariablesViewer::SetupWindow()
{
    TDialog::SetupWindow();
    OWLUtil::MoveWindowOverDlgItem(*this, *mGrid, VariablesViewerId::GridPlace);
}

int RunVariablesViewer(TWindow *parent, IVariableDir *directory, TModule *module)
{
    VariablesViewer viewer(parent, directory, module);
    return viewer.Execute();
}

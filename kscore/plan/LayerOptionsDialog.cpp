/*
 * Edits the visible and unlocked flags of a drawing's layers through a grid of copies. The grid
 * and the dialog are built from one pointer list, so row i of the grid and layer i of the dialog
 * are the same layer. Ticking a box writes into the grid's entry at once, and CmOk carries the
 * entries over by index after the base class has ended the dialog. The layer pointers are used
 * until then, so the drawing must keep its layers in place while the dialog runs.
 */
#include "kscore/plan/LayerOptionsDialog.h"

#include "kscore/lib/windows/OwlUtil.h"
#include "latticor/GridCellClasses.h"
#include "latticor/StandardCells.h"
#include "platform/owl/WindowPlacement.h"

namespace {
const DialogItem kLayerOptionsItems[] = {
    {"button", IDOK, "OK", 327, 191, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 381, 191, 50, 14, WS_TABSTOP},
    {"button", LayerOptionsId::GridPlace, "", 7, 7, 424, 175, BS_GROUPBOX},
};
const DialogResource kLayerOptionsDialog{
    "Layer Options",   0, 0, 438, 212, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 8,
    kLayerOptionsItems};
} // namespace

LayerPointerList EditableLayerList(LayeredDrawing &drawing)
{
    LayerPointerList layers;
    // The list gives only const layers, so each one is looked up again by its id to get a pointer
    // that can be written through.
    for (const LayeredDrawing::Layer *layer : drawing.LayerList())
        layers.push_back(drawing.LayerAt(layer->id));
    return layers;
}

LayerOptionsGrid::LayerOptionsGrid(TWindow *parent, const LayerPointerList &layers, TModule *module)
    : NKGrid::Latticor(parent, module, NKGrid::GridInsertLine | NKGrid::GridRowReplace)
{
    for (LayeredDrawing::Layer *layer : layers)
        mEntries.push_back(std::make_unique<LayerEntry>(*layer));
    SetNumRows(static_cast<int>(mEntries.size()));
    SetShowRowNumbers(false);
    AddColumn(kNameColumn, "Layer Name", -1, 1, new NKGrid::GridStaticText);
    AddColumn(kShowColumn, "Show", -1, NKGrid::GridColumn::ColFixedWidth, new NKGrid::GridCheckBox);
    AddColumn(kLockColumn, "Lock", -1, NKGrid::GridColumn::ColFixedWidth, new NKGrid::GridCheckBox);
    SetColumnWidthInCharacters(kNameColumn, kNameWidthInCharacters);
}

NKGrid::CellData *LayerOptionsGrid::GetCellData(int column, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= mEntries.size())
        return nullptr;
    LayerEntry &entry = *mEntries[static_cast<std::size_t>(row)];
    switch (column)
    {
    case kNameColumn:
        return new NKGrid::ReadOnlyString(entry.layer->name);
    case kShowColumn:
        // The cell keeps a reference to the entry's own byte, not a copy. The entries sit behind
        // unique_ptr, so these bytes stay put even if the vector moves its elements.
        return new GridBoolData(entry.show);
    case kLockColumn:
        return new GridBoolData(entry.lock);
    default:
        return nullptr;
    }
}

LayerOptionsDialog::LayerOptionsDialog(TWindow *parent, const LayerPointerList &layers, TModule *module)
    : TDialog(parent, kLayerOptionsDialog, module), mLayers(layers),
      mGrid(new LayerOptionsGrid(this, layers, module))
{
}

void LayerOptionsDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The box only marks the place; the window layer shows every control of a template.
    ShowWindow(GetDlgItem(LayerOptionsId::GridPlace), SW_HIDE);
    OWLUtil::MoveWindowOverDlgItem(*this, *mGrid, LayerOptionsId::GridPlace);
}

void LayerOptionsDialog::CmOk()
{
    TDialog::CmOk();
    // The flags are written only once the base class has really ended the dialog with OK; if it is
    // still open, the layers stay untouched.
    if (!IsModalEnded() || GetModalResult() != IDOK)
        return;
    const auto &entries = mGrid->Entries();
    for (std::size_t i = 0; i < mLayers.size() && i < entries.size(); ++i)
    {
        mLayers[i]->visible = entries[i]->show != 0;
        // The box has the opposite sense to the flag: a ticked Lock (1) stores unlocked as false,
        // a clear one (0) as true.
        mLayers[i]->unlocked = entries[i]->lock == 0;
    }
}

bool RunLayerOptionsDialog(TWindow *parent, const LayerPointerList &layers, TModule *module)
{
    LayerOptionsDialog dialog(parent, layers, module);
    return dialog.Execute() == IDOK;
}

/*
 * Shows a macro's steps as read-only text rows and turns double clicks and the context menu into
 * changes to the row model. The grid asks the data source for its row count and cell texts, and
 * the source answers both from the model. The model's callback runs NotifyRevert, which is the way
 * back from a changed model to the grid. Row numbers from grid events are used directly as model
 * rows, with the row count standing for the place after the last step.
 */
#include "host/macros/windows/MacroWindow.h"

#include "latticor/GridCellClasses.h"
#include "latticor/StandardCells.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMessageDescription.h"

#include <algorithm>

using namespace NKGrid;

namespace {
constexpr int kColumnWidth = 400;
constexpr int kColumnFlags = 1;
constexpr int kFontPoints = 8;
constexpr int kPointsPerInch = 72;
} // namespace

MacroGridDataSource::MacroGridDataSource() : mRows([this] { NotifyRevert(); }) {}

CellData *MacroGridDataSource::GetCellData(int, int row)
{
    if (!mRows.MessageAtRow(row))
        return nullptr;
    return new ReadOnlyString(mRows.RowText(row));
}

MacroWindow::MacroWindow(TWindow *parent, IUnknown *site, TModule *module)
    : Latticor(parent, module, GridFlat), mSite(site)
{
    SetDataSource(&mData);
    AddColumn(kActionColumn, "Action", kColumnWidth, kColumnFlags, new GridTabbedText);
    SetDrawRowNumbers(false);
    SetShowRowNumbers(false);
    SetShowColumnTitles(false);
    SetHideHorizontalScrollBar(true);
    // A negative height asks Windows for the character height, not the cell height. Adding half of
    // 72 rounds to the nearest pixel: at 96 dots per inch, (8 * 96 + 36) / 72 gives 11, so the
    // height is -11.
    const int height = -(kFontPoints * GetScreenDotsPerInch() + kPointsPerInch / 2) / kPointsPerInch;
    SetGridFont(TFont("MS Sans Serif", height, FW_NORMAL), false);
}

MacroWindow::~MacroWindow()
{
    // Members are destroyed before the base class, so the grid must let go of mData while it still
    // exists.
    SetDataSource(nullptr);
}

void MacroWindow::SetObject(IUnknown *object)
{
    COMPtr<IMacro> macro = QueryAs<IMacro>(object);
    if (!macro)
        return;
    mMacro = macro;
    mData.Rows().SetRoot(macro.get());
}

IStandardMsgEditor *MacroWindow::editor()
{
    // Fetched on first use and then kept; after a failure the pointer stays null and the next call
    // tries again.
    if (!mEditor)
        GetZAFClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid, mEditor.putVoid());
    return mEditor.get();
}

void MacroWindow::EditAt(int row)
{
    IMessage *message = mData.Rows().MessageAtRow(row);
    if (!message)
        return;
    if (COMPtr<IModifyMessage> modify = QueryAs<IModifyMessage>(message))
        modify->EditData(GetHandle(), mSite.get(), nullptr);
    RefreshRow(row);
}

void MacroWindow::OnRowDoubleClick(int row)
{
    EditAt(row);
}

void MacroWindow::OnCellDblClick(int, int row, const TPoint &)
{
    EditAt(row);
}

void MacroWindow::OnContextMenu(int, int row, const TPoint &point)
{
    const int count = mData.Rows().RowCount();
    // With 3 steps, row -1 becomes 3: inserting then appends, and Edit and Delete are grayed.
    if (row < 0 || row > count)
        row = count;
    const bool onStep = row < count;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, MacroWindowCommand::Insert,
                    ORX::String(onStep ? "&Insert Action" : "&Add Action"));
    menu.AppendMenu(onStep ? MF_STRING : MF_GRAYED, MacroWindowCommand::Edit, ORX::String("&Edit"));
    menu.AppendMenu(onStep ? MF_STRING : MF_GRAYED, MacroWindowCommand::Delete, ORX::String("&Delete"));
    // TPM_RETURNCMD makes the call answer the chosen command, or 0 when the menu is dismissed,
    // which falls to the default case.
    const int chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle());
    switch (chosen)
    {
    case MacroWindowCommand::Insert: {
        const POINT cursor = GetCursorPos();
        COMPtr<IMessage> step;
        if (IStandardMsgEditor *messages = editor();
            messages && messages->NewMessage(GetHandle(), step.put(), &cursor) == S_OK && step)
            mData.Rows().InsertAt(std::min(row, count), step.get());
        break;
    }
    case MacroWindowCommand::Edit:
        EditAt(row);
        break;
    case MacroWindowCommand::Delete:
        mData.Rows().DeleteAt(row);
        break;
    default:
        break;
    }
}

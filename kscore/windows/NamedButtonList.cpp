#include "kscore/windows/NamedButtonList.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/adjust/grid/GetNameAdp.h"
#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridPane.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/ICustomDocument.h"

#include <algorithm>

namespace {
// The rows of the list: column 0 of each is the name of the container's item at the row.
class NamedItemSource final : public IndexGridDataSource
{
public:
    // The executor (the show's undo history) is not counted: the list that makes the source outlives it.
    NamedItemSource(IContainer *items, IExecutor *executor) : IndexGridDataSource(items), mExecutor(executor)
    {
    }

    NKGrid::CellData *GetCellData(int columnId, int row) override
    {
        if (columnId != NamedButtonList::kNameColumn || row < 0 || row >= GetNumRows())
            return nullptr;
        return new GetNameAdp(mExecutor, GetContainer(), static_cast<std::uint32_t>(row));
    }

private:
    ~NamedItemSource() override = default;
    IExecutor *mExecutor;
};

IExecutor *undoHistoryOf(IKestraneDocument *show)
{
    COMPtr<IUndoHistory> history;
    if (const COMPtr<ICustomDocument> framework = QueryAs<ICustomDocument>(show))
        framework->GetUndoHistory(history.put());
    // The show keeps its history as long as it lives.
    return history.get();
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(NamedButtonList, NKGrid::Latticor)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

NamedButtonList::NamedButtonList(TWindow *parent, IKestraneDocument *show, IContainer *items, LONG objectType,
                                 const char *heading)
    : NKGrid::Latticor(parent, nullptr, kGridFlags), mShow(show), mItems(items), mObjectType(objectType)
{
    SetDataSource(new NamedItemSource(items, undoHistoryOf(show)));
    AddColumn(kNameColumn, ORX::String(heading), -1, 0, new NKGrid::GridButton);
    SetDrawGridLines(false);
    SetDrawRowNumbers(false);
}

// The source and its cells let go of the container with the list.
NamedButtonList::~NamedButtonList()
{
    SetDataSource(nullptr);
}

int NamedButtonList::GetCount() const
{
    DWORD count = 0;
    if (mItems)
        mItems->GetCount(&count);
    return static_cast<int>(count);
}

ORX::String NamedButtonList::NameAt(int row) const
{
    COMPtr<INameableObject> item;
    if (!mItems || row < 0 ||
        FAILED(mItems->GetItemAs(static_cast<DWORD>(row), INameableObject::iid, item.putVoid())) || !item)
        return {};
    IAutoORXString *name = item->GetName();
    return name ? ORX::String(*name) : ORX::String();
}

int NamedButtonList::GetButtonWidth() const
{
    return GetColumnWidth(0);
}

TRect NamedButtonList::RowRect(int row) const
{
    return GetPane()->CellRect(0, row);
}

void NamedButtonList::EvSize(UINT sizeType, const TSize &size)
{
    NKGrid::Latticor::EvSize(sizeType, size);
    if (size.cx == 0)
        return;
    // As wide as the cells' pane, inside the grid's border and beside a vertical scroll bar, so a narrow
    // window shows no horizontal scroll bar for the one column.
    const int average = GetFontTextMetrics(&GetGridFont()).tmAveCharWidth;
    const int room = GetPaneWidth() > 0 ? GetPaneWidth() : static_cast<int>(size.cx);
    SetColumnWidth(kNameColumn, std::min(room, kColumnChars * average));
}

void NamedButtonList::OnControlNotify(int, int, int row)
{
    if (row >= 0 && row < GetCount())
        OnPressed(row);
}

void NamedButtonList::OnContextMenu(int, int row, const TPoint &point)
{
    if (row < 0 && !MenuBelowLastRow())
        return;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kRename, ORX::String("&Rename"));
    menu.AppendMenu(MF_STRING, kDelete, ORX::String("&Delete"));
    const int chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point, GetHandle());
    if (row < 0)
        return;
    if (chosen == static_cast<int>(kRename))
        Rename(row);
    else if (chosen == static_cast<int>(kDelete))
        OnDelete(row);
}

void NamedButtonList::Rename(int row)
{
    // The show asks for the name and refuses one its collection already has, so that a name stays the one
    // thing a list's button, a macro and a message can tell its object by.
    if (mShow)
        mShow->RenameObject(mObjectType, row);
}

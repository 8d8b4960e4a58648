/*
 * Lets the operator drag rows in a grid of one column and turns the final order into one action on
 * the show. The data source holds a permutation of container indices: the grid reads names through
 * it and passes each drop to its Move. The container itself stays untouched until CmOk fetches the
 * items in the new order and asks it for an organize action. The indices are taken when the dialog
 * is made, so they fit only as long as the container keeps its items and their order.
 */
#include "kscore/dialogs/OrganizerDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "latticor/CellData.h"
#include "latticor/GridCellClasses.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TStatic.h"
#include "zaf/interfaces/INameableObject.h"

#include <algorithm>

namespace {
const DialogItem kOrganizerItems[] = {
    {"static", OrganizerId::GridPlace, "", 7, 7, 498, 221, SS_LEFT},
    {"button", IDOK, "OK", 401, 236, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 455, 236, 50, 14, WS_TABSTOP},
};
const DialogResource kOrganizerDialog{
    "Organizer", 0, 0, 512, 257, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kOrganizerItems};

// A read-only copy of one name for a grid cell; text handed to SetString is dropped.
class NameText final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    explicit NameText(ORX::String text) : mText(std::move(text)) {}
    ORX::String GetString() override { return mText; }
    void SetString(const ORX::String &) override {}

private:
    ORX::String mText;
};
} // namespace

// ---- The order ----

OrganizerData::OrganizerData(IContainer *container) : mContainer(container)
{
    DWORD count = 0;
    if (container)
        container->GetCount(&count);
    // The order starts as the identity, so four items give 0, 1, 2, 3 and row n shows item n.
    for (DWORD index = 0; index < count; ++index)
        mOrder.push_back(index);
}

NKGrid::CellData *OrganizerData::GetCellData(int columnId, int row)
{
    if (columnId != OrganizerId::NameColumn || row < 0 || row >= GetNumRows() || !mContainer)
        return nullptr;
    COMPtr<INameableObject> item;
    // The row is translated to a container index first. An item that has no name interface, or a
    // null name, gives an empty cell, so its row can still be seen and dragged.
    mContainer->GetItemAs(mOrder[static_cast<std::size_t>(row)], INameableObject::iid, item.putVoid());
    IAutoORXString *name = item ? item->GetName() : nullptr;
    return new NameText(name ? *name : ORX::String());
}

void OrganizerData::Move(const std::vector<std::uint32_t> &rows, long position)
{
    std::size_t at = static_cast<std::size_t>(std::max(position, 0L));
    std::vector<std::uint32_t> moved;
    // The moved indices are collected before anything is erased, since erasing shifts the rows
    // behind it. Rows outside the list are ignored here and in the loop below.
    for (std::uint32_t row : rows)
        if (row < mOrder.size())
            moved.push_back(mOrder[row]);
    // Going from the back keeps the smaller row numbers valid, which needs rows in ascending order
    // without duplicates. Each row erased before the insertion point pulls that point down by one.
    // With A B C D E, rows 0 and 2 and position 4, A and C are taken out, the point falls from 4
    // to 2 in B D E, and the result is B D A C E.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    {
        if (*row >= mOrder.size())
            continue;
        mOrder.erase(mOrder.begin() + *row);
        // A row equal to the insertion point does not lower it, so dropping a row onto its own
        // place leaves the order as it was.
        if (*row < at)
            --at;
    }
    // A position beyond the end becomes an append.
    at = std::min(at, mOrder.size());
    mOrder.insert(mOrder.begin() + static_cast<std::ptrdiff_t>(at), moved.begin(), moved.end());
    NotifyRevert();
}

// ---- The grid ----

OrganizerGrid::OrganizerGrid(TWindow *parent, OrganizerData &data, TModule *module)
    : NKGrid::Latticor(parent, module, NKGrid::GridInsertLine | NKGrid::GridRowReplace | NKGrid::GridFlat),
      mData(data)
{
}

void OrganizerGrid::OnReorderRows(unsigned long count, unsigned long *rows, unsigned long insertPos)
{
    // A drop above the first row arrives as a negative position.
    mData.Move(std::vector<std::uint32_t>(rows, rows + count), static_cast<long>(insertPos));
}

// ---- The dialog ----

OrganizerDialog::OrganizerDialog(TWindow *parent, const ORX::String &caption, IKestraneDocument *show,
                                 IContainer *container, TModule *module)
    : TDialog(parent, kOrganizerDialog, module), mCaption(caption), mShow(show), mData(container),
      mGrid(new OrganizerGrid(this, mData, module))
{
    new TButton(this, IDOK);
    new TButton(this, IDCANCEL);
    // The placeholder gets a window object so that ChildWithId can find it in SetupWindow.
    new TStatic(this, OrganizerId::GridPlace);
    mGrid->SetDrawRowNumbers(false);
    mGrid->SetShowRowNumbers(true);
    mGrid->SetHideHorizontalScrollBar(true);
    mGrid->SetShowColumnTitles(true);
    mGrid->SetGridFont(OWLUtil::CreatePointFont(8, 0, false, false, ORX::String("MS Sans Serif"), false),
                       false);
    mGrid->AddColumn(OrganizerId::NameColumn, ORX::String("Name"), -1, 1, new NKGrid::GridStaticText);
}

OrganizerDialog::~OrganizerDialog()
{
    // The grid is a child window, which goes after the order it shows.
    mGrid->SetDataSource(nullptr);
}

void OrganizerDialog::SetupWindow()
{
    TDialog::SetupWindow();
    SetCaption(mCaption);
    // The static control only reserves the grid's place in the template. It is hidden, and the
    // grid is then moved over it.
    if (TWindow *place = ChildWithId(OrganizerId::GridPlace))
        place->Show(SW_HIDE);
    OWLUtil::MoveWindowOverDlgItem(*this, *mGrid, OrganizerId::GridPlace);
    mGrid->SetDataSource(&mData);
    mGrid->GetRowPane()->SetHighLightRow(false);
    mGrid->GetRowPane()->SetHighLightInsert(true);
    mGrid->SetColumnWidthInCharacters(OrganizerId::NameColumn, 32);
}

void OrganizerDialog::CmOk()
{
    TDialog::CmOk();
    IContainer *container = mData.Container();
    if (GetModalResult() != IDOK || !mShow || !container)
        return;
    // Two lists run in parallel: order holds the raw pointers the action call takes, and items
    // holds the references that keep them valid until that call is done.
    std::vector<COMPtr<IUnknown>> items;
    std::vector<IUnknown *> order;
    for (std::uint32_t index : mData.Order())
    {
        COMPtr<IUnknown> item;
        container->GetItem(index, item.put());
        // The raw pointer has to be taken before the next line moves item away.
        order.push_back(item.get());
        items.push_back(std::move(item));
    }
    ORX::String name("Organize");
    const COMPtr<IAction> action(
        container->CreateOrganizeAction(&name, static_cast<DWORD>(order.size()), order.data()));
    // The order changes only when the show executes the action; if the container makes none,
    // everything stays as it was.
    if (action)
        mShow->ExecuteAction(action.get());
}

void RunOrganizerDialog(TWindow *parent, const ORX::String &caption, IContainer *container,
                        IKestraneDocument *show, TModule *module)
{
    OrganizerDialog dialog(parent, caption, show, container, module);
    dialog.Execute();
}

/*
 * Shows the working list in a grid and turns button clicks and row drags into edits of it. The
 * constructor reads the channels and sets up the columns; SetupWindow attaches the list once the
 * windows exist, and the destructor detaches it. The edits go through the data object, which
 * notifies the grid, so the handlers don't redraw anything themselves. CmOk is the one place that
 * passes the result to the document.
 */
#include "kscore/dialogs/ChannelOrganizerDialog.h"

#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "latticor/GridCellClasses.h"
#include "latticor/RowNumbersPane.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TStatic.h"
#include <algorithm>

namespace {
namespace OrganizerId = ChannelOrganizerId;

// These positions hold only until layout runs; after that, the Insert button's size serves for all
// four buttons.
const DialogItem kOrganizerItems[] = {
    {"static", OrganizerId::GridPlace, "Static", 7, 7, 440, 220, SS_LEFT},
    {"button", OrganizerId::Insert, "Insert...", 455, 7, 50, 14, WS_TABSTOP},
    {"button", OrganizerId::Delete, "Delete", 455, 25, 50, 14, WS_TABSTOP},
    {"button", IDOK, "OK", 400, 236, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 455, 236, 50, 14, WS_TABSTOP},
};
const DialogResource kOrganizerDialog{
    "Channel Organizer", 0, 0, 512, 257, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 8,
    kOrganizerItems};

const ORX::String kOrganizerCaption("Kestrane");
constexpr LONG kMostInserted = 100;
} // namespace

// ---- The grid ----

ChannelOrganizerGrid::ChannelOrganizerGrid(ChannelOrganizerDialog &dialog, ChannelOrganizerData &data,
                                           TModule *module)
    : NKGrid::Latticor(&dialog, module, NKGrid::GridInsertLine | NKGrid::GridRowReplace | NKGrid::GridFlat),
      mData(data)
{
}

void ChannelOrganizerGrid::OnSetupDC(TDC &dc, int column, int row, NKGrid::CellState state, bool,
                                     bool highlighted)
{
    NKGrid::Latticor::OnSetupDC(dc, column, row, state, false, highlighted);
}

TColor ChannelOrganizerGrid::GetBackgroundColor(TColor colour, int, int row, bool, bool)
{
    // A row outside the list keeps the colour the grid proposed, and the check also guards the
    // index.
    if (row >= 0 && row < mData.GetNumRows() && !mData.Rows()[static_cast<std::size_t>(row)].IsUsed())
        return kUnusedColour;
    return colour;
}

void ChannelOrganizerGrid::OnReorderRows(unsigned long count, unsigned long *rows, unsigned long insertPos)
{
    // A drop above the first row arrives as a negative position.
    const long destination = static_cast<long>(insertPos) < 0 ? 0 : static_cast<long>(insertPos);
    // Only the low end is handled here, as Move itself clamps a position past the last row.
    mData.Move(std::vector<std::uint32_t>(rows, rows + count), static_cast<std::uint32_t>(destination));
}

// ---- The dialog ----

DEFINE_RESPONSE_TABLE1(ChannelOrganizerDialog, TDialog)
EV_BN_CLICKED(OrganizerId::Insert, CmInsert),
    EV_BN_CLICKED(OrganizerId::Delete, CmDelete), EV_WM_SIZE, END_RESPONSE_TABLE;

ChannelOrganizerDialog::ChannelOrganizerDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
    : TDialog(parent, kOrganizerDialog, module), mDocument(document),
      mData(document ? document->GetChannelMap() : nullptr),
      mGrid(new ChannelOrganizerGrid(*this, mData, module))
{
    // The controls come from the dialog template; these objects wrap them so that ChildWithId can
    // find them by id in SetupWindow and layout.
    for (int id :
         {OrganizerId::Insert, OrganizerId::Delete, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)})
        new TButton(this, id);
    new TStatic(this, OrganizerId::GridPlace);
    mGrid->SetShowRowNumbers(true);
    mGrid->SetDrawRowNumbers(false);
    mGrid->SetHideHorizontalScrollBar(true);
    mGrid->SetShowColumnTitles(true);
    mGrid->SetGridFont(OWLUtil::CreatePointFont(8, 0, false, false, ORX::String("MS Sans Serif"), false),
                       false);
    using Column = ChannelOrganizerData::Column;
    mGrid->AddColumn(Column::kChannelColumn, ORX::String("Channel"), -1, 1, new NKGrid::GridStaticText);
    mGrid->AddColumn(Column::kStatusColumn, ORX::String("Status"), -1, 1, new NKGrid::GridStaticText);
    mGrid->AddColumn(Column::kNameColumn, ORX::String("Name"), -1, 1, new NKGrid::GridStaticText);
    mGrid->AddColumn(Column::kFixturesColumn, ORX::String("Fixtures"), -1, 1, new NKGrid::GridStaticText);
}

ChannelOrganizerDialog::~ChannelOrganizerDialog()
{
    // The grid is a child window, which goes after the list it shows.
    mGrid->SetDataSource(nullptr);
}

void ChannelOrganizerDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The placeholder is hidden but keeps its rectangle, which the grid takes over next.
    if (TWindow *place = ChildWithId(OrganizerId::GridPlace))
        place->Show(SW_HIDE);
    OWLUtil::MoveWindowOverDlgItem(*this, *mGrid, OrganizerId::GridPlace);
    mGrid->SetDataSource(&mData);
    mGrid->GetRowPane()->SetHighLightRow(false);
    mGrid->GetRowPane()->SetHighLightInsert(true);
    using Column = ChannelOrganizerData::Column;
    // The title sets the width here, since the cells hold just row numbers.
    mGrid->SetColumnWidth(Column::kChannelColumn, "Channel");
    // Wide enough for "Un-used", which is wider than the title.
    mGrid->SetColumnWidth(Column::kStatusColumn, "Un-used");
    mGrid->SetColumnWidthInCharacters(Column::kNameColumn, 32);
    mGrid->SetColumnWidthInCharacters(Column::kFixturesColumn, 64);
    layout();
}

void ChannelOrganizerDialog::CmInsert()
{
    // The new rows go in at the first row the grid reports as selected. With row 4 and a count of
    // 2, rows 4 and 5 become unused and the old row 4 moves to 6.
    const std::vector<int> selected = mGrid->GetSelectedRows();
    if (selected.empty())
    {
        ::MessageBox(GetHandle(), ORX::String("Please select a point to insert channels"), kOrganizerCaption,
                     MB_OK);
        return;
    }
    LONG count = 1;
    if (RunIntDialog(this, kOrganizerCaption, ORX::String("Number of channels to insert:"), count,
                     GetModule()) != IDOK)
        return;
    // The typed number is forced into range without a message: 0 becomes 1, and 250 becomes 100.
    count = std::clamp<LONG>(count, 1, kMostInserted);
    mData.InsertUnused(static_cast<std::uint32_t>(selected.front()), static_cast<std::uint32_t>(count));
}

void ChannelOrganizerDialog::CmDelete()
{
    // The whole selection is checked before anything is removed, so one used row among the
    // selected stops the deletion with the list unchanged. The rows are passed on in the grid's
    // order, which must be ascending for DeleteRows.
    std::vector<std::uint32_t> rows;
    for (int row : mGrid->GetSelectedRows())
    {
        if (mData.Rows()[static_cast<std::size_t>(row)].IsUsed())
        {
            ::MessageBox(
                GetHandle(),
                ORX::String("The channel organizer can only remove unused channels, please delete the "
                            "fixtures on the channel first"),
                kOrganizerCaption, MB_OK);
            return;
        }
        rows.push_back(static_cast<std::uint32_t>(row));
    }
    // The selection is cleared while its row numbers still fit the list; after the deletion they
    // would point at other rows.
    mGrid->ClearSelection(false);
    mData.DeleteRows(static_cast<std::uint32_t>(rows.size()), rows.data());
}

void ChannelOrganizerDialog::CmOk()
{
    // The base ends the dialog and sets the result. The order is handed over only if that result
    // is IDOK, so a close that did not go through leaves the show alone.
    TDialog::CmOk();
    if (GetModalResult() == IDOK && mDocument)
        mDocument->OrganizeChannels(mData.Order());
}

void ChannelOrganizerDialog::EvSize(UINT, const TSize &)
{
    layout();
}

void ChannelOrganizerDialog::layout()
{
    // A size message can arrive before the window and its controls are ready, and then there is
    // nothing to place.
    if (!IsCreated())
        return;
    TWindow *insert = ChildWithId(OrganizerId::Insert);
    if (!insert)
        return;
    const TRect client = GetClientRect();
    const int cx = client.Width();
    const int cy = client.Height();
    const int w = insert->GetWindowRect().Width();
    const int h = insert->GetWindowRect().Height();
    // Margins and gaps are 10 pixels. With a client area of 800 by 500 and buttons of 75 by 23,
    // the grid is 695 by 447 and ends at x 705, and the right-hand buttons start at 715.
    mGrid->MoveWindow(10, 10, cx - w - 30, cy - h - 30, true);
    const auto place = [this, w, h](int id, int x, int y) {
        if (TWindow *button = ChildWithId(id))
            button->MoveWindow(x, y, w, h, true);
    };
    place(OrganizerId::Insert, cx - w - 10, 10);
    place(OrganizerId::Delete, cx - w - 10, h + 20);
    place(IDCANCEL, cx - w - 10, cy - h - 10);
    // OK stands one button width and one gap left of Cancel: at x 630 in the same example.
    place(IDOK, cx - 2 * w - 20, cy - h - 10);
}

void RunChannelOrganizerDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    // The dialog and its list live only for this call. The result of Execute is not needed,
    // because CmOk has already passed the order on.
    ChannelOrganizerDialog dialog(parent, document, module);
    dialog.Execute();
}

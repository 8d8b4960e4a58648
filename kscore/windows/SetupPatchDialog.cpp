/*
 * Lets the user patch lights to dimmers by working on a copy of the rows and handing the changed
 * ones to the show as one action. Typing, the map and the buttons all change the current half of a
 * row in mSource, then the two mark vectors of the map are rebuilt from those rows; ModifyPatch
 * later compares current with initial. Dimmers are zero-based numbers running through all eight
 * universes, and the map turns them into cells of the shown one. A timer refills mOutput for the
 * map, while On, Off and Rem Dim go straight to the engine. StopEditing must run before mSource
 * goes, since the grid outlives it.
 */
#include "kscore/windows/SetupPatchDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridPane.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TextMetrics.h"

#include <algorithm>
#include <string>

namespace {
using namespace PatchDialogId;

// Positions here are in dialog units and hold until Layout moves the buttons by pixels. GridPlace
// and MapPlace are placeholders that SetupWindow hides; the real grid and map are child windows
// made in the constructor.
const DialogItem kItems[] = {
    {"button", IDOK, "OK", 531, 268, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 585, 268, 50, 14, WS_TABSTOP},
    {"static", GridPlace, "", 7, 21, 251, 237, 0},
    {"button", Clear, "Clear", 7, 268, 50, 14, WS_TABSTOP},
    {"button", Default, "Default", 60, 268, 50, 14, WS_TABSTOP},
    {"button", Apply, "Apply", 479, 268, 50, 14, WS_TABSTOP},
    {"static", -1, "Patch:", 7, 7, 77, 8, SS_LEFT},
    {"button", Patch, "<< Patch", 265, 19, 50, 14, WS_TABSTOP},
    {"static", MapPlace, "", 322, 21, 313, 237, WS_BORDER},
    {"button", Next, "Next", 265, 229, 50, 14, WS_TABSTOP},
    {"button", Prev, "Prev", 265, 246, 50, 14, WS_TABSTOP},
    {"button", On, "On", 266, 138, 50, 14, WS_TABSTOP},
    {"button", Off, "Off", 266, 155, 50, 14, WS_TABSTOP},
    {"button", RemDimNext, "Rem Dim (N)", 266, 192, 50, 14, WS_TABSTOP},
    {"button", RemDimPrev, "Rem Dim (P)", 266, 210, 50, 14, WS_TABSTOP},
    {"button", RemDim, "Rem Dim", 266, 173, 50, 14, WS_TABSTOP},
};
// WS_THICKFRAME makes the dialog resizable, which is why EvSize lays the controls out again.
const DialogResource kDialog{
    "Setup Patch ", 0, 0, 642, 289, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER, 8,
    kItems};

// Pixels, unlike the dialog units of the template above.
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
// The middle column's buttons from the bottom up, 29 pixels apart.
constexpr int kColumnFromBottom[] = {Prev, Next, RemDimPrev, RemDimNext, RemDim, Off, On};

// May give null for an id without a child window, so callers test the result.
TWindow *Control(TWindow &dialog, int id)
{
    return dialog.ChildWithId(id);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(SetupPatchDialog, TDialog)
    EV_COMMAND(PatchDialogId::Clear, CmClear),
    EV_COMMAND(PatchDialogId::Default, CmDefault),
    EV_COMMAND(PatchDialogId::Apply, CmApply),
    EV_COMMAND(PatchDialogId::Patch, CmPatch),
    EV_COMMAND(PatchDialogId::Next, CmNext),
    EV_COMMAND(PatchDialogId::Prev, CmPrev),
    EV_COMMAND(PatchDialogId::On, CmOn),
    EV_COMMAND(PatchDialogId::Off, CmOff),
    EV_COMMAND(PatchDialogId::RemDim, CmRemDim),
    EV_COMMAND(PatchDialogId::RemDimNext, CmRemDimNext),
    EV_COMMAND(PatchDialogId::RemDimPrev, CmRemDimPrev),
    EV_TCN_SELCHANGE(PatchDialogId::Tabs, TabChanged),
    EV_WM_TIMER,
    EV_WM_SIZE,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

// ---- The grid ----

PatchGrid::PatchGrid(SetupPatchDialog &dialog, TModule *module)
    : NKGrid::Latticor(&dialog, module, NKGrid::GridInsertLine | NKGrid::GridRowReplace), mDialog(dialog)
{
}

void PatchGrid::OnRowSelectionChanged()
{
    // The green marks follow the selection; the grey ones depend on the rows alone and stay as
    // they are.
    mDialog.UpdateRowMarks();
}

// ---- The dimmer map ----

PatchDimmerWindow::PatchDimmerWindow(SetupPatchDialog &dialog, TModule *module)
    : DMXWnd(&dialog, module), mDialog(dialog), mRowMarks(kDimmerCount), mUsedMarks(kDimmerCount)
{
    // The window is its own customizer: the pane asks it for cell colours and reports clicks to
    // it.
    SetCustomizer(this);
}

LONG PatchDimmerWindow::DimmerOf(int index) const
{
    // Cell 5 of universe 2 is dimmer 2 * 512 + 5 = 1029.
    return mUniverse * SetupPatchDialog::kUniverseSize + index;
}

void PatchDimmerWindow::SetCurrentDimmer(LONG dimmer)
{
    mCurrent = dimmer;
    RepaintDimmer(dimmer);
}

void PatchDimmerWindow::RepaintDimmer(LONG dimmer)
{
    const LONG first = mUniverse * SetupPatchDialog::kUniverseSize;
    // Dimmers of other universes have no cell now and are skipped. With universe 1 shown, first is
    // 512, so dimmer 600 repaints cell 88 and dimmer 100 nothing.
    if (dimmer >= first && dimmer < first + SetupPatchDialog::kUniverseSize)
        Pane().InvalidateChannel(static_cast<int>(dimmer - first));
}

TColor PatchDimmerWindow::GetTextColor(int)
{
    return TColor(BYTE(0), BYTE(0), BYTE(0));
}

TColor PatchDimmerWindow::GetBackColor(int index)
{
    const LONG dimmer = DimmerOf(index);
    // The order of the tests is the order of precedence. The selected row's dimmers are normally
    // marked as used too, so the row test has to come before the used test or green would never
    // show.
    if (dimmer == mCurrent)
        return kCurrentColour;
    // The mark vectors hold kDimmerCount entries, so the range is tested before indexing.
    if (dimmer >= 0 && dimmer < kDimmerCount && mRowMarks[static_cast<std::size_t>(dimmer)])
        return kRowColour;
    if (dimmer >= 0 && dimmer < kDimmerCount && mUsedMarks[static_cast<std::size_t>(dimmer)])
        return kUsedColour;
    return TColor(BYTE(255), BYTE(255), BYTE(255));
}

void PatchDimmerWindow::OnCellDoubleClick(int index)
{
    // Patches the cell's dimmer to the selected row directly, without going through the current
    // dimmer.
    mDialog.AssignDimmer(DimmerOf(index));
}

void PatchDimmerWindow::OnCellClick(int index)
{
    SetCurrentDimmer(DimmerOf(index));
}

// ---- The dialog ----

SetupPatchDialog::SetupPatchDialog(TWindow *parent, IKestraneDocument *show, TModule *module)
    : TDialog(parent, kDialog, module), mShow(show), mSource(show), mGrid(new PatchGrid(*this, module)),
      mMap(new PatchDimmerWindow(*this, module)),
      mTabs(new TTabControl(this, PatchDialogId::Tabs, 0, 0, 0, 0))
{
    // Without a show or an engine the dialog still opens, with the full kDimmerCount to step
    // through.
    LightingEngine *engine = show ? show->GetLightingEngine() : nullptr;
    mDimmerCount = engine ? engine->Face().GetDimmerCount() : static_cast<DWORD>(kDimmerCount);
    // Next and Prev wrap at this count; the cap keeps the dimmers they reach inside the mark
    // vectors.
    mDimmerCount = std::min<DWORD>(mDimmerCount, kDimmerCount);
    // Wraps the buttons the template creates, matched by id, so each id here needs an entry in
    // kItems.
    for (int id : {Clear, Default, Apply, Patch, Next, Prev, On, Off, RemDimNext, RemDimPrev, RemDim, IDOK,
                   static_cast<int>(IDCANCEL)})
        new TButton(this, id);
    mGrid->SetShowRowNumbers(false);
    mGrid->SetDrawRowNumbers(false);
    mGrid->SetHideHorizontalScrollBar(true);
    mGrid->SetShowColumnTitles(false);
    mGrid->SetGridFont(OWLUtil::CreatePointFont(8, 0, false, false, ORX::String("MS Sans Serif"), false),
                       false);
    // The dimmer column is the one with an editable cell; the other three are static text.
    mGrid->AddColumn(PatchDataSource::kChannelColumn, "Channel", 0, 1, new NKGrid::GridStaticText);
    mGrid->AddColumn(PatchDataSource::kNameColumn, "Fixture Name", 0, 1, new NKGrid::GridStaticText);
    mGrid->AddColumn(PatchDataSource::kGelColumn, "Gel", 0, 1, new NKGrid::GridStaticText);
    mGrid->AddColumn(PatchDataSource::kDimmerColumn, "Dimmer", 0, 1, new NKGrid::GridText);
    mMap->SetCellCount(kUniverseSize);
    // Gives the map its level range before the window exists; the tab control is brought into line
    // in SetupWindow.
    SelectUniverse(0);
    // A typed dimmer moves the marks as a patched one does.
    mSource.SetDimmerTyped([this] {
        // UpdateUsedMarks changes flags without repainting and UpdateRowMarks returns early when
        // no row is selected, so the whole map is invalidated here in either case.
        UpdateUsedMarks();
        UpdateRowMarks();
        mMap->Pane().InvalidateCells();
    });
    // Both callbacks capture this dialog, so StopEditing has to drop them before it goes.
    mSource.SetDimmerRefused([this](const ORX::String &typed) {
        MessageBox(TypedDimmerRefusal(typed), ORX::String("Kestrane"), MB_OK | MB_ICONEXCLAMATION);
    });
}

SetupPatchDialog::~SetupPatchDialog()
{
    // The grid and the map are child windows, which go after this dialog's own members: an edit still
    // open must not store into rows that are gone.
    StopEditing();
    // The grid still holds a pointer to mSource, which is destroyed as soon as this body ends.
    mGrid->SetDataSource(nullptr);
}

void SetupPatchDialog::StopEditing()
{
    // The callbacks go first, so nothing the abort sets off can reach the dialog. Called from both
    // EvDestroy and the destructor; a second call finds them empty already, and the pane is tested
    // because there may be none.
    mSource.SetDimmerTyped(nullptr);
    mSource.SetDimmerRefused(nullptr);
    if (NKGrid::GridPane *pane = mGrid->GetPane())
        pane->AbortCellEdit();
}

void SetupPatchDialog::SetupWindow()
{
    // The base goes first: the code below needs the window and its controls to exist.
    TDialog::SetupWindow();
    const TSize screen = GetScreenSize();
    const TRect window = GetWindowRect();
    // Centres the window on the screen: 1000 pixels wide on a 1920 pixel screen, it starts at x =
    // 460.
    MoveWindow((screen.cx - window.Width()) / 2, (screen.cy - window.Height()) / 2, window.Width(),
               window.Height(), false);
    for (int place : {GridPlace, MapPlace})
        if (TWindow *hidden = Control(*this, place))
            hidden->Show(SW_HIDE);
    mGrid->SetDataSource(&mSource);
    // Each column as wide as its title; the gel's as a typical gel name, the dimmer's as its widest text.
    mGrid->SetColumnWidth(PatchDataSource::kChannelColumn, "Channel");
    mGrid->SetColumnWidth(PatchDataSource::kNameColumn, "Fixture Name");
    mGrid->SetColumnWidth(PatchDataSource::kDimmerColumn, "Unpatched");
    mGrid->SetColumnWidth(PatchDataSource::kGelColumn, "GELNK119");
    UpdateUsedMarks();
    // Remembers whether the timer really started, so EvDestroy kills no timer that was never set.
    mRefreshing = SetTimer(kRefreshTimer, kRefreshMs) != 0;
    mTabs->SetWindowFont(*OWLUtil::GetStandardFont());
    // Labels count from 1 while tab positions and universes count from 0: tab "1" is universe 0.
    // Eight tabs match the eight universes that mOutput holds.
    for (int u = 1; u <= 8; ++u)
        mTabs->Add(ORX::String(std::to_string(u)));
    // A universe chosen through SelectUniverse before the window opened is kept.
    mTabs->SetSel(mUniverse);
    Layout();
}

void SetupPatchDialog::EvDestroy()
{
    // The refresh reads the engine for this window alone: it ends with the window.
    if (mRefreshing)
        KillTimer(kRefreshTimer);
    mRefreshing = false;
    StopEditing();
    TDialog::EvDestroy();
}

void SetupPatchDialog::Layout()
{
    // A size message can arrive while the window is still being created, before the controls can
    // be moved; SetupWindow lays them out at its end.
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int width = client.Width();
    const int height = client.Height();
    // The 110 pixels are a margin of 10 at each side and a gap of 90 for the middle buttons. A
    // client 1010 wide gives half = 450: grid from 10 to 460, buttons from 465 to 545, map from
    // 550 to 1000.
    const int half = (width - 110) / 2;
    // Taken from dialog units so that the space above the grid scales with the dialog's font.
    const int top = MapDialogRect(TRect(7, 21, 258, 258)).top;
    // Leaves 39 pixels below the grid: a gap of 5, a button of 24 and a margin of 10.
    const int h = height - top - 39;
    const int bottom = top + h;
    mGrid->MoveWindow(10, top, half, h, true);
    mMap->MoveWindow(half + 100, top, half, h, true);
    // The tabs' height follows the font, and their lower edge sits on the map's upper edge.
    const int tabHeight = GetFontTextMetrics(OWLUtil::GetStandardFont()).tmHeight + 10;
    mTabs->MoveWindow(half + 100, top - tabHeight, half, tabHeight, true);
    const auto place = [this](int id, int x, int y) {
        if (TWindow *button = Control(*this, id))
            button->MoveWindow(x, y, kButtonWidth, kButtonHeight, true);
    };
    place(Patch, half + 15, top);
    // The lowest button ends level with the grid; each following one is placed 29 pixels higher,
    // which leaves 5 between buttons.
    int y = bottom - kButtonHeight;
    for (int id : kColumnFromBottom)
    {
        place(id, half + 15, y);
        y -= 29;
    }
    place(Clear, 10, bottom + 5);
    place(Default, 95, bottom + 5);
    // The right-hand buttons are measured from the right edge, 85 pixels apart, so Cancel ends 10
    // pixels from it at any width.
    place(IDCANCEL, width - 90, bottom + 5);
    place(IDOK, width - 175, bottom + 5);
    place(Apply, width - 260, bottom + 5);
}

void SetupPatchDialog::EvSize(UINT, const TSize &)
{
    Layout();
    Invalidate();
}

void SetupPatchDialog::EvTimer(UINT_PTR id)
{
    if (id == kRefreshTimer)
        RefreshLevels();
}

void SetupPatchDialog::RefreshLevels()
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    // Refills in place the buffer whose range SelectUniverse gave to the map. All eight universes
    // are read, whichever is shown.
    if (engine)
        engine->Face().GetOutputLevels(mOutput.data(), static_cast<DWORD>(mOutput.size()));
    mMap->PaintChangedLevels();
}

void SetupPatchDialog::TabChanged(NMHDR &)
{
    SelectUniverse(mTabs->GetSel());
}

void SetupPatchDialog::SelectUniverse(int universe)
{
    // Guards the pointer arithmetic into mOutput below, and also drops the -1 of a tab control
    // with no selection.
    if (universe < 0 || universe >= 8)
        return;
    mUniverse = universe;
    // Read at once, so the new universe does not start from levels of the last timer tick.
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (engine)
        engine->Face().GetOutputLevels(mOutput.data(), static_cast<DWORD>(mOutput.size()));
    mMap->Pane().SetPercent(false);
    mMap->SetUniverse(universe);
    // Universe 3 covers bytes 1536 up to, but not including, 2048.
    const BYTE *first = mOutput.data() + kUniverseSize * universe;
    mMap->SetLevels(first, first + kUniverseSize);
}

void SetupPatchDialog::AssignDimmer(LONG dimmer)
{
    const int row = mGrid->GetSelectedRow();
    if (row < 0 || row >= mSource.GetNumRows())
        return;
    // Changes the working copy alone; initial keeps the old dimmer, and that difference is what
    // makes ModifyPatch pick up the row.
    mSource.Rows()[static_cast<std::size_t>(row)].current.dimmer = dimmer;
    mGrid->RefreshRow(row);
    UpdateRowMarks();
    UpdateUsedMarks();
}

void SetupPatchDialog::UpdateRowMarks()
{
    const int row = mGrid->GetSelectedRow();
    if (row < 0 || row >= mSource.GetNumRows())
        return;
    std::vector<bool> &marks = mMap->RowMarks();
    // The vector spans all universes, so marks of the row selected before are cleared wherever
    // they were.
    std::fill(marks.begin(), marks.end(), false);
    mMap->Pane().InvalidateCells();
    const PatchRow &patch = mSource.Rows()[static_cast<std::size_t>(row)];
    const LONG dimmer = patch.current.dimmer;
    if (dimmer == kNoDimmer)
        return;
    // The marks of a light that runs past the last dimmer stop there.
    const LONG end = std::min<LONG>(dimmer + PatchDataSource::Footprint(patch), kDimmerCount);
    // A light of 4 dimmers at 510 marks 510 to 513 across two universes; with universe 0 shown,
    // RepaintDimmer acts on 510 and 511 and ignores the rest.
    for (LONG d = dimmer; d < end; ++d)
    {
        marks[static_cast<std::size_t>(d)] = true;
        mMap->RepaintDimmer(d);
    }
}

void SetupPatchDialog::UpdateUsedMarks()
{
    std::vector<bool> &marks = mMap->UsedMarks();
    // Rebuilt from nothing after a change, because lights may share dimmers: a flag does not tell
    // how many rows use it, so clearing one row's range could unmark another's.
    std::fill(marks.begin(), marks.end(), false);
    for (const PatchRow &row : mSource.Rows())
    {
        const LONG dimmer = row.current.dimmer;
        if (dimmer == kNoDimmer)
            continue;
        const LONG end = std::min<LONG>(dimmer + PatchDataSource::Footprint(row), kDimmerCount);
        for (LONG d = dimmer; d < end; ++d)
            marks[static_cast<std::size_t>(d)] = true;
    }
}

void SetupPatchDialog::CmClear()
{
    // Every row is unpatched, selected or not, in the dialog's copy.
    for (PatchRow &row : mSource.Rows())
        row.current.dimmer = kNoDimmer;
    UpdateUsedMarks();
    mGrid->Refresh();
}

void SetupPatchDialog::CmDefault()
{
    // Rows take consecutive dimmers in list order, one per row whatever the footprint: the first
    // row gets 0, the third gets 2.
    LONG dimmer = 0;
    for (PatchRow &row : mSource.Rows())
    {
        // Rows past the last dimmer have none to take.
        row.current.dimmer = dimmer < kDimmerCount ? dimmer : kNoDimmer;
        ++dimmer;
    }
    UpdateUsedMarks();
    mGrid->Refresh();
}

void SetupPatchDialog::CmPatch()
{
    AssignDimmer(mMap->GetCurrentDimmer());
}

void SetupPatchDialog::CmNext()
{
    const LONG current = mMap->GetCurrentDimmer();
    // With 1024 dimmers, 5 goes to 6 and 1023 wraps to 0. Having no current dimmer (-1) also
    // starts at 0.
    const LONG next = current == -1 || current + 1 >= static_cast<LONG>(mDimmerCount) ? 0 : current + 1;
    mMap->SetCurrentDimmer(next);
}

void SetupPatchDialog::CmPrev()
{
    const LONG current = mMap->GetCurrentDimmer();
    // The mirror of CmNext: with 1024 dimmers, both 0 and -1 go to 1023.
    const LONG previous = current <= 0 ? static_cast<LONG>(mDimmerCount) - 1 : current - 1;
    mMap->SetCurrentDimmer(previous);
}

void SetupPatchDialog::RequestLevels(const std::vector<std::pair<DWORD, BYTE>> &levels)
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    // Without an engine or any level there is nothing to fade, and the request ends quietly.
    if (!engine || levels.empty())
        return;
    std::vector<TimedFadeList::Target> targets;
    targets.reserve(levels.size());
    for (const auto &[dimmer, level] : levels)
        targets.push_back({dimmer, level});
    engine->Face().StartChannelFades(targets.data(), static_cast<DWORD>(targets.size()));
}

void SetupPatchDialog::CmOn()
{
    const LONG current = mMap->GetCurrentDimmer();
    // -1 means no dimmer has been chosen; the test keeps it from becoming a huge DWORD.
    if (current != -1)
        RequestLevels({{static_cast<DWORD>(current), BYTE(255)}});
}

void SetupPatchDialog::CmOff()
{
    const LONG current = mMap->GetCurrentDimmer();
    if (current != -1)
        RequestLevels({{static_cast<DWORD>(current), BYTE(0)}});
}

void SetupPatchDialog::CmRemDim()
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (!engine)
        return;
    // Reads the output afresh, as mOutput may lag by a timer tick.
    std::array<BYTE, 8 * kUniverseSize> output{};
    engine->Face().GetOutputLevels(output.data(), static_cast<DWORD>(output.size()));
    // A dimmer this dialog began to bring up a moment ago (the last Rem Dim, On) may not show in the output
    // yet; where its fade is going darkens it too.
    std::array<BYTE, 8 * kUniverseSize> fading{};
    engine->Face().GetFadeTargets(fading.data(), static_cast<DWORD>(fading.size()));
    const LONG current = mMap->GetCurrentDimmer();
    std::vector<std::pair<DWORD, BYTE>> levels;
    // Dimmers that are dark and stay dark are left out. With 10 current, 3 lit and 7 fading up,
    // the request is 3 to 0, 7 to 0 and 10 to 255. Without a current dimmer no d matches -1, so
    // all lit ones go dark.
    for (DWORD d = 0; d < output.size(); ++d)
    {
        if (static_cast<LONG>(d) == current)
            levels.emplace_back(d, BYTE(255));
        else if (output[d] != 0 || fading[d] != 0)
            levels.emplace_back(d, BYTE(0));
    }
    RequestLevels(levels);
}

void SetupPatchDialog::CmRemDimNext()
{
    // The move comes first: CmRemDim then raises the new current dimmer and darkens the one just
    // left, so repeated presses walk one lamp along the rig.
    CmNext();
    CmRemDim();
}

void SetupPatchDialog::CmRemDimPrev()
{
    CmPrev();
    CmRemDim();
}

void SetupPatchDialog::ModifyPatch()
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (!engine)
        return;
    COMPtr<PatchFixtureAction> action(new PatchFixtureAction(ORX::String("Modify Patch"), &engine->Edits()));
    // Unchanged rows stay out of the action, so undoing it does not touch them.
    for (const PatchRow &row : mSource.Rows())
        if (PatchDataSource::Differs(row.current, row.initial))
            action->AddRow(row.current);
    mShow->ExecuteAction(action.get());
}

void SetupPatchDialog::CmApply()
{
    ModifyPatch();
}

void SetupPatchDialog::CmOk()
{
    // The patch is handed over while the dialog is still open, before the base closes it.
    ModifyPatch();
    TDialog::CmOk();
}

void RunSetupPatchDialog(TWindow *parent, IKestraneDocument *show, TModule *module)
{
    SetupPatchDialog dialog(parent, show, module);
    // Modal: returns once the dialog is closed, and the dialog object is then destroyed here.
    dialog.Execute();
}

/*
 * Presents the show's cues as a grid with multiple selection and turns clicks, keys and menu
 * choices into calls on the show and its cue manager. The constructor fetches the cue collection,
 * makes the data source and adds the columns; painting adds the cyan loaded row and the warning
 * icons. BuildCueMenu decides what can be chosen, OnContextMenu tracks the menu, and RunCueCommand
 * carries out the id it returns. Some commands act on the whole selection, others on the clicked
 * row. mMarkedRow links painting to OnCurrentCueChanged, which must repaint the row that was
 * loaded before.
 */
#include "kscore/windows/CueWindow.h"

#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/document/cues/grid/CueDataSource.h"
#include "kscore/document/cues/pages/SceneCuesSheet.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/IShowClipboard.h"
#include "kscore/model/ISceneCue.h"
#include "kscore/windows/CueToolsDialog.h"
#include "kscore/windows/InsertCopyCueDialog.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridPane.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/VirtualKeys.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <algorithm>

namespace {

using namespace NKGrid;

struct TimeColumn
{
    int id;
    const char *heading;
    bool shown;
};
// Every time column is added to the grid, but only "Up (F)" and "Dn (F)" start visible; the other
// eight are hidden.
constexpr TimeColumn kTimes[] = {
    {CueWindow::kTimeColumns[0], "Up (F)", true},      {CueWindow::kTimeColumns[1], "Up (W)", false},
    {CueWindow::kTimeColumns[2], "Dn (F)", true},      {CueWindow::kTimeColumns[3], "Dn (W)", false},
    {CueWindow::kTimeColumns[4], "Colour (F)", false}, {CueWindow::kTimeColumns[5], "Colour (W)", false},
    {CueWindow::kTimeColumns[6], "Beam (F)", false},   {CueWindow::kTimeColumns[7], "Beam (W)", false},
    {CueWindow::kTimeColumns[8], "Focus (F)", false},  {CueWindow::kTimeColumns[9], "Focus (W)", false},
};
constexpr int kUserLock = GridColumn::ColUserLock;
// Every cell of a show locked against all edits.
constexpr DWORD kShowLocked = 2;

// The warning icons, drawn once: a short fade (an amber clock face), a scene without values (a hollow
// box) and sub-scene effects (a blue wave).
TBitmap DrawIcon(int kind)
{
    TBitmap icon(CueWindow::kIconSize, CueWindow::kIconSize);
    TMemoryDC dc(icon);
    // The shapes cover only part of the bitmap, and OnPaintCell copies the whole square, so the
    // rest needs a colour of its own.
    dc.FillRect(TRect(0, 0, CueWindow::kIconSize, CueWindow::kIconSize), TBrush(TColor::White));
    switch (kind)
    {
    case 0:
        dc.SelectObject(TPen(TColor(128, 64, 0)));
        dc.SelectObject(TBrush(TColor(255, 200, 0)));
        dc.Ellipse(1, 1, 15, 15);
        dc.MoveTo(8, 8);
        dc.LineTo(8, 3);
        dc.MoveTo(8, 8);
        dc.LineTo(12, 8);
        break;
    case 1:
        dc.SelectObject(TPen(TColor(96, 96, 96)));
        dc.SelectObject(TBrush(TColor::White));
        dc.Rectangle(2, 2, 14, 14);
        dc.MoveTo(3, 13);
        dc.LineTo(13, 3);
        break;
    default: {
        dc.SelectObject(TPen(TColor(0, 64, 192)));
        const TPoint wave[] = {{1, 9}, {4, 4}, {7, 9}, {10, 13}, {13, 8}, {15, 5}};
        dc.Polyline(wave);
        break;
    }
    }
    return icon;
}

} // namespace

// The cue classes are kept by pointer, so the caller's vector must outlive the window. The three
// icons are drawn once here, and their order must match the warning bits in OnPaintCell.
CueWindow::CueWindow(IKestraneDocument *show, TModule *module, TWindow *parent, CueWindowObserver *observer,
                     const std::vector<COMPtr<ICueClass>> *cueClasses)
    : Latticor(parent, module, GridInsertLine | GridRowReplace), mShow(show),
      mDocument(QueryAs<IDocument>(show)), mObserver(observer),
      mCueClasses(cueClasses), mIcons{DrawIcon(0), DrawIcon(1), DrawIcon(2)}
{
    // Without a show the manager and the collection stay null, and cueCount then answers 0.
    if (mShow)
        mCueManager = COMPtr<ICueManager>(mShow->GetCueManager());
    if (mCueManager)
        mCueManager->GetCues(mCues.put());
    mSource = new CueDataSource(mShow.get());
    SetDataSource(mSource);
    SetMultiRowSelect(true);

    AddColumn(CueDataSource::kNumberColumn, "Cue", -1, kUserLock, new GridStaticText);
    AddColumn(CueDataSource::kTypeColumn, "Type", -1, kUserLock, new GridStaticText);
    AddColumn(CueDataSource::kIndicatorColumn, "Ind.", -1, kUserLock, new GridStaticText);
    auto *fadeTypes = new GridStringList;
    fadeTypes->AddString("Auto Fade");
    fadeTypes->AddString("Manual Fade");
    AddColumn(CueDataSource::kFadeTypeColumn, "Fade Type", -1, 1, fadeTypes);
    for (const TimeColumn &time : kTimes)
    {
        AddColumn(time.id, time.heading, -1, kUserLock, new GridText);
        SetColumnWidthInCharacters(time.id, 10);
        HideColumn(time.id, !time.shown);
    }
    AddColumn(CueDataSource::kNameColumn, "Cue Name", -1, kUserLock, new GridText);
    SetColumnWidthInCharacters(CueDataSource::kNameColumn, 20);
    AddColumn(CueDataSource::kPromptColumn, "Prompt", -1, kUserLock, new GridText);
    SetColumnWidthInCharacters(CueDataSource::kPromptColumn, 16);
    AddColumn(CueDataSource::kNotesColumn, "Notes", -1, kUserLock, new GridText);
    AddColumn(CueDataSource::kPowerColumn, "Power(kW)", -1, kUserLock, new GridStaticText);

    SetColumnWidth(CueDataSource::kTypeColumn, "Scene Cue");
    SetColumnWidth(CueDataSource::kFadeTypeColumn, "Manual Fade");
    // These two are the time columns visible from the start; they take the width of a sample time
    // in place of the ten characters set above.
    SetColumnWidth(kTimeColumns[0], "00:00.000");
    SetColumnWidth(kTimeColumns[2], "00:00.000");
}

CueWindow::~CueWindow() = default;

void CueWindow::SetupWindow()
{
    Latticor::SetupWindow();
    // An index of -1 means that no cue is loaded, and the list then stays where it is. The base
    // class sets the grid up before it is scrolled.
    if (followLoadedCue && mCueManager && mCueManager->GetLoadedCueIndex() != -1)
        GotoRow(mCueManager->GetLoadedCueIndex());
}

// A missing show or a failed query counts as not locked.
bool CueWindow::isProtected()
{
    DWORD level = 0;
    return mShow && SUCCEEDED(mShow->GetProtectionLevel(&level)) && level >= kShowLocked;
}

int CueWindow::cueCount()
{
    DWORD count = 0;
    if (mCues)
        mCues->GetCount(&count);
    return static_cast<int>(count);
}

std::vector<LONG> CueWindow::selectedPositions()
{
    // The show takes positions as LONG while the grid gives int; the order of the grid's selection
    // is kept.
    std::vector<LONG> positions;
    for (int row : GetSelectedRows())
        positions.push_back(row);
    return positions;
}

// Gathers the selected scene cues for one common property sheet. Rows of another kind are passed
// over, and no sheet opens when none remain.
void CueWindow::showScenesProperties()
{
    InterfaceArray<IProperties> scenes(32);
    for (int row : GetSelectedRows())
        if (COMPtr<IProperties> properties = QueryAs<IProperties>(sceneCueAt(row).get()))
            scenes.Add(properties.get());
    if (scenes.GetSize() != 0)
        ShowSceneCuesProperties(mShow.get(), this, scenes);
}

// Null when the row is out of range or its cue is not a scene cue. A row of -1 is allowed, so
// callers can pass GetSelectedRow() without a test.
COMPtr<ISceneCue> CueWindow::sceneCueAt(int row)
{
    COMPtr<ISceneCue> cue;
    if (mCues && row >= 0 && row < cueCount())
        mCues->GetItemAs(static_cast<DWORD>(row), ISceneCue::iid, cue.putVoid());
    return cue;
}

// A locked show overrides the state of every cell; otherwise the base class decides.
NKGrid::CellState CueWindow::GetCellState(int column, int row)
{
    return isProtected() ? NKGrid::CellLocked : Latticor::GetCellState(column, row);
}

// Besides choosing the colour, painting the loaded row records it in mMarkedRow, so this call has
// an effect that OnCurrentCueChanged relies on.
TColor CueWindow::GetBackgroundColor(TColor colour, int, int row, bool, bool)
{
    if (!mCueManager || row != mCueManager->GetLoadedCueIndex())
        return colour;
    // The row painted cyan is the one to repaint plain when the loaded cue moves on, the first cue loaded
    // with the list included.
    mMarkedRow = row;
    return TColor::LtCyan;
}

void CueWindow::OnRowDoubleClick(int row)
{
    // The menu's "Goto Cue" passes the same false; "Cut to Cue" passes true.
    if (row != -1 && mCueManager)
        mCueManager->GoToCue(row, false);
}

void CueWindow::OnRowSelectionChanged()
{
    const std::vector<int> rows = GetSelectedRows();
    // The observer hears of a single cue only: a selection of row 4 reports 4, while rows 4 and 5
    // together, or no row, report -1.
    const int selected = rows.size() == 1 ? rows.front() : -1;
    if (mObserver)
        mObserver->OnCueSelected(selected);
}

void CueWindow::OnKeyDown(unsigned key, unsigned, unsigned)
{
    const int anchor = GetSelectedRow();
    if (anchor == -1 || !mShow)
        return;
    if (key == VK_INSERT)
    {
        // Insert makes a cue of the first class in the list, so the order in which the caller
        // supplies the classes matters.
        ClassId sceneCueClass = 0;
        if (mCueClasses && !mCueClasses->empty())
            if (COMPtr<IZAFClassObject> object = QueryAs<IZAFClassObject>(mCueClasses->front().get()))
                object->GetClassId(&sceneCueClass);
        if (mShow->InsertNewCue(anchor, sceneCueClass) == S_OK)
            SelectRow(anchor, true, true);
    }
    else if (key == VK_DELETE && anchor < cueCount())
    {
        // Only the anchor row goes, where the menu's Delete takes the whole selection. The grid is
        // made with an insert line, so the anchor can lie past the cues: with 5 cues, row 5 fails
        // the count test.
        mShow->DeleteCues({anchor});
    }
}

void CueWindow::OnColWidthsChanged()
{
    if (mDocument)
        mDocument->SetModified(TRUE);
}

// Only the indicator column is painted here. Its icons are set from the right edge leftwards
// without gaps: a cue with the first and third warnings has the first icon at the edge and the
// third directly to its left.
void CueWindow::OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool selected, bool highlighted)
{
    if (column != CueDataSource::kIndicatorColumn)
    {
        Latticor::OnPaintCell(dc, column, row, rect, selected, highlighted);
        return;
    }
    // The whole cell is filled first, so that the icon of a warning that has gone does not stay on
    // screen, and a row without a cue is left blank.
    dc.FillRect(rect, TBrush(dc.GetBkColor()));
    ICue *cue = mSource ? mSource->GetCue(row) : nullptr;
    if (!cue)
        return;
    const DWORD warnings = cue->GetWarnings();
    const DWORD bits[] = {ICue::kWarnShortFade, ICue::kWarnEmpty, ICue::kWarnEffects};
    int x = rect.right;
    for (std::size_t i = 0; i < std::size(bits); ++i)
    {
        if (!(warnings & bits[i]))
            continue;
        x -= kIconSize;
        // The index is shared with bits, so a new warning needs its bit and its icon at the same
        // place in both arrays.
        TMemoryDC icon(mIcons[i]);
        dc.BitBlt(x, rect.top, kIconSize, kIconSize, icon, 0, 0, SRCCOPY);
    }
}

// Writes nothing, so the rows carry no label text.
void CueWindow::GetRowLabel(int, std::ostream &) {}

ISceneCue *CueWindow::GetSelectedSceneCue()
{
    // The list keeps the cue alive; the caller borrows it.
    return sceneCueAt(GetSelectedRow()).get();
}

void CueWindow::CopySceneCueToClipboard(ISceneCue *cue)
{
    // Without a cue, a show or a scene the method returns before the clipboard is touched.
    COMPtr<IScene> scene;
    if (!cue || !mShow || FAILED(cue->GetScene(scene.put())) || !scene)
        return;
    mShow->CopySceneToClipboard(scene.get(), true, true);
}

bool CueWindow::CanPaste()
{
    // The clipboard is reached as a further interface of the show object. No show, no item or an
    // item of another kind all answer false.
    COMPtr<IKestraneClipboard> clipboard = QueryAs<IKestraneClipboard>(mShow.get());
    IClipboardItem *item = clipboard ? clipboard->GetClipboardItem() : nullptr;
    return item && item->SupportsKind(IClipboardItem::kPasteIntoScenes);
}

void CueWindow::PasteToSelectedCues()
{
    // The first selected row must itself be a scene cue, or nothing is pasted to the others
    // either.
    if (!GetSelectedSceneCue() || !CanPaste())
        return;
    // The scenes are collected first so that the show gets them in one PasteToScenes call; rows
    // that have no scene are left out.
    COMPtr<IContainer> scenes;
    if (!CreateContainer(scenes.put()) || !scenes)
        return;
    for (int row : GetSelectedRows())
    {
        COMPtr<IScene> scene;
        if (COMPtr<ISceneCue> cue = sceneCueAt(row); cue && SUCCEEDED(cue->GetScene(scene.put())) && scene)
            scenes->Append(scene.get());
    }
    mShow->PasteToScenes(scenes.get());
}

// When the loaded cue moves from row 3 to row 4, the scroll may paint row 4 and set mMarkedRow to
// 4. The saved 3 is still repainted plain, and row 4 is then repainted cyan.
void CueWindow::OnCurrentCueChanged()
{
    const int loaded = mCueManager ? mCueManager->GetLoadedCueIndex() : -1;
    // Taken before the scroll: the scroll paints the rows it brings into view at once, and painting the
    // newly loaded row marks that one, which would leave the old cyan row unrepainted.
    const int marked = mMarkedRow;
    if (followLoadedCue && loaded != -1)
        GotoRow(loaded);
    if (marked != -1)
        RefreshRow(marked);
    if (loaded != -1)
        RefreshRow(loaded);
    // Set here as well as in painting, because the loaded row may be out of view and not painted
    // at all; with no cue loaded it becomes -1.
    mMarkedRow = loaded;
}

// Builds the menu without showing it. Most items are greyed for several rows, as they work on one
// cue, and those that edit the list are greyed in a locked show as well.
TPopupMenu CueWindow::BuildCueMenu(int row)
{
    const std::vector<int> rows = GetSelectedRows();
    const bool several = rows.size() > 1;
    const bool locked = isProtected();
    auto flags = [](bool greyed) { return greyed ? MF_STRING | MF_GRAYED : MF_STRING; };

    TPopupMenu menu;
    if (mCueClasses)
        for (std::size_t k = 0; k < mCueClasses->size(); ++k)
        {
            ORX::String description;
            (*mCueClasses)[k]->GetDescription(&description);
            // The id carries the index of the class, which RunCueCommand gets back by subtracting
            // kInsertClass.
            menu.AppendMenu(flags(locked || several), kInsertClass + static_cast<UINT>(k),
                            ORX::String("Insert ") + description);
        }
    menu.AppendMenu(flags(locked || several), kInsertCopy, "Insert Copy...");
    menu.AppendMenu(MF_SEPARATOR);
    // A click outside the rows offers only the insert items, since the rest need a cue.
    if (row == -1)
        return menu;
    if (sceneCueAt(row))
    {
        menu.AppendMenu(flags(locked || several), kCopy, "&Copy");
        menu.AppendMenu(flags(locked || several), kCopyToPalette, "Copy to Cue Palette");
        menu.AppendMenu(flags(!CanPaste()), kPaste, "&Paste");
    }
    menu.AppendMenu(flags(locked), kDelete, "&Delete");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(flags(several), kLoad, "&Load Cue");
    menu.AppendMenu(flags(several), kGoto, "&Goto Cue");
    menu.AppendMenu(flags(several), kCutTo, "C&ut to Cue");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(flags(several), kCopyAttributesToPrevious, "&Copy Attributes To Previous Cue");
    menu.AppendMenu(flags(several), kCopyAttributesToNext, "&Copy Attributes To Next Cue");
    menu.AppendMenu(flags(rows.empty() || locked), kCueTools, "Cue &Tools...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(flags(locked || several), kReRecord, "&Record");
    menu.AppendMenu(flags(locked || several), kUpdate, "&Update");
    menu.AppendMenu(MF_SEPARATOR);
    // With several rows it opens the sheet over all of their scene cues.
    menu.AppendMenu(flags(locked), kProperties, "&Properties");
    return menu;
}

void CueWindow::OnContextMenu(int, int row, const TPoint &point)
{
    const TPopupMenu menu = BuildCueMenu(row);
    // The window may be closed (and deleted) from elsewhere while the menu is open: the menu then answers
    // that nothing was chosen.
    const UINT command = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point, GetHandle()));
    // This return must come before any member is used: 0 also stands for the window having been
    // deleted while the menu was open.
    if (command == 0)
        return;
    RunCueCommand(command, row);
}

void CueWindow::RunCueCommand(UINT command, int row)
{
    if (!mShow || !mCueManager || command == 0)
        return;
    // Every id from kInsertClass up is taken as an insert, so the fixed commands must keep numbers
    // below it. An index beyond the classes present does nothing.
    if (command >= kInsertClass)
    {
        const std::size_t k = command - kInsertClass;
        ClassId id = 0;
        if (mCueClasses && k < mCueClasses->size())
            if (COMPtr<IZAFClassObject> object = QueryAs<IZAFClassObject>((*mCueClasses)[k].get());
                object && SUCCEEDED(object->GetClassId(&id)))
                mShow->InsertNewCue(row, id);
        return;
    }
    // Null for a row without a scene cue; the reference is held until the command is done.
    COMPtr<ISceneCue> sceneCue = sceneCueAt(row);
    switch (command)
    {
    case kDelete:
        mShow->DeleteCues(selectedPositions());
        // After the deletion the old row numbers would point at other cues, so the selection is
        // dropped.
        ClearSelection(false);
        break;
    case kGoto:
    case kCutTo:
        if (row != -1)
            mCueManager->GoToCue(row, command == kCutTo);
        break;
    case kLoad:
        if (row != -1)
            mCueManager->LoadCue(row);
        break;
    case kProperties:
        // Several selected rows share one sheet over their scene cues; otherwise the clicked cue
        // opens its own properties.
        if (GetSelectedRows().size() > 1)
            showScenesProperties();
        else if (ICue *cue = mSource->GetCue(row))
        {
            cue->ShowProperties(GetHandle(), mShow.get());
            // Sent after the dialog whether or not anything was changed in it, as its result is
            // not looked at.
            mCues->NotifyChanged(static_cast<DWORD>(row), 0x80000000);
        }
        break;
    case kCopyAttributesToNext:
        // The clicked row comes first and its neighbour second: row 4 gives (4, 5) here and (4, 3)
        // for the previous cue.
        mShow->CopyCueAttributes(row, row + 1);
        break;
    case kCopyAttributesToPrevious:
        mShow->CopyCueAttributes(row, row - 1);
        break;
    case kCopy:
        CopySceneCueToClipboard(sceneCue.get());
        break;
    case kCopyToPalette:
        if (ICue *cue = mSource->GetCue(row))
        {
            // The palette gets a clone, so it does not share the cue object with the list.
            COMPtr<ICue> copy;
            if (SUCCEEDED(cue->Clone(copy.put())) && copy)
                mShow->AddCueToPalette(copy.get());
        }
        break;
    case kPaste: {
        COMPtr<IScene> scene;
        COMPtr<IContainer> scenes;
        if (sceneCue && CanPaste() && SUCCEEDED(sceneCue->GetScene(scene.put())) && scene &&
            CreateContainer(scenes.put()) && scenes)
        {
            // The menu pastes into the clicked row alone, but PasteToScenes takes a container, so
            // one is made for the single scene.
            scenes->Append(scene.get());
            mShow->PasteToScenes(scenes.get());
        }
        break;
    }
    case kReRecord:
        mShow->ReRecordCues(selectedPositions());
        break;
    case kUpdate:
        mShow->UpdateCueAttributes(selectedPositions());
        break;
    case kInsertCopy: {
        // Starts as invalid and is used only when the dialog returns true; otherwise no copy is
        // inserted.
        CueNumber number(CueNumber::kInvalid);
        if (RunInsertCopyCueDialog(this, mCueManager.get(), number))
            mShow->InsertCueCopy(row, number.value);
        break;
    }
    case kCueTools:
        RunCueToolsDialog(this, mShow.get(), selectedPositions());
        break;
    default:
        break;
    }
}

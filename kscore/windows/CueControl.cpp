/*
 * Wires a column of buttons and a cue list to a show: the constructor builds the children, EvSize
 * places them, and EvCommand turns button ids into calls on the cue manager or the show, or into
 * framework messages to the show. The optional running strip reads its text from the running cues
 * whenever it paints, so the levels-updated event only has to refresh its progress column. Moves
 * and fade changes take their rows from the list's selection. With the strip, the panel is
 * attached to the document class from construction to destruction.
 */
#include "kscore/windows/CueControl.h"

#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/windows/ButtonWindow.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/ISceneCue.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridColumn.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPaintDC.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IZAFEventMap.h"

namespace {

using namespace NKGrid;

// The event table holds the address of this function, so the id comes from a call and need not be
// a constant when the table is built.
DWORD *levelsUpdatedId(DWORD *id)
{
    *id = ShowNotifyId(12);
    return id;
}

// The running cues as rows: the count only, the grid paints the cells.
class RunningCuesSource final : public IndexGridDataSource
{
public:
    explicit RunningCuesSource(IContainer *running) : IndexGridDataSource(running) {}
    // No cell data is given out, because RunningCuesGrid::OnPaintCell fetches the text itself
    // through ProgressAt.
    CellData *GetCellData(int, int) override { return nullptr; }

    COMPtr<ICueProgress> ProgressAt(int row) const { return ItemAs<ICueProgress>(row); }

private:
    // Private, so that code outside the class can neither delete a source directly nor put one on
    // the stack.
    ~RunningCuesSource() override = default;
};

// The grid of running cues: the cue's number, its name and the progress of its fades, painted as text
// over the cell in the grid's colours.
class RunningCuesGrid final : public Latticor
{
public:
    RunningCuesGrid(TWindow *parent, RunningCuesSource *source)
        : Latticor(parent, nullptr, GridInsertLine | GridRowReplace), mSource(source)
    {
    }

    // Looks the row up afresh at each paint and keeps nothing, so refreshing a column is enough to
    // show new values. A row whose progress or cue information cannot be had gets an empty text.
    void OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool, bool) override
    {
        ORX::String text;
        if (COMPtr<ICueProgress> progress = mSource->ProgressAt(row))
        {
            COMPtr<ICueInformation> information;
            if (ICue *cue = progress->GetCue())
                cue->GetCueInformation(information.put());
            if (column == CueControl::kCueColumn && information)
                information->GetNumberText(&text);
            else if (column == CueControl::kNameColumn && information)
                information->GetName(&text);
            else if (column == CueControl::kProgressColumn)
                progress->GetProgress(&text);
        }
        dc.SelectObject(GetGridFont());
        // ETO_OPAQUE fills the cell before the text is drawn, which wipes the previous progress
        // even when the new text is shorter or empty; ETO_CLIPPED keeps a long name inside its
        // cell.
        dc.ExtTextOut(rect.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, text);
    }

private:
    RunningCuesSource *mSource;
};

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(CueControl, TWindow)
    EV_WM_SIZE,
    EV_WM_PAINT,
END_RESPONSE_TABLE;

EventTableEntry CueControl::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&CueControl::onLevelsUpdated>(&levelsUpdatedId),
    EventTableEnd(),
};
// clang-format on

CueControl::CueControl(TWindow *parent, IKestraneDocument *show, CueWindowObserver *observer,
                       const std::vector<COMPtr<ICueClass>> &cueClasses, int flags)
    : TWindow(parent), mShow(show), mCueClasses(cueClasses)
{
    mSender.SetTarget(QueryAs<IMessageHandler>(show).get(), true);
    if (mShow)
        mCueManager = COMPtr<ICueManager>(mShow->GetCueManager());
    if (mCueManager)
        mCueManager->GetCues(mCues.put());
    // The list keeps the pointer to the cue classes, so it is given the panel's own copy and not
    // the caller's vector, which may be gone after construction.
    mCueList = new CueWindow(mShow.get(), nullptr, this, observer, &mCueClasses);
    if (flags & kRunningCues)
    {
        COMPtr<IContainer> running;
        if (mCueManager)
            mCueManager->GetRunningCues(running.put());
        auto *source = new RunningCuesSource(running.get());
        mRunningGrid = new RunningCuesGrid(this, source);
        mRunningGrid->SetDataSource(source);
        const int userLock = GridColumn::ColUserLock;
        mRunningGrid->AddColumn(kCueColumn, "Cue", -1, userLock, new GridStaticText);
        mRunningGrid->AddColumn(kNameColumn, "Cue Name", -1, userLock, new GridStaticText);
        mRunningGrid->AddColumn(kProgressColumn, "Progress", 320, userLock, new GridStaticText);

        mUnloadButton = new ButtonWindow(this, ButtonWindow::kRowsMode, this);
        mUnloadButton->AddGap();
        mUnloadButton->AddButton("Unload", kUnload, true);
        mUnloadButton->SetFont(OWLUtil::GetStandardFont());
    }
    mButtons = new ButtonWindow(this, ButtonWindow::kRowsMode, this);
    // An entry with a null text stands for a gap between groups, and the buttons are added in the
    // order written here.
    const struct
    {
        const char *text;
        UINT id;
    } buttons[] = {{"Back", kBack},
                   {"Hold", kHold},
                   {"Go", kGo},
                   {nullptr, 0},
                   {"Record", kRecord},
                   {nullptr, 0},
                   {"Load First", kLoadFirst},
                   {"Load Last", kLoadLast},
                   {"Load Prev", kLoadPrevious},
                   {"Load Next", kLoadNext},
                   {nullptr, 0},
                   {"Cut Prev", kCutPrevious},
                   {"Cut Next", kCutNext},
                   {nullptr, 0}};
    for (const auto &button : buttons)
    {
        if (button.text)
            mButtons->AddButton(button.text, static_cast<int>(button.id), true);
        else
            mButtons->AddGap();
    }
    mButtons->SetFont(OWLUtil::GetStandardFont());
    // Without the strip there is nothing to refresh on a tick, so the panel does not attach and
    // mClassSubject stays null.
    if (mRunningGrid && mShow)
        if (IKestraneDocumentClass *showClass = mShow->GetDocumentClass())
        {
            mClassSubject = QueryAs<ISubject>(showClass);
            if (mClassSubject)
                mClassSubject->Attach(Proxy());
        }
}

CueControl::~CueControl()
{
    // Undoes the Attach of the constructor; without it the document class would go on notifying a
    // panel that no longer exists.
    if (mClassSubject)
        mClassSubject->Detach(Proxy());
}

// Refreshes the progress column alone, as a cue's number and name do not follow the fade levels.
void CueControl::onLevelsUpdated()
{
    if (!mRunningGrid)
        return;
    if (GridColumn *progress = mRunningGrid->GetColumn(kProgressColumn))
        progress->Refresh();
}

// The size is kept because layout works from the stored width and height. SetButtonColumnWidth
// only stores its value, so a new column width takes effect at the next size message.
void CueControl::EvSize(UINT, const TSize &size)
{
    mWidth = size.cx;
    mHeight = size.cy;
    layout();
}

void CueControl::EvPaint()
{
    // The children cover the panel.
    TPaintDC dc(*this);
}

// Places the strip at the top and the rest below it. For a panel of 800 by 600, a button column of
// 110 and a strip 80 high, Unload gets 110 by 80, the running grid 690 by 80 at x 110, the buttons
// 110 by 520 at y 80, and the cue list 690 by 520 beside them. Without the strip y stays 0.
void CueControl::layout()
{
    int y = 0;
    if (mRunningGrid)
    {
        const int h = mRunningGrid->GetDesiredHeight(kStripRows);
        mUnloadButton->MoveWindow(0, 0, mButtonColumn, h, true);
        mRunningGrid->MoveWindow(mButtonColumn, 0, mWidth - mButtonColumn, h, true);
        y = h;
    }
    mButtons->MoveWindow(0, y, mButtonColumn, mHeight - y, true);
    mCueList->MoveWindow(mButtonColumn, y, mWidth - mButtonColumn, mHeight - y, true);
}

// Level 2 and above counts as locked. With no show, or when the level cannot be read, the answer
// is false.
bool CueControl::isProtected()
{
    DWORD level = 0;
    return mShow && SUCCEEDED(mShow->GetProtectionLevel(&level)) && level >= 2;
}

int CueControl::cueCount()
{
    DWORD count = 0;
    if (mCues)
        mCues->GetCount(&count);
    return static_cast<int>(count);
}

void CueControl::setFadeType(bool manual)
{
    // A selected row that holds no scene cue is passed over, so a mixed selection changes only its
    // scene cues.
    for (int row : mCueList->GetSelectedRows())
    {
        COMPtr<ISceneCue> cue;
        if (mCues && SUCCEEDED(mCues->GetItemAs(static_cast<DWORD>(row), ISceneCue::iid, cue.putVoid())) &&
            cue)
        {
            cue->SetManualFade(manual);
            // The cue was changed in place, so the collection has to be told which row is now
            // different.
            mCues->NotifyChanged(static_cast<DWORD>(row), 0x80000000);
        }
    }
}

LRESULT CueControl::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    // From here on both pointers are known to be set, so the cases below use them without a test.
    if (!mShow || !mCueManager)
        return TWindow::EvCommand(id, control, notifyCode);
    const int anchor = mCueList->GetSelectedRow();
    auto send = [this](ZAFId message) { mSender.SendId(mSender.Target(), message, 0); };
    switch (id)
    {
    case kGo:
        mCueManager->Go();
        return 0;
    case kHold:
        mCueManager->Hold();
        return 0;
    case kBack:
        mCueManager->Back();
        return 0;
    case kRecord:
        mShow->Record();
        return 0;
    case kLoadFirst:
        send(ShowMessage::LoadFirst);
        return 0;
    case kLoadLast:
        send(ShowMessage::LoadLast);
        return 0;
    case kLoadPrevious:
        send(ShowMessage::LoadPrevious);
        return 0;
    case kLoadNext:
        send(ShowMessage::LoadNext);
        return 0;
    case kUnload:
        send(ShowMessage::UnloadCue);
        return 0;
    case kCutNext:
        send(ShowMessage::CutNext);
        return 0;
    case kCutPrevious:
        send(ShowMessage::CutPrevious);
        return 0;
    case kMoveUp:
        // With row 3 selected this asks for MoveCue(3, 2) and then selects row 2, so a repeated
        // command carries the same cue further up. Row 0 and no selection (-1) both fail the first
        // test. The selection follows only on S_OK itself; another success code leaves it.
        if (anchor > 0 && mShow->MoveCue(anchor, anchor - 1) == S_OK)
            mCueList->SelectRow(anchor - 1, false, true);
        return 0;
    case kMoveDown:
        // With 5 cues, row 3 is the last that can move down.
        if (anchor != -1 && anchor < cueCount() - 1 && mShow->MoveCue(anchor, anchor + 1) == S_OK)
            mCueList->SelectRow(anchor + 1, false, true);
        return 0;
    case kManualFade:
    case kAutoFade:
        // Protection is asked here as well as in EvCommandEnable, so a fade command that arrives
        // by another way changes nothing in a locked show.
        if (!isProtected())
            setFadeType(id == kManualFade);
        return 0;
    default:
        break;
    }
    if (id >= kAppendCue && id <= kAppendCueLast)
    {
        // The id is an offset into the cue classes: 202 gives k = 2. An id beyond the classes
        // present inserts nothing but still counts as handled.
        const std::size_t k = id - kAppendCue;
        ClassId classId = 0;
        if (k < mCueClasses.size())
            if (COMPtr<IZAFClassObject> object = QueryAs<IZAFClassObject>(mCueClasses[k].get());
                object && SUCCEEDED(object->GetClassId(&classId)))
                mShow->InsertNewCue(-1, classId);
        return 0;
    }
    return TWindow::EvCommand(id, control, notifyCode);
}

void CueControl::EvCommandEnable(TCommandEnabler &enabler)
{
    const UINT id = enabler.GetId();
    const int anchor = mCueList->GetSelectedRow();
    const bool locked = isProtected();
    switch (id)
    {
    case kMoveUp:
        // The same row limits as in EvCommand, so the command is greyed at the top of the list,
        // without a selection and in a locked show.
        enabler.Enable(anchor != -1 && anchor != 0 && !locked);
        return;
    case kMoveDown:
        enabler.Enable(anchor != -1 && anchor != cueCount() - 1 && !locked);
        return;
    case kManualFade:
    case kAutoFade:
        enabler.Enable(!locked);
        return;
    default:
        break;
    }
    if (id >= kAppendCue && id <= kAppendCueLast)
    {
        enabler.Enable(!locked && id - kAppendCue < mCueClasses.size());
        return;
    }
    // Covers ids 104 to 114 whatever the protection level; a new command numbered inside this
    // range would be enabled with them.
    if (id >= kGo && id <= kRecord)
    {
        enabler.Enable(true);
        return;
    }
    TWindow::EvCommandEnable(enabler);
}

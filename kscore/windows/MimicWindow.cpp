/*
 * Builds the mimic window from its optional parts and keeps their levels, selection and layout in
 * step. Levels flow from the show, or from the mimic after TakeLevelsFromMimic, into the one block
 * mLevels, which both panes read; a notification refreshes the block first and then lets the page
 * in front compare and repaint. Commands from the tool bar and the button column go to the mimic,
 * whose changes come back through the listener. The page behind is not kept up to date, so it is
 * marked dirty when it is chosen.
 */
#include "kscore/windows/MimicWindow.h"

#include "kscore/windows/AdjSitePWndImpl.h"
#include "kscore/windows/ChannelValuesAdjusterSite.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/naming/ShowNotify.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/SceneData.h"
#include "kscore/windows/AttributePane.h"
#include "kscore/windows/ButtonBarWindow.h"
#include "kscore/windows/ChannelContextMenu.h"
#include "kscore/windows/CommandInputWindow.h"
#include "kscore/windows/CuePaletteWindow.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicViewMode.h"
#include "kscore/windows/PlotGroupsWindow.h"
#include "kscore/windows/SubMasterWindow.h"
#include "kscore/windows/TabbedPanes.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <algorithm>
#include <vector>

namespace {
// The show notification the show document class sends on every tick of its 200 ms timer.
constexpr WORD kMimicLevelsUpdatedNumber = 12;
// The step of plus and minus while the left Shift key is down; otherwise it is 1.
constexpr int kMimicShiftStep = 10;
// Width set aside for the side tabs, in average characters of the mimic's font.
constexpr int kMimicSideColumnChars = 40;
constexpr int kMimicToolBarChars = 4;
// Must match the order of the AddPage calls on mPanes in the constructor: the tiles are added
// first. Any other page number is handled as the attribute page.
constexpr int kMimicTilesPage = 0;

// GetKeyState sets the top bit of its SHORT while the key is down, so a pressed key reads as
// negative; the default key test relies on that.
SHORT TrackedKeyState(UINT key)
{
    return GetKeyState(static_cast<int>(key));
}

// Serves as the deleter of mLevels: a block made by SceneData::Create is given back through
// SceneData::Destroy.
void DestroySceneData(SceneData *block)
{
    SceneData::Destroy(block);
}
} // namespace

// The window's ears: the mimic's observer calls and the show's notifications, handed to the window.
class MimicWindow::Listener final : public UnownedComObject<IMimicObserver, IObserver>
{
public:
    explicit Listener(MimicWindow &window) : mWindow(window) {}

    HRESULT OnMimicRangeChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType) override
    {
        mWindow.OnSelectionChanged(firstChannel, endChannel, firstType, endType);
        return S_OK;
    }
    // A reset carries no range, so the window treats everything on show as changed.
    HRESULT OnMimicReset() override
    {
        mWindow.OnLevelsChanged();
        return S_OK;
    }
    // The subject asks which of its events the listener hears.
    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
        {
            // The same two events are requested from whichever subject asks. Notify tells them
            // apart by id alone, so it does not matter whether the engine or the show's class sent
            // them.
            face->Subscribe(this, ShowNotifyId(kMimicLevelsUpdatedNumber), 0);
            face->Subscribe(this, FixturesChangedMsgId(), 0);
        }
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        if (eventId == ShowNotifyId(kMimicLevelsUpdatedNumber))
            mWindow.OnLevelsUpdated();
        else if (eventId == FixturesChangedMsgId())
            mWindow.OnFixturesChanged();
        return S_OK;
    }

private:
    MimicWindow &mWindow;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(MimicWindow, TWindow)
    EV_WM_SIZE,
    EV_COMMAND(MimicWindow::CmPlus, CmdPlus),
    EV_COMMAND(MimicWindow::CmMinus, CmdMinus),
    EV_COMMAND(MimicWindow::CmZero, CmdZero),
    EV_COMMAND(MimicWindow::CmFull, CmdFull),
    EV_COMMAND(MimicWindow::CmReleaseAll, CmdReleaseAll),
    EV_COMMAND(MimicWindow::CmReleaseSelected, CmdReleaseSelected),
    EV_COMMAND(MimicWindow::CmSelectNonZero, CmdSelectNonZero),
    EV_COMMAND(MimicWindow::CmClear, CmdClear),
    EV_COMMAND(MimicWindow::CmSelectAll, CmdSelectAll),
    EV_COMMAND(MimicWindow::CmNext, CmdNext),
    EV_COMMAND(MimicWindow::CmPrevious, CmdPrevious),
    EV_COMMAND(MimicWindow::CmShowTiles, CmdShowTiles),
    EV_COMMAND(MimicWindow::CmShowAttributes, CmdShowAttributes),
    EV_COMMAND(MimicWindow::CmPercent, CmdPercent),
    EV_COMMAND(MimicWindow::CmDmx, CmdDmx),
    EV_COMMAND(MimicWindow::CmSetProfile, CmdSetProfile),
    EV_COMMAND(MimicWindow::CmChooseProfile, CmdChooseProfile),
    EV_COMMAND(MimicWindow::CmClearAttributes, CmdClearAttributes),
END_RESPONSE_TABLE;
// clang-format on

MimicWindow::MimicWindow(TWindow *parent, DWORD flags, IChannelMimic *mimic, IKestraneDocument *show,
                         TModule *module)
    : MimicWindow(parent, flags, mimic, show, module, [](UINT key) { return TrackedKeyState(key) < 0; })
{
}

// The flags decide which parts are made, and a part left out stays null, which the other methods
// test for. The tabbed panes and their two pages are made in every case and are used without a
// test. Without a show or a channel map there is no level block, and RefreshLevels then does
// nothing.
MimicWindow::MimicWindow(TWindow *parent, DWORD flags, IChannelMimic *mimic, IKestraneDocument *show,
                         TModule *module, KeyDown keyDown)
    : TWindow(parent, ORX::String(), module), mMimic(mimic), mShow(show), mKeyDown(std::move(keyDown)),
      mLevels(show && show->GetChannelMap() ? SceneData::Create(show->GetChannelMap()) : nullptr,
              &DestroySceneData),
      mListener(std::make_unique<Listener>(*this))
{
    // The side tabs: the channel properties, the effects over the mimic's effect scene, the cue palette and
    // the plot groups.
    if (flags & kSideTabs)
    {
        mSideTabs = new TabbedPanes(this);
        COMPtr<IUndoHistory> history;
        // The history stays null when the show is not a custom document; the properties and
        // effects windows are then made without one.
        if (COMPtr<ICustomDocument> document = QueryAs<ICustomDocument>(show))
            document->GetUndoHistory(history.put());
        mProperties = new AdjSitePWndImpl(mSideTabs, history.get(), nullptr, nullptr, module);
        mSideTabs->AddPage(mProperties, ORX::String("Properties"));
        COMPtr<ILightSource> effectScene;
        if (mimic)
            mimic->GetEffectScene(effectScene.put());
        mEffects = CreateEffectsWindow(mSideTabs, history.get(), effectScene.get(), show, module);
        const TFont listFont = OWLUtil::CreatePointFont(8, 0, false, false, ORX::String(), false);
        mEffects->SetGridFont(listFont, false);
        mEffects->SetTitleFont(listFont, false);
        mSideTabs->AddPage(mEffects->GetWindow(), ORX::String("Effects"));
        mSideTabs->AddPage(new CuePaletteWindow(mSideTabs, show), ORX::String("Cue Pallette"));
        mSideTabs->AddPage(new PlotGroupsWindow(mSideTabs, show, mKeyDown), ORX::String("Plot Groups"));
    }
    // The tile unit: five average characters of the mimic's font, or half the attribute labels' width.
    const TFont font = OWLUtil::CreatePointFont(10, 0, false, false, ORX::String(), false);
    // These two measures are the base of nearly all sizes here: cell and row heights, the strips,
    // the command line and the side column.
    const TEXTMETRIC metrics = GetFontTextMetrics(&font);
    mFontHeight = metrics.tmHeight;
    mAverageCharWidth = metrics.tmAveCharWidth;
    if (flags & kSubmasters)
        mSubmasters = new SubMasterWindow(this, show, module, mKeyDown);
    if (flags & kButtonBar)
        mButtonBar = new ButtonBarWindow(this, show, module);
    if (flags & kCommandLine)
    {
        COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(show);
        mCommandLine = new CommandInputWindow(this, handler.get(), 0, 0, 0, 0);
    }
    mPanes = new TabbedPanes(this);
    // Each page is made before its pane because the pane is a child of it; SetPane then hands the
    // pane over for the page to size.
    mTileMode = new MimicViewMode(mPanes, MimicViewMode::kVertical);
    mAttributeMode = new MimicViewMode(mPanes, MimicViewMode::kVertical | MimicViewMode::kHorizontal);
    // The tile pane keeps a reference to mDmxMode, not a copy, so SetValueMode reaches it just by
    // changing the member.
    mTilePane = new MimicPane(mTileMode, show, mimic, mDmxMode, mKeyDown);
    mAttributePane = new AttributePane(mAttributeMode, show, mimic, mDmxMode, mKeyDown);
    mTileMode->SetPane(mTilePane);
    // A right click on a tile: that channel's menu over the show.
    mTilePane->SetChannelMenu([this](DWORD channel, const TPoint &screenPoint) {
        if (mShow)
            ShowChannelContextMenu(mShow.get(), channel, mTilePane, screenPoint.x, screenPoint.y);
    });
    mAttributeMode->SetPane(mAttributePane);
    mPanes->AddPage(mTileMode, ORX::String("Intensity"));
    mPanes->AddPage(mAttributeMode, ORX::String("Attributes"));
    // Level updates go only to the page in front, so the page now chosen may show old values.
    // Marking it makes the next update redraw all its visible levels.
    mPanes->SetOnSelected([this](int) { MarkAllLevelsDirty(); });
    // With 6-pixel characters and labels 70 wide this gives max(30, 35) = 35; the button column is
    // then 105 wide, and label and attribute columns 70.
    mTileUnit = std::max(5 * mAverageCharWidth, mAttributePane->MeasureLabelWidth() / 2);
    mPanelWidth = 3 * mTileUnit;
    // The strips' page choosers are as wide as the button column, their cells two tile units.
    if (mSubmasters)
    {
        mSubmasters->SetLeftColumnWidth(mPanelWidth);
        mSubmasters->SetCellWidth(2 * mTileUnit);
    }
    if (mButtonBar)
    {
        mButtonBar->SetLeftColumnWidth(mPanelWidth);
        mButtonBar->SetCellWidth(2 * mTileUnit);
    }
    mTilePane->SetCellSize(mTileUnit, 3 * mFontHeight);
    mAttributePane->SetLabelWidth(2 * mTileUnit);
    mAttributePane->SetRowHeight(2 * mFontHeight);
    mAttributePane->SetColumnWidth(2 * mTileUnit);
    mAttributePane->SetScrollBars(mAttributeMode->GetHorizontalBar(), mAttributeMode->GetVerticalBar());
    mTileMode->onVertical = [this](int row) { mTilePane->SetTopRow(row); };
    mTileMode->onLayout = [this] {
        // The tiles are laid out anew first, since the row count and the scroll range below depend
        // on the columns that fit.
        mTilePane->Relayout();
        // Rounds up so that a last, partly filled row counts: 512 tiles in 10 columns make (512 +
        // 9) / 10 = 52 rows. With 20 rows visible the bar runs from 0 to 32, and when all rows fit
        // the range is 0 to 0.
        const int rows = (MimicPane::kTileCount + mTilePane->GetColumns() - 1) / mTilePane->GetColumns();
        OWLUtil::ScrollBar *bar = mTileMode->GetVerticalBar();
        if (bar->IsCreated())
            bar->SetRange(0, std::max(0, rows - mTilePane->GetVisibleRows()));
    };
    mAttributeMode->onVertical = [this](int row) { mAttributePane->VerticalPosition(row); };
    mAttributeMode->onHorizontal = [this](int column) { mAttributePane->HorizontalPosition(column); };
    if (mLevels)
    {
        // The tile pane only borrows the block; mLevels keeps ownership, so the block has to live
        // as long as the pane may read it.
        mTilePane->SetSceneData(mLevels.get());
        mAttributePane->SetSceneData(mLevels.get());
    }
    // Done after the panes are made, because the observer calls lead to methods that use mPanes
    // and both panes without testing them.
    if (mMimic)
        mMimic->AddObserver(mListener.get());
    if (flags & kToolBar)
        BuildToolBar();
    if (flags & kButtonColumn)
        BuildButtonColumn();
}

// The listener holds a plain reference to this window and belongs to it, so every source has to
// forget the listener before the members are destroyed.
MimicWindow::~MimicWindow()
{
    if (mMimic)
        mMimic->RemoveObserver(mListener.get());
    // Whichever subject is still there lets go of the listener; one gone already has.
    if (IZAFEventMap *map = GetEventMap())
        map->RemoveObserverEverywhere(mListener.get());
}

void MimicWindow::BuildToolBar()
{
    mToolBar = new FixedGadgetWindow(this, TGadgetWindow::Horizontal);
    struct Tool
    {
        int id;
        const char *text;
    };
    // An entry without text becomes a bare gadget that separates two groups. The ids are the ones
    // in the response table, which the button column uses too.
    const Tool commands[] = {
        {CmPlus, "+"},
        {CmMinus, "-"},
        {CmZero, "0"},
        {CmFull, "FL"},
        {0, nullptr},
        {CmSelectNonZero, ">0"},
        {CmClear, "Clr"},
        {CmSelectAll, "All"},
        {CmPrevious, "<-"},
        {CmNext, "->"},
        {0, nullptr},
        {CmReleaseAll, "RelA"},
        {CmReleaseSelected, "RelS"},
        {0, nullptr},
    };
    for (const Tool &tool : commands)
        if (tool.text)
            mToolBar->Insert(
                *new TextButtonGadget(tool.id, TextButtonGadget::Centre, kMimicToolBarChars, tool.text));
        else
            mToolBar->Insert(*new TGadget);
    // The value mode's two buttons: the one of the mode in force is down.
    mToolBar->Insert(*new TextButtonGadget(CmPercent, TextButtonGadget::Centre, kMimicToolBarChars, "%",
                                           TButtonGadget::NonExclusive, true, TButtonGadget::Down));
    mToolBar->Insert(*new TextButtonGadget(CmDmx, TextButtonGadget::Centre, kMimicToolBarChars, "DMX",
                                           TButtonGadget::NonExclusive, true, TButtonGadget::Up));
}

void MimicWindow::BuildButtonColumn()
{
    mButtonColumn = new ButtonWindow(this, ButtonWindow::kRowsMode, this);
    mButtonColumn->SetFont(OWLUtil::GetStandardFont());
    struct Button
    {
        const char *text;
        int id;
        float share;
        bool endsRow;
        bool gapAfter;
    };
    // Shares of a row add up to one: two halves sit side by side and the second one ends the row,
    // while a full-width button ends its own. A button added to a pair needs its share and endsRow
    // changed together with its neighbour's.
    const Button buttons[] = {
        {"+", CmPlus, 0.5f, false, false},
        {"-", CmMinus, 0.5f, true, false},
        {"0", CmZero, 0.5f, false, false},
        {"FL", CmFull, 0.5f, true, true},
        {"Select >0", CmSelectNonZero, 1.0f, true, false},
        {"Clear", CmClear, 1.0f, true, false},
        {"Select All", CmSelectAll, 1.0f, true, false},
        {"<-", CmPrevious, 0.5f, false, false},
        {"->", CmNext, 0.5f, true, true},
        {"Rel All", CmReleaseAll, 1.0f, true, false},
        {"Rel Sel", CmReleaseSelected, 1.0f, true, true},
        {"%", CmPercent, 0.5f, false, false},
        {"DMX", CmDmx, 0.5f, true, true},
        {"Clear Attributes", CmClearAttributes, 1.0f, true, false},
    };
    for (const Button &button : buttons)
    {
        mButtonColumn->AddButton(ORX::String(button.text), button.id, button.endsRow, button.share);
        if (button.gapAfter)
            mButtonColumn->AddGap();
    }
}

// The listener is attached only once the window exists. The block is then filled before
// UpdateLevels, which compares the tiles with what the block holds, so the first paint already has
// real levels.
void MimicWindow::SetupWindow()
{
    TWindow::SetupWindow();
    if (mShow)
    {
        if (LightingEngine *engine = mShow->GetLightingEngine())
            static_cast<ISubject *>(engine)->Attach(mListener.get());
        if (COMPtr<ISubject> showClass = QueryAs<ISubject>(mShow->GetDocumentClass()))
            showClass->Attach(mListener.get());
    }
    Layout();
    RefreshLevels();
    mTilePane->UpdateLevels();
    RebuildProperties();
}

int MimicWindow::GetCurrentPage() const
{
    return mPanes->GetSelected();
}

// Matters only with a button column, the one part whose width Layout takes from this value;
// without it the panes start at the left edge.
void MimicWindow::SetPanelWidth(int width)
{
    mPanelWidth = width;
    Layout();
}

// The choice is remembered even for a part that was not built. Layout therefore checks both the
// pointer and the flag before it gives a part any room.
void MimicWindow::ShowPanes(bool submasters, bool buttonBar, bool sideTabs)
{
    mSubmastersShown = submasters;
    mButtonBarShown = buttonBar;
    mSideTabsShown = sideTabs;
    if (mSubmasters)
        mSubmasters->Show(submasters ? SW_SHOW : SW_HIDE);
    if (mButtonBar)
        mButtonBar->Show(buttonBar ? SW_SHOW : SW_HIDE);
    if (mSideTabs)
        mSideTabs->Show(sideTabs ? SW_SHOW : SW_HIDE);
    Layout();
}

void MimicWindow::ChooseParts(bool submasters, bool buttonBar, bool sideTabs)
{
    // Compared before ShowPanes, which overwrites the remembered flags. The callback comes last,
    // so it finds the new layout in place; calling ShowPanes directly reports nothing.
    const bool changed =
        submasters != mSubmastersShown || buttonBar != mButtonBarShown || sideTabs != mSideTabsShown;
    ShowPanes(submasters, buttonBar, sideTabs);
    if (changed && mLayoutChanged)
        mLayoutChanged();
}

void MimicWindow::SetOnLayoutChanged(std::function<void()> changed)
{
    mLayoutChanged = std::move(changed);
    // The tile pane gets the stored member, because the parameter has been moved from by now. A
    // cell size chosen in the pane thus reports through the same callback as a change of parts.
    if (mTilePane)
        mTilePane->SetOnCellSizeChosen(mLayoutChanged);
}

void MimicWindow::SetIntensityBars(bool shown)
{
    mIntensityBars = shown;
    mTilePane->SetIntensityBars(shown);
    mTilePane->InvalidateVisibleCells();
}

void MimicWindow::EvSize(UINT, const TSize &)
{
    Layout();
}

// Stacks the parts from the top: submasters, button bar and tool bar across the full width, then
// the button column, panes and side tabs in one row, and the command line under the panes. The
// running y is the top of the next part, so a part that is absent or hidden takes no height.
void MimicWindow::Layout()
{
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const bool sideShown = mSideTabs && mSideTabsShown;
    // The attribute pane is offered the width less the side column and answers with the width it
    // prefers; the side tabs get whatever is left. At 1000 pixels and 7 per character it is
    // offered 1000 - 280 = 720.
    const int main =
        sideShown ? mAttributePane->GetPreferredWidth(w - kMimicSideColumnChars * mAverageCharWidth) : w;
    const int left = mButtonColumn ? mPanelWidth : 0;
    const int paneWidth = main - left;
    const int side = w - main;
    const int strip = 3 * mFontHeight + 4;
    int y = 0;
    if (mSubmasters && mSubmastersShown)
    {
        mSubmasters->MoveWindow(0, 0, w, strip, true);
        y = strip;
    }
    if (mButtonBar && mButtonBarShown)
    {
        mButtonBar->MoveWindow(0, y, w, strip, true);
        y += strip;
    }
    if (mToolBar)
    {
        int height = 0;
        // The tool bar is as high as its tallest gadget wants to be.
        for (const auto &gadget : mToolBar->GetGadgets())
        {
            TSize size(0, 0);
            gadget->GetDesiredSize(size);
            height = std::max(height, static_cast<int>(size.cy));
        }
        mToolBar->MoveWindow(0, y, w, height, true);
        y += height;
    }
    const int command = mCommandLine ? mFontHeight + 6 : 0;
    const int paneHeight = std::max(0, h - command - y - 2);
    mPanes->MoveWindow(left, y, paneWidth, paneHeight, true);
    if (sideShown)
        mSideTabs->MoveWindow(left + paneWidth, y, side, paneHeight, true);
    if (mButtonColumn)
        mButtonColumn->MoveWindow(0, y, left, paneHeight, true);
    if (mCommandLine)
        mCommandLine->MoveWindow(left, y + paneHeight, paneWidth, command, true);
}

// From here on the block is filled from the mimic's output and the show's published levels are no
// longer read. Selection changes and resets of the mimic then refresh the levels as well, without
// waiting for the show's notification.
void MimicWindow::TakeLevelsFromMimic()
{
    mLevelsFromMimic = true;
    RefreshLevels();
    MarkAllLevelsDirty();
}

// Hiding only takes the block away from the panes; RefreshLevels goes on filling it, so the levels
// are current when they are shown again.
void MimicWindow::SetLevelsShown(bool shown)
{
    const SceneData *levels = shown ? mLevels.get() : nullptr;
    mTilePane->SetSceneData(levels);
    mAttributePane->SetSceneData(levels);
    // The values last shown no longer match the screen once the source is switched, so the
    // comparison has to be skipped once.
    MarkAllLevelsDirty();
    if (GetCurrentPage() == kMimicTilesPage)
        mTilePane->RefreshAll();
}

// Fills the block in place, so the panes' pointers to it stay valid. If the show has no levels to
// give, the block keeps its previous values.
void MimicWindow::RefreshLevels()
{
    if (mLevelsFromMimic)
    {
        if (mLevels && mMimic)
            mMimic->GetOutputData(*mLevels);
        return;
    }
    std::vector<BYTE> published;
    if (!mLevels || !mShow || FAILED(mShow->GetMimicLevels(&published)))
        return;
    // Copies no more than the smaller of the two sizes: 500 published bytes into a 600-byte block
    // replace the first 500 and leave the last 100 as they were.
    std::copy_n(published.begin(), std::min<std::size_t>(published.size(), mLevels->ValueBytes()),
                mLevels->Values());
}

// The block is refreshed first because everything after it draws from current levels. Only the
// pane in front is updated; the other catches up when its page is selected.
void MimicWindow::OnLevelsUpdated()
{
    RefreshLevels();
    if (mProperties && mPropertiesSite)
    {
        // The site reads the live values before the list is told to refresh, or the list would
        // draw the previous ones.
        mPropertiesSite->ReadLive();
        mProperties->Refresh();
    }
    if (GetCurrentPage() == kMimicTilesPage)
        mTilePane->UpdateLevels();
    else
        mAttributePane->UpdateLevels();
    if (mSubmasters)
        mSubmasters->PaintChangedLevels();
}

// The attribute pane is told even when it is behind, while the tiles are repainted only when they
// are in front.
void MimicWindow::OnFixturesChanged()
{
    mAttributePane->OnFixturesChanged();
    MarkAllLevelsDirty();
    if (GetCurrentPage() == kMimicTilesPage)
        mTilePane->InvalidateVisibleCells();
}

void MimicWindow::OnSelectionChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType)
{
    std::vector<DWORD> selected;
    if (mMimic)
        mMimic->GetSelectedAttributes(&selected);
    // The mimic also reports changes that leave the selection alone, so the list is rebuilt only
    // when the selected attributes really differ. If no site can be made, the remembered selection
    // stays old and the next call tries again.
    if (selected != mPropertiesSelection)
        RebuildProperties();
    if (GetCurrentPage() == kMimicTilesPage)
        mTilePane->OnSelectionChanged(firstChannel, endChannel, firstType, endType);
    else
        mAttributePane->OnSelectionChanged(firstChannel, endChannel, firstType, endType);
    // A stored scene's mimic tells of its edits as changes over its channels: the levels follow at once.
    if (mLevelsFromMimic)
        OnLevelsUpdated();
}

void MimicWindow::OnLevelsChanged()
{
    if (mLevelsFromMimic)
    {
        // Marked before the update, so that UpdateLevels redraws all visible levels and not just
        // those whose value differs.
        MarkAllLevelsDirty();
        OnLevelsUpdated();
    }
    if (GetCurrentPage() == kMimicTilesPage)
        mTilePane->RefreshAll();
}

// Acts on the page in front only; the page behind is marked by the selection callback when it
// comes up.
void MimicWindow::MarkAllLevelsDirty()
{
    if (GetCurrentPage() == kMimicTilesPage)
        mTilePane->MarkAllLevelsDirty();
    else
        mAttributePane->MarkAllLevelsDirty();
}

// The sign gives the direction: -1 with the left Shift key down asks for -10, and 1 without it for
// 1. The right Shift key has no effect. The value mode is passed along with the step.
void MimicWindow::Adjust(int sign)
{
    if (mMimic)
        mMimic->AdjustFixed(sign * (mKeyDown(VK_LSHIFT) ? kMimicShiftStep : 1), mDmxMode);
}

void MimicWindow::CmdZero()
{
    if (mMimic)
        mMimic->SetToValue(0, false);
}

void MimicWindow::CmdFull()
{
    // The value is a percentage whatever mode the window shows, which is why false is passed here
    // and not mDmxMode; 100 is therefore full in both modes.
    if (mMimic)
        mMimic->SetToValue(100, false);
}

// This command and those down to CmdPrevious only call the mimic. Nothing is repainted here: the
// window follows when the mimic reports to the listener.
void MimicWindow::CmdReleaseAll()
{
    if (mMimic)
        mMimic->ReleaseAll();
}

void MimicWindow::CmdReleaseSelected()
{
    if (mMimic)
        mMimic->ReleaseSelected();
}

void MimicWindow::CmdSelectNonZero()
{
    if (mMimic)
        mMimic->SelectNonZero();
}

void MimicWindow::CmdClear()
{
    if (mMimic)
        mMimic->UnselectAll();
}

void MimicWindow::CmdSelectAll()
{
    if (mMimic)
        mMimic->SelectAll();
}

void MimicWindow::CmdNext()
{
    if (mMimic)
        mMimic->SelectNext();
}

void MimicWindow::CmdPrevious()
{
    if (mMimic)
        mMimic->SelectPrevious();
}

void MimicWindow::ShowPage(int page)
{
    // The page has to be selected first, since the marking goes to whichever page is in front.
    mPanes->Select(page);
    MarkAllLevelsDirty();
}

void MimicWindow::SetValueMode(bool dmx)
{
    mDmxMode = dmx;
    if (mToolBar)
    {
        // The two buttons do not release each other, so both are set here. The cast also yields
        // null for a missing gadget, which is then skipped.
        if (auto *percent = dynamic_cast<TButtonGadget *>(mToolBar->GadgetWithId(CmPercent)))
            percent->SetButtonState(dmx ? TButtonGadget::Up : TButtonGadget::Down);
        if (auto *raw = dynamic_cast<TButtonGadget *>(mToolBar->GadgetWithId(CmDmx)))
            raw->SetButtonState(dmx ? TButtonGadget::Down : TButtonGadget::Up);
    }
    // The panes show the new mode from the next level update on.
    MarkAllLevelsDirty();
}

void MimicWindow::CmdSetProfile()
{
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(mShow.get());
    if (!handler)
        return;
    // The work is left to the show, which gets it as a message; a show without a message handler
    // makes the command do nothing.
    ZAFMessageSender sender(handler.get(), true);
    sender.SendId(handler.get(), ShowMessage::SetSelectedChannelsProfile, 0);
}

// The operator picks one of the show's dimmer profiles for the selected channels; OK with none picked
// takes their profile away, Cancel changes nothing.
void MimicWindow::CmdChooseProfile()
{
    // The openers come from the show itself, so getting past the test below also means that mShow
    // is set for the calls that follow.
    COMPtr<IOperatorWindowSite> site = QueryAs<IOperatorWindowSite>(mShow.get());
    const OperatorWindowOpeners *openers = site ? site->GetWindowOpeners() : nullptr;
    if (!openers || !openers->chooseObject)
        return;
    COMPtr<IUnknown> chosen;
    if (openers->chooseObject(GetHandle(), ORX::String("Set Selected Channel Profile"),
                              ORX::String("Profile: "), mShow->GetProfiles(), chosen.put()) != IDOK)
        return;
    // With OK and nothing picked, chosen is still null, and so is the profile passed on, which
    // removes the channels' profile.
    COMPtr<IProfile> profile = QueryAs<IProfile>(chosen.get());
    mShow->SetSelectionProfile(profile.get());
}

void MimicWindow::CmdClearAttributes()
{
    if (mShow)
        mShow->ClearAttributes();
}

// Without output from the mimic the list keeps the site it has.
void MimicWindow::RebuildProperties()
{
    if (!mProperties || !mShow)
        return;
    COMPtr<ChannelValuesAdjusterSite> site =
        ChannelValuesAdjusterSite::Create(mMimic.get(), mShow->GetChannelMap());
    if (!site)
        return;
    // The site is kept because OnLevelsUpdated reads live values through it. The selection is
    // recorded only after the list has its new site, so a failed attempt is not taken for a
    // finished one.
    mPropertiesSite = site;
    mProperties->SetSite(site.get());
    if (mMimic)
        mMimic->GetSelectedAttributes(&mPropertiesSelection);
}

/*
 * Joins the page chooser, the new-page button, the readout and the arrows into one strip and keeps
 * them in step with the engine. Levels are pulled: PaintChangedLevels copies them into mLevels,
 * the block the readout draws from. Names and the chosen page are pushed: the constructor attaches
 * a Listener to the engine, and its notifications refresh the readout and the chooser. The
 * destructor must detach that listener before it is freed.
 */
#include "kscore/windows/SubMasterWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/AdjusterComboBox.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/windows/ArrowBar.h"
#include "kscore/windows/SubMasterReadout.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TButton.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <algorithm>

namespace {
LightingEngine *StripEngineOf(IKestraneDocument *show)
{
    return show ? show->GetLightingEngine() : nullptr;
}
} // namespace

namespace {
// The page chooser: the engine's page adjuster, but no page at all while none is loaded (a new show, or
// the page unloaded), so it never names a page whose submasters the readout does not hold.
class PageChooser final : public AdjusterComboBox
{
public:
    PageChooser(TWindow *parent, int id, LightingEngine *engine, TModule *module)
        : AdjusterComboBox(parent, id, 0, 0, 0, 0, module), mEngine(engine)
    {
    }

    void ShowValue() override
    {
        AdjusterComboBox::ShowValue();
        // Done after the base has shown its value, so that the empty selection is the one that
        // stays. Before creation there is no list to clear.
        if (IsCreated() && mEngine && mEngine->Face().GetCurrentSubmasterPageIndex() < 0)
            SetSelIndex(-1);
    }

private:
    LightingEngine *mEngine;
};
} // namespace

// The engine's notifications that change the submasters' names and the page loaded.
class SubMasterWindow::Listener final : public UnownedComObject<IObserver>
{
public:
    Listener(SubMasterReadout &readout, AdjusterComboBox &chooser) : mReadout(readout), mChooser(chooser) {}

    HRESULT Subscribe(IUnknown *subject) override
    {
        // An object that does not offer ISubject is passed over and still answered with S_OK; the
        // listener then hears nothing from it.
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
        {
            face->Subscribe(this, SubMasterPageChangedMsgId(), 0);
            face->Subscribe(this, SubMasterChangedMsgId(), 0);
        }
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        // A page change renews both the names and the chooser. A change to an entry leaves the
        // page as it was, so only the names are read again.
        if (eventId == SubMasterPageChangedMsgId() || eventId == SubMasterChangedMsgId())
            mReadout.RefreshNames();
        if (eventId == SubMasterPageChangedMsgId())
            mChooser.ShowValue();
        return S_OK;
    }

private:
    SubMasterReadout &mReadout;
    AdjusterComboBox &mChooser;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(SubMasterWindow, TWindow)
    EV_WM_SIZE,
    EV_COMMAND(SubMasterWindow::kNewPageId, CmNewPage),
    EV_COMMAND(ArrowBar::kLeft, CmLeft),
    EV_COMMAND(ArrowBar::kRight, CmRight),
END_RESPONSE_TABLE;
// clang-format on

SubMasterWindow::SubMasterWindow(TWindow *parent, IKestraneDocument *show, TModule *module)
    : SubMasterWindow(parent, show, module, [](UINT key) { return GetKeyState(static_cast<int>(key)) < 0; })
{
}

// The order of the members in the class matters here: mLevels comes before mReadout, which keeps
// pointers into it, and mListener comes last because it holds references to the readout and the
// chooser. The array must not be replaced by one that can move its storage.
SubMasterWindow::SubMasterWindow(TWindow *parent, IKestraneDocument *show, TModule *module,
                                 SelectionLogic::KeyDown keyDown)
    : TWindow(parent, ORX::String(), module), mShow(show),
      mPageChooser(new PageChooser(this, kPageChooserId, StripEngineOf(show), module)),
      mReadout(new SubMasterReadout(this, show, mLevels.data(), mLevels.data() + mLevels.size(),
                                    std::move(keyDown))),
      mNewPage(new TButton(this, kNewPageId, ORX::String("New Subpage"), 0, 0, 0, 0)),
      mArrows(new ArrowBar(this)), mListener(std::make_unique<Listener>(*mReadout, *mPageChooser))
{
    // Without an engine the strip still opens, with no adjuster in the chooser, all levels at 0
    // and no notifications.
    if (LightingEngine *engine = StripEngineOf(show))
    {
        mPageChooser->SetAdjuster(engine->Face().GetSubPages());
        engine->Face().GetSubmasterFaderLevels(mLevels.data(), kLevelCount);
        static_cast<ISubject *>(engine)->Attach(mListener.get());
    }
}

SubMasterWindow::~SubMasterWindow()
{
    // Whichever subject is still there lets go of the listener; one gone already has.
    if (IZAFEventMap *map = GetEventMap())
        map->RemoveObserverEverywhere(mListener.get());
}

void SubMasterWindow::SetupWindow()
{
    // The base call creates the child windows, so fonts and positions can be set only after it.
    TWindow::SetupWindow();
    mNewPage->SetWindowFont(*OWLUtil::GetStandardFont(), false);
    mPageChooser->SetWindowFont(*OWLUtil::GetStandardFont(), false);
    Layout();
}

void SubMasterWindow::EvSize(UINT, const TSize &)
{
    Layout();
}

// Shares out the client area. With a left width of 100, a field height b of 25, arrows 40 wide and
// a client of 600 by 80, the chooser gets 100 by 25, the button 100 by 55 below it, the readout
// 460 by 80 from x = 100, and the arrows start at x = 560. The width setters only store their
// numbers, which take effect at the next call.
void SubMasterWindow::Layout()
{
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const int b = GetSystemMetrics(SM_CXVSCROLL) + 8;
    const TSize arrows = mArrows->GetDesiredSize();
    // The chooser's list opens below its field by itself: the window is the field's height, above the button.
    mPageChooser->MoveWindow(0, 0, mLeftWidth, b, true);
    mNewPage->MoveWindow(0, b, mLeftWidth, std::max(0, h - b), true);
    // The cell width is 0 until the owner sets it, and the height can be 0 in a collapsed window;
    // both are raised to at least 1.
    mReadout->SetCellSize(std::max(1, mCellWidth), std::max(1, h));
    mReadout->MoveWindow(mLeftWidth, 0, std::max(0, w - static_cast<int>(arrows.cx) - mLeftWidth), h, true);
    mArrows->MoveWindow(w - arrows.cx, 0, arrows.cx, arrows.cy, true);
}

void SubMasterWindow::PaintChangedLevels()
{
    // The copy must come first, since the readout looks for changes in this same block.
    if (LightingEngine *engine = StripEngineOf(mShow.get()))
        engine->Face().GetSubmasterFaderLevels(mLevels.data(), kLevelCount);
    mReadout->PaintChangedLevels();
}

void SubMasterWindow::CmNewPage()
{
    // Nothing is refreshed here: the strip follows only if the engine then announces a change to
    // the listener.
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(mShow.get());
    if (!handler)
        return;
    ZAFMessageSender sender(handler.get(), true);
    sender.SendId(handler.get(), ShowMessage::NewSubmasterPage, 0);
}

void SubMasterWindow::CmLeft()
{
    // No limit is applied here: from column 0 this asks for -1, so SetFirstColumn has to cope with
    // numbers outside the row.
    mReadout->SetFirstColumn(mReadout->GetFirstColumn() - 1);
}

void SubMasterWindow::CmRight()
{
    mReadout->SetFirstColumn(mReadout->GetFirstColumn() + 1);
}

/*
 * Copies the DMX input levels from the lighting engine into a buffer that the level pane reads in
 * place. The constructor gives the pane the buffer's bounds, and from then on each tick overwrites
 * the same bytes and has the pane compare and repaint.
 */
#include "kscore/views/DMXInView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "platform/owl/TPopupMenu.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(DMXInView, TWindow)
    EV_WM_SIZE,
    EV_WM_CONTEXTMENU,
    EV_COMMAND(DMXInView::CmSetup, CmSetupInput),
END_RESPONSE_TABLE;
// clang-format on

DMXInView::DMXInView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mLevels(new DMXWnd(this, module)), mTick(mShow.get(), [this] { RefreshLevels(); })
{
    mLevels->SetCellCount(kFrameSize);
    mLevels->SetLevels(mFrame.data(), mFrame.data() + mFrame.size());
}

DMXInView::~DMXInView() = default;

void DMXInView::RefreshLevels()
{
    // Without a show or an engine the last copied frame stays on screen.
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (!engine)
        return;
    engine->Face().GetDMXInLevels(mFrame.data(), kFrameSize);
    mLevels->PaintChangedLevels();
}

void DMXInView::EvSize(UINT, const TSize &size)
{
    mLevels->MoveWindow(0, 0, size.cx, size.cy, true);
}

void DMXInView::EvContextMenu(HWND, const TPoint &point)
{
    TPopupMenu menu;
    // TPM_RETURNCMD hands the choice back instead of posting it, so the command is sent here by
    // hand and reaches CmSetupInput through the response table. A dismissed menu returns 0, which
    // matches no command.
    menu.AppendMenu(MF_STRING, CmSetup, "DMX In Setup...");
    if (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle()) == CmSetup)
        HandleMessage(WM_COMMAND, CmSetup, 0);
}

void DMXInView::CmSetupInput()
{
    OpenDMXInSetup(mShow.get(), GetHandle());
}

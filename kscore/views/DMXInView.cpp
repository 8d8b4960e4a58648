#include "kscore/views/DMXInView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/LightingEngine.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(DMXInView, TWindow)
    EV_WM_SIZE,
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

#include "kscore/plan/LayerBar.h"

#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "platform/owl/TComboBox.h"

#include <algorithm>

namespace {
const char *const kModes[] = {"Active Only", "Gray Others", "Show Others", "Show/Snap Others",
                              "Show/Snap/Modify Others"};
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(LayerBar, TWindow)
    EV_WM_SIZE,
    EV_CBN_SELENDOK(LayerBarId::Layers, LayerChosen),
    EV_CBN_SELENDOK(LayerBarId::Modes, ModeChosen),
END_RESPONSE_TABLE;
// clang-format on

LayerBar::LayerBar(DrawingControl &control, TWindow *parent)
    : TWindow(parent), mControl(control), mLayers(new TComboBox(this, LayerBarId::Layers, 5, 5, 200, 20)),
      mModes(new TComboBox(this, LayerBarId::Modes, 210, 5, 200, 20)),
      mNextChannelValue(Adjuster::StaticLifetime),
      mNextChannel(new ADJEdit(this, LayerBarId::NextChannel, 415, 5, 30, 20))
{
    mNextChannelValue.SetRange(kFirstChannel, kLastChannel, kFirstChannel, {});
    mNextChannel->SetAdjuster(&mNextChannelValue);
}

LayerBar::~LayerBar()
{
    // The field is a child window, which goes after the adjuster it shows.
    mNextChannel->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void LayerBar::SetupWindow()
{
    TWindow::SetupWindow();
    // The active layer and the layer mode are the drawing's, saved with the show: a key on a closed list
    // waits for Return or the focus leaving (a click into the plan included), and Escape takes it back.
    mLayers->ReportKeysOnAccept();
    mModes->ReportKeysOnAccept();
    Refill();
}

void LayerBar::Refill()
{
    mLayers->ClearList();
    mModes->ClearList();
    auto *layered = dynamic_cast<LayeredDrawing *>(mControl.GetDrawing());
    if (!layered)
    {
        mModes->AddString(kModes[0]);
        mModes->SetSelIndex(0);
        return;
    }
    for (const ORX::String &name : layered->GetLayerNames())
        mLayers->AddString(name);
    mLayers->SetSelIndex(static_cast<int>(layered->ActiveLayerListIndex()));
    for (const char *mode : kModes)
        mModes->AddString(mode);
    mModes->SetSelIndex(static_cast<int>(layered->GetLayerMode()));
}

void LayerBar::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    const int height = std::max(static_cast<int>(size.cy) - 10, 10);
    mLayers->MoveWindow(5, 5, 200, height, true);
    mModes->MoveWindow(210, 5, 200, height, true);
    mNextChannel->MoveWindow(415, 5, 30, height, true);
}

void LayerBar::LayerChosen()
{
    const int index = mLayers->GetSelIndex();
    if (index >= 0 && dynamic_cast<LayeredDrawing *>(mControl.GetDrawing()))
        mControl.SetActiveLayerByListIndex(static_cast<DWORD>(index));
}

void LayerBar::ModeChosen()
{
    const int index = mModes->GetSelIndex();
    if (index >= 0 && dynamic_cast<LayeredDrawing *>(mControl.GetDrawing()))
        mControl.SetLayerMode(static_cast<DWORD>(index));
}

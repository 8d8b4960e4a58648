#include "kscore/plan/LayerBar.h"

#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"

#include <algorithm>
#include <cstdlib>

namespace {
const char *const kModes[] = {"Active Only", "Gray Others", "Show Others", "Show/Snap Others",
                              "Show/Snap/Modify Others"};
constexpr int kMaxChannel = 512;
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
      mNextChannel(new TEdit(this, LayerBarId::NextChannel, "1", 415, 5, 30, 20))
{
}

void LayerBar::SetupWindow()
{
    TWindow::SetupWindow();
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

int LayerBar::GetNextChannel() const
{
    const int typed = std::atoi(mNextChannel->GetText().narrow().c_str());
    return std::clamp(typed, 1, kMaxChannel);
}

#pragma once
// The bar above a plan's drawing: the active layer and the layer mode, each chosen from a list, and the
// next channel number that inserted fixtures take (1 to 512), typed into a field bound to its adjuster,
// which the fixture insertion reads and advances. A drawing without layers lists none, shows "Active Only"
// and passes no choice on.

#include "kscore/lib/adjust/IntAdjuster.h"
#include "platform/owl/TWindow.h"

class ADJEdit;
class DrawingControl;
class TComboBox;

namespace LayerBarId {
inline constexpr int Layers = 100;
inline constexpr int Modes = 101;
inline constexpr int NextChannel = 102;
} // namespace LayerBarId

class LayerBar final : public TWindow
{
public:
    static constexpr int kHeight = 30;
    static constexpr LONG kFirstChannel = 1;
    static constexpr LONG kLastChannel = 512;

    LayerBar(DrawingControl &control, TWindow *parent);
    ~LayerBar() override;

    TComboBox *GetLayerList() const { return mLayers; }
    TComboBox *GetModeList() const { return mModes; }
    ADJEdit *GetNextChannelEdit() const { return mNextChannel; }
    ADJ::Int &GetNextChannelAdjuster() { return mNextChannelValue; }
    int GetNextChannel() const { return static_cast<int>(mNextChannelValue.Value()); }
    // The lists again from the drawing.
    void Refill();

protected:
    void SetupWindow() override;

private:
    void EvSize(UINT sizeType, const TSize &size);
    void LayerChosen();
    void ModeChosen();

    DrawingControl &mControl;
    TComboBox *mLayers;
    TComboBox *mModes;
    ADJ::Int mNextChannelValue;
    ADJEdit *mNextChannel;

    DECLARE_RESPONSE_TABLE(LayerBar);
};

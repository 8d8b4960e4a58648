#pragma once
// The bar above a plan's drawing: the active layer and the layer mode, each chosen from a list, and the
// next channel number that inserted fixtures take (1 to 512). A drawing without layers lists none, shows
// "Active Only" and passes no choice on.

#include "platform/owl/TWindow.h"

class DrawingControl;
class TComboBox;
class TEdit;

namespace LayerBarId {
inline constexpr int Layers = 100;
inline constexpr int Modes = 101;
inline constexpr int NextChannel = 102;
} // namespace LayerBarId

class LayerBar final : public TWindow
{
public:
    static constexpr int kHeight = 30;

    LayerBar(DrawingControl &control, TWindow *parent);

    TComboBox *GetLayerList() const { return mLayers; }
    TComboBox *GetModeList() const { return mModes; }
    // The number typed, held to 1 to 512 (1 for text that is no number).
    int GetNextChannel() const;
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
    TEdit *mNextChannel;

    DECLARE_RESPONSE_TABLE(LayerBar);
};

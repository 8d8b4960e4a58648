/*
 * Holds the rules by which an item being drawn gets its colour and is shown or skipped, from the
 * layers, filter and counts set on the canvas.
 */
#include "kscore/plan/DrawingCanvess.h"

#include "kscore/plan/model/LayeredDrawing.h"

DrawingCanvess::DrawingCanvess(bool wideLines) : Canvess(wideLines)
{
    mLayerVisible.fill(true);
}

void DrawingCanvess::SetLayerColour(std::uint32_t layer)
{
    const LayeredDrawing::Layer *found = mLayers && layer != kNoLayer ? mLayers->LayerAt(layer) : nullptr;
    mColour = found ? found->colour : 0xFF000000;
}

void DrawingCanvess::SelectItemColour(std::uint32_t layer, std::uint32_t argb, bool byLayer)
{
    // A raised keep-colour count comes before everything else, so a symbol's parts can neither
    // turn grey nor take their own colours.
    if (mKeepColour != 0)
        return;
    if (mGreyOthers && layer != mActiveLayer)
        mColour = kGreyColour;
    else if (byLayer)
        SetLayerColour(layer);
    else
        mColour = argb;
}

bool DrawingCanvess::IsLayerVisible(std::uint32_t layer) const
{
    if (mDrawAll > 0 || layer == mActiveLayer || layer == kNoLayer)
        return true;
    // "Active Only": the other layers are not drawn at all.
    if (!mOthersShown)
        return false;
    // Layers from 255 up have no flag; testing that first keeps the index inside the array.
    return layer >= kLayerFlags || mLayerVisible[layer];
}

bool DrawingCanvess::IsItemClassVisible(std::uint16_t index) const
{
    if (!mFilter || index == 0xFFFF || index >= mFilter->size())
        return true;
    return (*mFilter)[index];
}

void DrawingCanvess::SetLayerVisible(std::uint32_t layer, bool visible)
{
    if (layer < kLayerFlags)
        mLayerVisible[layer] = visible;
}

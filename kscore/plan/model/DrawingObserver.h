#pragma once
// Those told of a drawing's changes: the panes, as DrawingObserver (areas to repaint, batches, the
// selection), and outside code, as IDrawingObserver (items that come and go).

#include "kscore/model/IDrawingItem.h"
#include "kscore/plan/model/DrawingGeometry.h"

class DrawingObserver
{
public:
    virtual ~DrawingObserver() = default;
    // The area, in drawing coordinates, must be repainted.
    virtual void OnAreaChanged(const WorldRect &area) = 0;
    virtual void OnRedraw() = 0;
    // A square of that many pixels round the point must be repainted.
    virtual void OnPointChanged(const Point &point, std::int32_t pixels) = 0;
    // False when an outermost batch of changes starts, true when it ends.
    virtual void OnUpdatesEnabled(bool enabled) = 0;
    virtual void OnSelectionChanged() = 0;
};

struct IDrawingObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{8B0E4C6A-3F21-4D7B-9A55-2C61E0F7B3D4}");
    virtual HRESULT ItemAdded(IDrawingItem *item) = 0;
    virtual HRESULT ItemRemoved(IDrawingItem *item) = 0;
};

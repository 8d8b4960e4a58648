#pragma once
// How the plan's drawings and items are drawn on a canvas. The model knows nothing of canvases, so the
// drawing of each kind of item lives here: lines, circles, rectangles, ellipses, arcs, scaffold pipes,
// polylines, texts, groups and symbols, each with its grips while selected and with its attached items.
//
// Render flags: 1 draws a drawing's reference point marker, 2 leaves out grips, 4 draws selected items
// only.

#include "kscore/plan/model/DrawingGeometry.h"

#include <cstdint>

class DrawingCanvess;
class DrawingItem;
class Drawing;

namespace render {
inline constexpr std::uint32_t kReferenceMarker = 1;
inline constexpr std::uint32_t kNoGrips = 2;
inline constexpr std::uint32_t kSelectedOnly = 4;
} // namespace render

// The guarded drawing of one item: nothing for a hidden item, one on a layer or of an item class the
// canvas does not show, or (with kSelectedOnly) one not selected; else in its colour, moved by its
// anchor's position when it has one.
void RenderItem(DrawingItem &item, DrawingCanvess &canvas, std::uint32_t flags = 1,
                const WorldRect *clip = nullptr);
// The item's own shape, its grips and its attached items, in the canvas's current colour.
void PaintItem(DrawingItem &item, DrawingCanvess &canvas, std::uint32_t flags, const WorldRect *clip);
// The outline an item shows while a tool places it (a text's box, a symbol's frame); arcs show nothing.
void RenderFeedback(DrawingItem &item, DrawingCanvess &canvas);
// Every item in list order (with a clip, only those whose bounds meet it). A layered drawing first gives
// the canvas its layers, item classes and layer mode, and takes them back after.
void DrawDrawing(Drawing &drawing, DrawingCanvess &canvas, const WorldRect *clip, std::uint32_t flags);

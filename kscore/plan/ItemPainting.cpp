/*
 * Draws drawings and their items by recursion. DrawDrawing walks a list and clips, RenderItem
 * decides whether an item shows and sets its colour, and PaintItem picks the drawing code by the
 * item's dynamic type. Groups and symbols lead back into DrawDrawing under a moved transform, and
 * attached items lead back into PaintItem. Each PushTransform has to be matched by a PopTransform,
 * or everything drawn afterwards is displaced.
 */
#include "kscore/plan/ItemPainting.h"

#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/LightItems.h"
#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/GroupItem.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LightDrawingItem.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/PolyLine.h"
#include "kscore/plan/model/ReferencedItem.h"
#include "kscore/plan/model/TextItem.h"
#include "kscore/plan/model/TwoPointItems.h"

namespace {
// Every text item is lettered in this face and em height, whatever its own height says.
constexpr float kTextEm = 0.1f;
constexpr double kTextMargin = 0.005;
constexpr std::uint32_t kTextColour = 0xFFFF0000;
constexpr std::uint32_t kTextFrameColour = 0xFF000000;
const char *const kTextFace = "Arial";

// Attached items go straight to PaintItem and not through RenderItem, so they take the colour
// already set for their host, and neither their own layer nor kSelectedOnly is tested. Only their
// item class and visibility can hide them. Their coordinates are relative to the host's position,
// hence the shift.
void PaintGripsAndAttached(DrawingItem &item, DrawingCanvess &canvas, std::uint32_t flags,
                           const WorldRect *clip)
{
    if (item.IsSelected() && !(flags & render::kNoGrips))
    {
        for (int index = 0; index < item.HandleCount(); ++index)
        {
            Grip grip;
            if (item.GetHandle(index, &grip))
                canvas.DrawHandle(grip);
        }
    }
    if (item.AttachedCount() == 0)
        return;
    canvas.PushTransform();
    canvas.Translate(item.Position());
    // A copy of the handles: an attached item's drawing may not change the list under the walk.
    const DrawingItemContainer attached = item.Attached();
    for (const COMPtr<DrawingItem> &each : attached)
    {
        if (canvas.IsItemClassVisible(each->ItemClass()) && each->IsVisible())
            PaintItem(*each.get(), canvas, flags, clip);
    }
    canvas.PopTransform();
}

void PaintText(TextItem &text, DrawingCanvess &canvas)
{
    // Normalised so that left and top can serve as the starting corner whichever way the box was
    // drawn.
    const WorldRect r = text.GetBounds().Normalised();
    FontHandle font = 0;
    canvas.CreateFont(font, kTextFace, kTextEm);
    canvas.DrawColouredRectangle(r, kTextFrameColour);
    WorldRect measured;
    canvas.MeasureString("0", font, {}, measured);
    const double h = measured.top - measured.bottom;
    const double x = r.left + kTextMargin;
    double y = r.top - kTextMargin + h;
    const ORX::String &all = text.Text();
    std::size_t start = 0;
    while (true)
    {
        // A line break counts as two characters, the \r found and the one after it: in "ab\r\ncd"
        // the \r is at 2 and the next line starts at 4.
        const std::size_t end = all.Find(u'\r', start);
        canvas.DrawString(all.Mid(start, end == ORX::String::npos ? ORX::String::npos : end - start), font,
                          {x, y}, kTextColour);
        if (end == ORX::String::npos)
            break;
        start = end + 2;
        y += h - kTextMargin;
        // A start equal to the length still goes round once, drawing an empty last line ("ab\r\n"
        // gives start 4, length 4). Past the length, as after a lone final \r, the walk must end
        // before Mid is asked for text beyond the end.
        if (start > all.length())
            break;
    }
}

void PaintSymbol(ReferencedItem &item, DrawingCanvess &canvas)
{
    // An item with no symbol, or one whose symbol is not a Drawing, draws nothing.
    Drawing *symbol = dynamic_cast<Drawing *>(item.GetSymbol());
    if (!symbol)
        return;
    // The bounds fix the offset of the symbol's point that sits on the item's position.
    item.GetBounds();
    canvas.PushTransform();
    // The transforms act on the symbol's points in reverse order: the offset point goes to the
    // origin, the turn is made about it, and the origin then goes to the item's position. With an
    // offset of (0.2, 0), the symbol's point (0.2, 0) lands on the position at any direction.
    // Swapping the steps would make the symbol swing round another point.
    canvas.Translate(item.Position());
    canvas.Rotate(item.GetDirection());
    canvas.Translate(-item.SymbolOffset());
    canvas.BeginDrawAll();
    canvas.BeginKeepColour();
    // Flags of 0 leave out the symbol's own reference point marker, and without a clip no item of
    // it is skipped.
    DrawDrawing(*symbol, canvas, nullptr, 0);
    canvas.EndKeepColour();
    canvas.EndDrawAll();
    canvas.PopTransform();
}

void PaintShape(DrawingItem &item, DrawingCanvess &canvas, std::uint32_t flags, const WorldRect *clip)
{
    const std::vector<Point> &p = item.Points();
    // The first matching type wins, so the order of the tests matters: a parallel line is tried
    // before a plain line to get its second stroke, and a light without a symbol is tried before
    // the general symbol case. A light that has a symbol fails that test and moves on to the next.
    if (auto *line = dynamic_cast<ParallelLine *>(&item))
    {
        canvas.DrawLine(p[0], p[1]);
        const auto [a, b] = line->OffsetSegment();
        canvas.DrawLine(a, b);
    }
    else if (dynamic_cast<Line *>(&item))
        canvas.DrawLine(p[0], p[1]);
    else if (auto *circle = dynamic_cast<Circle *>(&item))
        canvas.DrawCircle(p[0], circle->Radius());
    else if (auto *arc = dynamic_cast<ArcItem *>(&item))
    {
        canvas.DrawArc(arc->Centre(), arc->StartPoint(), arc->EndPoint(), arc->StartAngle(), arc->Sweep());
        if (auto *pipe = dynamic_cast<ParallelArc *>(&item))
        {
            // The inner arc shares the centre, start angle and sweep of the outer one; only its
            // end points differ.
            const auto [start, end] = pipe->InnerArc();
            canvas.DrawArc(arc->Centre(), start, end, arc->StartAngle(), arc->Sweep());
        }
    }
    else if (dynamic_cast<RectangleItem *>(&item))
        canvas.DrawRectangle({p[0].x, p[0].y, p[1].x, p[1].y});
    else if (dynamic_cast<EllipseX *>(&item))
        canvas.DrawEllipse(p[0], p[1]);
    else if (auto *group = dynamic_cast<GroupItem *>(&item))
    {
        canvas.PushTransform();
        canvas.Translate(p[0]);
        DrawDrawing(group->Contents(), canvas, clip, flags);
        canvas.PopTransform();
    }
    else if (auto *light = dynamic_cast<LightDrawingItem *>(&item); light && light->HasEmptySymbol())
    {
        // The rotate grip shows only while the item is being turned, and whatever kNoGrips says.
        if (light->IsRotating())
            canvas.DrawHandle({light->RotateGripPoint(), 0, 0});
        PaintEmptySymbol(*light, canvas);
    }
    else if (auto *referenced = dynamic_cast<ReferencedItem *>(&item))
    {
        if (referenced->IsRotating())
            canvas.DrawHandle({referenced->RotateGripPoint(), 0, 0});
        PaintSymbol(*referenced, canvas);
    }
}
} // namespace

void PaintItem(DrawingItem &item, DrawingCanvess &canvas, std::uint32_t flags, const WorldRect *clip)
{
    if (auto *intensity = dynamic_cast<IntensityTag *>(&item))
    {
        // Tags have drawing code of their own and return here, so they reach neither PaintShape
        // nor the shared grips.
        PaintIntensityTag(*intensity, canvas);
        return;
    }
    if (auto *tag = dynamic_cast<FixtureTag *>(&item))
    {
        PaintFixtureTag(*tag, canvas);
        // The canvas stands at the light item: the grips go round the tag's own bounds.
        if (tag->IsSelected() && !(flags & render::kNoGrips))
            for (int corner = 0; corner < 8; corner += 2)
            {
                Grip grip;
                if (BoxGrip(tag->GetLocalBounds(), corner, &grip))
                    canvas.DrawHandle(grip);
            }
        return;
    }
    if (auto *polyline = dynamic_cast<PolyLine *>(&item))
    {
        const std::vector<Point> &p = polyline->Points();
        // The closing side is a separate line, drawn from three points up; with two it would only
        // repeat the single side.
        canvas.DrawPolyline(static_cast<std::int32_t>(p.size()), p.data());
        if (polyline->IsClosed() && p.size() >= 3)
            canvas.DrawLine(p.front(), p.back());
        return;
    }
    if (auto *text = dynamic_cast<TextItem *>(&item))
    {
        // Grips under the letters.
        PaintGripsAndAttached(item, canvas, flags, clip);
        PaintText(*text, canvas);
        return;
    }
    PaintShape(item, canvas, flags, clip);
    // Grips and attached items come after the shape and so lie over it, the reverse of the order
    // used for texts.
    PaintGripsAndAttached(item, canvas, flags, clip);
}

void RenderItem(DrawingItem &item, DrawingCanvess &canvas, std::uint32_t flags, const WorldRect *clip)
{
    if (!item.IsVisible() || !canvas.IsLayerVisible(item.Layer()) ||
        !canvas.IsItemClassVisible(item.ItemClass()))
        return;
    if ((flags & render::kSelectedOnly) && !item.IsSelected())
        return;
    // Set before any painting, since PaintItem and the shape code draw in whatever colour is
    // current.
    canvas.SelectItemColour(item.Layer(), item.Colour(), item.ColourByLayer());
    if (DrawingItem *anchor = item.Anchor())
    {
        // An anchored item's coordinates are relative to its anchor: with the anchor at (3, 2),
        // its point (0.5, 0) is drawn at (3.5, 2).
        canvas.PushTransform();
        canvas.Translate(anchor->Position());
        PaintItem(item, canvas, flags, clip);
        canvas.PopTransform();
        return;
    }
    PaintItem(item, canvas, flags, clip);
}

void RenderFeedback(DrawingItem &item, DrawingCanvess &canvas)
{
    // SimpleItemTool::DrawFeedback draws arcs itself, by how many points are placed.
    if (dynamic_cast<ArcItem *>(&item))
        return;
    if (dynamic_cast<TextItem *>(&item))
    {
        canvas.DrawRectangle(item.GetBounds());
        return;
    }
    if (auto *referenced = dynamic_cast<ReferencedItem *>(&item))
    {
        const WorldRect e = referenced->GetSymbolExtent();
        // The corners are relative to the item's position, so the frame turns about that point;
        // the fifth corner repeats the first to end the outline where it began.
        const Point outline[] = {
            {e.left, e.top}, {e.right, e.top}, {e.right, e.bottom}, {e.left, e.bottom}, {e.left, e.top}};
        canvas.PushTransform();
        canvas.Translate(referenced->Position());
        canvas.Rotate(referenced->GetDirection());
        canvas.DrawPolygon(outline, 5);
        canvas.PopTransform();
        return;
    }
    // Other kinds are drawn in full under the usual guards, so an item on a layer the canvas does
    // not show gives no feedback either.
    RenderItem(item, canvas);
}

void DrawDrawing(Drawing &drawing, DrawingCanvess &canvas, const WorldRect *clip, std::uint32_t flags)
{
    auto *layered = dynamic_cast<LayeredDrawing *>(&drawing);
    if (layered)
    {
        // The canvas needs these settings before the first item, because RenderItem asks it about
        // layers and item classes.
        canvas.SetItemClassFilter(layered->GetItemClassFilter());
        canvas.SetLayers(layered);
        canvas.SetActiveLayer(layered->GetActiveLayer());
        canvas.SetOthersShown(layered->OthersShown());
        canvas.SetGreyOthers(layered->GreyOthers());
        for (DWORD slot = 0; slot < layered->LayerSlotCount(); ++slot)
        {
            const LayeredDrawing::Layer *layer = layered->LayerAt(slot);
            // A slot without a layer counts as visible.
            canvas.SetLayerVisible(slot, !layer || layer->visible);
        }
    }
    if (drawing.IsReferencePointSet() && (flags & render::kReferenceMarker))
        canvas.DrawOriginMarker(drawing.ReferencePoint());
    // A copy of the handles: drawing never edits the list, but an item's drawing may ask the drawing.
    const DrawingItemContainer items = drawing.Items();
    for (const COMPtr<DrawingItem> &item : items)
    {
        if (clip)
        {
            const WorldRect bounds = item->UpdateTotalBounds();
            // World y grows upwards, so top is the larger value. The comparison is strict: against
            // a clip from 0 to 10 across, bounds from 10 to 12 only touch the edge and do not
            // overlap. Contains is asked as well before an item is skipped.
            const bool overlaps = clip->left < bounds.right && clip->right > bounds.left &&
                                  clip->top > bounds.bottom && clip->bottom < bounds.top;
            if (!overlaps && !clip->Contains(bounds))
                continue;
        }
        RenderItem(*item.get(), canvas, flags, clip);
    }
    if (layered)
    {
        canvas.SetLayers(nullptr);
        canvas.SetItemClassFilter(std::nullopt);
    }
}

/*
 * Turns a DXF file into plan items in stages: the file is checked on disk, the dime reader builds
 * its model, the model's inserts are checked, and a walk over the model calls ConvertEntity for
 * the entities it meets. The walk passes the current insert's transformation as a dimeState; Place
 * applies it and the unit scale to single points, and shapes are built from points already placed.
 * A Converter carries the shared state through the walk's untyped data pointer. Items gather in a
 * local container, so the caller's changes only after the last stage succeeds.
 */
#include "kscore/plan/model/DxfImport.h"

#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/DxfCheck.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/PolyLine.h"

#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/State.h>
#include <dime/entities/Arc.h>
#include <dime/entities/Circle.h>
#include <dime/entities/LWPolyline.h>
#include <dime/entities/Line.h>
#include <dime/entities/Polyline.h>
#include <dime/entities/Vertex.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Lives on ReadDxfItems' stack for one walk. It borrows `items` and `progress`, so both must
// outlast the walk.
struct Converter
{
    double scale = 1.0;
    DrawingItemContainer *items = nullptr;
    WorkProgress *progress = nullptr;
    // Counts entities that make no item as well, because it is measured against `entities`, the
    // check's total for the same walk.
    std::uint64_t met = 0;
    std::uint64_t entities = 0;
    bool cancelled = false;
};

// A stop is noticed only at these steps, so a walk that meets fewer than 4,096 entities runs to
// its end without asking.
constexpr std::uint64_t kProgressEvery = 4096;

// A point of the entity's own coordinates, placed by the traversal's transformation (an insert's).
Point Place(const dimeState *state, double x, double y, double z, double scale)
{
    dimeVec3f placed;
    state->getMatrix().multMatrixVec(
        dimeVec3f(static_cast<dxfdouble>(x), static_cast<dxfdouble>(y), static_cast<dxfdouble>(z)), placed);
    // The scale comes after the matrix, so an insert's offset in file units is converted too: x =
    // 2 moved by 10 at scale 0.001 gives 0.012. The placed z is dropped.
    return {placed.x * scale, placed.y * scale};
}

Point Place(const dimeState *state, const dimeVec3f &v, double scale)
{
    return Place(state, v.x, v.y, v.z, scale);
}

// Whether the transformation mirrors the plane (an insert with a negative scale), which turns an arc's
// direction round.
bool Mirrors(const dimeState *state)
{
    const Point o = Place(state, 0, 0, 0, 1.0);
    const Point ex = Place(state, 1, 0, 0, 1.0) - o;
    const Point ey = Place(state, 0, 1, 0, 1.0) - o;
    // The sign of the cross product of the placed axes tells the handedness. With x negated,
    // (-1,0) and (0,1) give -1, a mirror; with both negated the result is +1, which is only a half
    // turn.
    return ex.x * ey.y - ex.y * ey.x < 0.0;
}

COMPtr<DrawingItem> MakeArc(const dimeState *state, const dimeArc &arc, double scale)
{
    if (arc.getStartAngle() == arc.getEndAngle())
        return {};
    dimeVec3f c;
    arc.getCenter(c);
    const double r = arc.getRadius();
    const double a = arc.getStartAngle() * std::numbers::pi / 180.0;
    const double b = arc.getEndAngle() * std::numbers::pi / 180.0;
    const Point centre = Place(state, c, scale);
    // The ends are placed as points and the angles read back from them, so an insert's turn needs
    // no separate sum: an arc from 0 to 90 degrees in an insert turned by 90 has its ends at 90
    // and 180.
    Point start = Place(state, c.x + r * std::cos(a), c.y + r * std::sin(a), c.z, scale);
    Point end = Place(state, c.x + r * std::cos(b), c.y + r * std::sin(b), c.z, scale);
    // DXF arcs run counterclockwise from start to end. Mirrored in x, an arc from 0 to 90 degrees
    // has its start at 180 and its end at 90; without the swap the other three quarters of the
    // circle would be drawn.
    if (Mirrors(state))
        std::swap(start, end);
    return COMPtr<DrawingItem>(
        new ArcItem(centre, (start - centre).Length(), AngleOf(start - centre), AngleOf(end - centre)));
}

// Answers an empty pointer for an entity that makes no item; ConvertEntity skips it and the walk
// goes on.
COMPtr<DrawingItem> MakeItem(const dimeState *state, dimeEntity *entity, double scale)
{
    switch (entity->typeId())
    {
    case dimeBase::dimeLineType: {
        auto *line = static_cast<dimeLine *>(entity);
        return COMPtr<DrawingItem>(
            new Line(Place(state, line->getCoords(0), scale), Place(state, line->getCoords(1), scale)));
    }
    case dimeBase::dimeCircleType: {
        auto *circle = static_cast<dimeCircle *>(entity);
        const dimeVec3f c = circle->getCenter();
        const Point centre = Place(state, c, scale);
        // Measuring to a placed rim point brings the insert's scale and the units into the radius:
        // 5 in an insert of scale 2 at 0.001 gives 0.01.
        const Point rim = Place(state, c.x + circle->getRadius(), c.y, c.z, scale);
        return COMPtr<DrawingItem>(new Circle(centre, (rim - centre).Length()));
    }
    case dimeBase::dimeArcType:
        return MakeArc(state, *static_cast<dimeArc *>(entity), scale);
    case dimeBase::dimeLWPolylineType: {
        auto *poly = static_cast<dimeLWPolyline *>(entity);
        std::vector<Point> points;
        const int count = poly->getNumVertices();
        const dxfdouble *xs = poly->getXCoords();
        const dxfdouble *ys = poly->getYCoords();
        // The reader makes no point arrays for a polyline whose points came before its count.
        if (!xs || !ys)
            return {};
        // An LWPOLYLINE has one elevation for all its points, so it serves as z for each before
        // the matrix is applied.
        for (int i = 0; i < count; ++i)
            points.push_back(Place(state, xs[i], ys[i], poly->getElevation(), scale));
        // Bit 1 of the flags marks a closed polyline.
        return COMPtr<DrawingItem>(new PolyLine(std::move(points), (poly->getFlags() & 1) != 0));
    }
    case dimeBase::dimePolylineType: {
        auto *poly = static_cast<dimePolyline *>(entity);
        std::vector<Point> points;
        const int count = poly->getNumCoordVertices();
        for (int i = 0; i < count; ++i)
            points.push_back(Place(state, poly->getCoordVertex(i)->getCoords(), scale));
        return COMPtr<DrawingItem>(
            new PolyLine(std::move(points), (poly->getFlags() & dimePolyline::CLOSED) != 0));
    }
    default:
        return {};
    }
}

bool ConvertEntity(const dimeState *const state, dimeEntity *entity, void *data)
{
    auto *converter = static_cast<Converter *>(data);
    if (COMPtr<DrawingItem> item = MakeItem(state, entity, converter->scale))
        converter->items->push_back(std::move(item));
    // Answering false ends the reader's walk.
    if (++converter->met % kProgressEvery == 0 &&
        !ProgressAdvance(converter->progress, converter->met, converter->entities))
        converter->cancelled = true;
    return !converter->cancelled;
}

// The reader's progress while it reads the file (its share of the file read); 0 stops it.
int ReadingProgress(float share, void *data)
{
    constexpr std::uint64_t kSteps = 1000;
    // Clamping comes first because converting a negative float to an unsigned type is undefined. A
    // share of 0.25 is reported as 250 of 1,000.
    const auto done = static_cast<std::uint64_t>(std::clamp(share, 0.0f, 1.0f) * kSteps);
    return ProgressAdvance(static_cast<WorkProgress *>(data), done, kSteps) ? 1 : 0;
}

HRESULT Refused(std::string *reason, std::string why)
{
    // ImportDxf lets `reason` default to null; the text is then dropped and only E_FAIL remains.
    if (reason)
        *reason = std::move(why);
    return E_FAIL;
}

} // namespace

HRESULT ReadDxfItems(const std::string &path, DWORD units, DrawingItemContainer &items, std::string *reason,
                     WorkProgress *progress)
{
    ProgressStage(progress, "Checking the drawing");
    const DxfCheck check = CheckDxfFile(path, progress);
    if (check.cancelled)
        return E_ABORT;
    if (!check.refusal.empty())
        return Refused(reason, check.refusal);

    ProgressStage(progress, "Reading the drawing");
    dimeInput input;
    if (!input.setFile(path.c_str()))
        return Refused(reason, "The file cannot be opened.");
    if (progress)
        input.setCallback(ReadingProgress, progress);
    dimeModel model;
    if (!model.read(&input))
    {
        // read fails both for a damaged file and when ReadingProgress answers 0, so the input is
        // asked which it was before an error is reported.
        if (input.isAborted())
            return E_ABORT;
        return Refused(reason, "The DXF reader stopped at line " +
                                   GroupedNumber(static_cast<std::uint64_t>(input.getFilePosition()) + 1) +
                                   ": the file is damaged or is not a DXF drawing.");
    }

    // Must stay ahead of traverseEntities, which follows the same inserts.
    if (std::string loop = CheckDxfInserts(model); !loop.empty())
        return Refused(reason, std::move(loop));

    ProgressStage(progress, "Making the plan's items");
    DrawingItemContainer made;
    made.reserve(static_cast<std::size_t>(check.items));
    Converter converter;
    converter.scale = MetresPerUnit(units);
    converter.items = &made;
    converter.progress = progress;
    converter.entities = check.entities;
    // The flags leave out the BLOCKS section, expand inserts, and keep a polyline's vertices from
    // being met one by one, since MakeItem reads them from the polyline itself.
    model.traverseEntities(ConvertEntity, &converter, false, true, false);
    if (converter.cancelled)
        return E_ABORT;
    // Replaces whatever the caller's container held; nothing is appended.
    items = std::move(made);
    return S_OK;
}

HRESULT ImportDxf(Drawing &drawing, const std::string &path, DWORD units, std::string *reason,
                  WorkProgress *progress)
{
    DrawingItemContainer items;
    const HRESULT hr = ReadDxfItems(path, units, items, reason, progress);
    // E_ABORT is a failure code too, so a stopped import also returns before the drawing is
    // touched.
    if (FAILED(hr))
        return hr;
    drawing.AddItems(items, DrawingItem::kNoLayer, false);
    drawing.MoveToReference();
    return S_OK;
}

#include "kscore/plan/model/DxfImport.h"

#include "kscore/plan/model/CircleItems.h"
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

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

struct Converter
{
    double scale = 1.0;
    std::vector<COMPtr<DrawingItem>> items;
};

// A point of the entity's own coordinates, placed by the traversal's transformation (an insert's).
Point Place(const dimeState *state, double x, double y, double z, double scale)
{
    dimeVec3f placed;
    state->getMatrix().multMatrixVec(
        dimeVec3f(static_cast<dxfdouble>(x), static_cast<dxfdouble>(y), static_cast<dxfdouble>(z)), placed);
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
    Point start = Place(state, c.x + r * std::cos(a), c.y + r * std::sin(a), c.z, scale);
    Point end = Place(state, c.x + r * std::cos(b), c.y + r * std::sin(b), c.z, scale);
    if (Mirrors(state))
        std::swap(start, end);
    return COMPtr<DrawingItem>(
        new ArcItem(centre, (start - centre).Length(), AngleOf(start - centre), AngleOf(end - centre)));
}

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
        for (int i = 0; i < count; ++i)
            points.push_back(Place(state, xs[i], ys[i], poly->getElevation(), scale));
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
        converter->items.push_back(std::move(item));
    return true;
}

} // namespace

HRESULT ImportDxf(Drawing &drawing, const std::string &path, DWORD units)
{
    dimeInput input;
    if (!input.setFile(path.c_str()))
        return E_FAIL;
    dimeModel model;
    if (!model.read(&input))
        return E_FAIL;
    Converter converter;
    converter.scale = MetresPerUnit(units);
    model.traverseEntities(ConvertEntity, &converter, false, true, false);
    for (const COMPtr<DrawingItem> &item : converter.items)
        drawing.AddItem(item.get(), true);
    drawing.MoveToReference();
    return S_OK;
}

/*
 * Maps property ids to the data of plan items, choosing by the item's dynamic type.
 * GetItemProperty is also the test of whether an item has a property: SetItemProperty relies on it
 * before writing, and the action uses it to record old values and to tell which items to change. A
 * new property therefore needs its row, its read and its write kept in step.
 */
#include "kscore/plan/ItemProperties.h"

#include "kscore/lib/adjust/PropertyGroups.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/LightDrawingItem.h"
#include "kscore/plan/model/LineItems.h"

namespace {
bool HasEnds(const DrawingItem &item)
{
    return dynamic_cast<const Line *>(&item) || dynamic_cast<const ParallelLine *>(&item);
}
} // namespace

std::vector<ItemProperty> PropertiesOf(const DrawingItem &item)
{
    using enum ItemProperty::Kind;
    // These two rows stand first on every item; the kind of item only adds rows after them.
    std::vector<ItemProperty> rows{{ItemPropertyId::Locked, "Locked", kFlag, &PropertyGroup::DrawingObject},
                                   {ItemPropertyId::Hide, "Hide", kFlag, &PropertyGroup::DrawingObject}};
    if (dynamic_cast<const Circle *>(&item))
    {
        const ORX::String *group = &PropertyGroup::Circle;
        rows.push_back({ItemPropertyId::CentreX, "X Center", kMetres, group});
        rows.push_back({ItemPropertyId::CentreY, "Y Center", kMetres, group});
        rows.push_back({ItemPropertyId::Radius, "Radius", kMetres, group});
    }
    else if (HasEnds(item))
    {
        // The heading differs, but both kinds share the same four end point ids.
        const ORX::String *group =
            dynamic_cast<const ParallelLine *>(&item) ? &PropertyGroup::ParLine : &PropertyGroup::Line;
        rows.push_back({ItemPropertyId::X1, "X (1)", kMetres, group});
        rows.push_back({ItemPropertyId::Y1, "Y (1)", kMetres, group});
        rows.push_back({ItemPropertyId::X2, "X (2)", kMetres, group});
        rows.push_back({ItemPropertyId::Y2, "Y (2)", kMetres, group});
    }
    else if (dynamic_cast<const LightDrawingItem *>(&item))
    {
        rows.push_back({LightDrawingItem::kXProperty, "X", kMetres, &PropertyGroup::Fixture});
        rows.push_back({LightDrawingItem::kYProperty, "Y", kMetres, &PropertyGroup::Fixture});
    }
    return rows;
}

std::optional<double> GetItemProperty(const DrawingItem &item, DWORD id)
{
    const std::vector<Point> &p = item.Points();
    switch (id)
    {
    case ItemPropertyId::Locked:
        return item.IsLocked() ? 1.0 : 0.0;
    case ItemPropertyId::Hide:
        return item.IsHidden() ? 1.0 : 0.0;
    case ItemPropertyId::CentreX:
    case ItemPropertyId::CentreY:
    case ItemPropertyId::Radius:
        // A light's place is read under the ids of a circle's centre, so lights are tested first.
        // A light asked for a radius goes on to the circle test and gets none.
        if (dynamic_cast<const LightDrawingItem *>(&item) && id != ItemPropertyId::Radius)
            return id == LightDrawingItem::kXProperty ? item.Position().x : item.Position().y;
        if (auto *circle = dynamic_cast<const Circle *>(&item))
            return id == ItemPropertyId::Radius    ? circle->Radius()
                   : id == ItemPropertyId::CentreX ? p[0].x
                                                   : p[0].y;
        return std::nullopt;
    case ItemPropertyId::X1:
    case ItemPropertyId::Y1:
    case ItemPropertyId::X2:
    case ItemPropertyId::Y2:
        // The type is checked before p[1] is read, so only items with two ends are indexed that
        // far.
        if (!HasEnds(item))
            return std::nullopt;
        return id == ItemPropertyId::X1   ? p[0].x
               : id == ItemPropertyId::Y1 ? p[0].y
               : id == ItemPropertyId::X2 ? p[1].x
                                          : p[1].y;
    default:
        return std::nullopt;
    }
}

bool SetItemProperty(DrawingItem &item, DWORD id, double value)
{
    // This guard lets the code below cast and index without testing again: Radius gets past it
    // only for a Circle, and the end point ids only for an item with ends.
    if (!GetItemProperty(item, id))
        return false;
    if (dynamic_cast<const LightDrawingItem *>(&item) &&
        (id == LightDrawingItem::kXProperty || id == LightDrawingItem::kYProperty))
    {
        // The tags stand relative to the light and follow it.
        const Point at = item.Position();
        // MoveTo takes a whole point, so the other coordinate is passed back unchanged: a light at
        // (2, 5) given X = 3 goes to (3, 5).
        item.MoveTo(id == LightDrawingItem::kXProperty ? Point{value, at.y} : Point{at.x, value});
        return true;
    }
    std::vector<Point> &p = item.PointsMutable();
    switch (id)
    {
    case ItemPropertyId::Locked:
        item.SetLocked(value != 0.0);
        return true;
    case ItemPropertyId::Hide:
        item.SetHidden(value != 0.0);
        return true;
    case ItemPropertyId::CentreX:
        p[0].x = value;
        break;
    case ItemPropertyId::CentreY:
        p[0].y = value;
        break;
    case ItemPropertyId::Radius:
        static_cast<Circle &>(item).SetRadius(value);
        break;
    case ItemPropertyId::X1:
        p[0].x = value;
        break;
    case ItemPropertyId::Y1:
        p[0].y = value;
        break;
    case ItemPropertyId::X2:
        p[1].x = value;
        break;
    default:
        // Only Y2 can arrive here, as the guard at the top turned unknown ids away.
        p[1].y = value;
        break;
    }
    // The points were written directly, so the item has to be told; the flag cases returned
    // earlier because they move nothing.
    item.OnGeometryChanged();
    return true;
}

SetItemPropertyAction::SetItemPropertyAction(Drawing *drawing, DrawingItemContainer items, DWORD id,
                                             double value)
    : ActionBase(ORX::String("Change properties")), mDrawing(drawing), mItems(std::move(items)), mId(id),
      mValue(value)
{
}

bool SetItemPropertyAction::DoIt()
{
    // Cleared so that a repeated run records afresh and the entries still line up with mItems.
    mOld.clear();
    bool any = false;
    for (const COMPtr<DrawingItem> &item : mItems)
    {
        // An entry is stored even for an item without the property, so mOld[i] always belongs to
        // mItems[i]. Setting Radius on a circle of radius 1 and a line records {1, none}.
        mOld.push_back(GetItemProperty(*item.get(), mId));
        if (mOld.back())
        {
            SetItemProperty(*item.get(), mId, mValue);
            any = true;
        }
    }
    if (any && mDrawing)
        mDrawing->NotifyItemsChanged(mItems);
    return any;
}

void SetItemPropertyAction::UndoIt()
{
    // Items with no recorded value were not changed by DoIt and are left alone; the second bound
    // keeps the walk within what was recorded.
    for (std::size_t i = 0; i < mItems.size() && i < mOld.size(); ++i)
    {
        if (mOld[i])
            SetItemProperty(*mItems[i].get(), mId, *mOld[i]);
    }
    if (mDrawing)
        mDrawing->NotifyItemsChanged(mItems);
}

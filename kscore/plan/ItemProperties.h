#pragma once
// The properties of the plan's items that the properties pane shows and edits: every item's Locked and
// Hide flags ("Drawing Object"), a line's or a parallel line's two end points ("Line", "Par-Line"), a
// circle's centre and radius ("Circle"), a light's place ("Fixture"; its tags move with it). An edit of
// one property across the selected items is one undoable step.

#include "kscore/plan/model/DrawingItem.h"
#include "zaf/client/ActionBase.h"

#include <optional>
#include <vector>

class Drawing;

struct ItemProperty
{
    enum Kind
    {
        kFlag,
        kMetres,
    };
    DWORD id;
    const char *name;
    Kind kind;
    // The heading the row stands under (PropertyGroups.h).
    const ORX::String *group;
};

namespace ItemPropertyId {
inline constexpr DWORD Locked = 1000;
inline constexpr DWORD Hide = 1001;
// A circle's centre; a light's place.
inline constexpr DWORD CentreX = 1002;
inline constexpr DWORD CentreY = 1003;
inline constexpr DWORD Radius = 1004;
inline constexpr DWORD X1 = 1006;
inline constexpr DWORD Y1 = 1007;
inline constexpr DWORD X2 = 1008;
inline constexpr DWORD Y2 = 1009;
} // namespace ItemPropertyId

// The rows of the item, in the order shown, each group's together.
std::vector<ItemProperty> PropertiesOf(const DrawingItem &item);
// The value (a flag as 0 or 1); none when the item has no such property.
std::optional<double> GetItemProperty(const DrawingItem &item, DWORD id);
// False when the item has no such property (nothing changes then).
bool SetItemProperty(DrawingItem &item, DWORD id, double value);

// "Change properties": the property set to the value on each item that has it; undo gives each its own
// value back. Nothing done (false) when no item has the property.
class SetItemPropertyAction final : public ActionBase
{
public:
    SetItemPropertyAction(Drawing *drawing, DrawingItemContainer items, DWORD id, double value);

protected:
    ~SetItemPropertyAction() override = default;
    bool DoIt() override;
    void UndoIt() override;

private:
    Drawing *mDrawing;
    DrawingItemContainer mItems;
    DWORD mId;
    double mValue;
    std::vector<std::optional<double>> mOld;
};

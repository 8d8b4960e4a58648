#pragma once
// The drawing control of a show's lighting plan: the show's plan drawing edited into the show's undo
// history, with the plan's own tools (inserting fixtures, the mimic), a menu of the fixtures of the light
// items, the menus of the channel tags, deletion of light items together with their fixtures, and the
// insertion of a fixture of a type at a point, on the channel that the next-channel number says.

#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/plan/DrawingControl.h"

struct IFixture;
struct IFixtureClass;
struct IKestraneDocument;
class IntensityTag;

class LightingPlanControl : public DrawingControl
{
public:
    // The palette's tool id of the insert-fixture tool.
    static constexpr std::uint32_t kFixtureToolId = 100;

    // Menu ids of the fixture menu.
    enum FixtureMenuId : UINT
    {
        kAssignPositionEntry = 1,
        kRenumberEntry = 2,
        kFixturePropertiesEntry = 3,
        kMultipleFixturePropertiesEntry = 4,
    };

    // On the document's plan drawing and undo history; empty (no pane contents) for a document that is not
    // a show.
    LightingPlanControl(TWindow *parent, IUnknown *document,
                        unsigned flags = kLayerPane | kNoImageRotation | kNoReferenceTool);
    ~LightingPlanControl() override;

    IKestraneDocument *GetShow() const { return mShow.get(); }
    // A palette entry after the control's own (before the window is made).
    using DrawingControl::AddPaletteEntry;
    // The number of the channel the next inserted fixture takes: the layer bar's.
    ADJ::Int &NextChannel() { return *GetNextChannelAdjuster(); }

    // One fixture of the type with its light item at the point (drawing metres), its compartments on
    // consecutive channels from the next channel, as the show's one undoable "Add fixtures" step; the next
    // channel then follows the channels used. Nothing on a locked layer 3 (a beep); a channel in use asks
    // whether to take the next free channel or the one after the last.
    void InsertFixture(const Point &point, IFixtureClass *type);

    // The type the insert-fixture tool places (the one chosen in the library pane); null for none.
    void SetTypeToInsert(IFixtureClass *type);
    IFixtureClass *GetTypeToInsert() const { return mTypeToInsert.get(); }

    // The fixtures that own the selected items, in selection order, each once.
    std::vector<COMPtr<IFixture>> CollectSelectedFixtures() const;
    static bool IsFixtureItem(DrawingItem *item);
    static std::size_t CountFixtureItems(const DrawingItemContainer &items);
    void RenumberSelected();
    void AssignPositionToSelected();
    void PatchSelected();
    void UnpatchSelected();

    // The fixture menu for a light item under the pointer.
    void ShowItemsMenu(const DrawingItemContainer &selection, DrawingItem *item,
                       const TPoint &screen) override;
    // The channel tags' menu; the operator menu of an intensity tag's channel.
    bool ShowItemMenu(DrawingItem &item, const TPoint &screen) override;
    // The operator windows' menu of the tag's channel at the screen point; false (nothing shown) for a tag
    // without a channel or a plan without the menu.
    bool ShowIntensityTagMenu(IntensityTag &tag, const TPoint &screen);
    // The items and the fixtures of light items among them, as the show's one "Delete drawing items" step.
    // An item on a locked layer (or locked itself) refuses the whole delete with a beep.
    void DeleteItems(const DrawingItemContainer &items) override;

private:
    COMPtr<IUnknown> mDocument;
    COMPtr<IKestraneDocument> mShow;
    COMPtr<IFixtureClass> mTypeToInsert;
};

/*
 * Builds a property sheet that edits where a fixture stands on the plan and the texts of its
 * compartments. RunPlanFixtureProperties adds the pages, whose constructors load the present
 * values into adjusters of their own and tie an edit control to each. Typing changes these
 * adjusters and not the model. MakeChangeAction then turns a page's adjusters into an action: a
 * move and turn of the symbol, or a PropertiesAction for a compartment. The sheet runs against the
 * undo history when the show offers one, otherwise against the show itself.
 */
#include "kscore/dialogs/PlanFixtureProperties.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/adjust/PropertiesAction.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/DrawingItem.h"
#include "platform/owl/TPropertySheet.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/CompositeAction.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/IProperties.h"

namespace {
constexpr DWORD kPlanEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The sheet has no Apply button and no help.
constexpr DWORD kSheetFlags = 0x02000080;

const DialogItem kDrawingItems[] = {
    {"static", -1, "X:", 14, 16, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::X, "", 70, 14, 80, 12, kPlanEditStyle},
    {"static", -1, "Y:", 14, 34, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Y, "", 70, 32, 80, 12, kPlanEditStyle},
    {"static", -1, "Rotation:", 14, 52, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Rotation, "", 70, 50, 80, 12, kPlanEditStyle},
};
const DialogResource kDrawingPage{"Drawing", 0, 0, 250, 150, WS_CHILD | WS_CAPTION, 8, kDrawingItems};

// Ties a compartment's property to its edit control. The constructor and MakeChangeAction walk the
// table with the same index, so row i, mTexts[i] and mEdits[i] belong together; the row count has
// to stay kProperties.
struct CompartmentRow
{
    DWORD property;
    int edit;
    const char *label;
};
// In the order the change writes them.
const CompartmentRow kRows[CompartmentPropertiesPage::kProperties] = {
    {0x80118004, PlanFixturePageId::Name, "Name:"},
    {0x80118005, PlanFixturePageId::GelColour, "Gel Colour:"},
    {0x80118006, PlanFixturePageId::Group, "Group:"},
    {0x8011800B, PlanFixturePageId::GoboName, "Gobo Name:"},
    {0x80118007, PlanFixturePageId::Wayline1, "Wayline 1:"},
    {0x80118008, PlanFixturePageId::Wayline2, "Wayline 2:"},
    {0x80118009, PlanFixturePageId::Wayline3, "Wayline 3:"},
    {0x8011800A, PlanFixturePageId::Wayline4, "Wayline 4:"},
};
// GoboName has the same number, 103, as X of the drawing page. That works because the two controls
// sit on different pages, and a control id has to be unique within its own page.
const DialogItem kCompartmentItems[] = {
    {"static", -1, "Name:", 14, 16, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Name, "", 70, 14, 160, 12, kPlanEditStyle},
    {"static", -1, "Gel Colour:", 14, 34, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::GelColour, "", 70, 32, 160, 12, kPlanEditStyle},
    {"static", -1, "Group:", 14, 52, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Group, "", 70, 50, 160, 12, kPlanEditStyle},
    {"static", -1, "Gobo Name:", 14, 70, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::GoboName, "", 70, 68, 160, 12, kPlanEditStyle},
    {"static", -1, "Wayline 1:", 14, 88, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Wayline1, "", 70, 86, 160, 12, kPlanEditStyle},
    {"static", -1, "Wayline 2:", 14, 106, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Wayline2, "", 70, 104, 160, 12, kPlanEditStyle},
    {"static", -1, "Wayline 3:", 14, 124, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Wayline3, "", 70, 122, 160, 12, kPlanEditStyle},
    {"static", -1, "Wayline 4:", 14, 142, 50, 8, SS_LEFT},
    {"edit", PlanFixturePageId::Wayline4, "", 70, 140, 160, 12, kPlanEditStyle},
};
const DialogResource kCompartmentPage{"C.", 0, 0, 250, 160, WS_CHILD | WS_CAPTION, 8, kCompartmentItems};

// Moves and turns the fixture's symbol; undo puts it back. It goes through the plan, which repaints where
// the symbol was and is and tells its other windows (the Properties pane's X and Y).
class FixtureDrawPropertiesAction final : public ActionBase
{
public:
    FixtureDrawPropertiesAction(IDrawingItem *item, IDrawing *plan, Point to, double angle)
        : ActionBase(ORX::String("Modify fixture drawing")), mItem(item), mPlan(plan), mNew(to),
          mNewAngle(angle)
    {
        // The old place is taken here, before DoIt moves anything. An item that is no DrawingItem
        // leaves the defaults, which are not used, since apply turns such an item away too.
        if (DrawingItem *symbol = AsDrawingItem(item))
        {
            mOld = symbol->Position();
            mOldAngle = symbol->GetAngle();
        }
    }

protected:
    bool DoIt() override { return apply(mNew, mNewAngle); }
    void UndoIt() override { apply(mOld, mOldAngle); }

private:
    // Does both the change and its undo, which differ in nothing but the values passed; false
    // means that the item is no DrawingItem and nothing moved.
    bool apply(Point at, double angle)
    {
        DrawingItem *symbol = AsDrawingItem(mItem.get());
        if (!symbol)
            return false;
        auto *drawing = dynamic_cast<Drawing *>(mPlan.get());
        if (!drawing)
        {
            symbol->MoveTo(at);
            symbol->SetAngle(angle);
            return true;
        }
        const DrawingItemContainer items{COMPtr<DrawingItem>(symbol)};
        drawing->SetItemPositions(items, {at});
        // The plan takes a direction vector and not an angle: the unit vector along x is turned by
        // the angle, so 0 degrees gives (1, 0) and 180 gives about (-1, 0).
        drawing->ApplyDirections(items, {Rotated({1.0, 0.0}, ToRadians(angle))});
        return true;
    }
    // Held by counted pointers, because the action can stay in the undo history long after the
    // sheet has closed.
    COMPtr<IDrawingItem> mItem;
    COMPtr<IDrawing> mPlan;
    Point mOld;
    double mOldAngle = 0.0;
    Point mNew;
    double mNewAngle;
};
} // namespace

CoordAdj::CoordAdj() : ADJ::Double(Adjuster::StaticLifetime)
{
    SetRange(-100.0, 100.0, 0.001);
    SetUnits(ORX::String("m"));
    SetDouble(0.0, true);
}

AngleAdj::AngleAdj() : ADJ::Double(Adjuster::StaticLifetime)
{
    SetRange(-360.0, 360.0, 0.1);
    SetUnits(ORX::String("deg"));
    SetDouble(0.0, true);
}

DrawingPropertiesPage::DrawingPropertiesPage(KSPropertySheet *sheet, IFixture *fixture, Point reference,
                                             IDrawing *plan, TModule *module)
    : KSPropertyPageBase(sheet, kDrawingPage, u"Drawing", module),
      mItem(fixture ? fixture->GetDrawingItem() : nullptr), mPlan(plan), mReference(reference)
{
    if (DrawingItem *plan = AsDrawingItem(mItem.get()))
    {
        // The fields show the distance from the reference point: a symbol at x 5.5 with the
        // reference at 2.0 shows 3.5. Here plan is the fixture's symbol and hides the parameter of
        // that name.
        mX.SetDouble(plan->Position().x - reference.x, true);
        mY.SetDouble(plan->Position().y - reference.y, true);
        mRotation.SetDouble(plan->GetAngle(), true);
    }
    mEdits = {new ADJEdit(this, PlanFixturePageId::X, &mX), new ADJEdit(this, PlanFixturePageId::Y, &mY),
              new ADJEdit(this, PlanFixturePageId::Rotation, &mRotation)};
}

DrawingPropertiesPage::~DrawingPropertiesPage()
{
    // The edits point at adjusters that are members of this page, and members are destroyed before
    // the base class is, so the edits have to let go first.
    for (ADJEdit *edit : mEdits)
        edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

IAction *DrawingPropertiesPage::MakeChangeAction()
{
    if (!mItem)
        return nullptr;
    // The reference is added back to get plan coordinates: 4.0 typed against a reference of 2.0
    // moves the symbol to 6.0. Nothing compares old and new, so an untouched page makes an action
    // too.
    return new FixtureDrawPropertiesAction(
        mItem.get(), mPlan.get(), {mX.Value() + mReference.x, mY.Value() + mReference.y}, mRotation.Value());
}

CompartmentPropertiesPage::CompartmentPropertiesPage(KSPropertySheet *sheet, IFixtureComp *light,
                                                     TModule *module)
    : KSPropertyPageBase(sheet, kCompartmentPage, u"C.", module), mLight(light)
{
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(light);
    for (std::size_t i = 0; i < kProperties; ++i)
    {
        // One adjuster per row on the heap, so the pointer that the edit is given stays good while
        // the vector grows.
        mTexts.push_back(std::make_unique<ADJ::StringAdjuster>(Adjuster::StaticLifetime));
        COMPtr<IAdjuster> shown;
        ORX::String text;
        if (site && SUCCEEDED(site->GetAdjuster(kRows[i].property, shown.put())) && shown)
            shown->GetText(&text);
        mTexts[i]->SetText(text, true);
        mEdits[i] = new ADJEdit(this, kRows[i].edit, mTexts[i].get());
    }
}

CompartmentPropertiesPage::~CompartmentPropertiesPage()
{
    for (ADJEdit *edit : mEdits)
        edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

IAction *CompartmentPropertiesPage::MakeChangeAction()
{
    COMPtr<IProperties> properties = QueryAs<IProperties>(mLight.get());
    if (!properties)
        return nullptr;
    InterfaceArray<IProperties> lights;
    lights.Add(properties.get());
    PropertyIdValues values;
    // All eight texts go into one action, in table order and whether edited or not.
    for (std::size_t i = 0; i < kProperties; ++i)
        values.push_back({kRows[i].property, PropertyValue::OfString(mTexts[i]->Text())});
    return new PropertiesAction(ORX::String("Modify fixtures"), lights, std::move(values));
}

void RunPlanFixtureProperties(IFixture *fixture, TWindow *parent, Point reference, IKestraneDocument *show)
{
    if (!fixture)
        return;
    const COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(show);
    IUnknown *target = history ? static_cast<IUnknown *>(history.get()) : static_cast<IUnknown *>(show);
    KSPropertySheet sheet(parent, ORX::String("Fixture Properties"), target,
                          ORX::String("Modify fixture properties"), 0, false, kSheetFlags);
    COMPtr<IDrawing> plan;
    if (!show || FAILED(show->GetDrawing(plan.put())))
        plan.reset();
    new DrawingPropertiesPage(&sheet, fixture, reference, plan.get());
    // Compartment pages follow the drawing page in index order; a compartment that cannot be
    // fetched is passed over and the rest still get theirs.
    for (DWORD i = 0; i < fixture->GetCompartmentCount(); ++i)
    {
        COMPtr<IFixtureComp> light;
        if (SUCCEEDED(fixture->GetCompartment(i, light.put())) && light)
            new CompartmentPropertiesPage(&sheet, light.get());
    }
    sheet.Execute();
}

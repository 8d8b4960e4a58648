#pragma once
// The lighting plan's "Fixture Properties" of one fixture: a "Drawing" page with where the fixture's
// symbol stands (in metres from the plan's reference point) and its rotation in degrees, then a "C." page
// per compartment with its name, gel colour, group, gobo name and four waylines. OK makes the whole visit
// one undoable "Modify fixture properties" step; Cancel changes nothing.

#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "kscore/model/IDrawing.h"
#include "kscore/model/IKSModel.h"
#include "kscore/plan/model/DrawingGeometry.h"

#include <array>
#include <memory>
#include <vector>

class ADJEdit;
struct IKestraneDocument;

namespace PlanFixturePageId {
inline constexpr int X = 103;
inline constexpr int Y = 106;
inline constexpr int Rotation = 1256;
inline constexpr int Name = 1257;
inline constexpr int Group = 1258;
inline constexpr int Wayline2 = 1259;
inline constexpr int Wayline3 = 1260;
inline constexpr int Wayline4 = 1261;
inline constexpr int Wayline1 = 1262;
inline constexpr int GelColour = 1263;
inline constexpr int GoboName = 103;
} // namespace PlanFixturePageId

// A coordinate on the plan: -100 to 100 m in steps of a millimetre.
class CoordAdj final : public ADJ::Double
{
public:
    CoordAdj();
};

// A rotation: -360 to 360 degrees in steps of a tenth.
class AngleAdj final : public ADJ::Double
{
public:
    AngleAdj();
};

class DrawingPropertiesPage final : public KSPropertyPageBase
{
public:
    // plan is the show's plan, through which the change goes (none: the symbol alone changes).
    DrawingPropertiesPage(KSPropertySheet *sheet, IFixture *fixture, Point reference, IDrawing *plan,
                          TModule *module = nullptr);
    ~DrawingPropertiesPage() override;
    IAction *MakeChangeAction() override;
    CoordAdj &X() { return mX; }
    CoordAdj &Y() { return mY; }
    AngleAdj &Rotation() { return mRotation; }

private:
    CoordAdj mX;
    CoordAdj mY;
    AngleAdj mRotation;
    COMPtr<IDrawingItem> mItem;
    COMPtr<IDrawing> mPlan;
    Point mReference;
    std::array<ADJEdit *, 3> mEdits{};
};

class CompartmentPropertiesPage final : public KSPropertyPageBase
{
public:
    static constexpr std::size_t kProperties = 8;
    CompartmentPropertiesPage(KSPropertySheet *sheet, IFixtureComp *light, TModule *module = nullptr);
    ~CompartmentPropertiesPage() override;
    IAction *MakeChangeAction() override;

private:
    COMPtr<IFixtureComp> mLight;
    std::vector<std::unique_ptr<ADJ::StringAdjuster>> mTexts;
    std::array<ADJEdit *, kProperties> mEdits{};
};

// Runs the sheet of the fixture over the parent, for the show; reference is the plan's reference point.
void RunPlanFixtureProperties(IFixture *fixture, TWindow *parent, Point reference, IKestraneDocument *show);

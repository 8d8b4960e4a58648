#pragma once
// The dialogs of other subsystems that the lighting plan opens: renumbering fixtures, the fixture
// property sheets, and the operator windows' menu of a channel. They stand above the plan, so the module
// hands them over at start-up; without them (a plan in a test that gives none) the plan's entries for them do
// nothing.

#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/Geometry.h"

#include <functional>
#include <vector>

struct IFixture;
struct IKestraneDocument;
class TWindow;

struct PlanRenumbering
{
    // 1 left to right, 2 right to left, 3 top to bottom, 4 bottom to top.
    DWORD direction = 1;
    DWORD firstNumber = 1;
    DWORD step = 1;
};

struct PlanDialogs
{
    // The Re-number Fixtures dialog: true on OK, with the choices written.
    std::function<bool(TWindow *parent, PlanRenumbering &settings)> renumber;
    // The plan's "Fixture Properties" sheet of one fixture, the plan's reference point given.
    std::function<void(TWindow *parent, IFixture *fixture, Point reference, IKestraneDocument *show)>
        fixtureProperties;
    // The properties of several fixtures at once.
    std::function<void(TWindow *parent, IKestraneDocument *show,
                       const std::vector<COMPtr<IFixture>> &fixtures)>
        multipleFixtureProperties;
    // The menu of a channel (0-based) at the screen point, carried out before it returns.
    std::function<void(TWindow *parent, IKestraneDocument *show, DWORD channel, const TPoint &screen)>
        channelMenu;
};

void SetPlanDialogs(PlanDialogs dialogs);
const PlanDialogs &GetPlanDialogs();

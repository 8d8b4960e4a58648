#include "kscore/module/ShowPlanDialogs.h"

#include "kscore/dialogs/PlanFixtureProperties.h"
#include "kscore/dialogs/RenumberFixturesDlg.h"
#include "kscore/plan/PlanDialogs.h"

void InstallPlanDialogs()
{
    PlanDialogs dialogs;
    dialogs.renumber = [](TWindow *parent, PlanRenumbering &settings) {
        RenumberSettings chosen{settings.direction, settings.firstNumber, settings.step};
        if (!RunRenumberFixturesDlg(parent, &chosen))
            return false;
        settings = {chosen.direction, chosen.firstNumber, chosen.step};
        return true;
    };
    dialogs.fixtureProperties = [](TWindow *parent, IFixture *fixture, Point reference,
                                   IKestraneDocument *show) {
        RunPlanFixtureProperties(fixture, parent, reference, show);
    };
    SetPlanDialogs(std::move(dialogs));
}

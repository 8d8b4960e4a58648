/*
 * Gives the lighting plan its dialogs as a table of callbacks, so that the plan need not know the
 * dialogs themselves. Each callback converts the plan's own types and argument order into those of
 * the dialog it opens. The table is filled locally and handed over whole by the last call.
 */
#include "kscore/module/ShowPlanDialogs.h"

#include "kscore/dialogs/MultipleFixtureProperties.h"
#include "kscore/dialogs/PlanFixtureProperties.h"
#include "kscore/dialogs/RenumberFixturesDlg.h"
#include "kscore/plan/PlanDialogs.h"
#include "kscore/windows/ChannelContextMenu.h"

void InstallPlanDialogs()
{
    PlanDialogs dialogs;
    dialogs.renumber = [](TWindow *parent, PlanRenumbering &settings) {
        RenumberSettings chosen{settings.direction, settings.firstNumber, settings.step};
        if (!RunRenumberFixturesDlg(parent, &chosen))
            return false;
        // The dialog works on the copy in chosen, which is written back only once it is accepted;
        // after Cancel the plan's settings are unchanged.
        settings = {chosen.direction, chosen.firstNumber, chosen.step};
        return true;
    };
    dialogs.fixtureProperties = [](TWindow *parent, IFixture *fixture, Point reference,
                                   IKestraneDocument *show) {
        RunPlanFixtureProperties(fixture, parent, reference, show);
    };
    dialogs.multipleFixtureProperties = [](TWindow *parent, IKestraneDocument *show,
                                           const std::vector<COMPtr<IFixture>> &fixtures) {
        InterfaceArray<IFixture> array(static_cast<DWORD>(fixtures.size()));
        for (const COMPtr<IFixture> &fixture : fixtures)
            array.Add(fixture.get());
        RunPlanMultipleFixtureProperties(parent, show, array);
    };
    dialogs.channelMenu = [](TWindow *parent, IKestraneDocument *show, DWORD channel, const TPoint &screen) {
        ShowChannelContextMenu(show, channel, parent, screen.x, screen.y);
    };
    SetPlanDialogs(std::move(dialogs));
}

#pragma once
// The class object by which the framework knows the lighting-plan view: it makes the views, and it carries
// their command table (the plan's File and Edit entries and the "Lighting Plan" menu), which the framework
// offers while a plan view is in the current context and hands, through the class's framework part, to the
// class's current view.

#include "kscore/plan/LightingPlanView.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/windows/ZAFOwlDocViewClass.h"

class LightingPlanViewClass final : public ZAFOwlDocViewClass<ZAFOwlDocView<LightingPlanView>>
{
public:
    explicit LightingPlanViewClass(const ViewClassInfo &info);

    // The class's commands in menu order; without a framework their wrappers carry no command.
    const ZAFCommandGroup &Commands() const { return mCommands; }

private:
    ~LightingPlanViewClass() override = default;

    ZAFCommandGroup mCommands;
};

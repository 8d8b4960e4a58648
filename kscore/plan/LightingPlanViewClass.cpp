#include "kscore/plan/LightingPlanViewClass.h"

#include "kscore/plan/LightingPlanCommands.h"

LightingPlanViewClass::LightingPlanViewClass(const ViewClassInfo &info)
    : ZAFOwlDocViewClass(info),
      // The class answers the handler's face through its framework part, which hands each command to the
      // current plan view; as the context, the commands are offered while a plan view is current.
      mCommands(&LightingPlanCommandFamily(), static_cast<IViewClass *>(this),
                static_cast<IViewClass *>(this))
{
    AddLightingPlanMenu(mCommands);
}

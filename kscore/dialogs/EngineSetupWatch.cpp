#include "kscore/dialogs/EngineSetupWatch.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/LightingEngine.h"

EngineSetupWatch::EngineSetupWatch(KestraneDocument &show) : mShow(show), mTaken(current()) {}

EngineSetupWatch::Setup EngineSetupWatch::current() const
{
    Setup setup;
    if (LightingEngine *engine = mShow.GetLightingEngine())
    {
        setup.interfaces = engine->Pass().StoredInterfaces();
        setup.routing = engine->Pass().GetDMXInSettings();
    }
    return setup;
}

bool EngineSetupWatch::MarkShowIfChanged()
{
    // A show that lost its engine while the dialog was open (it closed) has nothing left to mark.
    if (!mShow.GetLightingEngine() || current() == mTaken)
        return false;
    mShow.SetModified(true);
    return true;
}

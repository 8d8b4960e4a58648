#pragma once
// What the show's undoable fixture and patch edits need of the lighting engine beyond the refresh lock and
// rebuilds of IModelEngine: its channel map, its fixture and compartment containers and the observer every
// compartment in the show reports to. The engine's patch edits implement it; tests fake it. The submaster
// recordings need the engine's pages instead (ISubmasterPageEdits).
//
// The refresh lock is recursive: an edit holds it across its whole change, and the rebuilds it calls take
// it again to swap in the new layout.

#include "kscore/model/ChannelMap.h"
#include "kscore/model/IModelEngine.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IZAFEventMap.h"

class IEditEngine : public IModelEngine
{
public:
    virtual ChannelMap *GetChannelMap() = 0;
    // The show's fixtures.
    virtual IContainer *GetFixtureContainer() = 0;
    // Every compartment of the show in patch order, the order the channel map lays channels out from.
    virtual IContainer *GetCompartmentContainer() = 0;
    // Attached to the subject of every compartment in the compartment container.
    virtual IObserver *GetCompartmentObserver() = 0;
    // Rebuilds the engine's per-fixture tables and tells its observers that the fixtures changed.
    virtual void OnFixturesChanged() = 0;

protected:
    ~IEditEngine() = default;
};

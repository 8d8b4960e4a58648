#pragma once
// The show's object containers that the engine keeps, in the order it makes them, and the registry that
// names them by object-type number (the engine's IKSObjects, which the show document's registry asks for
// the types it holds not itself): lookups by name, the built-in step sources told by name, the light
// sources placed among the effects tied to the engine's channel map, the attached items started with the
// show's output, and the undoable edits of the effects. Without a framework the containers stay null and
// every operation on them does nothing. GUI thread only.

#include "kscore/engine/ISequence.h"
#include "kscore/engine/IStepSource.h"
#include "kscore/engine/LightMapSetter.h"
#include "kscore/lib/naming/KSObjects.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"

#include <array>
#include <vector>

class EngineContainers final : public ComPart<KSObjects>
{
public:
    enum Container : unsigned
    {
        kCompartments,
        kFixtures,
        kEffects,
        kSpareLightSources,
        kStepSources,
        kProfiles,
        kModulators,
        kSubmasterLightSources,
        kAttachedItems,
        kSubmasterPages,
        kPositions,
        kPlotGroups,
        kColourLibrary,
        kColourPresets,
        kLocations,
        kCommandHistory,
        kContainerCount
    };

    // Makes the containers and registers them under their type numbers; the controller answers for the
    // registry's IUnknown.
    EngineContainers(IUnknown *controller, IChannelMap *map);

    // One of the containers, borrowed; null without a framework.
    IContainer *Get(Container which) const { return mContainers[which].get(); }
    void Append(Container which, IUnknown *item);

    // Lookups by name, each with a reference; null when none of the container's objects has the name.
    COMPtr<IUnknown> FindProfile(const ORX::String &name);
    COMPtr<IUnknown> FindPlotGroup(const ORX::String &name);
    COMPtr<IUnknown> FindLocation(const ORX::String &name);
    COMPtr<IStepSource> FindStepSource(const ORX::String &name);
    // The step source of that name starts, stops or steps; false when none has the name.
    bool StartStepSource(const ORX::String &name);
    bool StopStepSource(const ORX::String &name);
    bool StepStepSource(const ORX::String &name);

    // Attaches every device of the device container (those answering IKestraneDevice), in container
    // order, to its reader; a device may change the container while it attaches.
    void AttachDevices();

    // "Add Effect: " and the effect's name, appending the effect; null for none.
    COMPtr<IAction> CreateAddEffectAction(IUnknown *effect);
    // "Delete Effect: " and the effect's name: takes the effect out of the effects at its place; null when
    // the effect is in use (IEffect's use count) or is not among the effects.
    COMPtr<IAction> CreateDeleteEffectAction(IUnknown *effect);
    // "Create Sequences": per name, in order, "Add Effect: " and the name adding a new sequence; the names
    // are made unique among the sequences and each other.
    COMPtr<IAction> CreateSequencesAction(const std::vector<ORX::String> &names);
    // A new sequence on the engine's channel map with one reference, named uniquely among the effects.
    COMPtr<ISequence> NewSequence(const ORX::String &name);
    // The n-th sequence among the effects (other effects are not counted), borrowed; null past the last.
    ISequence *GetSequence(DWORD n);

    // The containers that hold the show's objects let go of them, in the order shut-down wants; the
    // effects' and spare light sources' items are tied to no map any more.
    void EmptyShowContainers();

private:
    COMPtr<IUnknown> findByName(Container which, const ORX::String &name);
    // A new sequence named uniquely among its type and the pending names, to which it adds its own.
    COMPtr<ISequence> newSequence(const ORX::String &proposed, std::vector<ORX::String> &pending);
    void empty(Container which);

    IChannelMap *mMap;
    std::array<COMPtr<IContainer>, kContainerCount> mContainers;
    COMPtr<LightMapSetter> mItemInitializer;
};

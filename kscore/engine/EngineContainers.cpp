/*
 * Creates and keeps the object lists a show is built from, finds objects in them by name, and
 * makes the undoable actions that add or delete effects. The constructor makes the containers and
 * registers some of them by type; most methods then cope with a container that could not be made.
 * The action makers change no container themselves: an effect enters or leaves when the returned
 * action is executed, while Append changes a container at once with no undo. EmptyShowContainers
 * breaks reference cycles before it clears the lists.
 */
#include "kscore/engine/EngineContainers.h"

#include "kscore/devices/IKestraneDevice.h"
#include "kscore/engine/EngineContainerActions.h"
#include "kscore/engine/IEffect.h"
#include "kscore/engine/Sequence.h"
#include "zaf/client/CompositeAction.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/INameableObject.h"

namespace {

// Links a registered type number to a slot in mContainers. The two are separate numberings, so the
// type must not be used as an index.
struct RegisteredContainer
{
    LONG type;
    const char *name;
    EngineContainers::Container container;
};

// Types 8 and 10 stay unregistered: buttons live inside their pages, whose type (11) the pages register.
constexpr RegisteredContainer kRegistered[] = {
    {0, "Compartment", EngineContainers::kCompartments},
    {1, "Fixture", EngineContainers::kFixtures},
    {2, "Effect", EngineContainers::kEffects},
    {3, "Step Source", EngineContainers::kStepSources},
    {4, "Profile", EngineContainers::kProfiles},
    {5, "Modulator", EngineContainers::kModulators},
    {6, "Submaster Page", EngineContainers::kSubmasterPages},
    {7, "Position", EngineContainers::kPositions},
    {9, "Plot Group", EngineContainers::kPlotGroups},
};

// The action's name: the prefix and the object's name, where it has one.
ORX::String NamedAfter(const char *prefix, IUnknown *object)
{
    ORX::String name(prefix);
    if (COMPtr<INameableObject> named = QueryAs<INameableObject>(object))
        if (const IAutoORXString *text = named->GetName())
            name += *text;
    return name;
}

} // namespace

EngineContainers::EngineContainers(IUnknown *controller, IChannelMap *map)
    : ComPart(controller), mMap(map), mItemInitializer(new LightMapSetter(map))
{
    // A creation that fails leaves a null slot, which is why the code below tests a container
    // before using it.
    for (COMPtr<IContainer> &container : mContainers)
        CreateContainer(container.put());
    for (Container which : {kEffects, kSpareLightSources})
        if (mContainers[which])
            mContainers[which]->SetInitializer(mItemInitializer.get());
    // Spare light sources, submaster light sources, attached items and locations have no entry in
    // the table, so they are not registered here.
    for (const RegisteredContainer &entry : kRegistered)
        SetContainer(entry.type, ORX::String(entry.name), mContainers[entry.container].get());
}

void EngineContainers::Append(Container which, IUnknown *item)
{
    if (mContainers[which])
        mContainers[which]->Append(item);
}

COMPtr<IUnknown> EngineContainers::findByName(Container which, const ORX::String &name)
{
    IContainer *container = mContainers[which].get();
    if (!container)
        return {};
    // A copy, because FindByName takes a pointer it could write through and the caller's name is
    // const.
    ORX::String text(name);
    COMPtr<INameableObject> found;
    if (FAILED(container->FindByName(&text, found.put())) || !found)
        return {};
    return COMPtr<IUnknown>(found.get());
}

COMPtr<IUnknown> EngineContainers::FindProfile(const ORX::String &name)
{
    return findByName(kProfiles, name);
}

COMPtr<IUnknown> EngineContainers::FindPlotGroup(const ORX::String &name)
{
    return findByName(kPlotGroups, name);
}

COMPtr<IUnknown> EngineContainers::FindLocation(const ORX::String &name)
{
    return findByName(kLocations, name);
}

COMPtr<IStepSource> EngineContainers::FindStepSource(const ORX::String &name)
{
    // The pointer from findByName is a temporary that lives until the whole expression ends, so
    // the object stays alive while it is queried. An object without the step source face gives
    // null.
    return QueryAs<IStepSource>(findByName(kStepSources, name).get());
}

bool EngineContainers::StartStepSource(const ORX::String &name)
{
    COMPtr<IStepSource> source = FindStepSource(name);
    // False stands for both an unknown name and a source that refused; the caller cannot tell them
    // apart.
    return source && SUCCEEDED(source->Start());
}

bool EngineContainers::StopStepSource(const ORX::String &name)
{
    COMPtr<IStepSource> source = FindStepSource(name);
    return source && SUCCEEDED(source->Stop());
}

bool EngineContainers::StepStepSource(const ORX::String &name)
{
    COMPtr<IStepSource> source = FindStepSource(name);
    return source && SUCCEEDED(source->Step());
}

void EngineContainers::AttachDevices()
{
    IContainer *attached = mContainers[kAttachedItems].get();
    if (!attached)
        return;
    // Taken first, with references, so a device that changes the container while it attaches changes
    // nothing of this walk.
    std::vector<COMPtr<IKestraneDevice>> devices;
    // Starts at 0, so a GetCount that writes nothing leaves the walk empty.
    DWORD count = 0;
    attached->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        // Declared inside the loop, so each item gets a fresh pointer; items without the device
        // face are left out.
        COMPtr<IKestraneDevice> device;
        if (SUCCEEDED(attached->GetItemAs(i, IKestraneDevice::iid, device.putVoid())) && device)
            devices.push_back(std::move(device));
    }
    for (const COMPtr<IKestraneDevice> &device : devices)
        device->Attach();
}

COMPtr<IAction> EngineContainers::CreateAddEffectAction(IUnknown *effect)
{
    IContainer *effects = mContainers[kEffects].get();
    if (!effect || !effects)
        return {};
    return COMPtr<IAction>(
        new EngineContainerAddItemAction(NamedAfter("Add Effect: ", effect), effects, effect));
}

COMPtr<IAction> EngineContainers::CreateDeleteEffectAction(IUnknown *effect)
{
    IContainer *effects = mContainers[kEffects].get();
    LONG position = -1;
    // The position is tested as well as the result, so a lookup that succeeds without finding the
    // effect, leaving -1, also gives no action.
    if (!effect || !effects || FAILED(effects->IndexOf(effect, &position)) || position < 0)
        return {};
    // An effect that composites or cues still hold stays.
    if (COMPtr<IEffect> used = QueryAs<IEffect>(effect); used && used->GetUseCount() != 0)
        return {};
    // The action keeps the position, not the effect, until it is first done. It has to run before
    // the container changes: if an earlier item left first, position 3 would name the object that
    // stood at 4.
    return COMPtr<IAction>(new EngineContainerRemoveItemAction(NamedAfter("Delete Effect: ", effect), effects,
                                                               static_cast<DWORD>(position)));
}

// Makes a sequence without adding it to the effects. The pending list carries names already given
// out in the same batch, whose sequences are not in the container yet and so could not be found
// there.
COMPtr<ISequence> EngineContainers::newSequence(const ORX::String &proposed,
                                                std::vector<ORX::String> &pending)
{
    ORX::String name;
    // Only S_OK counts as a name; another success code gives no sequence either.
    if (UniqueNameFor(Sequence::kObjectType, proposed, pending, &name) != S_OK)
        return {};
    // Recorded at once, so when a batch asks for the same name twice, the second request is
    // checked against the first.
    pending.push_back(name);
    return COMPtr<ISequence>(CreateSequence(mMap, name));
}

COMPtr<ISequence> EngineContainers::NewSequence(const ORX::String &name)
{
    // The list is forgotten on return, so a caller making several sequences this way should add
    // each one before asking for the next; CreateSequencesAction shares one list instead.
    std::vector<ORX::String> pending;
    return newSequence(name, pending);
}

COMPtr<IAction> EngineContainers::CreateSequencesAction(const std::vector<ORX::String> &names)
{
    COMPtr<CompositeAction> composite(new CompositeAction(ORX::String("Create Sequences")));
    std::vector<ORX::String> pending;
    // A name that yields no sequence or no action is skipped and the rest go on, so the composite
    // can hold fewer actions than there were names, or none. Each add action keeps its own
    // reference, so the sequence outlives this loop's pointer.
    for (const ORX::String &name : names)
        if (COMPtr<ISequence> sequence = newSequence(name, pending))
            if (COMPtr<IAction> add = CreateAddEffectAction(sequence.get()))
                composite->Add(add.get());
    return COMPtr<IAction>(composite.get());
}

// Here n counts sequences only, not positions in the effects container. With a sub-scene, sequence
// A, a sub-scene and sequence B, n = 1 passes A when seen is 0 and returns B from position 3.
ISequence *EngineContainers::GetSequence(DWORD n)
{
    IContainer *effects = mContainers[kEffects].get();
    DWORD count = 0;
    if (!effects || FAILED(effects->GetCount(&count)))
        return nullptr;
    DWORD seen = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<ISequence> sequence;
        if (FAILED(effects->GetItemAs(i, ISequence::iid, sequence.putVoid())) || !sequence)
            continue;
        // Borrowed: the container keeps the sequence.
        if (seen++ == n)
            return sequence.get();
    }
    // Reached when there are n sequences or fewer.
    return nullptr;
}

void EngineContainers::empty(Container which)
{
    IContainer *container = mContainers[which].get();
    if (!container)
        return;
    // Objects that hold others in a cycle (step sources and their sinks) let go before they leave.
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IObjectLifeTime> lifetime;
        if (SUCCEEDED(container->GetItemAs(i, IObjectLifeTime::iid, lifetime.putVoid())) && lifetime)
            lifetime->ReleaseReferences();
    }
    // Clearing waits until the whole walk is done: objects in a cycle would keep each other alive
    // after the container dropped its references, and nothing here could reach them any more.
    container->Clear();
}

void EngineContainers::EmptyShowContainers()
{
    // Compartments, plot groups and locations are not in this list and keep their contents.
    for (Container which : {kEffects, kSpareLightSources, kStepSources, kProfiles, kModulators,
                            kSubmasterLightSources, kFixtures, kAttachedItems, kSubmasterPages, kPositions})
        empty(which);
    // These are the two containers the constructor gave the initializer to; both lists have to
    // name the same ones.
    for (Container which : {kEffects, kSpareLightSources})
        if (mContainers[which])
            mContainers[which]->SetInitializer(nullptr);
}

/*
 * Saves the whole engine to a show stream and reads it back. Write puts the sections down one
 * after another with no tags between them, so Read has to take them in exactly the same order; the
 * version number at the front tells it which sections an older file does not have. Containers save
 * and load themselves through IPersistObject, while the channel map, button pages, input settings,
 * dimmer profiles and interfaces have their own forms. Read works on the live engine under the
 * pass's refresh lock and rebuilds the patch and the attribute layout once everything is in.
 */
#include "kscore/engine/LightingEngine.h"

#include "kscore/devices/DMXDriverPool.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/IProfile.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IPersistObject.h"

namespace {

// The engine's containers in the order of the show file, up to the button pages, then from the profiles
// on.
constexpr EngineContainers::Container kLeadingContainers[] = {
    EngineContainers::kFixtures,  EngineContainers::kCompartments, EngineContainers::kPositions,
    EngineContainers::kEffects,   EngineContainers::kModulators,   EngineContainers::kSubmasterPages,
    EngineContainers::kPlotGroups};
// Stands where the next entry's dimmer number would, so no dimmer can have this number.
constexpr WORD kDimmerProfilesEnd = 0xFFFF;
// Second word of each entry. Read takes it off the stream but does not look at its value.
constexpr WORD kDimmerProfileEntry = 1;

// The first version that stores each of the later fields.
constexpr DWORD kPlotGroupsSince = 2;
// These numbers describe files that already exist, so a constant keeps its value for good. A new
// section needs its own constant, a test in Read and a higher kShowFileVersion.
constexpr DWORD kButtonPagesSince = 3;
constexpr DWORD kStepSourcesSince = 4;
// A version 4 file has the step sources but not the closing byte behind them.
constexpr DWORD kStepSourcesEndSince = 5;
constexpr DWORD kProfilesSince = 6;
// Guards two containers at once, the colour library and the colour presets.
constexpr DWORD kSpareContainersSince = 7;
constexpr DWORD kLocationsSince = 8;
constexpr DWORD kRoutingSince = 9;
constexpr DWORD kSpareLightSourcesSince = 10;
constexpr DWORD kDimmerProfilesSince = 11;
constexpr DWORD kInterfacesSince = 12;
// Guards one field inside each interface entry rather than a section of its own.
constexpr DWORD kUniversesSince = 13;

HRESULT SaveContainer(IContainer *container, IBinOutStream *stream)
{
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(container);
    if (!form)
        return E_FAIL;
    const HRESULT saved = form->Save(stream);
    // The stream's status is asked as well, so a write that failed without the container reporting
    // it still counts as a failure.
    return FAILED(saved) ? saved : stream->GetStatus();
}

HRESULT LoadContainer(IContainer *container, IBinInStream *stream)
{
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(container);
    if (!form)
        return E_FAIL;
    const HRESULT loaded = form->Load(stream);
    return FAILED(loaded) ? loaded : stream->GetStatus();
}

// The step sources of the container in its order, each with a reference.
std::vector<COMPtr<IUnknown>> StepSources(IContainer *container)
{
    std::vector<COMPtr<IUnknown>> sources;
    DWORD count = 0;
    if (container)
        container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IUnknown> source;
        // An item that cannot be fetched is left out, so a position in this list need not be its
        // position in the container.
        if (SUCCEEDED(container->GetItem(i, source.put())) && source)
            sources.push_back(std::move(source));
    }
    return sources;
}

// A step source that keeps nothing in the show answers E_NOTIMPL, which is no failure of the show.
HRESULT Settled(HRESULT result)
{
    return result == E_NOTIMPL ? S_OK : result;
}

// The compartments that belong to no fixture leave the container; after a removal the same place is
// looked at again.
void DropLooseCompartments(IContainer *compartments)
{
    DWORD count = 0;
    compartments->GetCount(&count);
    // With A and C on fixtures and B loose: A stays, B is deleted at 1 and the count falls to 2,
    // then C is looked at, again at 1.
    for (DWORD i = 0; i < count;)
    {
        COMPtr<IFixtureComp> compartment;
        COMPtr<IFixture> fixture;
        if (SUCCEEDED(compartments->GetItemAs(i, IFixtureComp::iid, compartment.putVoid())) && compartment)
            compartment->GetFixture(fixture.put());
        // A failed removal also moves on; otherwise the loop would stay at that place for ever.
        if (fixture || FAILED(compartments->Delete(i)))
            ++i;
        else
            --count;
    }
}

} // namespace

// The first failure stays in hr and makes the following sections fall through, up to the spare
// light sources. A failed save leaves a partly written stream behind.
HRESULT LightingEngine::Write(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = WriteUInt32(stream, kShowFileVersion);
    auto container = [&](EngineContainers::Container which) {
        if (SUCCEEDED(hr))
            hr = SaveContainer(mContainers.Get(which), stream);
    };
    for (EngineContainers::Container which : {EngineContainers::kFixtures, EngineContainers::kCompartments})
        container(which);
    if (SUCCEEDED(hr))
        hr = mChannelMap->Save(stream);
    // The fixtures and compartments are already written: they go before the channel map, because
    // Read builds the attribute layout from them before it loads effects and pages.
    for (EngineContainers::Container which : kLeadingContainers)
        if (which != EngineContainers::kFixtures && which != EngineContainers::kCompartments)
            container(which);
    if (SUCCEEDED(hr))
        hr = mPages.Buttons().Write(stream);
    // Nothing in the stream says which source wrote which bytes. Read therefore depends on the
    // engine having the same sources in the same order; one without IPersistObject writes nothing
    // and is passed over there too.
    for (const COMPtr<IUnknown> &source : StepSources(mContainers.Get(EngineContainers::kStepSources)))
    {
        if (FAILED(hr))
            break;
        COMPtr<IPersistObject> form = QueryAs<IPersistObject>(source.get());
        hr = form ? Settled(form->Save(stream)) : S_OK;
    }
    // Closes the step sources. Read consumes this byte without testing its value.
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt8(0);
    for (EngineContainers::Container which : {EngineContainers::kProfiles, EngineContainers::kColourLibrary,
                                              EngineContainers::kColourPresets, EngineContainers::kLocations})
        container(which);
    if (SUCCEEDED(hr))
        hr = mPass.GetDMXInSettings().Write(stream);
    container(EngineContainers::kSpareLightSources);
    if (FAILED(hr))
        return hr;

    // From here on the writes are not checked one by one; the stream's status at the end answers
    // for them all.
    const DimmerProfileTable &profiles = mPass.Profiles();
    for (DWORD dimmer = 0; dimmer < DimmerProfileTable::kDimmers; ++dimmer)
        if (IProfile *profile = profiles.GetProfile(dimmer))
        {
            // Only dimmers with a profile get an entry. A single profile on dimmer 5 gives the
            // words 5 and 1, the object, then 0xFFFF; no profiles at all give just 0xFFFF.
            stream->WriteUInt16(static_cast<WORD>(dimmer));
            stream->WriteUInt16(kDimmerProfileEntry);
            stream->WriteSharedObject(profile);
        }
    stream->WriteUInt16(kDimmerProfilesEnd);

    // Unlike the dimmer profiles, this list has its length in front instead of an end marker.
    const std::vector<std::pair<ORX::String, DWORD>> interfaces = mPass.StoredInterfaces();
    WriteUInt32(stream, static_cast<DWORD>(interfaces.size()));
    for (const auto &[spec, universe] : interfaces)
    {
        WriteString(stream, spec);
        WriteUInt32(stream, universe);
    }
    return stream->GetStatus();
}

// Sections are loaded straight into the engine, so a failure part of the way leaves those already
// read in place. Failures come back as results, except a file that is too new, which throws.
HRESULT LightingEngine::Read(const BinInStreamReader &context)
{
    IBinInStream *stream = context.Stream();
    if (!stream)
        return E_POINTER;
    // Held until Read returns, on the early returns too.
    CritSecLock refresh(mPass.RefreshLock());
    // The old drivers go first. If a later read fails, the pass is left with none.
    mPass.SetDrivers({});

    DWORD version = 0;
    if (FAILED(stream->ReadUInt32(&version)))
        return stream->GetStatus();
    if (version > kShowFileVersion)
        throw XORX(kNewerStoredVersion, nullptr);

    IContainer *stepSourceContainer = mContainers.Get(EngineContainers::kStepSources);
    const std::vector<COMPtr<IUnknown>> stepSources = StepSources(stepSourceContainer);
    // The step sources already exist and are not created by the file. They enter the object map
    // before any container loads, so that the map knows them while the objects that may refer to
    // them are read.
    if (IObjectMap *objects = context.ObjectMap())
        for (const COMPtr<IUnknown> &source : stepSources)
        {
            DWORD identity = 0;
            if (COMPtr<IPersistObject2> form = QueryAs<IPersistObject2>(source.get());
                form && SUCCEEDED(form->GetVersion(&identity)))
                objects->Add(identity, source.get());
        }

    auto load = [&](EngineContainers::Container which) {
        IContainer *container = mContainers.Get(which);
        // A missing container is a failure and not a skip: its bytes would stay in the stream and
        // be taken for the next section.
        return container ? LoadContainer(container, stream) : E_FAIL;
    };
    HRESULT hr = S_OK;
    WriteDiagnosticLine("LightingEngine::Read, ReadingFixtures");
    if (FAILED(hr = load(EngineContainers::kFixtures)))
        return hr;
    WriteDiagnosticLine("LightingEngine::Read, Reading Compartments");
    if (FAILED(hr = load(EngineContainers::kCompartments)))
        return hr;
    WriteDiagnosticLine("LightingEngine::Read, Reading ChanMap");
    if (FAILED(hr = mChannelMap->Load(stream)))
        return hr;
    // Loose compartments must be gone before the layout is built, or they would be given
    // attributes in it. The layout in turn stands before the effects and pages are loaded.
    IContainer *compartments = mContainers.Get(EngineContainers::kCompartments);
    DropLooseCompartments(compartments);
    mChannelMap->BuildAttributeLayout(compartments);
    Notify(ChannelLayoutChangedMsgId(), nullptr);

    WriteDiagnosticLine("LightingEngine::Read, Reading Positions");
    if (FAILED(hr = load(EngineContainers::kPositions)))
        return hr;
    WriteDiagnosticLine("LightingEngine::Read, Reading Effects");
    for (EngineContainers::Container which :
         {EngineContainers::kEffects, EngineContainers::kModulators, EngineContainers::kSubmasterPages})
        if (FAILED(hr = load(which)))
            return hr;
    // Each test from here on covers a section that older files lack. A version 3 file, for
    // example, gives plot groups and button pages, and every later section is passed over.
    if (version >= kPlotGroupsSince)
    {
        WriteDiagnosticLine("LightingEngine::Read, Reading Plot Groups");
        if (FAILED(hr = load(EngineContainers::kPlotGroups)))
            return hr;
    }
    if (version >= kButtonPagesSince)
    {
        WriteDiagnosticLine("LightingEngine::Read, Reading Button Manager");
        if (FAILED(hr = mPages.Buttons().Read(stream)))
            return hr;
    }
    if (version >= kStepSourcesSince)
        for (const COMPtr<IUnknown> &source : stepSources)
            if (COMPtr<IPersistObject> form = QueryAs<IPersistObject>(source.get()))
                if (FAILED(hr = Settled(form->Load(stream))))
                    return hr;
    if (version >= kStepSourcesEndSince)
    {
        BYTE end = 0;
        if (FAILED(hr = stream->ReadUInt8(&end)))
            return hr;
    }
    if (version >= kProfilesSince && FAILED(hr = load(EngineContainers::kProfiles)))
        return hr;
    if (version >= kSpareContainersSince)
        for (EngineContainers::Container which :
             {EngineContainers::kColourLibrary, EngineContainers::kColourPresets})
            if (FAILED(hr = load(which)))
                return hr;
    if (version >= kLocationsSince && FAILED(hr = load(EngineContainers::kLocations)))
        return hr;
    if (version >= kRoutingSince)
    {
        // Read into a local first, so a failed read leaves the pass's present settings alone.
        DMXInputRouting routing;
        if (FAILED(hr = routing.Read(context)))
            return hr;
        mPass.SetDMXInSettings(routing);
    }
    if (version >= kSpareLightSourcesSince && FAILED(hr = load(EngineContainers::kSpareLightSources)))
        return hr;

    if (version >= kDimmerProfilesSince)
    {
        DimmerProfileTable &table = mPass.Profiles();
        WORD dimmer = 0;
        // Every read is checked: a count or marker from a damaged file never drives a loop on its own.
        if (FAILED(hr = stream->ReadUInt16(&dimmer)))
            return hr;
        while (dimmer != kDimmerProfilesEnd)
        {
            WORD ignored = 0;
            COMPtr<IProfile> profile;
            if (FAILED(hr = stream->ReadUInt16(&ignored)) ||
                FAILED(hr = stream->ReadSharedObject(IProfile::iid, profile.putVoid())))
                return hr;
            // An entry for a dimmer outside the table has still been read in full, which keeps the
            // stream in step for the next one.
            if (dimmer < DimmerProfileTable::kDimmers)
            {
                table.SetProfile(dimmer, profile.get());
                table.SetPatched(dimmer, false);
            }
            // Fetches the next entry's number or the end marker, which the loop condition then
            // tests.
            if (FAILED(hr = stream->ReadUInt16(&dimmer)))
                return hr;
        }
    }

    if (version >= kInterfacesSince)
    {
        DWORD count = 0;
        if (FAILED(hr = stream->ReadUInt32(&count)))
            return hr;
        DriverList drivers;
        for (DWORD i = 0; i < count; ++i)
        {
            ORX::String spec;
            // Stays 0 for a version 12 file, which stores no universe.
            DWORD universe = 0;
            if (FAILED(hr = stream->ReadString(&spec)))
                return hr;
            if (version >= kUniversesSince && FAILED(hr = stream->ReadUInt32(&universe)))
                return hr;
            // A driver source set on the engine takes the place of the usual lookup. An interface
            // that yields no driver is left out and the reading goes on.
            DMXDriverRef driver = mDriverSource ? mDriverSource(spec) : AcquireDriverBySpec(spec);
            if (driver)
                drivers.push_back(std::make_unique<DriverEntry>(std::move(driver), universe));
        }
        // Claimed by the show that is live, not by every show read: a show opened beside the live one must
        // not take over the output of the interfaces they share.
        mPass.SetDrivers(std::move(drivers), false);
    }

    // The layout is built a second time because the cross patch has been rebuilt since the first,
    // and the listeners are told again.
    mEdits.RebuildCrossPatch();
    mChannelMap->BuildAttributeLayout(compartments);
    Notify(ChannelLayoutChangedMsgId(), nullptr);
    mEdits.RebuildFixtureTypes();
    DWORD count = 0;
    compartments->GetCount(&count);
    // Attached last, so the observer hears nothing of the compartments' changes during the load.
    for (DWORD i = 0; i < count; ++i)
        if (COMPtr<ISubject> subject;
            SUCCEEDED(compartments->GetItemAs(i, ISubject::iid, subject.putVoid())) && subject)
            subject->Attach(mEdits.GetCompartmentObserver());
    return S_OK;
}

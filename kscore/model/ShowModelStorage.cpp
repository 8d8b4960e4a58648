/*
 * Writes the lighting model into one named stream of a show's storage and reads it back in the
 * same fixed order. Each container saves and loads itself through its persist interface on the
 * shared stream. Reading fills a local model, checks the kind of the entries, drops loose
 * compartments, lays out the channel map and only then hands the result over. The outer load
 * function turns the stream's exceptions into error codes.
 */
#include "kscore/model/ShowModelStorage.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/ILocation.h"
#include "kscore/model/PlotGroup.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IPersistObject.h"

#include <functional>

namespace {

// A null container, or one without the persist interface, gives E_FAIL, so a model whose
// containers could not be made is refused here.
HRESULT SaveContainer(IContainer *container, IBinOutStream *stream)
{
    COMPtr<IPersistObject> persist;
    if (!container || FAILED(container->QueryInterface(IPersistObject::iid, persist.putVoid())) || !persist)
        return E_FAIL;
    return persist->Save(stream);
}

// After a failed load the container still comes back, perhaps partly filled, so callers must test
// the result and not the pointer.
COMPtr<IContainer> LoadContainer(IBinInStream *stream, HRESULT *result)
{
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    COMPtr<IPersistObject> persist;
    if (!container || FAILED(container->QueryInterface(IPersistObject::iid, persist.putVoid())) || !persist)
    {
        *result = E_FAIL;
        return {};
    }
    *result = persist->Load(stream);
    // Load can report success while the stream itself has recorded a failure, so the stream's
    // status has the last word.
    if (SUCCEEDED(*result) && FAILED(stream->GetStatus()))
        *result = stream->GetStatus();
    return container;
}

// Every object of the container passes the test.
bool AllAre(IContainer *container, const std::function<bool(IUnknown *)> &test)
{
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IUnknown> object;
        if (FAILED(container->GetItem(i, object.put())) || !object || !test(object.get()))
            return false;
    }
    return true;
}

template <class I> bool Answers(IUnknown *object)
{
    COMPtr<I> face;
    return SUCCEEDED(object->QueryInterface(I::iid, face.putVoid())) && face;
}

// Plot groups are told by class id rather than by an interface, so another persistable object in
// their container fails the test.
bool IsPlotGroup(IUnknown *object)
{
    COMPtr<IPersistObject> persist;
    ClassId id = 0;
    return SUCCEEDED(object->QueryInterface(IPersistObject::iid, persist.putVoid())) && persist &&
           SUCCEEDED(persist->GetClassId(&id)) && id == PlotGroupClassId();
}

// Compartments whose fixture is gone belong to nothing the show can reach.
void DropLooseCompartments(IContainer *compartments)
{
    DWORD count = 0;
    compartments->GetCount(&count);
    // Runs from the last index down, so that a deletion cannot renumber entries still to be
    // visited. With 3 entries i takes 2, 1, 0; with none the body never runs.
    for (DWORD i = count; i-- > 0;)
    {
        COMPtr<IFixtureComp> compartment;
        compartments->GetItemAs(i, IFixtureComp::iid, compartment.putVoid());
        COMPtr<IFixture> fixture;
        if (compartment)
            compartment->GetFixture(fixture.put());
        // The fixture stays null both for an entry that is no compartment and for a compartment
        // that reports none, so either is deleted.
        if (!fixture)
            compartments->Delete(i);
    }
}

} // namespace

ShowModel ShowModel::Create()
{
    ShowModel model;
    CreateContainer(model.fixtures.put());
    CreateContainer(model.compartments.put());
    CreateContainer(model.plotGroups.put());
    CreateContainer(model.locations.put());
    model.channelMap = COMPtr<ChannelMap>(new ChannelMap);
    return model;
}

HRESULT SaveShowModel(IStorage *storage, const ShowModel &model)
{
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    // The channel map is used directly below, so it is tested here, before the stream is created;
    // the containers are tested by SaveContainer.
    if (!storage || !streams || !model.channelMap)
        return E_FAIL;
    COMPtr<IBinOutStream> stream;
    HRESULT hr = streams->CreateOnStorage(storage, kShowModelStream, stream.put());
    // Success without a stream counts as a failure, so the caller is not told that a show was
    // saved when nothing was written.
    if (FAILED(hr) || !stream)
        return FAILED(hr) ? hr : E_FAIL;
    // The order of the writes from here on is the format. ReadShowModel takes the parts back in
    // the same order, so the two must change together.
    WriteUInt32(stream.get(), ShowModel::kVersion);
    for (IContainer *container : {model.fixtures.get(), model.compartments.get()})
        if (FAILED(hr = SaveContainer(container, stream.get())))
            return hr;
    if (FAILED(hr = model.channelMap->Save(stream.get())))
        return hr;
    for (IContainer *container : {model.plotGroups.get(), model.locations.get()})
        if (FAILED(hr = SaveContainer(container, stream.get())))
            return hr;
    return stream->GetStatus();
}

namespace {

HRESULT ReadShowModel(IStorage *storage, ShowModel &model, IUnknown *showDocument)
{
    IBinInStreamClass *streams = GetBinInStreamClass();
    if (!storage || !streams)
        return E_FAIL;
    // Being local, this model is dropped with its half-read objects on an early return or an
    // exception, and the caller's model stays as it was.
    ShowModel read;
    // This same object is registered below while still empty and is filled later by its own Load,
    // which runs before the plot groups are read, so they find it loaded.
    read.channelMap = COMPtr<ChannelMap>(new ChannelMap);
    BinInStreamReader context;
    if (!context.ObjectMap())
        return E_FAIL;
    // What the records look up while they are read: the map for the older plot groups, the document for
    // the plan items.
    context.ObjectMap()->Add(ChannelMap::kObjectId, static_cast<IChannelMap *>(read.channelMap.get()));
    if (showDocument)
        context.ObjectMap()->Add(Fixture::kShowDocumentKey, showDocument);
    COMPtr<IBinInStream> stream;
    HRESULT hr = streams->CreateOnStorage(context.ObjectMap(), storage, kShowModelStream, stream.put());
    if (FAILED(hr) || !stream)
        return FAILED(hr) ? hr : E_FAIL;
    // The reader first serves only for its object map, which the stream needs when it is made; it
    // can read the version only once the stream is attached.
    context.Attach(stream.get());
    ReadVersion(context, ShowModel::kVersion);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();

    read.fixtures = LoadContainer(stream.get(), &hr);
    if (FAILED(hr))
        return hr;
    read.compartments = LoadContainer(stream.get(), &hr);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = read.channelMap->Load(stream.get())))
        return hr;
    read.plotGroups = LoadContainer(stream.get(), &hr);
    if (FAILED(hr))
        return hr;
    read.locations = LoadContainer(stream.get(), &hr);
    if (FAILED(hr))
        return hr;

    // This must come before DropLooseCompartments, which would quietly delete a foreign object
    // instead of reporting a damaged show.
    if (!AllAre(read.fixtures.get(), Answers<IFixture>) ||
        !AllAre(read.compartments.get(), Answers<IFixtureComp>) ||
        !AllAre(read.plotGroups.get(), IsPlotGroup) || !AllAre(read.locations.get(), Answers<ILocation>))
        return STG_E_DOCFILECORRUPT;
    DropLooseCompartments(read.compartments.get());
    read.channelMap->BuildAttributeLayout(read.compartments.get());
    model = std::move(read);
    return S_OK;
}

} // namespace

HRESULT LoadShowModel(IStorage *storage, ShowModel &model, IUnknown *showDocument)
{
    // Codes returned by ReadShowModel pass through unchanged. Only XORX is caught, and one that
    // carries a success code becomes E_FAIL; exceptions of other types go on to the caller.
    try
    {
        return ReadShowModel(storage, model, showDocument);
    }
    catch (const XORX &error)
    {
        // The stream refuses damaged tables by throwing; here that is one more damaged show.
        return FAILED(error.hr) ? error.hr : E_FAIL;
    }
}

/*
 * Keeps a process-wide list of fixture types and implements the compartment that refers to them by
 * index. RegisterTestType appends to the list, and nothing here removes from it, so a number once
 * handed out stays good. A compartment saves its type's name, not its number, because numbers
 * follow registration order; Load turns the name back into a number, so the type has to be
 * registered before the stream is read. The class object registered with the factory builds
 * compartments through that same Load.
 */
#include "tests/kscore/model/FakeCompartment.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/SceneLight.h"
#include "zaf/client/ClassObjectBase.h"

#include <deque>

namespace {

std::deque<COMPtr<FixtureClass>> &TestTypes()
{
    // As a function-local static the list is built on first use, so a type may be registered from
    // another file's static initialiser.
    static std::deque<COMPtr<FixtureClass>> types;
    return types;
}

class FakeCompartmentClass final : public ZAFPersistClass<FakeCompartment>
{
public:
    using ZAFPersistClass::ZAFPersistClass;
    HRESULT CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out) override
    {
        *out = nullptr;
        // The COMPtr owns the new object, so a failed read destroys it on return and the caller
        // keeps the null set above.
        COMPtr<FakeCompartment> compartment(new FakeCompartment(stream));
        if (FAILED(compartment->ReadResult()))
            return compartment->ReadResult();
        return compartment->QueryInterface(IPersistObject::iid, reinterpret_cast<void **>(out));
    }
};

} // namespace

DWORD RegisterTestType(const char *name, const std::vector<TestTypeAttribute> &attributes, float panRange)
{
    COMPtr<FixtureClass> type(new FixtureClass());
    type->Name().SetText(name, false);
    // A new FixtureAttributes table already holds type 1 at kImpl8; emptying it leaves just the
    // attributes the caller lists.
    type->Attributes().Empty();
    for (const TestTypeAttribute &a : attributes)
        type->Attributes().Slot(a.type)->impl = a.impl;
    // Offsets depend on the width each slot's impl gives, so they are assigned after the loop has
    // filled the slots.
    type->Attributes().AssignByteOffsets();
    if (panRange != 0.0f)
        type->PanRange().SetDouble(panRange, false);
    TestTypes().push_back(type);
    return static_cast<DWORD>(TestTypes().size() - 1);
}

FixtureClass *TestType(DWORD testType)
{
    return testType < TestTypes().size() ? TestTypes()[testType].get() : nullptr;
}

namespace {

DWORD TestTypeNamed(const ORX::String &name)
{
    // Searches from the newest type down, so a name registered twice finds the later one. With two
    // types i takes 1, then 0; with none the body never runs.
    for (std::size_t i = TestTypes().size(); i-- > 0;)
        if (TestTypes()[i]->Name().Value() == name)
            return static_cast<DWORD>(i);
    return kNoIndex;
}

} // namespace

DWORD DimmerType()
{
    static const DWORD type = RegisterTestType("Dimmer", {{kAttributeIntensity, kImpl8}});
    return type;
}

DWORD MoverType()
{
    static const DWORD type = RegisterTestType(
        "Mover", {{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}},
        540.0f);
    return type;
}

void RegisterFakeCompartmentClass(IObjectFactory *factory)
{
    // The static's initialiser runs once per process: the first factory gets the class object, and
    // later calls do nothing, even with another factory.
    static const bool registered = [&] {
        COMPtr<IPersistClassObject> classObject(new FakeCompartmentClass(FakeCompartment::kClassId));
        factory->RegisterClassObject(classObject.get());
        return true;
    }();
    (void)registered;
}

FakeCompartment::FakeCompartment(DWORD testType, DWORD valueSize, const ORX::String &name)
    : mTestType(testType), mValueSize(valueSize), mName(name)
{
}

FakeCompartment::FakeCompartment(IBinInStream *stream)
{
    // A constructor can't return a result, so it is kept for CreateFromStream to check through
    // ReadResult.
    mReadResult = Load(stream);
}

HRESULT FakeCompartment::QueryInterface(REFIID iid, void **out)
{
    if (out && iid == IPersistObject::iid)
        return HandOut(static_cast<IPersistObject *>(this), out);
    return ComObject::QueryInterface(iid, out);
}

HRESULT FakeCompartment::Load(IBinInStream *stream)
{
    BinInStreamReader reader(stream);
    ReadUInt32(reader);
    const ORX::String typeName = reader.ReadString();
    mValueSize = ReadUInt32(reader);
    mName = reader.ReadString();
    // Checked before the type lookup, so a stream failure comes back as itself and E_FAIL is left
    // to mean an unregistered type name. The size and name members have been overwritten by then.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    mTestType = TestTypeNamed(typeName);
    return TestType(mTestType) ? S_OK : E_FAIL;
}

HRESULT FakeCompartment::Save(IBinOutStream *stream)
{
    WriteUInt32(stream, 1);
    WriteString(stream, TestType(mTestType) ? TestType(mTestType)->Name().Value() : ORX::String());
    WriteUInt32(stream, mValueSize);
    WriteString(stream, mName);
    return stream->GetStatus();
}

HRESULT FakeCompartment::GetFixture(IFixture **out)
{
    *out = nullptr;
    return S_OK;
}

HRESULT FakeCompartment::GetName(ORX::String *out)
{
    *out = mName;
    return S_OK;
}

// The caller receives a reference of its own to release. An unknown type number still answers
// S_OK, with a null class.
HRESULT FakeCompartment::GetFixtureClass(IFixtureClass **out)
{
    *out = TestType(mTestType);
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT FakeCompartment::GetDimmer(DWORD *dimmer)
{
    *dimmer = kNoIndex;
    return S_OK;
}

HRESULT FakeCompartment::GetValueSize(DWORD *size)
{
    *size = mValueSize;
    return S_OK;
}

HRESULT FakeCompartment::SetName(const ORX::String &name)
{
    mName = name;
    return S_OK;
}

HRESULT FakeCompartment::GetChannelNumber(DWORD *index)
{
    *index = channelIndex;
    return S_OK;
}

HRESULT FakeCompartment::SetChannel(DWORD index, IChannel *channelObject)
{
    channelIndex = index;
    // Kept as a plain pointer without a reference, so it doesn't keep the channel object alive.
    channel = channelObject;
    toldIndices.push_back(index);
    return S_OK;
}

const FixtureAttributes *FakeCompartment::GetAttributeTable()
{
    FixtureClass *type = TestType(mTestType);
    return type ? &type->Attributes() : nullptr;
}

void FakeCompartment::GetCoordinates(double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = coordinates[i];
}

HRESULT FakeCompartment::CreateSceneLight(IKSScene *scene, DWORD byteOffset, ILightSceneFixture **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(static_cast<ILightSceneFixture *>(new SceneLight(scene, byteOffset)),
                   reinterpret_cast<void **>(out));
}

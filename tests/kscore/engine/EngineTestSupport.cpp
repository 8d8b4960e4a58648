/*
 * Backs the engine tests with objects held entirely in memory. Levels written by the engine reach
 * the driver's atomic universe either directly through SetOutput or, for a buffered driver,
 * through a private buffer that Transmit copies over. Patched lights and fixtures find their type
 * by number, so it has to be registered before they are asked for its class or attributes. The
 * last helpers stand in for the engine and GUI threads.
 */
#include "tests/kscore/engine/EngineTestSupport.h"

#include "kscore/lib/util/GuiSignal.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/Fixture.h"
#include "zaf/client/FrameworkServices.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <thread>

COMPtr<FakeChannelMap> MakeDimmerMap(DWORD channels)
{
    COMPtr<FakeChannelMap> map(new FakeChannelMap);
    for (DWORD c = 0; c < channels; ++c)
        map->AddChannel({{kAttributeIntensity, kImpl8}});
    return map;
}

HRESULT TestModulator::AddObserver(ILightSourceObserver *observer)
{
    // Kept as a bare pointer with no reference taken, so an observer must be removed before it
    // dies. One added twice is told twice.
    mObservers.push_back(observer);
    return S_OK;
}

HRESULT TestModulator::RemoveObserver(ILightSourceObserver *observer)
{
    auto it = std::find(mObservers.begin(), mObservers.end(), observer);
    // Drops one entry at most; an unknown observer is reported as a failure.
    if (it == mObservers.end())
        return E_FAIL;
    mObservers.erase(it);
    return S_OK;
}

void TestModulator::SetLevel(BYTE level)
{
    // Stored before the calls so an observer that reads the level back sees the new one. They are
    // told even when the level is unchanged, and must not add or remove observers from the
    // callback, which would invalidate the loop.
    mLevel = level;
    for (ILightSourceObserver *observer : mObservers)
        observer->OnLightSourceChanged();
}

void MemoryDriver::SetOutput(std::uint16_t channel, std::uint8_t level)
{
    // Counts the call even when the channel is then dropped: with 24 outputs, channel 23 is stored
    // and 24 is only counted.
    ++setOutputs;
    if (channel < mOutputs && channel < kDMXUniverseSize)
        mUniverse[channel].store(level, std::memory_order_relaxed);
}

void MemoryDriver::GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    *begin = mBuffered ? mBuffer.data() : nullptr;
    *end = mBuffered ? mBuffer.data() + std::min<unsigned>(mOutputs, kDMXUniverseSize) : nullptr;
}

void MemoryDriver::Transmit()
{
    if (mBuffered)
        for (unsigned i = 0; i < std::min<unsigned>(mOutputs, kDMXUniverseSize); ++i)
            mUniverse[i].store(mBuffer[i], std::memory_order_relaxed);
    // Raised after the copy, so a test that sees the new count also sees the levels it covers.
    // Unbuffered levels are already in place and only the count moves.
    ++transmits;
}

bool MemoryDriver::GetInputBuffer(std::uint8_t *levels)
{
    // Anything but a full frame counts as no input, and the caller's levels stay untouched.
    if (input.size() != kDMXUniverseSize)
        return false;
    std::copy(input.begin(), input.end(), levels);
    return true;
}

PatchedCompartment::PatchedCompartment(DWORD testType, DWORD dimmer, BYTE scale)
    : mTestType(testType), mDimmer(dimmer), mScale(scale)
{
}

HRESULT PatchedCompartment::GetFixture(IFixture **out)
{
    *out = nullptr;
    return S_OK;
}

HRESULT PatchedCompartment::GetName(ORX::String *out)
{
    *out = ORX::String("Light");
    return S_OK;
}

HRESULT PatchedCompartment::GetFixtureClass(IFixtureClass **out)
{
    *out = TestType(mTestType);
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT PatchedCompartment::GetDimmer(DWORD *dimmer)
{
    *dimmer = mDimmer;
    return S_OK;
}

HRESULT PatchedCompartment::SetDimmer(DWORD dimmer)
{
    mDimmer = dimmer;
    return S_OK;
}

HRESULT PatchedCompartment::GetValueSize(DWORD *size)
{
    FixtureClass *type = TestType(mTestType);
    *size = type ? type->Attributes().AssignByteOffsets() : 0;
    return S_OK;
}

HRESULT PatchedCompartment::GetChannelNumber(DWORD *index)
{
    *index = mChannelIndex;
    return S_OK;
}

HRESULT PatchedCompartment::SetChannel(DWORD index, IChannel *channel)
{
    mChannelIndex = index;
    mChannel = channel;
    return S_OK;
}

const FixtureAttributes *PatchedCompartment::GetAttributeTable()
{
    FixtureClass *type = TestType(mTestType);
    return type ? &type->Attributes() : nullptr;
}

DWORD RegisterPatchType(const char *name, const std::vector<PatchAttribute> &attributes)
{
    std::vector<TestTypeAttribute> plain;
    for (const PatchAttribute &a : attributes)
        plain.push_back({a.type, a.impl});
    const DWORD type = RegisterTestType(name, plain);
    // Registration takes only type and impl, so the DMX offsets are written into the registered
    // type's slots afterwards.
    for (const PatchAttribute &a : attributes)
        for (int k = 0; k < 4; ++k)
            TestType(type)->Attributes().Slot(a.type)->dmx[k] = a.dmx[k];
    return type;
}

COMPtr<IFixture> MakePatchFixture(DWORD testType, DWORD count, DWORD firstDimmer, DWORD dimmerStep)
{
    COMPtr<IFixture> fixture(static_cast<IFixture *>(new Fixture(TestType(testType), nullptr, count)));
    // Three compartments from dimmer 10 with step 4 land on 10, 14 and 18.
    DWORD dimmer = firstDimmer;
    for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture.get()))
    {
        compartment->SetDimmer(dimmer);
        dimmer += dimmerStep;
    }
    return fixture;
}

std::unique_ptr<DriverEntry> MakeDriverEntry(DMXDriver *driver, DWORD universe)
{
    // Adopt takes over this count, so the entry's release leaves the caller's own reference alone.
    driver->AddRef();
    auto entry = std::make_unique<DriverEntry>();
    entry->driver = DMXDriverRef::Adopt(driver);
    entry->universe = universe;
    return entry;
}

TestSubMasterPage::TestSubMasterPage()
{
    constexpr DWORD kEntries = 32;
    CreateContainer(entries.put());
    entries->SetCount(kEntries);
}

void WhilePassesRun(const std::function<void()> &pass, const std::function<void()> &call)
{
    std::atomic<bool> stop{false};
    std::thread passes([&] {
        while (!stop.load())
            pass();
    });
    call();
    stop = true;
    // A pass under way finishes first, since the thread uses this function's locals. A quick call
    // may end before any pass has run.
    passes.join();
}

ORX::String NameOf(IAction *action)
{
    ORX::String name;
    action->GetName(&name);
    return name;
}

std::string NarrowNameOf(IAction *action)
{
    return NameOf(action).narrow();
}

COMPtr<IUnknown> Identity(IUnknown *object)
{
    COMPtr<IUnknown> identity;
    // COM gives one IUnknown pointer per object, so two interface pointers can be compared through
    // it.
    object->QueryInterface(IID_IUnknown, identity.putVoid());
    return identity;
}

void RunGuiThreadWork()
{
    QCoreApplication::sendPostedEvents();
    GuiSignal::AnswerAll();
    // What the answers posted in turn.
    QCoreApplication::sendPostedEvents();
}

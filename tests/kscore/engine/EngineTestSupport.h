#pragma once
// What the engine tests share: a channel map of plain channels, a modulator the test moves by hand, an
// observer that counts, and a DMX driver that keeps its universe in memory.

#include "kscore/devices/DMXDriver.h"
#include "kscore/devices/DMXInputFrame.h"
#include "kscore/engine/IFader.h"
#include "kscore/engine/ILightSource.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/engine/UniverseWriter.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "zaf/interfaces/IAction.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A map of `channels` channels, each one 8-bit intensity; channel c's value is byte c.
COMPtr<FakeChannelMap> MakeDimmerMap(DWORD channels);

// A fixture type whose attributes drive the given DMX offsets from the light's start dimmer.
struct PatchAttribute
{
    DWORD type;
    DWORD impl;
    DWORD dmx[4];
};
DWORD RegisterPatchType(const char *name, const std::vector<PatchAttribute> &attributes);

// A fixture of count compartments of the registered type, not in any show; compartment k on dimmer
// firstDimmer + k x dimmerStep.
COMPtr<IFixture> MakePatchFixture(DWORD testType, DWORD count, DWORD firstDimmer, DWORD dimmerStep = 1);

class TestModulator final : public ComObject<IModulator>
{
public:
    explicit TestModulator(BYTE level) : mLevel(level) {}
    BYTE GetLevel() override { return mLevel; }
    HRESULT AddObserver(ILightSourceObserver *observer) override;
    HRESULT RemoveObserver(ILightSourceObserver *observer) override;
    // Moves the level and tells the observers, as an input fader does.
    void SetLevel(BYTE level);
    std::size_t ObserverCount() const { return mObservers.size(); }

private:
    BYTE mLevel;
    std::vector<ILightSourceObserver *> mObservers;
};

class CountingObserver final : public ComObject<ILightSourceObserver>
{
public:
    void OnLightSourceChanged() override { ++changes; }
    std::atomic<int> changes{0};
};

// A driver whose universe is an array: what the engine wrote and how often it said to transmit. A buffered
// driver hands out its output buffer, which the engine writes directly and Transmit publishes; an unbuffered
// one offers none and takes every level through SetOutput.
class MemoryDriver : public DMXDriver
{
public:
    explicit MemoryDriver(unsigned outputs = kDMXUniverseSize, bool buffered = true)
        : mOutputs(outputs), mBuffered(buffered)
    {
    }
    unsigned GetInputChannelCount() const override { return 0; }
    unsigned GetOutputChannelCount() const override { return mOutputs; }
    void GetStatusText(std::uint32_t, ORX::String &text) const override { text = ORX::String(); }
    void SetOutput(std::uint16_t channel, std::uint8_t level) override;
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override;
    bool GetInputBuffer(std::uint8_t *levels) override;
    void Flush() override {}
    void Transmit() override;
    void Start() override {}
    void GetSpecString(ORX::String &spec) const override { spec = ORX::String("memory"); }
    void Stop() override {}

    // Read by the test while the engine thread writes: every level is atomic, and the buffer the engine
    // writes is the engine thread's alone until Transmit copies it here.
    BYTE Level(unsigned channel) const { return mUniverse[channel].load(std::memory_order_relaxed); }
    std::atomic<int> transmits{0};
    std::atomic<int> setOutputs{0};
    // The input frame the driver hands out while it holds one universe (none otherwise); set before a pass
    // reads it.
    std::vector<std::uint8_t> input;

private:
    unsigned mOutputs;
    bool mBuffered;
    std::array<std::atomic<BYTE>, kDMXUniverseSize> mUniverse{};
    std::array<BYTE, kDMXUniverseSize> mBuffer{};
};

// A fader that keeps the last level it was set to and how often it was set.
class TestFader final : public ComObject<IFader>
{
public:
    HRESULT SetLevel(BYTE level) override
    {
        mLevel = level;
        ++sets;
        return S_OK;
    }
    HRESULT GetLevel(BYTE *level) override
    {
        *level = mLevel;
        return S_OK;
    }
    BYTE Level() const { return mLevel; }
    int sets = 0;

private:
    BYTE mLevel = 0;
};

// A compartment patched at a start dimmer (0-based) with a fixture type of the given attributes; what the
// cross-patch reads of a light.
class PatchedCompartment final : public ComObject<IFixtureComp>
{
public:
    PatchedCompartment(DWORD testType, DWORD dimmer, BYTE scale = 255);

    HRESULT GetFixture(IFixture **out) override;
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetFixtureClass(IFixtureClass **out) override;
    HRESULT GetDimmer(DWORD *dimmer) override;
    HRESULT GetValueSize(DWORD *size) override;
    HRESULT SetName(const ORX::String &) override { return S_OK; }
    HRESULT SetDimmer(DWORD dimmer) override;
    HRESULT GetWayline(DWORD, ORX::String *) override { return E_FAIL; }
    HRESULT SetWayline(DWORD, const ORX::String &) override { return E_FAIL; }
    HRESULT GetGroupName(ORX::String *) override { return S_OK; }
    HRESULT SetGroupName(const ORX::String &) override { return S_OK; }
    HRESULT GetGelType(ORX::String *) override { return S_OK; }
    HRESULT SetGelType(const ORX::String &) override { return S_OK; }
    HRESULT GetDisplayName(ORX::String *) override { return S_OK; }
    HRESULT ShowProperties(HWND) override { return S_OK; }
    HRESULT CreateSceneLight(IKSScene *, DWORD, ILightSceneFixture **) override { return E_NOTIMPL; }
    HRESULT GetChannelNumber(DWORD *index) override;
    IChannel *GetChannel() override { return mChannel; }
    HRESULT SetChannel(DWORD index, IChannel *channel) override;
    void SetValueOffset(DWORD offset) override { mValueOffset = offset; }
    DWORD GetValueOffset() override { return mValueOffset; }
    const FixtureAttributes *GetAttributeTable() override;
    void GetCalibration(const DWORD **) override {}
    void SetCalibration(const DWORD[8]) override {}
    void GetCoordinates(double out[3]) override { out[0] = out[1] = out[2] = 0.0; }
    BYTE GetScaleLevel() override { return mScale; }
    void GetOrientationFlags(BYTE flags[3]) override { flags[0] = flags[1] = flags[2] = 0; }

private:
    ~PatchedCompartment() override = default;

    DWORD mTestType;
    DWORD mDimmer;
    BYTE mScale;
    DWORD mChannelIndex = kNoIndex;
    IChannel *mChannel = nullptr;
    DWORD mValueOffset = kNoIndex;
};

// An input interface's driver: what its interface delivers reaches the engines through the frame handover the
// serial and USB input drivers use, and it has no output.
class InputFrameDriver : public DMXDriver
{
public:
    unsigned GetInputChannelCount() const override { return kDMXUniverseSize; }
    unsigned GetOutputChannelCount() const override { return 0; }
    void GetStatusText(std::uint32_t, ORX::String &text) const override { text = ORX::String(); }
    void SetOutput(std::uint16_t, std::uint8_t) override {}
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override { *begin = *end = nullptr; }
    bool GetInputBuffer(std::uint8_t *levels) override { return mFrame.CopyNewest(levels); }
    void Flush() override {}
    void Start() override {}
    void GetSpecString(ORX::String &spec) const override { spec = ORX::String("input"); }
    void Stop() override {}

    // The interface's thread: a frame of kDMXUniverseSize levels has come.
    void Deliver(const std::uint8_t *levels) { mFrame.Publish(levels); }

private:
    DMXInputFrame mFrame;
};

// An entry of the engine's driver list for the driver (one count of it) and the universe.
std::unique_ptr<DriverEntry> MakeDriverEntry(DMXDriver *driver, DWORD universe);

// A scene cue of a scene whose every attribute fades on one curve (none: linear).
class TestSceneCue final : public ComObject<ISceneCue>
{
public:
    explicit TestSceneCue(IScene *scene, IProfile *curve = nullptr) : mScene(scene), mCurve(curve) {}
    HRESULT GetScene(IScene **out) override
    {
        *out = COMPtr<IScene>(mScene).detach();
        return S_OK;
    }
    HRESULT GetFadeProfile(DWORD, IProfile **out) override
    {
        *out = COMPtr<IProfile>(mCurve).detach();
        return S_OK;
    }
    DWORD GetFlags() override { return 0; }
    void SetFadeType(DWORD) override {}
    DWORD GetFadeType() override { return 0; }

private:
    COMPtr<IScene> mScene;
    COMPtr<IProfile> mCurve;
};

// A submaster page named "Page" with 32 empty entries (the framework makes the entry container).
class TestSubMasterPage final : public ComObject<ISubMasterPage>
{
public:
    TestSubMasterPage();
    HRESULT GetName(ORX::String *out) override
    {
        *out = "Page";
        return S_OK;
    }
    HRESULT GetEntries(IContainer **out) override
    {
        *out = COMPtr<IContainer>(entries).detach();
        return S_OK;
    }
    COMPtr<IContainer> entries;
};

// The action's name as it reports it, and the same narrowed for comparing with plain strings.
ORX::String NameOf(IAction *action);
std::string NarrowNameOf(IAction *action);

// The object's identity: its IUnknown, with a reference.
COMPtr<IUnknown> Identity(IUnknown *object);

// What other threads handed the GUI thread, carried out now as its event loop would: posted events and
// raised signals (a fade arrived, a manual fade began, a watch timer asked for).
void RunGuiThreadWork();

// Runs the call while a second thread runs passes one after another, as the engine thread does between
// the GUI thread's calls: for the operations that wait for a fresh render.
void WhilePassesRun(const std::function<void()> &pass, const std::function<void()> &call);

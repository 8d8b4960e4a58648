#pragma once
// The show the engine pass is measured and watched with, shared by the engine's benchmark and the test that
// its pass allocates nothing: 8 x 512 dimmers, 500 lights patched across the eight universes, 200 light
// sources under the root (each lighting a few channels), all 32 submasters playing scenes of their own from
// a loaded page at partial fader levels, and 8 timed channel fades running. With DMX input (drivers in
// memory), the first universe's driver hands the pass an input frame that the routing feeds to the scene
// fader's two hand faders, to all 32 submasters and to the mimic's floor.

#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/ArtNetManager.h"
#include "kscore/engine/DMXInputRouting.h"
#include "kscore/engine/LightingEngine.h"
#include "platform/FakeUdpSocket.h"
#include "tests/kscore/engine/BusySubmasters.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"

#include <memory>
#include <vector>

namespace busyshow {

constexpr DWORD kLights = 500;
constexpr DWORD kSources = 200;
constexpr DWORD kFades = 8;
constexpr std::int64_t kPassMicros = 10'000;
// The timed fades turn round every second, so they run all the time.
constexpr int kPassesPerFadeTurn = 100;

enum Outputs
{
    kMemoryOutputs,
    kArtNetSent,
    kArtNetFailing,
};

// Half the lights are plain dimmers, half have an intensity and three 8-bit colours.
inline DWORD PlainType()
{
    static const DWORD type =
        RegisterPatchType("Bench dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}
inline DWORD ColourType()
{
    static const DWORD type = RegisterPatchType("Bench colour", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                                 {kAttributeRed, kImpl8, {1, 0, 0, 0}},
                                                                 {kAttributeGreen, kImpl8, {2, 0, 0, 0}},
                                                                 {kAttributeBlue, kImpl8, {3, 0, 0, 0}}});
    return type;
}

// A network that takes every datagram and keeps none, or one that is down.
class SinkSocket final : public FakeUdpSocket
{
public:
    explicit SinkSocket(bool fail) : mFail(fail) {}
    using IUdpSocket::SendTo;
    bool SendTo(const SocketAddress &, const std::uint8_t *, std::size_t) override { return !mFail; }

private:
    bool mFail;
};

// The Art-Net side of the process, on sockets in memory.
inline std::unique_ptr<ArtNetManager> MakeArtNet(bool failing)
{
    auto socket = std::make_unique<SinkSocket>(failing);
    ArtNetSettings settings;
    settings.pollIp = settings.firstOutputIp = settings.secondOutputIp = 0x7F000002;
    settings.listenIp = 0x7F000001;
    return std::make_unique<ArtNetManager>(settings, std::move(socket));
}

// The show on an engine that runs no thread of its own unless asked.
struct BusyShow
{
    BusyShow(const IClock &clock, bool thread, Outputs outputs = kMemoryOutputs, bool dmxInput = false)
        : framework(TestFramework() != nullptr), engine(clock, thread)
    {
        for (DWORD i = 0; i < kLights; ++i)
        {
            // Eight dimmers apart: the lights cover all 4096 dimmers of the eight universes.
            lights.emplace_back(new PatchedCompartment(i % 2 ? ColourType() : PlainType(), i * 8, 255));
            engine.Channels().PatchToNewChannel(lights.back().get(), i);
        }
        engine.Edits().RebuildChannelLayout();
        for (DWORD s = 0; s < kSources; ++s)
        {
            sources.emplace_back(CreateScene(&engine.Channels()));
            for (DWORD k = 0; k < 5; ++k)
                sources.back()->SetLevelByIndex((s * 5 + k) % kLights, static_cast<BYTE>(40 + s));
            engine.Tree().Root().AddChild(static_cast<ILightSource *>(sources.back().get()), 255);
        }
        LoadSubmasterPage(engine, kLights, submasterScenes);
        if (outputs != kMemoryOutputs)
            artNet = MakeArtNet(outputs == kArtNetFailing);
        DriverList list;
        for (DWORD u = 0; u < EnginePass::kUniverses; ++u)
        {
            if (outputs == kMemoryOutputs)
                drivers.emplace_back(std::make_unique<MemoryDriver>());
            else
                drivers.emplace_back(std::make_unique<ARTNETDriver>(static_cast<std::uint16_t>(u)));
            list.push_back(MakeDriverEntry(drivers.back().get(), u));
        }
        if (dmxInput)
            routeInput();
        engine.Pass().SetDrivers(std::move(list));
        TurnFades(255);
    }
    ~BusyShow() { engine.Shutdown(); }

    // Every timed fade heads for the level.
    void TurnFades(BYTE level)
    {
        TimedFadeList::Target fades[kFades];
        for (DWORD f = 0; f < kFades; ++f)
            fades[f] = {f * 512 + 300, level};
        engine.Pass().Fades().Add(fades, kFades);
    }

    // The desk before the pass: the hand faders and the 32 submaster faders each on a ramp of its own up
    // to full and down to nothing (a submaster at either end asks for its watch timer), the mimic's floor
    // channels moving with them. Writes the input frame in place.
    void MoveInput(int pass)
    {
        if (!input)
            return;
        for (DWORD k = 0; k < kInputFaders; ++k)
        {
            const int ramp = (pass * 9 + static_cast<int>(k) * 31) % 510;
            input->input[k] = static_cast<std::uint8_t>(ramp < 255 ? ramp : 509 - ramp);
        }
    }

    // Channels 1 and 2 of the frame are the hand faders, 3 to 34 the submasters, 1 to 128 the mimic's floor.
    static constexpr DWORD kInputFaders = 2 + LightSourceTree::kSubmasterCount;
    void routeInput()
    {
        input = static_cast<MemoryDriver *>(drivers.front().get());
        input->input.assign(DMXInputRouting::kInputChannels, 0);
        DMXInputRouting routing;
        routing.pairStart = 0;
        routing.runStart = 2;
        routing.runCount = LightSourceTree::kSubmasterCount;
        routing.copyStart = 0;
        routing.copyCount = 128;
        routing.dmxInEnabled = routing.pairEnabled = routing.runEnabled = routing.copyEnabled = true;
        engine.Pass().SetDMXInSettings(routing);
    }

    bool framework;
    std::unique_ptr<ArtNetManager> artNet;
    LightingEngine engine;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<COMPtr<Scene>> sources;
    std::vector<COMPtr<Scene>> submasterScenes;
    std::vector<std::unique_ptr<DMXDriver>> drivers;
    // The first universe's driver in memory, whose input frame the pass reads; none without DMX input.
    MemoryDriver *input = nullptr;
};

} // namespace busyshow

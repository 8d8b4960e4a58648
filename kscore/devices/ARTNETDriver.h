#pragma once
// An Art-Net output: one universe sent as ArtDmx through the ArtNetManager it was made with (the one the
// show document class hands its drivers) each time the engine calls Transmit, to a 15-bit port address (Net
// in the high byte, Sub-Net and Universe in the nibbles of the low byte). Its own thread only idles; the
// network work runs on the engine thread.
//
// A universe that does not reach a network is reported in the status text and not counted as sent; the
// text is made when it is asked for, so a failing network costs the engine thread no allocation. An
// Art-Net port the manager could not bind shows there too.

#include "kscore/devices/DMXDriverClass.h"
#include "kscore/devices/DMXTypes.h"
#include "kscore/devices/WorkerThread.h"
#include "platform/IUdpSocket.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>

class ARTNETDriver : public DMXDriver, public WorkerThread
{
public:
    static constexpr std::uint32_t kTypeId = kDMXTypeArtNet;
    static constexpr const char *kTypeKey = "ART-NET-OUTPUT";
    static constexpr const char *kClassDisplayName = "ARTNET Output Node";
    static constexpr unsigned kClassInputs = 0;
    static constexpr unsigned kClassOutputs = kDMXUniverseSize;

    // The manager is borrowed and outlives the driver; without one the driver sends nothing.
    explicit ARTNETDriver(std::uint16_t portAddress, ArtNetManager *manager = nullptr);
    ~ARTNETDriver() override;

    // Net, Sub-Net and Universe as the first three comma fields; malformed numbers read as 0. Null, and a
    // line in the boot log, for a Net outside 0 to 127. The driver sends through the services' manager.
    static std::unique_ptr<ARTNETDriver> FromParameters(const ORX::String &parameters,
                                                        const DMXDriverServices &services = {});
    // ((net AND 255) << 4 OR (subNet AND 255)) << 4 OR (universe AND 15); none for a Net outside 0 to 127,
    // which would not fit the 15 bits of a port address.
    static std::optional<std::uint16_t> PortAddress(int net, int subNet, int universe);

    unsigned GetInputChannelCount() const override { return 0; }
    unsigned GetOutputChannelCount() const override { return kDMXUniverseSize; }
    void GetStatusText(std::uint32_t unused, ORX::String &text) const override;
    void SetOutput(std::uint16_t channel, std::uint8_t level) override;
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override;
    bool GetInputBuffer(std::uint8_t *levels) override;
    void Flush() override { Transmit(); }
    // Sends the universe through the driver's manager; nothing when it has none.
    void Transmit() override;
    void Start() override { WorkerThread::Start("ArtNet output"); }
    // "ART-NET-OUTPUT, <net>, <sub-net>, <universe>".
    void GetSpecString(ORX::String &spec) const override;
    void Stop() override { Shutdown(); }

    std::uint16_t PortAddress() const { return mPortAddress; }
    // Datagrams that went out, and those that did not, over the driver's life.
    std::uint64_t DatagramsSent() const;
    std::uint64_t DatagramsFailed() const;

    unsigned Run() override;

private:
    const std::uint16_t mPortAddress;
    ArtNetManager *const mManager;
    std::array<std::uint8_t, kDMXUniverseSize> mUniverse{};
    // Written on the engine thread, read by the GUI.
    mutable std::mutex mStatusLock;
    // The networks the last universe did not reach; none when it reached both.
    std::optional<SocketAddress> mFailedFirst;
    std::optional<SocketAddress> mFailedSecond;
    std::uint64_t mSent = 0;
    std::uint64_t mFailed = 0;
};

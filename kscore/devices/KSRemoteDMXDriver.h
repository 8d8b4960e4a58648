#pragma once
// A remote DMX output node: the output universe goes as one bare 512-byte datagram (slot 1 first, no
// header) to a fixed IPv4 address and UDP port each time the engine calls Transmit, from the engine
// thread. No thread, no input. The spec parameter is the address text, "10.0.0.7:7000".
//
// A send that fails is logged once until one succeeds again, and shows in the status text.

#include "kscore/devices/DMXDriver.h"
#include "kscore/devices/DMXTypes.h"
#include "kscore/devices/RemoteLog.h"
#include "platform/IUdpSocket.h"

#include <array>
#include <memory>
#include <mutex>

class KSRemoteDMXDriver : public DMXDriver
{
public:
    static constexpr std::uint32_t kTypeId = kDMXTypeRemote;
    static constexpr const char *kTypeKey = "KESTRANE-REMDMX";
    static constexpr const char *kClassDisplayName = "Kestrane Remote DMX Output Node";
    static constexpr unsigned kClassInputs = 0;
    static constexpr unsigned kClassOutputs = kDMXUniverseSize;

    // The address text as the spec string gives it; the socket is unbound (the system picks the source
    // port when the first datagram goes).
    KSRemoteDMXDriver(ORX::String addressText, std::unique_ptr<IUdpSocket> socket,
                      RemoteLog log = DiagnosticsLog());

    // The whole parameter text is the address text; a real socket.
    static std::unique_ptr<KSRemoteDMXDriver> FromParameters(const ORX::String &parameters);

    unsigned GetInputChannelCount() const override { return 0; }
    unsigned GetOutputChannelCount() const override { return kDMXUniverseSize; }
    // Empty while datagrams go; says so when the last one did not.
    void GetStatusText(std::uint32_t unused, ORX::String &text) const override;
    void SetOutput(std::uint16_t channel, std::uint8_t level) override;
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override;
    bool GetInputBuffer(std::uint8_t *levels) override;
    void Flush() override { Transmit(); }
    void Transmit() override;
    void Start() override {}
    // "KESTRANE-REMDMX, " and the address text.
    void GetSpecString(ORX::String &spec) const override;
    void Stop() override {}

    const SocketAddress &Target() const { return mTarget; }
    bool TargetValid() const { return mTargetValid; }

private:
    const ORX::String mAddressText;
    SocketAddress mTarget;
    bool mTargetValid = false;
    std::unique_ptr<IUdpSocket> mSocket;
    const RemoteLog mLog;
    std::array<std::uint8_t, kDMXUniverseSize> mUniverse{};
    mutable std::mutex mStatusLock;
    bool mFailing = false;
};

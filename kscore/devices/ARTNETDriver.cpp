/*
 * Holds the levels of one universe and sends them to one port address whenever Transmit is called.
 * Levels arrive through SetOutput or are written straight into the array that GetOutputBuffer
 * exposes. Transmit records the outcome for each of the two networks, and GetStatusText turns the
 * latest outcome into words. The status lock covers these outcomes and the counters but not the
 * levels, so writers of levels have to keep in step with Transmit.
 */
#include "kscore/devices/ARTNETDriver.h"

#include "kscore/devices/ArtNetManager.h"
#include "kscore/lib/util/NumberScan.h"
#include "kscore/lib/util/TextFields.h"
#include "zaf/client/Diagnostics.h"

#include <string>

namespace {
constexpr std::int64_t kIdleWaitMicros = 500'000;

int field(const ORX::String &parameters, std::size_t n)
{
    return LeadingInt(GetCommaField(parameters, n).narrow());
}
} // namespace

ARTNETDriver::ARTNETDriver(std::uint16_t portAddress, ArtNetManager *manager)
    : mPortAddress(portAddress), mManager(manager)
{
}

ARTNETDriver::~ARTNETDriver()
{
    // Done here, while the object is still whole, because the thread runs this class's Run and
    // must have ended before its members go.
    Shutdown();
}

std::unique_ptr<ARTNETDriver> ARTNETDriver::FromParameters(const ORX::String &parameters,
                                                           const DMXDriverServices &services)
{
    const int net = field(parameters, 0);
    const std::optional<std::uint16_t> address = PortAddress(net, field(parameters, 1), field(parameters, 2));
    // Net alone can refuse the parameters; Sub-Net and Universe are cut to size by the masks in
    // PortAddress.
    if (!address)
    {
        WriteDiagnosticLine("Art-Net output refused: Net ", net, " is outside 0 to ", kArtNetMaxNet);
        return nullptr;
    }
    return std::make_unique<ARTNETDriver>(*address, services.artNet);
}

std::optional<std::uint16_t> ARTNETDriver::PortAddress(int net, int subNet, int universe)
{
    if (net < 0 || net > kArtNetMaxNet)
        return std::nullopt;
    // Net 1, Sub-Net 2, Universe 3 gives 0x12 after the first step and 0x123 after the second.
    // Sub-Net keeps eight bits, so a value above 15 reaches into the Net: 0, 16, 0 gives 0x100,
    // the same address as 1, 0, 0.
    const unsigned address =
        ((unsigned(net) & 0xFF) << 4 | (unsigned(subNet) & 0xFF)) << 4 | (unsigned(universe) & 0xF);
    return static_cast<std::uint16_t>(address);
}

void ARTNETDriver::GetStatusText(std::uint32_t, ORX::String &text) const
{
    // Copied under the lock and put into words after it, so that building the text does not hold
    // up the engine thread in Transmit.
    std::optional<SocketAddress> first;
    std::optional<SocketAddress> second;
    {
        std::lock_guard<std::mutex> lock(mStatusLock);
        first = mFailedFirst;
        second = mFailedSecond;
    }
    std::string status;
    // The port the manager could not bind stays in every output's status: nodes' replies are missed.
    if (mManager && !mManager->Listening())
        status = "Art-Net port " + mManager->Settings().ListenAddress().ToText() +
                 " not bound: " + mManager->BindError();
    if (!status.empty() && (first || second))
        status += "; ";
    if (first || second)
        status += "Art-Net output failed to ";
    if (first)
        status += first->ToText();
    if (first && second)
        status += " and ";
    if (second)
        status += second->ToText();
    text = ORX::String(status);
}

void ARTNETDriver::SetOutput(std::uint16_t channel, std::uint8_t level)
{
    // Channels count from 0; one beyond the universe is ignored.
    if (channel < mUniverse.size())
        mUniverse[channel] = level;
}

void ARTNETDriver::GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    *begin = mUniverse.data();
    *end = mUniverse.data() + mUniverse.size();
}

bool ARTNETDriver::GetInputBuffer(std::uint8_t *)
{
    return false;
}

void ARTNETDriver::Transmit()
{
    if (!mManager)
        return;
    // Sent before the lock is taken, so a reader of the status does not wait for the network.
    const ArtDmxSendResult result = mManager->SendDmx(mPortAddress, mUniverse.data());
    const ArtNetSettings &settings = mManager->Settings();
    std::lock_guard<std::mutex> lock(mStatusLock);
    // The two networks count separately: a universe that reaches one of them adds 1 to each
    // counter.
    mSent += unsigned(result.first) + unsigned(result.second);
    mFailed += unsigned(!result.first) + unsigned(!result.second);
    // Replaced on each pass, so a failure leaves the status text as soon as that network is
    // reached again.
    mFailedFirst = result.first ? std::nullopt : std::optional(settings.FirstOutputAddress());
    mFailedSecond = result.second ? std::nullopt : std::optional(settings.SecondOutputAddress());
}

void ARTNETDriver::GetSpecString(ORX::String &spec) const
{
    // Takes the address apart again: 0x123 is written as 1, 2, 3. Parameters of 0, 16, 0 therefore
    // come back as 1, 0, 0.
    const unsigned low = mPortAddress & 0xFF;
    spec = ORX::String(std::string(kTypeKey) + ", " + std::to_string(mPortAddress >> 8) + ", " +
                       std::to_string(low >> 4) + ", " + std::to_string(low & 0xF));
}

std::uint64_t ARTNETDriver::DatagramsSent() const
{
    std::lock_guard<std::mutex> lock(mStatusLock);
    return mSent;
}

std::uint64_t ARTNETDriver::DatagramsFailed() const
{
    std::lock_guard<std::mutex> lock(mStatusLock);
    return mFailed;
}

unsigned ARTNETDriver::Run()
{
    // Nothing to do between passes: the engine thread sends. The thread only waits to be stopped.
    while (!WaitForStop(kIdleWaitMicros))
        ;
    return 0;
}

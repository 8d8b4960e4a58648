#include "kscore/devices/ARTNETDriver.h"

#include "kscore/devices/ArtNetManager.h"
#include "kscore/lib/util/NumberScan.h"
#include "kscore/lib/util/TextFields.h"

namespace {
constexpr std::int64_t kIdleWaitMicros = 500'000;

int field(const ORX::String &parameters, std::size_t n)
{
    return LeadingInt(GetCommaField(parameters, n).narrow());
}
} // namespace

ARTNETDriver::ARTNETDriver(std::uint16_t portAddress) : mPortAddress(portAddress) {}

ARTNETDriver::~ARTNETDriver()
{
    Shutdown();
}

std::unique_ptr<ARTNETDriver> ARTNETDriver::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<ARTNETDriver>(
        PortAddress(field(parameters, 0), field(parameters, 1), field(parameters, 2)));
}

std::uint16_t ARTNETDriver::PortAddress(int net, int subNet, int universe)
{
    const unsigned address =
        ((unsigned(net) & 0xFF) << 4 | (unsigned(subNet) & 0xFF)) << 4 | (unsigned(universe) & 0xF);
    return static_cast<std::uint16_t>(address);
}

void ARTNETDriver::GetStatusText(std::uint32_t, ORX::String &text) const
{
    std::lock_guard<std::mutex> lock(mStatusLock);
    text = mStatus;
}

void ARTNETDriver::SetOutput(std::uint16_t channel, std::uint8_t level)
{
    if (channel < mUniverse.size())
        mUniverse[channel] = level;
}

void ARTNETDriver::GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    *begin = mUniverse.data();
    *end = mUniverse.data() + mUniverse.size();
}

void ARTNETDriver::GetInputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    *begin = nullptr;
    *end = nullptr;
}

void ARTNETDriver::Transmit()
{
    ArtNetManager *manager = ArtNetManager::Current();
    if (!manager)
        return;
    const ArtDmxSendResult result = manager->SendDmx(mPortAddress, mUniverse.data());
    std::lock_guard<std::mutex> lock(mStatusLock);
    mSent += unsigned(result.first) + unsigned(result.second);
    mFailed += unsigned(!result.first) + unsigned(!result.second);
    if (result.All())
    {
        mStatus.clear();
        return;
    }
    const ArtNetSettings &settings = manager->Settings();
    mStatus = "Art-Net output failed to ";
    if (!result.first)
        mStatus += settings.FirstOutputAddress().ToText();
    if (!result.first && !result.second)
        mStatus += " and ";
    if (!result.second)
        mStatus += settings.SecondOutputAddress().ToText();
}

void ARTNETDriver::GetSpecString(ORX::String &spec) const
{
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

/*
 * Keeps one output universe and sends it whole on each Transmit. Levels come in through SetOutput,
 * or straight through the pointers GetOutputBuffer hands out, and wait in mUniverse until then.
 * The status lock guards only the failure flag, which Transmit sets and GetStatusText reads; the
 * levels are used without it.
 */
#include "kscore/devices/KSRemoteDMXDriver.h"

#include "kscore/devices/NetAddress.h"
#include "platform/UdpSocket.h"

KSRemoteDMXDriver::KSRemoteDMXDriver(ORX::String addressText, std::unique_ptr<IUdpSocket> socket,
                                     RemoteLog log)
    : mAddressText(std::move(addressText)), mSocket(std::move(socket)), mLog(std::move(log))
{
    // Reads the member because the parameter has been moved from by now. Text that gives no
    // address makes every Transmit count as failed.
    mTargetValid = net::AddressFromText(mAddressText.narrow(), mTarget);
}

std::unique_ptr<KSRemoteDMXDriver> KSRemoteDMXDriver::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<KSRemoteDMXDriver>(parameters, std::make_unique<UdpSocket>());
}

void KSRemoteDMXDriver::GetStatusText(std::uint32_t, ORX::String &text) const
{
    std::lock_guard<std::mutex> lock(mStatusLock);
    text =
        mFailing ? ORX::String("Remote DMX output to " + mAddressText.narrow() + " failed") : ORX::String();
}

void KSRemoteDMXDriver::SetOutput(std::uint16_t channel, std::uint8_t level)
{
    if (channel < mUniverse.size())
        mUniverse[channel] = level;
}

void KSRemoteDMXDriver::GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    *begin = mUniverse.data();
    *end = mUniverse.data() + mUniverse.size();
}

bool KSRemoteDMXDriver::GetInputBuffer(std::uint8_t *)
{
    return false;
}

void KSRemoteDMXDriver::Transmit()
{
    const bool sent = mTargetValid && mSocket->SendTo(mTarget, mUniverse.data(), mUniverse.size());
    std::lock_guard<std::mutex> lock(mStatusLock);
    // The flag still holds the previous result here, so a run of failures logs only its first.
    if (!sent && !mFailing && mLog)
        mLog("Remote DMX output to " + mAddressText.narrow() + " could not be sent");
    mFailing = !sent;
}

void KSRemoteDMXDriver::GetSpecString(ORX::String &spec) const
{
    spec = ORX::String(kTypeKey) + ", " + mAddressText;
}

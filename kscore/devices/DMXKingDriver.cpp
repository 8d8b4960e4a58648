#include "kscore/devices/DMXKingDriver.h"

#include "kscore/lib/util/NumberScan.h"
#include "kscore/lib/util/SerialPort.h"
#include "kscore/lib/util/TextFields.h"

#include <algorithm>

namespace {
constexpr std::size_t kWidgetReadSize = 600;

int portField(const ORX::String &parameters)
{
    return LeadingInt(GetCommaField(parameters, 0).narrow());
}
} // namespace

std::unique_ptr<ISerialPort> DMXKingDriver::OpenWidgetPort(int portNumber)
{
    auto port = std::make_unique<SerialPort>();
    if (!port->Open(portNumber, WidgetSettings()))
        return nullptr;
    return port;
}

SerialSettings DMXKingDriver::WidgetSettings()
{
    SerialSettings settings;
    settings.baud = kBaud;
    return settings;
}

bool DMXKingDriver::configure(ISerialPort &port)
{
    // A read answers as soon as bytes have come, or after a second with none.
    COMMTIMEOUTS timeouts;
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = kReadWaitMillis;
    timeouts.WriteTotalTimeoutConstant = kReadWaitMillis;
    return port.ApplySettings(WidgetSettings()) && port.SetTimeouts(timeouts);
}

DMXKingDriver::DMXKingDriver(int portNumber, PortOpener opener, RemoteLog log)
    : mPortNumber(portNumber), mOpener(std::move(opener)), mLog(std::move(log))
{
}

void DMXKingDriver::say(const std::string &what) const
{
    if (mLog)
        mLog(TypeKey().narrow() + " on COM" + std::to_string(mPortNumber) + ": " + what);
}

DMXKingDriver::~DMXKingDriver() = default;

void DMXKingDriver::GetStatusText(std::uint32_t, ORX::String &text) const
{
    text.clear();
}

void DMXKingDriver::SetOutput(std::uint16_t channel, std::uint8_t level)
{
    if (channel < mOutput.size())
        mOutput[channel] = level;
}

void DMXKingDriver::GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    *begin = mOutput.data();
    *end = mOutput.data() + mOutput.size();
}

void DMXKingDriver::GetInputBuffer(std::uint8_t **begin, std::uint8_t **end)
{
    DMXInputFrame::Levels &frame = mInputFrame.Take();
    *begin = frame.data();
    *end = frame.data() + frame.size();
}

void DMXKingDriver::Transmit()
{
    mTransmitAsked = true;
    Wake();
}

void DMXKingDriver::GetSpecString(ORX::String &spec) const
{
    spec = TypeKey() + " ," + ORX::String(std::to_string(mPortNumber));
}

bool DMXKingDriver::Send(ISerialPort &port, const std::vector<std::uint8_t> &message)
{
    if (!mUnsent.empty())
    {
        if (!writeUnsent(port))
            return false;
        if (!mUnsent.empty())
            return true; // still full: this message is dropped
    }
    mUnsent = message;
    return writeUnsent(port);
}

bool DMXKingDriver::writeUnsent(ISerialPort &port)
{
    DWORD done = 0;
    if (!port.Write(mUnsent.data(), static_cast<DWORD>(mUnsent.size()), done))
        return false;
    mUnsent.erase(mUnsent.begin(), mUnsent.begin() + std::min<std::size_t>(done, mUnsent.size()));
    const bool stalled = !mUnsent.empty();
    if (stalled && !mStalled)
        say("the widget does not take data (a write timed out); frames are dropped until it does");
    else if (!stalled && mStalled)
        say("the widget takes data again");
    mStalled = stalled;
    return true;
}

bool DMXKingDriver::RunOnce()
{
    if (!mPort)
    {
        std::unique_ptr<ISerialPort> port = mOpener(mPortNumber);
        if (!port || !configure(*port) || !Opened(*port))
        {
            if (!mAway)
                say("the port does not open; trying again every 500 ms");
            mAway = true;
            return false;
        }
        mPort = std::move(port);
        mPortOpen = true;
        mUnsent.clear();
        mStalled = false;
        if (mAway)
            say("the port is open now");
        mAway = false;
    }
    if (Step(*mPort))
        return true;
    mPortOpen = false;
    mPort.reset();
    say("the widget has gone (a transfer failed); the port is closed and opened again every 500 ms");
    mAway = true;
    return false;
}

unsigned DMXKingDriver::Run()
{
    while (IsRunning())
    {
        // The engine's Transmit wakes the thread every pass: the retry keeps its own pace regardless.
        if (!RunOnce() && WaitOutUnlessStopped(kReopenWaitMicros))
            break;
    }
    return 0;
}

DMXKingDriverOutNode::DMXKingDriverOutNode(int portNumber, PortOpener opener, RemoteLog log)
    : DMXKingDriver(portNumber, std::move(opener), std::move(log))
{
}

std::unique_ptr<DMXKingDriverOutNode> DMXKingDriverOutNode::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<DMXKingDriverOutNode>(portField(parameters));
}

bool DMXKingDriverOutNode::Step(ISerialPort &port)
{
    if (!mTransmitAsked.exchange(false))
    {
        WaitForStop(kTransmitWaitMicros);
        if (!mTransmitAsked.exchange(false))
            return true;
    }
    std::array<std::uint8_t, kDMXUniverseSize + 1> data{};
    std::copy(mOutput.begin(), mOutput.end(), data.begin() + 1);
    return Send(port, MakeEnttecMessage(kEnttecSendDmx, data.data(), data.size()));
}

DMXKingDriverInNode::DMXKingDriverInNode(int portNumber, PortOpener opener, RemoteLog log)
    : DMXKingDriver(portNumber, std::move(opener), std::move(log)),
      mReceiver([this](std::uint8_t label, const std::vector<std::uint8_t> &data) { received(label, data); })
{
}

std::unique_ptr<DMXKingDriverInNode> DMXKingDriverInNode::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<DMXKingDriverInNode>(portField(parameters));
}

bool DMXKingDriverInNode::Opened(ISerialPort &port)
{
    mReceiver.Reset();
    const std::uint8_t everyUniverse = 0;
    return Send(port, MakeEnttecMessage(kEnttecReceiveMode, &everyUniverse, 1));
}

bool DMXKingDriverInNode::Step(ISerialPort &port)
{
    std::uint8_t bytes[kWidgetReadSize];
    DWORD done = 0;
    if (!port.Read(bytes, sizeof bytes, done))
        return false;
    mReceiver.Feed(bytes, done);
    return true;
}

void DMXKingDriverInNode::received(std::uint8_t label, const std::vector<std::uint8_t> &data)
{
    // Status and start code first; a message without both carries no slots.
    if (label != kEnttecReceivedDmx || data.size() < 2 || data[0] != 0 || data[1] != 0)
        return;
    const std::size_t slots = std::min<std::size_t>(data.size() - 2, mInput.size());
    std::copy_n(data.begin() + 2, slots, mInput.begin());
    mInputFrame.Publish(mInput.data());
}

/*
 * Runs a serial DMX widget from a thread of its own. Run repeats RunOnce, which opens and sets up
 * a port when there is none and then calls the node's Step; a false from Step closes the port for
 * a later pass to reopen. The output node answers the flag set by Transmit with a message of
 * mOutput, while the input node feeds what it reads to mReceiver, whose callback publishes frames
 * for GetInputBuffer. What the widget leaves of a message waits in mUnsent and goes before
 * anything new.
 */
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

// A read answers as soon as bytes have come, or after a second with none; a write gives up after the time
// given, with what the widget took.
COMMTIMEOUTS widgetTimeouts(DWORD writeMillis)
{
    COMMTIMEOUTS timeouts;
    // Win32 treats the three read values as one special case: with both of these at MAXDWORD, the
    // constant limits only the wait for a first byte.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = DMXKingDriver::kReadWaitMillis;
    timeouts.WriteTotalTimeoutConstant = writeMillis;
    return timeouts;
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
    return port.ApplySettings(WidgetSettings()) && port.SetTimeouts(widgetTimeouts(kReadWaitMillis));
}

DMXKingDriver::DMXKingDriver(int portNumber, PortOpener opener, RemoteLog log, const IClock &clock)
    : mPortNumber(portNumber), mOpener(std::move(opener)), mLog(std::move(log)), mClock(clock)
{
}

void DMXKingDriver::say(const std::string &what) const
{
    if (mLog)
        mLog(TypeKey().narrow() + " on COM" + std::to_string(mPortNumber) + ": " + what);
}

// The thread is not stopped here: each node's own destructor calls Stop, while the Step override
// that the thread calls still exists.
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

bool DMXKingDriver::GetInputBuffer(std::uint8_t *levels)
{
    return mInputFrame.CopyNewest(levels);
}

void DMXKingDriver::Transmit()
{
    // Set before the wake, so the woken thread finds it. Calls made before the thread takes the
    // flag merge into one message.
    mTransmitAsked = true;
    Wake();
}

void DMXKingDriver::Stop()
{
    // Stamped before Shutdown, because finishLastMessage counts its deadline from this time on the
    // driver's thread.
    mStopAskedMicros = mClock.NowMicros();
    Shutdown();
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

bool DMXKingDriver::SendRest(ISerialPort &port)
{
    return mUnsent.empty() || writeUnsent(port);
}

bool DMXKingDriver::writeUnsent(ISerialPort &port)
{
    DWORD done = 0;
    if (!port.Write(mUnsent.data(), static_cast<DWORD>(mUnsent.size()), done))
        return false;
    // When the widget takes 200 of 500 bytes, the last 300 stay for the next call. The min keeps
    // the erase inside the vector even if done exceeds its size.
    mUnsent.erase(mUnsent.begin(), mUnsent.begin() + std::min<std::size_t>(done, mUnsent.size()));
    noteTaken(mUnsent.empty());
    return true;
}

void DMXKingDriver::noteTaken(bool whole)
{
    if (!whole)
    {
        if (!mStalled)
            say("the widget does not take data (a write timed out); frames are dropped until it does");
        mStalled = true;
        mSteadySince = -1;
        return;
    }
    if (!mStalled)
        return;
    // A widget that drains in bursts takes a few messages after each stall: only taking them steadily ends
    // it.
    const std::int64_t now = mClock.NowMicros();
    // With a stall at 0 s, whole writes from 1 s, another stall at 2 s and whole writes again from
    // 4 s, the log line comes with the first whole write at 7 s or later.
    if (mSteadySince < 0)
        mSteadySince = now;
    else if (now - mSteadySince >= kSteadyMicros)
    {
        say("the widget takes data again");
        mStalled = false;
    }
}

void DMXKingDriver::finishLastMessage()
{
    if (!mPort || mUnsent.empty())
        return;
    // Stop at 10.0 s and the thread here at 10.6 s leave 400,000 microseconds, passed on as 400
    // ms; rounding up turns a remainder of 1 microsecond into 1 ms, not 0. With no time left, or
    // when SetTimeouts fails, the rest is dropped unwritten.
    const std::int64_t left = mStopAskedMicros + kStopWaitMicros - mClock.NowMicros();
    if (left > 0 && mPort->SetTimeouts(widgetTimeouts(static_cast<DWORD>((left + 999) / 1000))) &&
        !writeUnsent(*mPort))
        mUnsent.clear(); // the widget has gone: no line is left to keep clean
    if (mUnsent.empty())
        return;
    mPort->DiscardOutput();
    mUnsent.clear();
    say("the driver ended before the widget took the whole of a message; the port dropped what it held");
}

bool DMXKingDriver::RunOnce()
{
    if (!mPort)
    {
        // A new line: nothing of it is unsent yet, and the widget's first request (Opened) may already stall.
        mUnsent.clear();
        mStalled = false;
        mSteadySince = -1;
        // The port stays local until it is configured and Opened has succeeded: a failure on the
        // way destroys it and counts as not opening, so Step gets only a port that is set up.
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
    // Called on the driver's own thread, because mPort and mUnsent have no lock.
    finishLastMessage();
    return 0;
}

DMXKingDriverOutNode::DMXKingDriverOutNode(int portNumber, PortOpener opener, RemoteLog log,
                                           const IClock &clock)
    : DMXKingDriver(portNumber, std::move(opener), std::move(log), clock)
{
}

std::unique_ptr<DMXKingDriverOutNode> DMXKingDriverOutNode::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<DMXKingDriverOutNode>(portField(parameters));
}

bool DMXKingDriverOutNode::Step(ISerialPort &port)
{
    // The flag is taken before mOutput is copied: a Transmit during the copy or the write sets it
    // again and brings another message.
    if (!mTransmitAsked.exchange(false))
    {
        // No message is begun once Stop is asked; without a Transmit (the engine no longer feeds the
        // driver) the widget still gets the rest of the one it took in part.
        if (WaitForStop(kTransmitWaitMicros))
            return true;
        if (!mTransmitAsked.exchange(false))
            return SendRest(port);
    }
    // Element 0 stays 0 as the DMX start code, so mOutput[n] lands in data[n + 1].
    std::array<std::uint8_t, kDMXUniverseSize + 1> data{};
    std::copy(mOutput.begin(), mOutput.end(), data.begin() + 1);
    return Send(port, MakeEnttecMessage(kEnttecSendDmx, data.data(), data.size()));
}

DMXKingDriverInNode::DMXKingDriverInNode(int portNumber, PortOpener opener, RemoteLog log,
                                         const IClock &clock)
    : DMXKingDriver(portNumber, std::move(opener), std::move(log), clock),
      mReceiver([this](std::uint8_t label, const std::vector<std::uint8_t> &data) { received(label, data); })
{
}

std::unique_ptr<DMXKingDriverInNode> DMXKingDriverInNode::FromParameters(const ORX::String &parameters)
{
    return std::make_unique<DMXKingDriverInNode>(portField(parameters));
}

bool DMXKingDriverInNode::Opened(ISerialPort &port)
{
    // Half a message left from the port before must not be joined to the first bytes of this one.
    mReceiver.Reset();
    const std::uint8_t everyUniverse = 0;
    return Send(port, MakeEnttecMessage(kEnttecReceiveMode, &everyUniverse, 1));
}

bool DMXKingDriverInNode::Step(ISerialPort &port)
{
    if (!SendRest(port))
        return false;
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
    // A message of 26 bytes has 24 slots: mInput[0] to mInput[23] change and the rest keep their
    // last levels. Slots beyond the universe are cut off.
    const std::size_t slots = std::min<std::size_t>(data.size() - 2, mInput.size());
    std::copy_n(data.begin() + 2, slots, mInput.begin());
    mInputFrame.Publish(mInput.data());
}

#pragma once
// The Enttec-protocol serial widgets: the output node (type 1, "ENTEC-OUT") sends the output universe as
// one label-6 message each time the engine calls Transmit; the input node (type 2, "ENTEC-IN") asks the
// widget for every received universe (label 8) once its port opens and keeps the slots of each label-5
// message whose status and start code are 0. One thread per driver opens COM port n (115200 baud, 8N1),
// trying every 500 ms until it opens, then runs the node's step. A transfer error (the widget hung up or
// went away: its reads and writes fail at once) closes the port, which is then opened again every 500 ms,
// so a widget unplugged and plugged in again works on. The boot log says once that the port does not open
// or has closed, and once that it is open again; the tries between are quiet.
//
// A widget that stays connected but does not take data (a write times out) keeps its port: what it did not
// take of a message goes first once it reads again (with or without a new Transmit), so it never sees a
// message cut short, and the messages that come meanwhile are dropped. The log says once that it stopped
// taking data, and that it takes data again only once it has taken every message for kSteadyMicros: a widget
// that drains in bursts slower than the frames come gives one line each way, not a pair per burst.
//
// When the driver ends (Stop, or its destruction), the thread completes the message the widget took in part
// within the second Stop allows; where the widget does not take it in that time, the port drops what it holds
// for it, so nothing of a message cut short stays in the line before the next user's frames.
//
// The port is reached through an opener and time through an IClock, so tests hand it a FakeSerialPort or a
// pseudo-terminal and step a FakeClock.

#include "kscore/devices/DMXDriver.h"
#include "kscore/devices/DMXInputFrame.h"
#include "kscore/devices/DMXTypes.h"
#include "kscore/devices/EnttecMessage.h"
#include "kscore/devices/RemoteLog.h"
#include "kscore/devices/WorkerThread.h"
#include "kscore/lib/util/ISerialPort.h"
#include "platform/Clock.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DMXKingDriver : public DMXDriver, public WorkerThread
{
public:
    static constexpr DWORD kBaud = 115200;
    static constexpr std::int64_t kReopenWaitMicros = 500'000;
    static constexpr std::int64_t kTransmitWaitMicros = 1'000'000;
    static constexpr DWORD kReadWaitMillis = 1000;
    // What Stop allows the thread to finish the message it began.
    static constexpr std::int64_t kStopWaitMicros = 1'000'000;
    // How long a widget that stopped taking data must take every message before the log says it takes data
    // again.
    static constexpr std::int64_t kSteadyMicros = 3'000'000;

    // Opens COM port n; null when it does not open. The driver applies the widget's settings (115200
    // baud, 8N1) and time-outs to it.
    using PortOpener = std::function<std::unique_ptr<ISerialPort>(int portNumber)>;
    static std::unique_ptr<ISerialPort> OpenWidgetPort(int portNumber);
    static SerialSettings WidgetSettings();

    ~DMXKingDriver() override;

    unsigned GetInputChannelCount() const override { return kDMXUniverseSize; }
    unsigned GetOutputChannelCount() const override { return kDMXUniverseSize; }
    void GetStatusText(std::uint32_t unused, ORX::String &text) const override;
    void SetOutput(std::uint16_t channel, std::uint8_t level) override;
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override;
    bool GetInputBuffer(std::uint8_t *levels) override;
    void Flush() override {}
    // The output node sends the universe once for each call (the input node ignores it).
    void Transmit() override;
    void Start() override { WorkerThread::Start(); }
    // The key, " ," and the port number: the pool reads it as the key, ", " and the number.
    void GetSpecString(ORX::String &spec) const override;
    // Ends the thread, which first completes (or drops) the message the widget took in part.
    void Stop() override;
    virtual ORX::String TypeKey() const = 0;

    int PortNumber() const { return mPortNumber; }
    bool IsPortOpen() const { return mPortOpen; }
    // One pass of the thread: opens the port when it is closed (false when it does not open), else runs
    // the node's step.
    bool RunOnce();
    unsigned Run() override;

protected:
    DMXKingDriver(int portNumber, PortOpener opener, RemoteLog log, const IClock &clock);
    // The step of the node on an open port; false on a transfer error, which closes the port.
    virtual bool Step(ISerialPort &port) = 0;
    // Right after the port opened; false on a transfer error.
    virtual bool Opened(ISerialPort &) { return true; }
    // Writes a message to the widget, after the rest of one it did not take whole; false on a transfer
    // error only (a full widget is no error).
    bool Send(ISerialPort &port, const std::vector<std::uint8_t> &message);
    // Writes what the widget has not taken yet of the last message, if anything; false on a transfer error.
    bool SendRest(ISerialPort &port);

    std::array<std::uint8_t, kDMXUniverseSize> mOutput{};
    // The input universe as the driver's thread receives it, slots of a short message over the last
    // frame's, published whole to the engine.
    DMXInputFrame::Levels mInput{};
    DMXInputFrame mInputFrame;
    std::atomic<bool> mTransmitAsked{false};

private:
    bool configure(ISerialPort &port);
    bool writeUnsent(ISerialPort &port);
    void noteTaken(bool whole);
    void finishLastMessage();
    void say(const std::string &what) const;

    const int mPortNumber;
    const PortOpener mOpener;
    const RemoteLog mLog;
    const IClock &mClock;
    // When Stop was asked, on mClock.
    std::atomic<std::int64_t> mStopAskedMicros{0};
    // The port has failed to open or has closed, and the log has said so: quiet until it opens.
    bool mAway = false;
    // Used by the driver's thread only.
    std::unique_ptr<ISerialPort> mPort;
    std::atomic<bool> mPortOpen{false};
    // What the widget has not taken yet of the last message, whether the log has said it stopped taking
    // data, and since when it has taken every message after that (negative: not since its last stall). Used
    // by the driver's thread only.
    std::vector<std::uint8_t> mUnsent;
    bool mStalled = false;
    std::int64_t mSteadySince = -1;
};

class DMXKingDriverOutNode : public DMXKingDriver
{
public:
    static constexpr std::uint32_t kTypeId = kDMXTypeEnttecOut;
    static constexpr const char *kTypeKey = "ENTEC-OUT";
    static constexpr const char *kClassDisplayName = "Entec DMX interface - Output Node";
    static constexpr unsigned kClassInputs = 0;
    static constexpr unsigned kClassOutputs = kDMXUniverseSize;

    explicit DMXKingDriverOutNode(int portNumber, PortOpener opener = OpenWidgetPort,
                                  RemoteLog log = DiagnosticsLog(),
                                  const IClock &clock = MonotonicClock::Instance());
    ~DMXKingDriverOutNode() override { Stop(); }
    // The port number is the first comma field.
    static std::unique_ptr<DMXKingDriverOutNode> FromParameters(const ORX::String &parameters);
    ORX::String TypeKey() const override { return kTypeKey; }

protected:
    // Waits up to a second for a Transmit, then writes one label-6 message of the universe; without one,
    // the rest of a message the widget took in part.
    bool Step(ISerialPort &port) override;
};

class DMXKingDriverInNode : public DMXKingDriver
{
public:
    static constexpr std::uint32_t kTypeId = kDMXTypeEnttecIn;
    static constexpr const char *kTypeKey = "ENTEC-IN";
    static constexpr const char *kClassDisplayName = "Entec DMX interface - Input Node";
    static constexpr unsigned kClassInputs = kDMXUniverseSize;
    static constexpr unsigned kClassOutputs = 0;

    explicit DMXKingDriverInNode(int portNumber, PortOpener opener = OpenWidgetPort,
                                 RemoteLog log = DiagnosticsLog(),
                                 const IClock &clock = MonotonicClock::Instance());
    ~DMXKingDriverInNode() override { Stop(); }
    static std::unique_ptr<DMXKingDriverInNode> FromParameters(const ORX::String &parameters);
    ORX::String TypeKey() const override { return kTypeKey; }

protected:
    // Asks for every received universe.
    bool Opened(ISerialPort &port) override;
    // Writes the rest of a request the widget took in part, then reads what has come within a second and
    // takes in the messages it completes.
    bool Step(ISerialPort &port) override;

private:
    void received(std::uint8_t label, const std::vector<std::uint8_t> &data);

    EnttecReceiver mReceiver;
};

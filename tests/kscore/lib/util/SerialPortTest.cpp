/*
 * Drives the serial port class over a pair of connected pseudo-terminals: one end is opened as a
 * numbered port, the other plays the device, and stty shows from outside which line settings took
 * effect. A port number reaches its device through a path that has to be set before the port is
 * opened. The fixture does that for one port and drops it afterwards; tests that use further
 * numbers clean up after themselves. The same exchange is also run through the interface against a
 * fake port kept in memory, so that code written for the interface can expect the same behaviour
 * from both.
 */
#include "kscore/lib/util/SerialPort.h"
#include "kscore/lib/util/FakeSerialPort.h"
#include "tests/platform/SocatPair.h"

#include <gtest/gtest.h>

namespace {
constexpr int kPort = 7;
const SerialSettings k19200_8N1{19200, 8, NOPARITY, ONESTOPBIT};
// Reads and writes that wait for their bytes, with a guard against a hang.
const COMMTIMEOUTS kPatient{0, 0, 5000, 0, 5000};

// Each test gets a new pair of terminals, with the first end reachable as port 7.
class SerialPortOverPty : public testing::Test
{
protected:
    void SetUp() override
    {
        // With an assertion failing here the test body doesn't run, and the log of the pair tells
        // why it didn't come up.
        ASSERT_TRUE(pair.ready()) << pair.log();
        ASSERT_TRUE(SetSerialDevicePath(kPort, pair.a()));
    }
    // GoogleTest calls this even after a failed SetUp, and before the pair is destroyed, so the
    // port number doesn't outlive its device.
    void TearDown() override { SetSerialDevicePath(kPort, ""); }

    SocatPair pair;
};

TEST(SerialPort, PortNamesAreInTheDeviceNamespace)
{
    // Windows needs this prefix for ports from COM10 up, and it works for the lower ones too, so
    // one form serves for both.
    EXPECT_EQ(SerialPort::PortName(3), "\\\\.\\COM3");
    EXPECT_EQ(SerialPort::PortName(12), "\\\\.\\COM12");
}

TEST(SerialPort, DefaultObjectIsClosedAndClosingItDoesNothing)
{
    SerialPort port;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.handle, INVALID_HANDLE_VALUE);
    for (DWORD word : port.ownerWords)
        EXPECT_EQ(word, 0u);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, PortWithoutDeviceDoesNotOpen)
{
    TempDir dir;
    // Setting the path works even though nothing exists there; the failure is to come when the
    // port is opened.
    ASSERT_TRUE(SetSerialDevicePath(kPort, dir.file("no-such-device")));
    SerialPort port(kPort, k19200_8N1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.handle, INVALID_HANDLE_VALUE);
    SetSerialDevicePath(kPort, "");
}

TEST_F(SerialPortOverPty, OpensAt19200_8N1AndSttyShowsIt)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.portNumber, kPort);

    DCB dcb;
    ASSERT_TRUE(GetCommState(port.handle, &dcb));
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_ENABLE);
    EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_ENABLE);

    // The fields start with values other than zero, so the zeros checked below must have come from
    // the call.
    COMMTIMEOUTS timeouts{1, 2, 3, 4, 5};
    ASSERT_TRUE(GetCommTimeouts(port.handle, &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);

    std::string stty = SttyAll(pair.a());
    EXPECT_NE(stty.find("speed 19200 baud"), std::string::npos) << stty;
    // A leading dash means the setting is off. Without icanon and echo the terminal neither
    // gathers input into lines nor sends it back.
    for (const char *word : {"cs8", "-parenb", "-cstopb", "-crtscts", "-ixon", "-ixoff", "-icanon", "-echo"})
        EXPECT_TRUE(SttyHas(stty, word)) << word << " in\n" << stty;
}

TEST_F(SerialPortOverPty, ExchangesBytesWithTheOtherEnd)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_TRUE(port.SetTimeouts(kPatient));
    PtyEnd far(pair.b());
    ASSERT_TRUE(far.ok());

    // The length is given because of the zero byte in the middle. Carriage return, line feed, 0x11
    // and 0x13 (XON and XOFF) are bytes that a terminal with line handling or software flow
    // control would change or swallow.
    const std::string out("Go\r\x00\xFF\n\x11\x13 binary", 15);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port.handle, out.data(), static_cast<DWORD>(out.size()), &written, nullptr));
    EXPECT_EQ(written, out.size());
    EXPECT_EQ(far.read(out.size()), out);

    // A length of 11 takes in the closing zero of the literal after its ten written bytes, so the
    // text ends in a zero byte as well.
    const std::string back("\x01\x02\r\nHold\x00\x7F", 11);
    ASSERT_TRUE(far.write(back));
    std::string in(back.size(), '\0');
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(port.handle, in.data(), static_cast<DWORD>(in.size()), &got, nullptr));
    EXPECT_EQ(got, back.size());
    EXPECT_EQ(in, back);
}

// A driver's exchange written against the interface: a command out, then the reply's bytes.
std::string Exchange(ISerialPort &port, const std::string &command, DWORD replyLength)
{
    DWORD done = 0;
    // A write that takes fewer bytes than the command has counts as failed, even if the call
    // itself succeeds.
    if (!port.Write(command.data(), static_cast<DWORD>(command.size()), done) || done != command.size())
        return "write failed";
    std::string reply(replyLength, '\0');
    if (!port.Read(reply.data(), replyLength, done))
        return "read failed";
    // Cut to the bytes that arrived: a read that ran into its time-out is a short reply, not an
    // error.
    reply.resize(done);
    return reply;
}

TEST_F(SerialPortOverPty, TheInterfaceMovesTheSameBytesAsTheHandle)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    ISerialPort &lines = port;
    ASSERT_TRUE(lines.SetTimeouts(kPatient));
    PtyEnd far(pair.b());
    ASSERT_TRUE(far.ok());
    // The reply is sent before the command goes out. It waits in the terminal until Exchange reads
    // it, so the test needs no second thread.
    ASSERT_TRUE(far.write(std::string("OK\r\x00", 4)));
    EXPECT_EQ(Exchange(lines, std::string("ID?\r\xFF", 5), 4), std::string("OK\r\x00", 4));
    EXPECT_EQ(far.read(5), std::string("ID?\r\xFF", 5));

    lines.Close();
    // Starts at 7 to show that a failed write sets the count to zero.
    DWORD done = 7;
    EXPECT_FALSE(lines.Write("x", 1, done));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(Exchange(lines, "ID?", 1), "write failed");
}

TEST(FakeSerialPort, KeepsWhatIsWrittenAndHandsOutWhatIsFed)
{
    FakeSerialPort port;
    ISerialPort &lines = port;
    ASSERT_TRUE(lines.ApplySettings(k19200_8N1));
    EXPECT_EQ(port.Settings().baud, 19200u);
    ASSERT_TRUE(lines.SetBaudAndFlow(38400, 2));
    EXPECT_EQ(port.Settings().baud, 38400u);
    EXPECT_EQ(port.FlowMode(), 2);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutConstant = 20;
    ASSERT_TRUE(lines.SetTimeouts(timeouts));
    EXPECT_EQ(port.Timeouts().ReadTotalTimeoutConstant, 20u);

    port.Feed({'O', 'K', '\r'});
    // Fewer bytes than asked for: what there is, as a read whose time-out ran out.
    EXPECT_EQ(Exchange(lines, "ID?\r", 8), "OK\r");
    // The first exchange used up what was fed, so this one reads nothing and still succeeds.
    EXPECT_EQ(Exchange(lines, "GO\r", 8), "");
    // Both commands come out in the order they were written, and taking them empties the list.
    EXPECT_EQ(port.TakeWritten(), (std::vector<std::uint8_t>{'I', 'D', '?', '\r', 'G', 'O', '\r'}));
    EXPECT_TRUE(port.Written().empty());

    port.Feed({1, 2, 3, 4, 5});
    DWORD count = 0;
    ASSERT_TRUE(lines.GetInputQueueCount(count));
    EXPECT_EQ(count, 5u);
    // Drops the oldest three of the five bytes, so 4 and 5 are left for the next read.
    lines.DiscardInput(3);
    ASSERT_TRUE(lines.GetInputQueueCount(count));
    EXPECT_EQ(count, 2u);
    // Writing an empty command succeeds with a count of 0, which makes this a plain read.
    EXPECT_EQ(Exchange(lines, "", 8), std::string("\x04\x05", 2));

    lines.Close();
    EXPECT_FALSE(lines.IsOpen());
    EXPECT_EQ(Exchange(lines, "ID?", 1), "write failed");
    EXPECT_FALSE(lines.GetInputQueueCount(count));
    EXPECT_FALSE(lines.ApplySettings(k19200_8N1));
}

TEST_F(SerialPortOverPty, ReadTimesOutWithWhatArrived)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    COMMTIMEOUTS timeouts{};
    // 50 milliseconds for the whole read. Ten bytes are asked for and three come, so the read ends
    // by time and hands over "abc".
    timeouts.ReadTotalTimeoutConstant = 50;
    ASSERT_TRUE(port.SetTimeouts(timeouts));
    PtyEnd far(pair.b());
    ASSERT_TRUE(far.write("abc"));
    char buffer[10] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(port.handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "abc");
}

TEST_F(SerialPortOverPty, SecondExclusiveOpenFails)
{
    SerialPort first(kPort, k19200_8N1);
    ASSERT_TRUE(first.IsOpen());
    // Same number and same device as the first port, which still holds it.
    SerialPort second(kPort, k19200_8N1);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.handle, INVALID_HANDLE_VALUE);
    first.Close();
    // The refused object can be used again once the first port has let go of the device.
    EXPECT_TRUE(second.Open(kPort, k19200_8N1));
}

TEST_F(SerialPortOverPty, FlowModes)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());

    // Mode 1 is software flow control, XON and XOFF in both directions with the hardware lines
    // left out of it.
    ASSERT_TRUE(port.SetBaudAndFlow(9600, 1));
    std::string stty = SttyAll(pair.a());
    EXPECT_NE(stty.find("speed 9600 baud"), std::string::npos) << stty;
    EXPECT_TRUE(SttyHas(stty, "ixon")) << stty;
    EXPECT_TRUE(SttyHas(stty, "ixoff")) << stty;
    EXPECT_TRUE(SttyHas(stty, "-crtscts")) << stty;

    // Mode 2 is hardware flow control. The stty words show its RTS/CTS half; the DTR/DSR half is
    // checked in the DCB below.
    ASSERT_TRUE(port.SetBaudAndFlow(115200, 2));
    stty = SttyAll(pair.a());
    EXPECT_NE(stty.find("speed 115200 baud"), std::string::npos) << stty;
    EXPECT_TRUE(SttyHas(stty, "crtscts")) << stty;
    EXPECT_TRUE(SttyHas(stty, "-ixon")) << stty;
    DCB dcb;
    ASSERT_TRUE(GetCommState(port.handle, &dcb));
    EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_HANDSHAKE);
    EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_HANDSHAKE);
    EXPECT_EQ(dcb.fOutxDsrFlow, 1u);

    // Mode 0 has to undo the handshakes of mode 2 and put both control lines back to plainly
    // enabled.
    ASSERT_TRUE(port.SetBaudAndFlow(19200, 0));
    stty = SttyAll(pair.a());
    EXPECT_TRUE(SttyHas(stty, "-crtscts")) << stty;
    EXPECT_TRUE(SttyHas(stty, "-ixon")) << stty;
    ASSERT_TRUE(GetCommState(port.handle, &dcb));
    EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_ENABLE);
    EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_ENABLE);
}

TEST_F(SerialPortOverPty, SetupFromModeText)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_TRUE(port.SetupFromText("baud=1200 parity=n data=8 stop=2 xon=on"));
    std::string stty = SttyAll(pair.a());
    EXPECT_NE(stty.find("speed 1200 baud"), std::string::npos) << stty;
    for (const char *word : {"cs8", "-parenb", "cstopb", "ixon", "ixoff"})
        EXPECT_TRUE(SttyHas(stty, word)) << word << " in\n" << stty;
    // The short form: a port prefix, then speed, parity, data bits and stop bits, where 96 stands
    // for 9600.
    EXPECT_TRUE(port.SetupFromText("COM7: 96,n,8,1"));
    stty = SttyAll(pair.a());
    EXPECT_NE(stty.find("speed 9600 baud"), std::string::npos) << stty;
    EXPECT_TRUE(SttyHas(stty, "-cstopb")) << stty;
    EXPECT_FALSE(port.SetupFromText("baud=fast"));
    // A pseudo-terminal has no parity: the device refuses, the port keeps its settings.
    EXPECT_FALSE(port.SetupFromText("baud=1200 parity=e data=7 stop=2"));
    // Speed and stop bits were valid in the refused text, yet neither has changed: the settings
    // are taken together or not at all.
    stty = SttyAll(pair.a());
    EXPECT_NE(stty.find("speed 9600 baud"), std::string::npos) << stty;
    EXPECT_TRUE(SttyHas(stty, "-cstopb")) << stty;
}

TEST_F(SerialPortOverPty, RefusedSettingsKeepThePreviousOnes)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    // Neither an unsupported speed nor nine data bits may get through, and the valid 9600 in the
    // second call must not be applied either.
    EXPECT_FALSE(port.ApplySettings({12345, 8, NOPARITY, ONESTOPBIT}));
    EXPECT_FALSE(port.ApplySettings({9600, 9, NOPARITY, ONESTOPBIT}));
    DCB dcb;
    ASSERT_TRUE(GetCommState(port.handle, &dcb));
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SerialPortOverPty, QueueCountsAndDiscard)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    PtyEnd far(pair.b());
    ASSERT_TRUE(far.write("0123456789"));
    DWORD count = 0;
    // The bytes cross the pair in their own time, so the count is polled every 5 milliseconds, for
    // at most 5 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (port.GetInputQueueCount(count) && count < 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(count, 10u);
    DWORD outCount = 99;
    EXPECT_TRUE(port.GetOutputQueueCount(outCount));

    COMMTIMEOUTS immediate{};
    // By the Windows rules, this interval with zero totals makes a read return at once with
    // whatever is queued.
    immediate.ReadIntervalTimeout = MAXDWORD;
    ASSERT_TRUE(port.SetTimeouts(immediate));
    // Far more than the ten bytes there: asking for too many is allowed and leaves the queue
    // empty.
    port.DiscardInput(600);
    ASSERT_TRUE(port.GetInputQueueCount(count));
    EXPECT_EQ(count, 0u);
}

TEST_F(SerialPortOverPty, ListPortsNamesThePortsThatOpen)
{
    TempDir dir;
    // Ports 0 to 3; 4 is never tried.
    ASSERT_TRUE(SetSerialDevicePath(0, dir.file("none0")));
    ASSERT_TRUE(SetSerialDevicePath(1, pair.a()));
    ASSERT_TRUE(SetSerialDevicePath(2, dir.file("none2")));
    ASSERT_TRUE(SetSerialDevicePath(3, pair.b()));
    // This device could be opened, so 4 missing from the result shows that the limit itself is
    // excluded.
    ASSERT_TRUE(SetSerialDevicePath(4, pair.a()));
    EXPECT_EQ(SerialPort::ListPorts(4), (std::vector<int>{1, 3}));

    // A port in use is not listed.
    SerialPort busy(3, k19200_8N1);
    ASSERT_TRUE(busy.IsOpen());
    // Port 1 is found again, so the first listing must have closed it: a device still held would
    // refuse a second open.
    EXPECT_EQ(SerialPort::ListPorts(4), (std::vector<int>{1}));
    for (int n = 0; n <= 4; ++n)
        SetSerialDevicePath(n, "");
}

TEST_F(SerialPortOverPty, MovedPortKeepsItsHandle)
{
    SerialPort port(kPort, k19200_8N1);
    ASSERT_TRUE(port.IsOpen());
    // Noted before the move, to compare with the handle of the new object.
    HANDLE h = port.handle;
    SerialPort moved(std::move(port));
    // The moved-from port must report closed, since two owners of one handle would close it twice.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(moved.handle, h);
    DCB dcb;
    EXPECT_TRUE(GetCommState(moved.handle, &dcb));
}
} // namespace

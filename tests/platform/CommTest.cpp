/*
 * Exercises the Windows serial calls on Linux devices: the paths behind port numbers, mode texts,
 * and the state, reads and writes of an open port. Two pseudo-terminals joined by socat take the
 * place of a cable, with one end opened as the port and the other played by the test. Time-outs
 * are set before the reads that depend on them, and bytes left from one step are drained before
 * the next. A hang-up is made by destroying the pair while the port is still open.
 */
#include "platform/Comm.h"
#include "platform/Threads.h"
#include "tests/platform/SocatPair.h"

#include <gtest/gtest.h>

namespace {
TEST(Comm, DevicePathsAreSettings)
{
    EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
    // COM numbers start at 1 and ttyS numbers at 0, so 12 gives ttyS11, and 0 is no port at all.
    EXPECT_EQ(SerialDevicePath(12), "/dev/ttyS11");
    EXPECT_EQ(SerialDevicePath(0), "");
    ASSERT_TRUE(SetSerialDevicePath(3, "/dev/ttyUSB0"));
    EXPECT_EQ(SerialDevicePath(3), "/dev/ttyUSB0");
    const char *config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    EXPECT_NE(ReadFile(std::string(config) + "/Kestrane/SerialPorts.ini").find("COM3=/dev/ttyUSB0"),
              std::string::npos);
    // An empty path takes the setting back, and COM3 falls to its default again, ttyS2.
    ASSERT_TRUE(SetSerialDevicePath(3, ""));
    EXPECT_EQ(SerialDevicePath(3), "/dev/ttyS2");
}

TEST(Comm, OnlySerialDevicesOpen)
{
    TempDir dir;
    WriteFile(dir.file("plain"), "x");
    // The file exists and can be read, so the refusal rests on what kind of file it is.
    EXPECT_EQ(CreateFileA(dir.file("plain").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(dir.file("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("\\\\.\\COM0", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    DCB dcb;
    EXPECT_FALSE(GetCommState(INVALID_HANDLE_VALUE, &dcb));
    EXPECT_FALSE(SetCommState(nullptr, &dcb));
}

TEST(Comm, ModeTexts)
{
    // For a refused text the loop looks at ok and the unchanged baud rate alone, so the zeros in
    // those rows are not compared. Short speeds are completed: 96 means 9600 and 19 means 19200.
    // "com10:19,s" names no data or stop bits, and those fields are expected to be 0.
    struct Case
    {
        const char *text;
        bool ok;
        DWORD baud;
        int data, parity, stop;
    } cases[] = {
        {"baud=19200 parity=n data=8 stop=1", true, 19200, 8, NOPARITY, ONESTOPBIT},
        {"BAUD=1200 PARITY=E DATA=7 STOP=2", true, 1200, 7, EVENPARITY, TWOSTOPBITS},
        {"baud=9600 parity=m data=5 stop=1.5", true, 9600, 5, MARKPARITY, ONE5STOPBITS},
        {"COM2: 1200,n,8,1", true, 1200, 8, NOPARITY, ONESTOPBIT},
        {"96,o,7,2", true, 9600, 7, ODDPARITY, TWOSTOPBITS},
        {"com10:19,s", true, 19200, 0, SPACEPARITY, 0},
        {"baud=fast", false, 0, 0, 0, 0},
        {"baud=9600 data=9", false, 0, 0, 0, 0},
        {"baud=9600 speed=2", false, 0, 0, 0, 0},
        {"9600,q,8,1", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        DCB dcb;
        // A marker that no row expects as its speed. In "baud=9600 data=9" the first part is good,
        // so a 1 that is still there shows that nothing is stored before the whole text has been
        // accepted.
        dcb.BaudRate = 1;
        BOOL ok = BuildCommDCBA(c.text, &dcb);
        EXPECT_EQ(ok != FALSE, c.ok) << c.text;
        if (!c.ok)
        {
            EXPECT_EQ(dcb.BaudRate, 1u) << c.text << ": a refused text changes nothing";
            continue;
        }
        EXPECT_EQ(dcb.BaudRate, c.baud) << c.text;
        EXPECT_EQ(dcb.ByteSize, c.data) << c.text;
        EXPECT_EQ(dcb.Parity, c.parity) << c.text;
        EXPECT_EQ(dcb.StopBits, c.stop) << c.text;
    }
    DCB flow;
    ASSERT_TRUE(BuildCommDCBA("baud=9600 xon=on octs=on dtr=hs rts=tg idsr=on odsr=on to=off", &flow));
    EXPECT_EQ(flow.fOutX, 1u);
    EXPECT_EQ(flow.fInX, 1u);
    EXPECT_EQ(flow.fOutxCtsFlow, 1u);
    EXPECT_EQ(flow.fOutxDsrFlow, 1u);
    EXPECT_EQ(flow.fDsrSensitivity, 1u);
    EXPECT_EQ(flow.fDtrControl, DTR_CONTROL_HANDSHAKE);
    EXPECT_EQ(flow.fRtsControl, RTS_CONTROL_TOGGLE);
    // The same DCB is used again without a reset, so fOutX at 0 shows that the short form clears
    // the software flow control set just before, while p turns on the RTS handshake.
    ASSERT_TRUE(BuildCommDCBA("9600,n,8,1,p", &flow));
    EXPECT_EQ(flow.fOutX, 0u);
    EXPECT_EQ(flow.fRtsControl, RTS_CONTROL_HANDSHAKE);
}

// Opens end a as the port before each test; a test that needs the far side opens end b itself.
class CommOverPty : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.ready()) << pair.log();
        port = CreateFileA(pair.a().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
    }
    // Runs after a failed SetUp too, hence the check. The port is closed here while pair, a
    // member, is still alive, so closing it does not meet a hang-up.
    void TearDown() override
    {
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
    }

    SocatPair pair;
    HANDLE port = INVALID_HANDLE_VALUE;
};

TEST_F(CommOverPty, StateRoundTripAndRefusals)
{
    DCB dcb;
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.fBinary, 1u);
    dcb.BaudRate = 57600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    // termios has no field for DSR flow control or for XonLim, so reading these two back shows
    // that the port remembers them itself.
    dcb.fOutxDsrFlow = 1;
    dcb.XonLim = 100;
    ASSERT_TRUE(SetCommState(port, &dcb));
    DCB back;
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.BaudRate, 57600u);
    EXPECT_EQ(back.StopBits, TWOSTOPBITS);
    EXPECT_EQ(back.fDtrControl, DTR_CONTROL_DISABLE);
    EXPECT_EQ(back.fOutxDsrFlow, 1u);
    EXPECT_EQ(back.XonLim, 100);

    // Each refused state starts from a fresh copy of the accepted one, so a single field is wrong
    // at a time.
    DCB bad = back;
    bad.BaudRate = 14400; // no termios speed
    EXPECT_FALSE(SetCommState(port, &bad));
    bad = back;
    bad.Parity = 5;
    EXPECT_FALSE(SetCommState(port, &bad));
    bad = back;
    bad.Parity = MARKPARITY; // a pseudo-terminal has no parity
    EXPECT_FALSE(SetCommState(port, &bad));
    // Three refusals later the port still has to report the state set before them.
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.BaudRate, 57600u);
    EXPECT_EQ(back.Parity, NOPARITY);
    EXPECT_EQ(back.fDtrControl, DTR_CONTROL_DISABLE);
}

TEST_F(CommOverPty, ReadTimeoutModes)
{
    PtyEnd far(pair.b());
    ASSERT_TRUE(far.ok());
    char buffer[16];
    // The time-out values below are, in order, the interval, the read multiplier and constant, and
    // the write multiplier and constant, in milliseconds. 99 is more than the buffer holds, so it
    // cannot pass for a count that was read.
    DWORD got = 99;

    // Return at once with what is there.
    COMMTIMEOUTS immediate{MAXDWORD, 0, 0, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &immediate));
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);

    // Return as soon as something arrives: well inside half the time allowed, which a loaded machine holding
    // the test up for seconds still keeps, while a read that waited its time out would take two minutes.
    COMMTIMEOUTS first{MAXDWORD, MAXDWORD, 120000, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &first));
    ASSERT_TRUE(far.write("xy"));
    auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &got, nullptr));
    // The two bytes may arrive one after the other, and the read may return with the first.
    EXPECT_GE(got, 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
    // A late second byte would otherwise turn up in front of the "hello" below. The purge drops
    // what has arrived, and the read that does not wait takes what came since.
    PurgeComm(port, PURGE_RXCLEAR);
    ASSERT_TRUE(SetCommTimeouts(port, &immediate));
    ReadFile(port, buffer, sizeof buffer, &got, nullptr);

    // The interval time-out ends a read once the bytes stop coming.
    COMMTIMEOUTS interval{50, 0, 0, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &interval));
    ASSERT_TRUE(far.write("hello"));
    // The interval is counted between bytes, so the read waits for the first one however long it
    // takes and ends 50 ms after the last.
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "hello");

    // A total time-out with nothing arriving.
    COMMTIMEOUTS total{0, 0, 30, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &total));
    // The limit is 0 for each of the 16 bytes plus 30, so the read ends after 30 ms, and an empty
    // result is still a success.
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);

    COMMTIMEOUTS check;
    ASSERT_TRUE(GetCommTimeouts(port, &check));
    EXPECT_EQ(check.ReadTotalTimeoutConstant, 30u);
}

// A device that hangs up (socat ends, closing its side of the pseudo-terminal, as an unplugged adapter
// does) fails the read at once in every time-out mode, again on every later read, and without spinning:
// a hung-up terminal is always readable and reads as empty.
TEST(Comm, AReadFromAHungUpDeviceFails)
{
    struct Case
    {
        const char *name;
        COMMTIMEOUTS timeouts;
    };
    const Case cases[] = {
        {"at once with what is there", {MAXDWORD, 0, 0, 0, 0}},
        {"as soon as something arrives", {MAXDWORD, MAXDWORD, 2000, 0, 0}},
        {"a total time-out", {0, 0, 2000, 0, 0}},
        {"an interval time-out", {50, 0, 0, 0, 0}},
        {"no time-out", {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        // Held by pointer so that the pair can be ended while the port stays open. A hang-up
        // cannot be undone, so each mode gets a pair of its own.
        auto pair = std::make_unique<SocatPair>();
        ASSERT_TRUE(pair->ready()) << pair->log();
        HANDLE port = CreateFileA(pair->a().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  0, nullptr);
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << c.name;
        ASSERT_TRUE(SetCommTimeouts(port, &c.timeouts));
        pair.reset();
        // Measures processor time, not elapsed time: a read that waits costs next to none, while
        // one that loops on a descriptor that is always ready uses it up.
        const std::int64_t cpuBefore = ThreadCpuMicros(GetCurrentThreadId());
        for (int read = 0; read < 3; ++read)
        {
            char buffer[16];
            DWORD got = 99;
            // Cleared before each read, so that an EIO left by the one before cannot pass for this
            // one's.
            errno = 0;
            EXPECT_FALSE(ReadFile(port, buffer, sizeof buffer, &got, nullptr)) << c.name << ", read " << read;
            EXPECT_EQ(errno, EIO) << c.name;
            EXPECT_EQ(got, 0u) << c.name;
        }
        // The limit of 200 ms covers the three reads together.
        EXPECT_LT(ThreadCpuMicros(GetCurrentThreadId()) - cpuBefore, 200'000) << c.name;
        CloseHandle(port);
    }
}

// A device that is connected but does not read (the far end open, nothing taken) lets a write's time-out run
// out and answers what it took, which is no failure: the port stays usable. Once the device hangs up, the
// write fails at once.
TEST(Comm, AWriteToAFullDeviceTimesOutAndToAHungUpOneFails)
{
    auto pair = std::make_unique<SocatPair>();
    ASSERT_TRUE(pair->ready()) << pair->log();
    HANDLE port =
        CreateFileA(pair->a().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // Reads return at once; a write gets 100 ms in all, whatever its length.
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 100};
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    {
        // Kept open but unread while the port is written to: this is the connected device that
        // takes nothing.
        PtyEnd far(pair->b());
        ASSERT_TRUE(far.ok());
        // The pseudo-terminals and socat between them hold some kilobytes; a few large writes fill them.
        const std::string block(64 * 1024, 'x');
        DWORD sent = 0;
        bool timedOut = false;
        // At most 64 blocks of 64 KiB, 4 MiB in all, so the loop ends even if the device never
        // fills.
        for (int write = 0; write < 64 && !timedOut; ++write)
        {
            ASSERT_TRUE(WriteFile(port, block.data(), static_cast<DWORD>(block.size()), &sent, nullptr))
                << "write " << write << ": a full device is no failure";
            // The call succeeds either way, so a count below the block size is the one sign that
            // the time ran out.
            timedOut = sent < block.size();
        }
        EXPECT_TRUE(timedOut) << "the device stopped taking data";
        EXPECT_FALSE(far.read(1).empty()) << "what was taken arrives";
    }
    pair.reset();
    const char byte = 'y';
    DWORD sent = 99;
    errno = 0;
    EXPECT_FALSE(WriteFile(port, &byte, 1, &sent, nullptr));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(sent, 0u);
    CloseHandle(port);
}

TEST_F(CommOverPty, ExclusiveOpens)
{
    EXPECT_EQ(
        CreateFileA(pair.a().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(errno, EBUSY);
    // The refusal lasts as long as the handle does: once it is closed, the same path opens again.
    // The new handle goes into port, so TearDown closes it.
    CloseHandle(port);
    port = CreateFileA(pair.a().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
}

TEST_F(CommOverPty, QueueCounts)
{
    PtyEnd far(pair.b());
    ASSERT_TRUE(far.write("12345"));
    COMSTAT status;
    DWORD errors = 7;
    // The bytes pass through socat, a separate process, and arrive after a delay, so the count is
    // asked for until it reaches 5 or five seconds are over. Asking takes nothing from the queue.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do
        ASSERT_TRUE(ClearCommError(port, &errors, &status));
    while (status.cbInQue < 5 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(status.cbInQue, 5u);
    EXPECT_EQ(errors, 0u);
    EXPECT_TRUE(PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR));
    ASSERT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(status.cbInQue, 0u);
}
} // namespace

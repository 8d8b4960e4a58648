/*
 * Offers the Windows serial port calls on top of termios, poll and ioctl. CreateFileA turns a COM
 * name into a device path with the help of a per-user settings file, opens it non-blocking, sets
 * raw mode and returns a handle to a CommPort, which the other calls look up again. Reads and
 * writes loop over the descriptor and wait in poll as the port's time-outs say. Line settings live
 * in the terminal, the rest of the DCB in a shadow copy, and GetCommState merges the two.
 * BuildCommDCBA only turns text into a DCB and touches no port.
 */
#include "platform/Comm.h"

#include "platform/Profile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

struct Speed
{
    DWORD baud;
    speed_t code;
};

// The rates that can be used: SetCommState refuses a rate that is not listed, and GetCommState
// reports 0 for a terminal speed that is not.
constexpr Speed kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool speedCode(DWORD baud, speed_t *code)
{
    for (const Speed &s : kSpeeds)
        if (s.baud == baud)
        {
            *code = s.code;
            return true;
        }
    return false;
}

DWORD speedBaud(speed_t code)
{
    for (const Speed &s : kSpeeds)
        if (s.code == code)
            return s.baud;
    return 0;
}

// Owns the descriptor and closes it on destruction. The lock guards shadow and timeouts only;
// reads and writes copy the time-outs and then wait without it, so a blocked read holds up neither
// a write nor a change of settings.
class CommPort : public KernelObject
{
public:
    explicit CommPort(int fd) : mFd(fd) {}
    ~CommPort() override { close(mFd); }

    int fd() const { return mFd; }

    // What termios cannot hold, as last set; DTR and RTS start on, as opening a tty raises them.
    std::mutex lock;
    DCB shadow = [] {
        DCB d;
        d.fDtrControl = DTR_CONTROL_ENABLE;
        d.fRtsControl = RTS_CONTROL_ENABLE;
        d.XonLim = 2048;
        d.XoffLim = 512;
        return d;
    }();
    COMMTIMEOUTS timeouts;

private:
    int mFd;
};

std::string configHome()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

std::string settingsFile()
{
    return configHome() + "/Kestrane/SerialPorts.ini";
}

// The port number of "\\.\COM<n>" or "COM<n>" (any letter case), else -1.
int comPortNumber(const char *name)
{
    std::string n = name;
    if (n.rfind("\\\\.\\", 0) == 0)
        n = n.substr(4);
    if (n.size() < 4 || std::toupper(static_cast<unsigned char>(n[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(n[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(n[2])) != 'M')
        return -1;
    if (n.back() == ':')
        n.pop_back();
    // With the colon gone, 4 to 7 characters leave one to four digits: "COM3:" gives 3, "COM12345"
    // gives -1.
    if (n.size() < 4 || n.size() > 7)
        return -1;
    int port = 0;
    for (std::size_t i = 3; i < n.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(n[i])))
            return -1;
        port = port * 10 + (n[i] - '0');
    }
    return port;
}

// Never negative, because poll takes a negative time-out as a wait without end; capped at 2^30 so
// that the value fits an int.
int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits for the events; 0 on time-out, -1 on failure, else the events seen.
int waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;)
    {
        int n = poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n;
        return p.revents;
    }
}

void setModemLine(int fd, int line, bool on)
{
    // Pseudo-terminals have no modem lines; their refusal is no failure of the port.
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}
} // namespace

// An entry in the settings file wins. Without one, COM1 becomes /dev/ttyS0, COM2 /dev/ttyS1 and so
// on; port 0 has no default and gives an empty path, which CreateFileA reports as ENOENT.
std::string SerialDevicePath(int port)
{
    std::string key = "COM" + std::to_string(port);
    char buffer[MAX_PATH * 4];
    GetPrivateProfileStringA("Ports", key.c_str(), "", buffer, sizeof buffer, settingsFile().c_str());
    if (buffer[0])
        return buffer;
    if (port < 1)
        return {};
    return "/dev/ttyS" + std::to_string(port - 1);
}

// An empty device is handed on as a null value, which in the Windows profile call deletes the key,
// so that SerialDevicePath goes back to its default.
bool SetSerialDevicePath(int port, const std::string &device)
{
    std::string file = settingsFile();
    std::string folder = file.substr(0, file.rfind('/'));
    // Makes the folders from the top down: for /home/u/.config/Kestrane that is /home, /home/u,
    // /home/u/.config and, once find gives npos, the whole path. The result of mkdir is ignored
    // because it also fails for folders that exist.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
    std::string key = "COM" + std::to_string(port);
    return WritePrivateProfileStringA("Ports", key.c_str(), device.empty() ? nullptr : device.c_str(),
                                      file.c_str()) != FALSE;
}

// Opens existing terminals only; another disposition, or an access with neither read nor write,
// fails with EINVAL. A name that is not a COM name is used as a device path as it stands.
HANDLE CreateFileA(const char *name, DWORD access, DWORD shareMode, void *, DWORD disposition, DWORD, HANDLE)
{
    if (!name || disposition != OPEN_EXISTING || !(access & (GENERIC_READ | GENERIC_WRITE)))
    {
        errno = EINVAL;
        return INVALID_HANDLE_VALUE;
    }
    int port = comPortNumber(name);
    std::string path = port >= 0 ? SerialDevicePath(port) : std::string(name);
    if (path.empty())
    {
        errno = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    int mode = (access & GENERIC_READ) && (access & GENERIC_WRITE) ? O_RDWR
               : (access & GENERIC_WRITE)                          ? O_WRONLY
                                                                   : O_RDONLY;
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps open
    // from waiting for a carrier. The descriptor stays non-blocking, which the loops of ReadFile
    // and WriteFile depend on to keep their time-outs.
    int fd = open(path.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
    {
        // Saved first, since close may change errno. Something that opens but is no terminal is
        // reported as ENODEV.
        int error = errno;
        close(fd);
        errno = error == ENOTTY ? ENODEV : error;
        return INVALID_HANDLE_VALUE;
    }
    if (shareMode == 0)
    {
        // Share mode 0 asks for sole use. The flock settles which of two openers that both ask for
        // it gets the port; TIOCEXCL also turns away later opens by programs that take no lock,
        // unless they are privileged.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            close(fd);
            errno = EBUSY;
            return INVALID_HANDLE_VALUE;
        }
        ioctl(fd, TIOCEXCL);
    }
    // A Windows port is always binary: no line editing, echo or character translation.
    speed_t in = cfgetispeed(&tio), out = cfgetospeed(&tio);
    // cfmakeraw forces 8 data bits without parity and drops XON/XOFF, so the format and flow
    // control found on the device are saved here and put back below. Opening a port thus leaves
    // its line settings as they were.
    tcflag_t keep = tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tcflag_t keepInput = tio.c_iflag & (IXON | IXOFF | INPCK);
    cfmakeraw(&tio);
    // CLOCAL makes the terminal ignore the carrier line, so a cable without one still works; CREAD
    // turns the receiver on.
    tio.c_cflag =
        (tio.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS)) | keep | CLOCAL | CREAD;
    tio.c_iflag |= keepInput;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, in);
    cfsetospeed(&tio, out);
    tcsetattr(fd, TCSANOW, &tio);
    return MakeHandle(new CommPort(fd));
}

// Reads until count bytes are there or a time-out ends the wait. A time-out is a success with
// fewer bytes, possibly 0. A device error or a hang-up gives FALSE only while nothing has arrived;
// otherwise the bytes so far are returned as a success.
BOOL ReadFile(HANDLE file, void *buffer, DWORD count, DWORD *done, void *)
{
    if (done)
        *done = 0;
    HandleRef<CommPort> port(file);
    if (!port || (!buffer && count))
    {
        errno = port ? EINVAL : EBADF;
        return FALSE;
    }
    COMMTIMEOUTS t;
    {
        std::lock_guard<std::mutex> guard(port->lock);
        t = port->timeouts;
    }
    auto *bytes = static_cast<unsigned char *>(buffer);
    DWORD got = 0;
    // Two combinations have a meaning of their own in Windows. An interval of MAXDWORD with both
    // totals 0 returns at once with what is there. MAXDWORD for interval and multiplier, with a
    // constant in between, waits up to the constant for the first bytes and returns what that one
    // read delivers.
    bool immediate = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                     t.ReadTotalTimeoutConstant == 0;
    bool firstByte = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                     t.ReadTotalTimeoutConstant > 0 && t.ReadTotalTimeoutConstant < MAXDWORD;
    bool hasTotal = !immediate && (firstByte || t.ReadTotalTimeoutMultiplier || t.ReadTotalTimeoutConstant);
    // With a multiplier of 10, a constant of 100 and a count of 20 this is 300 ms; the cast keeps
    // the product from wrapping at 32 bits.
    unsigned long long totalMs = firstByte
                                     ? t.ReadTotalTimeoutConstant
                                     : static_cast<unsigned long long>(t.ReadTotalTimeoutMultiplier) * count +
                                           t.ReadTotalTimeoutConstant;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    bool interval =
        !immediate && !firstByte && t.ReadIntervalTimeout > 0 && t.ReadIntervalTimeout != MAXDWORD;
    while (got < count)
    {
        ssize_t n = read(port->fd(), bytes + got, count - got);
        if (n > 0)
        {
            got += static_cast<DWORD>(n);
            if (firstByte)
                break;
            continue;
        }
        // EAGAIN, EINTR and an answer of 0 are no errors here; they go on to the wait below.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
        {
            if (got == 0)
                return FALSE;
            break;
        }
        // With VMIN and VTIME 0 a terminal answers 0 both when nothing is there and when the device has
        // hung up (unplugged, the far side of a pseudo-terminal closed); only poll tells them apart. A
        // hung-up terminal stays readable and answers 0 for ever, so it must end the read as a failure,
        // or every caller would spin through its time-out and take the silence for an idle line.
        int wait = immediate ? 0 : hasTotal ? remainingMs(deadline) : -1;
        // The gap between bytes is timed only once something has arrived; until then the total
        // alone counts. With an interval of 50 and 30 ms of the total left the wait is 30, and
        // without a total it is 50.
        if (interval && got > 0)
            wait = wait < 0 ? static_cast<int>(t.ReadIntervalTimeout)
                            : std::min(wait, static_cast<int>(t.ReadIntervalTimeout));
        int events = waitFor(port->fd(), POLLIN, wait);
        if (events > 0 && (events & (POLLHUP | POLLERR | POLLNVAL)))
        {
            // What arrived before the hang-up is still delivered; the next read fails.
            n = read(port->fd(), bytes + got, count - got);
            if (n > 0)
                got += static_cast<DWORD>(n);
            if (got == 0)
            {
                errno = EIO;
                return FALSE;
            }
            break;
        }
        // An immediate read polls with 0 only to notice a hang-up, and stops here even if data has
        // just come in.
        if (events <= 0 || immediate)
            break;
    }
    if (done)
        *done = got;
    return TRUE;
}

// Writes until the driver has taken count bytes or the total time is over. A time-out still
// returns TRUE, so callers must compare done with count. A write error returns FALSE, with done
// telling how many bytes went before it.
BOOL WriteFile(HANDLE file, const void *buffer, DWORD count, DWORD *done, void *)
{
    if (done)
        *done = 0;
    HandleRef<CommPort> port(file);
    if (!port || (!buffer && count))
    {
        errno = port ? EINVAL : EBADF;
        return FALSE;
    }
    COMMTIMEOUTS t;
    {
        std::lock_guard<std::mutex> guard(port->lock);
        t = port->timeouts;
    }
    // Both values 0 mean no limit: the wait is then -1, and poll blocks until the output queue has
    // room.
    bool hasTotal = t.WriteTotalTimeoutMultiplier || t.WriteTotalTimeoutConstant;
    Clock::time_point deadline =
        Clock::now() +
        std::chrono::milliseconds(static_cast<unsigned long long>(t.WriteTotalTimeoutMultiplier) * count +
                                  t.WriteTotalTimeoutConstant);
    auto *bytes = static_cast<const unsigned char *>(buffer);
    DWORD sent = 0;
    while (sent < count)
    {
        ssize_t n = write(port->fd(), bytes + sent, count - sent);
        if (n > 0)
        {
            sent += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
        {
            if (done)
                *done = sent;
            return FALSE;
        }
        int wait = hasTotal ? remainingMs(deadline) : -1;
        if (hasTotal && wait == 0)
            break;
        int events = waitFor(port->fd(), POLLOUT, wait);
        // A hang-up seen together with POLLOUT goes round again, so that write itself succeeds or
        // reports the error.
        if (events <= 0 || (!(events & POLLOUT) && (events & (POLLHUP | POLLERR | POLLNVAL))))
            break;
    }
    if (done)
        *done = sent;
    return TRUE;
}

// Starts from the shadow, for the fields termios has no place for, and overwrites what the
// terminal does know with its present settings, so a change made by another program shows up too.
BOOL GetCommState(HANDLE handle, DCB *dcb)
{
    HandleRef<CommPort> port(handle);
    termios tio{};
    if (!port || !dcb)
    {
        errno = port ? EINVAL : EBADF;
        return FALSE;
    }
    if (tcgetattr(port->fd(), &tio) != 0)
        return FALSE;
    std::lock_guard<std::mutex> guard(port->lock);
    DCB d = port->shadow;
    d.DCBlength = sizeof(DCB);
    d.BaudRate = speedBaud(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE)
    {
    case CS5:
        d.ByteSize = 5;
        break;
    case CS6:
        d.ByteSize = 6;
        break;
    case CS7:
        d.ByteSize = 7;
        break;
    default:
        d.ByteSize = 8;
        break;
    }
    // CMSPAR makes the parity bit constant: 1 with PARODD (mark), 0 without it (space).
    if (!(tio.c_cflag & PARENB))
        d.Parity = NOPARITY;
    else if (tio.c_cflag & CMSPAR)
        d.Parity = (tio.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        d.Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    // The single CSTOPB flag stands for two settings, told apart by the data bits: 1.5 stop bits
    // with 5 of them, else 2.
    d.StopBits = !(tio.c_cflag & CSTOPB) ? ONESTOPBIT : d.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    d.fBinary = 1;
    d.fParity = (tio.c_iflag & INPCK) ? 1 : 0;
    d.fOutxCtsFlow = (tio.c_cflag & CRTSCTS) ? 1 : 0;
    // A shadow that still says handshake after the terminal has lost CRTSCTS would be wrong, so it
    // is reported as plain ENABLE.
    if (tio.c_cflag & CRTSCTS)
        d.fRtsControl = RTS_CONTROL_HANDSHAKE;
    else if (d.fRtsControl == RTS_CONTROL_HANDSHAKE)
        d.fRtsControl = RTS_CONTROL_ENABLE;
    d.fOutX = (tio.c_iflag & IXON) ? 1 : 0;
    d.fInX = (tio.c_iflag & IXOFF) ? 1 : 0;
    d.XonChar = static_cast<char>(tio.c_cc[VSTART]);
    d.XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    *dcb = d;
    return TRUE;
}

// Checks the values, changes the present termios settings just where the DCB has a say, and reads
// them back. The shadow is stored last, so a failed call leaves it as it was.
BOOL SetCommState(HANDLE handle, const DCB *dcb)
{
    HandleRef<CommPort> port(handle);
    termios tio{};
    if (!port || !dcb)
    {
        errno = port ? EINVAL : EBADF;
        return FALSE;
    }
    speed_t speed;
    if (!speedCode(dcb->BaudRate, &speed) || dcb->ByteSize < 5 || dcb->ByteSize > 8 ||
        dcb->Parity > SPACEPARITY || dcb->StopBits > TWOSTOPBITS)
    {
        errno = EINVAL;
        return FALSE;
    }
    if (tcgetattr(port->fd(), &tio) != 0)
        return FALSE;
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // ByteSize was checked to be 5 to 8, so the index runs from 0 to 3; 7 data bits take sizes[2],
    // CS7.
    tio.c_cflag |= sizes[dcb->ByteSize - 5] | CLOCAL | CREAD;
    switch (dcb->Parity)
    {
    case ODDPARITY:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case EVENPARITY:
        tio.c_cflag |= PARENB;
        break;
    case MARKPARITY:
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case SPACEPARITY:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // 1.5 and 2 stop bits set the same flag, so 1.5 with 8 data bits reads back from GetCommState
    // as 2.
    if (dcb->StopBits != ONESTOPBIT)
        tio.c_cflag |= CSTOPB;
    // termios has one flag for both directions, so asking for CTS flow alone also reads back as
    // RTS handshake.
    if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    if (dcb->fOutX)
        tio.c_iflag |= IXON;
    if (dcb->fInX)
        tio.c_iflag |= IXOFF;
    if (dcb->fParity)
        tio.c_iflag |= INPCK;
    // Two zero characters count as not given and keep the terminal's own; if either is set, both
    // are taken over.
    if (dcb->XonChar || dcb->XoffChar)
    {
        tio.c_cc[VSTART] = static_cast<cc_t>(dcb->XonChar);
        tio.c_cc[VSTOP] = static_cast<cc_t>(dcb->XoffChar);
    }
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    termios before{};
    tcgetattr(port->fd(), &before);
    if (tcsetattr(port->fd(), TCSANOW, &tio) != 0)
        return FALSE;
    // tcsetattr succeeds when any part took; a device that refused a part (a pseudo-terminal
    // keeps 8 data bits without parity) refuses the whole, as Windows does, and keeps its settings.
    termios after{};
    constexpr tcflag_t lineBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    // Compared are the line format, the output speed and the XON/XOFF flags; a difference in INPCK
    // or in the control characters does not fail the call.
    if (tcgetattr(port->fd(), &after) != 0 || (after.c_cflag & lineBits) != (tio.c_cflag & lineBits) ||
        cfgetospeed(&after) != speed || (after.c_iflag & (IXON | IXOFF)) != (tio.c_iflag & (IXON | IXOFF)))
    {
        tcsetattr(port->fd(), TCSANOW, &before);
        errno = EINVAL;
        return FALSE;
    }
    // DTR handshake raises the line just as ENABLE does.
    setModemLine(port->fd(), TIOCM_DTR, dcb->fDtrControl != DTR_CONTROL_DISABLE);
    // Under handshake the driver moves RTS itself, so the line is left alone.
    if (dcb->fRtsControl != RTS_CONTROL_HANDSHAKE)
        setModemLine(port->fd(), TIOCM_RTS, dcb->fRtsControl != RTS_CONTROL_DISABLE);
    std::lock_guard<std::mutex> guard(port->lock);
    port->shadow = *dcb;
    return TRUE;
}

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS *timeouts)
{
    HandleRef<CommPort> port(handle);
    if (!port || !timeouts)
    {
        errno = port ? EINVAL : EBADF;
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(port->lock);
    *timeouts = port->timeouts;
    return TRUE;
}

// Counts for reads and writes that start afterwards; one already waiting keeps the copy it took.
BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS *timeouts)
{
    HandleRef<CommPort> port(handle);
    if (!port || !timeouts)
    {
        errno = port ? EINVAL : EBADF;
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(port->lock);
    port->timeouts = *timeouts;
    return TRUE;
}

// Line errors are not collected, so the error word handed back is always 0.
BOOL ClearCommError(HANDLE handle, DWORD *errors, COMSTAT *status)
{
    HandleRef<CommPort> port(handle);
    if (!port)
    {
        errno = EBADF;
        return FALSE;
    }
    if (errors)
        *errors = 0;
    if (status)
    {
        int in = 0, out = 0;
        if (ioctl(port->fd(), FIONREAD, &in) != 0)
            return FALSE;
        // A device that cannot tell its output count is reported as having nothing queued, whereas
        // a failing input count fails the whole call.
        if (ioctl(port->fd(), TIOCOUTQ, &out) != 0)
            out = 0;
        *status = COMSTAT{};
        status->cbInQue = static_cast<DWORD>(std::max(in, 0));
        status->cbOutQue = static_cast<DWORD>(std::max(out, 0));
    }
    return TRUE;
}

// The ABORT flags are treated like the CLEAR flags: each picks a queue whose bytes are thrown
// away. Without any of the four nothing is done and the call succeeds.
BOOL PurgeComm(HANDLE handle, DWORD flags)
{
    HandleRef<CommPort> port(handle);
    if (!port)
    {
        errno = EBADF;
        return FALSE;
    }
    bool rx = flags & (PURGE_RXCLEAR | PURGE_RXABORT);
    bool tx = flags & (PURGE_TXCLEAR | PURGE_TXABORT);
    if (rx || tx)
        return tcflush(port->fd(), rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH) == 0 ? TRUE : FALSE;
    return TRUE;
}

namespace {
std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes digits only, without sign or blanks, and at most nine of them: 999999999 still fits a
// DWORD, so the sum cannot overflow. The value is written only on success.
bool parseNumber(const std::string &text, DWORD *value)
{
    if (text.empty() || text.size() > 9)
        return false;
    DWORD v = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        v = v * 10 + static_cast<DWORD>(c - '0');
    }
    *value = v;
    return true;
}

bool parseParity(const std::string &text, DCB &d)
{
    static const char codes[] = "noems";
    if (text.size() != 1 || !std::strchr(codes, text[0]))
        return false;
    // The position in the string is the parity value (n 0, o 1, e 2, m 3, s 4), so its order must
    // match the constants from NOPARITY to SPACEPARITY. The size check above is needed because
    // strchr would find the closing NUL for an empty text.
    d.Parity = static_cast<BYTE>(std::strchr(codes, text[0]) - codes);
    d.fParity = d.Parity != NOPARITY;
    return true;
}

bool parseData(const std::string &text, DCB &d)
{
    DWORD bits;
    if (!parseNumber(text, &bits) || bits < 5 || bits > 8)
        return false;
    d.ByteSize = static_cast<BYTE>(bits);
    return true;
}

bool parseStop(const std::string &text, DCB &d)
{
    if (text == "1")
        d.StopBits = ONESTOPBIT;
    else if (text == "1.5")
        d.StopBits = ONE5STOPBITS;
    else if (text == "2")
        d.StopBits = TWOSTOPBITS;
    else
        return false;
    return true;
}

bool parseOnOff(const std::string &text, bool *on)
{
    if (text == "on")
        *on = true;
    else if (text == "off")
        *on = false;
    else
        return false;
    return true;
}

// "baud=... parity=..." keys.
bool parseKeyed(const std::string &text, DCB &d)
{
    // Words are split at blanks and may come in any order; a repeated key takes its last value.
    // There must be no blank around the equals sign: "parity = n" fails at the bare word "parity".
    // Fields set before a failure stay changed in d, which is why the caller passes a copy.
    std::istringstream words(text);
    std::string word;
    bool any = false;
    while (words >> word)
    {
        std::size_t eq = word.find('=');
        if (eq == std::string::npos)
            return false;
        std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        bool on = false;
        if (key == "baud")
        {
            if (!parseNumber(value, &d.BaudRate))
                return false;
        }
        else if (key == "parity")
        {
            if (!parseParity(value, d))
                return false;
        }
        else if (key == "data")
        {
            if (!parseData(value, d))
                return false;
        }
        else if (key == "stop")
        {
            if (!parseStop(value, d))
                return false;
        }
        else if (key == "xon")
        {
            if (!parseOnOff(value, &on))
                return false;
            d.fOutX = d.fInX = on;
        }
        else if (key == "octs")
        {
            if (!parseOnOff(value, &on))
                return false;
            d.fOutxCtsFlow = on;
        }
        else if (key == "odsr")
        {
            if (!parseOnOff(value, &on))
                return false;
            d.fOutxDsrFlow = on;
        }
        else if (key == "idsr")
        {
            if (!parseOnOff(value, &on))
                return false;
            d.fDsrSensitivity = on;
        }
        else if (key == "to")
        {
            // This key concerns time-outs, which a DCB has no field for, so the value is only
            // checked.
            if (!parseOnOff(value, &on))
                return false;
        }
        else if (key == "dtr")
        {
            if (value == "hs")
                d.fDtrControl = DTR_CONTROL_HANDSHAKE;
            else if (parseOnOff(value, &on))
                d.fDtrControl = on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
            else
                return false;
        }
        else if (key == "rts")
        {
            if (value == "hs")
                d.fRtsControl = RTS_CONTROL_HANDSHAKE;
            else if (value == "tg")
                d.fRtsControl = RTS_CONTROL_TOGGLE;
            else if (parseOnOff(value, &on))
                d.fRtsControl = on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
            else
                return false;
        }
        else
            return false;
        any = true;
    }
    return any;
}

// "19200,n,8,1[,x|p]"; two-digit baud rates are the old abbreviations.
bool parseComma(const std::string &text, DCB &d)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    // Blanks are dropped, so "9600, n, 8, 1" equals "9600,n,8,1". getline gives no field after a
    // trailing comma: "9600,n," has two.
    while (std::getline(in, field, ','))
    {
        field.erase(
            std::remove_if(field.begin(), field.end(), [](unsigned char c) { return std::isspace(c); }),
            field.end());
        fields.push_back(field);
    }
    // A text with nothing after the device name, such as "com1:", has no fields and is refused
    // here.
    if (fields.empty() || fields.size() > 5)
        return false;
    DWORD baud;
    if (!parseNumber(fields[0], &baud))
        return false;
    static constexpr std::pair<DWORD, DWORD> shortBauds[] = {{11, 110},  {15, 150},  {30, 300},
                                                             {60, 600},  {12, 1200}, {24, 2400},
                                                             {48, 4800}, {96, 9600}, {19, 19200}};
    // 96 becomes 9600 and 19 becomes 19200, while 110 stays as it is. The loop may run on after a
    // match, since none of the full rates is itself an abbreviation.
    for (auto [abbrev, full] : shortBauds)
        if (baud == abbrev)
            baud = full;
    // The rate is not looked up in kSpeeds: 12345 passes here and is refused only by SetCommState.
    d.BaudRate = baud;
    // An empty field keeps what the DCB held: "9600,,7" sets the rate and the data bits and leaves
    // parity alone.
    if (fields.size() > 1 && !fields[1].empty() && !parseParity(fields[1], d))
        return false;
    if (fields.size() > 2 && !fields[2].empty() && !parseData(fields[2], d))
        return false;
    if (fields.size() > 3 && !fields[3].empty() && !parseStop(fields[3], d))
        return false;
    // A fifth field first switches all flow control off, then x or p switches one kind on; if it
    // holds only blanks, flow control stays off. Without a fifth field the flow settings of the
    // DCB are kept.
    if (fields.size() > 4)
    {
        d.fOutX = d.fInX = 0;
        d.fOutxCtsFlow = d.fOutxDsrFlow = 0;
        d.fDtrControl = DTR_CONTROL_ENABLE;
        d.fRtsControl = RTS_CONTROL_ENABLE;
        if (fields[4] == "x")
            d.fOutX = d.fInX = 1;
        else if (fields[4] == "p")
        {
            d.fOutxCtsFlow = d.fOutxDsrFlow = 1;
            d.fDtrControl = DTR_CONTROL_HANDSHAKE;
            d.fRtsControl = RTS_CONTROL_HANDSHAKE;
        }
        else if (!fields[4].empty())
            return false;
    }
    return true;
}
} // namespace

// Parses into a copy of the caller's DCB and stores it only when the whole text was valid, so a
// failure changes nothing and fields the text does not name keep their values. An equals sign
// anywhere after the device name selects the keyed form, otherwise the comma form is read.
BOOL BuildCommDCBA(const char *definition, DCB *dcb)
{
    if (!definition || !dcb)
    {
        errno = EINVAL;
        return FALSE;
    }
    std::string text = lower(definition);
    // An optional leading device name: "com1:" or "com1".
    std::size_t start = text.find_first_not_of(" \t");
    if (start != std::string::npos && text.compare(start, 3, "com") == 0)
    {
        std::size_t end = start + 3;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end < text.size() && text[end] == ':')
            ++end;
        // "COM2:96,n,8,1" leaves "96,n,8,1", which the comma form reads as 9600 baud.
        text = text.substr(end);
    }
    DCB d = *dcb;
    bool ok = text.find('=') != std::string::npos ? parseKeyed(text, d) : parseComma(text, d);
    if (!ok)
    {
        errno = EINVAL;
        return FALSE;
    }
    *dcb = d;
    return TRUE;
}

/*
 * Wraps the Win32 calls for one serial port around a single owned handle, where
 * INVALID_HANDLE_VALUE means closed. Open closes the previous port, opens the new one, applies the
 * line settings and clears the time-outs. The other members work on that handle until Close or a
 * move gives it up. Line settings are changed by reading the device's current state, altering some
 * fields and writing it back.
 */
#include "kscore/lib/util/SerialPort.h"

#include "platform/Threads.h"

#include <algorithm>
#include <utility>

SerialPort::SerialPort() = default;

SerialPort::SerialPort(int portNumber_, const SerialSettings &settings, bool overlapped, DWORD access,
                       DWORD shareMode)
    : portNumber(portNumber_)
{
    // The result is dropped: after construction IsOpen tells whether the port opened. portNumber
    // holds the requested number either way.
    Open(portNumber_, settings, overlapped, access, shareMode);
}

SerialPort::SerialPort(int portNumber_, const SerialSettings &settings, DWORD access, DWORD shareMode,
                       DWORD ownerValue1_, DWORD ownerValue2_)
    : ownerValue1(ownerValue1_), ownerValue2(ownerValue2_), portNumber(portNumber_)
{
    Open(portNumber_, settings, true, access, shareMode);
}

SerialPort::~SerialPort()
{
    Close();
}

// The members start from their defaults, so the Close inside the assignment finds no handle to
// close.
SerialPort::SerialPort(SerialPort &&other) noexcept
{
    *this = std::move(other);
}

SerialPort &SerialPort::operator=(SerialPort &&other) noexcept
{
    // Without this test a move to itself would close the port.
    if (this != &other)
    {
        Close();
        // The source is left closed, so only one of the two objects closes the handle.
        handle = std::exchange(other.handle, INVALID_HANDLE_VALUE);
        std::copy(std::begin(other.ownerWords), std::end(other.ownerWords), ownerWords);
        ownerValue1 = other.ownerValue1;
        ownerValue2 = other.ownerValue2;
        portNumber = other.portNumber;
    }
    return *this;
}

std::string SerialPort::PortName(int number)
{
    // The device prefix is needed for numbers above 9, which do not open under the plain name: 12
    // gives \\.\COM12.
    return "\\\\.\\COM" + std::to_string(number);
}

bool SerialPort::Open(int number, const SerialSettings &settings, bool overlapped, DWORD access,
                      DWORD shareMode)
{
    // Closing comes first because a port held exclusively, as with share mode 0, could not be
    // opened a second time. If the new open fails, the object stays closed and keeps its old
    // portNumber.
    Close();
    handle = CreateFileA(PortName(number).c_str(), access, shareMode, nullptr, OPEN_EXISTING,
                         overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    portNumber = number;
    ApplySettings(settings);
    COMMTIMEOUTS none{};
    // Each Open resets the time-outs, so SetTimeouts has to come after it.
    SetCommTimeouts(handle, &none);
    return true;
}

void SerialPort::Close()
{
    if (handle != INVALID_HANDLE_VALUE)
    {
        CloseHandle(handle);
        // Marks the port closed, so that a second Close or the destructor does not close the same
        // handle again.
        handle = INVALID_HANDLE_VALUE;
    }
}

BOOL SerialPort::ApplySettings(const SerialSettings &settings)
{
    DCB dcb;
    // Starting from the current state keeps the fields not set below. On a closed port this call
    // fails and nothing changes.
    if (!GetCommState(handle, &dcb))
        return FALSE;
    dcb.BaudRate = settings.baud;
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    // Parity and stop bits go through as DCB codes: a stopBits value of 0 means one stop bit.
    dcb.Parity = static_cast<BYTE>(settings.parity);
    dcb.StopBits = static_cast<BYTE>(settings.stopBits);
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    return SetCommState(handle, &dcb);
}

BOOL SerialPort::SetBaudAndFlow(DWORD baud, int flowMode)
{
    DCB dcb;
    if (!GetCommState(handle, &dcb))
        return FALSE;
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    switch (flowMode)
    {
    case 0:
        dcb.fOutxCtsFlow = 0;
        dcb.fOutxDsrFlow = 0;
        dcb.fOutX = 0;
        dcb.fInX = 0;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        break;
    // XON and XOFF characters in the data are taken as flow control in this mode, so it does not
    // suit arbitrary binary data.
    case 1:
        dcb.fOutX = 1;
        dcb.fInX = 1;
        dcb.fOutxCtsFlow = 0;
        dcb.fOutxDsrFlow = 0;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        break;
    case 2:
        dcb.fOutxCtsFlow = 1;
        dcb.fOutxDsrFlow = 1;
        dcb.fOutX = 0;
        dcb.fInX = 0;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        break;
    // The flow flags read above stay in force; the baud rate and 8N1 are still written.
    default:
        break;
    }
    return SetCommState(handle, &dcb);
}

bool SerialPort::SetupFromText(const char *definition)
{
    DCB dcb;
    if (!GetCommState(handle, &dcb))
        return false;
    // The text is applied on top of the current state, so fields it does not affect keep their
    // values.
    if (!BuildCommDCBA(definition, &dcb))
        return false;
    return SetCommState(handle, &dcb) != FALSE;
}

bool SerialPort::SetTimeouts(const COMMTIMEOUTS &timeouts)
{
    return SetCommTimeouts(handle, &timeouts) == TRUE;
}

BOOL SerialPort::ClearError(DWORD *errors, COMSTAT *status)
{
    return ClearCommError(handle, errors, status);
}

bool SerialPort::GetInputQueueCount(DWORD &count)
{
    DWORD errors = 0;
    COMSTAT status;
    // This call also clears the device's error state. The flags land in a local and are dropped,
    // so a later ClearError does not report them. On failure count is left unchanged.
    if (!ClearCommError(handle, &errors, &status))
        return false;
    count = status.cbInQue;
    return true;
}

bool SerialPort::GetOutputQueueCount(DWORD &count)
{
    DWORD errors = 0;
    COMSTAT status;
    if (!ClearCommError(handle, &errors, &status))
        return false;
    count = status.cbOutQue;
    return true;
}

bool SerialPort::Write(const void *bytes, DWORD count, DWORD &done)
{
    // Set before the open test, so a closed port reports 0 bytes moved.
    done = 0;
    return IsOpen() && WriteFile(handle, bytes, count, &done, nullptr) != FALSE;
}

bool SerialPort::Read(void *bytes, DWORD count, DWORD &done)
{
    done = 0;
    return IsOpen() && ReadFile(handle, bytes, count, &done, nullptr) != FALSE;
}

void SerialPort::DiscardInput(DWORD byteCount)
{
    Sleep(500);
    unsigned char buffer[256];
    while (byteCount > 0)
    {
        // 600 bytes are read as 256, 256 and 88.
        DWORD want = std::min<DWORD>(byteCount, sizeof buffer);
        DWORD got = 0;
        if (!ReadFile(handle, buffer, want, &got, nullptr) || got < want)
            break;
        byteCount -= got;
    }
}

void SerialPort::DiscardOutput()
{
    // Aborts pending writes and empties the output buffer; the bytes dropped there are not sent.
    if (IsOpen())
        PurgeComm(handle, PURGE_TXABORT | PURGE_TXCLEAR);
}

HANDLE SerialPort::OpenPortHandle(int number)
{
    // The caller owns the returned handle and has to close it; INVALID_HANDLE_VALUE means the port
    // did not open.
    return CreateFileA(PortName(number).c_str(), kReadWrite, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

std::vector<int> SerialPort::ListPorts(int count)
{
    std::vector<int> ports;
    for (int n = 0; n < count; ++n)
    {
        HANDLE h = CreateFileA(PortName(n).c_str(), kReadWrite, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        ports.push_back(n);
        // Closed before the port is opened again, since both opens are exclusive and the second
        // would otherwise be refused.
        CloseHandle(h);
        HANDLE again = OpenPortHandle(n);
        if (again != INVALID_HANDLE_VALUE)
            CloseHandle(again);
    }
    return ports;
}

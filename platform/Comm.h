#pragma once
// Serial ports in the shape of the Win32 communications calls, over termios.
//
// A port is opened by CreateFileA with the name "\\.\COM<n>" (or "COM<n>"); COM<n> is not a Linux
// name, so the device behind it is a setting: key "COM<n>" of section [Ports] in
// $XDG_CONFIG_HOME/Kestrane/SerialPorts.ini (default ~/.config/...), else /dev/ttyS<n-1>. Any other
// name is taken as a device path. An exclusive open (share mode 0) also locks the device
// (flock and TIOCEXCL), so a second exclusive open fails with EBUSY.
//
// The port is always binary (raw termios). Time-outs follow COMMTIMEOUTS as Windows applies them;
// transfers are synchronous whether or not FILE_FLAG_OVERLAPPED was given. DCB fields that termios
// cannot hold (DSR flow and sensitivity, DTR control, the abort and error-character flags, the
// XON/XOFF limits) are kept with the handle and read back as they were set; the DTR and RTS lines
// are switched where the device has modem lines (a pseudo-terminal has none).

#include "platform/Handles.h"

#include <string>

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD MAXDWORD = 0xFFFFFFFF;

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;

constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;

constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_TOGGLE = 3;

constexpr DWORD PURGE_TXABORT = 0x1;
constexpr DWORD PURGE_RXABORT = 0x2;
constexpr DWORD PURGE_TXCLEAR = 0x4;
constexpr DWORD PURGE_RXCLEAR = 0x8;

struct DCB
{
    DWORD DCBlength = sizeof(DCB);
    DWORD BaudRate = 0;
    DWORD fBinary : 1 = 1;
    DWORD fParity : 1 = 0;
    DWORD fOutxCtsFlow : 1 = 0;
    DWORD fOutxDsrFlow : 1 = 0;
    DWORD fDtrControl : 2 = 0;
    DWORD fDsrSensitivity : 1 = 0;
    DWORD fTXContinueOnXoff : 1 = 0;
    DWORD fOutX : 1 = 0;
    DWORD fInX : 1 = 0;
    DWORD fErrorChar : 1 = 0;
    DWORD fNull : 1 = 0;
    DWORD fRtsControl : 2 = 0;
    DWORD fAbortOnError : 1 = 0;
    DWORD fDummy2 : 17 = 0;
    WORD wReserved = 0;
    WORD XonLim = 0;
    WORD XoffLim = 0;
    BYTE ByteSize = 0;
    BYTE Parity = 0;
    BYTE StopBits = 0;
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    WORD wReserved1 = 0;
};

struct COMMTIMEOUTS
{
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};

struct COMSTAT
{
    DWORD flags = 0;
    DWORD cbInQue = 0;
    DWORD cbOutQue = 0;
};

// The device behind COM<port>; empty for ports below 1 that have no setting.
std::string SerialDevicePath(int port);
// Stores the device of COM<port> in the settings; an empty device removes the setting.
bool SetSerialDevicePath(int port, const std::string &device);

// Opens a serial device for reading and writing (only OPEN_EXISTING). INVALID_HANDLE_VALUE on
// failure, with errno set.
HANDLE CreateFileA(const char *name, DWORD access, DWORD shareMode, void *securityAttributes,
                   DWORD disposition, DWORD flags, HANDLE templateFile);

// Read and write with the port's time-outs. A time-out is not a failure: the call answers TRUE with
// the bytes moved so far. A device that has hung up (unplugged, or the far side of a pseudo-terminal
// closed) is: ReadFile answers FALSE with errno EIO at once, after handing over any bytes that came
// before it. The overlapped argument is accepted and ignored.
BOOL ReadFile(HANDLE file, void *buffer, DWORD count, DWORD *done, void *overlapped);
BOOL WriteFile(HANDLE file, const void *buffer, DWORD count, DWORD *done, void *overlapped);

BOOL GetCommState(HANDLE port, DCB *dcb);
// Refuses (FALSE, EINVAL, port unchanged) a baud rate termios has no speed for, data bits outside
// 5..8, an unknown parity or stop-bit code, and settings the device does not take (a
// pseudo-terminal takes only 8 data bits without parity).
BOOL SetCommState(HANDLE port, const DCB *dcb);
BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS *timeouts);
BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS *timeouts);
// Error flags (always 0: termios reports no line errors) and the queue counts.
BOOL ClearCommError(HANDLE port, DWORD *errors, COMSTAT *status);
BOOL PurgeComm(HANDLE port, DWORD flags);
// Changes the DCB by a mode text, either "baud=19200 parity=n data=8 stop=1 [xon=on] [octs=on]
// [odsr=on] [dtr=on|off|hs] [rts=on|off|hs|tg] [idsr=on] [to=on]" or the older
// "[COMn:] 19200,n,8,1[,x|p]". FALSE (DCB unchanged) for a text it cannot read.
BOOL BuildCommDCBA(const char *definition, DCB *dcb);

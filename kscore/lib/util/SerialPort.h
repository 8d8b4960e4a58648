#pragma once
// One serial port, opened by its number. On Linux the number names a device through
// the platform's settings (platform/Comm.h: COM<n> maps to a configured device path, by default
// /dev/ttyS<n-1>).
//
// The object closes a port that is still open when it goes; an owner that closes the handle itself
// sets it back to INVALID_HANDLE_VALUE (or calls Close) as before.

#include "platform/Comm.h"

#include <string>
#include <vector>

struct SerialSettings
{
    DWORD baud = 0;
    DWORD dataBits = 8;
    DWORD parity = NOPARITY;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    DWORD stopBits = ONESTOPBIT; // 0 one, 1 one and a half, 2 two
};

class SerialPort
{
public:
    static constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

    SerialPort();
    SerialPort(int portNumber, const SerialSettings &settings, bool overlapped = false,
               DWORD access = kReadWrite, DWORD shareMode = 0);
    // For overlapped ports: the two values are kept for the owner.
    SerialPort(int portNumber, const SerialSettings &settings, DWORD access, DWORD shareMode,
               DWORD ownerValue1, DWORD ownerValue2);
    ~SerialPort();
    SerialPort(SerialPort &&other) noexcept;
    SerialPort &operator=(SerialPort &&other) noexcept;
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // "\\.\COM" followed by the number.
    static std::string PortName(int portNumber);

    // Opens the port, applies the settings and sets all five time-outs to 0 (reads wait until the
    // requested number of bytes has arrived). Whether the settings took is not part of the result.
    bool Open(int portNumber, const SerialSettings &settings, bool overlapped = false,
              DWORD access = kReadWrite, DWORD shareMode = 0);
    // Closes an open port; nothing for a closed one.
    void Close();
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

    // Line parameters from the settings; flow control off, DTR and RTS on. The SetCommState result.
    BOOL ApplySettings(const SerialSettings &settings);
    // 8N1 at the baud rate; flow mode 0 none, 1 XON/XOFF, 2 hardware (CTS/DSR with DTR and RTS
    // handshaking), other values leave the flow flags as they are. The SetCommState result.
    BOOL SetBaudAndFlow(DWORD baud, int flowMode);
    // Changes the settings by a mode text (BuildCommDCBA); false when refused.
    bool SetupFromText(const char *definition);
    bool SetTimeouts(const COMMTIMEOUTS &timeouts);
    BOOL ClearError(DWORD *errors, COMSTAT *status);
    bool GetInputQueueCount(DWORD &count);
    bool GetOutputQueueCount(DWORD &count);
    // Waits 500 ms, then reads and drops up to byteCount bytes, 256 at a time, stopping at the first
    // short read. With zero time-outs a read waits for its bytes: set time-outs first.
    void DiscardInput(DWORD byteCount);

    // Opens the port for reading and writing, exclusively, without applying settings.
    static HANDLE OpenPortHandle(int portNumber);
    // The numbers 0 .. count-1 of the ports that open (ports in use elsewhere are not listed).
    static std::vector<int> ListPorts(int count);

    HANDLE handle = INVALID_HANDLE_VALUE;
    // For the owner's overlapped transfers; zeroed when the object is built.
    DWORD ownerWords[10] = {};
    DWORD ownerValue1 = 0;
    DWORD ownerValue2 = 0;
    int portNumber = 0;
};

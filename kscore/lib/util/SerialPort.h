#pragma once
// One serial port, opened by its number. On Linux the number names a device through
// the platform's settings (platform/Comm.h: COM<n> maps to a configured device path, by default
// /dev/ttyS<n-1>).
//
// The object closes a port that is still open when it goes; an owner that closes the handle itself
// sets it back to INVALID_HANDLE_VALUE (or calls Close) as before.

#include "kscore/lib/util/ISerialPort.h"

#include <string>
#include <vector>

class SerialPort : public ISerialPort
{
public:
    static constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

    SerialPort();
    SerialPort(int portNumber, const SerialSettings &settings, bool overlapped = false,
               DWORD access = kReadWrite, DWORD shareMode = 0);
    // For overlapped ports: the two values are kept for the owner.
    SerialPort(int portNumber, const SerialSettings &settings, DWORD access, DWORD shareMode,
               DWORD ownerValue1, DWORD ownerValue2);
    ~SerialPort() override;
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
    void Close() override;
    bool IsOpen() const override { return handle != INVALID_HANDLE_VALUE; }

    // Line parameters from the settings; flow control off, DTR and RTS on. The SetCommState result.
    BOOL ApplySettings(const SerialSettings &settings) override;
    // 8N1 at the baud rate; flow mode 0 none, 1 XON/XOFF, 2 hardware (CTS/DSR with DTR and RTS
    // handshaking), other values leave the flow flags as they are. The SetCommState result.
    BOOL SetBaudAndFlow(DWORD baud, int flowMode) override;
    // Changes the settings by a mode text (BuildCommDCBA); false when refused.
    bool SetupFromText(const char *definition);
    bool SetTimeouts(const COMMTIMEOUTS &timeouts) override;
    BOOL ClearError(DWORD *errors, COMSTAT *status);
    bool GetInputQueueCount(DWORD &count) override;
    bool GetOutputQueueCount(DWORD &count) override;
    // WriteFile and ReadFile on the port; false (nothing moved) when it is closed.
    bool Write(const void *bytes, DWORD count, DWORD &done) override;
    bool Read(void *bytes, DWORD count, DWORD &done) override;
    // Waits 500 ms, then reads and drops up to byteCount bytes, 256 at a time, stopping at the first
    // short read. With zero time-outs a read waits for its bytes: set time-outs first.
    void DiscardInput(DWORD byteCount) override;
    void DiscardOutput() override;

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

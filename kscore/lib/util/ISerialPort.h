#pragma once
// A serial port as the drivers see it, so a driver's tests hand it a FakeSerialPort and compare the exact
// bytes; SerialPort is the real one over the platform's ports.

#include "platform/Comm.h"

struct SerialSettings
{
    DWORD baud = 0;
    DWORD dataBits = 8;
    DWORD parity = NOPARITY;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    DWORD stopBits = ONESTOPBIT; // 0 one, 1 one and a half, 2 two
};

class ISerialPort
{
public:
    virtual ~ISerialPort() = default;

    virtual bool IsOpen() const = 0;
    // Closes an open port; nothing for a closed one.
    virtual void Close() = 0;
    // Line parameters from the settings; flow control off, DTR and RTS on.
    virtual BOOL ApplySettings(const SerialSettings &settings) = 0;
    // 8N1 at the baud rate; flow mode 0 none, 1 XON/XOFF, 2 hardware.
    virtual BOOL SetBaudAndFlow(DWORD baud, int flowMode) = 0;
    virtual bool SetTimeouts(const COMMTIMEOUTS &timeouts) = 0;
    virtual bool GetInputQueueCount(DWORD &count) = 0;
    virtual bool GetOutputQueueCount(DWORD &count) = 0;
    // Transfers with the port's time-outs: a time-out is no failure, done tells how many bytes moved.
    virtual bool Write(const void *bytes, DWORD count, DWORD &done) = 0;
    virtual bool Read(void *bytes, DWORD count, DWORD &done) = 0;
    // Reads and drops up to byteCount bytes that are waiting.
    virtual void DiscardInput(DWORD byteCount) = 0;
    // Drops what was written and the device has not taken yet.
    virtual void DiscardOutput() = 0;
};

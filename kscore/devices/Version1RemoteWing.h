#pragma once
// The serial button wing ("Serial Buttons"): each byte its reader receives presses buttons by its bits,
// bit k+1 pressing button k for k = 0..6 in ascending order (bit 0 presses nothing); buttons 0, 1 and 2
// post "Go", "Hold" and "Back" to the show's line sink. Without a target the bytes are dropped.

#include "kscore/devices/IComPortChooser.h"
#include "kscore/devices/ICommandLineSink.h"
#include "kscore/devices/SerialButtonDriver.h"

class Version1RemoteWing
{
public:
    static constexpr const char *kName = "Serial Buttons";

    explicit Version1RemoteWing(SerialButtonDriver &reader) : mReader(reader) {}
    // Detaches itself from the reader when it is the attached wing.
    ~Version1RemoteWing();
    Version1RemoteWing(const Version1RemoteWing &) = delete;
    Version1RemoteWing &operator=(const Version1RemoteWing &) = delete;

    // Makes this the wing the reader hands its bytes to.
    void Attach() { mReader.Attach(this); }
    // The show's sink the presses go to; null drops them. Any thread.
    void SetTarget(ICommandLineSink *target);
    // Asks for the port, starting from the reader's; on confirmation the choice is stored and the reader
    // reopens on it. True when the user confirmed.
    bool Configure(IComPortChooser &chooser);

    // On the reader's thread: the presses of each byte in turn.
    void Decode(const std::uint8_t *bytes, std::size_t count);
    void ButtonPressed(int index);

private:
    SerialButtonDriver &mReader;
    std::mutex mTargetLock;
    ICommandLineSink *mTarget = nullptr;
};

/*
 * Turns bytes from a serial reader into command lines. The reader's thread calls Decode(), which
 * calls ButtonPressed() for the set bits; mTargetLock guards the target against SetTarget() on
 * another thread.
 */
#include "kscore/devices/Version1RemoteWing.h"

namespace {
constexpr int kButtons = 7;
constexpr const char *kButtonLines[] = {"Go", "Hold", "Back"};
} // namespace

Version1RemoteWing::~Version1RemoteWing()
{
    mReader.Detach(this);
}

void Version1RemoteWing::SetTarget(ICommandLineSink *target)
{
    std::lock_guard<std::mutex> lock(mTargetLock);
    mTarget = target;
}

bool Version1RemoteWing::Configure(IComPortChooser &chooser)
{
    int port = mReader.Port();
    if (!chooser.ChooseComPort(port))
        return false;
    SerialButtonDriver::StorePort(port);
    mReader.SetPort(port);
    return true;
}

void Version1RemoteWing::Decode(const std::uint8_t *bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        for (int button = 0; button < kButtons; ++button)
        {
            // Byte 0x06 has bits 1 and 2 set, so it posts "Go" and then "Hold".
            if (bytes[i] & (1u << (button + 1)))
                ButtonPressed(button);
        }
    }
}

void Version1RemoteWing::ButtonPressed(int index)
{
    // Buttons 3 to 6 are decoded but have no line, so they end here.
    if (index < 0 || index >= static_cast<int>(std::size(kButtonLines)))
        return;
    // Held through PostLine(), so once SetTarget() returns the old sink gets no more lines; a sink
    // calling SetTarget() from PostLine() would deadlock.
    std::lock_guard<std::mutex> lock(mTargetLock);
    if (mTarget)
        mTarget->PostLine(kButtonLines[index]);
}

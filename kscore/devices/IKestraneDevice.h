#pragma once
// A device of a show's engine (the serial button wing): the show hands it where its presses go, and the
// show made live attaches it, so that the one reader of the process feeds the live show's device.
// Slots after IUnknown's in the order below.

#include "kscore/devices/IComPortChooser.h"
#include "kscore/devices/ICommandLineSink.h"
#include "platform/Guid.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

struct IKestraneDevice : IUnknown
{
    static constexpr IID iid = MakeGuid("{3F8B6C14-2D7A-4E95-B061-9C4E2A7D5B38}");
    // Makes this the device its reader hands what it receives.
    virtual HRESULT Attach() = 0;
    // Lets the user choose the device's port through the chooser (a window over the caller's parent):
    // S_OK when the user confirmed (the choice is stored and the reader reopens), S_FALSE when cancelled.
    virtual HRESULT Configure(IComPortChooser *chooser) = 0;
    // The show's sink the device's command lines go to, borrowed until it is replaced; null drops them.
    virtual HRESULT SetTarget(ICommandLineSink *target) = 0;
    // The button of that index pressed, as if from the device.
    virtual HRESULT ButtonPressed(int index) = 0;
};

#pragma once
// The framework exception: an HRESULT and its message. Readers throw it by value on bad data; it is
// caught across modules, so its type is visible to every module.

#include "platform/OrxString.h"
#include "platform/Types.h"

// The framework's code for a stored object of a newer version than this program reads.
inline constexpr HRESULT kNewerStoredVersion = static_cast<HRESULT>(0x80048205);

class __attribute__((visibility("default"))) XORX
{
public:
    // The message is the code's text: the framework's own codes have texts of their own (a module
    // carries no string resources on Linux, so the module is not consulted), every other code the
    // system's text (strerror's for the errno values of the Win32 facility).
    XORX(HRESULT code, HINSTANCE module);
    // E_FAIL with the message.
    explicit XORX(const ORX::String &message);

    HRESULT hr;
    ORX::String message;
};

// The text of an HRESULT as XORX gives it; empty when the system has none.
ORX::String FormatHResultText(HRESULT code, HINSTANCE module);

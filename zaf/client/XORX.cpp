/*
 * Turns an HRESULT into a message by trying three sources in order: the framework's own texts, the
 * fixed COM texts, and strerror for the Win32 facility. A source that has no text passes the code
 * on, and when none has one the result is an empty string. XORX stores the code beside that text,
 * or E_FAIL beside a text given by the caller.
 */
#include "zaf/client/XORX.h"

#include "platform/HResult.h"

#include <cstring>

namespace {
constexpr DWORD kFacilityInterface = 4;
constexpr DWORD kFacilityWin32 = 7;

DWORD facilityOf(HRESULT code)
{
    // Drops the severity bit and keeps the 13 facility bits: 0x80048205 shifts to 0x8004, and the
    // mask leaves 4.
    return (static_cast<DWORD>(code) >> 16) & 0x1FFF;
}

// The framework's load errors of the interface facility.
const char *frameworkText(DWORD lowWord)
{
    switch (lowWord)
    {
    case 0x8200:
        return "The stream could not be read.";
    case 0x8201:
        return "The stream could not be written.";
    case 0x8202:
        return "The stream is not in a format that this program reads.";
    case 0x8203:
        return "The stream's table of shared objects is damaged.";
    case 0x8204:
    case 0x8205:
        return "A stored object is of a newer version than this program reads.";
    case 0x8206:
        return "A stored message is of a version that this program does not read.";
    case 0x8207:
        return "A stored object could not be read.";
    case 0x8208:
        return "A stored object could not be written.";
    default:
        return nullptr;
    }
}

// The COM results that have fixed system texts.
const char *comText(HRESULT code)
{
    switch (code)
    {
    case E_NOTIMPL:
        return "Not implemented";
    case E_NOINTERFACE:
        return "No such interface supported";
    case E_POINTER:
        return "Invalid pointer";
    case E_ABORT:
        return "Operation aborted";
    case E_FAIL:
        return "Unspecified error";
    case E_UNEXPECTED:
        return "Catastrophic failure";
    case E_ACCESSDENIED:
        return "Access is denied.";
    case E_HANDLE:
        return "The handle is invalid.";
    case E_OUTOFMEMORY:
        return "Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG:
        return "The parameter is incorrect.";
    case CLASS_E_NOAGGREGATION:
        return "Class does not support aggregation (or class object is remote)";
    case CLASS_E_CLASSNOTAVAILABLE:
        return "ClassFactory cannot supply requested class";
    case REGDB_E_CLASSNOTREG:
        return "Class not registered";
    case CO_E_NOTINITIALIZED:
        return "CoInitialize has not been called.";
    default:
        return nullptr;
    }
}
} // namespace

ORX::String FormatHResultText(HRESULT code, HINSTANCE)
{
    const DWORD facility = facilityOf(code);
    const DWORD lowWord = static_cast<DWORD>(code) & 0xFFFF;
    if (facility == kFacilityInterface)
    {
        // A code of this facility without a text here still goes on to comText, since
        // REGDB_E_CLASSNOTREG and other COM codes share facility 4.
        if (const char *text = frameworkText(lowWord))
            return text;
    }
    if (const char *text = comText(code))
        return text;
    // comText comes first because E_ACCESSDENIED is 0x80070005: here its low word 5 would be read
    // as an errno value and give another text.
    if (facility == kFacilityWin32 && lowWord != 0)
    {
        char buffer[512];
        // This is the GNU strerror_r: the text may lie outside buffer, so the returned pointer is
        // what counts.
        return strerror_r(static_cast<int>(lowWord), buffer, sizeof buffer);
    }
    return {};
}

XORX::XORX(HRESULT code, HINSTANCE module) : hr(code), message(FormatHResultText(code, module)) {}

XORX::XORX(const ORX::String &text) : hr(E_FAIL), message(text) {}

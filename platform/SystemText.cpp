/*
 * Turns a result code into a line of text in the caller's buffer. The code is looked up in a fixed
 * table of COM results first, then as an errno value; an empty string inside means no text and
 * becomes a return of 0 with errno set. A text that doesn't fit is refused whole, not cut.
 */
#include "platform/SystemText.h"

#include "platform/HResult.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {
struct ComText
{
    HRESULT hr;
    const char *text;
};

constexpr ComText kComTexts[] = {
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_ABORT, "Operation aborted"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
};

std::string errnoText(int error)
{
    char buffer[256];
    // The GNU form of strerror_r may return a static string and leave the buffer unused, so only
    // the returned pointer counts.
    const char *text = strerror_r(error, buffer, sizeof buffer);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return {};
    return text;
}

std::string systemText(DWORD code)
{
    for (const ComText &entry : kComTexts)
        if (static_cast<DWORD>(entry.hr) == code)
            return entry.text;
    // 0x80070002 passes 2 on, the value of ENOENT.
    if ((code & 0xFFFF0000u) == 0x80070000u)
        return errnoText(static_cast<int>(code & 0xFFFF));
    if (code < 0x10000)
        return errnoText(static_cast<int>(code));
    return {};
}
} // namespace

DWORD FormatMessageA(DWORD flags, const void *, DWORD messageId, DWORD, char *buffer, DWORD size, void *)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer)
    {
        errno = EINVAL;
        return 0;
    }
    std::string text = systemText(messageId);
    if (text.empty())
    {
        errno = ENOENT;
        return 0;
    }
    text += '\n';
    // The extra 1 is the terminator: a 10-character text plus its line break needs 12 bytes and
    // returns 11.
    if (text.size() + 1 > size)
    {
        errno = ERANGE;
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

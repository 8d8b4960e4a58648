#pragma once
// FormatMessageA for system texts. The system's errors on Linux are errno values (in the Win32
// facility of an HRESULT, see HResultFromErrno), so their texts are strerror's; the COM results the
// framework uses have texts of their own. Every text ends with a line break, as Windows' do.

#include "platform/Types.h"

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

constexpr DWORD LANG_USER_DEFAULT = 0x400;

// Only FORMAT_MESSAGE_FROM_SYSTEM is served; the code is an errno value, an HRESULT of the Win32
// facility (its low word is the errno value) or a COM result. Answers the characters written
// without the terminator; 0 when the system has no text for the code or the buffer is too small.
DWORD FormatMessageA(DWORD flags, const void *source, DWORD messageId, DWORD languageId, char *buffer,
                     DWORD size, void *arguments);

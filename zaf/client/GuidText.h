#pragma once
// A GUID with its registry text form.

#include "platform/Guid.h"

#include <string>

class GuidText
{
public:
    // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; a malformed text gives GUID_NULL.
    explicit GuidText(const char *text);

    const GUID &Guid() const { return mGuid; }
    // The text in upper-case hexadecimal with braces, made on first use and kept.
    const char *GetText();
    operator const char *() { return GetText(); }

private:
    GUID mGuid;
    std::string mText;
};

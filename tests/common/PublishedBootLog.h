#pragma once
// A boot log published under CLSID_ZAFBootLog for the life of the object; it keeps the lines written, so
// a test reads what a module reported.

#include "platform/Types.h"
#include "platform/com/COMPtr.h"

#include <string>
#include <vector>

class PublishedBootLog
{
public:
    PublishedBootLog();
    ~PublishedBootLog();
    PublishedBootLog(const PublishedBootLog &) = delete;
    PublishedBootLog &operator=(const PublishedBootLog &) = delete;
    const std::vector<std::string> &Lines() const;

private:
    class Log;
    COMPtr<Log> mLog;
    DWORD mCookie = 0;
};

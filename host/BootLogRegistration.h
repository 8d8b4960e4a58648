#pragma once
// Publishes the boot log for the run of the program and initialises the framework, whose first
// lines go into it; revokes the log at the end of the run.

#include "platform/Types.h"

#include <string>

class BootLogRegistration
{
public:
    // The log goes to the user's state folder (FindBootLogPath).
    BootLogRegistration();
    ~BootLogRegistration();
    BootLogRegistration(const BootLogRegistration &) = delete;
    BootLogRegistration &operator=(const BootLogRegistration &) = delete;

    const std::string &Path() const { return mPath; }

private:
    std::string mPath;
    DWORD mCookie = 0;
};

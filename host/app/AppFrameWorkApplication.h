#pragma once
// The host application object as the rest of the host sees it: its module and its windows. The one
// host application object of the process registers itself here for its lifetime; until then (and in
// tests that make none) nothing answers.

#include "platform/Types.h"

class AppFrameWorkApplication
{
public:
    virtual HINSTANCE GetModuleHandle() = 0;
    // Null while there is no main frame.
    virtual HWND GetMainWindowHandle() = 0;
    // Null while there is no main frame or it has no MDI client.
    virtual HWND GetClientWindowHandle() = 0;

protected:
    AppFrameWorkApplication() = default;
    AppFrameWorkApplication(const AppFrameWorkApplication &) = delete;
    AppFrameWorkApplication &operator=(const AppFrameWorkApplication &) = delete;
    ~AppFrameWorkApplication() = default;
};

// The process's host application object, or null while none exists.
AppFrameWorkApplication *GetHostApplication();
// Set by the host application object when it is made, and back to null when it goes.
void SetHostApplication(AppFrameWorkApplication *application);

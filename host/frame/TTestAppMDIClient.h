#pragma once
// The main frame's MDI client: it takes the window layer's own cascade, tile and arrange commands away
// (the host's Window commands do that work), and it takes files dropped on it and hands them to the
// main frame as WM_DROPFILES.

#include "platform/owl/FileDrops.h"
#include "platform/owl/TMDIClient.h"

class TTestAppMDIClient : public TMDIClient
{
public:
    explicit TTestAppMDIClient(TModule *module = nullptr);

    DECLARE_RESPONSE_TABLE(TTestAppMDIClient);

protected:
    void SetupWindow() override;

private:
    void CmIgnored() {}
    void CeIgnored(TCommandEnabler &) {}
    // Hands the message on to the frame at once.
    LRESULT EvDropFiles(WPARAM wParam, LPARAM lParam);
};

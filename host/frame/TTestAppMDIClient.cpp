/*
 * Gives the cascade, tile and arrange commands empty handlers, so that those of TMDIClient do not
 * run, and passes dropped files to the parent window.
 */
#include "host/frame/TTestAppMDIClient.h"

#include "platform/owl/FrameMessages.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(TTestAppMDIClient, TMDIClient)
    EV_COMMAND(CM_CASCADECHILDREN, CmIgnored),
    EV_COMMAND(CM_TILECHILDREN, CmIgnored),
    EV_COMMAND(CM_ARRANGEICONS, CmIgnored),
    EV_COMMAND_ENABLE(CM_CASCADECHILDREN, CeIgnored),
    EV_COMMAND_ENABLE(CM_TILECHILDREN, CeIgnored),
    EV_COMMAND_ENABLE(CM_ARRANGEICONS, CeIgnored),
    EV_MESSAGE(WM_DROPFILES, EvDropFiles),
END_RESPONSE_TABLE;
// clang-format on

TTestAppMDIClient::TTestAppMDIClient(TModule *module) : TMDIClient(module) {}

void TTestAppMDIClient::SetupWindow()
{
    TMDIClient::SetupWindow();
    // Needs the window's handle, which does not exist yet in the constructor.
    DragAcceptFiles(GetHandle(), true);
}

LRESULT TTestAppMDIClient::EvDropFiles(WPARAM wParam, LPARAM lParam)
{
    // Sent, not posted, so the parent has dealt with the files before this returns.
    return GetParent() ? GetParent()->SendMessage(WM_DROPFILES, wParam, lParam) : 0;
}

#pragma once
// The main frame's MDI client: it takes the window layer's own cascade, tile and arrange commands away
// (the host's Window commands do that work), and it accepts files dropped on it and hands them to the
// main frame as WM_DROPFILES.

#include "platform/OrxString.h"
#include "platform/owl/TMDIClient.h"

#include <vector>

// WM_DROPFILES as the host's windows send it: lParam points to the dropped paths in drop order
// (DroppedFiles), valid while the message is handled. It is always sent, never posted.
using DroppedFiles = std::vector<ORX::String>;

class TTestAppMDIClient : public TMDIClient
{
public:
    explicit TTestAppMDIClient(TModule *module = nullptr);

    DECLARE_RESPONSE_TABLE(TTestAppMDIClient);

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;

private:
    void CmIgnored() {}
    void CeIgnored(TCommandEnabler &) {}
    // Hands the message on to the frame at once.
    LRESULT EvDropFiles(WPARAM wParam, LPARAM lParam);
    void Dropped(const DroppedFiles &paths);
};

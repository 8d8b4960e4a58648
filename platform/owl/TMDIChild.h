#pragma once
// A child frame of an MDI client, over a QMdiSubWindow in the client's QMdiArea. It is a frame window:
// its client window fills the area below its caption. The user's window commands reach it as
// WM_SYSCOMMAND before they act: a click on the caption's maximise, minimise, restore or close button
// gives SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE or SC_CLOSE, and a double click on the caption gives
// SC_MAXIMIZE (or SC_RESTORE when maximised) with HTCAPTION in the four low bits, as Windows sends it.
// The default processing carries the command out. A move or resize with the mouse is bracketed by
// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE. A child closed through WM_CLOSE (or CloseChildren)
// deletes its own object once its window is destroyed.

#include "platform/owl/TFrameWindow.h"

class QRect;
class TMDIClient;

class TMDIChild : public TFrameWindow
{
public:
    TMDIChild(TMDIClient &parent, const ORX::String &title = {}, TWindow *clientWindow = nullptr,
              bool shrinkToClient = false, TModule *module = nullptr);
    ~TMDIChild() override;

    TMDIClient *GetMDIClient() const;

    bool IsMaximized() const;
    bool IsMinimized() const;
    // The child's rectangle in its normal (restored) state, in the MDI client's client coordinates.
    TRect GetNormalRect() const;
    // Places the child's normal rectangle; a maximised or minimised child keeps its state and takes the
    // rectangle when it is restored.
    void SetNormalRect(const TRect &rect);

    void Destroy(int retVal = 0) override;
    void CloseWindow(int retVal = 0) override;

    // Called by the child's widget when it has been moved or sized while normal.
    void RememberNormalRect(const QRect &geometry);

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;
    TRect GetClientWindowArea() const override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TRect mNormalRect;
    bool mDeleting = false;
};

#pragma once
// The client window of an MDI frame, over a QMdiArea: it holds the MDI children, knows the active one
// and tells them about activation (WM_MDIACTIVATE to the child deactivated, then to the child activated,
// wParam the one deactivated and lParam the one activated, either null), and arranges them: cascade,
// tile side by side (vertical) or stacked (horizontal), minimised children in a row at the bottom, and
// closing them all. The MDI messages (WM_MDIACTIVATE, WM_MDICASCADE, WM_MDITILE, ...) sent to the client
// do the same, and its response table answers the Window-menu commands CM_CASCADECHILDREN and the
// others, which a subclass may take away with entries of its own.

#include "platform/owl/FrameMessages.h"
#include "platform/owl/TWindow.h"

#include <vector>

class QMdiArea;
class QMdiSubWindow;
class TMDIChild;

class TMDIClient : public TWindow
{
public:
    // The frame that is given the client adopts it as its child.
    explicit TMDIClient(TModule *module = nullptr);
    ~TMDIClient() override;

    QMdiArea *GetMdiArea() const;
    // The children whose windows exist, in creation order.
    std::vector<TMDIChild *> GetMDIChildren() const;
    TMDIChild *GetActiveMDIChild() const;
    // Activates the child (restoring it when it is minimised).
    void ActivateChild(TMDIChild &child);

    void CascadeChildren();
    void TileChildren(UINT how = MDITILE_VERTICAL);
    void ArrangeIcons();
    // Closes every child when each of them may close; false (and nothing closed) when one refuses.
    bool CloseChildren();

    void CmCascadeChildren() { CascadeChildren(); }
    void CmTileChildren() { TileChildren(MDITILE_VERTICAL); }
    void CmTileChildrenHoriz() { TileChildren(MDITILE_HORIZONTAL); }
    void CmArrangeIcons() { ArrangeIcons(); }
    void CmCloseChildren() { CloseChildren(); }
    // The Window-menu commands are enabled while there is a child.
    void CmChildActionEnable(TCommandEnabler &commandEnabler);

    // Called by a child whose window is going: the client stops counting it as active and, unless the
    // client itself is going, activates the child that was active before it.
    void ChildDestroying(TMDIChild &child);

    void Destroy(int retVal = 0) override;

    DECLARE_RESPONSE_TABLE(TMDIClient);

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SubWindowActivated(QMdiSubWindow *window);
    // Where children are arranged: the area's viewport, in the client's coordinates of the children.
    TRect ArrangeArea() const;
    std::vector<TMDIChild *> ChildrenInState(bool minimized) const;

    HWND mActive = nullptr;
    bool mDestroying = false;
};

// Sends the MDI arrangement messages to an MDI client window.
void CascadeWindows(HWND mdiClient);
void TileWindows(HWND mdiClient, UINT how);
void ArrangeIconicWindows(HWND mdiClient);

#pragma once
// A view whose window hosts other views of the same show as tabs: a tab strip across the top, one hosted
// view's window under it at a time, and a last tab "New tab" that shows the chooser of further views. It is
// the framework's site factory for the views it asks the show to make: each view the show makes for it
// becomes a tab before "New tab", captioned with its view class's name. A right click on the strip or the
// empty area offers "Add Tab...", "Close" and (on a tab) "Properties...". The tab shown is the application's
// active context, and its view class's current view, from when the window's own view site becomes active:
// the menus offer the commands of the view it shows, and each (Undo and Redo among them) reaches that view.
// GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/ViewBase.h"

#include <memory>
#include <vector>

class ClientSite;
class NewTabWindow;
struct IClientWindowSiteClass;
struct ISubject;
struct IZAFApplication;

class MultiViewSite : public TWindow, public ViewBase
{
public:
    static constexpr int kTabControlId = 1;
    // The tab menu's items.
    enum TabMenuItem : UINT
    {
        kAddTab = 1,
        kCloseTab = 2,
        kTabProperties = 3,
    };

    MultiViewSite(TWindow *parent, IDocument *document, TModule *module);
    ~MultiViewSite() override;

    // Asks the show for a view of the class with this window as its site factory; the tab comes when the
    // show makes the view (none when it makes none, or activates the one view a class allows).
    void AddTabView(DWORD viewClassId);
    // Ignored past the last tab.
    void SelectTab(int index);
    void SelectLastViewTab();
    void CloseTab(int index);
    // The document manager's chooser of view classes; no tab when it offers none.
    void AddTabFromChooser();
    void ShowTabProperties(int index);

    int GetSiteCount() const { return static_cast<int>(mSites.size()); }
    int GetCurrentTab() const { return mCurrent; }
    TTabControl *GetTabControl() const { return mTabs; }
    NewTabWindow *GetChooser() const { return mChooser; }
    // The chooser for the last tab, else the hosted view's window.
    TWindow *GetTabWindow(int index) const;
    IClientWindowSiteClass *GetSiteFactory() const;
    // The strip's height: the tab font's and 10 pixels.
    int GetStripHeight() const;
    // Posted when the window's own view site became the active context: the tab shown takes its place.
    static constexpr UINT kActivateTabMessage = WM_USER + 0x51;

    DECLARE_RESPONSE_TABLE(MultiViewSite);

protected:
    void SetupWindow() override;
    void EvSize(UINT sizeType, const TSize &size);
    void EvDestroy();
    void EvContextMenu(HWND window, const TPoint &point);
    void EvTabChange(NMHDR &header);
    LRESULT EvActivateTab(WPARAM, LPARAM);

private:
    class Sites;
    friend class Sites;
    class ContextListener;
    class TabContext;
    // Whether the context is the view site that holds this window.
    bool isOwnSite(IUnknown *context) const;
    // The tab shown becomes the active context.
    void activateTabContext();
    // The tab's context stops being the active context (when it is) and lets its site go.
    void forgetContext(std::size_t index);
    void addView(IUnknown *view, ClientSite **made);
    void showCurrent();
    void layout();
    void closeAll();

    std::unique_ptr<Sites> mSiteFactory;
    COMPtr<IZAFApplication> mApplication;
    COMPtr<ISubject> mApplicationSubject;
    std::unique_ptr<ContextListener> mContextListener;
    std::vector<std::unique_ptr<ClientSite>> mSites;
    // The context of each site, in the sites' order.
    std::vector<COMPtr<TabContext>> mContexts;
    TTabControl *mTabs;
    int mCurrent = 0;
    TFont mTabFont;
    NewTabWindow *mChooser;
};

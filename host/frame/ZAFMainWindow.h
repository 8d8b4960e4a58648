#pragma once
// The host's one top-level window: a decorated MDI frame whose client is the host's MDI client and
// whose menu bar and accelerators are built from the framework's commands that the current context
// admits, rebuilt whenever the commands or the context change. Menu items and keys carry window
// command ids, which the frame hands to the command class; the command's handler says whether its
// item is enabled and what it reads. The frame keeps its placement in the registry value "Position",
// records the open document files in "ZAF.ini" when it closes (and when the program is ended from outside,
// which closes no window), and makes the view sites' class object and the process's macro player.

#include "host/frame/FrameCommandRouter.h"
#include "host/frame/TTestAppMDIClient.h"
#include "host/macros/MacroPlayer.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TMDIFrame.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <functional>
#include <string>

class ClientWindowSiteClass;
class CurrentContext;
class NotificationObserver;

// The frame's answer to a query whether the system may suspend, and the power events that ask it.
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr WPARAM PBT_APMQUERYSUSPEND = 0;
inline constexpr WPARAM PBT_APMSUSPEND = 4;
inline constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;

// What the frame stands on besides the framework and the application.
struct MainWindowServices
{
    // The folder of "ZAF.ini" (ending in '/'); the user's settings folder when empty.
    std::string iniFolder;
    // Told about files dropped on the frame, in drop order.
    std::function<void(const DroppedFiles &paths)> dropFiles;
    MacroPlayerServices macroPlayer;
};

class ZAFMainWindow : public TDecoratedMDIFrame
{
public:
    // The frame adopts the MDI client. The application is held with a reference; its registry root
    // keeps the placement, which is read here: a first start shows the frame over most of the screen.
    ZAFMainWindow(IZAFApplication *application, const ORX::String &title, UINT menuResourceId,
                  TTestAppMDIClient &client, bool trackMenuSelection, TModule *module,
                  MainWindowServices services = {});
    ~ZAFMainWindow() override;

    // The frame may close when the document manager closed every document.
    bool CanClose() override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
    void EvCommandEnable(TCommandEnabler &commandEnabler) override;
    // The status-bar or tool-tip text of a framework command; nothing for other ids.
    int GetHintText(UINT id, char16_t *buffer, int size, THintText hintType) const override;

    // The context whose commands the menu bar shows, or null.
    IUnknown *CurrentContextObject() const;
    // The user turned to the frame's menus: they act on the frame's active child, also while a view site in a
    // frame of its own had been in front, so that child's view site is the active one again before the menu
    // opens and asks its entries.
    void MenuBarPressed() override;
    // The program is ended from outside, its windows never asked whether they may close: the frame keeps
    // what its close keeps (its placement, the open documents for the next start), then asks every open
    // document to keep its unsaved changes without a question (a show makes its backup).
    void EndingFromOutside();

    DECLARE_RESPONSE_TABLE(ZAFMainWindow);

protected:
    // Makes the menu bar and the accelerators of no context, and the macro player.
    void SetupWindow() override;

private:
    void Rebuild();
    void RestorePlacement();
    void StorePlacement();
    void RecordOpenDocuments();

    void EvClose();
    // The frame in front again: the view site that was active in it (its active MDI child) is again, after a
    // view site in a frame of its own had been.
    void EvActivate(UINT state, bool minimized, HWND other);
    LRESULT EvPowerBroadcast(WPARAM wParam, LPARAM lParam);
    LRESULT EvDropFiles(WPARAM wParam, LPARAM lParam);

    COMPtr<IZAFApplication> mApplication;
    MainWindowServices mServices;
    FrameCommandRouter mRouter;
    COMPtr<ClientWindowSiteClass> mSiteClass;
    COMPtr<CurrentContext> mContext;
    COMPtr<NotificationObserver> mCommandsObserver;
    COMPtr<ISubject> mApplicationSubject;
    COMPtr<ISubject> mCommandsSubject;
    ORX::String mRegistryRoot;
    bool mMacroPlayerMade = false;
};

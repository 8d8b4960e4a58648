#pragma once
// The application object of the window layer: the program's module, the owner of the process's one Qt
// application and of the main window, the last stop of command routing (its own response table) and the
// source of the idle tick, on which windows update their command enablers. It runs the event loop;
// SIGTERM, SIGINT and SIGHUP end the loop without a close of the program's windows (nobody may be there to
// answer their questions): the application is told so (EndingFromOutside) and shut-down runs. A second
// SIGTERM or SIGINT while it ends ends the process at once. The display going away is told to the
// application as well (DisplayLost) before Qt ends the process.

#include "platform/Module.h"
#include "platform/owl/ResponseTable.h"
#include "platform/owl/TModule.h"
#include "platform/owl/WindowMessages.h"

#include <memory>

class DisplayWatch;
class QApplication;
class TerminationSignals;
class TWindow;

class TApplication : public TModule, public TEventHandler
{
public:
    // The Qt application sees only the program name, never the real command line. The name is the
    // module's name too.
    explicit TApplication(const char *name, HINSTANCE instance = kProgramModule);
    ~TApplication() override;
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Makes the main window (InitMainWindow), creates it and shows it with the show command. 0 on
    // success, -1 when the main window could not be created.
    virtual int Start();
    // Runs the event loop until the program is asked to end; answers the loop's result. When a signal from
    // outside ended it, EndingFromOutside runs before it returns.
    int MessageLoop();
    // Ends the running loop with the given result.
    static void Quit(int result);

    // The main window, owned by the application; setting one hands the previous one to the caller.
    TWindow *GetMainWindow() const { return mMainWindow; }
    TWindow *SetMainWindow(TWindow *window);
    // Called when the main window is deleted by someone else.
    void ForgetMainWindow(TWindow *window);

    // How Start shows the main window (SW_xxx); SW_SHOWNORMAL unless changed.
    int GetCmdShow() const { return mCmdShow; }
    void SetCmdShow(int cmdShow) { mCmdShow = cmdShow; }

    // Whether the program may end: asks the main window.
    virtual bool CanClose();
    // Work done when the event loop has nothing else to do, with the number of idle calls since the last
    // event (always 0: the loop is asked again only after the next event). The default passes it to the
    // main window, whose command enablers are updated there.
    virtual bool IdleAction(long idleCount);

    QApplication *Qt() const { return mQt.get(); }

protected:
    // Makes the main window with SetMainWindow; the default makes none.
    virtual void InitMainWindow() {}
    // The program is being ended from outside (a kill, Ctrl+C, the terminal or the desktop session gone)
    // and no window was asked whether it may close: called once, after the event loop has ended and before
    // any window goes, with no event loop running, so the application can keep without a question what must
    // outlive the run (the default DisplayLost calls it too, from inside the loop, when the display has
    // gone). The default does nothing.
    virtual void EndingFromOutside() {}
    // The connection to the display broke (the X server ended or restarted, an ssh link that carried it
    // dropped): no window can be reached any more, and the window system ends the process (Qt's exit(1),
    // through the at-exit list) as soon as this returns. Called once, on the GUI thread, from inside the
    // event loop where it found the connection broken; it must run no event loop and touch no window. The
    // default treats it as an end from outside (EndingFromOutside).
    virtual void DisplayLost() { EndingFromOutside(); }

private:
    void RunIdle();
    friend class DisplayWatch;

    int mArgc = 1;
    char *mArgv[2];
    std::unique_ptr<QApplication> mQt;
    TerminationSignals *mSignals = nullptr;
    DisplayWatch *mDisplayWatch = nullptr;
    TWindow *mMainWindow = nullptr;
    int mCmdShow = SW_SHOWNORMAL;
    bool mInIdle = false;
};

// The process's application object, or null when none exists.
TApplication *GetApplicationObject();

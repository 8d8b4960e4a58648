#pragma once
// The binding of a control window to an adjuster: the control shows the adjuster's value, range or state,
// follows its change notifications as an observer on the framework's event map, and turns the user's input
// into the adjuster's actions, which it runs through its executor (the document's undo history) or, without
// one, at once. Each adjuster control class is one window of the window layer and this binding.
//
// A control bound before its window exists shows its adjuster when the window is set up. The control keeps
// one reference on its adjuster while bound; the window owns the control, so the observer's count never
// deletes it. An adjuster that counts no references (a member of the page or dialog that also holds the
// control's window, and so destroyed before the window layer deletes the child windows) unbinds the
// control as it ends, so the control never reaches it afterwards.

#include "kscore/lib/adjust/Adjuster.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/MessageHook.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IZAFEventMap.h"

class TWindow;

// The room a control asks for in a form's row, in pixels.
struct ControlLayoutSize
{
    // The height the row needs.
    int rowHeight = 0;
    // The height of the control's window (a drop-down list's includes its list).
    int windowHeight = 0;
    int preferredWidth = 0;
};

// The measures a form of adjuster controls is laid out by: the font's average character width and height
// (tmAveCharWidth, tmHeight) and the heights of the scroll bars' parts (SM_CYVSCROLL, SM_CYHSCROLL).
struct AdjusterFormMetrics
{
    int aveCharWidth = 0;
    int charHeight = 0;
    int cyVScroll = 0;
    int cyHScroll = 0;

    // The font's (null: the window's own font's) on this screen.
    static AdjusterFormMetrics Of(const TWindow &window, const TFont *font);
};

class AdjusterControl : public UnownedComObject<IObserver>, private AdjusterBinding
{
public:
    // With the flag set the control also follows the adjuster's own message id (its value changes), else
    // only the range and state broadcasts.
    explicit AdjusterControl(bool subscribeToValue);
    // Unbinds and lets the executor go.
    ~AdjusterControl() override;
    AdjusterControl(const AdjusterControl &) = delete;
    AdjusterControl &operator=(const AdjusterControl &) = delete;

    // The event map calls back once the control is attached: it subscribes to what it shows.
    HRESULT Subscribe(IUnknown *subject) override;
    // The range broadcast shows the range, the state broadcast the state, anything else the value.
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

    // Binds the control (null: unbinds it), then shows the value and the state. Binding the adjuster
    // already bound does nothing.
    virtual void SetAdjuster(Adjuster *adjuster);
    // The same for an adjuster handed out as its interface.
    void SetAdjuster(IAdjuster *adjuster);
    Adjuster *GetAdjuster() const { return mAdjuster.get(); }

    // The room the control asks for in a form laid out by the metrics: by default a row of a scroll
    // bar's arrow height, a window 4 pixels higher and 30 average characters wide.
    virtual void GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size);
    virtual void ShowValue() {}
    virtual void ShowRange() {}
    virtual void ShowState() {}

    // Runs the action (null: nothing) through the executor, or without one at once, showing the value
    // after.
    void ExecuteAction(IAction *action);
    // The executor the control's actions run through (null: none), held with a reference.
    void SetExecutor(IExecutor *executor);
    IExecutor *GetExecutor() const { return mExecutor.get(); }

    // The control's window.
    virtual TWindow &GetControlWindow() = 0;
    // Makes the control's windows in a parent that exists already; false when one could not be made.
    virtual bool CreateWindows();
    // Places the control in a form's row: its window at the rectangle.
    virtual void Place(const TRect &rect);
    virtual void SetWindowsFont(const TFont &font);
    // Deletes the control's windows, this control with them.
    virtual void DeleteWindows();

protected:
    // Hears the messages that the control's window sends its parent (its notifications and scroll
    // reports) before the parent does, through ParentMessage; from the control's SetupWindow.
    void HookParent();
    virtual void ParentMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether a parent's message is a notification of this control (WM_COMMAND with its id and handle).
    bool IsOwnNotification(UINT message, WPARAM wParam, LPARAM lParam, UINT code);

private:
    void Detach();
    void AdjusterEnding(Adjuster *adjuster) override;

    bool mSubscribeToValue;
    COMPtr<IExecutor> mExecutor;
    COMPtr<Adjuster> mAdjuster;
    ScopedMessageHook mParentHook;
};

#pragma once
// The control classes that dialog resources name and that control objects make. A class makes the Qt
// widget for one resource item and reports the control's notifications through the ControlNotify it is
// given: WM_COMMAND codes (BN_CLICKED, EN_CHANGE, ...), WM_NOTIFY records and WM_HSCROLL or WM_VSCROLL,
// all to the window that holds the control. The built-in classes are "button" (push buttons, check boxes,
// radio buttons and group boxes by their BS_ style), "edit", "static", "combobox", "listbox",
// "scrollbar" and the common controls of CommonControls.h. Libraries register their own classes by name.
//
// A control is driven by messages (SendControlMessage, or SendMessage to its handle): WM_SETTEXT,
// WM_GETTEXT and WM_GETTEXTLENGTH for every class, and each class's own (BM_, EM_, CB_, LB_, SBM_, ...).

#include "platform/OrxString.h"
#include "platform/owl/DialogResource.h"
#include "platform/owl/WindowMessages.h"

#include <functional>

class QKeyEvent;
class QWidget;

class ControlNotify
{
public:
    // Sends a message to the window that holds the control and answers its result.
    using Sender = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;
    // The control's handle, asked for when a notification goes out.
    using HandleSource = std::function<HWND()>;

    ControlNotify() = default;
    ControlNotify(int id, Sender send, HandleSource handle)
        : mId(id), mSend(std::move(send)), mHandle(std::move(handle))
    {
    }

    int GetId() const { return mId; }
    HWND Handle() const { return mHandle ? mHandle() : nullptr; }
    // WM_COMMAND with the control's id, the code and the control's handle.
    void operator()(UINT notifyCode) const;
    // WM_NOTIFY with the header filled in (handle, id, code); answers the holder's result.
    LRESULT Notify(NMHDR &header, UINT code) const;
    // WM_HSCROLL or WM_VSCROLL with the code, the position's low 16 bits and the control's handle.
    void Scroll(UINT message, UINT code, int position) const;
    // Any message to the holder.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return mSend ? mSend(message, wParam, lParam) : 0;
    }

private:
    int mId = 0;
    Sender mSend;
    HandleSource mHandle;
};

using DialogControlFactory =
    std::function<QWidget *(const DialogItem &item, QWidget *parent, ControlNotify notify)>;

// Registers a control class under its name (compared without regard to case); a later registration of
// the same name replaces the earlier one. GUI thread.
void RegisterDialogControlClass(const char *className, DialogControlFactory factory);
// The factory of a class, or null when no class has that name.
const DialogControlFactory *FindDialogControlClass(const char *className);

// The message side of a control class's widget: a widget of a registered class that is one of these
// answers its class's messages.
class ControlWidget
{
public:
    virtual ~ControlWidget() = default;
    // Handles a message of the class; false when the class has no such message.
    virtual bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) = 0;
};

// A message to a control's widget: its class's own, then the text messages. 0 for anything else.
LRESULT SendControlMessage(QWidget *control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The text of edits, buttons, statics, group boxes and the edit text or selection of combo boxes.
ORX::String GetControlText(QWidget *control);
void SetControlText(QWidget *control, const ORX::String &text);

namespace owl_detail {
// Copies UTF-8 text into a caller's buffer of size bytes, cut at a character and always ended by a 0
// (nothing when size is 0); answers the bytes copied without the 0.
LRESULT CopyText(const std::string &text, char *buffer, std::size_t size);
// The registration of the common controls' classes, made with the built-in ones.
void RegisterCommonControlClasses();
// Puts a control just made in its parent's radio group: a group runs, in the order the controls are made,
// from a control with WS_GROUP to the next one, and its radio buttons exclude each other; the controls
// between them (an icon, a field of one of the choices) leave the group as it is.
void JoinRadioGroup(QWidget *control, DWORD style);
// Return, or the keypad's Enter, with no other modifier: the key with which the dialog manager presses a
// dialog's button.
bool IsDialogReturn(const QKeyEvent &event);
// Whether the widget lies in a dialog (its window is one), where the dialog manager's keys hold: Return
// presses a push button, Tab moves the keyboard on.
bool InDialog(const QWidget *widget);
} // namespace owl_detail

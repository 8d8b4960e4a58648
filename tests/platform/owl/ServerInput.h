#pragma once
// The user's mouse and keyboard on the X server of the test run, driven by xdotool: the pointer moved onto
// a point of a widget and its button clicked there, keys pressed into whichever window has the focus. The
// events come to the program as the window system delivers them, to the window under the pointer and the
// widget with the focus, so what lies on top, focus, activation and radio groups are the real ones. Each
// call returns once xdotool has sent its events; the test then waits, bounded, for what they are to do.

#include "platform/owl/TWindow.h"

#include <QPoint>

#include <cstdint>
#include <memory>
#include <string>

class QLineEdit;
class QWidget;

// The left button (or another: 3 the right one, 4 and 5 a wheel notch up and down) clicked at the point of
// the widget, in its own coordinates; a count of 2 is a double click. False when xdotool failed.
bool ClickThroughServer(QWidget *widget, QPoint at, int button = 1, int count = 1);
// At the centre of the widget.
bool ClickThroughServer(QWidget *widget);
// The pointer moved onto the point of the widget, no button pressed; returns once the X server has it
// there.
bool MoveThroughServer(QWidget *widget, QPoint at);
// The button pressed, or let go, where the pointer is: a drag is a press, moves and a release.
bool PressButtonThroughServer(int button = 1);
bool ReleaseButtonThroughServer(int button = 1);
// Keys as xdotool names them, one after the other ("Escape", "Down Down", "ctrl+a").
bool PressThroughServer(const std::string &keys);
// The text typed character by character, no modifier held (a text starting with "-" too; nothing for an
// empty text).
bool TypeThroughServer(const std::string &text);
// The text typed over what the field (which has the keyboard) holds, all of it selected and deleted first,
// until the field shows exactly that text: a key a loaded X server lost, or one that came while a
// completion popup was being shown, is typed again. False after three attempts; *shown then tells what
// the field held.
bool TypeOverThroughServer(QLineEdit *field, const std::string &text, std::string *shown = nullptr);
// Return pressed to the window (which has the keyboard) until it has gone: a Return that came while a
// completer listed its match in a popup only closed the list, as it does for a user, who presses it again.
// Each Return is given its time once the X server has handed it over. False when xdotool failed or the
// window stays after three.
bool ReturnUntilGone(QWidget *window);
// The text pasted over what the field (which has the keyboard) holds, as a user pastes a name copied from
// elsewhere: the text put on the clipboard, then Ctrl+A, Backspace and Ctrl+V pressed; again until the field
// shows exactly that text. Characters no key of the keyboard gives (a no-break space) come in so. False after
// three attempts.
bool PasteOverThroughServer(QLineEdit *field, const std::string &text);
// The top-level window asked to close as another client asks it (a session manager, a script):
// WM_DELETE_WINDOW sent to it through a connection of its own. Returns once the X server has taken the
// message; the program hears it when its event loop next reads the server, also from a menu's or a drag's own
// loop. False when the server could not be reached.
bool CloseThroughServer(QWidget *window);
// The same for the X server's window of that id (as xdotool search names it), a window of any client.
bool CloseThroughServer(std::uint32_t windowId);
// Closes the window through the server (CloseThroughServer) as soon as a pop-up menu shows, from the
// menu's own loop, once; whether it did is asked after the menu has gone.
class CloseWhenPopupShows
{
public:
    explicit CloseWhenPopupShows(QWidget *window);
    ~CloseWhenPopupShows();
    CloseWhenPopupShows(const CloseWhenPopupShows &) = delete;
    CloseWhenPopupShows &operator=(const CloseWhenPopupShows &) = delete;
    bool Sent() const { return mSent; }

private:
    struct Watch;
    std::unique_ptr<Watch> mWatch;
    bool mSent = false;
};

// Presses the keys through the server (PressThroughServer) as soon as a pop-up shows, from the pop-up's own
// loop when it has one (a context menu run where it was asked for), once: "Escape" closes it as a user
// does. Whether it did is asked after the pop-up has gone.
class PressWhenPopupShows
{
public:
    explicit PressWhenPopupShows(std::string keys);
    ~PressWhenPopupShows();
    PressWhenPopupShows(const PressWhenPopupShows &) = delete;
    PressWhenPopupShows &operator=(const PressWhenPopupShows &) = delete;
    bool Sent() const { return mSent; }

private:
    struct Watch;
    std::unique_ptr<Watch> mWatch;
    bool mSent = false;
};

// A top-level window that goes with its object when it is closed, as a view's frame does: the slot that
// holds it lets it go.
class ClosingWindow : public TWindow
{
public:
    ClosingWindow(std::unique_ptr<TWindow> &slot, const ORX::String &title)
        : TWindow(nullptr, title), mSlot(slot)
    {
    }
    void CloseWindow(int retVal) override
    {
        if (!CanClose())
            return;
        Destroy(retVal);
        if (mSlot.get() == this)
            mSlot.reset();
    }

private:
    std::unique_ptr<TWindow> &mSlot;
};

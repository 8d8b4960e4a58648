#pragma once
// What the dialog tests do as a user: show the dialog on the X server and make it the active window, click
// into a field and type, press keys, click buttons, and keep a picture of the dialog as the screen shows it.

#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"

#include <string>

class QWidget;
class QPoint;

// Shows the dialog and makes it the active window; false when the window system did not.
bool ShowAndActivate(TDialog &dialog);
// Gives the control the keyboard focus as a click into it does; false when it did not get it.
bool FocusItem(TDialog &dialog, int id);
// Clicks into the field, selects all of its text and types the text in its place.
bool TypeInto(TDialog &dialog, int id, const char *text);
// Tab, as the user leaves a field: the field loses the focus to the next one.
bool LeaveField();
void ClickButton(TDialog &dialog, int id);
// A click of the button (1 left, 3 right) at the point of the widget (its middle when none), through the X
// server as a user's mouse gives it; false when xdotool failed.
bool ClickOnScreen(QWidget *widget, int button = 1);
bool ClickOnScreen(QWidget *widget, QPoint at, int button = 1);
// Keys (xdotool's names) pressed through the X server to the window that has the keyboard.
bool KeyOnScreen(const char *keys);
// The dialog as the screen shows it, saved under the name in the artifacts folder.
bool SavePicture(TDialog &dialog, const std::string &name);
// The text of a message box without its caption, for failure messages.
std::string Said(const ScriptedModalResponder &script);

// Fields and items through the X server, as the user's own pointer and keyboard (ServerInput.h): a click into
// the item, false when it did not take the focus; a click into the field, Ctrl+A, BackSpace and the text
// typed key by key, false unless the field then shows the text (or what a field that filters its keys is to
// show).
bool ClickItemThroughServer(TDialog &dialog, int id);
bool TypeIntoThroughServer(TDialog &dialog, int id, const std::string &text);
bool TypeIntoThroughServer(TDialog &dialog, int id, const std::string &text, const std::string &shown);
// Tab pressed until the item has the focus (at most once for every control of the dialog).
bool TabToThroughServer(TDialog &dialog, int id);
// Into the item that has the focus: Ctrl+A, BackSpace and the text, as TypeIntoThroughServer.
bool TypeHereThroughServer(TDialog &dialog, int id, const std::string &text);

// An owner window on the screen and a scripted modal service for each test.
class DialogTest : public OwlTest
{
protected:
    void SetUp() override;

    TWindow owner;
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
};

#pragma once
// What the dialogs' window tests share: an owner window, the scripted modal service, a dialog shown and
// active on the screen, clicks and typing into its controls by id as a user makes them, and its picture.

#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <string>

class DialogTest : public OwlTest
{
protected:
    void SetUp() override;

    // Shows the dialog, makes it the active window and waits until the screen shows it.
    static bool Present(TDialog &dialog);
    // A left click on the control, a button pressed as the user presses it.
    static void Click(TDialog &dialog, int id);
    // Clicks into the edit, selects its text and types the new text over it.
    static bool TypeInto(TDialog &dialog, int id, const char *text);
    // Gives the combo box the focus and presses the down arrow so many times.
    static bool PressDown(TDialog &dialog, int id, int times);
    static bool IsEnabled(TDialog &dialog, int id);
    // The dialog as the screen shows it, saved in the artifacts folder under the name.
    static bool SavePicture(TDialog &dialog, const std::string &name);

    TWindow owner;
    ScriptedModalResponder script;
};

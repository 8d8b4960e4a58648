#pragma once
// The one way into a modal loop: message boxes, modal dialogs and pop-up menus go through here. In the
// program they are real Qt modal loops; a responder installed by a test (or a headless run) answers them
// instead, without showing anything, and can see what was asked.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"
#include "platform/owl/WindowMessages.h"

#include <vector>

struct IDataObject;
class TCommonDialog;
class TDialog;
class TPopupMenu;
class TWindow;

struct MessageBoxRequest
{
    HWND owner = nullptr;
    ORX::String text;
    ORX::String caption;
    UINT flags = MB_OK;
};

struct PopupMenuRequest
{
    HWND owner = nullptr;
    TPoint point; // screen coordinates
    const TPopupMenu *menu = nullptr;
    UINT flags = 0; // TPM_xxx
};

class ModalResponder
{
public:
    virtual ~ModalResponder() = default;
    // The answer to a message box: one of its buttons' results (IDOK, IDYES, ...).
    virtual int AnswerMessageBox(const MessageBoxRequest &request) = 0;
    // Works a modal dialog that is created and set up but not shown, and answers the result the dialog
    // ended with.
    virtual int RunDialog(TDialog &dialog) = 0;
    // The command id of the entry chosen from a pop-up menu, 0 to dismiss it.
    virtual UINT ChoosePopupMenuItem(const PopupMenuRequest &request) = 0;
    // Works a common dialog (file open and save, print, page setup) as the user would: changes what the
    // dialog shows and answers IDOK or IDCANCEL. A responder that knows no common dialogs cancels them.
    virtual int RunCommonDialog(TCommonDialog &dialog);
    // Works a modal loop that runs while a window of its own is shown (a print preview): does what the
    // user would in the window, which ends the loop with EndModalLoop. Answers the result it ended with;
    // a loop left running is ended with IDCANCEL. The default ends it at once.
    virtual int RunModalWindow(TWindow &window);
    // Takes a drag of the data object (DoDragDrop) as a drop target would: answers the effect of the drop
    // among those allowed, DROPEFFECT_NONE when nothing takes it. The default takes none.
    virtual DWORD RunDragDrop(IDataObject *data, DWORD okEffects);
};

// The responder that answers modal loops now, or null when they are real.
ModalResponder *CurrentModalResponder();

// Installs a responder for the life of the object; the previous one comes back after. GUI thread.
class ScopedModalResponder
{
public:
    explicit ScopedModalResponder(ModalResponder &responder);
    ~ScopedModalResponder();
    ScopedModalResponder(const ScopedModalResponder &) = delete;
    ScopedModalResponder &operator=(const ScopedModalResponder &) = delete;

private:
    ModalResponder *mPrevious;
};

// A message box with the buttons and icon of the flags (MB_xxx); answers the result of the button
// chosen. Closing the box without a button answers MessageBoxCloseAnswer.
int MessageBox(HWND owner, const ORX::String &text, const ORX::String &caption, UINT flags);

// The results of a message box's buttons, in their order on the box.
std::vector<int> MessageBoxButtons(UINT flags);
// What closing the box (Escape, the close box) answers: its Cancel, else No, else its only button.
int MessageBoxCloseAnswer(UINT flags);

// Runs a modal loop for the window (shown by the caller) until EndModalLoop ends it; answers the result.
// A responder, when installed, works the window instead.
int RunModalLoop(TWindow &window);
// Ends the innermost modal loop run for the window with the result; false when none runs for it.
bool EndModalLoop(TWindow &window, int result);

#pragma once
// A dialog over QDialog, built from a dialog resource table: its controls are Qt widgets placed at the
// resource's dialog units scaled by the dialog font's base units and found by their ids. A control's
// notifications reach the dialog as WM_COMMAND with the control's id, the notification code and the
// control's handle; IDOK and IDCANCEL end the dialog. Execute runs it modally through the modal-loop
// service; Create makes it modeless. When it first shows, a dialog that gave no control the focus as it was
// set up gives it to its first Tab stop, an edit's text all selected, as Tab leaves it.

#include "platform/owl/DialogResource.h"
#include "platform/owl/TWindow.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;

class TDialog : public TWindow
{
public:
    TDialog(TWindow *parent, const DialogResource &resource, TModule *module = nullptr);

    // Makes the dialog and its controls, then SetupWindow. False when the parent has no widget or the
    // resource names a control class that does not exist.
    bool Create() override;
    // Runs the dialog modally and destroys it after; answers the result it ended with (IDOK, IDCANCEL,
    // ...), or -1 when it could not be created.
    virtual int Execute();
    // Ends a modal dialog with the result; a modeless dialog is destroyed.
    void EndDialog(int result);
    bool IsModalEnded() const { return mEnded; }
    int GetModalResult() const { return mResult; }

    // A modal dialog ends with the result when CanClose agrees; a modeless one is destroyed.
    void CloseWindow(int retVal = 0) override;
    // Copies between the control objects and their bound variables: tdSetData when the dialog is set up,
    // tdGetData when it closes with OK.
    void TransferData(int direction);

    // The OK and Cancel buttons (and Escape, and closing the dialog).
    virtual void CmOk();
    virtual void CmCancel();

    const DialogResource &GetResource() const { return mResource; }
    // The window that owns a dialog made without a parent window object: the dialog stands over that
    // window, placed by the window system, and its widget goes when the owner's does (the object stays).
    // Taken when the dialog is created; null, the default, is none.
    void SetOwner(HWND owner) { mOwner = owner; }
    // The size in pixels of 4 horizontal and 8 vertical dialog units of the dialog font.
    TSize GetBaseUnits() const;
    // Dialog units to pixels.
    TRect MapDialogRect(const TRect &dialogUnits) const;

    // The resource's control of the id, else a child control of that id made in code.
    QWidget *GetDlgItemWidget(int id) const;
    HWND GetDlgItem(int id) const;
    // Text of edits, buttons, statics, group boxes and the edit text or selection of combo boxes.
    void SetDlgItemText(int id, const ORX::String &text);
    ORX::String GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, UINT value, bool isSigned = true);
    // The control's text as a number; translated (when given) says whether the whole text was one.
    UINT GetDlgItemInt(int id, bool *translated = nullptr, bool isSigned = true) const;
    // Check boxes and radio buttons: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE. No BN_CLICKED.
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // A message to a control: through the response table of a control object that aliases it, else to
    // the control's class (DialogControls.h).
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Keyboard focus: the control after (or before) the given one that Tab stops at (WS_TABSTOP, enabled
    // and visible), in the resource's order and round again; the first one for a handle of no control.
    HWND GetNextDlgTabItem(HWND control, bool previous = false) const;
    // Gives the control the keyboard focus, as Tab would.
    void GotoDlgItem(int id);

    // The default button, which Return presses when no push button has the keyboard and the control that
    // has it does not take Return itself: the button named by DM_SETDEFID (a message whose default
    // processing is SetDefaultId), else the push button of the resource or code with BS_DEFPUSHBUTTON, else
    // the OK button (IDOK). 0 when the dialog has none of them: Return then does nothing more than the
    // control's own handling of it (a page passes it to its sheet). A disabled or hidden default is not
    // pressed. A plain push button is pressed by Return only while it has the keyboard.
    int GetDefaultId() const;
    // Makes that control the default of the dialog as made (made again, it starts from its resource) and
    // shows it so; an id of no push button makes Return send that command (BN_CLICKED) to the dialog.
    void SetDefaultId(int id);

    DECLARE_RESPONSE_TABLE(TDialog);

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;
    // Creates the control objects (aliases find their controls) and transfers the bound values in.
    void SetupWindow() override;
    // WM_CLOSE cancels the dialog, as its Cancel button does.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Where the focus goes when the dialog first shows and none of its controls has it yet: to the first
    // control inside this widget that Tab stops at (the dialog's own widget by default).
    virtual QWidget *GetFirstFocusArea() const;

private:
    void BuildControls(QWidget *dialog);
    // The focus given as the dialog first shows: to the first control Tab stops at, its text selected.
    void GiveFirstFocus();
    LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam, QWidget *dialog);
    // The push buttons of this dialog, not those of a dialog inside it (a sheet's pages).
    std::vector<QPushButton *> OwnPushButtons() const;
    // Return that no control took: the default button pressed (or its command sent); false when the dialog
    // has no default.
    bool PressDefaultButton();

    const DialogResource &mResource;
    HWND mOwner = nullptr;
    std::map<int, QWidget *> mControls;
    bool mModal = false;
    bool mEnded = false;
    int mResult = IDCANCEL;
    // The default named by DM_SETDEFID since the dialog was made.
    std::optional<int> mNamedDefaultId;
    // The controls' notifications reach the dialog only while this lives: it goes with the dialog's own
    // members, before the window's destructor deletes the widgets, and a control that reports while
    // its widget is deleted (a combo box closing its list) then reaches nothing.
    std::shared_ptr<char> mNotifyToken = std::make_shared<char>();
};

// The id of a control (a dialog's or one made in code), 0 for a handle of no control.
int GetDlgCtrlID(HWND control);

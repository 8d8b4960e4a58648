#pragma once
// The control classes' base: a window whose widget is a control of a registered class (DialogControls.h).
// A control is made in code, with its class, id, text, place in pixels and style, and created with its
// parent; or it aliases a control of its parent dialog's resource by id, and then lives on that control
// from the dialog's creation to its end. Either way the control's messages go through the control's
// response table to its class (DefWindowProc), and its notifications go to the parent window. The class's
// processing of a key or mouse message that came from the user is the widget's own Qt handling (typing,
// caret keys, selection, clipboard keys, clicks); a mouse message the program sends becomes the matching
// Qt mouse event for the widget (a press sent to a combo box opens its list).
//
// Transfer: a control bound to a variable of the program's (BindTransfer in the control classes) gets the
// variable's value when its dialog is set up (TDialog::TransferData(tdSetData)) and gives its own back
// when the dialog is closed with OK (tdGetData).

#include "platform/owl/DialogControls.h"
#include "platform/owl/TWindow.h"

#include <string>

enum TTransferDirection
{
    tdGetData,
    tdSetData,
};

class TControl : public TWindow
{
public:
    TControl(TWindow *parent, const char *className, int id, const ORX::String &text, int x, int y, int w,
             int h, DWORD style = 0);
    // The control with this id in the parent dialog's resource.
    TControl(TWindow *parent, int resourceId);

    // A control in code makes its widget; an alias finds its dialog's control, false when there is none.
    bool Create() override;
    bool IsAlias() const { return mAlias; }
    const std::string &GetClassName() const { return mClassName; }

    // WM_GETTEXT and WM_SETTEXT.
    ORX::String GetText() const;
    void SetText(const ORX::String &text);

    // Copies between the control and its bound variable, if it has one.
    virtual void Transfer(TTransferDirection) {}

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;
    // The control class's messages; closing and destroying as for any window.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A message sent to the control (const for the getters, which change nothing).
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // An item's text by its length message and its text message (LB_GETTEXTLEN and LB_GETTEXT, ...);
    // empty when the index is out of range.
    ORX::String ItemText(UINT lengthMessage, UINT textMessage, int index) const;
    // A message whose lParam is a text (CB_ADDSTRING, LB_FINDSTRING, ...), answered as an index.
    int SendText(UINT message, int index, const ORX::String &text) const;
    // Transfer through the control's getter and setter of a bound value, if one is bound.
    template <class T, class Get, class Set>
    static void TransferValue(TTransferDirection direction, T *bound, Get get, Set set)
    {
        if (!bound)
            return;
        if (direction == tdSetData)
            set(*bound);
        else
            *bound = get();
    }

private:
    void SendMouse(UINT message, WPARAM keys, LPARAM lParam);

    std::string mClassName;
    std::string mText;
    bool mAlias;
};

#pragma once
// The button family: push buttons, check boxes, radio buttons and group boxes ("button" class). A click
// reports BN_CLICKED to the parent; check boxes and radio buttons made in code check themselves (the
// AUTO styles). A check box or radio button may be bound to a UINT check state (BST_xxx) for transfer.

#include "platform/owl/TControl.h"

class TButton : public TControl
{
public:
    TButton(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h,
            bool isDefault = false)
        : TControl(parent, "button", id, text, x, y, w, h,
                   WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON))
    {
    }
    TButton(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    // A click as the user's: BN_CLICKED, and the check changes of automatic buttons.
    void Click() { Send(BM_CLICK); }

protected:
    TButton(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h, DWORD style, int)
        : TControl(parent, "button", id, text, x, y, w, h, style)
    {
    }
};

class TCheckBox : public TButton
{
public:
    TCheckBox(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h)
        : TButton(parent, id, text, x, y, w, h, WS_TABSTOP | BS_AUTOCHECKBOX, 0)
    {
    }
    TCheckBox(TWindow *parent, int resourceId) : TButton(parent, resourceId) {}

    UINT GetCheck() const { return static_cast<UINT>(Send(BM_GETCHECK)); }
    // Sets the check without BN_CLICKED.
    void SetCheck(UINT check) { Send(BM_SETCHECK, check); }
    void Check() { SetCheck(BST_CHECKED); }
    void Uncheck() { SetCheck(BST_UNCHECKED); }
    void Toggle() { SetCheck(GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); }

    void BindTransfer(UINT *check) { mTransfer = check; }
    void Transfer(TTransferDirection direction) override
    {
        TransferValue(
            direction, mTransfer, [this] { return GetCheck(); }, [this](UINT check) { SetCheck(check); });
    }

protected:
    TCheckBox(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h, DWORD style)
        : TButton(parent, id, text, x, y, w, h, style, 0)
    {
    }

private:
    UINT *mTransfer = nullptr;
};

// Radio buttons made in code form one group from a button with WS_GROUP (group = true) up to the next.
class TRadioButton : public TCheckBox
{
public:
    TRadioButton(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h,
                 bool group = false)
        : TCheckBox(parent, id, text, x, y, w, h, BS_AUTORADIOBUTTON | (group ? WS_GROUP | WS_TABSTOP : 0))
    {
    }
    TRadioButton(TWindow *parent, int resourceId) : TCheckBox(parent, resourceId) {}
};

class TGroupBox : public TControl
{
public:
    TGroupBox(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h)
        : TControl(parent, "button", id, text, x, y, w, h, BS_GROUPBOX)
    {
    }
    TGroupBox(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}
};

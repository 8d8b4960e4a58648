#pragma once
// Combo boxes ("combobox"): a list of strings, each with a 32-bit value, with a selection and, unless
// CBS_DROPDOWNLIST, an edit text. The user's choice reports CBN_SELCHANGE then CBN_SELENDOK; typing
// CBN_EDITCHANGE. Indexes are CB_ERR (-1) when there is none. The selection may be bound for transfer.

#include "platform/owl/TControl.h"

class TComboBox : public TControl
{
public:
    TComboBox(TWindow *parent, int id, int x, int y, int w, int h, DWORD style = CBS_DROPDOWNLIST)
        : TControl(parent, "combobox", id, {}, x, y, w, h, WS_TABSTOP | WS_VSCROLL | style)
    {
    }
    TComboBox(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    // Answers the new item's index (in order with CBS_SORT).
    int AddString(const ORX::String &text) { return SendText(CB_ADDSTRING, 0, text); }
    // -1 appends.
    int InsertString(const ORX::String &text, int index) { return SendText(CB_INSERTSTRING, index, text); }
    int DeleteString(int index)
    {
        return static_cast<int>(Send(CB_DELETESTRING, static_cast<WPARAM>(index)));
    }
    void ClearList() { Send(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
    int GetSelIndex() const { return static_cast<int>(Send(CB_GETCURSEL)); }
    // Whether the list is open; also while a choice made in it is reported, not while a key or the wheel on
    // the closed box is.
    bool GetDroppedState() const { return Send(CB_GETDROPPEDSTATE) != FALSE; }
    // From now on a key or wheel notch on the closed box only changes what the box shows: the choice is
    // reported (CBN_SELCHANGE, CBN_SELENDOK) when it is accepted, by Return or the focus leaving the box, and
    // Escape puts back the choice shown before the first key (and is not passed on then). A choice from the
    // open list is reported at once. For a box whose choice is stored as it is reported; on a created box.
    void ReportKeysOnAccept() { Send(CB_SETKEYSONACCEPT, TRUE); }
    // Selects without notifying; -1 clears the selection.
    int SetSelIndex(int index) { return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    ORX::String GetString(int index) const { return ItemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }
    // The first item after start (-1: from the top) beginning with the text, without regard to case.
    int FindString(const ORX::String &text, int start = -1) const
    {
        return SendText(CB_FINDSTRING, start, text);
    }
    int FindStringExact(const ORX::String &text, int start = -1) const
    {
        return SendText(CB_FINDSTRINGEXACT, start, text);
    }
    int SetSelString(const ORX::String &text, int start = -1)
    {
        return SendText(CB_SELECTSTRING, start, text);
    }
    LPARAM GetItemData(int index) const { return Send(CB_GETITEMDATA, static_cast<WPARAM>(index)); }
    int SetItemData(int index, LPARAM data)
    {
        return static_cast<int>(Send(CB_SETITEMDATA, static_cast<WPARAM>(index), data));
    }

    void BindTransfer(int *selection) { mTransfer = selection; }
    void Transfer(TTransferDirection direction) override
    {
        TransferValue(
            direction, mTransfer, [this] { return GetSelIndex(); },
            [this](int index) { SetSelIndex(index); });
    }

private:
    int *mTransfer = nullptr;
};

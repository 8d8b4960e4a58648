#pragma once
// List boxes ("listbox"): strings, each with a 32-bit value, with one selection or, with LBS_MULTIPLESEL
// or LBS_EXTENDEDSEL, several. With LBS_NOTIFY the user's selections report LBN_SELCHANGE and double
// clicks LBN_DBLCLK. Indexes are LB_ERR (-1) when there is none. The selection may be bound for transfer.

#include "platform/owl/TControl.h"

#include <vector>

class TListBox : public TControl
{
public:
    TListBox(TWindow *parent, int id, int x, int y, int w, int h, DWORD style = LBS_NOTIFY)
        : TControl(parent, "listbox", id, {}, x, y, w, h, WS_TABSTOP | WS_BORDER | WS_VSCROLL | style)
    {
    }
    TListBox(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    int AddString(const ORX::String &text) { return SendText(LB_ADDSTRING, 0, text); }
    int InsertString(const ORX::String &text, int index) { return SendText(LB_INSERTSTRING, index, text); }
    int DeleteString(int index)
    {
        return static_cast<int>(Send(LB_DELETESTRING, static_cast<WPARAM>(index)));
    }
    void ClearList() { Send(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(Send(LB_GETCOUNT)); }
    int GetSelIndex() const { return static_cast<int>(Send(LB_GETCURSEL)); }
    int SetSelIndex(int index) { return static_cast<int>(Send(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    // Lists with several selections: one item (-1 all) in or out of the selection, and the selected ones.
    int SetSel(int index, bool select) { return static_cast<int>(Send(LB_SETSEL, select ? 1 : 0, index)); }
    // The focused item, in a list of several selections the one the keyboard acts on.
    int SetCaretIndex(int index)
    {
        return static_cast<int>(Send(LB_SETCARETINDEX, static_cast<WPARAM>(index)));
    }
    int GetCaretIndex() const { return static_cast<int>(Send(LB_GETCARETINDEX)); }
    bool GetSel(int index) const { return Send(LB_GETSEL, static_cast<WPARAM>(index)) > 0; }
    std::vector<int> GetSelIndexes() const
    {
        LRESULT count = Send(LB_GETSELCOUNT);
        std::vector<int> indexes(static_cast<std::size_t>(std::max<LRESULT>(count, 0)));
        if (!indexes.empty())
            indexes.resize(static_cast<std::size_t>(
                Send(LB_GETSELITEMS, indexes.size(), reinterpret_cast<LPARAM>(indexes.data()))));
        return indexes;
    }
    ORX::String GetString(int index) const { return ItemText(LB_GETTEXTLEN, LB_GETTEXT, index); }
    int FindString(const ORX::String &text, int start = -1) const
    {
        return SendText(LB_FINDSTRING, start, text);
    }
    int FindStringExact(const ORX::String &text, int start = -1) const
    {
        return SendText(LB_FINDSTRINGEXACT, start, text);
    }
    int SetSelString(const ORX::String &text, int start = -1)
    {
        return SendText(LB_SELECTSTRING, start, text);
    }
    LPARAM GetItemData(int index) const { return Send(LB_GETITEMDATA, static_cast<WPARAM>(index)); }
    int SetItemData(int index, LPARAM data)
    {
        return static_cast<int>(Send(LB_SETITEMDATA, static_cast<WPARAM>(index), data));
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

#pragma once
// List views in report view: items in rows, each with a 32-bit value, and their subitems in columns under
// a header. Selection changes report LVN_ITEMCHANGED (one per item whose state changed), clicks NM_CLICK
// and NM_DBLCLK, header clicks LVN_COLUMNCLICK, all through WM_NOTIFY; insertions report nothing.

#include "platform/owl/CommonControls.h"
#include "platform/owl/TControl.h"

class TListWindow : public TControl
{
public:
    TListWindow(TWindow *parent, int id, int x, int y, int w, int h, DWORD style = LVS_REPORT | LVS_SINGLESEL)
        : TControl(parent, kListViewClass, id, {}, x, y, w, h, WS_TABSTOP | WS_BORDER | style)
    {
    }
    TListWindow(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    // Answers the column's index, -1 on failure. format: LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER.
    int InsertColumn(int index, const ORX::String &text, int width, int format = LVCFMT_LEFT);
    // Answers the item's index, -1 on failure.
    int InsertItem(int index, const ORX::String &text, LPARAM data = 0);
    bool SetItemText(int index, int subitem, const ORX::String &text);
    ORX::String GetItemText(int index, int subitem) const;
    LPARAM GetItemData(int index) const;
    int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    // The first selected item, -1 for none.
    int GetSelIndex() const
    {
        return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // Selects or deselects an item (-1 all); reported as the user's changes are.
    bool SetSel(int index, bool select);
    bool DeleteItem(int index) { return Send(LVM_DELETEITEM, static_cast<WPARAM>(index)) != 0; }
    void DeleteAllItems() { Send(LVM_DELETEALLITEMS); }
    int GetColumnWidth(int column) const
    {
        return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    }
};

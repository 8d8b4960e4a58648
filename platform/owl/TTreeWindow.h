#pragma once
// Tree views: items with texts and 32-bit values under one another, named by handles that stay valid until
// the item is deleted. The selection's changes report TVN_SELCHANGED (TVC_BYMOUSE or TVC_BYKEYBOARD for
// the user's, TVC_UNKNOWN for SelectItem and for a deletion that takes the selected item, or the item it
// lies in, away: the selection then moves to the deleted item's next sibling, else the one before it, else
// its parent, and to none when every item goes), the user's expansions TVN_ITEMEXPANDING then
// TVN_ITEMEXPANDED, and, with TVS_EDITLABELS, edits in place TVN_BEGINLABELEDIT and TVN_ENDLABELEDIT,
// through WM_NOTIFY.

#include "platform/owl/CommonControls.h"
#include "platform/owl/TControl.h"

class TTreeWindow : public TControl
{
public:
    TTreeWindow(TWindow *parent, int id, int x, int y, int w, int h, DWORD style = 0)
        : TControl(parent, kTreeViewClass, id, {}, x, y, w, h, WS_TABSTOP | WS_BORDER | style)
    {
    }
    TTreeWindow(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    // A new item under the parent (TVI_ROOT: at the top), after the sibling (TVI_FIRST, TVI_LAST or an
    // item); null on failure.
    HTREEITEM InsertItem(HTREEITEM parent, const ORX::String &text, LPARAM data = 0,
                         HTREEITEM after = TVI_LAST);
    bool Delete(HTREEITEM item) { return Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    void DeleteAll() { Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }
    int GetCount() const { return static_cast<int>(Send(TVM_GETCOUNT)); }
    HTREEITEM GetNextItem(UINT code, HTREEITEM item = nullptr) const
    {
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetRoot() const { return GetNextItem(TVGN_ROOT); }
    HTREEITEM GetChild(HTREEITEM item) const { return GetNextItem(TVGN_CHILD, item); }
    HTREEITEM GetNextSibling(HTREEITEM item) const { return GetNextItem(TVGN_NEXT, item); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(TVGN_PARENT, item); }
    HTREEITEM GetSelection() const { return GetNextItem(TVGN_CARET); }
    bool SelectItem(HTREEITEM item)
    {
        return Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
    }
    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; not reported.
    bool Expand(HTREEITEM item, UINT how)
    {
        return Send(TVM_EXPAND, how, reinterpret_cast<LPARAM>(item)) != 0;
    }
    ORX::String GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const ORX::String &text);
    // Whether the item shows an expand button while it has no children yet.
    bool SetHasChildren(HTREEITEM item, bool children);
    // Starts the user's edit of the item's text in place; false when none began.
    bool EditLabel(HTREEITEM item) { return Send(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // The item at a point of the client area; null off the items.
    HTREEITEM HitTest(const POINT &point) const
    {
        TVHITTESTINFO hit{point, 0, nullptr};
        return reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    }
    LPARAM GetItemData(HTREEITEM item) const;
    // Where the item (its text alone, or the whole line) stands in the client area; false when it is not
    // shown (inside a closed parent).
    bool GetItemRect(HTREEITEM item, TRect &rect, bool textOnly = true) const;
};

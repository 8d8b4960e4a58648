#pragma once
// Tab controls: a row of tabs, each with a text and a 32-bit value. The user's change of tab is asked
// first (TCN_SELCHANGING, refused by a nonzero answer) and reported after (TCN_SELCHANGE), both through
// WM_NOTIFY; the program's SetSel reports nothing.

#include "platform/owl/CommonControls.h"
#include "platform/owl/TControl.h"

class TTabControl : public TControl
{
public:
    TTabControl(TWindow *parent, int id, int x, int y, int w, int h, DWORD style = 0)
        : TControl(parent, kTabControlClass, id, {}, x, y, w, h, WS_TABSTOP | style)
    {
    }
    TTabControl(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    // Answers the tab's index, -1 on failure.
    int Insert(const ORX::String &text, int index, LPARAM data = 0)
    {
        std::string utf8 = text.narrow();
        TCITEM item{TCIF_TEXT | TCIF_PARAM, 0, 0, utf8.data(), 0, -1, data};
        return static_cast<int>(
            Send(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    }
    int Add(const ORX::String &text, LPARAM data = 0) { return Insert(text, GetCount(), data); }
    bool Delete(int index) { return Send(TCM_DELETEITEM, static_cast<WPARAM>(index)) != 0; }
    void DeleteAll() { Send(TCM_DELETEALLITEMS); }
    int GetCount() const { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }
    int GetSel() const { return static_cast<int>(Send(TCM_GETCURSEL)); }
    // Answers the previous selection, -1 for an index out of range.
    int SetSel(int index) { return static_cast<int>(Send(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
    ORX::String GetItemText(int index) const;
    // The tab under the point of the client area, -1 for none.
    int HitTest(const TPoint &point) const
    {
        TCHITTESTINFO info{{point.x, point.y}, 0};
        return static_cast<int>(Send(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    }
    LPARAM GetItemData(int index) const
    {
        TCITEM item{TCIF_PARAM, 0, 0, nullptr, 0, -1, 0};
        Send(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item.lParam;
    }
};

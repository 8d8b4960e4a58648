// The control classes' members that take more than one message.

#include "platform/owl/TListWindow.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TTreeWindow.h"

#include <cstring>
#include <vector>

namespace {
// Texts of items come back through a buffer of the caller's; this one grows until the text fits.
template <class Ask> ORX::String readText(Ask ask)
{
    // Tries 256, 1024, 4096 and so on up to 1048576 bytes; a text too long for the last gives an
    // empty string.
    for (std::size_t size = 256; size <= (1u << 20); size *= 4)
    {
        std::vector<char> buffer(size);
        std::size_t length = ask(buffer.data(), static_cast<int>(size));
        // A text that fills the buffer to its last byte may have been cut off, so it counts as not
        // fitting: length 254 passes with 256 bytes, 255 leads to another try with 1024.
        if (length + 1 < size)
            return ORX::String(buffer.data());
    }
    return {};
}
} // namespace

ORX::String TTabControl::GetItemText(int index) const
{
    return readText([&](char *buffer, int size) {
        TCITEM item{TCIF_TEXT, 0, 0, buffer, size, -1, 0};
        // A failed message leaves the buffer alone, so the NUL set here makes the result an empty
        // text. The message answers success or failure, so the length is measured from the buffer.
        buffer[0] = 0;
        Send(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return std::char_traits<char>::length(buffer);
    });
}

int TListWindow::InsertColumn(int index, const ORX::String &text, int width, int format)
{
    // The structure holds a bare pointer to this string, which therefore has to live until Send
    // returns.
    std::string utf8 = text.narrow();
    LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, format, width, utf8.data(), 0, index};
    return static_cast<int>(
        Send(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int TListWindow::InsertItem(int index, const ORX::String &text, LPARAM data)
{
    std::string utf8 = text.narrow();
    LVITEM item{LVIF_TEXT | LVIF_PARAM, index, 0, 0, 0, utf8.data(), 0, -1, data};
    // The control answers with the row actually used, or -1 on failure; an index past the end
    // appends.
    return static_cast<int>(Send(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

bool TListWindow::SetItemText(int index, int subitem, const ORX::String &text)
{
    std::string utf8 = text.narrow();
    LVITEM item{LVIF_TEXT, index, subitem, 0, 0, utf8.data(), 0, -1, 0};
    return Send(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

ORX::String TListWindow::GetItemText(int index, int subitem) const
{
    return readText([&](char *buffer, int size) {
        LVITEM item{LVIF_TEXT, index, subitem, 0, 0, buffer, size, -1, 0};
        buffer[0] = 0;
        // Unlike the tab and tree messages, this one answers with the text's length.
        return static_cast<std::size_t>(
            Send(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    });
}

LPARAM TListWindow::GetItemData(int index) const
{
    LVITEM item{LVIF_PARAM, index, 0, 0, 0, nullptr, 0, -1, 0};
    Send(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    // Still the 0 set above when there is no such row, so a stored 0 and a missing row look alike.
    return item.lParam;
}

bool TListWindow::SetSel(int index, bool select)
{
    // The mask limits the change to the selection and leaves the focus alone. Index -1 reaches
    // every row.
    LVITEM item{LVIF_STATE, index, 0, select ? LVIS_SELECTED : 0u, LVIS_SELECTED, nullptr, 0, -1, 0};
    return Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

HTREEITEM TTreeWindow::InsertItem(HTREEITEM parent, const ORX::String &text, LPARAM data, HTREEITEM after)
{
    std::string utf8 = text.narrow();
    // The structure's first two fields place the item; the nested one describes it. A null result
    // means the parent was not found.
    TVINSERTSTRUCT insert{
        parent, after, {TVIF_TEXT | TVIF_PARAM, nullptr, 0, 0, utf8.data(), 0, 0, 0, 0, data}};
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

ORX::String TTreeWindow::GetItemText(HTREEITEM item) const
{
    return readText([&](char *buffer, int size) {
        TVITEM query{TVIF_TEXT | TVIF_HANDLE, item, 0, 0, buffer, size, 0, 0, 0, 0};
        buffer[0] = 0;
        Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
        return std::char_traits<char>::length(buffer);
    });
}

bool TTreeWindow::SetItemText(HTREEITEM item, const ORX::String &text)
{
    std::string utf8 = text.narrow();
    TVITEM change{TVIF_TEXT | TVIF_HANDLE, item, 0, 0, utf8.data(), 0, 0, 0, 0, 0};
    return Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&change)) != 0;
}

bool TTreeWindow::SetHasChildren(HTREEITEM item, bool children)
{
    // Shows or withdraws the expand button before the children themselves have been added.
    TVITEM change{TVIF_CHILDREN | TVIF_HANDLE, item, 0, 0, nullptr, 0, 0, 0, children ? 1 : 0, 0};
    return Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&change)) != 0;
}

LPARAM TTreeWindow::GetItemData(HTREEITEM item) const
{
    TVITEM query{TVIF_PARAM | TVIF_HANDLE, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
    return query.lParam;
}

bool TTreeWindow::GetItemRect(HTREEITEM item, TRect &rect, bool textOnly) const
{
    RECT query{};
    // The message takes the item's handle in the first bytes of the RECT that it later fills in,
    // so a handle has to fit there.
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM));
    std::memcpy(static_cast<void *>(&query), &item, sizeof(item));
    // On failure the caller's rect keeps its old value.
    if (!Send(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&query)))
        return false;
    rect = TRect(query.left, query.top, query.right, query.bottom);
    return true;
}

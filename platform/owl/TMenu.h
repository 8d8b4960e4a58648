#pragma once
// The menus of a frame's menu bar as the program describes them: entries with their command ids,
// separators, and popups that carry an id of their own. A decorated frame shows them
// (TDecoratedFrame::SetMenu): choosing an entry posts WM_COMMAND with its id to the frame, and opening a
// popup asks the frame's command enabling for its entries. A popup's id names it; it is never sent.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

class TMenu
{
public:
    struct Item
    {
        enum Kind
        {
            Entry,
            Separator,
            Popup,
        };
        Kind kind = Entry;
        // The command id of an entry, the id of a popup.
        UINT id = 0;
        ORX::String text;
        // The items of a popup.
        std::shared_ptr<const TMenu> popup;
    };

    void AppendEntry(UINT commandId, const ORX::String &text);
    void AppendSeparator();
    // The popup's items are copied as they are now.
    void AppendPopup(const TMenu &popup, UINT popupId, const ORX::String &text);

    const std::vector<Item> &GetItems() const { return mItems; }
    bool IsEmpty() const { return mItems.empty(); }

private:
    std::vector<Item> mItems;
};

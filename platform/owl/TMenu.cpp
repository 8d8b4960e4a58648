/*
 * Builds menus from the inside out: a popup is filled before it is appended, because the parent
 * keeps a const copy.
 */
#include "platform/owl/TMenu.h"

void TMenu::AppendEntry(UINT commandId, const ORX::String &text)
{
    mItems.push_back({Item::Entry, commandId, text, nullptr});
}

void TMenu::AppendSeparator()
{
    mItems.push_back({Item::Separator, 0, {}, nullptr});
}

void TMenu::AppendPopup(const TMenu &popup, UINT popupId, const ORX::String &text)
{
    mItems.push_back({Item::Popup, popupId, text, std::make_shared<const TMenu>(popup)});
}

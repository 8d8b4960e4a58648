#pragma once
// A submenu of the menu model and the operations that build a tree from menu paths. A path names
// menus from the top down, joined by "|"; each name may carry its group after "^"; the last name is the
// entry's text, "-" a separator, and a name made of "^" and a group only keeps the group's place:
// "File^FILE|Open...^CREATE", "File|-", "File|^SAVE".

#include "host/menus/MenuItem.h"

#include <string_view>

struct IZAFCommand;

class Menu : public TextMenuItem
{
public:
    Menu(ORX::String text, ORX::String group) : TextMenuItem(std::move(text), std::move(group)) {}
    ~Menu() override = default;

    DWORD Kind() const override { return MenuKind; }
    std::unique_ptr<MenuItem> Clone() const override;
    // False for {0, 0}; else whether an item below the menu carries the accelerator.
    bool UsesAccelerator(DWORD modifiers, DWORD key) const override;
    // The display name, then the children one level deeper between braces.
    void Dump(std::ostream &text, unsigned indent) const override;

    // Adds the path below this menu for the command (its command id and accelerator; none without a
    // command). Submenus are looked up by name and made where missing; entries and separators are
    // always added, so the same path twice gives two entries. A path that needs a submenu where an item
    // of that name is no submenu stops there.
    void AddPath(std::u16string_view path, IZAFCommand *command);
    // Links the item at the end of the first run of items of its group, or at the end of the menu when
    // its group is empty or new. Answers the item, which the menu owns from now on.
    MenuItem *Insert(std::unique_ptr<MenuItem> item);
    // The first child whose display name matches the name, ignoring case and the first "&" of either.
    MenuItem *FindChild(const ORX::String &name) const;
    // The child menu of that name, made in the group when there is none; null when a child of that
    // name is not a menu. An existing menu keeps its own group.
    Menu *FindOrAddSubMenu(const ORX::String &name, const ORX::String &group);
    // The item that the "|"-joined names lead to; null when a name is missing on the way, when an item
    // that is no menu stands before the last name, or when the path ends on a menu.
    MenuItem *FindItemByPath(std::u16string_view path) const;

    // The first child; the others follow through NextItem, in menu order.
    MenuItem *First() const { return mChildren.Head(); }
    unsigned Count() const { return mChildren.Count(); }

private:
    // Owns the children: destroying the menu destroys them.
    DList<MenuItem> mChildren;
};

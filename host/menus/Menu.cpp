/*
 * Grows and searches a menu tree along "|"-joined names. AddPath takes one name off the path per
 * call, descends through FindOrAddSubMenu, and leaves the last name to Insert, which picks the
 * place by group. FindItemByPath walks down the same way but makes nothing. Both compare names
 * through FindChild, so a menu is found again however its mnemonic or case is written.
 */
#include "host/menus/Menu.h"

#include "zaf/interfaces/IZAFCommand.h"

namespace {
// The form under which names are compared: upper case, without the first "&".
ORX::String matchKey(const ORX::String &name)
{
    // "&File" and "Fi&le" both become "FILE"; a second "&" stays and counts in the comparison.
    const std::size_t mnemonic = name.Find(u'&');
    const ORX::String bare =
        mnemonic == ORX::String::npos ? name : name.Left(mnemonic) + name.Mid(mnemonic + 1);
    return bare.ToUpper();
}

ORX::String toString(std::u16string_view text)
{
    return ORX::String(std::u16string(text));
}
} // namespace

std::unique_ptr<MenuItem> Menu::Clone() const
{
    // Text() still holds the "&", which DisplayName would have lost.
    auto copy = std::make_unique<Menu>(Text(), GetGroup());
    copy->SetSeparatorBefore(SeparatorBefore());
    copy->SetVisible(IsVisible());
    // The children are appended as they stand, since going through Insert could regroup them. Each
    // release hands the copy to the new menu's list.
    for (const MenuItem *child = First(); child; child = child->NextItem())
        copy->mChildren.AddTail(child->Clone().release());
    return copy;
}

bool Menu::UsesAccelerator(DWORD modifiers, DWORD key) const
{
    // Entries without an accelerator hold {0, 0} themselves, so without this test they would all
    // match.
    if (modifiers == 0 && key == 0)
        return false;
    for (const MenuItem *child = First(); child; child = child->NextItem())
        if (child->UsesAccelerator(modifiers, key))
            return true;
    return false;
}

void Menu::Dump(std::ostream &text, unsigned indent) const
{
    const std::string inner(indent + 1, ' ');
    // No blanks here: for a nested menu the parent's loop has already written them.
    text << DisplayName().narrow() << '\n';
    text << inner << "{\n";
    for (const MenuItem *child = First(); child; child = child->NextItem())
    {
        text << inner;
        child->Dump(text, indent + 1);
    }
    text << inner << "}\n";
}

void Menu::AddPath(std::u16string_view path, IZAFCommand *command)
{
    // A place-holder is the last name of its path, so whatever follows its "^" is its group, a "|"
    // included: "File|^PRINT|-" keeps the place of group "PRINT|-" and adds nothing else.
    if (!path.empty() && path.front() == u'^' && path.find(u'^', 1) == std::u16string_view::npos)
    {
        // A lone "^" names no group and adds nothing.
        if (path.size() > 1)
            Insert(std::make_unique<MenuGroupPlaceHolder>(toString(path.substr(1))));
        return;
    }

    const std::size_t bar = path.find(u'|');
    const std::u16string_view segment = path.substr(0, bar);
    // The name ends at the first "^" and the group starts after the last: "File^A^B" gives name
    // "File" and group "B".
    const std::size_t firstCaret = segment.find(u'^');
    const ORX::String name = toString(segment.substr(0, firstCaret));
    const ORX::String group = firstCaret == std::u16string_view::npos
                                  ? ORX::String()
                                  : toString(segment.substr(segment.rfind(u'^') + 1));

    if (bar != std::u16string_view::npos)
    {
        Menu *subMenu = FindOrAddSubMenu(name, group);
        // "File|" makes the submenu and stops, so no entry with an empty name arises.
        if (subMenu && bar + 1 < path.size())
            subMenu->AddPath(path.substr(bar + 1), command);
        return;
    }
    // Only the first character counts; text after the "-" is dropped, while the group is kept.
    if (!name.empty() && name[0] == u'-')
    {
        Insert(std::make_unique<MenuSeparator>(group));
        return;
    }
    DWORD accelerator = 0;
    DWORD commandId = 0;
    if (command)
    {
        command->GetAccelerator(&accelerator);
        command->GetCommandId(&commandId);
    }
    // The low word holds the modifiers and the high word the key: 0x00410002 gives modifiers 2 and
    // key 0x41. Without a command both stay 0, as does the id.
    Insert(std::make_unique<MenuEntry>(name, group, commandId, accelerator & 0xFFFF, accelerator >> 16));
}

MenuItem *Menu::Insert(std::unique_ptr<MenuItem> item)
{
    // Null in an empty menu, which leads to AddTail below.
    MenuItem *position = mChildren.Tail();
    const ORX::String &group = item->GetGroup();
    if (!group.empty())
    {
        MenuItem *run = First();
        while (run && run->GetGroup() != group)
            run = run->NextItem();
        if (run)
        {
            // With groups A, A, B, A, a new A goes after the second item; the later A is not
            // looked at. A place-holder counts as part of the run, so the first real item lands
            // right behind it.
            while (run->NextItem() && run->NextItem()->GetGroup() == group)
                run = run->NextItem();
            position = run;
        }
    }
    MenuItem *linked = item.release();
    if (position)
        mChildren.InsertAfter(linked, position);
    else
        mChildren.AddTail(linked);
    return linked;
}

MenuItem *Menu::FindChild(const ORX::String &name) const
{
    const ORX::String key = matchKey(name);
    for (MenuItem *child = First(); child; child = child->NextItem())
        if (matchKey(child->DisplayName()) == key)
            return child;
    return nullptr;
}

Menu *Menu::FindOrAddSubMenu(const ORX::String &name, const ORX::String &group)
{
    // The name alone decides; a different group does not lead to a second menu.
    if (MenuItem *found = FindChild(name))
        return found->Kind() == MenuKind ? static_cast<Menu *>(found) : nullptr;
    return static_cast<Menu *>(Insert(std::make_unique<Menu>(name, group)));
}

MenuItem *Menu::FindItemByPath(std::u16string_view path) const
{
    const Menu *current = this;
    while (true)
    {
        const std::size_t bar = path.find(u'|');
        MenuItem *found = current->FindChild(toString(path.substr(0, bar)));
        if (!found)
            return nullptr;
        if (found->Kind() == MenuKind)
        {
            // A path to a submenu answers null, so callers that delete or change the result never
            // get a whole branch.
            if (bar == std::u16string_view::npos)
                return nullptr;
            current = static_cast<const Menu *>(found);
            path = path.substr(bar + 1);
            continue;
        }
        return bar == std::u16string_view::npos ? found : nullptr;
    }
}

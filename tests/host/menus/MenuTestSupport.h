#pragma once
// The menu tests' world: commands that only carry a command id and an accelerator, the standard menu
// skeleton that the application declares first, and readable outlines of trees and of the menus the
// menu bar shows.

#include "host/app/StandardMenuSkeleton.h"
#include "host/menus/ZAFMenu.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TMenu.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace menutest {
// The Ctrl bit of an accelerator word, and the word of a key with its modifiers.
inline constexpr DWORD kCtrl = 1;
constexpr DWORD Accelerator(DWORD modifiers, DWORD key)
{
    return key << 16 | modifiers;
}

// A command as the menu reads it: GetCommandId and GetAccelerator; everything else is refused.
class FakeCommand final : public ComObject<IZAFCommand>
{
public:
    FakeCommand(DWORD commandId, DWORD accelerator) : mCommandId(commandId), mAccelerator(accelerator) {}

    HRESULT SetMenuPath(const char16_t *) override { return E_NOTIMPL; }
    HRESULT SetAccelerator(DWORD) override { return E_NOTIMPL; }
    HRESULT SetBitmap(HANDLE) override { return E_NOTIMPL; }
    HRESULT SetExtraTexts(const char16_t *, const char16_t *) override { return E_NOTIMPL; }
    HRESULT SetCaption(const char16_t *) override { return E_NOTIMPL; }
    HRESULT SetDescription(const char16_t *) override { return E_NOTIMPL; }
    HRESULT GetInfo(HANDLE *, ORX::String *, ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetAccelerator(DWORD *accelerator) override
    {
        *accelerator = mAccelerator;
        return S_OK;
    }
    HRESULT GetCommandId(DWORD *commandId) override
    {
        *commandId = mCommandId;
        return S_OK;
    }

private:
    DWORD mCommandId;
    DWORD mAccelerator;
};

// One command of a table: its menu path, command id and accelerator (key << 16 | modifiers).
struct CommandRow
{
    const char16_t *path;
    DWORD commandId = 0;
    DWORD accelerator = 0;
};

// The paths of the standard menu skeleton, in the order the application creates them.
inline const std::vector<std::u16string> &SkeletonPaths()
{
    static const std::vector<std::u16string> paths(std::begin(kStandardMenuSkeleton),
                                                   std::end(kStandardMenuSkeleton));
    return paths;
}

// A new, empty tree.
inline COMPtr<ZAFMenu> NewMenu()
{
    return COMPtr<ZAFMenu>(new ZAFMenu);
}

// Adds each path with a command of id 0 and no accelerator.
inline void AddPaths(IZAFMenu *menu, const std::vector<std::u16string> &paths)
{
    for (const std::u16string &path : paths)
    {
        COMPtr<IZAFCommand> command(new FakeCommand(0, 0));
        EXPECT_EQ(menu->AddItem(path.c_str(), command.get()), S_OK) << ORX::String(path).narrow();
    }
}

// Adds each row with a command of its id and accelerator.
inline void AddRows(IZAFMenu *menu, const std::vector<CommandRow> &rows)
{
    for (const CommandRow &row : rows)
    {
        COMPtr<IZAFCommand> command(new FakeCommand(row.commandId, row.accelerator));
        EXPECT_EQ(menu->AddItem(row.path, command.get()), S_OK) << ORX::String(row.path).narrow();
    }
}

namespace detail {
// "Save\tCtrl+S" as "Save [Ctrl+S]"; a text without its tab gets "(no tab)".
inline std::string shownEntry(const std::string &text)
{
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return text + " (no tab)";
    return text.substr(0, tab) + " [" + text.substr(tab + 1) + "]";
}

inline void outline(const Menu &menu, unsigned depth, std::ostringstream &text)
{
    const std::string indent(depth * 2, ' ');
    for (const MenuItem *child = menu.First(); child; child = child->NextItem())
    {
        if (child->SeparatorBefore())
            text << indent << "---\n";
        if (!child->IsVisible())
            continue;
        if (child->Kind() == MenuItem::MenuKind)
        {
            const auto *subMenu = static_cast<const Menu *>(child);
            text << indent << subMenu->GetText().narrow() << '\n';
            outline(*subMenu, depth + 1, text);
        }
        else if (child->Kind() == MenuItem::EntryKind)
        {
            text << indent << detail::shownEntry(static_cast<const MenuEntry *>(child)->GetText().narrow())
                 << '\n';
        }
    }
}

inline void barOutline(const TMenu &menu, unsigned depth, std::ostringstream &text)
{
    const std::string indent(depth * 2, ' ');
    for (const TMenu::Item &item : menu.GetItems())
    {
        if (item.kind == TMenu::Item::Separator)
            text << indent << "---\n";
        else if (item.kind == TMenu::Item::Popup)
        {
            text << indent << item.text.narrow() << " @" << item.id << '\n';
            if (item.popup)
                barOutline(*item.popup, depth + 1, text);
        }
        else
            text << indent << detail::shownEntry(item.text.narrow()) << " #" << item.id << '\n';
    }
}
} // namespace detail

// The visible outline of a tree as the menu bar shows it: one line per shown item, two blanks of
// indent per level; a submenu as its text, an entry as its text and its key text in brackets
// ("Save [Ctrl+S]", "Close []"), a separator line as "---".
inline std::string Outline(const Menu &menu)
{
    std::ostringstream text;
    detail::outline(menu, 0, text);
    return text.str();
}

// The same outline of the menu bar's menus; entries also show " #" and their window command id, popups
// " @" and the popup id.
inline std::string BarOutline(const TMenu &bar)
{
    std::ostringstream text;
    detail::barOutline(bar, 0, text);
    return text.str();
}

// The top-level submenu texts in order.
inline std::vector<std::string> TopLevelMenus(const Menu &menu)
{
    std::vector<std::string> names;
    for (const MenuItem *child = menu.First(); child; child = child->NextItem())
        if (child->Kind() == MenuItem::MenuKind)
            names.push_back(static_cast<const Menu *>(child)->GetText().narrow());
    return names;
}

// The Dump text of a tree.
inline std::string DumpText(const Menu &menu, unsigned indent = 0)
{
    std::ostringstream text;
    menu.Dump(text, indent);
    return text.str();
}

} // namespace menutest

#include "host/menus/OwlMenu.h"

#include "host/menus/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
QString toQString(const ORX::String &text)
{
    return QString::fromUtf16(text.utf16(), static_cast<qsizetype>(text.length()));
}
} // namespace

void OwlMenu::RenderChildren(const Menu &menu, QWidget &target)
{
    for (const MenuItem *child = menu.First(); child; child = child->NextItem())
    {
        if (child->SeparatorBefore())
        {
            auto *separator = new QAction(&target);
            separator->setSeparator(true);
            target.addAction(separator);
        }
        if (!child->IsVisible())
            continue;
        if (child->Kind() == MenuItem::EntryKind)
        {
            const auto *entry = static_cast<const MenuEntry *>(child);
            auto *action = new QAction(toQString(entry->GetText()), &target);
            action->setData(static_cast<uint>(entry->CommandId() * 4));
            target.addAction(action);
        }
        else if (child->Kind() == MenuItem::MenuKind)
        {
            const auto *subMenu = static_cast<const Menu *>(child);
            auto *popup = new QMenu(toQString(subMenu->GetText()), &target);
            RenderChildren(*subMenu, *popup);
            popup->menuAction()->setData(static_cast<uint>(mNextPopupId++));
            target.addAction(popup->menuAction());
        }
    }
}

void SetMenuFromTree(QMenuBar &bar, const Menu &root)
{
    for (QAction *action : bar.actions())
    {
        bar.removeAction(action);
        if (QMenu *popup = action->menu(); popup && popup->parent() == &bar)
            delete popup;
        else if (action->parent() == &bar)
            delete action;
    }
    OwlMenu rendering;
    rendering.RenderChildren(root, bar);
}

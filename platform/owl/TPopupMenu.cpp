#include "platform/owl/TPopupMenu.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/QtText.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

using owl_detail::toQString;

namespace {
void fill(QMenu &target, const TPopupMenu &menu)
{
    for (const TPopupMenu::Item &item : menu.GetItems())
    {
        if (item.IsSeparator())
        {
            target.addSeparator();
            continue;
        }
        QAction *action;
        if (item.submenu)
        {
            QMenu *sub = target.addMenu(toQString(item.text));
            fill(*sub, *item.submenu);
            action = sub->menuAction();
        }
        else
        {
            action = target.addAction(toQString(item.text));
            action->setData(item.id);
            action->setCheckable(item.IsChecked());
            action->setChecked(item.IsChecked());
        }
        action->setEnabled(item.IsEnabled());
    }
}

UINT showMenu(const PopupMenuRequest &request)
{
    QWidget *owner = WidgetFromHandle(request.owner);
    // The menu is its owner's child, and the owner may go while the menu is open (its window closed by
    // something else meanwhile), taking the menu with it: then nothing was chosen. Once closed, the menu goes
    // when control is back in the event loop, as Qt may still deliver its last events to it.
    QPointer<QMenu> menu = new QMenu(owner);
    fill(*menu, *request.menu);
    QAction *chosen = menu->exec(QPoint(request.point.x, request.point.y));
    const UINT id = menu && chosen ? chosen->data().toUInt() : 0;
    if (menu)
        menu->deleteLater();
    return id;
}
} // namespace

void TPopupMenu::AppendMenu(UINT flags, UINT id, const ORX::String &text)
{
    if (flags & MF_SEPARATOR)
        mItems.push_back({MF_SEPARATOR, 0, {}, nullptr});
    else
        mItems.push_back({flags & ~MF_POPUP, id, text, nullptr});
}

void TPopupMenu::AppendMenu(const TPopupMenu &submenu, const ORX::String &text, UINT flags)
{
    mItems.push_back(
        {(flags | MF_POPUP) & ~MF_SEPARATOR, 0, text, std::make_shared<const TPopupMenu>(submenu)});
}

bool TPopupMenu::HasEnabledCommand(UINT id) const
{
    for (const Item &item : mItems)
    {
        if (item.IsSeparator() || !item.IsEnabled())
            continue;
        if (item.submenu ? item.submenu->HasEnabledCommand(id) : item.id == id)
            return true;
    }
    return false;
}

int TPopupMenu::TrackPopupMenu(UINT flags, const TPoint &screenPoint, HWND owner) const
{
    PopupMenuRequest request{owner, screenPoint, this, flags};
    CancelMode();
    ModalResponder *responder = CurrentModalResponder();
    UINT chosen = responder ? responder->ChoosePopupMenuItem(request) : showMenu(request);
    // Only an entry the user could choose counts, and only while its owner lives: the owner's window may
    // have been closed from elsewhere while the menu was open, and its command would act on what is gone.
    if (chosen != 0 && (!HasEnabledCommand(chosen) || (owner && !IsWindow(owner))))
        chosen = 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<int>(chosen);
    if (chosen == 0)
        return 0;
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return 1;
}

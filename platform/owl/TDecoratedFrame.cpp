#include "platform/owl/TDecoratedFrame.h"

#include "platform/owl/QtText.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TModule.h"
#include "platform/owl/TStatusBar.h"
#include "platform/owl/WindowWidget.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

using owl_detail::toQString;

namespace {
// Marks a menu whose signals already reach the frame, so a menu added again is not connected twice.
constexpr const char *kHookedProperty = "ksOwlFrameMenu";
// The object name of a frame's menu bar among the children of its widget.
constexpr const char *kMenuBarName = "ksOwlFrameMenuBar";
// The text an entry was given by its menu, which its enabling may change on the action.
constexpr const char *kEntryTextProperty = "ksOwlEntryText";

// The enabler of one menu entry: what the handler says shows on the entry's action.
class TMenuItemEnabler : public TCommandEnabler
{
public:
    TMenuItemEnabler(UINT id, HWND receiver, QAction &action) : TCommandEnabler(id, receiver), mAction(action)
    {
    }

    void Enable(bool enable) override
    {
        TCommandEnabler::Enable(enable);
        mAction.setEnabled(enable);
    }
    void SetText(const ORX::String &text) override { mAction.setText(QString::fromStdU16String(text.u16())); }
    void SetCheck(int state) override
    {
        mAction.setCheckable(state != Unchecked);
        mAction.setChecked(state == Checked);
    }

private:
    QAction &mAction;
};

// Follows the menus of a frame's menu bar: each menu (also one added later, and submenus) updates its
// entries before it opens, shows hints while the mouse moves over them and clears them when it closes.
class MenuTracker : public QObject
{
public:
    MenuTracker(TDecoratedFrame &frame, QMenuBar &bar) : QObject(&bar), mFrame(frame)
    {
        bar.installEventFilter(this);
        // The bar's own entries; each menu reports the entries it holds, and only those, so that an entry
        // of a submenu, which Qt reports to every menu it opened from as well, counts once.
        connect(&bar, &QMenuBar::hovered, this, [this, &bar](QAction *action) {
            if (bar.actions().contains(action))
                mFrame.MenuEntryHovered(action);
        });
        connect(&bar, &QMenuBar::triggered, this, [this, &bar](QAction *action) {
            if (bar.actions().contains(action))
                mFrame.MenuEntryChosen(action);
        });
        for (QAction *action : bar.actions())
            Hook(action->menu());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the bar handles the press, which opens the menu under it.
        if (event->type() == QEvent::MouseButtonPress && qobject_cast<QMenuBar *>(watched))
            mFrame.MenuBarPressed();
        if (event->type() == QEvent::ActionAdded)
            Hook(static_cast<QActionEvent *>(event)->action()->menu());
        return QObject::eventFilter(watched, event);
    }

private:
    void Hook(QMenu *menu)
    {
        if (!menu || menu->property(kHookedProperty).toBool())
            return;
        menu->setProperty(kHookedProperty, true);
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { mFrame.UpdateMenuCommands(*menu); });
        connect(menu, &QMenu::aboutToHide, this, [this] { mFrame.MenusClosed(); });
        connect(menu, &QMenu::hovered, this, [this, menu](QAction *action) {
            if (menu->actions().contains(action))
                mFrame.MenuEntryHovered(action);
        });
        connect(menu, &QMenu::triggered, this, [this, menu](QAction *action) {
            if (menu->actions().contains(action))
                mFrame.MenuEntryChosen(action);
        });
        for (QAction *action : menu->actions())
            Hook(action->menu());
    }

    TDecoratedFrame &mFrame;
};

// Adds the menu's items at the end of the target, the bar or a popup; entries and popups are the target's
// children.
void renderItems(const TMenu &menu, QWidget &target)
{
    for (const TMenu::Item &item : menu.GetItems())
    {
        if (item.kind == TMenu::Item::Separator)
        {
            auto *separator = new QAction(&target);
            separator->setSeparator(true);
            target.addAction(separator);
        }
        else if (item.kind == TMenu::Item::Entry)
        {
            auto *action = new QAction(toQString(item.text), &target);
            action->setData(item.id);
            action->setProperty(kEntryTextProperty, toQString(item.text));
            target.addAction(action);
        }
        else
        {
            auto *popup = new QMenu(toQString(item.text), &target);
            if (item.popup)
                renderItems(*item.popup, *popup);
            popup->menuAction()->setData(item.id);
            target.addAction(popup->menuAction());
        }
    }
}

UINT commandIdOf(const QAction *action)
{
    if (!action || action->menu() || action->isSeparator())
        return 0;
    bool ok = false;
    UINT id = action->data().toUInt(&ok);
    return ok ? id : 0;
}

// Whether the menu (or one of its popups) gives the id to an entry of another text: the id has gone to
// another command since the entry was made.
bool givesIdToAnother(const TMenu &menu, UINT id, const QString &text)
{
    for (const TMenu::Item &item : menu.GetItems())
    {
        if (item.kind == TMenu::Item::Entry && item.id == id && toQString(item.text) != text)
            return true;
        if (item.kind == TMenu::Item::Popup && item.popup && givesIdToAnother(*item.popup, id, text))
            return true;
    }
    return false;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TDecoratedFrame, TFrameWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

TDecoratedFrame::TDecoratedFrame(TWindow *parent, const ORX::String &title, TWindow *clientWindow,
                                 bool trackMenuSelection, TModule *module)
    : TFrameWindow(parent, title, clientWindow, module), mTrackMenuSelection(trackMenuSelection)
{
}

TDecoratedFrame::~TDecoratedFrame()
{
    *mSelf = nullptr;
}

QWidget *TDecoratedFrame::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    QWidget *widget = TFrameWindow::CreateWidget(parent, flags);
    auto *bar = new QMenuBar(widget);
    bar->setObjectName(kMenuBarName);
    // The bar stays inside the frame, also where the desktop would take it into a global menu.
    bar->setNativeMenuBar(false);
    new MenuTracker(*this, *bar);
    return widget;
}

QMenuBar *TDecoratedFrame::GetMenuBar() const
{
    QWidget *widget = GetWidget();
    return widget ? widget->findChild<QMenuBar *>(kMenuBarName, Qt::FindDirectChildrenOnly) : nullptr;
}

void TDecoratedFrame::SetMenu(const TMenu &menu)
{
    QMenuBar *bar = GetMenuBar();
    if (!bar)
        return;
    // A menu of the bar that is open is never taken from under the user or Qt, which goes on reading it
    // while it closes and while the window it opened over becomes active: the bar shows the new menu once
    // its menus have closed.
    if (MenuOpen(*bar))
    {
        mPendingMenu = std::make_unique<TMenu>(menu);
        return;
    }
    mPendingMenu.reset();
    ShowMenu(*bar, menu);
}

bool TDecoratedFrame::IsMenuPending() const
{
    return mPendingMenu != nullptr;
}

bool TDecoratedFrame::MenuOpen(const QMenuBar &bar)
{
    // Submenus are children of the popup they open from.
    const QList<QMenu *> menus = bar.findChildren<QMenu *>();
    return std::any_of(menus.begin(), menus.end(), [](const QMenu *menu) { return menu->isVisible(); });
}

void TDecoratedFrame::ShowMenu(QMenuBar &bar, const TMenu &menu)
{
    // What the bar showed leaves it at once and is deleted once control is back in the event loop: Qt may
    // be walking the bar's children, or hold the action under the mouse, while the bar is rebuilt.
    for (QAction *action : bar.actions())
    {
        bar.removeAction(action);
        if (QMenu *popup = action->menu(); popup && popup->parent() == &bar)
            popup->deleteLater();
        else if (action->parent() == &bar)
            action->deleteLater();
    }
    renderItems(menu, bar);
    // The bar's height follows its items (an empty bar has none).
    LayoutDecorations();
}

void TDecoratedFrame::ShowPendingMenu()
{
    QMenuBar *bar = GetMenuBar();
    if (!bar || !mPendingMenu || MenuOpen(*bar))
        return;
    const std::unique_ptr<TMenu> menu = std::move(mPendingMenu);
    ShowMenu(*bar, *menu);
}

void TDecoratedFrame::MenuBarPressed() {}

void TDecoratedFrame::MenuEntryChosen(QAction *action)
{
    const UINT id = commandIdOf(action);
    if (id == 0)
        return;
    // The program gave the bar a new menu while this one was open (a window listed in it closed meanwhile,
    // say, and the Window commands were made again). Where the new menu gives the entry's id to an entry of
    // another text, the id is another command's now and the entry runs nothing. A new menu may also lack
    // the id altogether (the commands in effect changed with the window in front): the command's own
    // enabling below then says whether it still stands.
    if (mPendingMenu)
    {
        const QVariant given = action->property(kEntryTextProperty);
        if (givesIdToAnother(*mPendingMenu, id, given.isValid() ? given.toString() : action->text()))
            return;
    }
    // The entry showed the command's state as the menu opened; a command disabled since is not run.
    TCommandStatus status(id, GetHandle());
    HandleMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&status));
    if (!status.GetHandled() || !status.IsEnabled())
        return;
    // Posted: the command may close the frame, whose menu is still on the stack.
    PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
}

void TDecoratedFrame::SetupWindow()
{
    TFrameWindow::SetupWindow();
    LayoutDecorations();
}

void TDecoratedFrame::EvSize(UINT sizeType, const TSize &size)
{
    TFrameWindow::EvSize(sizeType, size);
    LayoutDecorations();
}

bool TDecoratedFrame::Insert(TWindow &decoration, TLocation location)
{
    if (decoration.GetParent() != this)
        return false;
    auto known = std::find_if(mDecorations.begin(), mDecorations.end(),
                              [&](const Decoration &d) { return d.window == &decoration; });
    if (known != mDecorations.end())
        known->location = location;
    else
        mDecorations.push_back({&decoration, location});
    if (IsCreated())
    {
        decoration.Create();
        LayoutDecorations();
    }
    return true;
}

std::vector<TDecoratedFrame::Decoration> TDecoratedFrame::LiveDecorations() const
{
    // A decoration deleted by its owner has left the frame's children; its pointer is not followed.
    std::vector<Decoration> live;
    for (const Decoration &decoration : mDecorations)
    {
        if (std::find(GetChildren().begin(), GetChildren().end(), decoration.window) != GetChildren().end())
            live.push_back(decoration);
    }
    return live;
}

TStatusBar *TDecoratedFrame::GetStatusBar() const
{
    for (const Decoration &decoration : LiveDecorations())
    {
        if (auto *bar = dynamic_cast<TStatusBar *>(decoration.window))
            return bar;
    }
    return nullptr;
}

void TDecoratedFrame::LayoutDecorations()
{
    if (!IsCreated())
        return;
    mDecorations = LiveDecorations();
    TRect client = GetClientRect();
    int top = 0;
    if (QMenuBar *bar = GetMenuBar())
    {
        int height = bar->sizeHint().height();
        bar->setGeometry(0, 0, client.Width(), height);
        top = height;
    }
    int bottom = client.bottom;
    for (const Decoration &decoration : mDecorations)
    {
        QWidget *widget = decoration.window->GetWidget();
        if (!widget || !widget->isVisibleTo(GetWidget()))
            continue;
        // A widget without a size hint keeps the height it was given.
        int height = widget->sizeHint().isValid() ? widget->sizeHint().height() : widget->height();
        if (decoration.location == Top)
        {
            decoration.window->MoveWindow(0, top, client.Width(), height);
            top += height;
        }
        else
        {
            bottom -= height;
            decoration.window->MoveWindow(0, bottom, client.Width(), height);
        }
    }
    FitClientWindow();
}

TRect TDecoratedFrame::GetClientWindowArea() const
{
    TRect client = GetClientRect();
    QMenuBar *bar = GetMenuBar();
    int top = bar ? bar->geometry().bottom() + 1 : 0;
    int bottom = client.bottom;
    for (const Decoration &decoration : LiveDecorations())
    {
        QWidget *widget = decoration.window->GetWidget();
        if (!widget || !widget->isVisibleTo(GetWidget()))
            continue;
        if (decoration.location == Top)
            top = std::max(top, widget->geometry().bottom() + 1);
        else
            bottom = std::min(bottom, widget->geometry().top());
    }
    return {0, top, client.right, std::max(top, bottom)};
}

int TDecoratedFrame::GetHintText(UINT id, char16_t *buffer, int size, THintText hintType) const
{
    ORX::String resource = GetModule() ? GetModule()->LoadString(id) : ORX::String();
    std::u16string text = resource.u16();
    std::size_t lineBreak = text.find(u'\n');
    if (hintType == htStatus)
        text = text.substr(0, lineBreak);
    else if (hintType == htTooltip)
        text = lineBreak == std::u16string::npos ? std::u16string() : text.substr(lineBreak + 1);
    else
        text.clear();
    if (buffer && size > 0)
    {
        std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::copy_n(text.begin(), copied, buffer);
        buffer[copied] = u'\0';
    }
    return static_cast<int>(text.size());
}

ORX::String TDecoratedFrame::HintText(UINT id, THintText hintType) const
{
    int length = GetHintText(id, nullptr, 0, hintType);
    if (length <= 0)
        return {};
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    int copied = std::min(GetHintText(id, buffer.data(), length + 1, hintType), length);
    buffer.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return ORX::String(std::move(buffer));
}

void TDecoratedFrame::UpdateMenuCommands(QMenu &menu)
{
    for (QAction *action : menu.actions())
    {
        UINT id = commandIdOf(action);
        if (id == 0)
            continue;
        TMenuItemEnabler enabler(id, GetHandle(), *action);
        HandleMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&enabler));
        if (!enabler.GetHandled())
            action->setEnabled(false);
    }
}

void TDecoratedFrame::MenuEntryHovered(QAction *action)
{
    TStatusBar *bar = GetStatusBar();
    if (!mTrackMenuSelection || !bar)
        return;
    UINT id = commandIdOf(action);
    bar->SetHintText(id ? HintText(id, htStatus) : ORX::String());
}

void TDecoratedFrame::MenusClosed()
{
    if (TStatusBar *bar = GetStatusBar(); bar && mTrackMenuSelection)
        bar->ClearHintText();
    // The menu is still open while it says it closes, and the user may go on to the next title of the bar:
    // a menu that waited is shown once the event loop has seen the menus close.
    // The bar may outlive the frame until control is back in the event loop.
    if (QMenuBar *menuBar = GetMenuBar(); menuBar && mPendingMenu)
        QMetaObject::invokeMethod(
            menuBar,
            [self = mSelf] {
                if (*self)
                    (*self)->ShowPendingMenu();
            },
            Qt::QueuedConnection);
}

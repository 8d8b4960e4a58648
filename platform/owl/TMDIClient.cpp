#include "platform/owl/TMDIClient.h"

#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowWidget.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
TMDIChild *childOf(QMdiSubWindow *window)
{
    return dynamic_cast<TMDIChild *>(GetWindowPtr(HandleFromWidget(window)));
}

// The area of the children. Qt's area watches every key of the application with Ctrl held (Ctrl+Tab and
// Ctrl+Shift+Tab go to the next or previous child, letting Ctrl go activates it) for any widget whose parents
// lead to the area, and those of a dialog over a show's view lead there through the view. A dialog's keys
// are the dialog's, as the dialog manager takes them before the frame's keys: its multi-line text types a tab
// for Ctrl+Tab, and no child comes in front behind it. While a modal window is up no key reaches the area.
//
// Ctrl+F4 typed anywhere in the frame's window closes the active child as its close button does (the child
// decides, and may ask first), as the MDI client's own keys do. The key is no shortcut of the frame: Qt
// offers a key to the program's shortcuts before it delivers it, so a shortcut of the frame on Ctrl+F4 (a
// macro's the user gave it) takes the key and the child stays; two shortcuts of one key would run neither.
class MdiAreaWidget : public TWindowWidget<QMdiArea>
{
public:
    using TWindowWidget<QMdiArea>::TWindowWidget;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            object->isWidgetType() && !ownKey(*static_cast<QWidget *>(object)))
            return false;
        if (event->type() == QEvent::KeyPress && object->isWidgetType() &&
            closeKey(*static_cast<QWidget *>(object), *static_cast<QKeyEvent *>(event)))
        {
            event->accept();
            return true;
        }
        return TWindowWidget<QMdiArea>::eventFilter(object, event);
    }

private:
    static bool ownKey(const QWidget &target)
    {
        if (QApplication::activeModalWidget())
            return false;
        return !qobject_cast<const QDialog *>(target.window());
    }

    // Whether the key is Ctrl+F4 (Shift held or not, Alt not) in the frame's window, and the active child was
    // asked to close. The child is closed once the key is over: the widget that has the key may go with it.
    bool closeKey(const QWidget &target, const QKeyEvent &key) const
    {
        const Qt::KeyboardModifiers held = key.modifiers();
        if (key.key() != Qt::Key_F4 || !(held & Qt::ControlModifier) || (held & Qt::AltModifier) ||
            target.window() != window())
            return false;
        const auto *client = dynamic_cast<const TMDIClient *>(mOwner);
        const TMDIChild *child = client ? client->GetActiveMDIChild() : nullptr;
        return child && ::PostMessage(child->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
};

// The step between cascaded children: their captions stay visible.
int cascadeStep(const QMdiSubWindow &window)
{
    QStyle *style = window.style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) +
           style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TMDIClient, TWindow)
    EV_COMMAND(CM_CASCADECHILDREN, CmCascadeChildren),
    EV_COMMAND_ENABLE(CM_CASCADECHILDREN, CmChildActionEnable),
    EV_COMMAND(CM_TILECHILDREN, CmTileChildren),
    EV_COMMAND_ENABLE(CM_TILECHILDREN, CmChildActionEnable),
    EV_COMMAND(CM_TILECHILDRENHORIZ, CmTileChildrenHoriz),
    EV_COMMAND_ENABLE(CM_TILECHILDRENHORIZ, CmChildActionEnable),
    EV_COMMAND(CM_ARRANGEICONS, CmArrangeIcons),
    EV_COMMAND_ENABLE(CM_ARRANGEICONS, CmChildActionEnable),
    EV_COMMAND(CM_CLOSECHILDREN, CmCloseChildren),
    EV_COMMAND_ENABLE(CM_CLOSECHILDREN, CmChildActionEnable),
END_RESPONSE_TABLE;
// clang-format on

TMDIClient::TMDIClient(TModule *module) : TWindow(nullptr, {}, module) {}

TMDIClient::~TMDIClient() = default;

QWidget *TMDIClient::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    auto *area = new MdiAreaWidget(this, parent);
    area->setWindowFlags(flags);
    QObject::connect(area, &QMdiArea::subWindowActivated, area,
                     [this](QMdiSubWindow *window) { SubWindowActivated(window); });
    return area;
}

QMdiArea *TMDIClient::GetMdiArea() const
{
    return qobject_cast<QMdiArea *>(GetWidget());
}

std::vector<TMDIChild *> TMDIClient::GetMDIChildren() const
{
    std::vector<TMDIChild *> children;
    for (TWindow *child : GetChildren())
    {
        if (auto *mdiChild = dynamic_cast<TMDIChild *>(child); mdiChild && mdiChild->IsCreated())
            children.push_back(mdiChild);
    }
    return children;
}

TMDIChild *TMDIClient::GetActiveMDIChild() const
{
    return dynamic_cast<TMDIChild *>(GetWindowPtr(mActive));
}

void TMDIClient::ActivateChild(TMDIChild &child)
{
    QMdiArea *area = GetMdiArea();
    auto *window = qobject_cast<QMdiSubWindow *>(child.GetWidget());
    if (!area || !window)
        return;
    if (child.IsMinimized())
        child.Show(SW_RESTORE);
    area->setActiveSubWindow(window);
    // Qt activates nothing while the program is not the active application; the children still learn
    // which of them is active, as they do in Windows.
    SubWindowActivated(window);
}

void TMDIClient::SubWindowActivated(QMdiSubWindow *window)
{
    // Qt activates the next child when one goes; while the client goes with all its children, none is.
    if (mDestroying)
        return;
    // Qt reports no active child while another application is active, and whenever the active one is hidden
    // or deactivated with the frame active (a show's view on its way out); in MDI terms a child stays active
    // for as long as it lives, and the one going hands over to the one before it when it is destroyed.
    if (!window && GetActiveMDIChild())
        return;
    TMDIChild *child = window ? childOf(window) : nullptr;
    HWND activated = child ? child->GetHandle() : nullptr;
    if (activated == mActive)
        return;
    HWND deactivated = IsWindow(mActive) ? mActive : nullptr;
    mActive = activated;
    WPARAM wParam = reinterpret_cast<WPARAM>(deactivated);
    LPARAM lParam = reinterpret_cast<LPARAM>(activated);
    if (deactivated)
        ::SendMessage(deactivated, WM_MDIACTIVATE, wParam, lParam);
    if (activated && IsWindow(activated))
        ::SendMessage(activated, WM_MDIACTIVATE, wParam, lParam);
}

void TMDIClient::ChildDestroying(TMDIChild &child)
{
    if (child.GetHandle() != mActive)
        return;
    // The child that was active before this one takes over, as the window system hands activation on
    // before an active child goes; the child going is told first.
    TMDIChild *next = nullptr;
    QMdiArea *area = mDestroying ? nullptr : GetMdiArea();
    if (area)
    {
        QList<QMdiSubWindow *> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = history.rbegin(); it != history.rend() && !next; ++it)
        {
            TMDIChild *candidate = childOf(*it);
            if (candidate && candidate != &child && !(*it)->isHidden())
                next = candidate;
        }
    }
    HWND going = child.GetHandle();
    HWND coming = next ? next->GetHandle() : nullptr;
    mActive = coming;
    WPARAM wParam = reinterpret_cast<WPARAM>(going);
    LPARAM lParam = reinterpret_cast<LPARAM>(coming);
    ::SendMessage(going, WM_MDIACTIVATE, wParam, lParam);
    if (next && IsWindow(coming))
    {
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(next->GetWidget()));
        ::SendMessage(coming, WM_MDIACTIVATE, wParam, lParam);
    }
}

void TMDIClient::Destroy(int retVal)
{
    // The children go with the client: none of them is activated on the way.
    mDestroying = true;
    TWindow::Destroy(retVal);
    mDestroying = false;
}

TRect TMDIClient::ArrangeArea() const
{
    QMdiArea *area = GetMdiArea();
    if (!area)
        return {};
    QSize size = area->viewport()->size();
    return {0, 0, size.width(), size.height()};
}

std::vector<TMDIChild *> TMDIClient::ChildrenInState(bool minimized) const
{
    std::vector<TMDIChild *> children;
    for (TMDIChild *child : GetMDIChildren())
    {
        if (child->IsWindowVisible() && child->IsMinimized() == minimized)
            children.push_back(child);
    }
    return children;
}

void TMDIClient::CascadeChildren()
{
    std::vector<TMDIChild *> children = ChildrenInState(false);
    if (children.empty())
        return;
    for (TMDIChild *child : children)
    {
        if (child->IsMaximized())
            child->Show(SW_RESTORE);
    }
    TRect area = ArrangeArea();
    int step = cascadeStep(*qobject_cast<QMdiSubWindow *>(children.front()->GetWidget()));
    int count = static_cast<int>(children.size());
    // Each child is as large as the area less the steps of the others, but never below half the area.
    int width = std::max(area.Width() - step * (count - 1), area.Width() / 2);
    int height = std::max(area.Height() - step * (count - 1), area.Height() / 2);
    // The active child ends on top, so it is cascaded last.
    TMDIChild *active = GetActiveMDIChild();
    std::stable_partition(children.begin(), children.end(), [active](TMDIChild *c) { return c != active; });
    for (int i = 0; i < count; ++i)
    {
        children[static_cast<std::size_t>(i)]->MoveWindow(step * i, step * i, width, height, true);
        children[static_cast<std::size_t>(i)]->GetWidget()->raise();
    }
}

void TMDIClient::TileChildren(UINT how)
{
    std::vector<TMDIChild *> children = ChildrenInState(false);
    if (children.empty())
        return;
    for (TMDIChild *child : children)
    {
        if (child->IsMaximized())
            child->Show(SW_RESTORE);
    }
    TRect area = ArrangeArea();
    // Minimised children keep a row at the bottom.
    std::vector<TMDIChild *> icons = ChildrenInState(true);
    if (!icons.empty())
        area.bottom -= icons.front()->GetWidget()->height();
    int count = static_cast<int>(children.size());
    // Up to three children share the area in one direction; more make a grid of about as many columns
    // as rows, the later columns taking the extra children.
    int lines = count <= 3 ? count : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    bool sideBySide = how == MDITILE_VERTICAL;
    int across = sideBySide ? area.Width() : area.Height();
    int along = sideBySide ? area.Height() : area.Width();
    int index = 0;
    for (int line = 0; line < lines; ++line)
    {
        int inLine = count / lines + (line >= lines - count % lines ? 1 : 0);
        int lineStart = across * line / lines;
        int lineEnd = across * (line + 1) / lines;
        for (int k = 0; k < inLine; ++k, ++index)
        {
            int cellStart = along * k / inLine;
            int cellEnd = along * (k + 1) / inLine;
            TMDIChild *child = children[static_cast<std::size_t>(index)];
            if (sideBySide)
                child->MoveWindow(lineStart, cellStart, lineEnd - lineStart, cellEnd - cellStart, true);
            else
                child->MoveWindow(cellStart, lineStart, cellEnd - cellStart, lineEnd - lineStart, true);
        }
    }
}

void TMDIClient::ArrangeIcons()
{
    TRect area = ArrangeArea();
    int x = 0;
    int y = area.bottom;
    for (TMDIChild *child : ChildrenInState(true))
    {
        QWidget *widget = child->GetWidget();
        int width = widget->width();
        int height = widget->height();
        if (x > 0 && x + width > area.right)
        {
            x = 0;
            y -= height;
        }
        if (x == 0 && y == area.bottom)
            y -= height;
        widget->move(x, y);
        x += width;
    }
}

bool TMDIClient::CloseChildren()
{
    std::vector<TMDIChild *> children = GetMDIChildren();
    if (!std::all_of(children.begin(), children.end(), [](TMDIChild *child) { return child->CanClose(); }))
        return false;
    for (TMDIChild *child : GetMDIChildren())
    {
        child->Destroy();
        delete child;
    }
    return true;
}

void TMDIClient::CmChildActionEnable(TCommandEnabler &commandEnabler)
{
    commandEnabler.Enable(!GetMDIChildren().empty());
}

LRESULT TMDIClient::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MDIACTIVATE:
        if (auto *child = dynamic_cast<TMDIChild *>(GetWindowPtr(reinterpret_cast<HWND>(wParam))))
        {
            if (child->GetParent() == this)
                ActivateChild(*child);
        }
        return 0;
    case WM_MDIGETACTIVE:
        return reinterpret_cast<LRESULT>(mActive);
    case WM_MDICASCADE:
        CascadeChildren();
        return 1;
    case WM_MDITILE:
        TileChildren(static_cast<UINT>(wParam) & MDITILE_HORIZONTAL);
        return 1;
    case WM_MDIICONARRANGE:
        ArrangeIcons();
        return 0;
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE:
    case WM_MDIDESTROY: {
        auto *child = dynamic_cast<TMDIChild *>(GetWindowPtr(reinterpret_cast<HWND>(wParam)));
        if (!child || child->GetParent() != this)
            return 0;
        if (message == WM_MDIDESTROY)
        {
            child->Destroy();
            delete child;
        }
        else
            child->Show(message == WM_MDIMAXIMIZE ? SW_SHOWMAXIMIZED : SW_RESTORE);
        return 0;
    }
    default:
        return TWindow::DefWindowProc(message, wParam, lParam);
    }
}

void CascadeWindows(HWND mdiClient)
{
    ::SendMessage(mdiClient, WM_MDICASCADE, 0, 0);
}

void TileWindows(HWND mdiClient, UINT how)
{
    ::SendMessage(mdiClient, WM_MDITILE, how, 0);
}

void ArrangeIconicWindows(HWND mdiClient)
{
    ::SendMessage(mdiClient, WM_MDIICONARRANGE, 0, 0);
}

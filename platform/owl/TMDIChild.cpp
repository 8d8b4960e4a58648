#include "platform/owl/TMDIChild.h"

#include "platform/owl/FrameMessages.h"
#include "platform/owl/TMDIClient.h"
#include "platform/owl/WindowWidget.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindowStateChangeEvent>

namespace {
// The sub window of an MDI child: the clicks on its caption become WM_SYSCOMMAND for the child, and its
// moves and sizes while normal are the child's normal rectangle.
class MdiChildWidget : public TWindowWidget<QMdiSubWindow>
{
public:
    explicit MdiChildWidget(TMDIChild *owner) : TWindowWidget<QMdiSubWindow>(owner), mChild(owner)
    {
        // Qt's system menu of the window stays (its button on the caption opens it), but without keys: its
        // Close carries Qt's standard Close key, Ctrl+W on X, as a shortcut of the window in front, which no
        // menu of the program shows and which a macro given Ctrl+W would share with it (two shortcuts of one
        // key run neither). The window keys are the client's: Ctrl+F4 closes, Ctrl+Tab moves on.
        for (QAction *action : actions())
            action->setShortcuts({});
    }

protected:
    bool event(QEvent *event) override
    {
        if (mOwner && CaptionEvent(*event))
            return true;
        // The base's handling may delete the widget: the deferred delete of a child destroyed while an event
        // was being handled (its frame closed from elsewhere with a menu open) comes through here.
        const QPointer<MdiChildWidget> self(this);
        bool result = TWindowWidget<QMdiSubWindow>::event(event);
        if (!self)
            return result;
        if (mOwner && !mChangingState && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            !(windowState() & kSpecialStates))
            mChild->RememberNormalRect(geometry());
        return result;
    }

    // A child restored from maximised or minimised goes back to its own normal rectangle, which may have
    // been set while it was not normal; the geometry Qt passes through on the way does not count.
    void changeEvent(QEvent *event) override
    {
        if (!mOwner || event->type() != QEvent::WindowStateChange)
        {
            TWindowWidget<QMdiSubWindow>::changeEvent(event);
            return;
        }
        Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        TRect normal = mChild->GetNormalRect();
        mChangingState = true;
        TWindowWidget<QMdiSubWindow>::changeEvent(event);
        mChangingState = false;
        if ((old & kSpecialStates) && !(windowState() & kSpecialStates))
            setGeometry(normal.left, normal.top, normal.Width(), normal.Height());
    }

private:
    QStyleOptionTitleBar TitleBarOption() const
    {
        QStyleOptionTitleBar option;
        option.initFrom(this);
        option.subControls = QStyle::SC_All;
        option.titleBarFlags = windowFlags();
        option.titleBarState = windowState();
        option.text = windowTitle();
        QStyle *style = this->style();
        int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
        option.rect = QRect(border, border, width() - 2 * border, height);
        return option;
    }

    QStyle::SubControl HitCaption(const QPoint &point) const
    {
        QStyleOptionTitleBar option = TitleBarOption();
        if (!option.rect.contains(point))
            return QStyle::SC_None;
        QStyle::SubControl control =
            style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, point, this);
        // Anywhere else on the caption counts as the caption itself.
        return control == QStyle::SC_None ? QStyle::SC_TitleBarLabel : control;
    }

    static WPARAM CommandOf(QStyle::SubControl control)
    {
        switch (control)
        {
        case QStyle::SC_TitleBarMaxButton:
            return SC_MAXIMIZE;
        case QStyle::SC_TitleBarMinButton:
            return SC_MINIMIZE;
        case QStyle::SC_TitleBarNormalButton:
            return SC_RESTORE;
        case QStyle::SC_TitleBarCloseButton:
            return SC_CLOSE;
        default:
            return 0;
        }
    }

    // Takes the caption's clicks from Qt so that the child decides on them; answers whether it did.
    bool CaptionEvent(QEvent &event)
    {
        if (event.type() != QEvent::MouseButtonDblClick && event.type() != QEvent::MouseButtonPress &&
            event.type() != QEvent::MouseButtonRelease)
            return false;
        auto &mouse = static_cast<QMouseEvent &>(event);
        if (mouse.button() != Qt::LeftButton)
            return false;
        // The command may close the child: its widget then goes once this event is over.
        owl_detail::EventScope scope;
        QStyle::SubControl control = HitCaption(mouse.position().toPoint());
        WPARAM command = CommandOf(control);
        if (event.type() == QEvent::MouseButtonDblClick)
        {
            if (control != QStyle::SC_TitleBarLabel)
                return false;
            WPARAM doubleClick = (windowState() & Qt::WindowMaximized) ? SC_RESTORE : SC_MAXIMIZE;
            event.accept();
            mChild->SendMessage(WM_SYSCOMMAND, doubleClick | HTCAPTION, 0);
            return true;
        }
        if (event.type() == QEvent::MouseButtonPress)
        {
            mPressed = command;
            if (command != 0)
            {
                event.accept();
                return true;
            }
            // A press on the caption or the border starts Qt's move or resize, which the child hears of
            // as Windows tells it: WM_ENTERSIZEMOVE now, WM_EXITSIZEMOVE when the button is released.
            if (!contentsRect().contains(mouse.position().toPoint()) &&
                !(windowState() & Qt::WindowMaximized))
            {
                mSizingOrMoving = true;
                mChild->SendMessage(WM_ENTERSIZEMOVE, 0, 0);
            }
            return false;
        }
        if (mSizingOrMoving)
        {
            mSizingOrMoving = false;
            mChild->SendMessage(WM_EXITSIZEMOVE, 0, 0);
            return false;
        }
        WPARAM pressed = mPressed;
        mPressed = 0;
        if (pressed == 0)
            return false;
        event.accept();
        if (pressed == command)
            mChild->SendMessage(WM_SYSCOMMAND, command, 0);
        return true;
    }

    static constexpr Qt::WindowStates kSpecialStates = Qt::WindowMaximized | Qt::WindowMinimized;

    TMDIChild *mChild;
    WPARAM mPressed = 0;
    bool mChangingState = false;
    bool mSizingOrMoving = false;
};
} // namespace

TMDIChild::TMDIChild(TMDIClient &parent, const ORX::String &title, TWindow *clientWindow, bool,
                     TModule *module)
    : TFrameWindow(&parent, title, clientWindow, module)
{
    // The client places a new child where the next one cascades.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
}

TMDIChild::~TMDIChild()
{
    mDeleting = true;
    Destroy();
}

TMDIClient *TMDIChild::GetMDIClient() const
{
    return dynamic_cast<TMDIClient *>(GetParent());
}

QWidget *TMDIChild::CreateWidget(QWidget *parent, Qt::WindowFlags)
{
    auto *window = new MdiChildWidget(this);
    auto *area = qobject_cast<QMdiArea *>(parent);
    if (area)
        area->addSubWindow(window);
    else
        window->setParent(parent);
    if (Attr.W == CW_USEDEFAULT || Attr.H == CW_USEDEFAULT)
    {
        QSize room = area ? area->viewport()->size() : parent->size();
        window->resize(std::max(room.width() * 2 / 3, 1), std::max(room.height() * 2 / 3, 1));
    }
    RememberNormalRect(window->geometry());
    return window;
}

TRect TMDIChild::GetClientWindowArea() const
{
    QWidget *widget = GetWidget();
    if (!widget)
        return {};
    QRect inner = widget->contentsRect();
    return {inner.left(), inner.top(), inner.left() + inner.width(), inner.top() + inner.height()};
}

bool TMDIChild::IsMaximized() const
{
    return GetWidget() && (GetWidget()->windowState() & Qt::WindowMaximized);
}

bool TMDIChild::IsMinimized() const
{
    return GetWidget() && (GetWidget()->windowState() & Qt::WindowMinimized);
}

TRect TMDIChild::GetNormalRect() const
{
    return mNormalRect;
}

void TMDIChild::SetNormalRect(const TRect &rect)
{
    mNormalRect = rect;
    if (!GetWidget())
    {
        Attr.X = rect.left;
        Attr.Y = rect.top;
        Attr.W = rect.Width();
        Attr.H = rect.Height();
        return;
    }
    // A maximised or minimised child takes the rectangle when it is restored.
    if (!IsMaximized() && !IsMinimized())
        GetWidget()->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

void TMDIChild::RememberNormalRect(const QRect &geometry)
{
    mNormalRect = {geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                   geometry.top() + geometry.height()};
}

void TMDIChild::Destroy(int retVal)
{
    if (IsCreated())
    {
        if (TMDIClient *client = GetMDIClient())
            client->ChildDestroying(*this);
    }
    TFrameWindow::Destroy(retVal);
}

void TMDIChild::CloseWindow(int retVal)
{
    if (!CanClose())
        return;
    Destroy(retVal);
    if (!mDeleting)
        delete this;
}

LRESULT TMDIChild::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SYSCOMMAND)
        return TFrameWindow::DefWindowProc(message, wParam, lParam);
    switch (wParam & SC_COMMAND_MASK)
    {
    case SC_MAXIMIZE:
        Show(SW_SHOWMAXIMIZED);
        break;
    case SC_MINIMIZE:
        Show(SW_MINIMIZE);
        break;
    case SC_RESTORE:
        Show(SW_RESTORE);
        break;
    case SC_CLOSE:
        SendMessage(WM_CLOSE);
        break;
    default:
        break;
    }
    return 0;
}

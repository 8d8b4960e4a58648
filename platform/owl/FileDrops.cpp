/*
 * Lets a window take local files dragged onto it and delivers their paths in a WM_DROPFILES
 * message. DragAcceptFiles adds or removes a FileDropFilter; the filter accepts a drag with at
 * least one local file while it is over the widget, and collects and sends the paths when it is
 * dropped.
 */
#include "platform/owl/FileDrops.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

#include <QAbstractScrollArea>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {
// The object name of the filter that takes a window's drops, among the children of the widget it watches.
constexpr const char *kFilterName = "owlFileDrops";

// URLs that are not local files are left out: two files and a web address give two paths. Null
// data gives an empty list.
DroppedFiles localFiles(const QMimeData *data)
{
    DroppedFiles paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls())
    {
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toStdU16String());
    }
    return paths;
}

// Takes the local files of drags over the widget it watches and sends them to the window.
class FileDropFilter final : public QObject
{
public:
    FileDropFilter(QObject *parent, HWND window) : QObject(parent), mWindow(window)
    {
        setObjectName(kFilterName);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!localFiles(drag->mimeData()).empty())
            {
                drag->acceptProposedAction();
                return true;
            }
        }
        else if (event->type() == QEvent::Drop)
        {
            auto *drop = static_cast<QDropEvent *>(event);
            const DroppedFiles paths = localFiles(drop->mimeData());
            if (!paths.empty())
            {
                drop->acceptProposedAction();
                SendMessage(mWindow, WM_DROPFILES, 0, reinterpret_cast<LPARAM>(&paths));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    HWND mWindow;
};
} // namespace

void DragAcceptFiles(HWND window, bool accept)
{
    QWidget *widget = WidgetFromHandle(window);
    if (!widget)
        return;
    auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    // In a scroll area the viewport receives the drags, so it gets the filter, while the message
    // still goes to the window's own handle.
    QWidget *target = area ? area->viewport() : widget;
    auto *filter = target->findChild<FileDropFilter *>(kFilterName, Qt::FindDirectChildrenOnly);
    target->setAcceptDrops(accept);
    // Accepting twice keeps the one filter, so a drop is sent once; refusing without a filter
    // deletes null, which does nothing.
    if (accept && !filter)
        target->installEventFilter(new FileDropFilter(target, window));
    else if (!accept)
        delete filter;
}

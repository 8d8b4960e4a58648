#include "host/frame/TTestAppMDIClient.h"

#include "platform/owl/FrameMessages.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include <functional>

namespace {
// Takes the local files of drops on the MDI area's viewport.
class FileDropFilter final : public QObject
{
public:
    FileDropFilter(QObject *parent, std::function<void(const DroppedFiles &)> dropped)
        : QObject(parent), mDropped(std::move(dropped))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        {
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
                mDropped(paths);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static DroppedFiles localFiles(const QMimeData *data)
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

    std::function<void(const DroppedFiles &)> mDropped;
};
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TTestAppMDIClient, TMDIClient)
    EV_COMMAND(CM_CASCADECHILDREN, CmIgnored),
    EV_COMMAND(CM_TILECHILDREN, CmIgnored),
    EV_COMMAND(CM_ARRANGEICONS, CmIgnored),
    EV_COMMAND_ENABLE(CM_CASCADECHILDREN, CeIgnored),
    EV_COMMAND_ENABLE(CM_TILECHILDREN, CeIgnored),
    EV_COMMAND_ENABLE(CM_ARRANGEICONS, CeIgnored),
    EV_MESSAGE(WM_DROPFILES, EvDropFiles),
END_RESPONSE_TABLE;
// clang-format on

TTestAppMDIClient::TTestAppMDIClient(TModule *module) : TMDIClient(module) {}

QWidget *TTestAppMDIClient::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    QWidget *widget = TMDIClient::CreateWidget(parent, flags);
    if (auto *area = qobject_cast<QMdiArea *>(widget))
    {
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(
            new FileDropFilter(area, [this](const DroppedFiles &paths) { Dropped(paths); }));
    }
    return widget;
}

void TTestAppMDIClient::Dropped(const DroppedFiles &paths)
{
    SendMessage(WM_DROPFILES, 0, reinterpret_cast<LPARAM>(&paths));
}

LRESULT TTestAppMDIClient::EvDropFiles(WPARAM wParam, LPARAM lParam)
{
    return GetParent() ? GetParent()->SendMessage(WM_DROPFILES, wParam, lParam) : 0;
}

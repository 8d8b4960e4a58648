// Files dropped on a window: the local files of a drop reach the window as WM_DROPFILES in drop order, a
// drag of other data is not taken, an MDI client takes drops on its whole area, and a window that stops
// taking files gets no more.

#include "platform/owl/FileDrops.h"
#include "platform/owl/TMDIClient.h"
#include "platform/owl/TMDIFrame.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include <vector>

namespace filedroptest {

// A window that keeps the paths of every WM_DROPFILES it is sent.
class DropWindow : public TWindow
{
public:
    DropWindow() : TWindow(nullptr) {}

    LRESULT EvDropFiles(WPARAM, LPARAM lParam)
    {
        const auto &paths = *reinterpret_cast<const DroppedFiles *>(lParam);
        drops.push_back(paths);
        return 0;
    }

    std::vector<DroppedFiles> drops;

    DECLARE_RESPONSE_TABLE(DropWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(DropWindow, TWindow)
    EV_MESSAGE(WM_DROPFILES, EvDropFiles),
END_RESPONSE_TABLE;
// clang-format on

class DropClient : public TMDIClient
{
public:
    LRESULT EvDropFiles(WPARAM, LPARAM lParam)
    {
        drops.push_back(*reinterpret_cast<const DroppedFiles *>(lParam));
        return 0;
    }

    std::vector<DroppedFiles> drops;

    DECLARE_RESPONSE_TABLE(DropClient);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(DropClient, TMDIClient)
    EV_MESSAGE(WM_DROPFILES, EvDropFiles),
END_RESPONSE_TABLE;
// clang-format on

// Drags the data over the widget and drops it there, as the desktop's drag does; answers whether the
// widget took the drag.
bool DragAndDrop(QWidget &widget, const QMimeData &data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
    return drop.isAccepted();
}

QMimeData *Files(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

using FileDropsTest = OwlTest;

TEST_F(FileDropsTest, TheLocalFilesOfADropReachTheWindowInDropOrder)
{
    DropWindow window;
    ASSERT_TRUE(window.Create());
    DragAcceptFiles(window.GetHandle(), true);
    EXPECT_TRUE(window.GetWidget()->acceptDrops());

    struct Case
    {
        const char *name;
        QList<QUrl> urls;
        bool taken;
        DroppedFiles paths;
    };
    const Case cases[] = {
        {"two files",
         {QUrl::fromLocalFile("/shows/b.uit"), QUrl::fromLocalFile("/shows/a.uit")},
         true,
         {ORX::String("/shows/b.uit"), ORX::String("/shows/a.uit")}},
        {"a file among web addresses",
         {QUrl("https://example.invalid/c.uit"), QUrl::fromLocalFile("/shows/caf\u00e9.uit")},
         true,
         {ORX::String(u"/shows/caf\u00e9.uit")}},
        {"web addresses only", {QUrl("https://example.invalid/d.uit")}, false, {}},
    };
    for (const Case &c : cases)
    {
        window.drops.clear();
        std::unique_ptr<QMimeData> data(Files(c.urls));
        EXPECT_EQ(DragAndDrop(*window.GetWidget(), *data), c.taken) << c.name;
        EXPECT_EQ(window.drops, c.taken ? std::vector<DroppedFiles>{c.paths} : std::vector<DroppedFiles>{})
            << c.name;
    }

    window.drops.clear();
    QMimeData text;
    text.setText("/shows/e.uit");
    EXPECT_FALSE(DragAndDrop(*window.GetWidget(), text));
    EXPECT_TRUE(window.drops.empty());
}

TEST_F(FileDropsTest, AnMdiClientTakesDropsOnItsWholeArea)
{
    auto *client = new DropClient;
    TMDIFrame frame("Drops", 0, *client);
    ASSERT_TRUE(frame.Create());
    DragAcceptFiles(client->GetHandle(), true);
    std::unique_ptr<QMimeData> data(Files({QUrl::fromLocalFile("/shows/f.uit")}));
    EXPECT_TRUE(DragAndDrop(*client->GetMdiArea()->viewport(), *data));
    EXPECT_EQ(client->drops, std::vector<DroppedFiles>{{ORX::String("/shows/f.uit")}});
}

TEST_F(FileDropsTest, AWindowThatStopsTakingFilesGetsNoMore)
{
    DropWindow window;
    ASSERT_TRUE(window.Create());
    DragAcceptFiles(window.GetHandle(), true);
    DragAcceptFiles(window.GetHandle(), true);
    DragAcceptFiles(window.GetHandle(), false);
    EXPECT_FALSE(window.GetWidget()->acceptDrops());
    std::unique_ptr<QMimeData> data(Files({QUrl::fromLocalFile("/shows/g.uit")}));
    EXPECT_FALSE(DragAndDrop(*window.GetWidget(), *data));
    EXPECT_TRUE(window.drops.empty());

    DragAcceptFiles(window.GetHandle(), true);
    EXPECT_TRUE(DragAndDrop(*window.GetWidget(), *data));
    EXPECT_EQ(window.drops.size(), 1u) << "one filter, however often the window was told";
    DragAcceptFiles(nullptr, true);
}

} // namespace filedroptest

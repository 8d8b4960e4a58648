// The main frame as the host makes it: the menu bar and keys of the current context, commands routed
// to their handlers and enabled by them, the placement in "Position", the open document files written
// to "ZAF.ini" when it closes, power queries, dropped files and the context it follows.

#include "host/documents/OpenDocumentsList.h"
#include "host/frame/FramePlacement.h"
#include "platform/owl/Screen.h"
#include "tests/host/frame/FrameTestSupport.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IZAFContext.h"

#include "host/frame/NotificationObserver.h"
#include "platform/Registry.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/WindowPlacement.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QDir>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

using namespace frametest;

namespace {
const char kRegistryRoot[] = "SOFTWARE\\Texorin Zorbel\\Kestrane";

std::vector<std::string> Ordered(const std::vector<std::string> &titles,
                                 const std::vector<std::string> &wanted)
{
    std::vector<std::string> found;
    for (const std::string &title : titles)
    {
        if (std::find(wanted.begin(), wanted.end(), title) != wanted.end())
            found.push_back(title);
    }
    return found;
}

TEST_F(MainWindowTest, TheMenuBarShowsTheSkeletonsMenusInOrder)
{
    MakeFrame();
    EXPECT_EQ(Ordered(MenuTitles(), {"File", "Edit", "Window", "Help"}),
              (std::vector<std::string>{"File", "Edit", "Window", "Help"}));
    const std::vector<std::string> file = Entries("File");
    for (const char *entry :
         {"Open...", "Close", "Save", "Save As...", "Print Setup...", "Page Setup...", "Exit"})
        EXPECT_NE(std::find(file.begin(), file.end(), entry), file.end()) << entry;
    EXPECT_NE(Entry("Window", "Close All"), nullptr);
    EXPECT_NE(Entry("Help", "Configuration"), nullptr);
}

TEST_F(MainWindowTest, MenuItemsCarryWindowCommandIdsAndShowTheirKeys)
{
    MakeFrame();
    QAction *save = Entry("File", "Save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text().section(QLatin1Char('\t'), 1).toStdString(), "Ctrl+S");
    const UINT windowId = save->data().toUInt();
    EXPECT_EQ(windowId % 4, 0u);
    DWORD messageId = 0;
    GetZAFCommandClass()->GetMessageId(windowId / 4, &messageId);
    EXPECT_EQ(messageId, ApplicationUIMessageId(ApplicationUICommand::Save));
    EXPECT_NE(Shortcut(QKeySequence(Qt::CTRL | Qt::Key_S)), nullptr);
    EXPECT_NE(Shortcut(QKeySequence(Qt::ALT | Qt::Key_F4)), nullptr);
}

TEST_F(MainWindowTest, AMenuCommandRunsItsHandlerAndItsEnablingComesFromIt)
{
    MakeFrame();
    // No document: Close is disabled when the File menu opens.
    EXPECT_FALSE(IsEnabled("File", "Close"));
    EXPECT_TRUE(IsEnabled("File", "Open..."));

    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_TRUE(IsEnabled("File", "Close"));

    ASSERT_TRUE(Choose("File", "Close"));
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_TRUE(client->GetMDIChildren().empty());
}

TEST_F(MainWindowTest, CtrlNOpensAViewCaptionedWithTheDocumentAndListedInTheWindowMenu)
{
    MakeFrame();
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    ASSERT_EQ(client->GetMDIChildren().size(), 1u);
    EXPECT_EQ(client->GetMDIChildren()[0]->GetCaption().narrow(), "Untitled 1: Numbers");
    EXPECT_NE(Entry("Window", "&1 Untitled 1: Numbers"), nullptr);

    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    ASSERT_EQ(client->GetMDIChildren().size(), 2u);
    EXPECT_NE(Entry("Window", "&2 Untitled 2: Numbers"), nullptr);

    client->GetMDIChildren()[0]->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(client->GetMDIChildren().size(), 1u);
    EXPECT_NE(Entry("Window", "&1 Untitled 2: Numbers"), nullptr);
    EXPECT_EQ(Entry("Window", "&2 Untitled 2: Numbers"), nullptr);
}

TEST_F(MainWindowTest, EveryWindowMenuEntryWorksBeyondTheTwentieth)
{
    MakeFrame();
    for (int i = 0; i < 22; ++i)
        ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N))) << i;
    ASSERT_EQ(client->GetMDIChildren().size(), 22u);
    EXPECT_TRUE(IsEnabled("Window", "&22 Untitled 22: Numbers"));

    client->ActivateChild(*client->GetMDIChildren()[0]);
    QApplication::processEvents();
    ASSERT_TRUE(Choose("Window", "&22 Untitled 22: Numbers"));
    EXPECT_EQ(client->GetActiveMDIChild(), client->GetMDIChildren()[21]);
    ASSERT_TRUE(Choose("Window", "&21 Untitled 21: Numbers"));
    EXPECT_EQ(client->GetActiveMDIChild(), client->GetMDIChildren()[20]);
}

TEST_F(MainWindowTest, CloseAllClosesEveryView)
{
    MakeFrame();
    EXPECT_FALSE(IsEnabled("Window", "Close All"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    EXPECT_TRUE(IsEnabled("Window", "Close All"));
    ASSERT_TRUE(Choose("Window", "Close All"));
    EXPECT_TRUE(client->GetMDIChildren().empty());
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_FALSE(IsEnabled("Window", "Close All"));
}

TEST_F(MainWindowTest, CancellingTheFirstSaveKeepsTheUndoHistory)
{
    MakeFrame();
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    std::vector<COMPtr<IDocument>> open = OpenDocuments();
    ASSERT_EQ(open.size(), 1u);
    ASSERT_TRUE(SUCCEEDED(ClientOf(open[0].get())->AddNumber(5)));
    EXPECT_TRUE(IsEnabled("File", "Save"));

    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_S)));
    EXPECT_TRUE(CanUndo(open[0].get()));
    ORX::String path;
    QueryAs<IFileDocument>(open[0].get())->GetFileName(&path);
    EXPECT_TRUE(path.empty());

    dialogAnswers.push_back(folder.file("saved"));
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_S)));
    EXPECT_FALSE(CanUndo(open[0].get()));
    EXPECT_FALSE(IsEnabled("File", "Save"));
    EXPECT_EQ(client->GetMDIChildren()[0]->GetCaption().narrow(), folder.file("saved.uit") + ": Numbers");
}

// A first start opens the frame over most of the work area, not maximised: a desktop without a window
// manager leaves a maximised window at the window system's small default size.
TEST_F(MainWindowTest, AFirstStartWritesThePositionAndOpensOverMostOfTheScreen)
{
    // A first start finds no position: other tests of the process may have stored one.
    HKEY earlier = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRegistryRoot, 0, KEY_ALL_ACCESS, &earlier) == ERROR_SUCCESS)
    {
        RegDeleteValueA(earlier, kFramePositionValue);
        RegCloseKey(earlier);
    }
    MakeFrame();
    const TRect work = GetWorkArea();
    const FramePlacement first = FirstStartPlacement(work);
    EXPECT_FALSE(first.maximized);
    EXPECT_EQ(first.w, work.Width() - 2 * (work.Width() / 20));
    EXPECT_EQ(first.h, work.Height() - 2 * (work.Height() / 20));
    EXPECT_NE(application.GetCmdShow(), SW_SHOWMAXIMIZED);
    EXPECT_FALSE(frame->GetWidget()->isMaximized());
    const QRect shown = frame->GetWidget()->geometry();
    EXPECT_EQ(shown.width(), first.w);
    EXPECT_EQ(shown.height(), first.h);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kRegistryRoot, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::array<BYTE, kFramePositionSize> record{};
    DWORD size = static_cast<DWORD>(record.size());
    ASSERT_EQ(RegQueryValueExA(key, kFramePositionValue, nullptr, nullptr, record.data(), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(record, EncodeFramePlacement(first));
}

// The record a start used to write when it found none leaves the size to the window system, whose default is
// a small window: the frame takes most of the screen instead, maximised as the record says.
TEST_F(MainWindowTest, ARecordThatLeftTheSizeToTheSystemOpensOverMostOfTheScreen)
{
    ASSERT_TRUE(StoreFramePlacement(kRegistryRoot, FramePlacement()));
    MakeFrame();
    const TRect expected = DefaultFrameRect(GetWorkArea());
    EXPECT_EQ(frame->Attr.W, expected.Width());
    EXPECT_EQ(frame->Attr.H, expected.Height());
    EXPECT_EQ(application.GetCmdShow(), SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(frame->GetHandle(), &placement));
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, expected.Width());
    EXPECT_EQ(placement.rcNormalPosition.bottom - placement.rcNormalPosition.top, expected.Height());
}

TEST_F(MainWindowTest, ClosingWhileMaximisedStoresTheRestoredPlacement)
{
    MakeFrame();
    // The user restores the frame, places it, and maximises it again.
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {50, 60, 750, 560};
    ASSERT_TRUE(SetWindowPlacement(frame->GetHandle(), &placement));
    QApplication::processEvents();
    ShowWindow(frame->GetHandle(), SW_SHOWMAXIMIZED);
    QApplication::processEvents();
    ASSERT_TRUE(IsZoomed(frame->GetHandle()));

    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    FramePlacement expected;
    expected.maximized = true;
    expected.x = 50;
    expected.y = 60;
    expected.w = 700;
    expected.h = 500;
    EXPECT_EQ(RestoreFramePlacement(kRegistryRoot), expected);
}

TEST_F(MainWindowTest, ClosingWithTwelveFilesRecordsTheFirstTen)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
    {
        COMPtr<IDocument> made;
        ASSERT_EQ(World().documents->NewDocument(&kUiDocGuid, made.put()), S_OK);
        paths.push_back(folder.file("show" + std::to_string(i) + ".uit"));
        ASSERT_EQ(QueryAs<IFileDocument>(made.get())->SaveAs(ORX::String(paths.back()), 1, 1, 0), S_OK);
    }
    MakeFrame();
    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();

    const std::string ini = ReadFile(folder.file("ZAF.ini"));
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(ini.find("File" + std::to_string(i) + "=" + paths[static_cast<std::size_t>(i)]),
                  std::string::npos)
            << i;
    EXPECT_EQ(ini.find(paths[10]), std::string::npos);
    std::vector<ORX::String> read;
    OpenDocumentsList(folder.path() + "/").ReadOpenDocuments(read);
    ASSERT_EQ(read.size(), 10u);
    EXPECT_EQ(read[9], paths[9]);
    EXPECT_TRUE(OpenDocuments().empty());
}

// The program's frame keeps the list in the user's settings folder, made at the first close, not beside the
// program that every user of the machine shares.
TEST_F(MainWindowTest, TheListOfOpenShowsIsKeptInTheUsersSettingsFolder)
{
    const std::string config = folder.file("config");
    const char *kept = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = kept ? kept : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    COMPtr<IDocument> made;
    ASSERT_EQ(World().documents->NewDocument(&kUiDocGuid, made.put()), S_OK);
    const std::string path = folder.file("show.uit");
    ASSERT_EQ(QueryAs<IFileDocument>(made.get())->SaveAs(ORX::String(path), 1, 1, 0), S_OK);
    MakeFrame(true);
    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    std::vector<ORX::String> read;
    OpenDocumentsList(config + "/Kestrane/").ReadOpenDocuments(read);
    EXPECT_EQ(read, std::vector<ORX::String>{ORX::String(path)});
    if (kept)
        setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(MainWindowTest, ExitAsksTheFrameToCloseThroughItsQueue)
{
    MakeFrame();
    QAction *exit = Entry("File", "Exit");
    ASSERT_NE(exit, nullptr);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(exit->data().toUInt()), 0), 0);
    EXPECT_TRUE(frame->IsCreated());
    Settle();
    EXPECT_FALSE(frame->IsCreated());
}

TEST_F(MainWindowTest, ConfigurationShowsTheConfigurationDialogOverTheFrame)
{
    MakeFrame();
    TWindow *parent = nullptr;
    responder.WorkDialog([&](TDialog &dialog) { parent = dialog.GetParent(); });
    ASSERT_TRUE(Choose("Help", "Configuration"));
    EXPECT_EQ(responder.Dialogs().size(), 1u);
    EXPECT_EQ(parent, frame);
}

TEST_F(MainWindowTest, ThePowerQueryIsRefusedWhileTheFrameLives)
{
    MakeFrame();
    struct Case
    {
        WPARAM event;
        LRESULT answer;
    };
    for (const Case &c : {Case{PBT_APMQUERYSUSPEND, BROADCAST_QUERY_DENY},
                          Case{PBT_APMSUSPEND, BROADCAST_QUERY_DENY}, Case{7, 1}})
        EXPECT_EQ(frame->SendMessage(WM_POWERBROADCAST, c.event, 0), c.answer) << c.event;
}

TEST_F(MainWindowTest, FilesDroppedOnTheClientReachTheFrameInOrder)
{
    MakeFrame();
    DroppedFiles paths = {ORX::String("/shows/a.uit"), ORX::String("/shows/b.uit")};
    client->SendMessage(WM_DROPFILES, 0, reinterpret_cast<LPARAM>(&paths));
    EXPECT_EQ(dropped, paths);

    // A drop of the desktop's files on the client area.
    dropped.clear();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/shows/c.uit"), QUrl("https://example.invalid/d.uit"),
                   QUrl::fromLocalFile("/shows/e.uit")});
    QWidget *area = client->GetMdiArea()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drop);
    EXPECT_EQ(dropped, (DroppedFiles{ORX::String("/shows/c.uit"), ORX::String("/shows/e.uit")}));
}

TEST_F(MainWindowTest, TheStatusHintOfACommandIsItsDescription)
{
    MakeFrame();
    QAction *open = Entry("File", "Open...");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(frame->HintText(open->data().toUInt(), htStatus), "Open a doument on disk");
    EXPECT_TRUE(frame->HintText(CM_CASCADECHILDREN, htStatus).empty());
}

TEST_F(MainWindowTest, TheClientLeavesTheLayersOwnArrangementCommandsAlone)
{
    MakeFrame();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    std::vector<QRect> before;
    for (TMDIChild *child : client->GetMDIChildren())
        before.push_back(child->GetWidget()->geometry());
    for (UINT command : {CM_CASCADECHILDREN, CM_TILECHILDREN, CM_ARRANGEICONS})
        client->SendMessage(WM_COMMAND, command, 0);
    std::vector<QRect> after;
    for (TMDIChild *child : client->GetMDIChildren())
        after.push_back(child->GetWidget()->geometry());
    EXPECT_EQ(after, before);
}

TEST_F(MainWindowTest, DeactivatingAnotherContextKeepsTheCurrentOne)
{
    MakeFrame();
    COMPtr<IUnknown> first(new NotificationObserver({}, nullptr));
    COMPtr<IUnknown> second(new NotificationObserver({}, nullptr));
    World().application->ActivateContext(first.get());
    EXPECT_EQ(frame->CurrentContextObject(), first.get());
    World().application->DeactivateContext(second.get());
    EXPECT_EQ(frame->CurrentContextObject(), first.get());
    World().application->DeactivateContext(first.get());
    EXPECT_EQ(frame->CurrentContextObject(), nullptr);
}

// Shows the window and makes it active; false when it has not got the keyboard within the deadline.
bool Activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    QDeadlineTimer deadline(5000);
    while (QGuiApplication::focusWindow() != window.windowHandle() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return QGuiApplication::focusWindow() == window.windowHandle();
}

TEST_F(MainWindowTest, TheFramesKeysWorkWhileItOrAViewSiteInAFrameOfItsOwnIsActive)
{
    MakeFrame();
    viewClass->flags = ViewClassFlag::DefaultView | ViewClassFlag::SiteFlag;
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    viewClass->flags = ViewClassFlag::DefaultView;
    QWidget *site = TopLevelTitled(QStringLiteral("Untitled 1: Numbers"));
    ASSERT_NE(site, nullptr);
    ASSERT_NE(site, frame->GetWidget());
    TFrameWindow stranger(nullptr, ORX::String("Elsewhere"));
    ASSERT_TRUE(stranger.Create());

    struct Case
    {
        const char *name;
        QWidget *active;
        bool runs;
    };
    const Case cases[] = {
        {"the frame site", site, true},
        {"a window that is not the frame's", stranger.GetWidget(), false},
        {"the main frame", frame->GetWidget(), true},
        {"the frame site again", site, true},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(Activate(*c.active)) << c.name;
        const std::size_t before = OpenDocuments().size();
        QTest::keyClick(c.active, Qt::Key_N, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(OpenDocuments().size(), before + (c.runs ? 1 : 0)) << c.name;
    }
}

// The file a document was saved to; empty before its first save.
std::string FileNameOf(IDocument *document)
{
    ORX::String path;
    if (COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document))
        file->GetFileName(&path);
    return path.narrow();
}

// A document with a view in the main frame and one with a view in a frame of its own: the site whose window
// is in front is the active site, and a key typed there acts on its document. A window that is no site (a
// dialog, another window of the program) leaves the front where it was; the main frame in front again, or the
// frame site going while in front, gives it back to the main frame's active child.
TEST_F(MainWindowTest, AKeyActsOnTheDocumentOfTheViewSiteWhoseWindowItIsTypedIn)
{
    MakeFrame();
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    viewClass->flags = ViewClassFlag::DefaultView | ViewClassFlag::SiteFlag;
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    viewClass->flags = ViewClassFlag::DefaultView;
    QWidget *site = TopLevelTitled(QStringLiteral("Untitled 2: Numbers"));
    ASSERT_NE(site, nullptr);
    ASSERT_EQ(client->GetMDIChildren().size(), 1u);
    const std::vector<COMPtr<IDocument>> open = OpenDocuments();
    ASSERT_EQ(open.size(), 2u);
    IDocument *main = nullptr;
    IDocument *framed = nullptr;
    for (const COMPtr<IDocument> &document : open)
    {
        ORX::String title;
        QueryAs<ICustomDocument>(document.get())->GetTitle(&title);
        (title.narrow() == "Untitled 2" ? framed : main) = document.get();
        ASSERT_TRUE(SUCCEEDED(ClientOf(document.get())->AddNumber(5)));
    }
    ASSERT_TRUE(main && framed);
    TFrameWindow stranger(nullptr, ORX::String("Elsewhere"));
    ASSERT_TRUE(stranger.Create());
    const auto inFront = [] {
        COMPtr<IDocument> root;
        World().documents->GetActiveRootDocument(root.put());
        return root.get();
    };

    struct Case
    {
        const char *name;
        QWidget *active;
        IDocument *front;
    };
    const Case cases[] = {
        {"the frame site", site, framed},
        {"a window that is no site", stranger.GetWidget(), framed},
        {"the main frame", frame->GetWidget(), main},
        {"the frame site again", site, framed},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(Activate(*c.active)) << c.name;
        Settle();
        EXPECT_EQ(inFront(), c.front) << c.name;
    }

    // Ctrl+S typed in the frame site saves its document alone, and typed in the main frame the other.
    dialogAnswers.push_back(folder.file("framed"));
    QTest::keyClick(site, Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(FileNameOf(framed), folder.file("framed.uit"));
    EXPECT_EQ(FileNameOf(main), "");
    ASSERT_TRUE(Activate(*frame->GetWidget()));
    dialogAnswers.push_back(folder.file("main"));
    QTest::keyClick(frame->GetWidget(), Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(FileNameOf(main), folder.file("main.uit"));
    EXPECT_TRUE(dialogAnswers.empty());

    // A document made from the frame site opens in the main frame, whose new child waits for the main frame
    // to come in front: the keys typed in the frame site still act on its document.
    ASSERT_TRUE(Activate(*site));
    Settle();
    ASSERT_EQ(inFront(), framed);
    QTest::keyClick(site, Qt::Key_N, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(OpenDocuments().size(), 3u);
    ASSERT_EQ(client->GetMDIChildren().size(), 2u);
    EXPECT_EQ(inFront(), framed);
    ASSERT_TRUE(Activate(*frame->GetWidget()));
    Settle();
    IDocument *made = inFront();
    EXPECT_NE(made, main);
    EXPECT_NE(made, framed);

    // The frame site closed while in front: the main frame's child is the active site, and its view the
    // context, again.
    ASSERT_TRUE(Activate(*site));
    Settle();
    ASSERT_EQ(inFront(), framed);
    site->close();
    Settle();
    EXPECT_EQ(TopLevelTitled(QStringLiteral("Untitled 2: Numbers")), nullptr);
    EXPECT_EQ(inFront(), made);
    EXPECT_NE(frame->CurrentContextObject(), nullptr);
}

TEST_F(MainWindowTest, TheFrameWithTwoViewsRendersToAnImage)
{
    MakeFrame();
    QWidget *widget = frame->GetWidget();
    widget->showNormal();
    widget->resize(900, 600);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    ASSERT_TRUE(Choose("Window", "Tile"));
    const QPixmap image = widget->grab();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), widget->size() * image.devicePixelRatio());
    const std::string folderPath = BinDir() + "/../artifacts";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folderPath)));
    // One picture per platform: the offscreen run and the run on the X server keep theirs apart.
    EXPECT_TRUE(image.save(QString::fromStdString(folderPath + "/main-frame-") +
                           QGuiApplication::platformName() + ".png"));
}
} // namespace

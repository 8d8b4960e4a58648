// Macros in the real host, end to end: the frame and its menus, the application UI with the macro menu
// and the window layer's macro dialogs, a show made with File|New. A macro of Window|Tile (File|New runs
// its handler directly, so a recording does not see it) and a wait is recorded, named through the
// new-macro dialog, played from its own menu entry, and its progress dialog shows the wait. The
// player's ticks and clock are stepped by hand.

#include "host/macros/MessageEditor.h"
#include "host/macros/windows/EditActionDialog.h"
#include "host/macros/windows/MacroProgressDlg.h"
#include "host/macros/windows/MacroViewClass.h"
#include "host/macros/windows/MacroWaitDlg.h"
#include "host/macros/windows/MacroWindow.h"
#include "host/macros/windows/NewMacroDlg.h"
#include "host/macros/windows/NewMessageDialog.h"
#include "host/macros/windows/WindowMacroDialogs.h"
#include "latticor/GridPane.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/WindowHandles.h"
#include "tests/host/frame/FrameTestSupport.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "zaf/client/EventEntryInvokers.h"
#include "zaf/interfaces/IRootDocument.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace frametest;

namespace {
// A tick source stepped by the test; a player that has gone is never ticked.
class HandTicks final : public IMacroTickSource
{
public:
    explicit HandTicks(std::shared_ptr<bool> alive) : mAlive(std::move(alive)) {}
    ~HandTicks() override { *mAlive = false; }
    void SetInterval(DWORD) override {}

private:
    std::shared_ptr<bool> mAlive;
};

QWidget *VisibleWindow(const char *title)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == title)
            return window;
    return nullptr;
}

class MacroEndToEnd : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MacroTimeFormat format;
        format.uses24HourClock = true;
        macroServices.dialogs = std::make_shared<WindowMacroDialogs>(format);
        macroServices.timeFormat = format;
        playerServices.ticks = [this](MacroTickFunction tick) {
            auto alive = std::make_shared<bool>(true);
            ticks.push_back({alive, std::move(tick)});
            return std::unique_ptr<IMacroTickSource>(new HandTicks(alive));
        };
        playerServices.clock = [this] { return now; };
        playerServices.escapePressed = [] { return false; };
        playerServices.progress = [](IMacroPlayer *player, HWND parent) {
            return COMPtr<IMacroPlayerProgress>(MacroProgressDlg::Make(player, parent));
        };
        MainWindowTest::SetUp();
        // The program's message editor, through which the steps read as what they do.
        if (FAILED(GetZAFClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid, editor.putVoid())) ||
            !editor)
            RegisterMessageEditor(GetObjectFactory(), editor.put(), &ChooseMacroStep, &RunEditActionDialog);
    }

    // Every live player's tick.
    void Tick()
    {
        for (const auto &[alive, tick] : ticks)
            if (*alive)
                tick();
        Settle();
    }
    // An entry of a submenu of the menu bar: "Tools", "Macros", "Wait...".
    QAction *SubEntry(const std::string &title, const std::string &submenu, const std::string &text) const
    {
        QAction *sub = Entry(title, submenu);
        if (!sub || !sub->menu())
            return nullptr;
        frame->UpdateMenuCommands(*sub->menu());
        for (QAction *action : sub->menu()->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0).toStdString() == text)
                return action;
        return nullptr;
    }
    bool ChooseMacroCommand(const std::string &text)
    {
        QAction *entry = SubEntry("Tools", "Macros", text);
        if (!entry || !entry->isEnabled())
            return false;
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(entry->data().toUInt()), 0), 0);
        Settle();
        return true;
    }
    static bool SavePicture(QWidget *window, const char *name)
    {
        // Only the X server shows windows to take pictures of. The window draws itself into the picture:
        // the screen under a window just shown may not hold its drawing yet.
        if (QGuiApplication::platformName() != "xcb")
            return true;
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return window->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name);
    }

    std::vector<std::pair<std::shared_ptr<bool>, MacroTickFunction>> ticks;
    COMPtr<IStandardMsgEditor> editor;
    DWORD now = 5000;
};

TEST_F(MacroEndToEnd, AMacroOfFileNewAndAWaitIsRecordedNamedAndPlayedFromItsMenuWithItsProgress)
{
    MakeFrame();
    frame->Show(SW_SHOW);
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    Settle();

    // Record: File|New, then a wait of two seconds typed into the wait dialog.
    ASSERT_TRUE(ChooseMacroCommand("Start Recording"));
    ASSERT_NE(SubEntry("Tools", "Macros", "Stop Recording"), nullptr);
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    ASSERT_EQ(OpenDocuments().size(), 2u);
    responder.WorkDialog([](TDialog &dialog) {
        dialog.Show(SW_SHOW);
        auto *seconds = qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(MacroWaitDlgId::Seconds));
        ASSERT_NE(seconds, nullptr);
        seconds->setFocus();
        QTest::keyClick(seconds, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(seconds, "2");
        QTest::mouseClick(qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseMacroCommand("Wait..."));

    // Stop: the new-macro dialog names it Show|Go.
    responder.WorkDialog([](TDialog &dialog) {
        dialog.Show(SW_SHOW);
        EXPECT_EQ(dialog.GetDlgItemText(NewMacroDlgId::MenuName).narrow(), "Macro");
        EXPECT_EQ(dialog.GetDlgItemText(NewMacroDlgId::Steps).narrow(), "2");
        QWidget *menu = dialog.GetDlgItemWidget(NewMacroDlgId::MenuName);
        menu->setFocus();
        QTest::keyClick(menu, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(menu, "Show");
        auto *item = qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(NewMacroDlgId::ItemText));
        item->setFocus();
        QTest::keyClicks(item, "Go");
        EXPECT_TRUE(SavePicture(dialog.GetWidget(), "macro-end-to-end-new-macro.png"));
        QTest::mouseClick(qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseMacroCommand("Stop Recording"));
    ASSERT_NE(SubEntry("Tools", "Macros", "Start Recording"), nullptr);
    EXPECT_TRUE(responder.Finished());

    // The active show keeps the macro, and its menu entry plays it.
    COMPtr<IDocument> active;
    World().documents->GetActiveRootDocument(active.put());
    COMPtr<IContainer> macros;
    QueryAs<IRootDocument>(active.get())->GetMacros(macros.put());
    ASSERT_TRUE(macros);
    DWORD count = 0;
    macros->GetCount(&count);
    ASSERT_EQ(count, 1u);
    COMPtr<IMacro> macro;
    macros->GetItemAs(0, IMacro::iid, macro.putVoid());
    ORX::String path;
    macro->GetMenuPath(&path);
    EXPECT_EQ(path.narrow(), "Show|Go");
    std::vector<ZAFId> recorded;
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
    for (DWORD i = 0; i < macrotest::CountOf(list.get()); ++i)
        recorded.push_back(macrotest::IdOf(macrotest::At(list.get(), i).get()));
    EXPECT_EQ(recorded, (std::vector<ZAFId>{ApplicationUIMessageId(ApplicationUIMessage::New), 0x80010017}));

    // Tools|Macros|Macro View... opens the active show's one macro in a macro view of the show, an MDI
    // child of the frame.
    COMPtr<IDocViewClass> macroViews(QueryAs<IDocViewClass>(COMPtr<IUnknown>(CreateMacroViewClass()).get()));
    ASSERT_TRUE(macroViews);
    ASSERT_EQ(documentClass->GetFrameworkDocClass()->AddViewClass(macroViews.get()), S_OK);
    const std::size_t children = client->GetMDIChildren().size();
    ASSERT_TRUE(ChooseMacroCommand("Macro View..."));
    Settle();
    EXPECT_EQ(client->GetMDIChildren().size(), children + 1);
    MacroViewWindow *opened = nullptr;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *window = dynamic_cast<MacroViewWindow *>(GetWindowPtr(HandleFromWidget(widget))))
            opened = window;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetMacro(), macro.get());
    EXPECT_TRUE(client->GetWidget()->isAncestorOf(opened->GetWidget()));
    ASSERT_EQ(opened->Rows().RowCount(), 2);
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "macro-end-to-end-menu-view.png"));
    const QImage shown = opened->GetWidget()->grab().toImage();
    NKGrid::GridPane &openedPane = *opened->GetPane();
    for (int row = 0; row < 2; ++row)
    {
        const QPoint top =
            openedPane.GetWidget()->mapTo(opened->GetWidget(), QPoint(0, openedPane.RowToClientY(row)));
        EXPECT_GT(DarkPixels(shown, QRect(top.x() + 2, top.y() + 2, 200, openedPane.GetRowHeight() - 4)), 20)
            << "row " << row << " of the opened view";
    }

    ASSERT_TRUE(Choose("Show", "Go"));
    // File|New ran at once; then the wait holds the macro and its progress dialog shows it.
    EXPECT_EQ(OpenDocuments().size(), 3u);
    QWidget *progress = VisibleWindow("Playing Macro");
    ASSERT_NE(progress, nullptr);
    // The main window owns it: the window system keeps it above that window and places it over it.
    ASSERT_NE(progress->windowHandle(), nullptr);
    EXPECT_EQ(progress->windowHandle()->transientParent(), frame->GetWidget()->windowHandle());
    auto *gauge = progress->findChild<QProgressBar *>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->isVisible());
    bool waitText = false;
    for (QLabel *label : progress->findChildren<QLabel *>())
        waitText = waitText || label->text() == "Waiting for 0:00:02.00 ";
    EXPECT_TRUE(waitText);
    now += 2000;
    EXPECT_TRUE(RunUntil([gauge] { return gauge->value() == 100; }));
    EXPECT_TRUE(SavePicture(progress, "macro-end-to-end-progress.png"));
    // The tick after the wait ends the macro, and the next one closes the dialog.
    Tick();
    Tick();
    EXPECT_EQ(VisibleWindow("Playing Macro"), nullptr);
    EXPECT_EQ(OpenDocuments().size(), 3u);

    // The macro in its view: a row for each step, each row showing its step's text and the row below
    // the last showing none.
    auto steps = std::make_unique<MacroWindow>(nullptr);
    ASSERT_TRUE(steps->Create());
    steps->MoveWindow(40, 40, 420, 120);
    steps->Show(SW_SHOW);
    steps->SetObject(macro.get());
    ASSERT_EQ(steps->Rows().RowCount(), 2);
    Settle();
    // File|New is no registered step, so it reads as its id; the wait reads as what it does.
    EXPECT_EQ(steps->Rows().RowText(0).narrow().rfind("Message id: ", 0), 0u)
        << steps->Rows().RowText(0).narrow();
    EXPECT_EQ(steps->Rows().RowText(1).narrow(), "Wait For 0:00:02.00");
    EXPECT_TRUE(SavePicture(steps->GetWidget(), "macro-end-to-end-view.png"));
    const QImage picture = steps->GetWidget()->grab().toImage();
    NKGrid::GridPane &pane = *steps->GetPane();
    for (int row = 0; row < 3; ++row)
    {
        const QPoint top = pane.GetWidget()->mapTo(steps->GetWidget(), QPoint(0, pane.RowToClientY(row)));
        const QRect line(top.x() + 2, top.y() + 2, 300, pane.GetRowHeight() - 4);
        if (row < 2)
            EXPECT_GT(DarkPixels(picture, line), 20) << "row " << row << " shows its text";
        else
            EXPECT_EQ(DarkPixels(picture, line), 0) << "the row below the last is empty";
    }
}
} // namespace

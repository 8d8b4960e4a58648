// Macros in the real host, end to end: the frame and its menus, the application UI with the macro menu
// and the window layer's macro dialogs, a show made with File|New. A macro of Window|Tile (File|New runs
// its handler directly, so a recording does not see it) and a wait is recorded, named through the
// new-macro dialog, played from its own menu entry, and its progress dialog shows the wait. The
// player's ticks and clock are stepped by hand.

#include "host/macros/windows/MacroProgressDlg.h"
#include "host/macros/windows/MacroWaitDlg.h"
#include "host/macros/windows/MacroWindow.h"
#include "host/macros/windows/NewMacroDlg.h"
#include "host/macros/windows/WindowMacroDialogs.h"
#include "platform/owl/TMDIChild.h"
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

    ASSERT_TRUE(Choose("Show", "Go"));
    // File|New ran at once; then the wait holds the macro and its progress dialog shows it.
    EXPECT_EQ(OpenDocuments().size(), 3u);
    QWidget *progress = VisibleWindow("Playing Macro");
    ASSERT_NE(progress, nullptr);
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

    // The macro in its view: a row for each step.
    auto steps = std::make_unique<MacroWindow>(nullptr);
    ASSERT_TRUE(steps->Create());
    steps->MoveWindow(40, 40, 420, 120);
    steps->Show(SW_SHOW);
    steps->SetObject(macro.get());
    EXPECT_EQ(steps->Rows().RowCount(), 2);
    Settle();
    EXPECT_TRUE(SavePicture(steps->GetWidget(), "macro-end-to-end-view.png"));
}
} // namespace

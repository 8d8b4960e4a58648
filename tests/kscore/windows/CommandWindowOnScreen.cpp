// The command window on the X server, typed into with real keys over a real show (its engine on a fake
// clock, a driver in memory): a line ended with Enter is posted to the engine, runs when the GUI thread
// serves the engine's queue, joins the history list and stays in the edit, all selected; clicking into the
// history list runs nothing; a double click on a history line runs it again without adding it; with no
// show active nothing runs and the list is empty; asking again shows the same window; the list follows the
// show whose view the application says became active. The screen is left
// in build/artifacts/command-window.png.

#include "kscore/windows/CommandDialog.h"

#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/com/ComObject.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IZAFContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

DWORD CommandWindowDimmer()
{
    static const DWORD type =
        RegisterPatchType("Command window dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

constexpr DWORD kChannels = 12;
constexpr DWORD kFirstDimmer = 40;

class CommandWindowOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        show = NewShow();
        ASSERT_TRUE(show);
        engine = show->GetLightingEngine();
        ASSERT_TRUE(engine);
        for (DWORD c = 0; c < kChannels; ++c)
        {
            lights.emplace_back(new PatchedCompartment(CommandWindowDimmer(), kFirstDimmer + c));
            ASSERT_NE(engine->Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine->Edits().RebuildChannelLayout();
        active = show;
        frame = std::make_unique<TWindow>(nullptr, "Frame");
        frame->Attr.W = 200;
        frame->Attr.H = 100;
        ASSERT_TRUE(frame->Create());
    }
    void TearDown() override
    {
        frame.reset();
        ASSERT_EQ(CommandDialog::Instance(), nullptr) << "the frame took its command window with it";
        Shutdown();
    }

    CommandDialog *Open(ISubject *application = nullptr)
    {
        CommandDialog *dialog = CommandDialog::Show(
            frame.get(),
            [this] {
                return COMPtr<IKestraneDocument>(active ? static_cast<IKestraneDocument *>(active) : nullptr);
            },
            application);
        if (!dialog)
            return nullptr;
        QWidget *window = dialog->GetWidget();
        window->activateWindow();
        const bool ready = RunUntil(
            [&] {
                return window->isActiveWindow() && QApplication::focusWidget() == dialog->Edit().GetWidget();
            },
            20000);
        return ready ? dialog : nullptr;
    }
    // Engine passes 10 ms apart, the GUI thread serving what they posted after each.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
            QCoreApplication::sendPostedEvents();
        }
    }
    std::vector<std::string> HistoryLines(CommandDialog &dialog)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < dialog.History().GetCount(); ++i)
            lines.push_back(dialog.History().GetString(i).narrow());
        return lines;
    }
    std::vector<int> Output()
    {
        std::vector<int> levels;
        for (DWORD c = 0; c < kChannels; ++c)
            levels.push_back(driver.Level(kFirstDimmer + c));
        return levels;
    }
    static std::vector<int> Levels(int first, int last, int level)
    {
        std::vector<int> levels(kChannels, 0);
        for (int c = first; c <= last; ++c)
            levels[static_cast<std::size_t>(c - 1)] = level;
        return levels;
    }
    QPoint HistoryLinePoint(CommandDialog &dialog, int row)
    {
        auto *list = qobject_cast<QListWidget *>(dialog.History().GetWidget());
        return list ? list->visualItemRect(list->item(row)).center() : QPoint(10, 10);
    }
    QWidget *HistoryViewport(CommandDialog &dialog)
    {
        auto *list = qobject_cast<QListWidget *>(dialog.History().GetWidget());
        return list ? list->viewport() : dialog.History().GetWidget();
    }

    KestraneDocument *show = nullptr;
    KestraneDocument *active = nullptr;
    LightingEngine *engine = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::unique_ptr<TWindow> frame;
};

} // namespace

TEST_F(CommandWindowOnScreenTest, EnterRunsTheLineIntoTheHistoryLeavingRunsNothingADoubleClickRunsAgain)
{
    CommandDialog *dialog = Open();
    ASSERT_TRUE(dialog);
    struct Case
    {
        const char *name;
        std::vector<Stroke> strokes;
        // Click into the history list after the strokes (the edit loses the focus).
        bool clickHistory;
        // Double-click the history line of that row after the strokes (-1: none).
        int doubleClickRow;
        std::vector<std::string> history;
        std::vector<int> output;
        const char *edit;
    };
    const Case cases[] = {
        {"a line",
         {Type("1/10*50"), Press(Qt::Key_Return)},
         false,
         -1,
         {"1/10*50"},
         Levels(1, 10, 128),
         "1/10*50"},
        {"a line typed over the selected one",
         {Type("11/12*100"), Press(Qt::Key_Return)},
         false,
         -1,
         {"1/10*50", "11/12*100"},
         [] {
             std::vector<int> levels = Levels(1, 10, 128);
             levels[10] = levels[11] = 255;
             return levels;
         }(),
         "11/12*100"},
        {"a line typed and left by a click into the history",
         {Type("1/12*0")},
         true,
         -1,
         {"1/10*50", "11/12*100"},
         [] {
             std::vector<int> levels = Levels(1, 10, 128);
             levels[10] = levels[11] = 255;
             return levels;
         }(),
         "1/12*0"},
        {"a line typed, then an older line run again",
         {Press(Qt::Key_Return)},
         false,
         0,
         {"1/10*50", "11/12*100", "1/12*0"},
         Levels(1, 10, 128),
         "1/12*0"},
    };
    for (const Case &c : cases)
    {
        const std::string said = std::string(c.name) + ": " + Describe(c.strokes);
        if (QApplication::focusWidget() != dialog->Edit().GetWidget())
        {
            QTest::mouseClick(dialog->Edit().GetWidget(), Qt::LeftButton);
            QTest::keyClick(dialog->Edit().GetWidget(), Qt::Key_A, Qt::ControlModifier);
        }
        ASSERT_TRUE(Strike(c.strokes)) << said;
        Passes(3);
        if (c.clickHistory)
        {
            QTest::mouseClick(HistoryViewport(*dialog), Qt::LeftButton, {}, HistoryLinePoint(*dialog, 1));
            ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() != dialog->Edit().GetWidget(); }))
                << said;
        }
        if (c.doubleClickRow >= 0)
        {
            const QPoint at = HistoryLinePoint(*dialog, c.doubleClickRow);
            QTest::mouseClick(HistoryViewport(*dialog), Qt::LeftButton, {}, at);
            QTest::mouseDClick(HistoryViewport(*dialog), Qt::LeftButton, {}, at);
        }
        Passes(120);
        EXPECT_EQ(HistoryLines(*dialog), c.history) << said;
        EXPECT_EQ(Output(), c.output) << said;
        EXPECT_EQ(dialog->Edit().GetText().narrow(), c.edit) << said;
    }
}

TEST_F(CommandWindowOnScreenTest,
       WithNoShowActiveTheListIsEmptyAndLinesRunNothingAskingAgainShowsTheSameWindow)
{
    CommandDialog *dialog = Open();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(Strike({Type("1/2*100"), Press(Qt::Key_Return)}));
    Passes(120);
    ASSERT_EQ(HistoryLines(*dialog), std::vector<std::string>{"1/2*100"});

    active = nullptr;
    dialog->FillHistory();
    EXPECT_TRUE(HistoryLines(*dialog).empty());
    ASSERT_TRUE(Strike({Type("3/4*100"), Press(Qt::Key_Return)}));
    Passes(120);
    EXPECT_EQ(Output(), Levels(1, 2, 255)) << "no show active: the line ran nowhere";

    EXPECT_EQ(Open(), dialog) << "asked again, the same window";
    active = show;
    dialog->FillHistory();
    EXPECT_EQ(HistoryLines(*dialog), std::vector<std::string>{"1/2*100"});

    QWidget *window = dialog->GetWidget();
    QImage picture;
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            return !picture.isNull() && picture.convertToFormat(QImage::Format_RGB32) ==
                                            window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        20000));
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/command-window.png"));
}

// The application's subject, as the program's application object tells its observers.
class CommandWindowApplication final : public ComObject<ZAFSubject>
{
};

// Enter runs the line and Escape does nothing, the window staying for the next line; the window manager's
// close (sent through the X server as the window manager sends it) destroys the window, which then hears the
// application no more, and the Window menu's Command Window makes a new one. Keys go through the X server.
TEST_F(CommandWindowOnScreenTest, TheWindowManagersCloseDestroysTheWindowAndTheNextCommandMakesANewOne)
{
    COMPtr<CommandWindowApplication> application(new CommandWindowApplication);
    CommandDialog *dialog = Open(application.get());
    ASSERT_TRUE(dialog);
    QPointer<QWidget> window = dialog->GetWidget();
    ASSERT_TRUE(TypeThroughServer("1/2*100"));
    ASSERT_TRUE(PressThroughServer("Return Escape"));
    ASSERT_TRUE(TypeThroughServer("3/4*100"));
    ASSERT_TRUE(PressThroughServer("Return"));
    ASSERT_TRUE(RunUntil(
        [&] {
            Passes(1);
            return HistoryLines(*dialog).size() == 2;
        },
        20000))
        << "both lines ran, the second typed after Escape";
    Passes(120);
    EXPECT_EQ(HistoryLines(*dialog), (std::vector<std::string>{"1/2*100", "3/4*100"}));
    EXPECT_EQ(Output(), Levels(1, 4, 255));
    ASSERT_EQ(CommandDialog::Instance(), dialog) << "Enter and Escape leave the window";
    EXPECT_TRUE(window && window->isVisible());

    ASSERT_TRUE(CloseThroughServer(window));
    EXPECT_TRUE(RunUntil([] { return CommandDialog::Instance() == nullptr; }, 20000))
        << "the close destroyed it";
    EXPECT_TRUE(RunUntil([&] { return !window || !window->isVisible(); }, 20000));
    EXPECT_EQ(application->Notify(ContextActivatedEvent, nullptr), S_OK) << "the closed window hears nothing";

    ASSERT_EQ(ShowCommandWindow(frame->GetHandle(), static_cast<IKestraneDocument *>(show)), S_OK);
    CommandDialog *again = CommandDialog::Instance();
    ASSERT_NE(again, nullptr) << "the Window menu's Command Window made a new one";
    EXPECT_TRUE(RunUntil([&] { return again->GetWidget() && again->GetWidget()->isVisible(); }, 20000));
    EXPECT_NE(again->GetWidget(), window.data());
    EXPECT_EQ(again->Edit().GetText().narrow(), "") << "a new window, not the old one shown again";
}

TEST_F(CommandWindowOnScreenTest, TheListFollowsTheShowWhoseViewBecameActive)
{
    COMPtr<CommandWindowApplication> application(new CommandWindowApplication);
    CommandDialog *dialog = Open(application.get());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(Strike({Type("1/2*100"), Press(Qt::Key_Return)}));
    Passes(120);
    ASSERT_EQ(HistoryLines(*dialog), std::vector<std::string>{"1/2*100"});
    struct Case
    {
        const char *name;
        bool showActive;
        DWORD event;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no show's view active", false, ContextActivatedEvent, {}},
        {"another event leaves the list", true, ContextActivatedEvent + 1, {}},
        {"the show's view active", true, ContextActivatedEvent, {"1/2*100"}},
        {"again, no show", false, ContextActivatedEvent, {}},
    };
    for (const Case &c : cases)
    {
        active = c.showActive ? show : nullptr;
        EXPECT_EQ(application->Notify(c.event, nullptr), S_OK) << c.name;
        EXPECT_EQ(HistoryLines(*dialog), c.lines) << c.name;
    }
    // A closed window hears no more.
    frame.reset();
    ASSERT_EQ(CommandDialog::Instance(), nullptr);
    active = show;
    EXPECT_EQ(application->Notify(ContextActivatedEvent, nullptr), S_OK);
}

// The command window on the X server, typed into and clicked with xdotool over a real show (its engine on a
// fake clock, a driver in memory): a line is posted to the engine on Enter and when the edit loses the
// keyboard focus (Tab, a click into the history list before the click selects its line, a click into
// another window, the window closed) if it was typed since it last ran; it runs when the GUI thread serves
// the engine's queue, joins the history list and stays in the edit, all selected; the edit's own menu
// runs nothing; a double click on a history line runs it again without adding it; with no show active
// nothing runs and the list is empty; asking again shows the same window; the list follows the show whose
// view the application says became active. The screen is left in build/artifacts/command-window.png.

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
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IZAFContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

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
    // The show's command history as the engine keeps it, with or without a window to list it.
    std::vector<std::string> EngineHistory()
    {
        std::vector<std::string> lines;
        IContainer *history = engine->Face().GetCommandHistory();
        DWORD count = 0;
        if (!history || FAILED(history->GetCount(&count)))
            return lines;
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<INameableObject> line;
            history->GetItemAs(i, INameableObject::iid, line.putVoid());
            const IAutoORXString *name = line ? line->GetName() : nullptr;
            lines.push_back(name ? ORX::String(*name).narrow() : std::string());
        }
        return lines;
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

// Each road by which a typed line leaves the edit, taken as the user takes it through the X server, one
// after the other on one window: the line runs once, whichever road, and a line that ran is not run again
// until it is typed again.
TEST_F(CommandWindowOnScreenTest, ATypedLineRunsOnceOnEnterOrWhenTheEditLosesTheFocus)
{
    CommandDialog *dialog = Open();
    ASSERT_TRUE(dialog);
    QWidget *window = dialog->GetWidget();
    auto *edit = qobject_cast<QLineEdit *>(dialog->Edit().GetWidget());
    ASSERT_TRUE(edit);
    // Another window of the program beside the command window, for the click that takes the focus away.
    TWindow other(nullptr, "Other");
    const QRect beside = window->frameGeometry();
    other.Attr.X = beside.right() + 40;
    other.Attr.Y = beside.top();
    other.Attr.W = 160;
    other.Attr.H = 120;
    ASSERT_TRUE(other.Create());
    other.Show(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return other.GetWidget()->windowHandle()->isExposed(); }, 20000));
    ASSERT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(other.GetWidget()->frameGeometry()));
    window->activateWindow();
    ASSERT_TRUE(
        RunUntil([&] { return window->isActiveWindow() && QApplication::focusWidget() == edit; }, 20000));

    enum class Road
    {
        Enter,
        Tab,
        ClickHistory,
        DoubleClickHistory,
        ClickOtherWindow,
        EditMenu,
    };
    struct Case
    {
        const char *name;
        // Typed over the edit's line (empty: the edit left as it is).
        std::string typed;
        Road road;
        // The history line clicked or double-clicked.
        int row;
        std::vector<std::string> history;
        std::vector<int> output;
    };
    const std::vector<int> oneToFour = Levels(1, 4, 255);
    const std::vector<int> oneToEight = Levels(1, 8, 255);
    const std::vector<int> oneToFourAndNineToTen = [] {
        std::vector<int> levels = Levels(1, 4, 255);
        levels[8] = levels[9] = 255;
        return levels;
    }();
    const std::vector<int> oneToFourAndNineToTwelve = [] {
        std::vector<int> levels = Levels(1, 4, 255);
        for (std::size_t c = 8; c < 12; ++c)
            levels[c] = 255;
        return levels;
    }();
    const std::vector<std::string> first = {"1/4*100"};
    const std::vector<std::string> tabbed = {"1/4*100", "5/6*100"};
    const std::vector<std::string> clicked = {"1/4*100", "5/6*100", "7/8*100"};
    const std::vector<std::string> darkened = {"1/4*100", "5/6*100", "7/8*100", "1/8*0"};
    const std::vector<std::string> elsewhere = {"1/4*100", "5/6*100", "7/8*100", "1/8*0", "9/10*100"};
    const std::vector<std::string> afterMenu = {"1/4*100", "5/6*100",  "7/8*100",
                                                "1/8*0",   "9/10*100", "11/12*100"};
    const Case cases[] = {
        {"Enter runs the line", "1/4*100", Road::Enter, -1, first, oneToFour},
        {"Tab after Enter runs nothing again", "", Road::Tab, -1, first, oneToFour},
        {"Tab runs the line typed", "5/6*100", Road::Tab, -1, tabbed, Levels(1, 6, 255)},
        {"a click into the history runs the line typed", "7/8*100", Road::ClickHistory, 0, clicked,
         oneToEight},
        {"Enter runs the line", "1/8*0", Road::Enter, -1, darkened, Levels(1, 8, 0)},
        {"a double click runs the history line, not the line run by Enter", "", Road::DoubleClickHistory, 0,
         darkened, oneToFour},
        {"a click into another window runs the line typed", "9/10*100", Road::ClickOtherWindow, -1, elsewhere,
         oneToFourAndNineToTen},
        {"the edit's own menu runs nothing", "11/12*100", Road::EditMenu, -1, elsewhere,
         oneToFourAndNineToTen},
        {"Enter runs the line the menu left", "", Road::Enter, -1, afterMenu, oneToFourAndNineToTwelve},
    };
    const auto served = [&](const std::vector<std::string> &history, const std::vector<int> &output) {
        return RunUntil(
            [&] {
                Passes(1);
                return HistoryLines(*dialog) == history && Output() == output;
            },
            20000);
    };
    std::string line;
    for (const Case &c : cases)
    {
        if (!c.typed.empty())
        {
            line = c.typed;
            if (QApplication::focusWidget() != edit)
            {
                ASSERT_TRUE(ClickThroughServer(edit)) << c.name;
                ASSERT_TRUE(RunUntil(
                    [&] { return window->isActiveWindow() && QApplication::focusWidget() == edit; }, 20000))
                    << c.name;
            }
            std::string shown;
            ASSERT_TRUE(TypeOverThroughServer(edit, c.typed, &shown))
                << c.name << ": the edit shows " << shown;
        }
        ASSERT_EQ(QApplication::focusWidget(), edit) << c.name;
        QWidget *list = HistoryViewport(*dialog);
        switch (c.road)
        {
        case Road::Enter:
            ASSERT_TRUE(PressThroughServer("Return")) << c.name;
            EXPECT_TRUE(served(c.history, c.output)) << c.name;
            break;
        case Road::Tab:
            ASSERT_TRUE(PressThroughServer("Tab")) << c.name;
            break;
        case Road::ClickHistory:
            ASSERT_TRUE(ClickThroughServer(list, HistoryLinePoint(*dialog, c.row))) << c.name;
            ASSERT_TRUE(RunUntil([&] { return dialog->History().GetSelIndex() == c.row; }, 20000)) << c.name;
            break;
        case Road::DoubleClickHistory:
            ASSERT_TRUE(ClickThroughServer(list, HistoryLinePoint(*dialog, c.row), 1, 2)) << c.name;
            EXPECT_TRUE(served(c.history, c.output)) << c.name;
            break;
        case Road::ClickOtherWindow:
            ASSERT_TRUE(ClickThroughServer(other.GetWidget())) << c.name;
            ASSERT_TRUE(RunUntil([&] { return !window->isActiveWindow(); }, 20000)) << c.name;
            break;
        case Road::EditMenu: {
            // The menu runs a loop of its own where it is asked for: it is closed from there.
            PressWhenPopupShows escape("Escape");
            ASSERT_TRUE(ClickThroughServer(edit, edit->rect().center(), 3)) << c.name;
            ASSERT_TRUE(RunUntil(
                [&] {
                    return escape.Sent() && !QApplication::activePopupWidget() &&
                           QApplication::focusWidget() == edit;
                },
                20000))
                << c.name;
            break;
        }
        }
        // Whatever the road posted has reached the GUI thread once the edit has lost the focus; the engine's
        // queue is then served, and a line run twice would show twice in the history.
        if (c.road != Road::Enter && c.road != Road::EditMenu)
            ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() != edit; }, 20000)) << c.name;
        Passes(120);
        EXPECT_EQ(HistoryLines(*dialog), c.history) << c.name;
        EXPECT_EQ(EngineHistory(), c.history) << c.name;
        EXPECT_EQ(Output(), c.output) << c.name;
        EXPECT_EQ(edit->text().toStdString(), line) << c.name << ": the line stays in the edit";
        if (c.road == Road::ClickHistory)
        {
            EXPECT_EQ(dialog->History().GetSelIndex(), c.row) << c.name << ": the click selected its line";
        }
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
// close (sent through the X server as the window manager sends it) runs the line typed and not yet run, as
// the edit loses the focus with the window, and destroys the window, which then hears the application no
// more, and the Window menu's Command Window makes a new one. Keys go through the X server.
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

    auto *edit = qobject_cast<QLineEdit *>(dialog->Edit().GetWidget());
    ASSERT_TRUE(edit);
    ASSERT_TRUE(TypeOverThroughServer(edit, "5/6*100"));
    ASSERT_TRUE(CloseThroughServer(window));
    EXPECT_TRUE(RunUntil([] { return CommandDialog::Instance() == nullptr; }, 20000))
        << "the close destroyed it";
    Passes(120);
    EXPECT_EQ(EngineHistory(), (std::vector<std::string>{"1/2*100", "3/4*100", "5/6*100"}))
        << "the line typed ran as the window closed";
    EXPECT_EQ(Output(), Levels(1, 6, 255));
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

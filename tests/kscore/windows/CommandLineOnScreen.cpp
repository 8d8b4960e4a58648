// The mimic window's command line on the X server, typed into with real keys: Enter sends the show's
// "ExecuteCommand" message with the typed text and empties the edit, an empty line included; leaving the
// edit sends nothing. Into a real show (its engine on a fake clock, a driver in memory) "1/10*50" puts
// channels 1 to 10 at 50 % on the output and leaves the rest dark. The screen is left in
// build/artifacts/command-line.png.

#include "kscore/windows/CommandInputWindow.h"

#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/Typing.h"
#include "zaf/client/BinStruct.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// A message as the command line sent it.
struct Sent
{
    ZAFId id = 0;
    std::string text;
};

// The command line's target in place of a show: notes every message it is handed.
class RecordingHandler final : public ComObject<IMessageHandler>
{
public:
    // Called as the command line sends. The id is noted first and the message is kept even if
    // GetData fails, in which case its text stays empty.
    LONG HandleMessage(IMessage *message) override
    {
        Sent sent;
        message->GetId(&sent.id);
        void *data = nullptr;
        if (SUCCEEDED(message->GetData(&data)))
        {
            const BinStruct record = BinStruct::CopyOf(data);
            const ORX::String *text = record.GetString(0);
            // The placeholder keeps a record that holds no string apart from an empty line, which
            // the cases expect as "".
            sent.text = text ? text->narrow() : "<no text>";
        }
        messages.push_back(sent);
        return 1;
    }
    // The rest of the interface is filled in only so that the class can be created. GetParent
    // clears the caller's pointer before it fails.
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    HRESULT GetParent(IMessageHandler **root) override
    {
        *root = nullptr;
        return E_NOTIMPL;
    }

    std::vector<Sent> messages;
};

DWORD CommandLineDimmer()
{
    // The static registers the type on the first call alone, so the twelve calls of the patch loop
    // share one type.
    static const DWORD type =
        RegisterPatchType("Command line dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

class CommandLineOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void TearDown() override
    {
        // The window goes before Shutdown, so that a command line whose target is the show is gone
        // before the show's world is taken down.
        host.reset();
        Shutdown();
    }

    // The command line at the bottom of a window with a second edit to move the focus to.
    void Open(IMessageHandler *target)
    {
        host = std::make_unique<TWindow>(nullptr, "Mimic");
        host->Attr.W = 420;
        host->Attr.H = 90;
        // Both edits get the host as parent before it is created, and Create then makes their
        // widgets along with its own. The raw pointers are good only while the host lives.
        other = new TEdit(host.get(), 101, ORX::String("elsewhere"), 10, 10, 400, 24);
        line = new CommandInputWindow(host.get(), target, 10, 50, 400, 24);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        // Activation comes back from the window manager some time later. Until then
        // QApplication::focusWidget() does not report the edit, and the wait in FocusLine would
        // run out.
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow(); }, 20000));
        FocusLine();
    }
    void FocusLine()
    {
        // The click lands in the middle of the edit and may put the caret inside a text already
        // there.
        QTest::mouseClick(line->GetWidget(), Qt::LeftButton);
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == line->GetWidget(); }));
    }

    std::unique_ptr<TWindow> host;
    TEdit *other = nullptr;
    CommandInputWindow *line = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
};

} // namespace

TEST_F(CommandLineOnScreenTest, EnterSendsTheTypedLineAndEmptiesTheEditLeavingSendsNothing)
{
    COMPtr<RecordingHandler> target(new RecordingHandler);
    Open(target.get());
    // Six characters more than the edit's limit.
    const std::string tooLong(CommandInputWindow::kMaxLine + 6, '7');
    struct Case
    {
        const char *name;
        // The strokes go into an emptied, focused edit. With leaveAfter the second edit is then
        // clicked; sent lists the expected texts in order, and left is what the edit must still
        // show.
        std::vector<Stroke> strokes;
        bool leaveAfter;
        std::vector<std::string> sent;
        const char *left;
    };
    // Return and the keypad's Enter both have to send. In the edited line, Backspace turns "1/4*6"
    // into "1/4*" and typing "70" gives "1/4*70".
    const Case cases[] = {
        {"a line", {Type("1/10*50"), Press(Qt::Key_Return)}, false, {"1/10*50"}, ""},
        {"an empty line", {Press(Qt::Key_Return)}, false, {""}, ""},
        {"two lines",
         {Type("Go"), Press(Qt::Key_Return), Type("5*FL"), Press(Qt::Key_Enter)},
         false,
         {"Go", "5*FL"},
         ""},
        {"a line edited before Enter",
         {Type("1/4*6"), Press(Qt::Key_Backspace), Type("70"), Press(Qt::Key_Return)},
         false,
         {"1/4*70"},
         ""},
        {"a line left without Enter", {Type("Go")}, true, {}, "Go"},
    };
    for (const Case &c : cases)
    {
        const std::string said = std::string(c.name) + ": " + Describe(c.strokes);
        // All cases share one window, so the text a case left behind is removed first. The
        // messages are cleared last, so that nothing sent while the edit was prepared counts for
        // the case.
        line->SetText(ORX::String());
        FocusLine();
        target->messages.clear();
        ASSERT_TRUE(Strike(c.strokes)) << said;
        if (c.leaveAfter)
        {
            QTest::mouseClick(other->GetWidget(), Qt::LeftButton);
            ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == other->GetWidget(); })) << said;
        }
        // Serves what is still queued, so that a message sent late by the loss of focus would be
        // counted too.
        QCoreApplication::sendPostedEvents();
        std::vector<std::string> texts;
        for (const Sent &sent : target->messages)
        {
            EXPECT_EQ(sent.id, 0x8011002Fu) << said;
            texts.push_back(sent.text);
        }
        // Comparing the whole list also catches a line sent twice, out of order, or when none was
        // due.
        EXPECT_EQ(texts, c.sent) << said;
        EXPECT_EQ(line->GetText().narrow(), c.left) << said;
    }

    target->messages.clear();
    // The text is set directly instead of typed. End moves the caret without changing the text,
    // and Return must then send one message with the first kMaxLine characters.
    line->SetText(ORX::String(tooLong.c_str()));
    FocusLine();
    ASSERT_TRUE(Strike({Press(Qt::Key_End), Press(Qt::Key_Return)}));
    ASSERT_EQ(target->messages.size(), 1u);
    EXPECT_EQ(target->messages[0].text, tooLong.substr(0, CommandInputWindow::kMaxLine))
        << "cut at the limit";
}

TEST_F(CommandLineOnScreenTest, ALineTypedIntoTheShowSetsItsChannelsOnTheOutput)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    LightingEngine *engine = show->GetLightingEngine();
    ASSERT_TRUE(engine);
    // Twelve dimmers on channels 1 to 12, at DMX 21 to 32 of the default interface's universe.
    constexpr DWORD kChannels = 12;
    // Counted from zero: 20 + 0 is DMX 21 and 20 + 11 is DMX 32.
    constexpr DWORD kFirstDimmer = 20;
    for (DWORD c = 0; c < kChannels; ++c)
    {
        lights.emplace_back(new PatchedCompartment(CommandLineDimmer(), kFirstDimmer + c));
        ASSERT_NE(engine->Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
    }
    // Done once, after all twelve dimmers have their channels.
    engine->Edits().RebuildChannelLayout();
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(show));
    ASSERT_TRUE(handler);
    Open(handler.get());

    ASSERT_TRUE(Strike({Type("1/10*50"), Press(Qt::Key_Return)}));
    EXPECT_EQ(line->GetText().narrow(), "");
    // The fake clock moves only here, 10 ms a pass and 1.2 s in all, which gives the command time
    // to run and its levels time to reach the driver. Posted events are served after each pass
    // because nothing else runs the GUI thread's queue in this loop.
    for (int pass = 0; pass < 120; ++pass)
    {
        clock.Advance(10'000);
        engine->Pass().RunPass();
        QCoreApplication::sendPostedEvents();
    }
    // 50 % of 255, rounded as the engine's percent steps are.
    constexpr BYTE kHalf = 128;
    // The typed channels count from 1 and c from 0, so "1/10" covers c 0 to 9. Dimmers 20 to 29
    // must show 128, while 30 and 31 stay at 0.
    for (DWORD c = 0; c < kChannels; ++c)
        EXPECT_EQ(driver.Level(kFirstDimmer + c), c < 10 ? kHalf : 0) << "channel " << c + 1;

    // No Enter follows, so the text stays in the edit for the picture.
    ASSERT_TRUE(Strike({Type("here is a line")}));
    QWidget *window = host->GetWidget();
    QImage picture;
    // The screen may lag behind the window's own painting, so it is grabbed again until both
    // pictures agree. Both are brought to one pixel format first, as images of different formats
    // compare unequal.
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            return !picture.isNull() && picture.convertToFormat(QImage::Format_RGB32) ==
                                            window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        20000));
    // Saving does not create missing folders.
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/command-line.png"));
}

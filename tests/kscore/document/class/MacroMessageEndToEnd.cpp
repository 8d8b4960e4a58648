// A macro's message steps in the running program, as a user records and plays them: Tools, Macros, Message...
// with a text typed into its field (which then holds it, Ctrl+A and Ctrl+C copying it whole) and its OK
// clicked, the recording stopped and named Show|Messages, the macro played from the Show menu. The box of the
// first step shows its text as it was typed: the tags and entities as written and its two lines as two lines,
// measured on the screen against the font Qt resolves for a message box's text. The box of a message of
// eighty lines keeps to the screen and its OK, clicked with the pointer where a message box has it, answers
// it; its text scrolls under the wheel. Tab in the message's field moves the keyboard on to OK, which Return
// then presses, and Ctrl+Tab types a tab into it. Pictures: build/artifacts/macro-message-tagged.png,
// macro-message-eighty-lines.png, macro-message-tab.png.

#include "tests/kscore/document/class/ProgramDriver.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace std::chrono_literals;
using namespace program_driver;

// Where a message box with an icon and one button has its parts, from its corners, and the font of its
// text: read from a box of this process, which runs the same Qt with the same style and fonts on the same
// X server as the program.
struct BoxParts
{
    int textLeft = 0;    // from the box's left edge: right of the icon
    int buttonsTop = 0;  // from the box's bottom edge up to the top of the button row
    QPoint okFromCorner; // the OK button's centre, from the box's bottom right corner
    QFont textFont;
};

BoxParts MessageBoxParts()
{
    QMessageBox probe(QMessageBox::Warning, "Kestrane", "Probe", QMessageBox::Ok);
    // Laid out as shown, but never put on the X server, where it would take the keyboard from the program.
    probe.setAttribute(Qt::WA_DontShowOnScreen);
    probe.show();
    BoxParts parts;
    const auto *icon = probe.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    const auto *label = probe.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const auto *buttons = probe.findChild<QWidget *>(QStringLiteral("qt_msgbox_buttonbox"));
    const QAbstractButton *ok = probe.button(QMessageBox::Ok);
    if (icon && label && buttons && ok)
    {
        parts.textLeft = icon->geometry().right() + 1;
        parts.buttonsTop = probe.height() - buttons->geometry().top();
        const QPoint centre = ok->mapTo(&probe, ok->rect().center());
        parts.okFromCorner = QPoint(probe.width() - centre.x(), probe.height() - centre.y());
        parts.textFont = label->font();
    }
    probe.hide();
    return parts;
}

// A line of text on the screen: a run of rows with dark pixels, and the span of its dark pixels.
struct TextLine
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int Width() const { return right - left + 1; }
};

std::vector<TextLine> TextLinesIn(const QImage &shot, const QRect &area)
{
    std::vector<TextLine> lines;
    bool inLine = false;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
    {
        int left = -1;
        int right = -1;
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 110)
            {
                left = left < 0 ? x : left;
                right = x;
            }
        if (left < 0)
        {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({y, y, left, right});
        inLine = true;
        TextLine &line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
    }
    return lines;
}

class MacroMessageEndToEnd : public ProgramOnScreen
{
protected:
    // The message dialog's OK, in its dialog units: its place in the dialog's 204 by 151.
    static constexpr QPoint kMessageOk{92 + 25, 130 + 7};
    static constexpr QSize kMessageDialog{204, 151};

    // The text typed into the field that has the keyboard, each line break the Return key, as a user types
    // it: each line typed and Return pressed on its own. What arrived is read from the box that shows it.
    bool typeLines(const std::string &text)
    {
        releaseModifiers();
        for (std::size_t from = 0;;)
        {
            const std::size_t end = text.find('\n', from);
            const std::string line =
                text.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (!line.empty() && !type(line))
                return false;
            if (end == std::string::npos)
                return true;
            if (!focusedKey("Return"))
                return false;
            from = end + 1;
        }
    }
    // Tools, Macros, Message...: the text typed into the dialog's field, and its OK clicked (the field takes
    // Return as a line break, as a user types one).
    bool recordMessage(const std::string &text)
    {
        if (!macroCommand(1) || !windowShows("Macro Message", 300))
            return false;
        // The field holds the text as typed, each Return a line break (Ctrl+A and Ctrl+C in the field put it
        // on the clipboard).
        if (!typeLines(text))
            return false;
        EXPECT_TRUE(fieldHolds(text)) << QGuiApplication::clipboard()->text().toStdString();
        const QRect dialog = windowRect("Macro Message");
        const QPoint ok(dialog.x() + dialog.width() * kMessageOk.x() / kMessageDialog.width(),
                        dialog.y() + dialog.height() * kMessageOk.y() / kMessageDialog.height());
        return sendUntil([] { return !windowShows("Macro Message", 1); },
                         [&] {
                             return run("xdotool mousemove " + std::to_string(ok.x()) + " " +
                                        std::to_string(ok.y()) + " click 1")
                                 .ok;
                         });
    }
    // The message box that stands beside the main window (both are named "Kestrane"), where the X server
    // shows it; empty while none shows.
    QRect messageBox() const
    {
        std::istringstream ids(run("xdotool search --onlyvisible --name '^Kestrane$'").out);
        for (std::string id; ids >> id;)
            if (id != window)
            {
                std::map<std::string, int> at = geometryOf(id);
                return QRect(at["X"], at["Y"], at["WIDTH"], at["HEIGHT"]);
            }
        return {};
    }
    // The box once it stands where it stays: a box too tall for the screen is laid out again and centred
    // over its owner after it first shows, which a slow program (a sanitized one) shows as two places.
    QRect steadyBox() const
    {
        QRect box;
        within(30s, [&] {
            const QRect first = messageBox();
            std::this_thread::sleep_for(300ms);
            box = messageBox();
            return !box.isEmpty() && box == first;
        });
        return box;
    }
    // The pointer's click where the box has its OK; whether the box went. A click that came before the
    // program took it is given again (a loaded machine).
    bool clickOk(const QRect &box, const BoxParts &parts)
    {
        const QPoint ok = box.bottomRight() + QPoint(1, 1) - parts.okFromCorner;
        // The box gone: none shows, or the next step's, which stands elsewhere.
        return sendUntil([&] { return messageBox() != box; },
                         [&] {
                             settle();
                             return run("xdotool mousemove " + std::to_string(ok.x()) + " " +
                                        std::to_string(ok.y()) + " click 1")
                                 .ok;
                         });
    }
};

TEST_F(MacroMessageEndToEnd, AMessageStepShowsItsTextAsTypedInABoxThatKeepsToTheScreen)
{
    const BoxParts parts = MessageBoxParts();
    ASSERT_GT(parts.textLeft, 0) << "no parts read from a message box";
    const std::string tagged = "Tagged <i>first</i> line\nFish &amp; chips";
    std::string eighty;
    for (int line = 1; line <= 80; ++line)
        eighty += "Line " + std::to_string(line) + (line < 80 ? "\n" : "");

    start();
    ASSERT_TRUE(within(20s, [&] { return logCount("KestraneDocument::InitNew") == 1; }))
        << ReadFile(bootLog());
    ASSERT_TRUE(startRecording()) << ReadFile(bootLog());
    ASSERT_TRUE(recordMessage(tagged)) << "the first message";
    ASSERT_TRUE(recordMessage(eighty)) << "the second message";
    // Stop: the new-macro dialog names the macro Show|Messages.
    ASSERT_TRUE(macroCommand(0));
    ASSERT_TRUE(windowShows("New Macro", 300)) << ReadFile(bootLog());
    ASSERT_TRUE(typeChecked("Show"));
    ASSERT_TRUE(key("Tab"));
    ASSERT_TRUE(typeChecked("Messages"));
    ASSERT_TRUE(keysUntilGone("New Macro", "Return"));

    // Show, Messages plays it: the first box.
    // Its entry chosen once: the box that comes would take a key sent again.
    ASSERT_TRUE(clickMenu(kShowTitle));
    ASSERT_TRUE(key("Down Return"));
    QRect box;
    ASSERT_FALSE((box = steadyBox()).isEmpty()) << ReadFile(bootLog());
    // Its text, right of the icon and above the buttons: two lines, as wide as the typed lines in the font
    // of a message box's text (tags and entities shown as typed), once the box has painted them.
    std::vector<TextLine> lines;
    within(10s, [&] {
        lines = TextLinesIn(screen(), QRect(box.left() + parts.textLeft, box.top(),
                                            box.width() - parts.textLeft, box.height() - parts.buttonsTop));
        return lines.size() == 2;
    });
    picture("macro-message-tagged");
    EXPECT_EQ(lines.size(), 2u) << "the typed text's lines on the screen";
    const QFontMetrics metrics(parts.textFont);
    const int typed[] = {metrics.horizontalAdvance("Tagged <i>first</i> line"),
                         metrics.horizontalAdvance("Fish &amp; chips")};
    for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 2); ++i)
    {
        EXPECT_GE(lines[i].Width(), typed[i] * 9 / 10) << "line " << i + 1;
        EXPECT_LE(lines[i].Width(), typed[i] * 11 / 10 + 2) << "line " << i + 1;
    }
    ASSERT_TRUE(clickOk(box, parts)) << "the first box's OK";

    // The second box, of eighty lines, stands on the screen, OK and all.
    ASSERT_FALSE((box = steadyBox()).isEmpty()) << ReadFile(bootLog());
    settle();
    picture("macro-message-eighty-lines");
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screenArea.contains(box)) << "the box stands at " << box.y() << ", " << box.height()
                                          << " high, on a screen " << screenArea.height() << " high";
    // Its text scrolls inside it: the wheel over the text moves the lines shown.
    const QRect text(box.left() + parts.textLeft, box.top(), box.width() - parts.textLeft,
                     box.height() - parts.buttonsTop);
    const QImage before = screen().copy(text);
    ASSERT_TRUE(run("xdotool mousemove " + std::to_string(text.center().x()) + " " +
                    std::to_string(text.center().y()) + " click --repeat 3 --delay 60 5")
                    .ok);
    EXPECT_TRUE(within(10s, [&] { return screen().copy(text) != before; })) << "the text did not scroll";
    const bool answered = clickOk(box, parts);
    EXPECT_TRUE(answered) << "the second box's OK";
    if (!answered)
        run("xdotool key Return");
    EXPECT_TRUE(within(20s, [this] { return messageBox().isEmpty(); }));

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Tab in the message's field goes on to OK, as Tab in any field of a dialog does, and Ctrl+Tab types a tab
// there: "Go", Ctrl+Tab, "now", Tab and Return record the message of one line "Go<tab>now", which the macro
// then shows.
TEST_F(MacroMessageEndToEnd, TabInTheMessageFieldGoesOnToOkAndCtrlTabTypesATab)
{
    const BoxParts parts = MessageBoxParts();
    ASSERT_GT(parts.textLeft, 0) << "no parts read from a message box";
    start();
    ASSERT_TRUE(within(20s, [&] { return logCount("KestraneDocument::InitNew") == 1; }))
        << ReadFile(bootLog());
    ASSERT_TRUE(startRecording()) << ReadFile(bootLog());
    ASSERT_TRUE(macroCommand(1));
    ASSERT_TRUE(windowShows("Macro Message", 300)) << ReadFile(bootLog());
    releaseModifiers();
    ASSERT_TRUE(type("Go"));
    ASSERT_TRUE(focusedKey("ctrl+Tab"));
    ASSERT_TRUE(type("now"));
    EXPECT_TRUE(fieldHolds("Go\tnow")) << QGuiApplication::clipboard()->text().toStdString();
    picture("macro-message-tab");
    // Tab leaves the field for OK; Return presses it.
    ASSERT_TRUE(focusedKey("Tab"));
    ASSERT_TRUE(focusedKey("Return"));
    EXPECT_TRUE(within(20s, [] { return !windowShows("Macro Message", 1); })) << "Tab stayed in the field";
    if (windowShows("Macro Message", 1))
        ASSERT_TRUE(keysUntilGone("Macro Message", "Escape"));

    // Stopped and named Show|Tabbed, the macro played from the Show menu: its box shows one line.
    ASSERT_TRUE(macroCommand(0));
    ASSERT_TRUE(windowShows("New Macro", 300)) << ReadFile(bootLog());
    ASSERT_TRUE(typeChecked("Show"));
    ASSERT_TRUE(key("Tab"));
    ASSERT_TRUE(typeChecked("Tabbed"));
    ASSERT_TRUE(keysUntilGone("New Macro", "Return"));
    ASSERT_TRUE(clickMenu(kShowTitle));
    ASSERT_TRUE(key("Down Return"));
    QRect box;
    ASSERT_FALSE((box = steadyBox()).isEmpty()) << ReadFile(bootLog());
    std::vector<TextLine> lines;
    within(10s, [&] {
        lines = TextLinesIn(screen(), QRect(box.left() + parts.textLeft, box.top(),
                                            box.width() - parts.textLeft, box.height() - parts.buttonsTop));
        return lines.size() == 1;
    });
    EXPECT_EQ(lines.size(), 1u) << "the message's lines on the screen";
    const bool answered = clickOk(box, parts);
    EXPECT_TRUE(answered) << "the box's OK";
    if (!answered)
        run("xdotool key Return");
    EXPECT_TRUE(within(20s, [this] { return messageBox().isEmpty(); }));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace

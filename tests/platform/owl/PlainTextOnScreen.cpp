// Texts that users and files wrote (names, paths, messages, hints), as the window layer shows them on the X
// server of the test run. A message box, a static of a dialog, the status bar (its text, and the hint of a
// menu entry the real pointer rests on) and a tool tip (the pointer resting on its window) each show every
// text of one table as it was written: tags and entities as typed, line breaks kept, nothing in italics or
// bold; a window's caption, as the X server has it, keeps "[*]". A message too long for the screen makes a
// box that keeps to the screen: its text scrolls inside it (the wheel, through the X server, scrolls it) and
// its OK, clicked with the pointer, answers. What a label shows is read as a reader reads it: its text when
// it is plain, else the text its markup renders.
// Pictures: build/artifacts/message-box-plain-text.png, message-box-long-text.png, status-bar-plain-text.png,
// tool-tip-plain-text.png.

#include "platform/owl/DialogControls.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TStatusBar.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
// What a label shows a reader: its text when it is plain text, else the text its markup renders; and
// whether any of it is set in italics or bold.
struct Shown
{
    QString text;
    bool formatted = false;
};

Shown ShownBy(const QLabel *label)
{
    if (!label)
        return {QStringLiteral("(no label)"), false};
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return {label->text(), false};
    QTextDocument document;
    document.setHtml(label->text());
    bool formatted = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        {
            const QTextCharFormat format = fragment.fragment().charFormat();
            formatted = formatted || format.fontItalic() || format.fontWeight() > QFont::Normal;
        }
    return {document.toPlainText(), formatted};
}

// The height the text takes in the label's own font, its lines broken where the text breaks them and where
// the label's width makes them wrap.
int TextHeight(const QLabel *label, const QString &text)
{
    return label->fontMetrics()
        .boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, text)
        .height();
}

struct TextCase
{
    const char *name;
    const char *text;
};
// Texts as users and files write them, each of which Qt would read as markup if left to decide.
const TextCase kTexts[] = {
    {"a tag on the first line", "Tagged <i>first</i> line\nsecond line"},
    {"bold and a break", "<b>Cue 1</b><br>Fade &amp; hold"},
    {"entities", "Fish &amp; chips &lt;3 &copy;\nnext line"},
    {"a path", "/home/op/<b>shows</b>/a&amp;b.ksshow"},
    {"a page of markup", "<html><body><h1>Big</h1><p>text</p></body></html>"},
    {"blank lines, blanks and a tab", "<u>one</u>\n\n  two\tthree"},
};

void SaveScreenArea(const QRect &area, const char *name)
{
    SyncWithWindowSystem();
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name));
}

QRect ScreenRectOf(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

class PlainTextOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        owner.Attr.X = 400;
        owner.Attr.Y = 300;
        owner.Attr.W = 500;
        owner.Attr.H = 340;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([this] { return owner.GetWidget()->windowHandle()->isExposed(); }, 20000));
    }

    // Runs the layer's message box (OK and Cancel) over the owner; once it stands on the screen, hands it to
    // look, then clicks its OK with the pointer through the X server, when the OK is on the screen, else
    // closes the box. Answers what the box answered.
    int ShowAndClickOk(const std::string &text, const std::function<void(QMessageBox &)> &look)
    {
        bool worked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (worked || !box || !box->isVisible() || !box->windowHandle() ||
                !box->windowHandle()->isExposed())
                return;
            worked = true;
            poll.stop();
            SyncWithWindowSystem();
            look(*box);
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            const QRect screen = box->screen()->geometry();
            if (ok && screen.contains(ScreenRectOf(ok)))
                EXPECT_TRUE(ClickThroughServer(ok));
            else
                box->reject();
        });
        poll.start(20);
        HangGuard guard(30000);
        return MessageBox(owner.GetHandle(), ORX::String(text), "Kestrane", MB_OKCANCEL | MB_ICONINFORMATION);
    }

    TWindow owner;
};

TEST_F(PlainTextOnScreenTest, AMessageBoxShowsEachTextAsWrittenAndItsOkClickedAnswersOk)
{
    bool pictured = false;
    for (const TextCase &c : kTexts)
    {
        const QString written = QString::fromUtf8(c.text);
        const int answer = ShowAndClickOk(c.text, [&](QMessageBox &box) {
            const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr) << c.name;
            const Shown shown = ShownBy(label);
            EXPECT_EQ(shown.text.toStdString(), written.toStdString()) << c.name;
            EXPECT_FALSE(shown.formatted) << c.name;
            // Every line of the text has its room in the box, in the font the label was given.
            EXPECT_GE(label->height(), TextHeight(label, written)) << c.name;
            EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry())) << c.name;
            if (!pictured)
                SaveScreenArea(box.frameGeometry(), "message-box-plain-text.png");
            pictured = true;
        });
        EXPECT_EQ(answer, IDOK) << c.name;
    }
}

TEST_F(PlainTextOnScreenTest, AMessageTooLongForTheScreenScrollsInsideABoxThatKeepsToTheScreen)
{
    QString eighty;
    for (int line = 1; line <= 80; ++line)
        eighty += QStringLiteral("Line %1 of a message <i>typed</i> as it came\n").arg(line);
    QString manyLong;
    for (int line = 1; line <= 150; ++line)
        manyLong += QStringLiteral("Row %1 ").arg(line) + QString(40, 'x') + QStringLiteral(" and ") +
                    QString(160, 'y') + '\n';
    struct Case
    {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"eighty lines", eighty.chopped(1)},
        {"one line without a blank, longer than the screen is wide", QString(3000, 'W')},
        {"many lines, each longer than the screen is wide", manyLong},
    };
    bool pictured = false;
    for (const Case &c : cases)
    {
        const int answer = ShowAndClickOk(c.text.toStdString(), [&](QMessageBox &box) {
            const QRect screen = box.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(box.frameGeometry()))
                << c.name << ": the box stands at " << box.frameGeometry().y() << ", "
                << box.frameGeometry().height() << " high, on a screen " << screen.height() << " high";
            QAbstractButton *ok = box.button(QMessageBox::Ok);
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(box.geometry().contains(ScreenRectOf(ok))) << c.name;
            EXPECT_TRUE(screen.contains(ScreenRectOf(ok))) << c.name;
            const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr) << c.name;
            EXPECT_EQ(ShownBy(label).text.toStdString(), c.text.toStdString()) << c.name;
            if (TextHeight(label, c.text) <= box.height())
                return;
            // The whole text is in the label, which scrolls inside the box: the wheel over it, through
            // the X server, moves it on.
            EXPECT_GE(label->height(), TextHeight(label, c.text)) << c.name;
            auto *scroll = box.findChild<QScrollArea *>();
            ASSERT_NE(scroll, nullptr) << c.name;
            EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << c.name;
            EXPECT_TRUE(ClickThroughServer(scroll->viewport(), scroll->viewport()->rect().center(), 5, 3));
            EXPECT_TRUE(RunUntil([&] { return scroll->verticalScrollBar()->value() > 0; })) << c.name;
            if (!pictured)
                SaveScreenArea(box.frameGeometry(), "message-box-long-text.png");
            pictured = true;
        });
        EXPECT_EQ(answer, IDOK) << c.name;
    }
}

TEST_F(PlainTextOnScreenTest, ADialogsStaticShowsEachTextItIsGivenAsWritten)
{
    constexpr int kPrompt = 401;
    const DialogItem items[] = {
        {"static", kPrompt, "", 7, 7, 220, 60, SS_LEFT},
        {"button", IDOK, "OK", 170, 74, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    const DialogResource resource{"Prompt", 0, 0, 240, 94, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, items};
    TDialog dialog(&owner, resource);
    ASSERT_TRUE(dialog.Create());
    dialog.Show(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return dialog.GetWidget()->windowHandle()->isExposed(); }, 20000));
    const auto *label = qobject_cast<QLabel *>(dialog.GetDlgItemWidget(kPrompt));
    ASSERT_NE(label, nullptr);
    for (const TextCase &c : kTexts)
    {
        dialog.SetDlgItemText(kPrompt, ORX::String(c.text));
        const Shown shown = ShownBy(label);
        EXPECT_EQ(shown.text.toStdString(), c.text) << c.name;
        EXPECT_FALSE(shown.formatted) << c.name;
        EXPECT_EQ(dialog.GetDlgItemText(kPrompt).narrow(), c.text) << c.name;
    }
}

// A frame whose menu entries' hints are the texts of the table, one entry each; it takes their commands, so
// the entries are enabled.
class HintFrame : public TDecoratedFrame
{
public:
    static constexpr UINT kFirstEntry = 500;
    static constexpr UINT kLastEntry = kFirstEntry + std::size(kTexts) - 1;

    HintFrame() : TDecoratedFrame(nullptr, "Hints", nullptr, true) { SetClientWindow(new TWindow(this)); }

    int GetHintText(UINT id, char16_t *buffer, int size, THintText hintType) const override
    {
        std::u16string text;
        if (hintType == htStatus && id >= kFirstEntry && id <= kLastEntry)
            text = ORX::String(kTexts[id - kFirstEntry].text).u16();
        if (buffer && size > 0)
        {
            std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
            std::copy_n(text.begin(), copied, buffer);
            buffer[copied] = u'\0';
        }
        return static_cast<int>(text.size());
    }

    void CmEntry(UINT) {}

    DECLARE_RESPONSE_TABLE(HintFrame);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(HintFrame, TDecoratedFrame)
    EV_COMMAND_RANGE(HintFrame::kFirstEntry, HintFrame::kLastEntry, CmEntry),
END_RESPONSE_TABLE;
// clang-format on

// The status bar is one line high: a text of several lines shows its lines on it one after another, a blank
// between, each as written.
std::string OnOneLine(const char *text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

TEST_F(PlainTextOnScreenTest, TheStatusBarShowsItsTextAndEachEntrysHintAsWritten)
{
    HintFrame frame;
    auto *bar = new TStatusBar(&frame);
    frame.Insert(*bar, TDecoratedFrame::Bottom);
    frame.Attr.X = 100;
    frame.Attr.Y = 100;
    frame.Attr.W = 700;
    frame.Attr.H = 400;
    ASSERT_TRUE(frame.Create());
    QMenu *menu = frame.GetMenuBar()->addMenu("Texts");
    std::vector<QAction *> entries;
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
    {
        entries.push_back(menu->addAction(QString("Entry %1").arg(i + 1)));
        entries.back()->setData(HintFrame::kFirstEntry + static_cast<UINT>(i));
    }
    frame.Show(SW_SHOW);
    ASSERT_TRUE(ActivateWindow(frame.GetWidget()));
    const auto *label = bar->GetWidget()->findChild<QLabel *>(QStringLiteral("TStatusBarText"));
    ASSERT_NE(label, nullptr);
    // What the bar shows is whole on it: no more than the bar's height, in the label's font.
    auto fitsTheBar = [&] { return label->sizeHint().height() <= label->height(); };

    for (const TextCase &c : kTexts)
    {
        bar->SetText(ORX::String(c.text));
        const Shown shown = ShownBy(label);
        EXPECT_EQ(shown.text.toStdString(), OnOneLine(c.text)) << c.name;
        EXPECT_FALSE(shown.formatted) << c.name;
        EXPECT_TRUE(fitsTheBar()) << c.name;
        EXPECT_EQ(bar->GetText().narrow(), c.text) << c.name;
    }

    // The menu opened with the pointer, then each entry pointed at: the bar shows the entry's hint.
    QMenuBar *menuBar = frame.GetMenuBar();
    ASSERT_TRUE(ClickThroughServer(menuBar, menuBar->actionGeometry(menu->menuAction()).center()));
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }, 20000));
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
    {
        const TextCase &c = kTexts[i];
        ASSERT_TRUE(MoveThroughServer(menu, menu->actionGeometry(entries[i]).center()));
        EXPECT_TRUE(RunUntil([&] { return bar->IsShowingHint() && bar->GetShownText().narrow() == c.text; }))
            << c.name;
        const Shown shown = ShownBy(label);
        EXPECT_EQ(shown.text.toStdString(), OnOneLine(c.text)) << c.name;
        EXPECT_FALSE(shown.formatted) << c.name;
        EXPECT_TRUE(fitsTheBar()) << c.name;
        if (i == 0)
            SaveScreenArea(ScreenRectOf(frame.GetWidget()).united(ScreenRectOf(menu)),
                           "status-bar-plain-text.png");
    }
    EXPECT_TRUE(PressThroughServer("Escape"));
    EXPECT_TRUE(RunUntil([&] { return !menu->isVisible(); }));
}

// The tip Qt shows now; null when none shows.
QLabel *ShownToolTip()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return qobject_cast<QLabel *>(window);
    return nullptr;
}

TEST_F(PlainTextOnScreenTest, AToolTipShowsItsTextAsWritten)
{
    // A row of windows, each with a text of the table for its tip, on an owner without one.
    std::vector<TWindow *> tipped;
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
    {
        auto *window = new TWindow(&owner);
        window->Attr.X = 10 + static_cast<int>(i) * 70;
        window->Attr.Y = 40;
        window->Attr.W = 60;
        window->Attr.H = 60;
        ASSERT_TRUE(window->Create());
        window->SetToolTip(ORX::String(kTexts[i].text));
        window->Show(SW_SHOW);
        tipped.push_back(window);
    }
    ASSERT_TRUE(ActivateWindow(owner.GetWidget()));
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
    {
        const TextCase &c = kTexts[i];
        const QString written = QString::fromUtf8(c.text);
        // The window keeps its tip as it was given.
        EXPECT_EQ(tipped[i]->GetToolTip().narrow(), c.text) << c.name;
        // Away from every tipped window until no tip shows, then resting on this one.
        ASSERT_TRUE(MoveThroughServer(owner.GetWidget(), QPoint(250, 250)));
        ASSERT_TRUE(RunUntil([] { return ShownToolTip() == nullptr; }, 20000)) << c.name;
        ASSERT_TRUE(MoveThroughServer(tipped[i]->GetWidget(), QPoint(30, 30)));
        EXPECT_TRUE(
            RunUntil([&] { return ShownToolTip() && ShownBy(ShownToolTip()).text == written; }, 20000))
            << c.name << ": the tip shows \"" << ShownBy(ShownToolTip()).text.toStdString() << "\"";
        const Shown shown = ShownBy(ShownToolTip());
        EXPECT_FALSE(shown.formatted) << c.name;
        if (QLabel *tip = ShownToolTip())
        {
            // Each of its lines has its room, in the tip's own font.
            const int lines = static_cast<int>(written.count('\n')) + 1;
            EXPECT_GE(tip->contentsRect().height(), lines * tip->fontMetrics().height()) << c.name;
            if (i == 0)
                SaveScreenArea(ScreenRectOf(owner.GetWidget()).united(ScreenRectOf(tip)),
                               "tool-tip-plain-text.png");
        }
    }
}

// The title the X server has for the window, as a window manager reads it.
std::string TitleOnServer(const QWidget *window)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowname", QString::number(window->winId())});
    if (!xdotool.waitForFinished(20000) || xdotool.exitCode() != 0)
        return "(no title)";
    return QString::fromUtf8(xdotool.readAllStandardOutput()).chopped(1).toStdString();
}

TEST_F(PlainTextOnScreenTest, AWindowsCaptionShowsItsTextAsWritten)
{
    const char *const captions[] = {"Show [*].ksshow", "[*]", "a[*][*]b - <i>Kestrane</i> &amp;"};
    for (const char *caption : captions)
    {
        // Given before the window is made and after.
        TWindow window(nullptr, ORX::String(caption));
        ASSERT_TRUE(window.Create());
        window.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([&] { return window.GetWidget()->windowHandle()->isExposed(); }, 20000));
        EXPECT_TRUE(RunUntil([&] { return TitleOnServer(window.GetWidget()) == caption; })) << caption;
        window.SetCaption("Other");
        window.SetCaption(ORX::String(caption));
        EXPECT_TRUE(RunUntil([&] { return TitleOnServer(window.GetWidget()) == caption; }))
            << caption << ": " << TitleOnServer(window.GetWidget());
    }
}

} // namespace

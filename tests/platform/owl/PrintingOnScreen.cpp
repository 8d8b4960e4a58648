// Printing on the X server as a user meets it. Qt's print dialog run by the layer: a print dialog's accept
// button reads "Print", a setup dialog's, which prints nothing, "OK", and either, clicked with the pointer,
// takes the dialog's choice. A printout's progress box is gone once the job is done, before the box that
// names the file written shows; a printout without a page to print is refused and writes nothing. Pictures:
// build/artifacts/print-setup-dialog.png, print-dialog.png, printed-box.png, nothing-to-print-box.png.

#include "platform/owl/ModalService.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <string>
#include <vector>

namespace {
void SavePrintingPicture(const QRect &area, const std::string &name)
{
    SyncWithWindowSystem();
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(name)));
}

// The modal window of that type once it stands on the screen, active; null until then.
template <class Window> Window *ShownModal()
{
    auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
    if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed() ||
        QApplication::activeWindow() != window)
        return nullptr;
    return window;
}

// A button's text as it reads, without the mark of its mnemonic.
std::string ShownText(const QAbstractButton &button)
{
    QString text = button.text();
    text.remove(QLatin1Char('&'));
    return text.toStdString();
}

class PrintingOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        owner.Attr.X = 300;
        owner.Attr.Y = 200;
        owner.Attr.W = 500;
        owner.Attr.H = 340;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(ActivateWindow(owner.GetWidget()));
    }

    TempDir folder{"printingscreen"};
    TWindow owner;
};

TEST_F(PrintingOnScreenTest, ASetupDialogsAcceptButtonReadsOkAndAPrintDialogsPrint)
{
    struct Case
    {
        const char *name;
        DWORD flags;
        const char *title;
        const char *accept;
        const char *picture;
    };
    const Case cases[] = {
        {"File, Print Setup...", PD_PRINTSETUP, "Print Setup", "OK", "print-setup-dialog.png"},
        {"a print dialog", 0, "Print", "Print", "print-dialog.png"},
    };
    for (const Case &c : cases)
    {
        TPrinter printer;
        const std::string file = folder.file(std::string(c.title) + ".pdf");
        printer.SetOutputFile(ORX::String(file));
        TPrintDialog::TData &data = printer.GetSetup();
        data.Flags = c.flags;
        std::string title;
        std::string accept;
        bool clicked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QPrintDialog *dialog = ShownModal<QPrintDialog>();
            if (clicked || !dialog)
                return;
            clicked = true;
            poll.stop();
            title = dialog->windowTitle().toStdString();
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QPushButton *button = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            if (!button)
            {
                dialog->reject();
                return;
            }
            accept = ShownText(*button);
            SavePrintingPicture(dialog->frameGeometry(), c.picture);
            EXPECT_TRUE(ClickThroughServer(button)) << c.name;
        });
        poll.start(20);
        HangGuard guard(30000);
        EXPECT_EQ(TPrintDialog(&owner, data).Execute(), IDOK) << c.name;
        EXPECT_TRUE(clicked) << c.name;
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_EQ(accept, c.accept) << c.name;
        // The choice taken: the file the dialog showed, now the user's.
        EXPECT_EQ(data.GetOutputName().narrow(), file) << c.name;
        EXPECT_TRUE(data.OutputChosen) << c.name;
    }
}

// Pages of nothing: a job that is over at once.
class BlankPages final : public TPrintout
{
public:
    explicit BlankPages(int count) : TPrintout("Rig"), mCount(count) {}
    void GetDialogInfo(int &minPage, int &maxPage, int &from, int &to) override
    {
        minPage = from = 1;
        maxPage = to = mCount;
    }
    bool HasPage(int page) override { return page >= 1 && page <= mCount; }
    void PrintPage(int, TRect &, unsigned) override {}

private:
    int mCount;
};

// The program's windows titled so that the X server shows.
std::vector<QWidget *> VisibleTitled(const QString &title)
{
    std::vector<QWidget *> found;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->windowTitle() == title && window->isVisible() && window->windowHandle() &&
            window->windowHandle()->isExposed())
            found.push_back(window);
    return found;
}

TEST_F(PrintingOnScreenTest, TheProgressBoxIsGoneOnceTheJobIsDoneBeforeTheBoxThatNamesTheFile)
{
    TPrinter printer;
    const std::string file = folder.file("rig.pdf");
    printer.SetOutputFile(ORX::String(file));
    // Chosen by the user in a print dialog, so the box names it.
    printer.GetSetup().OutputChosen = true;
    bool answered = false;
    std::string told;
    std::size_t progressShown = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox *box = ShownModal<QMessageBox>();
        if (answered || !box)
            return;
        answered = true;
        poll.stop();
        told = box->windowTitle().toStdString();
        SyncWithWindowSystem();
        progressShown = VisibleTitled(QStringLiteral("Printing")).size();
        SavePrintingPicture(owner.GetWidget()->frameGeometry().united(box->frameGeometry()),
                            "printed-box.png");
        EXPECT_TRUE(PressThroughServer("Return"));
    });
    poll.start(20);
    HangGuard guard(30000);
    BlankPages printout(2);
    EXPECT_TRUE(printer.Print(&owner, printout, false));
    EXPECT_TRUE(answered);
    EXPECT_EQ(told, "Printed");
    EXPECT_EQ(progressShown, 0u) << "the progress box still stood behind the box that names the file";
    EXPECT_EQ(ReadFile(file).substr(0, 4), "%PDF");
}

// A printout without a page to print is refused before the job begins: a box titled "Print Error" says there
// is nothing to print, no progress shows, and no file is written (a job begun would write a blank page and
// call it printed).
TEST_F(PrintingOnScreenTest, APrintoutWithoutAPageToPrintIsRefusedAndWritesNothing)
{
    struct Case
    {
        const char *name;
        int pages;
        int from;
        int to;
    };
    const Case cases[] = {
        {"a printout of no page", 0, 0, 0},
        {"a range past the printout's last page", 2, 3, 4},
    };
    for (const Case &c : cases)
    {
        TPrinter printer;
        const std::string file = folder.file(std::string(c.name) + ".pdf");
        printer.SetOutputFile(ORX::String(file));
        printer.GetSetup().OutputChosen = true;
        if (c.from != 0)
        {
            printer.GetSetup().Flags |= PD_PAGENUMS;
            printer.GetSetup().FromPage = c.from;
            printer.GetSetup().ToPage = c.to;
        }
        bool answered = false;
        std::string told;
        std::string text;
        std::size_t progressShown = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox *box = ShownModal<QMessageBox>();
            if (answered || !box)
                return;
            answered = true;
            poll.stop();
            told = box->windowTitle().toStdString();
            text = box->text().toStdString();
            SyncWithWindowSystem();
            progressShown = VisibleTitled(QStringLiteral("Printing")).size();
            if (c.pages == 0)
                SavePrintingPicture(owner.GetWidget()->frameGeometry().united(box->frameGeometry()),
                                    "nothing-to-print-box.png");
            EXPECT_TRUE(PressThroughServer("Return"));
        });
        poll.start(20);
        HangGuard guard(30000);
        BlankPages printout(c.pages);
        EXPECT_FALSE(printer.Print(&owner, printout, false)) << c.name;
        EXPECT_TRUE(answered) << c.name;
        EXPECT_EQ(told, "Print Error") << c.name;
        EXPECT_EQ(text, "'Rig' not printed. There is nothing to print.") << c.name;
        EXPECT_EQ(progressShown, 0u) << c.name;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
    }
}

} // namespace

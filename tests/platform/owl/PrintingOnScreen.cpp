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
#include "tests/platform/owl/PrintDialogHand.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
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

// Pages that each say which they are, "Page 1", "Page 2" ..., as a reader of the file reads them; the
// documents the job began and ended around them are counted.
class SelfNamingPages final : public TPrintout
{
public:
    explicit SelfNamingPages(int count) : TPrintout("Rig"), mCount(count) {}
    void GetDialogInfo(int &minPage, int &maxPage, int &from, int &to) override
    {
        minPage = from = 1;
        maxPage = to = mCount;
    }
    bool HasPage(int page) override { return page >= 1 && page <= mCount; }
    void BeginDocument(int, int, unsigned) override { ++begun; }
    // A red block over the page's top left quarter, and the page's name on it.
    void PrintPage(int page, TRect &rect, unsigned) override
    {
        GetDC()->FillRect(TRect(0, 0, rect.right / 2, rect.bottom / 2), TBrush(TColor(255, 0, 0)));
        GetDC()->TextOut(200, 200, ORX::String("Page " + std::to_string(page)));
    }
    void EndDocument() override { ++ended; }
    int begun = 0;
    int ended = 0;

private:
    int mCount;
};

// The colour of the first page of a PDF file in the middle of its top left quarter, as a reader shows the
// page; invalid when the file does not read.
QColor PdfQuarterColour(const std::string &file)
{
    std::string output;
    if (RunCommand("pdftoppm -singlefile -r 20 -f 1 -l 1 '" + file + "' '" + file + "' 2>&1", output) != 0)
        return {};
    const QImage page(QString::fromStdString(file + ".ppm"));
    return page.isNull() ? QColor() : page.pixelColor(page.width() / 4, page.height() / 4);
}

// Copies typed into the copies field of File, Print Setup... and of a print dialog, collated or not as the
// Collate box is clicked, with the pointer and keys through the X server: the PDF file holds them all, whole
// sets one after the other when collated (the printout told of each set as one document), each page that many
// times before the next when not. Grayscale chosen on the dialog's Options page is kept: the page's red
// prints grey. The dialog offers no choice that the job would drop: no page order (Reverse).
TEST_F(PrintingOnScreenTest, TheCopiesChosenInTheDialogAreInTheFileCollatedOrNot)
{
    struct Case
    {
        const char *name;
        // A setup dialog before the job, else the job's own print dialog.
        bool setup;
        bool collate;
        bool grayscale;
        std::vector<std::string> pages;
        int documents;
    };
    const std::vector<std::string> collated = {"Page 1", "Page 2", "Page 1", "Page 2", "Page 1", "Page 2"};
    const std::vector<std::string> uncollated = {"Page 1", "Page 1", "Page 1", "Page 2", "Page 2", "Page 2"};
    const Case cases[] = {
        {"File, Print Setup..., collated", true, true, false, collated, 3},
        {"File, Print Setup..., not collated, in grey", true, false, true, uncollated, 1},
        {"the print dialog, collated, in grey", false, true, true, collated, 3},
        {"the print dialog, not collated", false, false, false, uncollated, 1},
    };
    for (const Case &c : cases)
    {
        TPrinter printer;
        const std::string file = folder.file(std::string(c.name) + ".pdf");
        printer.SetOutputFile(ORX::String(file));
        if (c.setup)
            printer.GetSetup().Flags |= PD_PRINTSETUP;
        bool chosen = false;
        bool told = false;
        std::vector<std::string> offered;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QMessageBox *box = ShownModal<QMessageBox>(); box && !told)
            {
                told = true;
                EXPECT_EQ(box->windowTitle().toStdString(), "Printed") << c.name;
                EXPECT_TRUE(PressThroughServer("Return")) << c.name;
                return;
            }
            QPrintDialog *dialog = ShownModal<QPrintDialog>();
            if (chosen || !dialog)
                return;
            chosen = true;
            auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
            auto *collate = dialog->findChild<QCheckBox *>(QStringLiteral("collate"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QPushButton *accept = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            ASSERT_TRUE(copies && collate && accept) << c.name;
            // The copies stand among the options, which the dialog may show folded away.
            UnfoldOptions(dialog);
            ASSERT_TRUE(RunUntil([&] { return copies->isVisible(); })) << c.name;
            // What each page of the options offers: the choices shown there that take a click.
            offered = OfferedChoices(dialog);
            auto *copiesField = copies->findChild<QLineEdit *>();
            ASSERT_TRUE(copiesField) << c.name;
            EXPECT_TRUE(ClickThroughServer(copiesField)) << c.name;
            EXPECT_TRUE(RunUntil([&] { return copiesField->hasFocus(); })) << c.name;
            EXPECT_TRUE(TypeOverThroughServer(copiesField, "3")) << c.name;
            if (collate->isChecked() != c.collate)
            {
                EXPECT_TRUE(ClickThroughServer(collate)) << c.name;
            }
            EXPECT_TRUE(RunUntil([&] { return collate->isChecked() == c.collate; })) << c.name;
            if (c.grayscale)
            {
                auto *tabs = dialog->findChild<QTabWidget *>();
                auto *grayscale = dialog->findChild<QRadioButton *>(QStringLiteral("grayscale"));
                ASSERT_TRUE(tabs && grayscale) << c.name;
                QTabBar *bar = tabs->tabBar();
                EXPECT_TRUE(ClickThroughServer(bar, bar->tabRect(1).center())) << c.name;
                EXPECT_TRUE(RunUntil([&] { return grayscale->isVisible(); })) << c.name;
                EXPECT_TRUE(ClickThroughServer(grayscale)) << c.name;
                EXPECT_TRUE(RunUntil([&] { return grayscale->isChecked(); })) << c.name;
            }
            if (c.setup && c.collate)
                SavePrintingPicture(dialog->frameGeometry(), "print-setup-copies.png");
            EXPECT_TRUE(ClickThroughServer(accept)) << c.name;
        });
        poll.start(20);
        HangGuard guard(60000);
        SelfNamingPages printout(2);
        if (c.setup)
        {
            EXPECT_EQ(TPrintDialog(&owner, printer.GetSetup()).Execute(), IDOK) << c.name;
            printer.GetSetup().Flags &= ~PD_PRINTSETUP;
        }
        EXPECT_TRUE(printer.Print(&owner, printout, !c.setup)) << c.name;
        poll.stop();
        EXPECT_TRUE(chosen) << c.name;
        EXPECT_TRUE(told) << c.name;
        EXPECT_EQ(PdfPageTexts(file), c.pages) << c.name;
        const QColor colour = PdfQuarterColour(file);
        ASSERT_TRUE(colour.isValid()) << c.name;
        if (c.grayscale)
        {
            EXPECT_LT(std::abs(colour.red() - colour.green()), 10)
                << c.name << ": " << colour.name().toStdString();
        }
        else
        {
            EXPECT_GT(colour.red() - colour.green(), 150) << c.name << ": " << colour.name().toStdString();
        }
        EXPECT_EQ(printout.begun, c.documents) << c.name;
        EXPECT_EQ(printout.ended, c.documents) << c.name;
        EXPECT_EQ(offered, (std::vector<std::string>{"Collate", "Color", "Grayscale", "Off", "Pages from",
                                                     "Print all"}))
            << c.name;
    }
}

} // namespace

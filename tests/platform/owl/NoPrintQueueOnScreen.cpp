// Printing on a machine with no print queue, as a user meets it on the X server: CUPS_SERVER names a
// scheduler that is not there, so the print dialogs offer the PDF file alone, the printer they open on. Their
// Page Set is offered for it all the same, and the odd or even pages chosen there are what the file holds,
// from File, Print Setup... and from a print's own dialog. Picture: build/artifacts/no-queue-page-set.png.

#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "platform/owl/TWindow.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/PrintDialogHand.h"
#include "tests/platform/owl/ServerInput.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Pages of nothing but their number.
class NumberedPages final : public TPrintout
{
public:
    explicit NumberedPages(int count) : TPrintout("Rig"), mCount(count) {}
    void GetDialogInfo(int &minPage, int &maxPage, int &from, int &to) override
    {
        minPage = from = 1;
        maxPage = to = mCount;
    }
    bool HasPage(int page) override { return page >= 1 && page <= mCount; }
    void PrintPage(int page, TRect &, unsigned) override
    {
        GetDC()->TextOut(200, 200, ORX::String("Page " + std::to_string(page)));
    }

private:
    int mCount;
};

class NoPrintQueueOnScreenTest : public OwlTest
{
protected:
    // Set before Qt first asks for printers: a scheduler's socket in a folder of the test's own that nothing
    // listens on.
    static void SetUpTestSuite()
    {
        sNowhere = new TempDir("noprintqueue");
        setenv("CUPS_SERVER", sNowhere->file("cups.sock").c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        delete sNowhere;
        sNowhere = nullptr;
    }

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

    TWindow owner;

private:
    static TempDir *sNowhere;
};

TempDir *NoPrintQueueOnScreenTest::sNowhere = nullptr;

// File, Print Setup... and a print's own dialog on the printer made where there is no queue: the dialog
// offers the file alone, and its Page Set, which the user opens and takes Odd Pages or Even Pages from
// through the X server; OK (or Print). The job prints those pages of five into the file, and the box titled
// "Printed" says so.
TEST_F(NoPrintQueueOnScreenTest, PageSetIsOfferedForTheFileAndTheFileHoldsThePagesOfTheSet)
{
    struct Case
    {
        const char *name;
        bool setup; // File, Print Setup... before the job, else the job's own print dialog
        int set;    // the Page Set item: 1 odd, 2 even
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"Print Setup, odd pages", true, 1, {"Page 1", "Page 3", "Page 5"}},
        {"Print Setup, even pages", true, 2, {"Page 2", "Page 4"}},
        {"the print dialog, odd pages", false, 1, {"Page 1", "Page 3", "Page 5"}},
    };
    const std::string file = QDir(QDir::homePath()).filePath(QStringLiteral("print.pdf")).toStdString();
    for (const Case &c : cases)
    {
        std::remove(file.c_str());
        TPrinter printer;
        ASSERT_EQ(printer.GetSetup().GetDeviceName().narrow(), "PDF") << c.name;
        ASSERT_EQ(printer.GetSetup().GetOutputName().narrow(), file) << c.name;
        QPrintDialog *dialog = nullptr;
        int printers = 0;
        bool offered = false;
        bool told = false;
        UserSteps steps({
            {"the print dialog",
             [&] {
                 dialog = ShownModal<QPrintDialog>();
                 return dialog != nullptr;
             },
             [&] {
                 printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"))->count();
                 UnfoldOptions(dialog);
             }},
            {"its page set",
             [&] {
                 auto *pageSet = dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
                 return pageSet && pageSet->isVisible();
             },
             [&] {
                 auto *pageSet = dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
                 offered = pageSet->isEnabled();
                 if (offered)
                     ChooseThroughServer(pageSet, c.set);
                 if (c.setup && c.set == 1)
                 {
                     const QRect area = dialog->frameGeometry();
                     const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
                         0, area.x(), area.y(), area.width(), area.height());
                     QDir().mkpath(KESTRANE_ARTIFACT_DIR);
                     picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/no-queue-page-set.png");
                 }
                 EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
             }},
            {"the box that names the file", [] { return ShownModal<QMessageBox>() != nullptr; },
             [&] {
                 told = ShownModal<QMessageBox>()->windowTitle() == QStringLiteral("Printed");
                 EXPECT_TRUE(PressThroughServer("Return"));
             }},
        });
        HangGuard guard(90000);
        if (c.setup)
        {
            printer.GetSetup().Flags |= PD_PRINTSETUP;
            EXPECT_EQ(TPrintDialog(&owner, printer.GetSetup()).Execute(), IDOK) << c.name;
            printer.GetSetup().Flags &= ~PD_PRINTSETUP;
        }
        NumberedPages printout(5);
        EXPECT_TRUE(printer.Print(&owner, printout, !c.setup)) << c.name;
        EXPECT_EQ(steps.Missed(), "") << c.name;
        EXPECT_EQ(printers, 1) << c.name << ": the dialog offers more than the file";
        EXPECT_TRUE(offered) << c.name << ": Page Set is greyed";
        EXPECT_TRUE(told) << c.name;
        EXPECT_EQ(PdfPageTexts(file), c.pages) << c.name;
    }
}

} // namespace

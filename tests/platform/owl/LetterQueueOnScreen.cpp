// Printing on a queue whose paper is US Letter, as a user meets it on the X server, the queue a CUPS
// scheduler of the test's own that keeps its jobs: the application's printer starts on the queue's own paper,
// so the first job of a run is laid out on Letter and sent with it and Print Preview shows the Letter page,
// before any visit to a dialog; Page Setup shows that paper, and its OK applies the paper it shows, one
// chosen there included, and keeps the margins it shows, also those inside the printer's unprintable edge.
// Picture: build/artifacts/letter-queue-page-setup.png.

#include "platform/owl/TPreviewWin.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "platform/owl/TWindow.h"
#include "tests/common/PrintQueue.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/PrintDialogHand.h"
#include "tests/platform/owl/ServerInput.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <memory>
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

// A paper as a job and its document show it: the job's media and the PDF page in points.
struct Paper
{
    const char *name;
    const char *media;
    double width;
    double height;
    // The printable part of the page as the queue's description gives it (its imageable area), width over
    // height: the shape Print Preview gives a page.
    double printableShape;
};
const Paper kLetter{"US Letter", "Letter", 612, 792, 576.0 / 720.0};
const Paper kA4{"A4", "A4", 595, 842, 559.0 / 770.0};

std::string AttributeOf(const PrintQueue::Job &job, const char *name)
{
    const auto found = job.attributes.find(name);
    return found == job.attributes.end() ? std::string("(none)") : found->second;
}

class LetterQueueOnScreenTest : public OwlTest
{
protected:
    // One scheduler for the program, started before Qt first asks for printers.
    static void SetUpTestSuite()
    {
        if (!HaveCupsScheduler())
            return;
        sQueue = new PrintQueue("Letter");
        setenv("CUPS_SERVER", sQueue->Server().c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        delete sQueue;
        sQueue = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(HaveCupsScheduler()) << "the CUPS scheduler (cups-daemon) is not installed";
        ASSERT_TRUE(sQueue && sQueue->Ready()) << (sQueue ? sQueue->Log() : std::string());
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        owner.Attr.X = 300;
        owner.Attr.Y = 200;
        owner.Attr.W = 500;
        owner.Attr.H = 340;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(ActivateWindow(owner.GetWidget()));
    }

    // Prints the pages without a dialog, as every printout of the program is printed (reports, the fixture
    // list, the plan); the job the queue keeps for it.
    PrintQueue::Job PrintJob(TPrinter &printer, int pages)
    {
        const std::size_t before = sQueue->Jobs().size();
        NumberedPages printout(pages);
        EXPECT_TRUE(printer.Print(&owner, printout, false));
        EXPECT_TRUE(sQueue->WaitForJobs(before + 1)) << sQueue->Log();
        const std::vector<PrintQueue::Job> jobs = sQueue->Jobs();
        return jobs.size() > before ? jobs.back() : PrintQueue::Job{};
    }

    // The job and its document are on the paper.
    static void ExpectOn(const PrintQueue::Job &job, const Paper &paper, const std::string &what)
    {
        EXPECT_EQ(AttributeOf(job, "media"), paper.media) << what;
        const PdfShape shape = ShapeOf(job.document);
        EXPECT_EQ(shape.pages, 2) << what;
        EXPECT_NEAR(shape.width, paper.width, 1.0) << what;
        EXPECT_NEAR(shape.height, paper.height, 1.0) << what;
    }

    // The shape of the page Print Preview shows for the printer, width over height, its window shown on the
    // X server.
    double PreviewShape(TPrinter &printer)
    {
        NumberedPages printout(2);
        auto preview = std::make_unique<TPreviewWin>(nullptr, printer, printout, "Preview");
        preview->Attr.X = 100;
        preview->Attr.Y = 100;
        preview->Attr.W = 900;
        preview->Attr.H = 600;
        EXPECT_TRUE(preview->Create());
        preview->Show(SW_SHOW);
        QWidget *frame = preview->GetWidget();
        EXPECT_TRUE(
            RunUntil([frame] { return frame->windowHandle() && frame->windowHandle()->isExposed(); }, 20000));
        const TSize page = preview->GetPrinterPageSize();
        preview->Destroy();
        return page.cy > 0 ? static_cast<double>(page.cx) / page.cy : 0;
    }

    static PrintQueue &Queue() { return *sQueue; }

    TWindow owner;

private:
    static PrintQueue *sQueue;
};

PrintQueue *LetterQueueOnScreenTest::sQueue = nullptr;

// A printer made as the program makes its application's printer, and nothing more: its first job is on the
// queue's Letter paper, Letter pages sent with the Letter media, and Print Preview shows a Letter page.
TEST_F(LetterQueueOnScreenTest, TheFirstJobOfARunIsOnTheQueuesPaperAndThePreviewShowsIt)
{
    TPrinter printer;
    ASSERT_EQ(printer.GetSetup().GetDeviceName().narrow(), PrintQueue::kQueueName);
    const DEVMODE *device = printer.GetSetup().GetDevMode();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->dmPaperSize, DMPAPER_LETTER);
    EXPECT_NEAR(PreviewShape(printer), kLetter.printableShape, 0.01);
    ExpectOn(PrintJob(printer, 2), kLetter, "the first job");
    ExpectOn(PrintJob(printer, 2), kLetter, "the next job");
}

// File, Page Setup... on a printer made as the program makes it: it shows the queue's Letter paper, and its
// OK applies the paper it shows, Letter left as it is or A4 chosen there through the X server; the next job
// and Print Preview are on it. Page Setup opened again shows that paper, and left with OK keeps it.
TEST_F(LetterQueueOnScreenTest, PageSetupShowsTheQueuesPaperAndItsOkAppliesThePaperShown)
{
    struct Case
    {
        const char *name;
        const Paper *chosen; // null: left as it shows
        const Paper &printed;
    };
    const Case cases[] = {
        {"Letter left as shown", nullptr, kLetter},
        {"A4 chosen", &kA4, kA4},
    };
    for (const Case &c : cases)
    {
        TPrinter printer;
        for (const bool again : {false, true})
        {
            const std::string what = std::string(c.name) + (again ? ", Page Setup again" : "");
            std::string shown;
            QPageSetupDialog *dialog = nullptr;
            UserSteps steps({
                {"the page setup",
                 [&] {
                     dialog = ShownModal<QPageSetupDialog>();
                     auto *paper =
                         dialog ? dialog->findChild<QComboBox *>(QStringLiteral("pageSizeCombo")) : nullptr;
                     return paper && paper->isVisible();
                 },
                 [&] {
                     auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
                     shown = paper->currentText().toStdString();
                     if (c.chosen && !again)
                         ChooseThroughServer(paper, paper->findText(QString::fromLatin1(c.chosen->name)));
                     if (!c.chosen && !again)
                     {
                         const QRect area = dialog->frameGeometry();
                         const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
                             0, area.x(), area.y(), area.width(), area.height());
                         QDir().mkpath(KESTRANE_ARTIFACT_DIR);
                         picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/letter-queue-page-setup.png");
                     }
                     EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
                 }},
            });
            HangGuard guard(60000);
            EXPECT_EQ(printer.Setup(&owner), IDOK) << what;
            EXPECT_EQ(steps.Missed(), "") << what;
            EXPECT_EQ(shown, again ? c.printed.name : kLetter.name) << what;
            ExpectOn(PrintJob(printer, 2), c.printed, what);
            EXPECT_NEAR(PreviewShape(printer), c.printed.printableShape, 0.01) << what;
        }
    }
}

// File, Page Setup... on the queue, whose printer prints nothing within 18 pt of the paper's sides and 36 pt
// of its top and foot, the margins asked for as the printing service asks for them: a top margin typed and
// the dialog left with Return, then another typed and left by Tab and a click on OK. The margins are the page
// setup's, those inside the unprintable edge (the sides and foot at nothing) as much as the top, and Page
// Setup opened again shows them as typed; the queue's printer refused them (it kept its own).
TEST_F(LetterQueueOnScreenTest, PageSetupKeepsAndShowsAgainTheMarginsTypedInIt)
{
    TPrinter printer;
    TPrintDialog::TData &setup = printer.GetSetup();
    setup.PageSetupFlags |= PSD_MARGINS;
    setup.PageSetupFlags &= ~PSD_INTHOUSANDTHSOFINCHES;
    setup.Margin = TRect(0, 0, 0, 0);
    struct Case
    {
        const char *name;
        const char *typed; // null: nothing typed, the dialog left with Cancel
        bool byReturn;     // else Tab, then a click on OK
        int top;           // the top margin kept after it, hundredths of a millimetre
    };
    const Case cases[] = {
        {"25 mm typed, Return", "25mm", true, 2500},
        {"40 mm typed, Tab and OK", "40mm", false, 4000},
        {"opened again and cancelled", nullptr, false, 4000},
    };
    double shown = -1;
    for (const Case &c : cases)
    {
        QPageSetupDialog *dialog = nullptr;
        std::vector<double> margins;
        UserSteps steps({
            {"the page setup",
             [&] {
                 dialog = ShownModal<QPageSetupDialog>();
                 auto *top =
                     dialog ? dialog->findChild<QDoubleSpinBox *>(QStringLiteral("topMargin")) : nullptr;
                 return top && top->isVisible();
             },
             [&] {
                 for (const char *name : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
                     margins.push_back(dialog->findChild<QDoubleSpinBox *>(QLatin1String(name))->value());
                 auto *unit = dialog->findChild<QComboBox *>(QStringLiteral("unitCombo"));
                 EXPECT_EQ(unit->currentText().toStdString(), "Millimeters (mm)") << c.name;
                 if (!c.typed)
                 {
                     EXPECT_TRUE(PressThroughServer("Escape"));
                     return;
                 }
                 auto *top = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("topMargin"));
                 QLineEdit *field = top->findChild<QLineEdit *>();
                 EXPECT_TRUE(ClickThroughServer(field));
                 EXPECT_TRUE(RunUntil([&] { return field->hasFocus(); }));
                 EXPECT_TRUE(TypeOverThroughServer(field, c.typed));
                 if (c.byReturn)
                     EXPECT_TRUE(PressThroughServer("Return"));
                 else
                 {
                     EXPECT_TRUE(PressThroughServer("Tab"));
                     EXPECT_TRUE(RunUntil([&] { return !field->hasFocus(); }));
                     EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
                 }
             }},
        });
        HangGuard guard(60000);
        EXPECT_EQ(printer.Setup(&owner), c.typed ? IDOK : IDCANCEL) << c.name;
        EXPECT_EQ(steps.Missed(), "") << c.name;
        // As it opened: what the case before left, the sides and foot at nothing.
        if (margins.size() == 4)
        {
            EXPECT_EQ(margins[0], 0.0) << c.name;
            EXPECT_EQ(margins[2], 0.0) << c.name;
            EXPECT_EQ(margins[3], 0.0) << c.name;
            if (shown >= 0)
            {
                EXPECT_EQ(margins[1], shown) << c.name;
            }
        }
        EXPECT_EQ(setup.Margin, TRect(0, c.top, 0, 0)) << c.name;
        shown = c.top / 100.0;
    }
    // The queue's printer cannot print within 18 pt of the sides and 36 pt of the top and foot.
    EXPECT_EQ(setup.MinMargin, TRect(635, 1270, 635, 1270));
}

} // namespace

// Printing on a queue whose paper is US Letter, as a user meets it on the X server, the queue a CUPS
// scheduler of the test's own that keeps its jobs: the application's printer starts on the queue's own paper,
// so the first job of a run is laid out on Letter and sent with it and Print Preview shows the Letter page,
// before any visit to a dialog; Page Setup shows that paper, and its OK applies the paper it shows, one
// chosen there included. Picture: build/artifacts/letter-queue-page-setup.png.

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
#include <QGuiApplication>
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

} // namespace

// Printing to a print queue as a user meets it on the X server, the queue a CUPS scheduler of the test's own
// that keeps its jobs: what the print dialog, its printer's properties and the page setup offer for the queue
// reaches the job (two-sided printing, pages per sheet, the paper's orientation and margins, copies), the job
// prints the odd or even pages of the range itself (also into a file) and Print Preview shows them, the
// dialog offers no choice the job would drop, what Print Setup chose stays and shows there again until the
// user changes it, Print Setup left with OK and nothing changed gives back every value it was given, and a
// file chosen in Print Setup is what the next print dialog shows and writes, though the machine has a queue.
// Picture: build/artifacts/print-queue-dialog.png.

#include "platform/owl/ModalService.h"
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

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// Pages of nothing but a name: the job is what the queue receives.
class NamedPages final : public TPrintout
{
public:
    explicit NamedPages(int count) : TPrintout("Rig"), mCount(count) {}
    void GetDialogInfo(int &minPage, int &maxPage, int &from, int &to) override
    {
        minPage = from = 1;
        maxPage = to = mCount;
    }
    bool HasPage(int page) override { return page >= 1 && page <= mCount; }
    void BeginDocument(int, int, unsigned) override { ++begun; }
    void PrintPage(int page, TRect &, unsigned) override
    {
        GetDC()->TextOut(200, 200, ORX::String("Page " + std::to_string(page)));
    }
    int begun = 0;

private:
    int mCount;
};

// A job's attribute as text, "(none)" when the job does not carry it.
std::string AttributeOf(const PrintQueue::Job &job, const char *name)
{
    const auto found = job.attributes.find(name);
    return found == job.attributes.end() ? std::string("(none)") : found->second;
}

template <class Widget> Widget *Child(QWidget *parent, const char *name)
{
    return parent ? parent->findChild<Widget *>(QLatin1String(name)) : nullptr;
}

// A radio button clicked on its mark, where it takes a click however wide the button is laid out.
bool ClickRadioThroughServer(QRadioButton *button)
{
    return ClickThroughServer(button, QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// A check box ticked or cleared by a click on its mark; the click is sent again (three times at most) while
// the dialog that holds it still settles the layout of options it has just unfolded, where a click can miss.
bool ToggleThroughServer(QCheckBox *box)
{
    const bool was = box->isChecked();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        EXPECT_TRUE(ClickThroughServer(box, QPoint(8, box->height() / 2)));
        if (RunUntil([&] { return box->isChecked() != was; }, 2000))
            return true;
    }
    return false;
}

bool Shown(QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled();
}

// Print Setup on the printer over the owner, as File, Print Setup... runs it, left with OK by the steps.
void RunPrintSetup(TWindow &owner, TPrinter &printer)
{
    printer.GetSetup().Flags |= PD_PRINTSETUP;
    EXPECT_EQ(TPrintDialog(&owner, printer.GetSetup()).Execute(), IDOK);
    printer.GetSetup().Flags &= ~PD_PRINTSETUP;
}

// In the print dialog, the file printer (the last of the list) chosen and the file named, through the X
// server.
void ChooseFileThroughServer(QPrintDialog *dialog, const std::string &file)
{
    auto *printers = Child<QComboBox>(dialog, "printers");
    ChooseThroughServer(printers, printers->count() - 1);
    auto *name = Child<QLineEdit>(dialog, "filename");
    EXPECT_TRUE(RunUntil([&] { return Shown(name); }));
    EXPECT_TRUE(ClickThroughServer(name));
    EXPECT_TRUE(RunUntil([&] { return name->hasFocus(); }));
    EXPECT_TRUE(TypeOverThroughServer(name, file));
}

// The step that answers the box naming the file printed; told is whether the box was the one titled
// "Printed".
UserSteps::Step FileNamedStep(bool &told)
{
    return {"the box that names the file", [] { return ShownModal<QMessageBox>() != nullptr; },
            [&told] {
                told = ShownModal<QMessageBox>()->windowTitle() == QStringLiteral("Printed");
                EXPECT_TRUE(PressThroughServer("Return"));
            }};
}

class PrintQueueOnScreenTest : public OwlTest
{
protected:
    // One scheduler for the program, started before Qt first asks for printers.
    static void SetUpTestSuite()
    {
        if (!HaveCupsScheduler())
            return;
        sQueue = new PrintQueue("A4", "Letter");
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
        jobsBefore = sQueue->Jobs().size();
    }

    static PrintQueue &Queue() { return *sQueue; }

    TempDir folder{"printqueue-screen"};
    TWindow owner;
    std::size_t jobsBefore = 0;

private:
    static PrintQueue *sQueue;
};

PrintQueue *PrintQueueOnScreenTest::sQueue = nullptr;

// File, Print on the queue: 2 copies, two-sided on the long edge and odd pages on the dialog's pages; in the
// printer's properties landscape and a left margin of 30 mm. The queued job carries every one of them, its
// document is the printout's odd pages once (the queue makes the copies) laid landscape, and the printer
// keeps the choice for the next job. The dialog offers no page order, no list of pages and no selection.
TEST_F(PrintQueueOnScreenTest, WhatThePrintDialogAndItsPropertiesChooseForTheQueueReachesTheJob)
{
    TPrinter printer;
    ASSERT_EQ(printer.GetSetup().GetDeviceName().narrow(), PrintQueue::kQueueName);
    QPrintDialog *dialog = nullptr;
    QDialog *properties = nullptr;
    QTabWidget *tabs = nullptr;
    std::vector<std::string> offered;
    std::string unit;
    UserSteps steps({
        {"the print dialog on the queue",
         [&] {
             dialog = ShownModal<QPrintDialog>();
             auto *printers = Child<QComboBox>(dialog, "printers");
             return printers && printers->currentText().toStdString() == PrintQueue::kQueueName;
         },
         [&] {
             tabs = dialog->findChild<QTabWidget *>();
             UnfoldOptions(dialog);
         }},
        {"the copies", [&] { return Shown(Child<QSpinBox>(dialog, "copies")); },
         [&] {
             auto *field = Child<QSpinBox>(dialog, "copies")->findChild<QLineEdit *>();
             EXPECT_TRUE(ClickThroughServer(field));
             EXPECT_TRUE(RunUntil([&] { return field->hasFocus(); }));
             EXPECT_TRUE(TypeOverThroughServer(field, "2"));
             ChooseThroughServer(Child<QComboBox>(dialog, "pageSetCombo"), 1);
             QTabBar *bar = tabs->tabBar();
             EXPECT_TRUE(ClickThroughServer(bar, bar->tabRect(1).center()));
         }},
        {"two-sided printing", [&] { return Shown(Child<QRadioButton>(dialog, "duplexLong")); },
         [&] {
             EXPECT_TRUE(ClickRadioThroughServer(Child<QRadioButton>(dialog, "duplexLong")));
             EXPECT_TRUE(RunUntil([&] { return Child<QRadioButton>(dialog, "duplexLong")->isChecked(); }));
             offered = OfferedChoices(dialog);
             EXPECT_TRUE(ClickThroughServer(Child<QPushButton>(dialog, "properties")));
         }},
        {"the printer's properties",
         [&] {
             properties = ShownModal<QDialog>();
             return properties && properties != dialog && Shown(Child<QRadioButton>(properties, "landscape"));
         },
         [&] {
             EXPECT_TRUE(ClickRadioThroughServer(Child<QRadioButton>(properties, "landscape")));
             EXPECT_TRUE(RunUntil([&] { return Child<QRadioButton>(properties, "landscape")->isChecked(); }));
             unit = Child<QComboBox>(properties, "unitCombo")->currentText().toStdString();
             auto *left = Child<QDoubleSpinBox>(properties, "leftMargin")->findChild<QLineEdit *>();
             EXPECT_TRUE(ClickThroughServer(left));
             EXPECT_TRUE(RunUntil([&] { return left->hasFocus(); }));
             EXPECT_TRUE(TypeOverThroughServer(left, "30mm"));
             EXPECT_TRUE(ClickThroughServer(AcceptButton(properties)));
         }},
        {"the print dialog again", [&] { return !properties->isVisible() && dialog->isVisible(); },
         [&] {
             EXPECT_TRUE(ActivateWindow(dialog));
             QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
                 0, dialog->frameGeometry().x(), dialog->frameGeometry().y(), dialog->frameGeometry().width(),
                 dialog->frameGeometry().height());
             QDir().mkpath(KESTRANE_ARTIFACT_DIR);
             picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/print-queue-dialog.png");
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    HangGuard guard(90000);
    NamedPages printout(3);
    EXPECT_TRUE(printer.Print(&owner, printout, true));
    EXPECT_EQ(steps.Missed(), "");
    EXPECT_EQ(offered, (std::vector<std::string>{"Collate", "Long side binding", "Off", "Pages from",
                                                 "Print all", "Short side binding"}));

    ASSERT_TRUE(Queue().WaitForJobs(jobsBefore + 1)) << Queue().Log();
    const PrintQueue::Job job = Queue().Jobs().back();
    const auto attribute = [&job](const char *name) {
        const auto found = job.attributes.find(name);
        return found == job.attributes.end() ? std::string("(none)") : found->second;
    };
    EXPECT_EQ(attribute("copies"), "2");
    EXPECT_EQ(attribute("sides"), "two-sided-long-edge");
    // The odd pages are the job's to print; the queue is given no page set to take a second time.
    EXPECT_EQ(attribute("page-set"), "(none)");
    const PdfShape shape = ShapeOf(job.document);
    EXPECT_EQ(shape.pages, 2);
    EXPECT_EQ(PdfPageTexts(job.document), (std::vector<std::string>{"Page 1", "Page 3"}));
    EXPECT_GT(shape.width, shape.height) << "the page is not laid landscape";
    EXPECT_EQ(printout.begun, 1);

    // Kept for the next job.
    const TPrintDialog::TData &setup = printer.GetSetup();
    ASSERT_NE(setup.GetDevMode(), nullptr);
    EXPECT_EQ(setup.GetDevMode()->dmDuplex, DMDUP_VERTICAL);
    EXPECT_GT(setup.PaperSize.x, setup.PaperSize.y);
    ASSERT_NE(unit.find("mm"), std::string::npos) << unit;
    EXPECT_TRUE(setup.PageSetupFlags & PSD_MARGINS);
    EXPECT_EQ(setup.Margin.left, (setup.PageSetupFlags & PSD_INTHOUSANDTHSOFINCHES) ? 1181 : 3000);
}

// File, Print Setup... with the page setup's margins at 25 mm at the top and nothing elsewhere (inside the
// edge the queues' printer cannot print on): the second queue chosen, its Properties show the margins kept
// (the sides and foot at that edge, the nearest they show) and left with OK keep them, as does a file chosen
// in the next Print Setup. The printer's own margins were taken for the page setup's on a change of printer.
TEST_F(PrintQueueOnScreenTest, PrintSetupKeepsThePageSetupsMarginsOnAnotherQueueAndOnAFile)
{
    TPrinter printer;
    TPrintDialog::TData &setup = printer.GetSetup();
    setup.PageSetupFlags = PSD_MARGINS;
    setup.Margin = TRect(0, 2500, 0, 0);
    QPrintDialog *dialog = nullptr;
    QDialog *properties = nullptr;
    std::vector<double> shown;
    UserSteps steps({
        {"Print Setup on the queue",
         [&] {
             dialog = ShownModal<QPrintDialog>();
             return Shown(Child<QComboBox>(dialog, "printers"));
         },
         [&] {
             auto *printers = Child<QComboBox>(dialog, "printers");
             ChooseThroughServer(printers, printers->findText(PrintQueue::kSecondQueueName));
             EXPECT_TRUE(RunUntil([&] { return Shown(Child<QPushButton>(dialog, "properties")); }));
             EXPECT_TRUE(ClickThroughServer(Child<QPushButton>(dialog, "properties")));
         }},
        {"the second queue's properties",
         [&] {
             properties = ShownModal<QDialog>();
             return properties && properties != dialog &&
                    Shown(Child<QDoubleSpinBox>(properties, "topMargin"));
         },
         [&] {
             for (const char *name : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
                 shown.push_back(Child<QDoubleSpinBox>(properties, name)->value());
             EXPECT_TRUE(ClickThroughServer(AcceptButton(properties)));
         }},
        {"the print dialog again", [&] { return !properties->isVisible() && dialog->isVisible(); },
         [&] {
             EXPECT_TRUE(ActivateWindow(dialog));
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    HangGuard guard(90000);
    RunPrintSetup(owner, printer);
    EXPECT_EQ(steps.Missed(), "");
    EXPECT_EQ(setup.GetDeviceName().narrow(), PrintQueue::kSecondQueueName);
    EXPECT_EQ(setup.Margin, TRect(0, 2500, 0, 0)) << "after the second queue";
    EXPECT_EQ(shown, (std::vector<double>{6.35, 25, 6.35, 12.7}));
    UserSteps again({
        {"Print Setup on the second queue",
         [&] {
             dialog = ShownModal<QPrintDialog>();
             auto *printers = Child<QComboBox>(dialog, "printers");
             return Shown(printers) && printers->currentText() == PrintQueue::kSecondQueueName;
         },
         [&] {
             ChooseFileThroughServer(dialog, folder.file("margins.pdf"));
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    RunPrintSetup(owner, printer);
    EXPECT_EQ(again.Missed(), "");
    EXPECT_EQ(setup.GetOutputName().narrow(), folder.file("margins.pdf"));
    EXPECT_EQ(setup.Margin, TRect(0, 2500, 0, 0)) << "after the file";
    EXPECT_TRUE(setup.PageSetupFlags & PSD_MARGINS);
}

// File, Page Setup... on the queue: two pages per sheet (which the print dialog will not take beside a page
// set) reach the job printed without a dialog. Page Setup opened again shows them, and left with OK keeps
// them.
TEST_F(PrintQueueOnScreenTest, PagesPerSheetChosenInPageSetupReachTheJob)
{
    TPrinter printer;
    NamedPages printout(2);
    std::string shown;
    for (const bool again : {false, true})
    {
        QPageSetupDialog *dialog = nullptr;
        UserSteps steps({
            {"the page setup",
             [&] {
                 dialog = ShownModal<QPageSetupDialog>();
                 return Shown(Child<QComboBox>(dialog, "pagesPerSheetCombo"));
             },
             [&] {
                 auto *sheet = Child<QComboBox>(dialog, "pagesPerSheetCombo");
                 if (again)
                     shown = sheet->currentText().section(' ', 0, 0).toStdString();
                 else
                     ChooseThroughServer(sheet, 1);
                 EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
             }},
        });
        HangGuard guard(60000);
        EXPECT_EQ(printer.Setup(&owner), IDOK);
        EXPECT_EQ(steps.Missed(), "");
        const std::size_t before = Queue().Jobs().size();
        EXPECT_TRUE(printer.Print(&owner, printout, false));
        ASSERT_TRUE(Queue().WaitForJobs(before + 1)) << Queue().Log();
        const PrintQueue::Job job = Queue().Jobs().back();
        EXPECT_EQ(AttributeOf(job, "number-up"), "2") << (again ? "Page Setup again" : "Page Setup");
        EXPECT_EQ(ShapeOf(job.document).pages, 2);
    }
    EXPECT_EQ(shown, "2");
}

// File, Print Setup... chooses Print to File (PDF) and names a file though the machine has a queue; the print
// dialog that follows shows that file, not the queue, and the job writes it, sending nothing to the queue.
TEST_F(PrintQueueOnScreenTest, AFileChosenInPrintSetupIsWhatTheNextPrintDialogShowsAndWrites)
{
    TPrinter printer;
    const std::string file = folder.file("rig.pdf");
    QPrintDialog *dialog = nullptr;
    std::string shownPrinter;
    std::string shownFile;
    bool told = false;
    UserSteps steps({
        {"Print Setup on the queue",
         [&] {
             dialog = ShownModal<QPrintDialog>();
             return Shown(Child<QComboBox>(dialog, "printers"));
         },
         [&] {
             ChooseFileThroughServer(dialog, file);
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
        {"the print dialog",
         [&] {
             auto *shown = ShownModal<QPrintDialog>();
             return shown && shown != dialog && (dialog = shown);
         },
         [&] {
             shownPrinter = Child<QComboBox>(dialog, "printers")->currentText().toStdString();
             shownFile = Child<QLineEdit>(dialog, "filename")->text().toStdString();
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
        FileNamedStep(told),
    });
    HangGuard guard(90000);
    RunPrintSetup(owner, printer);
    EXPECT_EQ(printer.GetSetup().GetOutputName().narrow(), file);
    NamedPages printout(2);
    EXPECT_TRUE(printer.Print(&owner, printout, true));
    EXPECT_EQ(steps.Missed(), "");
    EXPECT_NE(shownPrinter, PrintQueue::kQueueName);
    EXPECT_EQ(shownFile, file);
    EXPECT_TRUE(told);
    EXPECT_EQ(ShapeOf(file).pages, 2);
    EXPECT_EQ(Queue().Jobs().size(), jobsBefore);
}

// A printer's Print Setup, through the X server on the queue: the range from..to (0: all pages) and the page
// set (its item: 0 all, 1 odd, 2 even) chosen, OK. What it shows as it opens is kept in shown.
struct SetupShown
{
    bool range = false;
    int from = 0;
    int to = 0;
    int set = -1;
};
void PrintSetupThroughServer(TWindow &owner, TPrinter &printer, int from, int to, int set,
                             SetupShown *shown = nullptr)
{
    QPrintDialog *dialog = nullptr;
    UserSteps steps({
        {"Print Setup on the queue",
         [&] {
             dialog = ShownModal<QPrintDialog>();
             auto *printers = Child<QComboBox>(dialog, "printers");
             return printers && printers->currentText().toStdString() == PrintQueue::kQueueName;
         },
         [&] { UnfoldOptions(dialog); }},
        {"its page range",
         [&] {
             return (dialog = ShownModal<QPrintDialog>()) && Shown(Child<QComboBox>(dialog, "pageSetCombo"));
         },
         [&] {
             if (shown)
             {
                 shown->range = Child<QRadioButton>(dialog, "printRange")->isChecked();
                 shown->from = Child<QSpinBox>(dialog, "from")->value();
                 shown->to = Child<QSpinBox>(dialog, "to")->value();
                 shown->set = Child<QComboBox>(dialog, "pageSetCombo")->currentIndex();
             }
             if (from > 0)
             {
                 EXPECT_TRUE(ClickRadioThroughServer(Child<QRadioButton>(dialog, "printRange")));
                 EXPECT_TRUE(
                     RunUntil([&] { return Child<QRadioButton>(dialog, "printRange")->isChecked(); }));
                 for (const auto &[name, value] : {std::pair{"to", to}, std::pair{"from", from}})
                 {
                     auto *field = Child<QSpinBox>(dialog, name)->findChild<QLineEdit *>();
                     EXPECT_TRUE(ClickThroughServer(field));
                     EXPECT_TRUE(RunUntil([&] { return field->hasFocus(); }));
                     EXPECT_TRUE(TypeOverThroughServer(field, std::to_string(value)));
                 }
             }
             else if (!Child<QRadioButton>(dialog, "printAll")->isChecked())
             {
                 EXPECT_TRUE(ClickRadioThroughServer(Child<QRadioButton>(dialog, "printAll")));
                 EXPECT_TRUE(RunUntil([&] { return Child<QRadioButton>(dialog, "printAll")->isChecked(); }));
             }
             auto *pageSet = Child<QComboBox>(dialog, "pageSetCombo");
             if (pageSet->currentIndex() != set)
                 ChooseThroughServer(pageSet, set);
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    HangGuard guard(90000);
    RunPrintSetup(owner, printer);
    EXPECT_EQ(steps.Missed(), "");
}

// The pages Print Preview shows one after the other, its Next button clicked through the X server until it
// shows no other; whether its Two Pages is offered, and, clicked through the X server, how many pages it
// shows then and their text.
struct PreviewShown
{
    std::vector<int> pages;
    bool twoPagesOffered = false;
    int pagesShown = 0;
    std::string twoPages;
};
PreviewShown PreviewThroughServer(TPrinter &printer, TPrintout &printout)
{
    PreviewShown shown;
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
    const auto button = [frame](const char *text) -> QPushButton * {
        for (QPushButton *push : frame->findChildren<QPushButton *>())
            if (push->text() == text)
                return push;
        return nullptr;
    };
    shown.pages.push_back(preview->GetFirstPage());
    // Next clicked until it shows no other page; bounded by the printout's six pages.
    for (int step = 0; step < 6; ++step)
    {
        const int before = preview->GetFirstPage();
        EXPECT_TRUE(ClickThroughServer(button("Next")));
        if (!RunUntil([&] { return preview->GetFirstPage() != before; }, 1500))
            break;
        shown.pages.push_back(preview->GetFirstPage());
    }
    while (preview->GetFirstPage() != shown.pages.front())
    {
        const int before = preview->GetFirstPage();
        EXPECT_TRUE(ClickThroughServer(button("Previous")));
        if (!RunUntil([&] { return preview->GetFirstPage() != before; }))
            break;
    }
    QPushButton *twoPages = button("Two Pages");
    shown.twoPagesOffered = twoPages->isEnabled();
    EXPECT_TRUE(ClickThroughServer(twoPages));
    if (shown.twoPagesOffered)
    {
        EXPECT_TRUE(RunUntil([&] { return preview->GetPagesShown() == 2; }));
    }
    else
    {
        // The greyed button takes nothing: Close, clicked after it, is heard after it.
        EXPECT_TRUE(ClickThroughServer(button("Close")));
        EXPECT_TRUE(RunUntil([&] { return !preview->IsCreated(); }));
    }
    shown.pagesShown = preview->GetPagesShown();
    shown.twoPages = preview->GetPageText().narrow();
    preview->Destroy();
    return shown;
}

// File, Print Setup... on the queue: a range of pages and the odd or even ones of it; then a printout of six
// pages printed without a dialog, as every printout of the program is (reports, the fixture list, the plan,
// a macro's print). The job's document holds the pages of the set within the range and no other, and the job
// carries no page set, which the queue would apply to what it was sent; Print Preview shows the same pages.
TEST_F(PrintQueueOnScreenTest, TheOddOrEvenPagesOfTheRangeAreWhatTheJobHoldsAndThePreviewShows)
{
    struct Case
    {
        const char *name;
        int from; // 0: all pages
        int to;
        int set; // the Page Set item: 1 odd, 2 even
        std::vector<std::string> printed;
        std::vector<int> previewed;
        int pagesShown; // after Two Pages was clicked, offered or not
        const char *twoPages;
    };
    const Case cases[] = {
        {"even pages of 2 to 5", 2, 5, 2, {"Page 2", "Page 4"}, {2, 4}, 2, "Pages 2 and 4"},
        {"odd pages of 2 to 5", 2, 5, 1, {"Page 3", "Page 5"}, {3, 5}, 2, "Pages 3 and 5"},
        {"odd pages of all", 0, 0, 1, {"Page 1", "Page 3", "Page 5"}, {1, 3, 5}, 2, "Pages 1 and 3"},
        // One page: Two Pages is greyed and shows no blank second page.
        {"even pages of 3 to 4", 3, 4, 2, {"Page 4"}, {4}, 1, "Page 4"},
    };
    for (const Case &c : cases)
    {
        TPrinter printer;
        PrintSetupThroughServer(owner, printer, c.from, c.to, c.set);
        NamedPages printout(6);
        const std::size_t before = Queue().Jobs().size();
        EXPECT_TRUE(printer.Print(&owner, printout, false)) << c.name;
        ASSERT_TRUE(Queue().WaitForJobs(before + 1)) << c.name << Queue().Log();
        const PrintQueue::Job job = Queue().Jobs().back();
        EXPECT_EQ(AttributeOf(job, "page-set"), "(none)") << c.name;
        EXPECT_EQ(AttributeOf(job, "page-ranges"), "(none)") << c.name;
        EXPECT_EQ(PdfPageTexts(job.document), c.printed) << c.name;

        const PreviewShown shown = PreviewThroughServer(printer, printout);
        EXPECT_EQ(shown.pages, c.previewed) << c.name;
        EXPECT_EQ(shown.twoPagesOffered, c.pagesShown == 2) << c.name;
        EXPECT_EQ(shown.pagesShown, c.pagesShown) << c.name;
        EXPECT_EQ(shown.twoPages, c.twoPages) << c.name;
    }
}

// A page set chosen in Print Setup is what the next Print Setup shows, and it stays until the user changes
// it: Print Setup opened again and left with OK after ticking Collate alone keeps printing the even pages.
TEST_F(PrintQueueOnScreenTest, APageSetChosenInPrintSetupIsShownAgainAndKeptUntilChanged)
{
    TPrinter printer;
    PrintSetupThroughServer(owner, printer, 2, 5, 2);
    QPrintDialog *dialog = nullptr;
    int shownSet = -1;
    UserSteps steps({
        {"Print Setup again",
         [&] {
             dialog = ShownModal<QPrintDialog>();
             return dialog != nullptr;
         },
         [&] { UnfoldOptions(dialog); }},
        {"its collate box",
         [&] { return (dialog = ShownModal<QPrintDialog>()) && Shown(Child<QCheckBox>(dialog, "collate")); },
         [&] {
             shownSet = Child<QComboBox>(dialog, "pageSetCombo")->currentIndex();
             EXPECT_TRUE(ToggleThroughServer(Child<QCheckBox>(dialog, "collate")));
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    HangGuard guard(90000);
    RunPrintSetup(owner, printer);
    EXPECT_EQ(steps.Missed(), "");
    EXPECT_EQ(shownSet, 2) << "the reopened Print Setup does not show Even Pages";
    NamedPages printout(6);
    for (int job = 1; job <= 2; ++job)
    {
        EXPECT_TRUE(printer.Print(&owner, printout, false));
        ASSERT_TRUE(Queue().WaitForJobs(jobsBefore + job)) << Queue().Log();
        EXPECT_EQ(PdfPageTexts(Queue().Jobs().back().document),
                  (std::vector<std::string>{"Page 2", "Page 4"}))
            << "job " << job;
    }
}

// The printer's Properties as Print Setup shows them: the pages per sheet, the job's billing and priority and
// the tray, each read as a user reads it.
struct PropertiesShown
{
    std::string pagesPerSheet;
    std::string billing;
    int priority = -1;
    std::string tray;
};

// The box of the Properties' driver option that offers the choice.
QComboBox *DriverBoxOffering(QDialog *properties, const char *choice)
{
    auto *page = Child<QWidget>(properties, "cupsPropertiesPage");
    for (QComboBox *box : page ? page->findChildren<QComboBox *>() : QList<QComboBox *>())
        if (box->findText(QString::fromLatin1(choice)) >= 0)
            return box;
    return nullptr;
}

// The page of the Properties' tabs that holds the widget shown, its tab clicked through the X server.
void ShowTabOf(QDialog *properties, QWidget *widget)
{
    auto *tabs = Child<QTabWidget>(properties, "tabs");
    for (int index = 0; index < tabs->count(); ++index)
        if (tabs->widget(index)->isAncestorOf(widget) && tabs->currentIndex() != index)
        {
            EXPECT_TRUE(ClickThroughServer(tabs->tabBar(), tabs->tabBar()->tabRect(index).center()));
            EXPECT_TRUE(RunUntil([&] { return tabs->currentIndex() == index && widget->isVisible(); }));
        }
}

PropertiesShown ReadProperties(QDialog *properties)
{
    PropertiesShown shown;
    // Its items read "2 (2x1)" and the like.
    shown.pagesPerSheet =
        Child<QComboBox>(properties, "pagesPerSheetCombo")->currentText().section(' ', 0, 0).toStdString();
    shown.billing = Child<QLineEdit>(properties, "jobBillingLineEdit")->text().toStdString();
    shown.priority = Child<QSpinBox>(properties, "jobPrioritySpinBox")->value();
    if (QComboBox *tray = DriverBoxOffering(properties, "Lower Tray"))
        shown.tray = tray->currentText().toStdString();
    return shown;
}

void TypeIntoThroughServer(QDialog *properties, QLineEdit *field, const std::string &text)
{
    ShowTabOf(properties, field);
    EXPECT_TRUE(ClickThroughServer(field));
    EXPECT_TRUE(RunUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(TypeOverThroughServer(field, text));
}

// File, Print Setup..., Properties: two pages per sheet, the lower tray, a billing and a priority; OK, OK:
// the next job carries them. Print Setup opened again and left with OK after ticking Collate alone keeps them
// for the next jobs. Opened again, its Properties show them, also after a Cancel there, and they stay until
// the user changes one: the priority changed, the others go on as they were.
TEST_F(PrintQueueOnScreenTest, ThePrintersPropertiesChosenInPrintSetupAreShownAgainAndKeptUntilChanged)
{
    TPrinter printer;
    QPrintDialog *dialog = nullptr;
    QDialog *properties = nullptr;
    const auto printDialogShown = [&] {
        dialog = ShownModal<QPrintDialog>();
        auto *printers = Child<QComboBox>(dialog, "printers");
        return printers && printers->currentText().toStdString() == PrintQueue::kQueueName;
    };
    const auto propertiesShown = [&] {
        properties = ShownModal<QDialog>();
        return properties && properties != dialog &&
               Shown(Child<QComboBox>(properties, "pagesPerSheetCombo"));
    };
    const auto openProperties = [&] {
        EXPECT_TRUE(ClickThroughServer(Child<QPushButton>(dialog, "properties")));
    };
    const auto printSetup = [&](std::vector<UserSteps::Step> steps) {
        UserSteps user(std::move(steps));
        HangGuard guard(90000);
        RunPrintSetup(owner, printer);
        EXPECT_EQ(user.Missed(), "");
    };
    NamedPages printout(4);
    const auto jobCarries = [&](const char *what, const char *priority) {
        const std::size_t before = Queue().Jobs().size();
        EXPECT_TRUE(printer.Print(&owner, printout, false)) << what;
        ASSERT_TRUE(Queue().WaitForJobs(before + 1)) << what << Queue().Log();
        const PrintQueue::Job job = Queue().Jobs().back();
        EXPECT_EQ(AttributeOf(job, "number-up"), "2") << what;
        EXPECT_EQ(AttributeOf(job, "InputSlot"), "Lower") << what;
        EXPECT_EQ(AttributeOf(job, "job-billing"), "Act 2") << what;
        EXPECT_EQ(AttributeOf(job, "job-priority"), priority) << what;
    };

    printSetup({
        {"Print Setup on the queue", printDialogShown, openProperties},
        {"its printer's Properties", propertiesShown,
         [&] {
             ChooseThroughServer(Child<QComboBox>(properties, "pagesPerSheetCombo"), 1);
             QComboBox *tray = DriverBoxOffering(properties, "Lower Tray");
             ASSERT_NE(tray, nullptr) << "the Properties offer no tray";
             ShowTabOf(properties, tray);
             ChooseThroughServer(tray, tray->findText(QStringLiteral("Lower Tray")));
             TypeIntoThroughServer(properties, Child<QLineEdit>(properties, "jobBillingLineEdit"), "Act 2");
             TypeIntoThroughServer(
                 properties, Child<QSpinBox>(properties, "jobPrioritySpinBox")->findChild<QLineEdit *>(),
                 "80");
             EXPECT_TRUE(ClickThroughServer(AcceptButton(properties)));
         }},
        {"Print Setup again", [&] { return !properties->isVisible() && dialog->isVisible(); },
         [&] {
             EXPECT_TRUE(ActivateWindow(dialog));
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    jobCarries("after the Properties", "80");

    printSetup({
        {"Print Setup reopened", printDialogShown, [&] { UnfoldOptions(dialog); }},
        {"its collate box",
         [&] { return (dialog = ShownModal<QPrintDialog>()) && Shown(Child<QCheckBox>(dialog, "collate")); },
         [&] {
             EXPECT_TRUE(ToggleThroughServer(Child<QCheckBox>(dialog, "collate")));
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    jobCarries("after Collate alone, the first job", "80");
    jobCarries("after Collate alone, the next job", "80");

    PropertiesShown first;
    PropertiesShown afterCancel;
    printSetup({
        {"Print Setup reopened", printDialogShown, openProperties},
        {"its printer's Properties", propertiesShown,
         [&] {
             first = ReadProperties(properties);
             auto *buttons = properties->findChild<QDialogButtonBox *>();
             EXPECT_TRUE(ClickThroughServer(buttons->button(QDialogButtonBox::Cancel)));
         }},
        {"Print Setup after the Cancel", [&] { return !properties->isVisible() && dialog->isVisible(); },
         [&] {
             EXPECT_TRUE(ActivateWindow(dialog));
             openProperties();
         }},
        {"the Properties again", propertiesShown,
         [&] {
             afterCancel = ReadProperties(properties);
             TypeIntoThroughServer(
                 properties, Child<QSpinBox>(properties, "jobPrioritySpinBox")->findChild<QLineEdit *>(),
                 "30");
             EXPECT_TRUE(ClickThroughServer(AcceptButton(properties)));
         }},
        {"Print Setup at last", [&] { return !properties->isVisible() && dialog->isVisible(); },
         [&] {
             EXPECT_TRUE(ActivateWindow(dialog));
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
    });
    for (const PropertiesShown &shown : {first, afterCancel})
    {
        EXPECT_EQ(shown.pagesPerSheet, "2");
        EXPECT_EQ(shown.billing, "Act 2");
        EXPECT_EQ(shown.priority, 80);
        EXPECT_EQ(shown.tray, "Lower Tray");
    }
    jobCarries("after the priority changed", "30");
}

// File, Print Setup... chooses a PDF file, though the machine has a queue, and the even pages: the file holds
// the even pages, as a queue's job would, and the queue gets nothing.
TEST_F(PrintQueueOnScreenTest, APageSetChosenWithAFileInPrintSetupIsWhatTheFileHolds)
{
    TPrinter printer;
    const std::string file = folder.file("even.pdf");
    QPrintDialog *dialog = nullptr;
    bool told = false;
    UserSteps steps({
        {"Print Setup on the queue",
         [&] {
             dialog = ShownModal<QPrintDialog>();
             return Shown(Child<QComboBox>(dialog, "printers"));
         },
         [&] {
             ChooseFileThroughServer(dialog, file);
             UnfoldOptions(dialog);
         }},
        {"its page set for the file",
         [&] {
             return (dialog = ShownModal<QPrintDialog>()) && Shown(Child<QComboBox>(dialog, "pageSetCombo"));
         },
         [&] {
             ChooseThroughServer(Child<QComboBox>(dialog, "pageSetCombo"), 2);
             EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
         }},
        FileNamedStep(told),
    });
    HangGuard guard(90000);
    RunPrintSetup(owner, printer);
    NamedPages printout(6);
    EXPECT_TRUE(printer.Print(&owner, printout, false));
    EXPECT_EQ(steps.Missed(), "");
    EXPECT_TRUE(told);
    EXPECT_EQ(PdfPageTexts(file), (std::vector<std::string>{"Page 2", "Page 4", "Page 6"}));
    EXPECT_EQ(Queue().Jobs().size(), jobsBefore);
}

// Every value of the print-dialog data as text, one per line, for a test to compare whole.
std::string Described(const TPrintDialog::TData &data)
{
    std::string text =
        "printer " + data.GetDeviceName().narrow() + " " + data.GetOutputName().narrow() + "\npaper " +
        std::to_string(data.PaperSize.x) + " x " + std::to_string(data.PaperSize.y) + "\nmargins " +
        std::to_string(data.Margin.left) + " " + std::to_string(data.Margin.top) + " " +
        std::to_string(data.Margin.right) + " " + std::to_string(data.Margin.bottom) + "\npage setup flags " +
        std::to_string(data.PageSetupFlags) + "\ncopies " + std::to_string(data.Copies) +
        "\ncollate, range " + std::to_string(data.Flags & (PD_COLLATE | PD_PAGENUMS | PD_SELECTION)) + " " +
        std::to_string(data.FromPage) + "-" + std::to_string(data.ToPage) + "\npage set " +
        std::to_string(static_cast<int>(data.PageSet));
    if (const DEVMODE *device = data.GetDevMode())
        text += "\ndevice paper " + std::to_string(device->dmPaperSize) + " " +
                std::to_string(device->dmPaperWidth) + " x " + std::to_string(device->dmPaperLength) +
                "\ndevice orientation " + std::to_string(device->dmOrientation) + "\ncolour " +
                std::to_string(device->dmColor) + "\ntwo-sided " + std::to_string(device->dmDuplex);
    for (const auto &[name, value] : data.GetJobOptions())
        text += "\noption " + name.narrow() + "=" + value.narrow();
    for (const auto &[name, choice] : data.GetDriverChoices())
        text += "\nchoice " + name.narrow() + "=" + choice.narrow();
    return text;
}

// File, Print Setup... left with OK and nothing changed, on each queue with the other's paper in the page
// setup and on a file, its printer's Properties never opened or opened and left with OK: the data comes back
// as it went in, every value of it (the paper, turned landscape, the margins, pages per sheet, the tray,
// two-sided printing, the colour mode, copies, collation, the range and the page set), the Properties showed
// the page setup's paper as they opened, and the next job prints on it. Qt's dialog gave the page setup the
// queue's default paper.
TEST_F(PrintQueueOnScreenTest, PrintSetupLeftWithOkAndNothingChangedKeepsEveryValue)
{
    struct Case
    {
        const char *name;
        const char *queue; // null: a file
        const char *paper; // as Qt's paper box names it
        TPoint size;       // landscape, hundredths of a millimetre
        SHORT code;
        bool openProperties;
    };
    const Case cases[] = {
        {"US Letter on the A4 queue",
         PrintQueue::kQueueName,
         "US Letter",
         {27940, 21590},
         DMPAPER_LETTER,
         false},
        {"US Letter on the A4 queue, Properties opened",
         PrintQueue::kQueueName,
         "US Letter",
         {27940, 21590},
         DMPAPER_LETTER,
         true},
        {"A4 on the Letter queue", PrintQueue::kSecondQueueName, "A4", {29700, 21000}, DMPAPER_A4, false},
        {"A4 on the Letter queue, Properties opened",
         PrintQueue::kSecondQueueName,
         "A4",
         {29700, 21000},
         DMPAPER_A4,
         true},
        {"US Letter on a file", nullptr, "Letter / ANSI A", {27940, 21590}, DMPAPER_LETTER, false},
        {"US Letter on a file, Properties opened",
         nullptr,
         "Letter / ANSI A",
         {27940, 21590},
         DMPAPER_LETTER,
         true},
    };
    for (const Case &c : cases)
    {
        TPrinter printer;
        TPrintDialog::TData &setup = printer.GetSetup();
        const std::string file = folder.file(std::string("kept-") + std::to_string(&c - cases) + ".pdf");
        if (c.queue)
            setup.SetDevNames(u"CUPS", ORX::String(c.queue), ORX::String(c.queue));
        else
            setup.SetDevNames(u"PDF", u"PDF", ORX::String(file));
        setup.PaperSize = c.size;
        setup.PageSetupFlags = PSD_MARGINS;
        setup.Margin = TRect(1000, 2500, 1500, 2000);
        DEVMODE device = *setup.GetDevMode();
        device.dmPaperSize = c.code;
        device.dmPaperWidth = static_cast<SHORT>(c.size.y / 10);
        device.dmPaperLength = static_cast<SHORT>(c.size.x / 10);
        device.dmOrientation = DMORIENT_LANDSCAPE;
        // The queues' printer prints in colour only (Qt's dialog offers no choice for it); a file is offered
        // both.
        device.dmColor = c.queue ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        device.dmDuplex = c.queue ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
        setup.SetDevMode(device);
        setup.Copies = 2;
        setup.Flags = (setup.Flags & ~PD_COLLATE) | PD_PAGENUMS;
        setup.MinPage = 1;
        setup.MaxPage = 6;
        setup.FromPage = 2;
        setup.ToPage = 5;
        // Qt's Properties take no pages per sheet beside a page set: a queue prints all pages of the range,
        // two to a sheet, a file the odd ones.
        setup.PageSet = c.queue ? TPageSet::All : TPageSet::Odd;
        if (c.queue)
        {
            // As the Properties left with OK keep them: every option they show.
            setup.SetJobOptions({{u"number-up", u"2"},
                                 {u"number-up-layout", u"lrtb"},
                                 {u"job-billing", u""},
                                 {u"job-priority", u"50"},
                                 {u"job-sheets", u"none,none"},
                                 {u"InputSlot", u"Lower"}});
            setup.SetDriverChoices({{u"Media Source", u"Lower Tray"}});
        }
        const std::string before = Described(setup);

        QPrintDialog *dialog = nullptr;
        QDialog *properties = nullptr;
        std::string paperShown;
        bool landscapeShown = false;
        std::vector<UserSteps::Step> walk{
            {"Print Setup on the printer",
             [&] {
                 dialog = ShownModal<QPrintDialog>();
                 auto *printers = Child<QComboBox>(dialog, "printers");
                 return Shown(printers) && (c.queue ? printers->currentText() == QLatin1String(c.queue)
                                                    : printers->currentIndex() == printers->count() - 1);
             },
             [&] {
                 EXPECT_TRUE(RunUntil([&] { return Shown(Child<QPushButton>(dialog, "properties")); }));
                 EXPECT_TRUE(ClickThroughServer(c.openProperties ? Child<QPushButton>(dialog, "properties")
                                                                 : AcceptButton(dialog)));
             }},
        };
        if (c.openProperties)
        {
            walk.push_back(
                {"its printer's Properties",
                 [&] {
                     properties = ShownModal<QDialog>();
                     return properties && properties != dialog &&
                            Shown(Child<QComboBox>(properties, "pageSizeCombo"));
                 },
                 [&] {
                     paperShown = Child<QComboBox>(properties, "pageSizeCombo")->currentText().toStdString();
                     landscapeShown = Child<QRadioButton>(properties, "landscape")->isChecked();
                     EXPECT_TRUE(ClickThroughServer(AcceptButton(properties)));
                 }});
            walk.push_back({"Print Setup again",
                            [&] { return !properties->isVisible() && dialog->isVisible(); },
                            [&] {
                                EXPECT_TRUE(ActivateWindow(dialog));
                                EXPECT_TRUE(ClickThroughServer(AcceptButton(dialog)));
                            }});
        }
        {
            UserSteps steps(std::move(walk));
            HangGuard guard(90000);
            RunPrintSetup(owner, printer);
            EXPECT_EQ(steps.Missed(), "") << c.name;
        }
        EXPECT_EQ(Described(setup), before) << c.name;
        if (c.openProperties)
        {
            EXPECT_EQ(paperShown, c.paper) << c.name;
            EXPECT_TRUE(landscapeShown) << c.name;
        }

        // The next job: pages 2 to 5 of six, or the odd ones among them, on the page setup's paper laid
        // landscape.
        NamedPages printout(6);
        const std::size_t jobs = Queue().Jobs().size();
        bool told = false;
        std::string document = file;
        {
            UserSteps named(c.queue ? std::vector<UserSteps::Step>{}
                                    : std::vector<UserSteps::Step>{FileNamedStep(told)});
            HangGuard guard(60000);
            EXPECT_TRUE(printer.Print(&owner, printout, false)) << c.name;
            EXPECT_EQ(named.Missed(), "") << c.name;
        }
        if (c.queue)
        {
            ASSERT_TRUE(Queue().WaitForJobs(jobs + 1)) << c.name << Queue().Log();
            const PrintQueue::Job job = Queue().Jobs().back();
            EXPECT_EQ(AttributeOf(job, "media"), c.code == DMPAPER_A4 ? "A4" : "Letter") << c.name;
            EXPECT_EQ(AttributeOf(job, "number-up"), "2") << c.name;
            EXPECT_EQ(AttributeOf(job, "InputSlot"), "Lower") << c.name;
            EXPECT_EQ(AttributeOf(job, "sides"), "two-sided-long-edge") << c.name;
            EXPECT_EQ(AttributeOf(job, "copies"), "2") << c.name;
            document = job.document;
        }
        else
        {
            EXPECT_TRUE(told) << c.name;
            EXPECT_EQ(Queue().Jobs().size(), jobs) << c.name;
        }
        // A queue makes the copies itself; a file holds them, not collated.
        const std::vector<std::string> pages =
            c.queue ? std::vector<std::string>{"Page 2", "Page 3", "Page 4", "Page 5"}
                    : std::vector<std::string>{"Page 3", "Page 3", "Page 5", "Page 5"};
        EXPECT_EQ(PdfPageTexts(document), pages) << c.name;
        const PdfShape shape = ShapeOf(document);
        EXPECT_NEAR(shape.width, c.size.x / 2540.0 * 72, 1.0) << c.name;
        EXPECT_NEAR(shape.height, c.size.y / 2540.0 * 72, 1.0) << c.name;
    }
}

} // namespace

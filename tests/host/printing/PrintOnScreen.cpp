// The print preview with two pages and the page layout dialog on the X server, pictured as the screen
// shows them (build/artifacts/print-preview.png and page-layout-dialog.png), the preview's Two Pages offered
// only for a printout of more than one page, and a printout's page with its header, footer text, page number
// and the rule above the footer (build/artifacts/printout-footer.png).

#include "host/printing/PageLayoutDialog.h"
#include "host/printing/PrintPreview.h"
#include "host/printing/PrintoutBase.h"
#include "host/printing/ZAFPrinter.h"
#include "platform/com/ComObject.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrinter.h"
#include "tests/common/TestSupport.h"
#include "tests/host/printing/PaperDC.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {
// Pages with a title, a few lines of text and a box, so the picture shows where the body lies.
class SheetPrintout final : public ComObject<IZAFPrintout>
{
public:
    explicit SheetPrintout(int pages = 2) : mPages(pages) {}
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = kPrintoutPageNumbers;
        return S_OK;
    }
    HRESULT GetTitle(ORX::String *title) override
    {
        *title = "Cue sheet";
        return S_OK;
    }
    HRESULT SetPrintParams(const PageSetupMetric *, const RECT *, TDC *dc, TDC *) override
    {
        mDC = dc;
        return S_OK;
    }
    HRESULT GetPageCount(int *count) override
    {
        *count = mPages;
        return S_OK;
    }
    HRESULT BeginPrinting() override { return S_OK; }
    HRESULT BeginDocument(int, int) override { return S_OK; }
    HRESULT IsPastEnd(int page) override { return page < mPages ? S_OK : S_FALSE; }
    HRESULT PrintPage(int page, const RECT *body) override
    {
        int line = (body->bottom - body->top) / 40;
        mDC->SelectObject(TFont("", line * 3 / 4));
        for (int i = 0; i < 10; ++i)
            mDC->TextOut(body->left, body->top + i * line,
                         ORX::String("Cue " + std::to_string(page * 10 + i + 1) + "   Wash up   5.0 s"));
        mDC->RestoreFont();
        mDC->Rectangle(body->left, body->top + 12 * line, body->right, body->top + 20 * line);
        return S_OK;
    }
    HRESULT EndDocument() override { return S_OK; }
    HRESULT EndPrinting() override { return S_OK; }

private:
    int mPages;
    TDC *mDC = nullptr;
};

std::size_t ColoursOf(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours.size();
}

// Waits for the window on the screen and saves its picture.
void Picture(QWidget *widget, const char *name)
{
    ASSERT_TRUE(
        RunUntil([&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 20000));
    QImage picture;
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
            return !picture.isNull() && ColoursOf(picture) > 4;
        },
        20000))
        << ColoursOf(picture) << " colours";
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name));
}

bool Dark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The smallest rectangle holding the dark pixels of the area; empty when there are none.
QRect DarkBounds(const QImage &image, const QRect &area)
{
    QRect bounds;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Dark(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// How many pixels of the row are dark between the two columns (left included, right not).
int DarkInRow(const QImage &image, int y, int left, int right)
{
    int count = 0;
    for (int x = left; x < right; ++x)
        count += Dark(image.pixel(x, y)) ? 1 : 0;
    return count;
}

QRect QtRect(const TRect &rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

class PrintOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        main.Attr.X = main.Attr.Y = 0;
        main.Attr.W = 900;
        main.Attr.H = 640;
        ASSERT_TRUE(main.Create());
        main.Show(SW_SHOWNORMAL);
        Application().SetMainWindow(&main);
        printer.SetOutputFile(ORX::String(folder.file("unused.pdf")));
        printer.GetSetup().PageSetupFlags = PSD_MARGINS;
        printer.GetSetup().PaperSize = TPoint(21000, 29700);
        printer.GetSetup().Margin = TRect(1500, 1500, 1500, 1500);
    }
    void TearDown() override { Application().ForgetMainWindow(&main); }

    TFrameWindow main{nullptr, "Kestrane"};
    TempDir folder{"printpictures"};
    TPrinter printer{&Application()};
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
};
} // namespace

TEST_F(PrintOnScreenTest, PreviewOfTwoPagesIsPictured)
{
    script.WorkModalWindow([&](TWindow &window) {
        for (TWindow *child : window.GetChildren())
            if (auto *preview = dynamic_cast<ZorbelPreviewWin *>(child))
            {
                preview->SendMessage(WM_COMMAND, CM_TWOPAGE);
                Picture(preview->GetWidget(), "print-preview.png");
                preview->SendMessage(WM_COMMAND, CM_DONE);
            }
    });
    COMPtr<ZAFPrinter> service(new ZAFPrinter(&Application(), printer));
    COMPtr<SheetPrintout> printout(new SheetPrintout);
    EXPECT_EQ(service->PrintPreview(printout.get()), S_OK);
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_TRUE(QFile::exists(QString(KESTRANE_ARTIFACT_DIR) + "/print-preview.png"));
}

// File, Print Preview of printouts of one page and of two, its Two Pages clicked through the X server:
// offered for two pages, which it then shows side by side; greyed for one, where the click shows no blank
// second page.
TEST_F(PrintOnScreenTest, TwoPagesIsOfferedOnlyForAPrintoutOfMoreThanOnePage)
{
    struct Case
    {
        int pages;
        bool offered;
        int shown; // pages shown after the click
        const char *text;
    };
    const Case cases[] = {{1, false, 1, "Page 1"}, {2, true, 2, "Pages 1 - 2"}};
    for (const Case &c : cases)
    {
        const std::string said = std::to_string(c.pages) + " page(s)";
        bool offered = !c.offered;
        int shown = 0;
        std::string text;
        script.WorkModalWindow([&](TWindow &window) {
            for (TWindow *child : window.GetChildren())
                if (auto *preview = dynamic_cast<ZorbelPreviewWin *>(child))
                {
                    QWidget *frame = preview->GetWidget();
                    ASSERT_TRUE(RunUntil(
                        [frame] { return frame->windowHandle() && frame->windowHandle()->isExposed(); },
                        20000));
                    const auto button = [frame](const char *name) -> QPushButton * {
                        for (QPushButton *push : frame->findChildren<QPushButton *>())
                            if (push->text() == name)
                                return push;
                        return nullptr;
                    };
                    ASSERT_TRUE(button("Two Pages") && button("Close")) << said;
                    offered = button("Two Pages")->isEnabled();
                    EXPECT_TRUE(ClickThroughServer(button("Two Pages"))) << said;
                    if (offered)
                    {
                        EXPECT_TRUE(RunUntil([&] { return preview->GetPagesShown() == 2; })) << said;
                    }
                    // Close, clicked after it, is heard after it: the preview gives the main window back.
                    EXPECT_TRUE(ClickThroughServer(button("Close"))) << said;
                    EXPECT_TRUE(RunUntil([&] { return !main.IsRedrawOn(); })) << said;
                    shown = preview->GetPagesShown();
                    text = preview->GetPageText().narrow();
                }
        });
        COMPtr<ZAFPrinter> service(new ZAFPrinter(&Application(), printer));
        COMPtr<SheetPrintout> printout(new SheetPrintout(c.pages));
        EXPECT_EQ(service->PrintPreview(printout.get()), S_OK) << said;
        EXPECT_TRUE(script.Surprises().empty()) << said;
        EXPECT_EQ(offered, c.offered) << said;
        EXPECT_EQ(shown, c.shown) << said;
        EXPECT_EQ(text, c.text) << said;
        EXPECT_TRUE(RunUntil([&] { return main.IsRedrawOn(); })) << said;
    }
}

TEST_F(PrintOnScreenTest, PageLayoutDialogIsPictured)
{
    script.WorkDialog([&](TDialog &dialog) {
        dialog.Show(SW_SHOW);
        Picture(dialog.GetWidget(), "page-layout-dialog.png");
        dialog.CmCancel();
    });
    COMPtr<ZAFPrinter> service(new ZAFPrinter(&Application(), printer));
    COMPtr<SheetPrintout> printout(new SheetPrintout);
    EXPECT_EQ(service->Print(printout.get(), kPrintPageLayout), S_OK);
    EXPECT_TRUE(QFile::exists(QString(KESTRANE_ARTIFACT_DIR) + "/page-layout-dialog.png"));
}

// Page 3 of 12 of printouts made by the base's constructors, drawn on a page picture: the title centred in
// the header, the footer text at the footer's left, "Page 3 of 12" centred in the page-number area at the
// bottom right, and the rule across the page 2 pixels above the footer band, which is drawn when the footer
// or the page numbers show and only then. Nothing else is drawn.
TEST_F(PrintOnScreenTest, APrintoutsFooterTextAndPageNumberStandUnderTheRuleAcrossThePage)
{
    TPrintDialog::TData setup;
    setup.PageSetupFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    setup.Margin = TRect(1500, 1000, 1500, 2000);
    const TRect placed(100, 120, 1100, 1600);
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<OWLUtil::PrintoutBase>()> make;
        bool header;
        bool footer;
        bool numbers;
        // The page area the printout lays its bands out in.
        TRect page;
        const char *footerText;
    };
    // 15 mm, 10 mm and 20 mm, taken in whole thousandths of an inch, at 150 dots per inch: 88, 58 and 118
    // pixels.
    const TRect margins(88, 58, 1240 - 88, 1754 - 118);
    const Case cases[] = {
        {"margins, header, footer and page numbers",
         [&] {
             return std::make_unique<OWLUtil::PrintoutBase>("Cue Sheet", &setup, true,
                                                            "Theatre Royal, Act One", true, true);
         },
         true, true, true, margins, "Theatre Royal, Act One"},
        {"a page rectangle, the footer alone",
         [&] {
             return std::make_unique<OWLUtil::PrintoutBase>("Unseen", placed, false, "Theatre Royal", true,
                                                            false);
         },
         false, true, false, placed, "Theatre Royal"},
        {"a page rectangle, the page numbers alone",
         [&] {
             return std::make_unique<OWLUtil::PrintoutBase>("Unseen", placed, false, "Unseen", false, true);
         },
         false, false, true, placed, "Unseen"},
        {"a page rectangle, neither",
         [&] {
             return std::make_unique<OWLUtil::PrintoutBase>("Unseen", placed, false, "Unseen", false, false);
         },
         false, false, false, placed, "Unseen"},
    };
    for (const Case &c : cases)
    {
        QImage picture(1240, 1754, QImage::Format_RGB32);
        picture.fill(Qt::white);
        std::unique_ptr<OWLUtil::PrintoutBase> printout = c.make();
        // What the printout's 10-point font, as this machine resolves it, makes of the footer and page texts.
        std::optional<OWLUtil::PrintFont> font;
        TSize footerExtent;
        TSize numberExtent;
        TSize widestNumberExtent;
        {
            // 150 dots per inch, the picture the page a file's printer prints whole.
            PaperDC dc(picture, 150, picture.width(), picture.height(), {});
            printout->SetPrintParams(&dc, TSize(picture.width(), picture.height()));
            printout->SetPageCount(12);
            TRect band;
            printout->PrintPage(3, band, pfBoth);
            font = OWLUtil::CreatePrintFont(dc, 10);
            dc.SelectObject(font->font);
            footerExtent = dc.GetTextExtent(c.footerText);
            numberExtent = dc.GetTextExtent("Page 3 of 12");
            widestNumberExtent = dc.GetTextExtent("Page 1000 of 1000");
            dc.RestoreFont();
        }
        if (&c == &cases[0])
        {
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/printout-footer.png"));
        }
        const TRect page = printout->GetPageRect();
        const TRect footer = printout->GetFooterRect();
        const TRect numbers = printout->GetPageNumberRect();
        EXPECT_EQ(page, c.page) << c.name;
        EXPECT_EQ(footer.bottom, page.bottom) << c.name;
        EXPECT_GT(footer.Height(), 10) << c.name << ": the footer band is a 10-point line high";

        // The rule: one row across the page, 2 pixels above the footer band.
        const int rule = footer.top - 2;
        const bool ruled = c.footer || c.numbers;
        EXPECT_EQ(DarkInRow(picture, rule, page.left, page.right), ruled ? page.Width() : 0) << c.name;
        EXPECT_EQ(DarkInRow(picture, rule - 1, 0, picture.width()), 0) << c.name;
        EXPECT_EQ(DarkInRow(picture, rule + 1, 0, picture.width()), 0) << c.name;

        // The footer text from the footer's left, inside its band, in its left half.
        const QRect left(footer.left, footer.top, footer.Width() / 2, footer.Height());
        const QRect text = DarkBounds(picture, left);
        EXPECT_EQ(text.isEmpty(), !c.footer) << c.name;
        if (c.footer)
        {
            EXPECT_LE(text.left() - footer.left, 5) << c.name;
            // The ink of the whole text: its advance, less at most the side bearings of its end letters.
            EXPECT_LE(text.width(), footerExtent.cx) << c.name;
            EXPECT_GE(text.width(), footerExtent.cx - font->height / 2) << c.name;
            EXPECT_TRUE(QtRect(footer).contains(text)) << c.name;
        }

        // The page number, centred in its area at the footer's bottom right; the area is as wide as
        // "Page 1000 of 1000", so the shorter text leaves room on both sides.
        const QRect right(footer.left + footer.Width() / 2, footer.top, footer.Width() - footer.Width() / 2,
                          footer.Height());
        const QRect number = DarkBounds(picture, right);
        EXPECT_EQ(number.isEmpty(), !c.numbers) << c.name;
        EXPECT_EQ(numbers.IsEmpty(), !c.numbers) << c.name;
        if (c.numbers)
        {
            EXPECT_EQ(numbers.right, footer.right) << c.name;
            EXPECT_EQ(numbers.bottom, footer.bottom) << c.name;
            EXPECT_TRUE(QtRect(numbers).contains(number)) << c.name;
            EXPECT_LE(std::abs((number.left() + number.right() + 1) - (numbers.left + numbers.right)), 6)
                << c.name << ": centred";
            const int room = (widestNumberExtent.cx - numberExtent.cx) / 4;
            EXPECT_GT(number.left(), numbers.left + room) << c.name;
            EXPECT_LT(number.right(), numbers.right - room) << c.name;
            EXPECT_GT(number.top(), rule) << c.name << ": under the rule";
        }

        // The title centred in the header band; nothing else on the page above the rule.
        const TRect header = printout->GetHeaderRect();
        const QRect title = c.header ? DarkBounds(picture, QtRect(header)) : QRect();
        EXPECT_EQ(title.isEmpty(), !c.header) << c.name;
        if (c.header)
        {
            EXPECT_LE(std::abs((title.left() + title.right() + 1) - (header.left + header.right)), 6)
                << c.name;
        }
        const QRect above(0, 0, picture.width(), rule);
        EXPECT_EQ(DarkBounds(picture, above), title) << c.name;
    }
}

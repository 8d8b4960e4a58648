// The print preview with two pages and the page layout dialog on the X server, pictured as the screen
// shows them (build/artifacts/print-preview.png and page-layout-dialog.png).

#include "host/printing/PageLayoutDialog.h"
#include "host/printing/PrintPreview.h"
#include "host/printing/ZAFPrinter.h"
#include "platform/com/ComObject.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TPrinter.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <set>
#include <string>

namespace {
// Pages with a title, a few lines of text and a box, so the picture shows where the body lies.
class SheetPrintout final : public ComObject<IZAFPrintout>
{
public:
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
        *count = 2;
        return S_OK;
    }
    HRESULT BeginPrinting() override { return S_OK; }
    HRESULT BeginDocument(int, int) override { return S_OK; }
    HRESULT IsPastEnd(int page) override { return page < 2 ? S_OK : S_FALSE; }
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

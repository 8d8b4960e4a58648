// The plan printed through the printing service on a printer that writes PDF files: at 1:50 on A4 with
// 10 mm margins the page count is the tiling of the drawing's extent from its origin (pdfinfo), the first
// page rendered (pdftoppm) shows the drawing, and the preview opens on the X server and is pictured. The
// tiling rule itself is checked on hand-worked areas.

#include "host/printing/PrintPreview.h"
#include "host/printing/ZAFPrinter.h"
#include "kscore/plan/DrawingPrintout.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TPrinter.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/plan/PlanTestSupport.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
std::string RunCommand(const std::string &command)
{
    std::string out;
    if (FILE *pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, read);
        ::pclose(pipe);
    }
    return out;
}

int PdfPageCount(const std::string &path)
{
    const std::string info = RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

int DarkPixels(const QImage &picture)
{
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += QColor(picture.pixel(x, y)).lightness() < 128;
    return dark;
}

// The plot scale 1:50.
constexpr DWORD kOneToFifty = 7;

TEST(DrawingPrintoutTiling, PagesCoverTheAreaOnWholePagesFromTheOrigin)
{
    struct Case
    {
        const char *name;
        WorldRect area;
        Point origin;
        int columns;
        int rows;
        Point start;
    };
    // A printable 19 cm by 27.7 cm at 1:50: pages of 9.5 m by 13.85 m.
    const Case cases[] = {
        {"one page exactly from the origin", {0.0, 13.85, 9.5, 0.0}, {}, 1, 1, {0.0, 13.85}},
        {"an empty area at the origin", {}, {}, 0, 0, {0.0, 0.0}},
        {"an empty area inside a tile", {}, {0.5, 0.5}, 1, 1, {-9.0, 0.5}},
        {"across the origin", {-1.0, 5.0, 20.0, -1.0}, {}, 4, 2, {-9.5, 13.85}},
    };
    for (const Case &c : cases)
    {
        LayeredDrawing plan;
        plan.SetScale(DrawingScale::OfKind(kOneToFifty));
        plan.SetOrigin(c.origin);
        COMPtr<DrawingPrintout> printout(new DrawingPrintout("Plan", plan, c.area, false));
        EXPECT_EQ(printout->CountPages(0.19, 0.277), c.columns * c.rows) << c.name;
        EXPECT_EQ(printout->Columns(), c.columns) << c.name;
        EXPECT_EQ(printout->Rows(), c.rows) << c.name;
        if (c.columns)
        {
            EXPECT_NEAR(printout->Start().x, c.start.x, 1e-9) << c.name;
            EXPECT_NEAR(printout->Start().y, c.start.y, 1e-9) << c.name;
            EXPECT_NEAR(printout->PageSize().x, 9.5, 1e-9) << c.name;
        }
    }
}

class PlanPrintingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.Create());
        application.SetMainWindow(&main);
        printer.SetOutputFile(ORX::String(Output()));
        TPrintDialog::TData &data = printer.GetSetup();
        data.PageSetupFlags = PSD_MARGINS;
        data.PaperSize = TPoint(21000, 29700);
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = TRect(1000, 1000, 1000, 1000);
        service = COMPtr<ZAFPrinter>(new ZAFPrinter(&application, printer));
        plan.SetScale(DrawingScale::OfKind(kOneToFifty));
        plan.AddLayer("Stage", 0xFF000000);
        for (const COMPtr<DrawingItem> &item :
             {Item<Line>(Point{0.0, 0.5}, Point{20.0, 5.0}), Item<Circle>(Point{2.0, 2.0}, 2.0),
              Item<Line>(Point{0.0, 4.0}, Point{8.0, 4.0})})
            plan.AddItem(item.get(), false);
    }
    void TearDown() override { application.ForgetMainWindow(&main); }
    std::string Output() const { return folder.file("plan.pdf"); }

    TApplication application{"planprinting"};
    TFrameWindow main{nullptr, "Main"};
    TempDir folder{"planprinting"};
    TPrinter printer{&application};
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
    COMPtr<ZAFPrinter> service;
    LayeredDrawing plan;
};

TEST_F(PlanPrintingTest, APlanAtOneToFiftyPrintsItsTilesAndShowsTheDrawing)
{
    // The extent (0, 5) to (20, 0) from the origin: three tiles of 9.5 m by 13.85 m in one row.
    COMPtr<DrawingPrintout> printout(new DrawingPrintout("Plan", plan, plan.GetExtent(), false));
    ASSERT_EQ(service->Print(printout.get(), 0), S_OK);
    EXPECT_EQ(PdfPageCount(Output()), 3);
    const WorldRect tile = printout->PageArea(0);
    EXPECT_NEAR(tile.left, 0.0, 1e-9);
    EXPECT_NEAR(tile.top, 13.85, 1e-9);
    EXPECT_NEAR(tile.right, 9.5, 1e-9);
    EXPECT_NEAR(tile.bottom, 0.0, 1e-9);
    // The first page holds the circle and two lines, the last only the long line's end: both show their
    // frame, the first much more ink besides.
    struct Case
    {
        const char *name;
        int page;
    };
    const Case cases[] = {{"the first page", 1}, {"the last page", 3}};
    int ink[2] = {0, 0};
    for (const Case &c : cases)
    {
        const std::string prefix = folder.file("page" + std::to_string(c.page));
        RunCommand("pdftoppm -r 40 -f " + std::to_string(c.page) + " -l " + std::to_string(c.page) +
                   " -singlefile -png '" + Output() + "' '" + prefix + "' 2>/dev/null");
        const QImage picture(QString::fromStdString(prefix + ".png"));
        ASSERT_FALSE(picture.isNull()) << c.name;
        if (c.page == 1)
        {
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-printed-page-1.png");
        }
        ink[&c - cases] = DarkPixels(picture);
        EXPECT_GT(ink[&c - cases], 100) << c.name << ": the frame";
    }
    EXPECT_GT(ink[0], ink[1] + 100);
}

TEST_F(PlanPrintingTest, ThePreviewOpensAndShowsTheTiles)
{
    int shown = 0;
    script.WorkModalWindow([&](TWindow &window) {
        ZorbelPreviewWin *preview = nullptr;
        for (TWindow *child : window.GetChildren())
            if (auto *p = dynamic_cast<ZorbelPreviewWin *>(child))
                preview = p;
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->IsWindowVisible());
        shown = preview->GetPagesShown();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        EXPECT_TRUE(
            preview->GetWidget()->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-print-preview.png"));
        preview->SendMessage(WM_COMMAND, CM_DONE);
    });
    COMPtr<DrawingPrintout> printout(new DrawingPrintout("Plan", plan, plan.GetExtent(), false));
    ASSERT_EQ(service->PrintPreview(printout.get()), S_OK);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace

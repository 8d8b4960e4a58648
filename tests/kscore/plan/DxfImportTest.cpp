#include "PlanTestSupport.h"

#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/DxfImport.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/PolyLine.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

namespace {

constexpr const char *kPython = "/usr/bin/python3";
// A parts drawing of a CAD program's symbol library, shipped by Debian.
constexpr const char *kForeignDrawing = "/usr/share/librecad/library/kinetics/kin100.dxf";

bool HaveEzdxf()
{
    std::string ignored;
    return access(kPython, X_OK) == 0 &&
           RunCommand(std::string(kPython) + " -c 'import ezdxf' 2>/dev/null", ignored) == 0;
}

std::string RunPython(const TempDir &dir, const std::string &name, const std::string &script,
                      const std::string &args)
{
    const std::string path = dir.file(name);
    WriteFile(path, script);
    std::string output;
    EXPECT_EQ(RunCommand(std::string(kPython) + " '" + path + "' " + args + " 2>&1", output), 0) << output;
    return output;
}

// Extent x 1000..3000, y 500..2000 (the first line and the polylines' corners), centre (2000, 1250); the
// POST block's line is inserted twice, once turned by 90 degrees.
constexpr const char *kDrawingScript = R"(import sys, ezdxf
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_line((1000, 2000, 5), (3000, 2000, 0))
msp.add_circle((2000, 1000), 10)
msp.add_arc((1500, 1000), 100, 0, 90)
msp.add_lwpolyline([(1000, 500), (1200, 500), (1200, 700)], close=True)
msp.add_polyline2d([(2500, 500), (2800, 500), (2800, 800)], close=True)
post = doc.blocks.new('POST')
post.add_line((0, 0), (0, 100))
msp.add_blockref('POST', (1100, 1500))
msp.add_blockref('POST', (2900, 1500), dxfattribs={'rotation': 90})
msp.add_text('STAGE', dxfattribs={'insert': (2000, 1800), 'height': 50})
msp.add_spline([(1500, 1500), (1600, 1600), (1700, 1500), (1800, 1600)])
doc.saveas(sys.argv[1])
)";

template <class T> std::vector<T *> ItemsOf(const Drawing &drawing)
{
    std::vector<T *> found;
    for (const COMPtr<DrawingItem> &item : drawing.Items())
        if (auto *typed = dynamic_cast<T *>(item.get()); typed && typeid(*typed) == typeid(T))
            found.push_back(typed);
    return found;
}

void ExpectNear(Point actual, Point expected, double tolerance, const std::string &what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST(DxfImport, TheDrawingImportsInEachUnitAroundTheCentreOfItsExtent)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    const std::string path = dir.file("venue.dxf");
    RunPython(dir, "write.py", kDrawingScript, "'" + path + "'");

    struct Case
    {
        const char *name;
        DWORD units;
        double scale;
    };
    const Case cases[] = {
        {"metres", static_cast<DWORD>(DrawingUnits::Meters), 1.0},
        {"centimetres", static_cast<DWORD>(DrawingUnits::Centimeters), 0.01},
        {"millimetres", static_cast<DWORD>(DrawingUnits::Millimeters), 0.001},
        {"feet", static_cast<DWORD>(DrawingUnits::Feet), 0.3048},
        {"undefined, taken as metres", 9, 1.0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing drawing;
        ASSERT_EQ(ImportDxf(drawing, path, c.units), S_OK);
        const double s = c.scale;
        const double tolerance = 1e-3 * s;
        // Drawing units relative to the extent's centre, in metres.
        auto at = [s](double x, double y) { return Point{(x - 2000.0) * s, (y - 1250.0) * s}; };

        // The TEXT and the SPLINE make nothing; the block's line comes once per insert only.
        EXPECT_EQ(drawing.Items().size(), 7u);
        const auto lines = ItemsOf<Line>(drawing);
        const auto circles = ItemsOf<Circle>(drawing);
        const auto arcs = ItemsOf<ArcItem>(drawing);
        const auto polylines = ItemsOf<PolyLine>(drawing);
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_EQ(circles.size(), 1u);
        ASSERT_EQ(arcs.size(), 1u);
        ASSERT_EQ(polylines.size(), 2u);

        ExpectNear(lines[0]->Point1(), at(1000, 2000), tolerance, "line start");
        ExpectNear(lines[0]->Point2(), at(3000, 2000), tolerance, "line end");
        ExpectNear(lines[1]->Point1(), at(1100, 1500), tolerance, "first insert's start");
        ExpectNear(lines[1]->Point2(), at(1100, 1600), tolerance, "first insert's end");
        ExpectNear(lines[2]->Point1(), at(2900, 1500), tolerance, "turned insert's start");
        ExpectNear(lines[2]->Point2(), at(2800, 1500), tolerance, "turned insert's end");

        ExpectNear(circles[0]->Points()[0], at(2000, 1000), tolerance, "circle centre");
        EXPECT_NEAR(circles[0]->Radius(), 10 * s, tolerance);
        ExpectNear(circles[0]->Points()[1], at(2010, 1000), tolerance, "circle rim at angle 0");

        ExpectNear(arcs[0]->Centre(), at(1500, 1000), tolerance, "arc centre");
        ExpectNear(arcs[0]->StartPoint(), at(1600, 1000), tolerance, "arc start at 0 degrees");
        ExpectNear(arcs[0]->EndPoint(), at(1500, 1100), tolerance, "arc end at 90 degrees");
        EXPECT_NEAR(arcs[0]->Sweep(), 90.0f, 1e-3f);

        struct Poly
        {
            const char *name;
            std::vector<Point> points;
        };
        const Poly polys[] = {
            {"lwpolyline", {at(1000, 500), at(1200, 500), at(1200, 700)}},
            {"polyline", {at(2500, 500), at(2800, 500), at(2800, 800)}},
        };
        for (std::size_t i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(polylines[i]->IsClosed()) << polys[i].name;
            ASSERT_EQ(polylines[i]->Points().size(), polys[i].points.size()) << polys[i].name;
            for (std::size_t p = 0; p < polys[i].points.size(); ++p)
                ExpectNear(polylines[i]->Points()[p], polys[i].points[p], tolerance,
                           std::string(polys[i].name) + " point " + std::to_string(p));
        }
    }
}

// Another program's drawing: as many items of each kind as ezdxf finds entities, each line where ezdxf
// reads it.
TEST(DxfImport, AnotherProgramsPartsDrawingImportsCleanly)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(access(kForeignDrawing, R_OK), 0) << kForeignDrawing << " (librecad-data) is missing";
    TempDir dir;
    const std::string listing =
        RunPython(dir, "list.py",
                  "import sys, ezdxf\n"
                  "msp = ezdxf.readfile(sys.argv[1]).modelspace()\n"
                  "for t in ('LINE', 'CIRCLE', 'ARC', 'LWPOLYLINE', 'POLYLINE'):\n"
                  "    print(t, len(msp.query(t)))\n"
                  "for e in msp.query('LINE'):\n"
                  "    print('L', e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)\n",
                  std::string("'") + kForeignDrawing + "'");
    std::istringstream in(listing);
    std::map<std::string, std::size_t> counts;
    std::vector<std::pair<Point, Point>> expectedLines;
    std::string tag;
    while (in >> tag)
    {
        if (tag == "L")
        {
            Point a, b;
            in >> a.x >> a.y >> b.x >> b.y;
            expectedLines.push_back({a, b});
        }
        else
            in >> counts[tag];
    }
    ASSERT_GT(counts["LINE"], 0u) << listing;

    Drawing drawing;
    ASSERT_EQ(ImportDxf(drawing, kForeignDrawing, static_cast<DWORD>(DrawingUnits::Millimeters)), S_OK);
    const auto lines = ItemsOf<Line>(drawing);
    EXPECT_EQ(lines.size(), counts["LINE"]);
    EXPECT_EQ(ItemsOf<Circle>(drawing).size(), counts["CIRCLE"]);
    EXPECT_EQ(ItemsOf<ArcItem>(drawing).size(), counts["ARC"]);
    EXPECT_EQ(ItemsOf<PolyLine>(drawing).size(), counts["LWPOLYLINE"] + counts["POLYLINE"]);
    ASSERT_EQ(lines.size(), expectedLines.size());
    // The whole drawing was moved by one offset: the first line gives it.
    const Point shift = lines[0]->Point1() - expectedLines[0].first * 0.001;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string what = "line " + std::to_string(i);
        ExpectNear(lines[i]->Point1(), expectedLines[i].first * 0.001 + shift, 1e-6, what);
        ExpectNear(lines[i]->Point2(), expectedLines[i].second * 0.001 + shift, 1e-6, what);
    }
    const WorldRect extent = drawing.GetExtent();
    ExpectNear(extent.Centre(), Point{}, 1e-9, "extent centre");
}

// A file that DIME cannot read is answered as a failure and adds nothing, nor moves what the drawing held.
TEST(DxfImport, AFileThatCannotBeReadIsReportedAndImportsNothing)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    const std::string good = dir.file("good.dxf");
    RunPython(dir, "write.py", kDrawingScript, "'" + good + "'");
    const std::string text = ReadFile(good);
    const std::size_t entities = text.find("ENTITIES");
    ASSERT_NE(entities, std::string::npos);

    struct Case
    {
        const char *name;
        std::string content; // empty: no file at all
    };
    const Case cases[] = {
        {"missing file", ""},
        {"not a DXF", "this is no drawing\nat all\n"},
        {"cut inside the entities", text.substr(0, entities + (text.size() - entities) / 2)},
        {"group code that is no number",
         text.substr(0, entities + 20) + "\nxx\nLINE\n" + text.substr(entities + 20)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string("damaged-") + std::to_string(&c - cases) + ".dxf");
        if (!c.content.empty())
            WriteFile(path, c.content);
        Drawing drawing;
        COMPtr<DrawingItem> held = Item<Line>(Point{5, 5}, Point{6, 5});
        drawing.AddItem(held.get(), false);
        EXPECT_EQ(ImportDxf(drawing, path, static_cast<DWORD>(DrawingUnits::Millimeters)), E_FAIL);
        ASSERT_EQ(drawing.Items().size(), 1u);
        EXPECT_EQ(drawing.Items()[0].get(), held.get());
        ExpectNear(static_cast<Line *>(held.get())->Point1(), Point{5, 5}, 0.0, "held line");
    }
}

} // namespace

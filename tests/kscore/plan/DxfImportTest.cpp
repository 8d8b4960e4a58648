#include "PlanTestSupport.h"

#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/DxfCheck.h"
#include "kscore/plan/model/DxfImport.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/PolyLine.h"
#include "tests/common/TestSupport.h"

#include <dime/Input.h>
#include <dime/Model.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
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
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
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
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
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

// DXF text written here, group by group, as a CAD program writes it.
class DxfText
{
public:
    DxfText &Group(int code, const std::string &value)
    {
        mText += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    DxfText &Section(const char *name) { return Group(0, "SECTION").Group(2, name); }
    DxfText &End() { return Group(0, "ENDSEC"); }
    DxfText &Line(double x1, double y1, double x2, double y2)
    {
        return Group(0, "LINE")
            .Group(8, "0")
            .Group(10, Number(x1))
            .Group(20, Number(y1))
            .Group(30, "0")
            .Group(11, Number(x2))
            .Group(21, Number(y2))
            .Group(31, "0");
    }
    // An LWPOLYLINE that declares `declared` points and gives `given` of them.
    DxfText &Lwpolyline(long declared, long given, const char *handle = "2F")
    {
        Group(0, "LWPOLYLINE").Group(5, handle).Group(8, "Walls").Group(90, std::to_string(declared));
        for (long i = 0; i < given; ++i)
            Group(10, std::to_string(i % 100)).Group(20, std::to_string(i / 100));
        return *this;
    }
    DxfText &Insert(const std::string &block, int columns = 1, int rows = 1)
    {
        Group(0, "INSERT").Group(8, "0").Group(2, block).Group(10, "0").Group(20, "0").Group(30, "0");
        if (columns != 1)
            Group(70, std::to_string(columns));
        if (rows != 1)
            Group(71, std::to_string(rows));
        return *this;
    }
    DxfText &Block(const std::string &name)
    {
        return Group(0, "BLOCK")
            .Group(8, "0")
            .Group(2, name)
            .Group(70, "0")
            .Group(10, "0")
            .Group(20, "0")
            .Group(30, "0")
            .Group(3, name);
    }
    DxfText &EndBlock() { return Group(0, "ENDBLK").Group(8, "0"); }
    std::string Whole() { return mText + "0\nEOF\n"; }
    std::string Cut() const { return mText; }

private:
    static std::string Number(double v)
    {
        std::ostringstream text;
        text << v;
        return text.str();
    }
    std::string mText;
};

// A block inserted by the drawing that inserts itself, by the insert `insert` writes into it.
std::string SelfInsertingBlock(const std::function<void(DxfText &)> &insert = [](DxfText &text) {
    text.Insert("LOOP");
})
{
    DxfText text;
    text.Section("BLOCKS").Block("LOOP");
    insert(text);
    return text.EndBlock().End().Section("ENTITIES").Insert("LOOP").End().Whole();
}

// A BLOCK among the drawing's own entities (which the reader walks like an inserted one) that inserts
// itself.
std::string SelfInsertingBlockAmongEntities()
{
    return DxfText()
        .Section("ENTITIES")
        .Block("SELF")
        .Line(0, 0, 1, 0)
        .Insert("SELF")
        .EndBlock()
        .End()
        .Whole();
}

// Blocks inserting each other `depth` deep from the drawing, block k inserting block k + 1.
std::string NestedBlocks(int depth)
{
    DxfText text;
    text.Section("BLOCKS");
    for (int k = 0; k < depth; ++k)
    {
        text.Block("B" + std::to_string(k));
        if (k + 1 < depth)
            text.Insert("B" + std::to_string(k + 1));
        else
            text.Line(0, 0, 1, 0);
        text.EndBlock();
    }
    text.End().Section("ENTITIES").Insert("B0").End();
    return text.Whole();
}

// A block of one line inserted as a grid of `side` x `side` copies: one insert that makes side squared lines.
std::string InsertGrid(int side)
{
    return DxfText()
        .Section("BLOCKS")
        .Block("POST")
        .Line(0, 0, 0, 1)
        .EndBlock()
        .End()
        .Section("ENTITIES")
        .Insert("POST", side, side)
        .End()
        .Whole();
}

// What the DXF reader cannot hold, or what would take a plan past what it stores, is refused before the
// reader sees it: with the reason named for the user, and the drawing as it was. Without the check the
// reader writes before its arrays (a polyline of more than 32,768 points), overruns its buffers (a long
// line, a long number), recurses for ever (a block that inserts itself) or expands an insert grid into
// more items than a plan can store.
TEST(DxfImport, WhatTheReaderCannotHoldIsRefusedWithTheReasonNamed)
{
    TempDir dir;
    struct Case
    {
        const char *name;
        std::string content;
        const char *reason; // a part of the reason the user reads
    };
    const std::string good = DxfText().Section("ENTITIES").Line(0, 0, 1, 1).End().Whole();
    std::string binary("AutoCAD Binary DXF\r\n\x1a", 21);
    binary += std::string(1, '\0') + "\x00\x00SECTION";
    const Case cases[] = {
        {"a polyline of 40,000 points", DxfText().Section("ENTITIES").Lwpolyline(40000, 40000).End().Whole(),
         "the LWPOLYLINE at line 6 (handle 2F, layer Walls) of 40,000 points; the DXF reader takes at most "
         "32,768 points in one polyline"},
        {"a polyline of 32,769 points", DxfText().Section("ENTITIES").Lwpolyline(32769, 32769).End().Whole(),
         "of 32,769 points"},
        {"a polyline giving fewer points than it declares",
         DxfText().Section("ENTITIES").Lwpolyline(5, 2).End().Whole(), "declares 5 points but gives 2"},
        // Found by fuzzing: the reader keeps the count and makes no point arrays at all.
        {"a polyline declaring points and giving none",
         DxfText().Section("ENTITIES").Lwpolyline(37, 0).End().Whole(), "declares 37 points but gives 0"},
        {"a polyline declaring its points after giving them",
         DxfText()
             .Section("ENTITIES")
             .Group(0, "LWPOLYLINE")
             .Group(10, "0")
             .Group(20, "0")
             .Group(10, "1")
             .Group(20, "1")
             .Group(90, "2")
             .End()
             .Whole(),
         "declares 2 points but gives 0"},
        {"a block that inserts itself", SelfInsertingBlock(), "block \"LOOP\" inserts itself"},
        // Found by fuzzing: the reader keeps a block open across the end of its section, up to its ENDBLK.
        {"a block that inserts itself after its section ended",
         DxfText()
             .Section("BLOCKS")
             .Block("LOOP")
             .Line(0, 0, 1, 0)
             .End()
             .Section("ENTITIES")
             .Insert("LOOP")
             .EndBlock()
             .End()
             .Section("ENTITIES")
             .Insert("LOOP")
             .End()
             .Whole(),
         "block \"LOOP\" inserts itself"},
        // Found by fuzzing: the reader takes an insert's block from its last group 2 and passes a group 3
        // over.
        {"a block that inserts itself named by its insert's last group 2",
         SelfInsertingBlock([](DxfText &text) {
             text.Group(0, "INSERT").Group(3, "OTHER").Group(2, "OTHER").Group(2, "LOOP");
         }),
         "block \"LOOP\" inserts itself"},
        // Found by fuzzing: the reader's names end at a NUL.
        {"a block that inserts itself by a name with a NUL in it",
         SelfInsertingBlock([](DxfText &text) { text.Insert(std::string("LOOP\0tail", 9)); }),
         "block \"LOOP\" inserts itself"},
        // Found by fuzzing: the reader walks a BLOCK met among the drawing's entities as if it were inserted.
        {"a block among the drawing's entities that inserts itself", SelfInsertingBlockAmongEntities(),
         "block \"SELF\" inserts itself"},
        {"blocks that insert each other",
         DxfText()
             .Section("BLOCKS")
             .Block("A")
             .Line(0, 0, 1, 0)
             .Insert("B")
             .EndBlock()
             .Block("B")
             .Insert("A")
             .EndBlock()
             .End()
             .Section("ENTITIES")
             .Insert("A")
             .End()
             .Whole(),
         "block \"A\" inserts itself (through \"B\")"},
        {"blocks nested 200 deep", NestedBlocks(200), "more than 128 deep"},
        {"an insert grid of a billion lines", InsertGrid(32767),
         "makes 1,073,676,289 lines, circles, arcs and polylines; a plan holds at most 1,048,576 items"},
        {"a line longer than the reader's buffer",
         DxfText().Section("ENTITIES").Group(0, "TEXT").Group(1, std::string(5000, 'x')).End().Whole(),
         "Line 8 is longer than the DXF reader takes"},
        {"a number longer than the reader's buffer",
         DxfText().Section("ENTITIES").Group(0, "LINE").Group(10, std::string(600, '7')).End().Whole(),
         "Line 8 holds a number longer than the DXF reader takes"},
        {"an empty file", "", "The file is empty"},
        {"blank lines", "\n\n\n", "where a group code belongs"},
        {"a binary drawing", binary, "binary DXF drawing"},
        {"a file cut after an entity", DxfText().Section("ENTITIES").Line(0, 0, 1, 1).Cut(),
         "seems cut short"},
        {"a file cut inside a group", good.substr(0, good.size() - 6), "seems cut short"},
        // Found by fuzzing: the reader reads through a null pointer at the end of a file cut inside a block.
        {"a file cut inside a block",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nBAR\n70\n0\n10\n0\n20\n0\n30\n0\n"
         "0\nLINE\n8\n0\n10\n0\n200\nSECTION\n2\nBLOC\n0\n",
         "seems cut short"},
        // The reader reads on to the end of the file for a block's ENDBLK.
        {"a block never ended", DxfText().Section("BLOCKS").Block("BAR").Line(0, 0, 1, 0).End().Whole(),
         "The drawing holds the BLOCK at line 6 (layer 0) that is never ended (ENDBLK)."},
        // A polyline left open in a file that is not cut short the reader refuses by itself.
        {"a polyline never ended",
         DxfText()
             .Section("ENTITIES")
             .Group(0, "POLYLINE")
             .Group(66, "1")
             .Group(0, "VERTEX")
             .Group(10, "0")
             .Group(20, "0")
             .End()
             .Whole(),
         "The DXF reader stopped at line"},
        {"a group code that is no number", "0\nSECTION\nxx\nENTITIES\n", "holds \"xx\" where a group code"},
        {"text that is no drawing", "this is no drawing\n", "where a group code belongs"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("refused-" + std::to_string(&c - cases) + ".dxf");
        WriteFile(path, c.content);
        Drawing drawing;
        COMPtr<DrawingItem> held = Item<Line>(Point{5, 5}, Point{6, 5});
        drawing.AddItem(held.get(), false);
        std::string reason;
        EXPECT_EQ(ImportDxf(drawing, path, static_cast<DWORD>(DrawingUnits::Meters), &reason), E_FAIL);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        ASSERT_EQ(drawing.Items().size(), 1u);
        EXPECT_EQ(drawing.Items()[0].get(), held.get());
    }
}

// The loop and depth of inserts are looked for again in the model the reader made, where each insert points
// at the block the reader follows, whatever the check before the reader made of the names: here the model
// is read without that check.
TEST(DxfImport, TheReadersModelIsRefusedForAnInsertLoopOrNestingTooDeep)
{
    TempDir dir;
    struct Case
    {
        const char *name;
        std::string content;
        const char *refusal; // a part of it; empty: none
    };
    const Case cases[] = {
        {"a block that inserts itself", SelfInsertingBlock(), "block \"LOOP\" inserts itself"},
        {"a block among the drawing's entities that inserts itself", SelfInsertingBlockAmongEntities(),
         "block \"SELF\" inserts itself"},
        {"blocks nested 129 deep", NestedBlocks(129), "nested more than 128 deep"},
        {"blocks nested 128 deep", NestedBlocks(128), ""},
        {"one block inserted twice", InsertGrid(2), ""},
        {"no inserts", DxfText().Section("ENTITIES").Line(0, 0, 1, 1).End().Whole(), ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("model-" + std::to_string(&c - cases) + ".dxf");
        WriteFile(path, c.content);
        dimeInput input;
        ASSERT_TRUE(input.setFile(path.c_str()));
        dimeModel model;
        ASSERT_TRUE(model.read(&input));
        const std::string refusal = CheckDxfInserts(model);
        if (*c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        else
            EXPECT_EQ(refusal, "");
    }
}

// Right at the limits the drawing imports whole: a polyline of 32,768 points, blocks 128 deep, an insert
// grid (one of exactly as many lines as a plan holds passes the check), an "EOF" inside a section (an
// entity the reader skips), lines ended by CR LF.
TEST(DxfImport, DrawingsRightAtTheLimitsImportWhole)
{
    TempDir dir;
    struct Case
    {
        const char *name;
        std::string content;
        std::size_t items;
        std::size_t points; // of the first item, when a polyline
    };
    const Case cases[] = {
        {"a polyline of 32,768 points", DxfText().Section("ENTITIES").Lwpolyline(32768, 32768).End().Whole(),
         1, 32768},
        {"blocks nested 128 deep", NestedBlocks(128), 1, 0},
        {"an insert grid of 100 x 100 lines", InsertGrid(100), 10000, 0},
        {"an end marker inside a section",
         DxfText().Section("ENTITIES").Line(0, 0, 1, 1).Group(0, "EOF").Line(1, 1, 2, 2).End().Whole(), 2, 0},
        {"lines ended by CR LF",
         [] {
             std::string text = DxfText().Section("ENTITIES").Line(0, 0, 1, 1).End().Whole();
             std::string crlf;
             for (char ch : text)
                 crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
             return crlf;
         }(),
         1, 0},
    };
    // An insert grid of exactly as many lines as a plan holds passes the check.
    const std::string grid = dir.file("grid.dxf");
    WriteFile(grid, InsertGrid(1024));
    const DxfCheck check = CheckDxfFile(grid);
    EXPECT_EQ(check.refusal, "");
    EXPECT_EQ(check.items, Drawing::kMaxItems);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("limit-" + std::to_string(&c - cases) + ".dxf");
        WriteFile(path, c.content);
        Drawing drawing;
        std::string reason;
        ASSERT_EQ(ImportDxf(drawing, path, static_cast<DWORD>(DrawingUnits::Meters), &reason), S_OK)
            << reason;
        ASSERT_EQ(drawing.Items().size(), c.items);
        if (c.points)
        {
            auto *polyline = dynamic_cast<PolyLine *>(drawing.Items()[0].get());
            ASSERT_NE(polyline, nullptr);
            EXPECT_EQ(polyline->Points().size(), c.points);
        }
    }
}

// The check refuses no drawing that a CAD program writes: every drawing of the parts library Debian ships
// with one passes it.
TEST(DxfImport, EveryDrawingOfACadProgramsLibraryPassesTheCheck)
{
    const std::filesystem::path library = std::filesystem::path(kForeignDrawing).parent_path().parent_path();
    ASSERT_TRUE(std::filesystem::is_directory(library)) << library << " (librecad-data) is missing";
    std::size_t checked = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(library))
    {
        if (entry.path().extension() != ".dxf")
            continue;
        const DxfCheck check = CheckDxfFile(entry.path().string());
        EXPECT_EQ(check.refusal, "") << entry.path();
        EXPECT_FALSE(check.cancelled);
        ++checked;
    }
    EXPECT_GT(checked, 100u);
}

// The reader's progress is heard in every stage, and a stop in any of them imports nothing.
TEST(DxfImport, ProgressIsToldAndAStopImportsNothing)
{
    TempDir dir;
    DxfText text;
    text.Section("ENTITIES");
    for (int i = 0; i < 20000; ++i)
        text.Line(i, 0, i, 1);
    const std::string path = dir.file("many.dxf");
    WriteFile(path, text.End().Whole());

    class Watch final : public WorkProgress
    {
    public:
        explicit Watch(std::string stopIn) : mStopIn(std::move(stopIn)) {}
        void Stage(const std::string &text) override { stages.push_back(text); }
        bool Advance(std::uint64_t done, std::uint64_t total) override
        {
            ++advances[stages.empty() ? std::string() : stages.back()];
            EXPECT_LE(done, total);
            return stages.empty() || stages.back() != mStopIn;
        }
        std::vector<std::string> stages;
        std::map<std::string, int> advances;

    private:
        std::string mStopIn;
    };
    Watch whole("");
    Drawing drawing;
    ASSERT_EQ(ImportDxf(drawing, path, static_cast<DWORD>(DrawingUnits::Meters), nullptr, &whole), S_OK);
    EXPECT_EQ(drawing.Items().size(), 20000u);
    const std::vector<std::string> stages{"Checking the drawing", "Reading the drawing",
                                          "Making the plan's items"};
    EXPECT_EQ(whole.stages, stages);
    for (const std::string &stage : stages)
        EXPECT_GT(whole.advances[stage], 0) << stage;
    for (const std::string &stage : stages)
    {
        Watch stopping(stage);
        Drawing untouched;
        EXPECT_EQ(ImportDxf(untouched, path, static_cast<DWORD>(DrawingUnits::Meters), nullptr, &stopping),
                  E_ABORT)
            << stage;
        EXPECT_TRUE(untouched.Items().empty()) << stage;
    }
}

} // namespace

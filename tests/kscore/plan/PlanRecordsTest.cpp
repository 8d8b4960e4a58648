// The plan's records in the framework's real streams: a layered plan with every kind of record, byte for
// byte, read back through the class objects the core registers, and damaged plans refused.

#include "PlanTestSupport.h"

#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/PlanItemClasses.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/plan/PlanReaderExercise.h"
#include "tests/zafcore/messages/MessageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Low byte first, so 6 becomes 06 00.
Bytes U16(WORD v)
{
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
}
Bytes Dbl(double v)
{
    Bytes b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
}
// Sixteen bytes a point, x before y, with no count in front; the caller writes the count where its
// record has one.
Bytes Pts(std::initializer_list<Point> points)
{
    Bytes b;
    for (const Point &p : points)
        b = b + Dbl(p.x) + Dbl(p.y);
    return b;
}
// The item record of version 4.
Bytes ItemRecord(std::initializer_list<Point> points, DWORD layer, WORD itemClass)
{
    // Two points make 52 bytes: 4 + 4 + 32 + 2 + 4 + 4 + 2. An item given no layer has 0xFFFFFFFF
    // in that field, and one given no item class has 0xFFFF.
    return U32(4) + U32(static_cast<DWORD>(points.size())) + Pts(points) + Hex("00 00") + U32(1) +
           U32(layer) + U16(itemClass);
}
// Positions in the stream count from its start, so an offset into the data becomes a stream
// position by adding these 16 bytes.
constexpr std::size_t kHeader = 16;

// Appends one object's first occurrence as the stream writes it: its tag, its class word, its record and
// the position of its class word.
class Expected
{
public:
    Bytes bytes;
    // Raised before use, so the first tag is 0x80000001. Nested objects share the count: the group
    // is 4, its circle and rectangle 5 and 6, and the polyline after them 7.
    DWORD objects = 0;
    Expected &operator+=(const Bytes &b)
    {
        bytes = bytes + b;
        return *this;
    }
    // The position is taken after the tag and before the class word. With 100 bytes already
    // written, the tag fills 100 to 103, the class word starts at 104 and the position written
    // after the record is 120. The record callback may call Object again, so a container's
    // children lie wholly between its class word and its closing position.
    template <class Record> void Object(WORD classNumber, Record record)
    {
        bytes = bytes + U32(0x80000000u + ++objects);
        const auto classPosition = static_cast<DWORD>(kHeader + bytes.size());
        bytes = bytes + U32(classNumber);
        record();
        bytes = bytes + U32(classPosition);
    }
};

// PlanBytes spells out by hand what this plan saves, so a change to a value or to the order here
// needs the same change there. The circle and the rectangle reach the drawing only through the
// group.
struct Plan
{
    COMPtr<CLayeredDrawing> drawing{new CLayeredDrawing};
    COMPtr<Line> line = Make<Line>(Point{0, 0}, Point{2, 0});
    COMPtr<ArcItem> arc = Make<ArcItem>();
    COMPtr<TextItem> text = Make<TextItem>();
    COMPtr<Circle> circle = Make<Circle>(Point{5, 5}, 1.0);
    COMPtr<RectangleItem> rect = Make<RectangleItem>(Point{4, 6}, Point{7, 3});
    COMPtr<GroupItem> group;
    COMPtr<PolyLine> poly = Make<PolyLine>(std::vector<Point>{{0, 0}, {1, 1}, {2, 0}}, true);

    Plan()
    {
        // A plan kept "Active Only" stays so.
        drawing->SetLayerMode(0);
        // Layers get their ids in the order they are added, 0 to 2, and the SetLayer calls below
        // refer to those ids.
        drawing->AddLayer(ORX::String("Stage"), 0xFF102030);
        drawing->AddLayer(ORX::String("Truss"), 0xFF000000);
        drawing->AddLayer(ORX::String("Notes"), 0xFFFF0000);
        drawing->SetItemClass(ORX::String("Intensities"), 0, true);
        drawing->SetItemClass(ORX::String("Channels"), 1, false);
        line->SetLayer(0);
        line->SetItemClass(1);
        // Centre (1, 1) with one end to its right and one straight above: a quarter circle, the 90
        // degrees checked after reading back. The points are written directly, so the angles are
        // brought up to date afterwards.
        arc->PointsMutable() = {{1, 1}, {2, 1}, {1, 2}};
        arc->UpdateAngles();
        arc->SetLayer(1);
        text->SetPoint1({0, 3});
        text->SetPoint2({2, 2});
        text->SetText(ORX::String("Stage left"));
        text->SetLayer(2);
        group = Make<GroupItem>(
            DrawingItemContainer{COMPtr<DrawingItem>(circle.get()), COMPtr<DrawingItem>(rect.get())});
        group->SetLayer(0);
        poly->SetLayer(1);
        std::size_t place = 0;
        // This order gives the places 0 to 4, which the tests use to find the arc at 1 and the
        // group at 3.
        for (DrawingItem *item :
             std::initializer_list<DrawingItem *>{line.get(), arc.get(), text.get(), group.get(), poly.get()})
            drawing->InsertItem(place++, item, false);
    }
};

Bytes LayerRecord(const char *name, DWORD id, DWORD argb)
{
    // Only the name, the id and the colour differ between layers; the other fields are the same in
    // all three records.
    return U16(1) + U32(1) + stringForm(name) + U32(1) + U32(id) + U32(1) + U32(1) + U32(argb) +
           Hex("01 01 00");
}

Bytes PlanBytes()
{
    Expected e;
    e += U32(2) + U16(0) + U32(3) + LayerRecord("Stage", 0, 0xFF102030) +
         LayerRecord("Truss", 1, 0xFF000000) + LayerRecord("Notes", 2, 0xFFFF0000) + U32(1) + U32(0);
    // The 5 counts top-level items only. The group's list below opens with the same fields and its
    // own count of 2.
    e += U32(2) + Bytes(16, 0) + Hex("00 00") + U32(5);
    e.Object(Line::kClassNumber, [&] { e += ItemRecord({{0, 0}, {2, 0}}, 0, 1); });
    e.Object(ArcItem::kClassNumber, [&] { e += ItemRecord({{1, 1}, {2, 1}, {1, 2}}, 1, 0xFFFF); });
    e.Object(TextItem::kClassNumber, [&] {
        // The fixture never sets 0.003, so a change to what the text item writes by itself shows
        // up here.
        e += ItemRecord({{0, 3}, {2, 2}}, 2, 0xFFFF) + U32(1) + Dbl(0.003) + stringForm("Stage left");
    });
    e.Object(GroupItem::kClassNumber, [&] {
        // These corners are the box round both children: the circle covers 4 to 6 each way, the
        // rectangle 4 to 7 across and 3 to 6 up.
        e += U32(1) + ItemRecord({{4, 6}, {7, 3}}, 0, 0xFFFF);
        e += U32(2) + Bytes(16, 0) + Hex("00 00") + U32(2);
        // Children are stored relative to the group's first corner (4, 6): the centre (5, 5)
        // becomes (1, -1), and the point one radius to its right, (6, 5), becomes (2, -1).
        e.Object(Circle::kClassNumber, [&] { e += ItemRecord({{1, -1}, {2, -1}}, 0xFFFFFFFF, 0xFFFF); });
        e.Object(RectangleItem::kClassNumber, [&] {
            e += ItemRecord({{0, 0}, {3, -3}}, 0xFFFFFFFF, 0xFFFF);
        });
        e += U16(1) + U16(6) + Dbl(1.0);
    });
    e.Object(PolyLine::kClassNumber, [&] {
        e += U32(3) + ItemRecord({{0, 0}, {1, 1}, {2, 0}}, 1, 0xFFFF) + Hex("01");
    });
    // The same fields close the group's list above; here they close the drawing's, so they follow
    // the last item.
    e += U16(1) + U16(6) + Dbl(1.0);
    // After the leading 2, each item class is its slot, a word of 1, its name and a byte for the
    // flag given to SetItemClass.
    e += U16(2) + U16(0) + U16(1) + stringForm("Intensities") + Hex("01") + U16(1) + U16(1) +
         stringForm("Channels") + Hex("00");
    return e.bytes;
}

class PlanRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterModelTestClasses(); }
};

TEST_F(PlanRecordsTest, ALayeredPlanIsWrittenByteForByteAndReadsBackTheSame)
{
    Plan plan;
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(plan.drawing->Save(out.get()), S_OK);
    const Bytes expected = PlanBytes();
    EXPECT_BYTES(DataBytes(out.get()), expected);

    // Saved a second time because loading needs the header and tables, which DataBytes leaves out.
    const Bytes whole = CompleteStream([&](IBinOutStream *s) { plan.drawing->Save(s); });
    COMPtr<IBinInStream> in = InputStream(whole);
    ASSERT_TRUE(in);
    COMPtr<CLayeredDrawing> back(new CLayeredDrawing);
    ASSERT_EQ(back->Load(in.get()), S_OK);
    ASSERT_EQ(back->Items().size(), 5u);
    auto *group = dynamic_cast<GroupItem *>(back->Items()[3].get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Contents().Items().size(), 2u);
    auto *arc = dynamic_cast<ArcItem *>(back->Items()[1].get());
    ASSERT_NE(arc, nullptr);
    // The arc's record holds three points and no angle, so the sweep has to be worked out from the
    // points on loading.
    EXPECT_NEAR(arc->Sweep(), 90.0f, 1e-3);
    COMPtr<IBinOutStream> again = NewMemoryStream();
    ASSERT_EQ(back->Save(again.get()), S_OK);
    EXPECT_BYTES(DataBytes(again.get()), expected);
}

// A plan read into a drawing that has layers and item classes of its own holds the stream's only, and saves
// as the stream's plan did.
TEST_F(PlanRecordsTest, APlanReadOverAnotherHoldsOnlyWhatItsStreamHolds)
{
    Plan plan;
    const Bytes whole = CompleteStream([&](IBinOutStream *s) { plan.drawing->Save(s); });
    COMPtr<CLayeredDrawing> other(new CLayeredDrawing);
    other->AddLayer(ORX::String("Old"), 0xFF000000);
    // Slots 0 and 1 are also in the stream, while 2, 3 and 9 are not. A load that only overwrote
    // matching slots would leave those three behind and fail the count of 2.
    for (DWORD slot : {0u, 1u, 2u, 3u, 9u})
        other->SetItemClass(ORX::String("Old class"), slot, true);
    COMPtr<IBinInStream> in = InputStream(whole);
    ASSERT_TRUE(in);
    ASSERT_EQ(other->Load(in.get()), S_OK);
    EXPECT_EQ(other->CountItemClasses(), 2u);
    COMPtr<IBinOutStream> again = NewMemoryStream();
    ASSERT_EQ(other->Save(again.get()), S_OK);
    EXPECT_BYTES(DataBytes(again.get()), PlanBytes());
}

TEST_F(PlanRecordsTest, DamagedPlansAreRefused)
{
    Plan plan;
    const Bytes whole = CompleteStream([&](IBinOutStream *s) { plan.drawing->Save(s); });
    const Bytes data = PlanBytes();
    // Where the line's point count sits: after the layers, the drawing's head, the tag and the class word
    // and the item record's version.
    const Bytes head = Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size()));
    // Zero means not found; a real match is at least 20, the header plus the version field.
    std::size_t lineCount = 0;
    // Forty bytes, matched by content so that the layer records in front may change length. The
    // polyline shares the version but has three points, so it cannot match.
    const Bytes lineStart = U32(4) + U32(2) + Pts({{0, 0}, {2, 0}});
    for (std::size_t i = 0; i + lineStart.size() <= head.size(); ++i)
        if (std::equal(lineStart.begin(), lineStart.end(), head.begin() + static_cast<std::ptrdiff_t>(i)))
        {
            lineCount = kHeader + i + 4;
            break;
        }
    ASSERT_NE(lineCount, 0u);
    struct Case
    {
        const char *name;
        std::size_t at;
        BYTE value;
    };
    // Each case overwrites one byte. The count 02 00 00 00 becomes 3 through its low byte, or
    // 0x01000002, which is 16,777,218, through its high byte; four bytes earlier the version goes
    // from 4 to 9.
    const Case cases[] = {
        {"a line of three points", lineCount, 3},
        {"a line of 2^24 points", lineCount + 3, 1},
        {"a newer item record", lineCount - 4, 9},
    };
    for (const Case &c : cases)
    {
        Bytes damaged = whole;
        damaged[c.at] = c.value;
        COMPtr<IBinInStream> in = InputStream(damaged);
        // The header and tables are intact here, so the stream must open and the refusal has to
        // come from Load.
        ASSERT_TRUE(in) << c.name;
        COMPtr<CLayeredDrawing> back(new CLayeredDrawing);
        EXPECT_TRUE(FAILED(back->Load(in.get()))) << c.name;
    }
    for (std::size_t cut : {kHeader + 40, kHeader + data.size() / 2, kHeader + data.size() - 3})
    {
        Bytes truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        COMPtr<IBinInStream> in = InputStream(truncated);
        // A cut stream has lost its tables as well, so failing to open counts as a refusal too.
        if (!in)
            continue;
        COMPtr<CLayeredDrawing> back(new CLayeredDrawing);
        EXPECT_TRUE(FAILED(back->Load(in.get()))) << "cut at " << cut;
    }
}

TEST_F(PlanRecordsTest, TheReaderExerciseRoundTripsAPlanAndRefusesDamage)
{
    Plan plan;
    const Bytes whole = CompleteStream([&](IBinOutStream *s) { plan.drawing->Save(s); });
    const PlanReadOutcome good = ExercisePlanDrawing(whole);
    EXPECT_EQ(good.read, S_OK);
    EXPECT_TRUE(good.roundTripped);
    struct Case
    {
        const char *name;
        Bytes bytes;
    };
    std::vector<Case> cases = {{"empty", {}}, {"header only", Bytes(whole.begin(), whole.begin() + kHeader)}};
    // Inputs kept from the fuzz target's runs.
    const std::filesystem::path folder = std::filesystem::path(KESTRANE_TEST_DATA_DIR) / "plan";
    // Without the folder the test still runs on the two inputs built above.
    if (std::filesystem::exists(folder))
        for (const auto &entry : std::filesystem::directory_iterator(folder))
        {
            std::ifstream file(entry.path(), std::ios::binary);
            cases.push_back({"kept input", Bytes(std::istreambuf_iterator<char>(file), {})});
        }
    for (const Case &c : cases)
    {
        const PlanReadOutcome outcome = ExercisePlanDrawing(c.bytes);
        // Kept inputs may be valid or damaged, so either outcome passes; what fails is a drawing
        // that loads but does not write the same data again.
        EXPECT_TRUE(FAILED(outcome.read) || outcome.roundTripped) << c.name;
    }
}

} // namespace

/*
 * Exercises the drawing items without a window: where they are hit, which grips and snap points
 * they offer, how cloning and grouping treat the items they hold, and which binary records they
 * accept. Most tests run one loop over a table whose row names end up in the failure messages. The
 * record tests either build bytes by hand with the Put helpers or take them from Save, then pass
 * them to Load through a ByteInStream. Where a load should succeed, several of them also require
 * Left() to be 0, which shows that the reader and the record agree on the length.
 */
#include "ByteStreams.h"
#include "PlanTestSupport.h"

#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/GroupItem.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/PolyLine.h"
#include "kscore/plan/model/TextItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

// Writes the low byte first whatever the host's byte order, so 0x80000000 becomes 00 00 00 80. The
// damaged-record test relies on this when it patches single bytes.
void PutU32(ByteVector &b, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(ByteVector &b, WORD v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies the bytes as the host holds them, without the shifting of the two integer helpers, so the
// result matches their low-byte-first order on a little-endian host.
void PutDouble(ByteVector &b, double v)
{
    std::uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
}

TEST(WorldRectTest, PointsOnTheEdgesCountInXButNotInY)
{
    struct Case
    {
        const char *name;
        Point p;
        bool inside;
    };
    // The members are left, top, right, bottom with y growing upwards, so this covers x from 0 to
    // 4 and y from 0 to 2.
    const WorldRect r{0, 2, 4, 0};
    const Case cases[] = {
        {"middle", {2, 1}, true},    {"left edge", {0, 1}, true},    {"right edge", {4, 1}, true},
        {"top edge", {2, 2}, false}, {"bottom edge", {2, 0}, false}, {"left of it", {-0.01, 1}, false},
        {"corner", {0, 0}, false},   {"above", {2, 2.5}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.name;
    // The y comparison is strict on both sides, so with top and bottom both 1 no y can lie between
    // them, not even 1 itself.
    EXPECT_FALSE((WorldRect{0, 1, 4, 1}).Contains(Point{2, 1})) << "a zero-height rectangle holds nothing";
}

TEST(GripTest, BoxGripsArePlacedClockwiseFromTheTopLeft)
{
    struct Case
    {
        int index;
        Point at;
        int placement;
    };
    // Point 1 is the bottom right corner and point 2 the top left, so the grip order has to come
    // from the sorted box, not from the order of the stored points. Grip 1, for example, is the
    // middle of the top edge: ((0 + 4) / 2, 3).
    auto rect = Make<RectangleItem>(Point{4, 1}, Point{0, 3});
    const Case cases[] = {{0, {0, 3}, 1}, {1, {2, 3}, 2}, {2, {4, 3}, 3}, {3, {4, 2}, 4},
                          {4, {4, 1}, 5}, {5, {2, 1}, 6}, {6, {0, 1}, 7}, {7, {0, 2}, 8}};
    for (const Case &c : cases)
    {
        Grip grip;
        ASSERT_TRUE(rect->GetHandle(c.index, &grip)) << c.index;
        EXPECT_EQ(grip.point, c.at) << c.index;
        EXPECT_EQ(grip.placement, c.placement) << c.index;
    }
    Grip grip;
    // A box has eight grips, 0 to 7, so index 8 is the first one past the end.
    EXPECT_FALSE(rect->GetHandle(8, &grip));
}

TEST(GripTest, GripBoxesLieBesideTheirPointByPlacement)
{
    // Placement 0 centres a box of side 2s on the point. Placements 1 to 8 push it from the grip
    // into the shape: 1, the top left corner, spans x 10 to 12 and y 10 down to 8, while 5, the
    // bottom right, spans x 8 to 10 and y 12 down to 10.
    struct Case
    {
        int placement;
        WorldRect box;
    };
    // s = 1 around the point (10, 10); downwards on screen is smaller y.
    const Case cases[] = {
        {0, {9, 11, 11, 9}},  {1, {10, 10, 12, 8}},  {2, {9, 10, 11, 8}},
        {3, {8, 10, 10, 8}},  {4, {8, 11, 10, 9}},   {5, {8, 12, 10, 10}},
        {6, {9, 12, 11, 10}}, {7, {10, 12, 12, 10}}, {8, {10, 11, 12, 9}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GripBox(Grip{{10, 10}, c.placement, 0}, 1.0), c.box) << "placement " << c.placement;
}

TEST(GripTest, DraggingATopMiddleGripMovesOnlyTheTopEdge)
{
    struct Case
    {
        const char *name;
        Point p1;
        Point p2;
        // Lies a little inside the grip's box, because points on its upper and lower edges do not
        // count. With s = 0.1 the top middle grip at (2, 2) covers x 1.9 to 2.1 and y 1.8 to 2,
        // which holds (2, 1.95).
        Point grab;
        Point drop;
        Point want1;
        Point want2;
    };
    const double s = 0.1;
    const Case cases[] = {
        {"top middle, point 1 on top", {0, 2}, {4, 0}, {2, 1.95}, {3, 5}, {0, 5}, {4, 0}},
        {"top middle, point 2 on top", {0, 0}, {4, 2}, {2, 1.95}, {3, 5}, {0, 0}, {4, 5}},
        {"bottom right corner", {0, 2}, {4, 0}, {3.95, 0.05}, {6, -1}, {0, 2}, {6, -1}},
        {"left middle", {0, 2}, {4, 0}, {0.05, 1}, {-3, 7}, {-3, 2}, {4, 0}},
    };
    for (const Case &c : cases)
    {
        auto rect = Make<RectangleItem>(c.p1, c.p2);
        int index = -1;
        ASSERT_TRUE(rect->FindHandle(c.grab, s, &index)) << c.name;
        // The drag has to change whichever stored point holds the edge. With point 2 on top,
        // dropping the top middle grip at (3, 5) turns (4, 2) into (4, 5): the drop's x is ignored
        // and point 1 stays.
        rect->DragHandle(c.drop, index);
        EXPECT_EQ(rect->Point1(), c.want1) << c.name;
        EXPECT_EQ(rect->Point2(), c.want2) << c.name;
    }
    int index = 0;
    auto line = Make<Line>(Point{0, 0}, Point{1, 1});
    EXPECT_TRUE(line->FindHandle({0, 0}, s, &index));
    EXPECT_EQ(index, 0);
    // The line's middle is a snap point but not a grip. A miss has to overwrite the index with -1,
    // so the 0 left by the hit before it cannot pass for a result.
    EXPECT_FALSE(line->FindHandle({0.5, 0.5}, s, &index));
    EXPECT_EQ(index, -1);
}

TEST(ItemHitTest, EachShapeIsHitWhereItIsDrawn)
{
    struct Case
    {
        const char *name;
        // Held through the base class, so one loop can test all shapes. The rows are const, but
        // the items they point to are not, which lets the pipes and the text box be placed after
        // the table is built.
        COMPtr<DrawingItem> item;
        Point p;
        bool hit;
    };
    // A line at y = 1 is therefore hit at 1.01 and missed at 1.2. An outline shape such as the
    // rectangle is missed in its middle, whereas the ellipse is hit there.
    const double t = 0.05;
    const Case cases[] = {
        {"horizontal line on it", Item<Line>(Point{0, 1}, Point{2, 1}), {1, 1.01}, true},
        {"horizontal line beside it", Item<Line>(Point{0, 1}, Point{2, 1}), {1, 1.2}, false},
        {"rectangle outline", Item<RectangleItem>(Point{0, 2}, Point{2, 0}), {0.01, 1}, true},
        {"rectangle middle", Item<RectangleItem>(Point{0, 2}, Point{2, 0}), {1, 1}, false},
        {"ellipse box middle", Item<EllipseX>(Point{0, 2}, Point{2, 0}), {1, 1}, true},
        {"ellipse box corner", Item<EllipseX>(Point{0, 2}, Point{2, 0}), {0.01, 1.98}, true},
        {"circle rim", Item<Circle>(Point{1, 1}, 1.0), {2.01, 1}, true},
        {"circle centre", Item<Circle>(Point{1, 1}, 1.0), {1, 1}, false},
        {"arc 350 to 10 at 0", Item<ArcItem>(Point{}, 1.0, ToRadians(350), ToRadians(10)), {1, 0.001}, true},
        {"arc 350 to 10 at 180",
         Item<ArcItem>(Point{}, 1.0, ToRadians(350), ToRadians(10)),
         {-1, 0.001},
         false},
        {"polyline segment",
         Item<PolyLine>(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}}, true),
         {1, 0.5},
         true},
        {"polyline closing segment",
         Item<PolyLine>(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}}, true),
         {0.5, 0.5},
         false},
        {"empty polyline", Item<PolyLine>(), {0, 0}, false},
        {"pipe second line", Item<ParallelLine>(0.5), {0.5, 0.49}, true},
        {"text box", Item<TextItem>(), {0.5, 0.5}, true},
        // A level pipe's lines are the edges of its bounds.
        {"level pipe on its first line", Item<ParallelLine>(0.5), {0.5, 0.0}, true},
        {"level pipe just below its first line", Item<ParallelLine>(0.5), {0.5, -0.04}, true},
        {"level pipe just above its second line", Item<ParallelLine>(0.5), {0.5, 0.54}, true},
        {"level pipe beside it", Item<ParallelLine>(0.5), {0.5, -0.2}, false},
        {"level pipe between its lines", Item<ParallelLine>(0.5), {0.5, 0.25}, false},
    };
    // These are row positions in the table: 13 and 15 to 19 are the straight pipes, 14 below is
    // the text box. Inserting or moving a row means renumbering them, because static_cast does not
    // check that the row really holds that type.
    for (std::size_t pipeCase : {13u, 15u, 16u, 17u, 18u, 19u})
    {
        auto &pipe = static_cast<ParallelLine &>(*cases[pipeCase].item.get());
        // The constructor sets just the width, so the points follow here. The pipe's lines then
        // lie at y = 0 and y = 0.5. Hits at -0.04 and 0.54 fall outside those bounds but within
        // the tolerance of 0.05, so a quick bounds check that is not widened by the tolerance
        // would lose them.
        pipe.SetPoint1({0, 0});
        pipe.SetPoint2({1, 0});
    }
    auto &text = static_cast<TextItem &>(*cases[14].item.get());
    text.SetPoint1({0, 1});
    text.SetPoint2({1, 0});
    for (const Case &c : cases)
        EXPECT_EQ(c.item->HitTest(c.p, t, false) != nullptr, c.hit) << c.name;
}

TEST(ItemGeometryTest, AnglesUsePi)
{
    auto pipe = Make<ParallelLine>(0.5);
    pipe->SetPoint1({0, 0});
    pipe->SetPoint2({1, 0});
    // The second line lies one width to the left of the direction from point 1 to point 2: going
    // from (0, 0) to (1, 0) with width 0.5 puts it at y = 0.5.
    const auto [a, b] = pipe->OffsetSegment();
    EXPECT_NEAR(a.x, 0.0, 1e-12);
    EXPECT_NEAR(a.y, 0.5, 1e-12);
    EXPECT_NEAR(b.x, 1.0, 1e-12);

    struct Case
    {
        const char *name;
        // Given in degrees and converted for the constructor, which takes radians; StartAngle and
        // Sweep answer in degrees again. The sweep runs counterclockwise and wraps at 360: from
        // 350 to 10 it is 10 - 350 + 360 = 20. Equal ends mean a full turn of 360, not an empty
        // arc.
        double start;
        double end;
        float wantStart;
        float wantSweep;
    };
    const Case cases[] = {
        {"quarter", 0, 90, 0.0f, 90.0f},
        {"through zero", 350, 10, 350.0f, 20.0f},
        {"equal ends make a circle", 45, 45, 45.0f, 360.0f},
        {"half from 90", 90, 270, 90.0f, 180.0f},
    };
    for (const Case &c : cases)
    {
        ArcItem *arc = new ArcItem(Point{5, 5}, 2.0, ToRadians(c.start), ToRadians(c.end));
        // Keeps the item alive for this pass, while the typed pointer gives access to the arc's
        // own methods.
        COMPtr<DrawingItem> held(arc);
        EXPECT_NEAR(arc->StartAngle(), c.wantStart, 1e-3) << c.name;
        EXPECT_NEAR(arc->Sweep(), c.wantSweep, 1e-3) << c.name;
        EXPECT_EQ(arc->Centre(), (Point{5, 5})) << c.name;
    }
    auto circle = Make<Circle>();
    circle->SetPoint1({1, 1});
    circle->SetPoint2({1, 1});
    // Both points coincide, so there is no direction to keep along which the radius could be laid.
    // It goes along positive x instead: (1 + 2, 1) = (3, 1).
    circle->SetRadius(2);
    EXPECT_EQ(circle->Point2(), (Point{3, 1}));
    auto turned = Make<ArcItem>(Point{}, 1.0, 0.0, std::numbers::pi / 2);
    // The angle is in radians, so the arc's start moves from 0 to 90 degrees.
    turned->RotatePoints(std::numbers::pi / 2);
    EXPECT_NEAR(turned->StartAngle(), 90.0f, 1e-3);
}

TEST(ItemSnapTest, LinesAndRectanglesOfferTheirPoints)
{
    struct Case
    {
        const char *name;
        COMPtr<DrawingItem> item;
        Point p;
        // Lying on an item is not enough. (0.5, 0) is on the line but 0.5 from both its end and
        // its middle, while (1.95, 0.02) is about 0.054 from the end and so within 0.1. A
        // rectangle also offers corners it does not store: (2, 2) is made from (0, 2) and (2, 0).
        bool snaps;
        Point want;
    };
    const Case cases[] = {
        {"line end", Item<Line>(Point{0, 0}, Point{2, 0}), {1.95, 0.02}, true, {2, 0}},
        {"line middle", Item<Line>(Point{0, 0}, Point{2, 0}), {1.02, 0.0}, true, {1, 0}},
        {"line far", Item<Line>(Point{0, 0}, Point{2, 0}), {0.5, 0.0}, false, {}},
        {"rectangle corner", Item<RectangleItem>(Point{0, 2}, Point{2, 0}), {2.05, 2.01}, true, {2, 2}},
        {"circle offers none", Item<Circle>(Point{0, 0}, 1.0), {1, 0}, false, {}},
    };
    for (const Case &c : cases)
    {
        Point out{-99, -99};
        EXPECT_EQ(c.item->SnapPoint(c.p, 0.1, &out), c.snaps) << c.name;
        if (c.snaps)
        {
            EXPECT_EQ(out, c.want) << c.name;
        }
    }
}

TEST(ItemCloneTest, ACloneHoldsCopiesOfWhatTheSourceHolds)
{
    auto owner = Make<Line>(Point{0, 0}, Point{1, 0});
    auto tag = Make<Line>(Point{0, 0}, Point{0.5, 0});
    // Also makes the owner the tag's anchor. The clone has to anchor its own copy to itself and
    // leave this link alone.
    owner->AddAttached(tag.get());
    owner->SetLocked(true);
    owner->SetLayer(3);
    COMPtr<DrawingItem> copy = owner->Clone();
    ASSERT_EQ(copy->AttachedCount(), 1u);
    EXPECT_NE(copy->Attached()[0].get(), tag.get());
    EXPECT_EQ(copy->Attached()[0]->Anchor(), copy.get());
    EXPECT_EQ(tag->Anchor(), owner.get());
    copy->Attached()[0]->MoveTo(Point{7, 7});
    EXPECT_EQ(tag->GetFirstPoint(), (Point{0, 0})) << "moving the copy's attached item moved the source's";
    EXPECT_TRUE(copy->IsLocked());
    // The lock is copied but the layer 3 is not: a clone belongs to no layer until it is added to
    // a drawing that gives it one.
    EXPECT_EQ(copy->Layer(), DrawingItem::kNoLayer);

    auto a = Make<Line>(Point{2, 5}, Point{3, 4});
    auto b = Make<Circle>(Point{3.5, 1.5}, 0.5);
    auto group =
        Make<GroupItem>(DrawingItemContainer{COMPtr<DrawingItem>(a.get()), COMPtr<DrawingItem>(b.get())});
    COMPtr<DrawingItem> groupCopy = group->Clone();
    auto &copied = static_cast<GroupItem &>(*groupCopy.get());
    ASSERT_EQ(copied.Contents().Items().size(), 2u);
    EXPECT_NE(copied.Contents().Items()[0].get(), a.get());
    copied.Contents().Items()[0]->MoveTo(Point{9, 9});
    // Grouping had already made this line relative to the group's top left (2, 5), so (0, 0) is
    // its untouched value.
    EXPECT_EQ(a->GetFirstPoint(), (Point{0, 0})) << "the source group's item moved with the copy's";
}

TEST(GroupItemTest, GroupingKeepsItemsRelativeToTheExtentsTopLeft)
{
    auto a = Make<Line>(Point{2, 5}, Point{3, 4});
    auto b = Make<Circle>(Point{3.5, 1.5}, 0.5);
    // Selected beforehand to show that grouping clears the selection of the items it takes in.
    a->SetSelected(true);
    auto group =
        Make<GroupItem>(DrawingItemContainer{COMPtr<DrawingItem>(a.get()), COMPtr<DrawingItem>(b.get())});
    // The line covers x 2 to 3 and y 4 to 5, the circle x 3 to 4 and y 1 to 2, so together they
    // run from (2, 5) to (4, 1). The circle's centre then becomes (3.5 - 2, 1.5 - 5) = (1.5,
    // -3.5).
    EXPECT_EQ(group->Point1(), (Point{2, 5}));
    EXPECT_EQ(group->Point2(), (Point{4, 1}));
    EXPECT_EQ(a->GetFirstPoint(), (Point{0, 0}));
    EXPECT_EQ(b->GetFirstPoint(), (Point{1.5, -3.5}));
    EXPECT_FALSE(a->IsSelected());
    group->MoveTo(Point{10, 10});
    EXPECT_EQ(a->GetFirstPoint(), (Point{0, 0})) << "moving the group changed the stored relative points";
    // The size of 2 by 4 is kept: (10 + 2, 10 - 4).
    EXPECT_EQ(group->Point2(), (Point{12, 6}));
}

TEST(TextItemTest, LinesSplitAtReturnAndLineFeed)
{
    struct Case
    {
        const char *name;
        const char *text;
        // A return with its line feed counts as one break, and a break at the end opens a further,
        // empty line, so "a\r\n" gives two lines.
        std::size_t lines;
    };
    const Case cases[] = {
        {"one line", "abc", 1}, {"two lines", "a\r\nb", 2}, {"ends in a line end", "a\r\n", 2}};
    for (const Case &c : cases)
    {
        auto text = Make<TextItem>();
        text->SetText(ORX::String(c.text));
        EXPECT_EQ(text->Lines().size(), c.lines) << c.name;
    }
    EXPECT_EQ(Make<TextItem>()->GetTextSize(), nullptr);
}

// The item record grew by version: 2 added the point count, 3 the lock and hidden bytes and the
// layer, 4 the item class. What a version lacks must come out as unlocked, visible, no layer and
// no class.
TEST(ItemRecordTest, OlderVersionsReadWithTheirDefaults)
{
    struct Case
    {
        const char *name;
        DWORD version;
        bool locked;
        bool hidden;
        DWORD layer;
        WORD itemClass;
    };
    const Case cases[] = {
        {"version 1", 1, false, false, DrawingItem::kNoLayer, DrawingItem::kNoClass},
        {"version 2", 2, false, false, DrawingItem::kNoLayer, DrawingItem::kNoClass},
        {"version 3", 3, true, true, 7, DrawingItem::kNoClass},
        {"version 4", 4, true, false, 2, 5},
    };
    for (const Case &c : cases)
    {
        ByteVector b;
        PutU32(b, c.version);
        // Version 1 has no count, and its reader has to take two points for granted. Reading a
        // count there would swallow the first half of a coordinate.
        if (c.version >= 2)
            PutU32(b, 2);
        for (double v : {1.0, 2.0, 3.0, 4.0})
            PutDouble(b, v);
        if (c.version >= 3)
        {
            b.push_back(c.locked ? 1 : 0);
            b.push_back(c.hidden ? 1 : 0);
            PutU32(b, 1);
            PutU32(b, c.layer);
        }
        if (c.version >= 4)
            PutU16(b, c.itemClass);
        auto in = COMPtr<ByteInStream>(new ByteInStream(b));
        auto line = Make<Line>();
        ASSERT_EQ(line->Load(in.get()), S_OK) << c.name;
        // A leftover or missing byte would shift whatever follows the item in a larger stream.
        EXPECT_EQ(in->Left(), 0u) << c.name;
        EXPECT_EQ(line->Point1(), (Point{1, 2})) << c.name;
        EXPECT_EQ(line->Point2(), (Point{3, 4})) << c.name;
        EXPECT_EQ(line->IsLocked(), c.locked) << c.name;
        EXPECT_EQ(line->IsHidden(), c.hidden) << c.name;
        EXPECT_EQ(line->Layer(), c.layer) << c.name;
        EXPECT_EQ(line->ItemClass(), c.itemClass) << c.name;
        EXPECT_EQ(line->Colour(), 0xFF000000u) << c.name;
        EXPECT_TRUE(line->ColourByLayer()) << c.name;
    }
}

TEST(ItemRecordTest, EveryItemReadsBackWhatItWrote)
{
    auto pipe = Make<ParallelArc>(0.2);
    pipe->PointsMutable() = {{0, 0}, {1, 0}, {0, 1}};
    auto poly = Make<PolyLine>(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}}, true);
    auto text = Make<TextItem>();
    text->SetText(ORX::String("a\r\nb"));
    text->SetTextHeight(0.25);
    auto straight = Make<ParallelLine>(0.3);
    struct Case
    {
        const char *name;
        COMPtr<DrawingItem> item;
        // Built with default arguments, so the values compared later have to come from the record.
        COMPtr<DrawingItem> fresh;
    };
    const Case cases[] = {
        {"line", Item<Line>(Point{1, 2}, Point{3, 4}), Item<Line>()},
        {"curved pipe", COMPtr<DrawingItem>(pipe.get()), Item<ParallelArc>()},
        {"polyline", COMPtr<DrawingItem>(poly.get()), Item<PolyLine>()},
        {"text", COMPtr<DrawingItem>(text.get()), Item<TextItem>()},
        {"straight pipe", COMPtr<DrawingItem>(straight.get()), Item<ParallelLine>()},
    };
    for (const Case &c : cases)
    {
        // Set away from the defaults before saving, otherwise a field that is skipped by both Save
        // and Load would still compare equal.
        c.item->SetLayer(2);
        c.item->SetItemClass(1);
        c.item->SetHidden(true);
        c.item->SetLocked(true);
        auto out = COMPtr<ByteOutStream>(new ByteOutStream);
        ASSERT_EQ(c.item->Save(out.get()), S_OK) << c.name;
        auto in = COMPtr<ByteInStream>(new ByteInStream(out->bytes));
        ASSERT_EQ(c.fresh->Load(in.get()), S_OK) << c.name;
        EXPECT_EQ(in->Left(), 0u) << c.name;
        EXPECT_EQ(c.fresh->Points(), c.item->Points()) << c.name;
        EXPECT_EQ(c.fresh->Layer(), 2u) << c.name;
        EXPECT_EQ(c.fresh->ItemClass(), 1) << c.name;
        EXPECT_TRUE(c.fresh->IsHidden()) << c.name;
        EXPECT_TRUE(c.fresh->IsLocked()) << c.name;
        // Saving the loaded item again and comparing bytes also covers stored fields that have no
        // check of their own here.
        auto again = COMPtr<ByteOutStream>(new ByteOutStream);
        ASSERT_EQ(c.fresh->Save(again.get()), S_OK) << c.name;
        EXPECT_EQ(again->bytes, out->bytes) << c.name;
    }
    // The casts below go by row position: 1 is the curved pipe, 2 the polyline, 3 the text and 4
    // the straight pipe.
    auto &readPipe = static_cast<ParallelArc &>(*cases[1].fresh.get());
    EXPECT_DOUBLE_EQ(readPipe.Width(), 0.2);
    EXPECT_TRUE(static_cast<PolyLine &>(*cases[2].fresh.get()).IsClosed());
    EXPECT_EQ(static_cast<TextItem &>(*cases[3].fresh.get()).Text(), ORX::String("a\r\nb"));
    EXPECT_DOUBLE_EQ(static_cast<TextItem &>(*cases[3].fresh.get()).TextHeight(), 0.25);
    EXPECT_DOUBLE_EQ(static_cast<ParallelLine &>(*cases[4].fresh.get()).Width(), 0.3);
}

TEST(ItemRecordTest, OlderPipeAndPolylineRecordsReadAsBefore)
{
    // A bare item record without a pipe version or a width behind it, as older pipes were stored.
    ByteVector arc;
    PutU32(arc, 4);
    PutU32(arc, 3);
    for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 1.0})
        PutDouble(arc, v);
    arc.insert(arc.end(), {0, 0});
    PutU32(arc, 1);
    PutU32(arc, 0);
    PutU16(arc, 0xFFFF);
    auto pipe = Make<ParallelArc>(0.7);
    ASSERT_EQ(pipe->Load(COMPtr<ByteInStream>(new ByteInStream(arc)).get()), S_OK);
    // The record has no width, so Load must put in the default and not keep the 0.7 from the
    // constructor.
    EXPECT_DOUBLE_EQ(pipe->Width(), ParallelArc::kDefaultWidth);
    // Seen from the first point (0, 0), the second lies at 0 degrees and the third at 90.
    EXPECT_NEAR(pipe->Sweep(), 90.0f, 1e-3);

    struct Case
    {
        const char *name;
        DWORD version;
        bool closedByte;
        bool closed;
    };
    const Case cases[] = {{"version 1 reads open", 1, false, false}, {"version 2 closed", 2, true, true}};
    for (const Case &c : cases)
    {
        ByteVector b;
        // These early polylines hold version, count and points directly, with no lock bytes, layer
        // or class. The closed byte follows from version 2 on; version 1 reads as open.
        PutU32(b, c.version);
        PutU32(b, 2);
        for (double v : {1.0, 2.0, 3.0, 4.0})
            PutDouble(b, v);
        if (c.version >= 2)
            b.push_back(c.closedByte ? 1 : 0);
        auto poly = Make<PolyLine>();
        auto in = COMPtr<ByteInStream>(new ByteInStream(b));
        ASSERT_EQ(poly->Load(in.get()), S_OK) << c.name;
        EXPECT_EQ(in->Left(), 0u) << c.name;
        EXPECT_EQ(poly->IsClosed(), c.closed) << c.name;
        EXPECT_EQ(poly->Points(), (std::vector<Point>{{1, 2}, {3, 4}})) << c.name;
    }
}

// Each record with a version word of its own refuses 0 and any version newer than it knows, and reads
// the newest it knows.
TEST(ItemRecordTest, EveryOwnVersionWordRefusesZeroAndNewerVersions)
{
    // Builds the inner item record with its version fixed at 4, so only the outer version word of
    // a kind changes from case to case.
    auto itemRecord = [](ByteVector &b, DWORD points) {
        PutU32(b, 4);
        PutU32(b, points);
        for (DWORD i = 0; i < points; ++i)
        {
            PutDouble(b, i);
            PutDouble(b, i);
        }
        b.insert(b.end(), {0, 0});
        PutU32(b, 1);
        PutU32(b, 0);
        PutU16(b, 0xFFFF);
    };
    // What follows a drawing's version word, kept apart because the group record embeds a whole
    // drawing and needs the same bytes.
    auto drawingRest = [](ByteVector &b) {
        b.insert(b.end(), 18, 0);
        PutU32(b, 0);
        PutU16(b, 1);
        PutU16(b, 6);
        PutDouble(b, 1.0);
    };
    struct Kind
    {
        const char *name;
        DWORD known;
        std::function<ByteVector(DWORD)> record;
        std::function<HRESULT(IBinInStream *)> load;
    };
    const Kind kinds[] = {
        {"group", GroupItem::kVersion,
         [&](DWORD v) {
             ByteVector b;
             PutU32(b, v);
             itemRecord(b, 2);
             // The embedded drawing keeps a version that is accepted, so a refusal can come only
             // from the group's own word.
             PutU32(b, Drawing::kVersion);
             drawingRest(b);
             return b;
         },
         [](IBinInStream *in) { return Make<GroupItem>()->Load(in); }},
        {"pipe", ParallelLine::kVersion,
         [&](DWORD v) {
             ByteVector b;
             PutU32(b, v);
             itemRecord(b, 2);
             PutDouble(b, 0.1);
             return b;
         },
         [](IBinInStream *in) { return Make<ParallelLine>()->Load(in); }},
        {"polyline", PolyLine::kVersion,
         [&](DWORD v) {
             ByteVector b;
             PutU32(b, v);
             itemRecord(b, 3);
             b.push_back(1);
             return b;
         },
         [](IBinInStream *in) { return Make<PolyLine>()->Load(in); }},
        {"drawing", Drawing::kVersion,
         [&](DWORD v) {
             ByteVector b;
             PutU32(b, v);
             drawingRest(b);
             return b;
         },
         [](IBinInStream *in) { return Drawing().Load(in); }},
    };
    // 0x80000000 would be negative in a signed comparison and slip under the upper limit. The
    // known version is tried with the same bytes, which proves that the refusals come from the
    // version and not from the rest of the record.
    for (const Kind &kind : kinds)
        for (const DWORD version : {DWORD{0}, kind.known + 1, DWORD{0x80000000}, kind.known})
        {
            const std::string name = std::string(kind.name) + " version " + std::to_string(version);
            const HRESULT hr = kind.load(COMPtr<ByteInStream>(new ByteInStream(kind.record(version))).get());
            EXPECT_EQ(SUCCEEDED(hr), version == kind.known) << name;
        }
}

TEST(ItemRecordTest, DamagedRecordsAreRefusedAndChangeNothing)
{
    // The record is 52 bytes long: version at 0, count at 4, points from 8 to 39, the two flags at
    // 40 and 41, two 32-bit words at 42 and 46, and the class at 50. The patches below go by these
    // offsets.
    auto wellFormed = [] {
        ByteVector b;
        PutU32(b, 4);
        PutU32(b, 2);
        for (double v : {1.0, 2.0, 3.0, 4.0})
            PutDouble(b, v);
        b.insert(b.end(), {1, 1});
        PutU32(b, 1);
        PutU32(b, 3);
        PutU16(b, 2);
        return b;
    };
    struct Case
    {
        const char *name;
        ByteVector bytes;
    };
    ByteVector tooMany = wellFormed();
    tooMany[4] = 3;
    ByteVector huge = wellFormed();
    // Sets the top byte of the count, making it 0xFF000002. At 16 bytes a point, the size would no
    // longer fit in 32 bits.
    huge[7] = 0xFF;
    ByteVector newer = wellFormed();
    newer[0] = 9;
    ByteVector zero = wellFormed();
    zero[0] = 0;
    ByteVector cut = wellFormed();
    // Leaves one of the two class bytes, so the failure comes at the last field, after everything
    // else has been read.
    cut.resize(cut.size() - 1);
    ByteVector class40 = wellFormed();
    class40[class40.size() - 2] = 40;
    ByteVector class16 = wellFormed();
    class16[class16.size() - 2] = 16;
    ByteVector cutInPoints = wellFormed();
    // Ends after 8 header bytes, the first x and half of the first y.
    cutInPoints.resize(20);
    const Case cases[] = {{"three points for a line", tooMany},
                          {"a count near 2^32", huge},
                          {"a newer version", newer},
                          {"version 0", zero},
                          {"cut in the class index", cut},
                          {"cut in the points", cutInPoints},
                          {"class index 40", class40},
                          {"class index 16", class16},
                          {"empty", {}}};
    for (const Case &c : cases)
    {
        auto line = Make<Line>(Point{9, 9}, Point{8, 8});
        EXPECT_TRUE(FAILED(line->Load(COMPtr<ByteInStream>(new ByteInStream(c.bytes)).get()))) << c.name;
        EXPECT_EQ(line->Point1(), (Point{9, 9})) << c.name;
        // The record's flags are both 1 and stand before the class. A Load that stored fields as
        // it read them would leave the line locked when the class then fails, so it has to finish
        // reading before it changes the item.
        EXPECT_FALSE(line->IsLocked()) << c.name;
    }
    // A line can refuse a count because it is not 2, but a polyline takes varying counts. Here the
    // stream ends right after the count, so the polyline has to refuse it for want of data and
    // stay empty.
    ByteVector poly;
    PutU32(poly, 2);
    PutU32(poly, 0xFFFFFFF0);
    auto polyline = Make<PolyLine>();
    EXPECT_TRUE(FAILED(polyline->Load(COMPtr<ByteInStream>(new ByteInStream(poly)).get())));
    EXPECT_EQ(polyline->PointCount(), 0u);
}

} // namespace

// An item that shows a symbol drawing at its point: where its bounds lie for each way the symbol is set
// up, its grips in and out of rotate mode, turning it, and its record through the framework's streams with
// the symbol made again by the drawing's class object.

#include "PlanTestSupport.h"

#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/ReferencedItem.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/zafcore/messages/MessageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The fixture symbols' base as they use it: the item with a class of its own.
class SymbolItem final : public ReferencedItem
{
public:
    explicit SymbolItem(IDrawing *symbol = nullptr) : ReferencedItem(symbol) {}
    // The copy goes out in a COMPtr as the base type, so a caller that needs the item's own
    // methods casts it back, as the copy test does.
    COMPtr<DrawingItem> Clone() const override { return COMPtr<DrawingItem>(new SymbolItem(*this)); }
    WORD ClassNumber() const override { return 99; }

private:
    // Private, so outside code can copy an item only through Clone, which puts the result under a
    // COMPtr at once.
    SymbolItem(const SymbolItem &) = default;
};

// A symbol of one 2 x 1 box from (0, 0), its reference point at (0, 0) when set.
COMPtr<CDrawing> BoxSymbol(bool referenceSet)
{
    auto symbol = Make<CDrawing>();
    // World y grows upwards, so the corners are top left (0, 1) and bottom right (2, 0), and the
    // box's centre is (1, 0.5).
    symbol->AddItem(Make<RectangleItem>(Point{0, 1}, Point{2, 0}).get(), false);
    if (referenceSet)
        symbol->SetReferencePoint({0, 0});
    return symbol;
}

// Turned points come from sines and cosines, so equality is judged to 1e-9 on each axis; the text
// given names the case in a failure.
void ExpectNear(Point a, Point b, const std::string &what)
{
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

// Compares named edges instead of extents, so a rectangle with top and bottom exchanged does not
// pass as equal.
void ExpectNear(const WorldRect &a, const WorldRect &b, const std::string &what)
{
    ExpectNear(Point{a.left, a.top}, Point{b.left, b.top}, what + " (left, top)");
    ExpectNear(Point{a.right, a.bottom}, Point{b.right, b.bottom}, what + " (right, bottom)");
}

TEST(ReferencedItemTest, TheSymbolIsCentredOnThePointUnlessItsReferencePointIsSetAndTurnsWithTheItem)
{
    struct Case
    {
        const char *name;
        bool symbol;
        bool referenceSet;
        Point direction;
        Point offset;
        WorldRect bounds;
    };
    // Bounds are left, top, right, bottom. Centred, the box less its offset (1, 0.5) spans -1..1
    // by -0.5..0.5, which at (10, 10) gives 9..11 by 9.5..10.5; a quarter turn exchanges the two
    // spans. On its reference point, a half turn takes 0..2 by 0..1 to -2..0 by -1..0, hence 8..10
    // by 9..10.
    const Case cases[] = {
        {"centred", true, false, {1, 0}, {1, 0.5}, {9, 10.5, 11, 9.5}},
        {"on its reference point", true, true, {1, 0}, {0, 0}, {10, 11, 12, 10}},
        {"centred, a quarter turn", true, false, {0, 1}, {1, 0.5}, {9.5, 11, 10.5, 9}},
        {"on its reference point, a half turn", true, true, {-1, 0}, {0, 0}, {8, 10, 10, 9}},
        {"no symbol", false, false, {1, 0}, {0, 0}, {10, 10, 10, 10}},
    };
    for (const Case &c : cases)
    {
        const COMPtr<CDrawing> symbol = c.symbol ? BoxSymbol(c.referenceSet) : COMPtr<CDrawing>();
        // In the last case the pointer is null and the cast keeps it null, so the item is made
        // without a symbol.
        auto item = Make<SymbolItem>(static_cast<IDrawing *>(symbol.get()));
        item->MoveTo(Point{10, 10});
        item->SetDirection(c.direction);
        ExpectNear(item->GetBounds(), c.bounds, c.name);
        ExpectNear(item->SymbolOffset(), c.offset, c.name);
        // Without a symbol the bounds shrink to the item's own point, and even a hit exactly there
        // must find nothing.
        EXPECT_EQ(item->HitTest(c.bounds.Centre(), 0.01, true), c.symbol ? item.get() : nullptr) << c.name;
        // Half a unit to the right of and above the bounds, far beyond the 0.01 tolerance.
        EXPECT_EQ(item->HitTest({c.bounds.right + 0.5, c.bounds.top + 0.5}, 0.01, true), nullptr) << c.name;
    }
}

TEST(ReferencedItemTest, InRotateModeItsOneGripTurnsItAndSnapsToEighthsOfAQuarterTurn)
{
    const COMPtr<CDrawing> symbol = BoxSymbol(false);
    auto item = Make<SymbolItem>(static_cast<IDrawing *>(symbol.get()));
    item->MoveTo(Point{10, 10});
    EXPECT_TRUE(item->CanRotate());
    ASSERT_EQ(item->HandleCount(), 8);
    Grip grip;
    ASSERT_TRUE(item->GetHandle(0, &grip));
    ExpectNear(grip.point, {9, 10.5}, "box grip 0");
    EXPECT_EQ(grip.placement, 1);
    // Outside rotate mode the drag must change neither direction nor place: the rotation grip
    // expected below at (10.22, 10) is still reckoned from (10, 10) and direction (1, 0).
    item->SetHandle(0, {20, 20});
    ExpectNear(item->GetDirection(), {1, 0}, "a box grip does not turn it");

    item->BeginRotate();
    ASSERT_TRUE(item->IsRotating());
    ASSERT_EQ(item->HandleCount(), 1);
    ASSERT_TRUE(item->GetHandle(0, &grip));
    // The grip stands 0.22 from the item's point along its direction: 10 + 0.22 * 1 across, and no
    // change in height.
    ExpectNear(grip.point, {10.22, 10}, "rotation grip");
    EXPECT_EQ(grip.placement, 0);
    // Index 1 is past the end now that the mode offers a single grip.
    EXPECT_FALSE(item->GetHandle(1, &grip));
    // A square of side 0.05 with the grip's point as its top left corner: 10.22 + 0.05 across and
    // 10 - 0.05 down.
    const WorldRect gripArea{10.22, 10, 10.27, 9.95};
    bool repainted = false;
    // Other rectangles may be listed too, in whatever order; one that matches on all four edges is
    // enough.
    for (const WorldRect &r : item->GetInvalidRects())
        repainted =
            repainted ||
            (std::abs(r.left - gripArea.left) < 1e-9 && std::abs(r.top - gripArea.top) < 1e-9 &&
             std::abs(r.right - gripArea.right) < 1e-9 && std::abs(r.bottom - gripArea.bottom) < 1e-9);
    EXPECT_TRUE(repainted) << "the rotation grip's square is repainted";

    const double a30 = 30.0 * std::numbers::pi / 180.0;
    const double a22 = 22.5 * std::numbers::pi / 180.0;
    struct Case
    {
        const char *name;
        bool snap;
        int index;
        Point dragTo;
        Point direction;
    };
    // The rows share one item, so each starts from the direction the row before left. Both 30
    // degree rows drag to the same place, so snapping alone makes the second give 22.5. The last
    // row drags a grip that does not exist and must keep those 22.5 degrees; had it counted, (0,
    // 0) would have turned the item to 225. The drags end 3 or 2 units from the point, yet the
    // direction stays of length 1.
    const Case cases[] = {
        {"straight up", false, 0, {10, 13}, {0, 1}},
        {"30 degrees, free",
         false,
         0,
         {10 + 2 * std::cos(a30), 10 + 2 * std::sin(a30)},
         {std::cos(a30), std::sin(a30)}},
        {"30 degrees, snapped",
         true,
         0,
         {10 + 2 * std::cos(a30), 10 + 2 * std::sin(a30)},
         {std::cos(a22), std::sin(a22)}},
        {"another grip", false, 1, {0, 0}, {std::cos(a22), std::sin(a22)}},
    };
    for (const Case &c : cases)
    {
        item->SetAngleSnap(c.snap);
        item->DragHandle(c.dragTo, c.index);
        ExpectNear(item->GetDirection(), c.direction, c.name);
    }
    item->EndRotate();
    EXPECT_EQ(item->HandleCount(), 8);
}

TEST(ReferencedItemTest, TurningItTurnsItsAttachedItemsAboutItsPoint)
{
    auto item = Make<SymbolItem>();
    item->MoveTo(Point{1, 1});
    // The tag's points are relative to the item, so a quarter turn takes (1, 0) to (0, 1). Were
    // they taken as plan coordinates and turned about (1, 1), the first point would land at (2,
    // 1).
    auto tag = Make<Line>(Point{1, 0}, Point{2, 0});
    item->AddAttached(tag.get());
    item->Rotate(std::numbers::pi / 2);
    ExpectNear(item->GetDirection(), {0, 1}, "direction");
    ExpectNear(tag->GetFirstPoint(), {0, 1}, "the tag's place, relative to the item");
    // Rotate adds an angle in radians, while SetAngle sets one in degrees: from 90 degrees the
    // result is 180, not 270.
    item->SetAngle(180.0);
    EXPECT_NEAR(item->GetAngle(), 180.0, 1e-9);
}

class ReferencedItemRecordTest : public ::testing::Test
{
protected:
    // Reading a record makes its symbol through the drawing's class, so the classes are registered
    // before each test.
    void SetUp() override { RegisterModelTestClasses(); }
    // The record with the version given, as an older or newer program would write it.
    static Bytes Record(DWORD version, CDrawing *symbol)
    {
        return CompleteStream([&](IBinOutStream *out) {
            // The version leads the record and tells the reader whether a direction follows the
            // symbol; the order of the writes below is the format itself.
            out->WriteUInt32(version);
            // The item record of one point, hidden, on layer 2.
            out->WriteUInt32(4);
            out->WriteUInt32(1);
            out->WriteDouble(3);
            out->WriteDouble(4);
            out->WriteUInt8(0);
            out->WriteUInt8(1);
            out->WriteUInt32(1);
            out->WriteUInt32(2);
            out->WriteUInt16(0xFFFF);
            const double offset[2] = {0.25, 0.5};
            out->WriteBytes(offset, sizeof offset);
            out->WriteSharedPersistObject(static_cast<IPersistObject *>(symbol));
            // Version 1 ends with the symbol. Version 3 gets a direction too, so its record is
            // complete and only its number can make it fail.
            if (version >= 2)
            {
                // Unlike the starting direction (1, 0), so a reader that skipped it would be
                // noticed.
                const double direction[2] = {0, -1};
                out->WriteBytes(direction, sizeof direction);
            }
        });
    }
};

TEST_F(ReferencedItemRecordTest, ItsRecordBringsBackTheSymbolThroughTheDrawingsClassAndReadsEveryVersion)
{
    const COMPtr<CDrawing> symbol = BoxSymbol(true);
    auto item = Make<SymbolItem>(static_cast<IDrawing *>(symbol.get()));
    item->MoveTo(Point{3, 4});
    item->SetDirection({0, -1});
    item->SetLayer(2);
    const Bytes whole = CompleteStream([&](IBinOutStream *out) { item->Save(out); });
    {
        COMPtr<IBinInStream> in = InputStream(whole);
        ASSERT_TRUE(in);
        auto back = Make<SymbolItem>();
        ASSERT_EQ(back->Load(in.get()), S_OK);
        ExpectNear(back->GetFirstPoint(), {3, 4}, "point");
        ExpectNear(back->GetDirection(), {0, -1}, "direction");
        EXPECT_EQ(back->Layer(), 2u);
        // The cast shows that a real CDrawing was made; the check against the source's pointer
        // shows that it is a new object.
        auto *read = dynamic_cast<CDrawing *>(back->GetSymbol());
        ASSERT_NE(read, nullptr) << "the symbol is made by the drawing's class object";
        EXPECT_NE(read, symbol.get());
        ASSERT_EQ(read->Items().size(), 1u);
        EXPECT_TRUE(read->IsReferencePointSet());
        // Bounds depend on the box, the reference point, the place and the direction together:
        // here 3..4 across and 2..4 up.
        ExpectNear(back->GetBounds(), item->GetBounds(), "bounds read back");
        // Saving again catches a field that loading dropped and that no check above names.
        const Bytes again = CompleteStream([&](IBinOutStream *out) { back->Save(out); });
        EXPECT_EQ(again, whole) << "written again, the same bytes";
    }

    struct Case
    {
        const char *name;
        DWORD version;
        HRESULT read;
        Point direction;
    };
    // Versions 0 and 3 lie just outside the range that is read. They must fail and leave the new
    // item as it was made, with direction (1, 0) and no symbol.
    const Case cases[] = {
        {"version 1: no direction", 1, S_OK, {1, 0}},
        {"version 2", 2, S_OK, {0, -1}},
        {"version 0", 0, E_FAIL, {1, 0}},
        {"version 3", 3, E_FAIL, {1, 0}},
    };
    for (const Case &c : cases)
    {
        const Bytes bytes = Record(c.version, symbol.get());
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        auto back = Make<SymbolItem>();
        EXPECT_EQ(back->Load(in.get()), c.read) << c.name;
        ExpectNear(back->GetDirection(), c.direction, c.name);
        EXPECT_EQ(back->GetSymbol() != nullptr, SUCCEEDED(c.read)) << c.name;
        if (SUCCEEDED(c.read))
        {
            ExpectNear(back->GetFirstPoint(), {3, 4}, c.name);
            EXPECT_TRUE(back->IsHidden()) << c.name;
        }
    }
}

TEST(ReferencedItemTest, ACopySharesTheSymbolAndTakesItsDirection)
{
    const COMPtr<CDrawing> symbol = BoxSymbol(false);
    auto item = Make<SymbolItem>(static_cast<IDrawing *>(symbol.get()));
    item->SetDirection({0, 1});
    // Rotate mode is entered before the copy is made, because the copy is expected to take over
    // the mode as well.
    item->BeginRotate();
    const COMPtr<DrawingItem> copy = item->Clone();
    auto *copied = dynamic_cast<SymbolItem *>(copy.get());
    ASSERT_NE(copied, nullptr);
    // The same pointer, so the symbol is shared; the direction, as the end of the test shows,
    // belongs to each item.
    EXPECT_EQ(copied->GetSymbol(), static_cast<IDrawing *>(symbol.get()));
    ExpectNear(copied->GetDirection(), {0, 1}, "direction");
    EXPECT_TRUE(copied->IsRotating());
    copied->SetDirection({1, 0});
    ExpectNear(item->GetDirection(), {0, 1}, "the source's direction");
}

} // namespace

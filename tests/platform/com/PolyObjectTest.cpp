/*
 * Checks COM aggregation, where a part lends its interfaces to an outer object that controls its
 * lifetime. A Wheel is built either alone, with a null outer, or by a Cart, which keeps only the
 * wheel's inner unknown. A query on the cart tries its own interfaces first and then that inner
 * unknown, while a query on the wheel's other interfaces goes back through the cart. Both classes
 * count themselves in a LiveCount held by reference, so each test declares its counts before the
 * pointers that keep the objects alive.
 */
#include "platform/com/PolyObject.h"

#include "platform/com/COMPtr.h"
#include "tests/platform/com/ComTestInterfaces.h"

#include <gtest/gtest.h>

namespace {
class Wheel final : public ComAggregate<IRoundShape, Also<IShape>>, Tracked
{
public:
    Wheel(IUnknown *outer, LiveCount &count) : ComAggregate(outer), Tracked(count) {}
    int Corners() override { return 0; }
    int Radius() override { return 30; }
};

// The controlling object: answers IColour itself and hands every other id to the part it aggregates.
class Cart final : public ComObject<IColour>, Tracked
{
public:
    // The wheel gets the cart as controller but holds no counted reference to it, which would keep
    // both alive for good; the count of 1 tested further down shows this.
    Cart(LiveCount &cartCount, LiveCount &wheelCount)
        : Tracked(cartCount), mWheel((new Wheel(static_cast<IColour *>(this), wheelCount))->InnerUnknown())
    {
    }
    // The part's interfaces join the outer object's own: the toolkit's table cannot name an aggregated part.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // Only E_NOINTERFACE passes the question on to the part; success or another error is
        // returned as it came.
        const HRESULT hr = ComObject::QueryInterface(iid, out);
        return hr == E_NOINTERFACE ? mWheel->QueryInterface(iid, out) : hr;
    }
    int Hue() override { return 45; }
    IUnknown *WheelInner() const { return mWheel.get(); }

private:
    COMPtr<IUnknown> mWheel;
};

ULONG CountOf(IUnknown *object)
{
    // Release returns the count left after it, so the pair reads the count without changing it: 1
    // goes to 2 and back to 1.
    object->AddRef();
    return object->Release();
}

TEST(ComAggregate, StandaloneItIsItsOwnControllerAndDeletesAtZero)
{
    LiveCount count;
    auto *wheel = new Wheel(nullptr, count);
    EXPECT_EQ(wheel->Controller(), wheel->InnerUnknown());
    COMPtr<IUnknown> inner(wheel->InnerUnknown());
    COMPtr<IShape> shape = QueryAs<IShape>(inner.get());
    ASSERT_TRUE(shape);
    EXPECT_EQ(CountOf(inner.get()), 2u);
    COMPtr<IUnknown> identity(shape.get(), IID_IUnknown);
    EXPECT_EQ(identity.get(), inner.get());
    EXPECT_FALSE(QueryAs<IColour>(shape.get()));
    identity.reset();
    inner.reset();
    EXPECT_EQ(count.alive, 1);
    shape.reset();
    EXPECT_EQ(count.alive, 0);
}

TEST(ComAggregate, InsideAnOuterObjectItsInterfacesCountOnTheOuterAndSeeAllOfIt)
{
    LiveCount carts, wheels;
    COMPtr<IColour> cart(new Cart(carts, wheels));
    IUnknown *inner = static_cast<Cart *>(cart.get())->WheelInner();
    // Measured rather than assumed, so the later comparison shows only what the query changed.
    const ULONG innerBefore = CountOf(inner);

    COMPtr<IRoundShape> wheel = QueryAs<IRoundShape>(cart.get());
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->Radius(), 30);
    // The part's interfaces count on the controller, not on the part's own inner count.
    EXPECT_EQ(CountOf(cart.get()), 2u);
    EXPECT_EQ(CountOf(inner), innerBefore);
    // The outer object's identity and interfaces are reachable from the part.
    EXPECT_EQ(QueryAs<IColour>(wheel.get())->Hue(), 45);
    COMPtr<IUnknown> fromPart(wheel.get(), IID_IUnknown);
    COMPtr<IUnknown> fromOuter(cart.get(), IID_IUnknown);
    EXPECT_EQ(fromPart.get(), fromOuter.get());
    EXPECT_NE(fromPart.get(), inner);
    EXPECT_TRUE(QueryAs<IShape>(cart.get()));
}

TEST(ComAggregate, TheInnerUnknownAnswersForThePartAloneAndCountsOnTheController)
{
    LiveCount carts, wheels;
    COMPtr<IColour> cart(new Cart(carts, wheels));
    IUnknown *inner = static_cast<Cart *>(cart.get())->WheelInner();

    void *out = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, inner);
    static_cast<IUnknown *>(out)->Release();
    EXPECT_EQ(inner->QueryInterface(IColour::iid, &out), E_NOINTERFACE);
    // The query before left a non-null pointer here, so null proves that the failed query cleared
    // it.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(inner->QueryInterface(kUnansweredIid, &out), E_NOINTERFACE);
    EXPECT_EQ(inner->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    ASSERT_EQ(inner->QueryInterface(IShape::iid, &out), S_OK);
    EXPECT_EQ(CountOf(cart.get()), 2u);
    static_cast<IShape *>(out)->Release();
    EXPECT_EQ(CountOf(cart.get()), 1u);
}

TEST(ComAggregate, ThePartDiesWithItsOuterObject)
{
    LiveCount carts, wheels;
    COMPtr<IColour> cart(new Cart(carts, wheels));
    COMPtr<IShape> wheel = QueryAs<IShape>(cart.get());
    cart.reset();
    // The shape pointer counts on the cart, so it alone keeps both objects alive.
    EXPECT_EQ(wheels.alive, 1);
    EXPECT_EQ(carts.alive, 1);
    wheel.reset();
    EXPECT_EQ(wheels.alive, 0);
    EXPECT_EQ(carts.alive, 0);
}
} // namespace

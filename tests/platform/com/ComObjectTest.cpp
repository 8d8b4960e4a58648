/*
 * Checks the reference counting and interface lookup of the COM object base classes, using small
 * shape classes as subjects. ComObject starts at zero and deletes itself on the last release,
 * SharedComObject starts with its creator's reference, UnownedComObject leaves deletion to its
 * owner, and StaticComObject does not really count. AddRef and Release results are used to read
 * the count, so the number expected depends on the smart pointers alive at that moment. LiveCount
 * shows whether the object itself has been destroyed.
 */
#include "platform/com/ComObject.h"

#include "platform/com/COMPtr.h"
#include "tests/platform/com/ComTestInterfaces.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
// IShape is only a base of IRoundShape, so its id is answered because Also names it; without that
// entry it would be refused.
class Disc final : public ComObject<IRoundShape, IColour, Also<IShape>>, Tracked
{
public:
    explicit Disc(LiveCount &count) : Tracked(count) {}
    int Corners() override { return 0; }
    int Radius() override { return 7; }
    int Hue() override { return 120; }
};

// The base interface belongs to the second listed interface, not the first.
class Badge final : public ComObject<IColour, IRoundShape, Also<IShape, IRoundShape>>, Tracked
{
public:
    explicit Badge(LiveCount &count) : Tracked(count) {}
    int Corners() override { return 0; }
    int Radius() override { return 2; }
    int Hue() override { return 40; }
};

// An object whose destructor takes and drops references on itself, as a dying object that tells its
// observers does.
class Farewell final : public ComObject<IShape>, Tracked
{
public:
    explicit Farewell(LiveCount &count) : Tracked(count) {}
    ~Farewell() override
    {
        // The count has already reached zero here, so this pair takes it up to 1 and back to zero.
        // That second arrival must not start another delete.
        AddRef();
        Release();
    }
    int Corners() override { return 3; }
};

// Has to be taken over with adopt, because the creator's reference is already counted when the
// constructor ends.
class SharedSquare final : public SharedComObject<IShape>, Tracked
{
public:
    explicit SharedSquare(LiveCount &count) : Tracked(count) {}
    int Corners() override { return 4; }
};

struct IidCase
{
    const char *name;
    IID iid;
    bool answered;
};

TEST(ComObject, QueryInterfaceAnswersTheListedInterfacesTheNamedBaseAndIUnknown)
{
    LiveCount count;
    COMPtr<IRoundShape> disc(new Disc(count));
    const IidCase cases[] = {
        {"IUnknown", IID_IUnknown, true},      {"IRoundShape", IRoundShape::iid, true},
        {"IColour", IColour::iid, true},       {"IShape (Also)", IShape::iid, true},
        {"unknown id", kUnansweredIid, false},
    };
    for (const IidCase &c : cases)
    {
        // Filled with a non-null value to show that a refused query really sets the pointer to
        // null.
        void *out = reinterpret_cast<void *>(0x1);
        const HRESULT hr = disc->QueryInterface(c.iid, &out);
        if (!c.answered)
        {
            EXPECT_EQ(hr, E_NOINTERFACE) << c.name;
            EXPECT_EQ(out, nullptr) << c.name;
            continue;
        }
        ASSERT_EQ(hr, S_OK) << c.name;
        ASSERT_NE(out, nullptr) << c.name;
        // The pointer handed out is the interface asked for, and it carries a reference of its own.
        COMPtr<IUnknown> held = COMPtr<IUnknown>::adopt(static_cast<IUnknown *>(out));
        // One reference is held by disc, one by held, and this call makes the third. It is given
        // back at once so that the next case starts level.
        EXPECT_EQ(disc->AddRef(), 3u) << c.name;
        disc->Release();
    }
    EXPECT_EQ(QueryAs<IColour>(disc.get())->Hue(), 120);
    EXPECT_EQ(QueryAs<IShape>(disc.get())->Corners(), 0);
    // Goes from the colour interface back to the round one, so a query must work from whichever
    // interface the caller holds.
    EXPECT_EQ(QueryAs<IRoundShape>(QueryAs<IColour>(disc.get()).get())->Radius(), 7);
    EXPECT_EQ(disc->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(ComObject, ABaseInterfaceIsReachedThroughTheListedInterfaceItNames)
{
    LiveCount count;
    COMPtr<IColour> badge(new Badge(count));
    COMPtr<IShape> shape = QueryAs<IShape>(badge.get());
    ASSERT_TRUE(shape);
    // The IShape handed out is the IRoundShape's own base part: calls reach the round shape.
    EXPECT_EQ(static_cast<IShape *>(QueryAs<IRoundShape>(badge.get()).get()), shape.get());
    EXPECT_EQ(shape->Corners(), 0);
    shape.reset();
    badge.reset();
    EXPECT_EQ(count.alive, 0);
}

TEST(ComObject, ABaseThatIsNotListedIsNotAnswered)
{
    // The overrides are private in this class but stay callable through the interface, where they
    // are public.
    class Plain final : public ComObject<IRoundShape>
    {
        int Corners() override { return 0; }
        int Radius() override { return 1; }
    };
    COMPtr<IRoundShape> plain(new Plain);
    EXPECT_FALSE(QueryAs<IShape>(plain.get()));
    EXPECT_TRUE(QueryAs<IRoundShape>(plain.get()));
}

// An implementation class that carries an interface the object does not hand out.
class Tint : public IColour
{
public:
    int Hue() override { return 9; }
};

TEST(ComObject, AMixinsInterfaceIsImplementedButNotAnswered)
{
    class Tinted final : public ComObject<IShape, Mixin<Tint>>
    {
        int Corners() override { return 5; }
    };
    // The raw pointer keeps the concrete type, which allows a plain conversion to IColour where
    // QueryInterface would refuse it.
    auto *tinted = new Tinted;
    COMPtr<IShape> shape(tinted);
    EXPECT_FALSE(QueryAs<IColour>(shape.get()));
    // The mixin's IUnknown is the object's own count.
    IColour *colour = tinted;
    EXPECT_EQ(colour->AddRef(), 2u);
    // The reference was added through colour and is released through shape. The drop from 2 to 1
    // shows a single count behind both interfaces.
    EXPECT_EQ(shape->Release(), 1u);
    EXPECT_EQ(colour->Hue(), 9);
}

TEST(ComObject, AMixinListedFirstIsTheIdentityWithoutItsOwnId)
{
    class Placeholder final : public ComObject<Mixin<Tint>>
    {
    };
    auto *placeholder = new Placeholder;
    COMPtr<IColour> colour(placeholder);
    // The IUnknown id is answered through the mixin's part of the object, although the IColour id
    // is refused.
    COMPtr<IUnknown> identity(colour.get(), IID_IUnknown);
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(colour.get()));
    EXPECT_FALSE(QueryAs<IColour>(colour.get()));
    EXPECT_EQ(colour->Hue(), 9);
}

TEST(ComObject, EveryInterfaceAnswersForTheSameObjectIdentity)
{
    LiveCount count;
    COMPtr<IRoundShape> disc(new Disc(count));
    COMPtr<IUnknown> viaShape(QueryAs<IShape>(disc.get()).get(), IID_IUnknown);
    COMPtr<IUnknown> viaColour(QueryAs<IColour>(disc.get()).get(), IID_IUnknown);
    // COM defines identity by the IUnknown pointer. Pointers to different interfaces of one object
    // may differ, so those are not compared.
    EXPECT_EQ(viaShape.get(), viaColour.get());
}

TEST(ComObject, StartsAtZeroCountsEveryReferenceAndDeletesAtZero)
{
    LiveCount count;
    // No smart pointer is used, so the steps below are the only things that change the count.
    auto *disc = new Disc(count);
    EXPECT_EQ(disc->AddRef(), 1u);
    EXPECT_EQ(disc->AddRef(), 2u);
    IColour *colour = nullptr;
    ASSERT_EQ(disc->QueryInterface(IColour::iid, reinterpret_cast<void **>(&colour)), S_OK);
    // The query had raised the count from 2 to 3, and releasing through the other interface lowers
    // it to 2 again.
    EXPECT_EQ(colour->Release(), 2u);
    EXPECT_EQ(disc->Release(), 1u);
    EXPECT_EQ(count.alive, 1);
    EXPECT_EQ(disc->Release(), 0u);
    EXPECT_EQ(count.alive, 0);
}

TEST(ComObject, ReferencesTakenWhileDyingDoNotDeleteTwice)
{
    LiveCount count;
    COMPtr<IShape> shape(new Farewell(count));
    shape.reset();
    EXPECT_EQ(count.alive, 0);
}

TEST(SharedComObject, IsBornWithItsCreatorsReferenceAndSurvivesConcurrentCounting)
{
    LiveCount count;
    auto *square = new SharedSquare(count);
    // adopt takes over the reference from birth without adding one. A counting constructor would
    // leave one too many and the square would not be deleted.
    COMPtr<IShape> shape = COMPtr<IShape>::adopt(square);
    constexpr int kThreads = 3;
    constexpr int kRounds = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&shape] {
            // Each round pairs its calls while shape keeps one reference, so the count cannot
            // reach zero before the threads are joined.
            for (int i = 0; i < kRounds; ++i)
            {
                shape->AddRef();
                shape->Release();
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    // After 30000 pairs only the reference of shape remains, so this gives 2. An update lost
    // between threads would leave a different number.
    EXPECT_EQ(shape->AddRef(), 2u);
    EXPECT_EQ(shape->Release(), 1u);
    EXPECT_EQ(count.alive, 1);
    shape.reset();
    EXPECT_EQ(count.alive, 0);
}

// An object owned by its holder, as a window owns its site.
class OwnedSquare final : public UnownedComObject<IShape>, Tracked
{
public:
    explicit OwnedSquare(LiveCount &count) : Tracked(count) {}
    int Corners() override { return 4; }
};

class ProcessShape final : public StaticComObject<IShape, IColour>
{
public:
    int Corners() override { return 6; }
    int Hue() override { return 1; }
};

TEST(UnownedComObject, CountsReferencesButItsOwnerDeletesIt)
{
    LiveCount count;
    {
        OwnedSquare square(count);
        EXPECT_EQ(square.AddRef(), 1u);
        // The pointer returned by the query is a temporary: the count goes to 2 and is back at 1
        // before the next line.
        EXPECT_EQ(QueryAs<IShape>(static_cast<IShape *>(&square))->Corners(), 4);
        EXPECT_EQ(square.Release(), 0u);
        EXPECT_EQ(count.alive, 1);
        // At 0 it is still the owner's to use.
        EXPECT_EQ(square.AddRef(), 1u);
        EXPECT_EQ(square.Release(), 0u);
    }
    // The square was destroyed by leaving the inner scope, not by its count reaching zero there
    // twice.
    EXPECT_EQ(count.alive, 0);
}

TEST(StaticComObject, AnswersOneForEveryReferenceAndIsNeverDeleted)
{
    static ProcessShape shape;
    EXPECT_EQ(shape.AddRef(), 1u);
    EXPECT_EQ(shape.Release(), 1u);
    // This release has no matching AddRef, and the answer is still 1 with the object usable
    // afterwards.
    EXPECT_EQ(shape.Release(), 1u);
    COMPtr<IColour> colour = QueryAs<IColour>(static_cast<IShape *>(&shape));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->Hue(), 1);
    EXPECT_EQ(shape.Corners(), 6);
}

TEST(StaticComObject, ACallbackThatAnswersNothingRefusesEveryIdButIsCalled)
{
    class Visitor final : public StaticComObject<IShape, AnswersNothing>
    {
        int Corners() override { return 9; }
    };
    Visitor visitor;
    IShape *shape = &visitor;
    // Even IUnknown is refused, so such an object cannot be queried for its identity; it serves
    // only through the pointer it was passed as.
    for (const IID &iid : {IID_IUnknown, IShape::iid, kUnansweredIid})
    {
        void *out = reinterpret_cast<void *>(0x1);
        EXPECT_EQ(shape->QueryInterface(iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(shape->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(shape->Corners(), 9);
}

// Answers IColour through a part it wraps while it has one, as an object that hands unknown ids to an
// aggregated part does.
class Wrapper final : public ComObject<IShape>, Tracked
{
public:
    Wrapper(LiveCount &count, IUnknown *part) : Tracked(count), mPart(part) {}
    int Corners() override { return 8; }

private:
    HRESULT QueryMore(REFIID iid, void **out) override
    {
        // The result is the part's own pointer, and the reference it carries counts on the part
        // and not on this wrapper.
        return mPart ? mPart->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    COMPtr<IUnknown> mPart;
};

TEST(ComObject, IdsTheListDoesNotAnswerAreAskedOfQueryMore)
{
    LiveCount count;
    class Paint final : public ComObject<IColour>
    {
        int Hue() override { return 20; }
    };
    COMPtr<IColour> tint(new Paint);
    COMPtr<IShape> withPart(new Wrapper(count, tint.get()));
    COMPtr<IShape> without(new Wrapper(count, nullptr));
    // The same pointer comes back, which shows that the query was passed on and not answered by
    // the wrapper.
    EXPECT_EQ(QueryAs<IColour>(withPart.get()).get(), tint.get());
    EXPECT_FALSE(QueryAs<IColour>(without.get()));
    void *out = reinterpret_cast<void *>(0x1);
    EXPECT_EQ(without->QueryInterface(kUnansweredIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The listed ids never reach it.
    EXPECT_EQ(QueryAs<IShape>(withPart.get()).get(), withPart.get());
}

// Hands itself to others while it is made; they take and drop references meanwhile.
class Announced final : public ComObject<IShape>, Tracked
{
public:
    Announced(LiveCount &count, std::vector<COMPtr<IShape>> &keepers) : Tracked(count)
    {
        // Without the hold, passing would raise the count from zero to 1 and its reset would
        // delete the object inside its own constructor.
        HoldCount();
        COMPtr<IShape> passing(this);
        passing.reset();
        keepers.emplace_back(this);
        // The keeper's reference is the one that remains, so the count is 1 when the constructor
        // returns. If nobody had kept one, it would be zero, as for a fresh ComObject.
        DropHold();
    }
    int Corners() override { return 2; }
};

TEST(ComObject, AnObjectHeldWhileMadeSurvivesItsConstructorWithTheReferencesOthersKept)
{
    LiveCount count;
    std::vector<COMPtr<IShape>> keepers;
    auto *made = new Announced(count, keepers);
    COMPtr<IShape> creator(made);
    EXPECT_EQ(count.alive, 1);
    // The three are the keeper, the creator and this call.
    EXPECT_EQ(made->AddRef(), 3u);
    made->Release();
    keepers.clear();
    EXPECT_EQ(count.alive, 1);
    creator.reset();
    EXPECT_EQ(count.alive, 0);
}

class Ring : public ComObject<IRoundShape, Also<IShape>>, Tracked
{
public:
    explicit Ring(LiveCount &count) : Tracked(count) {}
    int Corners() override { return 0; }
    int Radius() override { return 3; }
};

// Extends a class that is already a complete COM object; the added interface must share the base's
// count and identity rather than bring its own.
class ColouredRing final : public ComObjectMore<Ring, IColour>
{
public:
    using ComObjectMore::ComObjectMore;
    int Hue() override { return 300; }
};

TEST(ComObjectMore, AnswersTheAddedInterfacesFirstAndTheBasesWithOneCount)
{
    LiveCount count;
    COMPtr<IRoundShape> disc(new ColouredRing(count));
    // The added IColour is answered before the base's own.
    EXPECT_EQ(QueryAs<IColour>(disc.get())->Hue(), 300);
    EXPECT_EQ(QueryAs<IShape>(disc.get())->Corners(), 0);
    COMPtr<IUnknown> viaColour(QueryAs<IColour>(disc.get()).get(), IID_IUnknown);
    COMPtr<IUnknown> viaDisc(disc.get(), IID_IUnknown);
    EXPECT_EQ(viaColour.get(), viaDisc.get());
    IColour *colour = QueryAs<IColour>(disc.get()).detach();
    // disc, viaColour, viaDisc and the detached colour pointer hold four references, so this one
    // is the fifth.
    EXPECT_EQ(colour->AddRef(), 5u);
    colour->Release();
    // The first release undid the AddRef; this one gives up the detached reference, which no smart
    // pointer would release.
    colour->Release();
    viaColour.reset();
    viaDisc.reset();
    disc.reset();
    EXPECT_EQ(count.alive, 0);
}
} // namespace

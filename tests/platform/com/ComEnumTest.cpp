/*
 * Exercises the enumerator template with three kinds of element: counted interface pointers, plain
 * records, and records whose copy can fail. Create takes a snapshot of a list, Next and Skip move
 * a position through it, Reset returns to its start, and Clone makes a second enumerator on the
 * same snapshot with a position of its own. The fixture enumerates shapes with 3, 4 and 5 corners,
 * so a list of corner counts shows which elements came out and in what order. LiveCount totals
 * show when the last reference to an object has gone.
 */
#include "platform/com/ComEnum.h"

#include "tests/platform/com/ComTestInterfaces.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct IEnumShapes : IUnknown
{
    // Interface ids in these tests must differ from one another, because QueryInterface tells
    // interfaces apart by id alone.
    static constexpr IID iid = MakeGuid("{6B1D2E10-4C3A-4F00-9A11-000000000010}");
    virtual HRESULT Next(ULONG count, IShape **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumShapes **out) = 0;
};

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point &) const = default;
};

struct IEnumPoints : IUnknown
{
    static constexpr IID iid = MakeGuid("{6B1D2E10-4C3A-4F00-9A11-000000000011}");
    virtual HRESULT Next(ULONG count, Point *out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPoints **out) = 0;
};

// The corner count serves as the shape's identity in the expectations, and the LiveCount shows
// whether it is still alive.
class Polygon final : public ComObject<IShape>, Tracked
{
public:
    Polygon(int corners, LiveCount &count) : Tracked(count), mCorners(corners) {}
    int Corners() override { return mCorners; }

private:
    int mCorners;
};

// A shape that notes, when it goes, how many owners were still alive.
class Part final : public ComObject<IShape>
{
public:
    Part(const LiveCount &owners, std::vector<int> &ownersAtEnd) : mOwners(owners), mOwnersAtEnd(ownersAtEnd)
    {
    }
    // Runs when the last reference goes, so the number stored tells whether the owner was
    // destroyed before this part or after it.
    ~Part() override { mOwnersAtEnd.push_back(mOwners.alive); }
    int Corners() override { return 0; }

private:
    // Both members are references to locals of the test, which must therefore be declared before
    // whatever holds the parts.
    const LiveCount &mOwners;
    std::vector<int> &mOwnersAtEnd;
};

using ShapeEnum = ComEnum<IEnumShapes, COMPtr<IShape>>;
using PointEnum = ComEnum<IEnumPoints, Point>;

class ComEnumTest : public testing::Test
{
protected:
    ComEnumTest()
    {
        for (int corners : {3, 4, 5})
            mSource.emplace_back(new Polygon(corners, mShapes));
        // The list is copied, so source and snapshot hold separate references to the same shapes.
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_EQ(ShapeEnum::Create(mSource, mEnum.put()), S_OK);
    }

    // The corners of the shapes handed out, releasing them.
    static std::vector<int> Corners(IShape **shapes, ULONG count)
    {
        std::vector<int> corners;
        for (ULONG i = 0; i < count; ++i)
        {
            corners.push_back(shapes[i]->Corners());
            shapes[i]->Release();
        }
        return corners;
    }
    // Walks from the present position and leaves the enumerator at the end, so a second call
    // without Reset gives an empty list.
    std::vector<int> Rest(IEnumShapes *enumerator)
    {
        std::vector<int> corners;
        ForEach(enumerator, [&](IShape *shape) { corners.push_back(shape->Corners()); });
        return corners;
    }

    // Declared first so that it is destroyed last, after the list and the enumerator have let go
    // of the shapes that report to it.
    LiveCount mShapes;
    std::vector<COMPtr<IShape>> mSource;
    COMPtr<IEnumShapes> mEnum;
};

TEST_F(ComEnumTest, NextHandsOutUpToTheCountEachWithAReference)
{
    struct Case
    {
        const char *name;
        ULONG skipFirst;
        ULONG count;
        HRESULT hr;
        std::vector<int> corners;
    };
    // S_FALSE means fewer than asked for: after skipping 1 of 3, a request for 5 yields only 4 and
    // 5. A request for none is met in full and so gives S_OK.
    const Case cases[] = {
        {"one from the start", 0, 1, S_OK, {3}},
        {"all", 0, 3, S_OK, {3, 4, 5}},
        {"more than are left", 1, 5, S_FALSE, {4, 5}},
        {"none asked", 1, 0, S_OK, {}},
        {"at the end", 3, 1, S_FALSE, {}},
    };
    for (const Case &c : cases)
    {
        // The cases share one enumerator, so each has to start by rewinding it.
        mEnum->Reset();
        mEnum->Skip(c.skipFirst);
        IShape *out[5] = {};
        // A value no case expects, so the check fails if Next leaves the count unwritten when it
        // hands out nothing.
        ULONG fetched = 99;
        EXPECT_EQ(mEnum->Next(c.count, out, &fetched), c.hr) << c.name;
        EXPECT_EQ(fetched, c.corners.size()) << c.name;
        EXPECT_EQ(Corners(out, fetched), c.corners) << c.name;
    }
    // Every reference handed out was released again: only the source list holds the shapes.
    mEnum.reset();
    mSource.clear();
    EXPECT_EQ(mShapes.alive, 0);
}

TEST_F(ComEnumTest, NextRefusesMissingPointers)
{
    IShape *out[2] = {};
    EXPECT_EQ(mEnum->Next(1, nullptr, nullptr), E_POINTER);
    // With more than one element asked for, the caller could not tell how many slots were filled
    // without the count.
    EXPECT_EQ(mEnum->Next(2, out, nullptr), E_POINTER);
    // One element may be asked for without a fetched count.
    ASSERT_EQ(mEnum->Next(1, out, nullptr), S_OK);
    // Getting the first shape here also shows that the refused calls did not move the position.
    EXPECT_EQ(Corners(out, 1), std::vector<int>{3});
}

TEST_F(ComEnumTest, SkipStopsAtTheEndAndResetRewinds)
{
    EXPECT_EQ(mEnum->Skip(2), S_OK);
    EXPECT_EQ(Rest(mEnum.get()), std::vector<int>{5});
    mEnum->Reset();
    EXPECT_EQ(mEnum->Skip(3), S_OK);
    // Skipping exactly to the end succeeded just above; only a step beyond it gives S_FALSE.
    EXPECT_EQ(mEnum->Skip(1), S_FALSE);
    mEnum->Reset();
    EXPECT_EQ(mEnum->Skip(1), S_OK);
    // A skip that falls short still moves: from position 1 it goes to the end, which leaves
    // nothing for Rest.
    EXPECT_EQ(mEnum->Skip(7), S_FALSE);
    EXPECT_EQ(Rest(mEnum.get()), std::vector<int>{});
    EXPECT_EQ(mEnum->Reset(), S_OK);
    EXPECT_EQ(Rest(mEnum.get()), (std::vector<int>{3, 4, 5}));
}

TEST_F(ComEnumTest, CloneStartsWhereTheOriginalStandsAndMovesOnItsOwn)
{
    mEnum->Skip(1);
    COMPtr<IEnumShapes> clone;
    ASSERT_EQ(mEnum->Clone(clone.put()), S_OK);
    EXPECT_EQ(Rest(clone.get()), (std::vector<int>{4, 5}));
    // The clone has already run to its end, yet the original still stands at position 1.
    EXPECT_EQ(Rest(mEnum.get()), (std::vector<int>{4, 5}));
    clone->Reset();
    mEnum.reset();
    // The clone shares the snapshot, which outlives the original.
    mSource.clear();
    // Reset takes the clone to the start of the snapshot, not to the position at which it was
    // cloned.
    EXPECT_EQ(Rest(clone.get()), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(mEnum.get(), nullptr);
    EXPECT_EQ(clone->Clone(nullptr), E_POINTER);
}

TEST_F(ComEnumTest, TheSnapshotIgnoresChangesToTheListAndKeepsItsElementsAlive)
{
    mSource.erase(mSource.begin());
    mSource.emplace_back(new Polygon(8, mShapes));
    EXPECT_EQ(Rest(mEnum.get()), (std::vector<int>{3, 4, 5}));
    mSource.clear();
    // The shape with 8 corners was only in the source list and died with it; the three still alive
    // are held by the snapshot.
    EXPECT_EQ(mShapes.alive, 3);
    mEnum->Reset();
    EXPECT_EQ(Rest(mEnum.get()), (std::vector<int>{3, 4, 5}));
    mEnum.reset();
    EXPECT_EQ(mShapes.alive, 0);
}

TEST_F(ComEnumTest, AnOwnerGivenLivesAsLongAsAnyClone)
{
    // The owner gets a count of its own, so the fixture's shapes do not blur the result.
    LiveCount owners;
    COMPtr<IShape> owner(new Polygon(0, owners));
    COMPtr<IEnumShapes> enumerator;
    ASSERT_EQ(ShapeEnum::Create({mSource, owner.get()}, enumerator.put()), S_OK);
    COMPtr<IEnumShapes> clone;
    ASSERT_EQ(enumerator->Clone(clone.put()), S_OK);
    owner.reset();
    enumerator.reset();
    EXPECT_EQ(owners.alive, 1);
    clone.reset();
    EXPECT_EQ(owners.alive, 0);
}

// An owner may hold the elements inside itself: they are let go while it still lives.
TEST_F(ComEnumTest, TheElementsAreLetGoBeforeTheirOwner)
{
    LiveCount owners;
    std::vector<int> ownersAtEnd;
    COMPtr<IShape> owner(new Polygon(0, owners));
    std::vector<COMPtr<IShape>> parts{COMPtr<IShape>(new Part(owners, ownersAtEnd)),
                                      COMPtr<IShape>(new Part(owners, ownersAtEnd))};
    COMPtr<IEnumShapes> enumerator;
    ASSERT_EQ(ShapeEnum::Create({parts, owner.get()}, enumerator.put()), S_OK);
    // The enumerator must hold the last references to parts and owner, or resetting it would not
    // destroy them and their order would not show.
    parts.clear();
    owner.reset();
    enumerator.reset();
    // Each part saw one live owner. Had the owner been released first, the parts would have
    // recorded 0.
    EXPECT_EQ(ownersAtEnd, (std::vector<int>{1, 1}));
    EXPECT_EQ(owners.alive, 0);
}

TEST_F(ComEnumTest, AnswersItsInterfaceAndIUnknownOnly)
{
    EXPECT_TRUE(QueryAs<IEnumShapes>(mEnum.get()));
    EXPECT_TRUE(COMPtr<IUnknown>(mEnum.get(), IID_IUnknown));
    EXPECT_FALSE(QueryAs<IShape>(mEnum.get()));
}

TEST(ComRecordEnum, CopiesTheRecordsAsTheyStoodWhenMade)
{
    std::vector<Point> points{{1, 2}, {3, 4}, {5, 6}};
    COMPtr<IEnumPoints> enumerator;
    ASSERT_EQ(PointEnum::Create(points, enumerator.put()), S_OK);
    // Both the overwrite and the clear come after Create, so neither may show in what Next copies
    // out.
    points[0] = {9, 9};
    points.clear();
    Point out[4];
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(4, out, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(out[0], (Point{1, 2}));
    EXPECT_EQ(out[2], (Point{5, 6}));
    enumerator->Reset();
    enumerator->Skip(2);
    std::vector<Point> walked;
    EXPECT_EQ(ForEach(enumerator.get(), [&](const Point &p) { walked.push_back(p); }), 1u);
    EXPECT_EQ(walked, std::vector<Point>{(Point{5, 6})});
}

TEST(ComEnumCreate, RefusesANullOutAndEnumeratesNothingFromANullSnapshot)
{
    COMPtr<IEnumPoints> enumerator;
    EXPECT_EQ(PointEnum::Create(std::vector<Point>{}, nullptr), E_POINTER);
    // A null snapshot is accepted and behaves as an empty list, unlike a null out pointer.
    ASSERT_EQ(PointEnum::Create(std::shared_ptr<const std::vector<Point>>(), enumerator.put()), S_OK);
    Point out;
    ULONG fetched = 5;
    EXPECT_EQ(enumerator->Next(1, &out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(enumerator->Skip(1), S_FALSE);
}
} // namespace

// A record whose copy can fail, as a record with a name to allocate can: the enumerator must take back
// what it handed out in the same call.
struct Label
{
    std::string text;
    bool failsToCopy = false;
};
struct LabelOut
{
    std::string *text = nullptr;
};

// Stands outside the unnamed namespace because a specialization must be declared in a scope that
// encloses its template. It tells the enumerator how to copy an element out and how to undo such a
// copy.
template <> struct ComEnumItem<Label>
{
    using Out = LabelOut;
    // Replaces the E_POINTER seen with the other element types when Next is given a missing
    // pointer.
    static constexpr HRESULT kInvalidPointer = E_INVALIDARG;
    static inline int dropped = 0;
    static HRESULT Copy(const Label &item, Out *out)
    {
        // Fails before anything is allocated, so the slot that failed has nothing to be dropped.
        if (item.failsToCopy)
            return E_OUTOFMEMORY;
        out->text = new std::string(item.text);
        return S_OK;
    }
    static void Drop(Out &out)
    {
        ++dropped;
        delete out.text;
        // Cleared so that a slot taken back reads as null and not as a dangling pointer.
        out.text = nullptr;
    }
};

namespace {
struct IEnumLabels : IUnknown
{
    static constexpr IID iid = MakeGuid("{6B1D2E10-4C3A-4F00-9A11-000000000012}");
    virtual HRESULT Next(ULONG count, LabelOut *out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumLabels **out) = 0;
};

TEST(ComEnumItemCopy, AFailedCopyTakesBackTheCallsElementsAndLeavesThePosition)
{
    using LabelEnum = ComEnum<IEnumLabels, Label, ComAtomicCount>;
    COMPtr<IEnumLabels> enumerator;
    ASSERT_EQ(LabelEnum::Create(std::vector<Label>{{"a"}, {"b"}, {"c", true}}, enumerator.put()), S_OK);
    // The atomic flavour is born with the creator's reference, which Create hands out.
    EXPECT_EQ(enumerator->AddRef(), 2u);
    enumerator->Release();

    LabelOut out[3];
    ULONG fetched = 7;
    EXPECT_EQ(enumerator->Next(3, out, nullptr), E_INVALIDARG);
    ComEnumItem<Label>::dropped = 0;
    EXPECT_EQ(enumerator->Next(3, out, &fetched), E_OUTOFMEMORY);
    EXPECT_EQ(fetched, 0u);
    // "a" and "b" were copied before "c" failed, so exactly two are dropped. The failed slot is
    // not among them.
    EXPECT_EQ(ComEnumItem<Label>::dropped, 2);
    EXPECT_EQ(out[0].text, nullptr);
    // The position did not move in the failed call, so the walk starts again at "a" and stops
    // short of the bad record.
    ASSERT_EQ(enumerator->Next(2, out, &fetched), S_OK);
    EXPECT_EQ(*out[0].text, "a");
    EXPECT_EQ(*out[1].text, "b");
    // After a successful Next the strings belong to the caller, who has to free them.
    delete out[0].text;
    delete out[1].text;
}

TEST(ForEach, StopsWhenTheCallbackSaysSoAtANullElementAndForANullEnumerator)
{
    LiveCount count;
    std::vector<COMPtr<IShape>> shapes{COMPtr<IShape>(new Polygon(3, count)),
                                       COMPtr<IShape>(new Polygon(4, count)), COMPtr<IShape>(),
                                       COMPtr<IShape>(new Polygon(6, count))};
    COMPtr<IEnumShapes> enumerator;
    ASSERT_EQ(ShapeEnum::Create(shapes, enumerator.put()), S_OK);

    std::vector<int> seen;
    // The element on which the callback returns false counts as visited, so the result is 1 and
    // the enumerator stands at the second shape.
    EXPECT_EQ(ForEach(enumerator.get(),
                      [&](IShape *shape) {
                          seen.push_back(shape->Corners());
                          return false;
                      }),
              1u);
    EXPECT_EQ(seen, std::vector<int>{3});
    // The walk goes on from where the enumerator stands and ends at the null element.
    EXPECT_EQ(ForEach(enumerator.get(), [&](IShape *shape) { seen.push_back(shape->Corners()); }), 1u);
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    // The cast gives the template an interface type to work with, which a bare nullptr would not.
    EXPECT_EQ(ForEach(static_cast<IEnumShapes *>(nullptr), [&](IShape *) { seen.push_back(0); }), 0u);
    EXPECT_EQ(seen.size(), 2u);
    // No reference that the walk took is left behind.
    enumerator.reset();
    shapes.clear();
    EXPECT_EQ(count.alive, 0);
}
} // namespace

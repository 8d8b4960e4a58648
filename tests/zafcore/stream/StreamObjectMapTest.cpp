// The stream object map: objects under keys, one reference each, made through the object factory.

#include "tests/zafcore/stream/StreamTestSupport.h"

#include "tests/zafcore/ZafTestObjects.h"
#include "zafcore/stream/StreamObjectMap.h"

#include <gtest/gtest.h>

namespace {
TEST(StreamObjectMap, KeepsOneObjectAKeyWithAReference)
{
    StreamWorld world;
    COMPtr<IObjectMap> map;
    ASSERT_EQ(
        world.Factory()->CreateInstance(nullptr, ZafClass::StreamObjectMap, IObjectMap::iid, map.putVoid()),
        S_OK);
    // Each item starts with one reference, held by its COMPtr, and the counts below build on that.
    COMPtr<TestItem> a = world.NewItem(1), b = world.NewItem(2);
    EXPECT_EQ(map->Add(7, static_cast<IPersistObject2 *>(a.get())), S_OK);
    EXPECT_EQ(map->Add(7, static_cast<IPersistObject2 *>(b.get())), E_FAIL);
    // The map added a reference to the first item. The second was refused because key 7 is taken,
    // so its count is still 1.
    EXPECT_EQ(CountOf(static_cast<IPersistObject2 *>(a.get())), 2u);
    EXPECT_EQ(CountOf(static_cast<IPersistObject2 *>(b.get())), 1u);

    COMPtr<IUnknown> found;
    EXPECT_EQ(map->Get(7, found.put()), S_OK);
    // Get hands out the very pointer that Add received, so the expected value is cast through the
    // same IPersistObject2 base.
    EXPECT_EQ(found.get(), static_cast<IUnknown *>(static_cast<IPersistObject2 *>(a.get())));
    EXPECT_EQ(map->Get(8, found.put()), E_FAIL);
    // A miss leaves the pointer empty and not with the object of the earlier Get.
    EXPECT_FALSE(found);
    EXPECT_EQ(map->Get(7, nullptr), E_POINTER);

    EXPECT_EQ(map->RemoveAll(), S_OK);
    // Only the test's own reference remains: the miss emptied found, and RemoveAll released the
    // map's.
    EXPECT_EQ(CountOf(static_cast<IPersistObject2 *>(a.get())), 1u);
    EXPECT_EQ(map->Get(7, found.put()), E_FAIL);
}

TEST(StreamObjectMap, AnswersOnlyItsInterfaceAndNeedsNoOuterObject)
{
    StreamWorld world;
    COMPtr<IObjectMap> map;
    TestController outer;
    // A non-null first argument asks for aggregation, which this class refuses.
    EXPECT_EQ(
        world.Factory()->CreateInstance(&outer, ZafClass::StreamObjectMap, IObjectMap::iid, map.putVoid()),
        E_FAIL);
    ASSERT_EQ(
        world.Factory()->CreateInstance(nullptr, ZafClass::StreamObjectMap, IObjectMap::iid, map.putVoid()),
        S_OK);
    EXPECT_FALSE(QueryAs<IObjInfo>(map.get()));
    EXPECT_FALSE(QueryAs<IBinInStream>(map.get()));
    // The two refused queries have left no reference behind.
    EXPECT_EQ(CountOf(map.get()), 1u);
}
} // namespace

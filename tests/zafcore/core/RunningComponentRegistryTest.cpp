/*
 * Checks a registry that keeps references to live components and finds them by GUID or by name.
 * Both kinds of entry share one store: a named entry can be reached through the null GUID, and
 * RemoveAll empties both. A key can be registered once, and a failed lookup sets the caller's
 * pointer to null. Reference counts show when the registry takes and drops its hold on a
 * component.
 */
#include "tests/zafcore/ZafTestObjects.h"

#include "zafcore/core/RunningComponentRegistry.h"

#include <gtest/gtest.h>

namespace {
constexpr GUID kSettings = MakeGuid("{5E7A1D3C-0006-4000-8000-00000000F00D}");
constexpr GUID kPrinter = MakeGuid("{5E7A1D3C-0007-4000-8000-00000000F00D}");

class RunningComponents : public testing::Test
{
protected:
    TestController controller;
    RunningComponentRegistry registry{&controller};
    COMPtr<RecordingObserver> first{new RecordingObserver("first")};
    COMPtr<RecordingObserver> second{new RecordingObserver("second")};
};

TEST_F(RunningComponents, FindsComponentsByAnEqualGuid)
{
    ASSERT_EQ(registry.Register(kSettings, first.get()), S_OK);
    EXPECT_EQ(registry.Register(kSettings, second.get()), E_FAIL);
    // The refused registration took no reference: the 1 is the fixture's own.
    EXPECT_EQ(CountOf(second.get()), 1u);
    GUID copy = kSettings; // another caller's pointer to an equal GUID
    COMPtr<IUnknown> found;
    ASSERT_EQ(registry.Get(copy, found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IUnknown *>(first.get()));
    // A non-null start value shows that the failing Get clears the pointer. It is a raw copy
    // without a reference, so overwriting it leaks nothing.
    IUnknown *none = first.get();
    EXPECT_EQ(registry.Get(kPrinter, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(RunningComponents, FindsComponentsByName)
{
    ORX::String printer("Printer"), settings("AppSettings");
    ASSERT_EQ(registry.RegisterByName(&printer, first.get()), S_OK);
    // A separate string with equal text shows that names are matched by content and not by
    // address.
    ORX::String samePrinter("Printer");
    EXPECT_EQ(registry.RegisterByName(&samePrinter, second.get()), E_FAIL);
    ASSERT_EQ(registry.RegisterByName(&settings, second.get()), S_OK);
    COMPtr<IUnknown> found;
    ASSERT_EQ(registry.GetByName(&samePrinter, found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IUnknown *>(first.get()));
    ORX::String missing("Missing");
    IUnknown *none = first.get();
    EXPECT_EQ(registry.GetByName(&missing, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    // Entries registered by name carry the null GUID.
    ASSERT_EQ(registry.Get(GUID_NULL, found.put()), S_OK);
    // Both named entries carry the null GUID here, and the one registered first is returned.
    EXPECT_EQ(found.get(), static_cast<IUnknown *>(first.get()));
}

TEST_F(RunningComponents, RemoveAllReleasesEveryComponent)
{
    ORX::String name("AppSettings");
    registry.Register(kSettings, first.get());
    registry.RegisterByName(&name, second.get());
    EXPECT_EQ(CountOf(first.get()), 2u);
    ASSERT_EQ(registry.RemoveAll(), S_OK);
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(CountOf(first.get()), 1u);
    EXPECT_EQ(CountOf(second.get()), 1u);
    COMPtr<IUnknown> found;
    EXPECT_EQ(registry.Get(kSettings, found.put()), E_FAIL);
}
} // namespace

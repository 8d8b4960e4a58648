#include "kscore/model/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The slot a test gives each type: its words told apart by the type.
AttributeSlot SlotOf(DWORD type)
{
    return AttributeSlot{type * 2, type % 5 + 1, {type, type + 1, type + 2, type + 3}};
}

// A table holds only the types it was given: its own part is a few words, not 256 slots with their lists
// (more than 10 kB), so tens of thousands of types cost what their attributes hold.
TEST(FixtureAttributesTest, ATableIsSmallAndHoldsOnlyTheTypesItWasGiven)
{
    EXPECT_LE(sizeof(FixtureAttributes), 128u);
    FixtureAttributes table;
    for (DWORD type : {3u, 7u, 200u})
        *table.Slot(type) = SlotOf(type);
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
    {
        const bool given = type == 1 || type == 3 || type == 7 || type == 200;
        EXPECT_EQ(table.UsedTypes().test(type), given) << type;
        EXPECT_EQ(table.HasAttribute(type), given) << type;
    }
    EXPECT_EQ(table.CountImplemented(), 4u);
}

// A slot's address, once handed out, stays valid and keeps what was written through it while slots of other
// types come in, whatever their order; each type has a slot of its own.
TEST(FixtureAttributesTest, ASlotHandedOutStaysWhereItIsWhileOthersComeIn)
{
    std::vector<DWORD> shuffled(kAttributeTypeCount);
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        shuffled[type] = type;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(112));
    std::vector<DWORD> descending(shuffled);
    std::sort(descending.rbegin(), descending.rend());
    std::vector<DWORD> ascending(shuffled);
    std::sort(ascending.begin(), ascending.end());
    struct Case
    {
        const char *order;
        std::vector<DWORD> types;
    };
    const Case cases[] = {{"rising", ascending}, {"falling", descending}, {"shuffled", shuffled}};
    // A fresh table, and one filled as a reader fills it: room for its types taken at once, then each type
    // in rising order, so that the types above them come in past the room it took.
    const DWORD readTypes[] = {0, 1, 2, 3};
    for (const bool read : {false, true})
        for (const Case &c : cases)
        {
            FixtureAttributes table = read ? FixtureAttributes::WithoutTypes() : FixtureAttributes();
            std::map<DWORD, AttributeSlot *> handed;
            if (read)
            {
                table.Reserve(std::size(readTypes));
                for (DWORD type : readTypes)
                {
                    handed[type] = table.Slot(type);
                    *handed[type] = SlotOf(type);
                }
            }
            const std::string how = std::string(read ? "read, " : "fresh, ") + c.order;
            for (DWORD type : c.types)
            {
                AttributeSlot *slot = table.Slot(type);
                ASSERT_NE(slot, nullptr) << how << " " << type;
                if (const auto earlier = handed.find(type); earlier != handed.end())
                    ASSERT_EQ(slot, earlier->second) << how << " " << type;
                *slot = SlotOf(type);
                handed[type] = slot;
                // Asked again, the same slot.
                ASSERT_EQ(table.Slot(type), slot) << how << " " << type;
            }
            for (const auto &[type, slot] : handed)
            {
                ASSERT_EQ(*slot, SlotOf(type)) << how << " " << type;
                ASSERT_EQ(std::as_const(table).Slot(type), slot) << how << " " << type;
            }
        }
}

// Read through the const table, a type the table does not hold has the empty slot, no choices and no
// control, and stays unheld; outside the table there is nothing.
TEST(FixtureAttributesTest, ReadingATypeTheTableLacksGivesAnEmptySlotAndHoldsNothing)
{
    FixtureAttributes table;
    table.Slot(kAttributePan)->impl = kImpl16;
    const FixtureAttributes &read = table;
    for (DWORD type = 2; type < kAttributeTypeCount; ++type)
    {
        if (type == kAttributePan)
            continue;
        const AttributeSlot *slot = read.Slot(type);
        ASSERT_NE(slot, nullptr) << type;
        EXPECT_EQ(*slot, AttributeSlot{}) << type;
        EXPECT_EQ(read.Impl(type), kImplNone) << type;
        EXPECT_EQ(read.GetNamedValues(type), nullptr) << type;
        EXPECT_EQ(read.GetControlEntry(type), nullptr) << type;
        EXPECT_EQ(read.GetControlKind(type), "HorzontalSlider") << type;
        EXPECT_EQ(read.AttributeName(type), ORX::String()) << type;
    }
    EXPECT_EQ(read.UsedTypes().count(), 2u) << "reading held nothing";
    for (DWORD outside : {kAttributeTypeCount, kAttributeTypeCount + 1, 0xFFFFFFFFu})
    {
        EXPECT_EQ(read.Slot(outside), nullptr) << outside;
        EXPECT_EQ(table.Slot(outside), nullptr) << outside;
        EXPECT_EQ(read.Impl(outside), kImplNone) << outside;
        EXPECT_EQ(read.GetNamedValues(outside), nullptr) << outside;
        table.SetControlEntry(outside, "Spinner", "");
        EXPECT_EQ(read.GetControlEntry(outside), nullptr) << outside;
    }
    // Taking choices away from a type the table lacks gives it nothing to hold.
    table.SetNamedValues(40, nullptr);
    EXPECT_FALSE(read.UsedTypes().test(40));
}

// A copy holds the same slots, shares the named-value lists (one more reference each) and has control
// entries of its own; a move hands everything over and leaves an empty table.
TEST(FixtureAttributesTest, CopiesShareNamedValuesAndCopyControlsAndMovesHandOver)
{
    UTIL::RefPtr<ADJ::DiscreteData> gobos(new ADJ::DiscreteData);
    gobos->AddItem("Open", 0);
    FixtureAttributes source;
    for (DWORD type : {3u, 8u, 99u})
        *source.Slot(type) = SlotOf(type);
    source.SetNamedValues(8, gobos.get());
    source.SetControlEntry(3, "Spinner", "0,540");
    const auto sameAsSource = [&](const FixtureAttributes &table, const char *how) {
        for (DWORD type = 0; type < kAttributeTypeCount; ++type)
            ASSERT_EQ(*table.Slot(type), *std::as_const(source).Slot(type)) << how << " " << type;
        EXPECT_EQ(table.UsedTypes(), source.UsedTypes()) << how;
        EXPECT_EQ(table.GetNamedValues(8), gobos.get()) << how << ": the list is shared";
        ASSERT_NE(table.GetControlEntry(3), nullptr) << how;
        EXPECT_NE(table.GetControlEntry(3), source.GetControlEntry(3)) << how << ": the entry is its own";
        EXPECT_EQ(table.GetControlKind(3), "Spinner") << how;
        EXPECT_EQ(table.GetControlParameters(3), "0,540") << how;
    };
    FixtureAttributes copied(source);
    sameAsSource(copied, "copied");
    FixtureAttributes assigned;
    assigned.Slot(200)->impl = kImpl8;
    assigned = source;
    sameAsSource(assigned, "assigned");
    EXPECT_FALSE(assigned.UsedTypes().test(200)) << "what the table held before is gone";
    // A slot written in the copy leaves the source as it was.
    copied.Slot(99)->impl = kImpl32;
    copied.Slot(120)->impl = kImpl8;
    EXPECT_EQ(*std::as_const(source).Slot(99), SlotOf(99));
    EXPECT_FALSE(source.HasAttribute(120));

    FixtureAttributes moved(std::move(assigned));
    sameAsSource(moved, "moved");
    EXPECT_EQ(assigned.UsedTypes().count(), 0u);
    EXPECT_EQ(*std::as_const(assigned).Slot(1), AttributeSlot{});
    FixtureAttributes moveAssigned;
    moveAssigned = std::move(moved);
    sameAsSource(moveAssigned, "move-assigned");
    // A table assigned to itself stays as it was.
    FixtureAttributes &self = moveAssigned;
    moveAssigned = self;
    sameAsSource(moveAssigned, "assigned to itself");
}

// Forgetting the types that hold nothing keeps every other slot as it was, and slots handed out after it.
TEST(FixtureAttributesTest, ForgettingUnusedTypesKeepsWhatTheOthersHold)
{
    FixtureAttributes table;
    UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
    choices->AddItem("Red", 10);
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        if (type % 3 == 0)
            *table.Slot(type) = SlotOf(type);
        else
            table.Slot(type);
    table.SetNamedValues(4, choices.get());
    table.SetControlEntry(5, "Spinner", "");
    table.ForgetUnusedTypes();
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
    {
        const bool holds = type % 3 == 0 || type == 1 || type == 4 || type == 5;
        EXPECT_EQ(table.UsedTypes().test(type), holds) << type;
        const AttributeSlot expected = type % 3 == 0 ? SlotOf(type)
                                       : type == 1   ? AttributeSlot{0, kImpl8, {0, 0, 0, 0}}
                                                     : AttributeSlot{};
        EXPECT_EQ(*std::as_const(table).Slot(type), expected) << type;
    }
    EXPECT_EQ(table.GetNamedValues(4), choices.get());
    EXPECT_EQ(table.GetControlKind(5), "Spinner");
    AttributeSlot *later = table.Slot(2);
    later->impl = kImpl16;
    table.Slot(250)->impl = kImpl8;
    EXPECT_EQ(table.Impl(2), kImpl16);
    EXPECT_EQ(later, table.Slot(2));
}

} // namespace

/*
 * Checks how settings keys are compared: by kind first, then field by field within a kind.
 * KeyEqual and KeyLess are run over a table of key pairs in both directions, since a sorted
 * container needs the two to agree. Two further tests cover a key compared with itself and keys
 * whose kind has no comparison of its own.
 */
#include "zafcore/settings/KeyOrder.h"

#include "tests/zafcore/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using KeyMaker = std::function<COMPtr<ISettingsRegistrarKey>()>;

TEST(KeyOrder, EqualityAndOrderFollowKindThenFields)
{
    struct Case
    {
        const char *name;
        // Makers instead of keys: each case builds two separate objects, so equality has to come
        // from the contents and not from the address.
        KeyMaker a;
        KeyMaker b;
        bool equal;
        bool aLess;
        bool bLess;
    };
    // As signed numbers 0x80000000 would come before 0x00020001, so that row fixes unsigned order.
    // IdNumberKey(1, 0xFFFFFFFF) follows IdNumberKey(1, 3), as the ids tie and the number decides.
    // IdNumberKey(0xFFFFFFFF, 0xFFFFFFFF) still precedes TwoIdsNumberKey(0, 0, 0), because the
    // kind outranks the fields. Arguments after the compared fields, such as the 4 in
    // IdNumberKey(7, 3, 4), make no difference.
    const Case cases[] = {
        {"ids equal, categories differ", [] { return IdKey(0x80110003, 1); },
         [] { return IdKey(0x80110003, 2); }, true, false, false},
        {"ids order unsigned", [] { return IdKey(0x00020001); }, [] { return IdKey(0x80000000); }, false,
         true, false},
        {"any id key before any string key", [] { return IdKey(0xFFFFFFFF); }, [] { return StringKey(""); },
         false, true, false},
        {"string texts equal", [] { return StringKey("Grid"); }, [] { return StringKey("Grid"); }, true,
         false, false},
        {"string texts order", [] { return StringKey("Alpha"); }, [] { return StringKey("Beta"); }, false,
         true, false},
        {"string case matters", [] { return StringKey("grid"); }, [] { return StringKey("Grid"); }, false,
         false, true},
        {"id and number: id first", [] { return IdNumberKey(1, 9); }, [] { return IdNumberKey(2, 0); }, false,
         true, false},
        {"id and number: then number", [] { return IdNumberKey(1, 0xFFFFFFFF); },
         [] { return IdNumberKey(1, 3); }, false, false, true},
        {"id and number equal", [] { return IdNumberKey(7, 3, 4); }, [] { return IdNumberKey(7, 3); }, true,
         false, false},
        {"two ids: first id", [] { return TwoIdsNumberKey(1, 9, 9); },
         [] { return TwoIdsNumberKey(2, 0, 0); }, false, true, false},
        {"two ids: second id", [] { return TwoIdsNumberKey(1, 2, 9); },
         [] { return TwoIdsNumberKey(1, 3, 0); }, false, true, false},
        {"two ids: number", [] { return TwoIdsNumberKey(1, 2, 4); }, [] { return TwoIdsNumberKey(1, 2, 3); },
         false, false, true},
        {"two ids equal", [] { return TwoIdsNumberKey(1, 2, 3); }, [] { return TwoIdsNumberKey(1, 2, 3); },
         true, false, false},
        {"id and text: different ids, equal texts", [] { return IdStringKey(1, "x"); },
         [] { return IdStringKey(2, "x"); }, false, true, false},
        {"id and text: id before text", [] { return IdStringKey(1, "z"); },
         [] { return IdStringKey(2, "a"); }, false, true, false},
        {"id and text: then text", [] { return IdStringKey(5, "b"); }, [] { return IdStringKey(5, "a"); },
         false, false, true},
        {"id and text equal", [] { return IdStringKey(5, "a"); }, [] { return IdStringKey(5, "a", 3); }, true,
         false, false},
        {"kinds order: id and number before two ids", [] { return IdNumberKey(0xFFFFFFFF, 0xFFFFFFFF); },
         [] { return TwoIdsNumberKey(0, 0, 0); }, false, true, false},
        {"a custom key orders before every framework kind",
         [] { return COMPtr<ISettingsRegistrarKey>(new CustomKey(99)); }, [] { return IdKey(0); }, false,
         true, false},
        {"custom keys compare themselves", [] { return COMPtr<ISettingsRegistrarKey>(new CustomKey(1)); },
         [] { return COMPtr<ISettingsRegistrarKey>(new CustomKey(2)); }, false, true, false},
        {"custom keys equal", [] { return COMPtr<ISettingsRegistrarKey>(new CustomKey(4)); },
         [] { return COMPtr<ISettingsRegistrarKey>(new CustomKey(4)); }, true, false, false},
    };
    for (const Case &c : cases)
    {
        COMPtr<ISettingsRegistrarKey> a = c.a();
        COMPtr<ISettingsRegistrarKey> b = c.b();
        // In each row exactly one of equal, aLess and bLess is true; a pair with none or two would
        // break a sorted container.
        EXPECT_EQ(KeyEqual(a.get(), b.get()), c.equal) << c.name;
        EXPECT_EQ(KeyEqual(b.get(), a.get()), c.equal) << c.name << " (reversed)";
        EXPECT_EQ(KeyLess(a.get(), b.get()), c.aLess) << c.name;
        EXPECT_EQ(KeyLess(b.get(), a.get()), c.bLess) << c.name << " (reversed)";
    }
}

TEST(KeyOrder, AKeyEqualsItselfAndIsNotLessThanItself)
{
    COMPtr<ISettingsRegistrarKey> key = IdStringKey(3, "x");
    // The same pointer on both sides; an order that put a key before itself could not serve for
    // sorting.
    EXPECT_TRUE(KeyEqual(key.get(), key.get()));
    EXPECT_FALSE(KeyLess(key.get(), key.get()));
}

TEST(KeyOrder, AKindOutsideTheFrameworkKindsNeverEqualsAndNeverOrdersWithinItsKind)
{
    // A client key that claims a kind of 7 compares as nothing but by its kind.
    struct OddKey final : ComObject<ISettingsRegistrarKey>
    {
        HRESULT GetKind(LONG *kind) override
        {
            *kind = 7;
            return S_OK;
        }
        HRESULT GetDescription(IAutoORXString *) override { return E_NOTIMPL; }
        HRESULT GetCategory(DWORD *category) override
        {
            *category = 0;
            return S_OK;
        }
    };
    COMPtr<ISettingsRegistrarKey> a(new OddKey), b(new OddKey);
    COMPtr<ISettingsRegistrarKey> id = IdKey(1);
    // Two such keys are neither equal nor ordered: with the kinds tied at 7 there is no field left
    // to decide.
    EXPECT_FALSE(KeyEqual(a.get(), b.get()));
    EXPECT_FALSE(KeyLess(a.get(), b.get()));
    // Against another kind the number still counts: the id key's kind is below 7.
    EXPECT_TRUE(KeyLess(id.get(), a.get()));
    EXPECT_EQ(KeyKind(a.get()), 7);
    // A null key is given kind 6 rather than being asked.
    EXPECT_EQ(KeyKind(nullptr), 6);
}
} // namespace

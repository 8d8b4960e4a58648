/*
 * Registers objects under a class id, looks them up by that id and revokes them by the cookie that
 * registration returned. The objects live on the stack and count their references, which shows
 * whether an entry holds one. Each test revokes its entries before its objects go out of scope, so
 * that no entry is left pointing at a dead object.
 */
#include "platform/RunningObjects.h"
#include "platform/Guid.h"

#include <gtest/gtest.h>

namespace {
constexpr CLSID kFirst = MakeGuid("{0A1B2C3D-0000-4000-8000-000000000001}");
constexpr CLSID kSecond = MakeGuid("{0A1B2C3D-0000-4000-8000-000000000002}");

// Starts with one reference for the test itself. Release only counts down and deletes nothing,
// because the objects are local variables.
class Counted final : public IUnknown
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};
} // namespace

TEST(RunningObjects, EntriesAreFoundByClassNewestFirstUntilRevoked)
{
    Counted older, newer;
    DWORD olderCookie = 0, newerCookie = 0;
    ASSERT_EQ(RegisterActiveObject(&older, kFirst, ACTIVEOBJECT_WEAK, &olderCookie), S_OK);
    ASSERT_EQ(RegisterActiveObject(&newer, kFirst, ACTIVEOBJECT_WEAK, &newerCookie), S_OK);
    EXPECT_NE(olderCookie, newerCookie);
    // Weak entries hold no reference.
    EXPECT_EQ(older.refs, 1u);

    IUnknown *found = nullptr;
    ASSERT_EQ(GetActiveObject(kFirst, nullptr, &found), S_OK);
    EXPECT_EQ(found, &newer);
    // The lookup handed out a reference, which the caller has to give back.
    found->Release();
    // 0x800401E3 is MK_E_UNAVAILABLE. The failed lookup must also clear found, which still held
    // the previous object.
    EXPECT_EQ(GetActiveObject(kSecond, nullptr, &found), static_cast<HRESULT>(0x800401E3));
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(RevokeActiveObject(newerCookie, nullptr), S_OK);
    ASSERT_EQ(GetActiveObject(kFirst, nullptr, &found), S_OK);
    EXPECT_EQ(found, &older);
    found->Release();
    // A cookie works once; the second revocation finds no entry.
    EXPECT_EQ(RevokeActiveObject(newerCookie, nullptr), E_INVALIDARG);
    EXPECT_EQ(RevokeActiveObject(olderCookie, nullptr), S_OK);
}

TEST(RunningObjects, AStrongEntryHoldsItsObjectUntilRevoked)
{
    Counted object;
    DWORD cookie = 0;
    ASSERT_EQ(RegisterActiveObject(&object, kSecond, ACTIVEOBJECT_STRONG, &cookie), S_OK);
    // One reference belongs to the test and one to the strong entry.
    EXPECT_EQ(object.refs, 2u);
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(RegisterActiveObject(nullptr, kSecond, ACTIVEOBJECT_STRONG, &cookie), E_INVALIDARG);
}

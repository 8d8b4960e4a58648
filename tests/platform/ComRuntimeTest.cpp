/*
 * Registers a class object, looks it up and revokes it, reading the reference count to see who
 * holds the object, and checks that nested OLE initialisation is counted. Registrations outlast
 * the call that makes them, so each test revokes its own before the object on its stack goes away.
 */
#include "platform/ComRuntime.h"

#include <gtest/gtest.h>

namespace {
constexpr CLSID kClass = MakeGuid("{11111111-2222-3333-4444-555555555555}");
constexpr IID kOther = MakeGuid("{99999999-2222-3333-4444-555555555555}");

// Release does not delete, so the object can live on the stack and its count can be read after the
// last reference is gone.
struct CountedObject final : IUnknown
{
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown)
            return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

TEST(ComRuntime, RegistrationHoldsAReferenceUntilRevoked)
{
    CountedObject object;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kClass, &object, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_EQ(object.refs, 1u);

    IUnknown *found = nullptr;
    ASSERT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IUnknown, reinterpret_cast<void **>(&found)),
              S_OK);
    EXPECT_EQ(found, &object);
    EXPECT_EQ(object.refs, 2u);
    found->Release();

    // Starts non-null, so the check below shows that a refused lookup clears the pointer.
    void *none = &object;
    EXPECT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, kOther, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(object.refs, 0u);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IUnknown, &none), REGDB_E_CLASSNOTREG);
}

TEST(ComRuntime, LocalServerRegistrationAnswersTheFullContextOnly)
{
    CountedObject object;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kClass, &object, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    void *out = nullptr;
    // CLSCTX_ALL contains the local server bit and CLSCTX_INPROC_SERVER does not, so one
    // registration is found by the first and missed by the second.
    EXPECT_EQ(CoGetClassObject(kClass, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IUnknown, &out), S_OK);
    static_cast<IUnknown *>(out)->Release();
    CoRevokeClassObject(cookie);
}

TEST(ComRuntime, OleInitializeNests)
{
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    // S_FALSE is a success code and counts as a level, so it needs its own OleUninitialize.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(OleInitializeDepth(), 2);
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(OleInitializeDepth(), 0);
}
} // namespace

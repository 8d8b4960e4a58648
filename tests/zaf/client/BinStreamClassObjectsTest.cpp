// The cached stream class objects of the module.

#include "FakeFramework.h"

#include "zaf/client/BinStreamClassObjects.h"

#include <gtest/gtest.h>

namespace {
// Class objects that live as long as the process, as the framework's registered ones do.
class FakeOutClass final : public StaticObject<IBinOutStreamClass>
{
public:
    HRESULT GetClassId(ClassId *id) override
    {
        *id = ZafClass::BinOutStream;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = "BinOutStreamClass";
        return S_OK;
    }
    // The creators only answer E_NOTIMPL, since the test compares the addresses of class objects
    // and never makes a stream.
    HRESULT CreateOnIStream(IStream *, IBinOutStream **) override { return E_NOTIMPL; }
    HRESULT CreateOnStorage(IStorage *, const char16_t *, IBinOutStream **) override { return E_NOTIMPL; }
    HRESULT CreateMemory(DWORD, IBinOutStream **) override { return E_NOTIMPL; }
    HRESULT CreateOnBuffer(char *, DWORD, IBinOutStream **) override { return E_NOTIMPL; }
    HRESULT CreateDummy(IBinOutStream **) override { return E_NOTIMPL; }
    HRESULT CreateOnFile(const char16_t *, IBinOutStream **) override { return E_NOTIMPL; }
};

class FakeInClass final : public StaticObject<IBinInStreamClass>
{
public:
    HRESULT GetClassId(ClassId *id) override
    {
        *id = ZafClass::BinInStream;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = "BinInStreamClass";
        return S_OK;
    }
    HRESULT CreateOnIStream(IStream *, IBinInStream **) override { return E_NOTIMPL; }
    HRESULT CreateOnStorage(IObjectMap *, IStorage *, const char16_t *, IBinInStream **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateOnBuffer(const char *, DWORD, IBinInStream **) override { return E_NOTIMPL; }
    HRESULT CreateOnFile(IObjectMap *, const char16_t *, IBinInStream **) override { return E_NOTIMPL; }
};

// Made on first use and never deleted: the module's cache keeps a plain pointer for the rest of
// the process, so the object has to outlast the fixture and even the destruction of statics.
FakeOutClass &outClass()
{
    static FakeOutClass *object = new FakeOutClass;
    return *object;
}

FakeInClass &inClass()
{
    static FakeInClass *object = new FakeInClass;
    return *object;
}

// Supplies fw, whose factory holds the registered class objects and counts the lookups.
class BinStreamClassObjectsTest : public FrameworkTest
{
};

// The caches live as long as the process: the whole story is told in one test, in order.
TEST_F(BinStreamClassObjectsTest, AreFetchedOnceKeptWithoutAReferenceAndAskedForAgainWhileMissing)
{
    // Later counts are compared with this one, so lookups made while the fixture was set up do not
    // matter.
    const int before = fw.factory.getClassObjectCalls;
    // Nothing is registered yet, so both getters answer null. This must come first: once a class
    // object is cached, the missing case can no longer be shown in this process.
    EXPECT_EQ(GetBinOutStreamClass(), nullptr);
    EXPECT_EQ(GetBinInStreamClass(), nullptr);
    const int missingAsks = fw.factory.getClassObjectCalls;
    // One lookup for each getter, although both found nothing.
    EXPECT_EQ(missingAsks, before + 2);

    // The registry takes a counted reference here, the one that is still there at the end.
    fw.factory.classObjects[ZafClass::BinOutStream] =
        COMPtr<IUnknown>(static_cast<IBinOutStreamClass *>(&outClass()));
    fw.factory.classObjects[ZafClass::BinInStream] =
        COMPtr<IUnknown>(static_cast<IBinInStreamClass *>(&inClass()));
    // The null answers from before were not cached, so these two calls ask the factory again and
    // now find the objects.
    EXPECT_EQ(GetBinOutStreamClass(), &outClass());
    EXPECT_EQ(GetBinInStreamClass(), &inClass());
    // Answered from the cache, without the factory.
    EXPECT_EQ(GetBinOutStreamClass(), &outClass());
    EXPECT_EQ(GetBinInStreamClass(), &inClass());
    // Four calls but two lookups: the first pair asked, the second did not, which makes before + 4
    // in all.
    EXPECT_EQ(fw.factory.getClassObjectCalls, missingAsks + 2);
    // Only the registry's reference remains.
    EXPECT_EQ(outClass().refs, 1u);
    // A cache that counted its pointer would make this 2.
    EXPECT_EQ(inClass().refs, 1u);
}
} // namespace

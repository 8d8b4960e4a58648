// The output stream pointer: one reference, and nested objects written through their IPersistObject face.

#include "StreamFakes.h"

#include "zaf/client/BinOutStreamPtr.h"

#include <gtest/gtest.h>

namespace {
class PersistedThing final : public StaticObject<IPersistObject>
{
public:
    HRESULT Load(IBinInStream *) override { return S_OK; }
    HRESULT Save(IBinOutStream *) override { return S_OK; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = 0x80770001;
        return S_OK;
    }
};

TEST(BinOutStreamPtr, HoldsOneReference)
{
    FakeOutStream stream;
    {
        BinOutStreamPtr ptr(&stream);
        EXPECT_EQ(stream.refs, 1u);
        BinOutStreamPtr copy = ptr;
        EXPECT_EQ(stream.refs, 2u);
    }
    EXPECT_EQ(stream.refs, 0u);
}

TEST(BinOutStreamPtr, WritesObjectsThroughTheirPersistFaceAndOthersAsNull)
{
    FakeOutStream stream;
    PersistedThing thing;
    FakeOutStream notPersistent;
    BinOutStreamPtr ptr(&stream);
    EXPECT_EQ(ptr.WriteObject(&thing), S_OK);
    EXPECT_EQ(ptr.WriteObject(&notPersistent), S_OK);
    EXPECT_EQ(ptr.WriteObject(nullptr), S_OK);
    EXPECT_EQ(stream.written, (std::vector<IPersistObject *>{&thing, nullptr, nullptr}));
    // The stream's reference on the object lasts only for the call.
    EXPECT_EQ(thing.refs, 0u);

    stream.answer = E_ABORT;
    EXPECT_EQ(ptr.WriteObject(&thing), E_ABORT);
    EXPECT_EQ(BinOutStreamPtr().WriteObject(&thing), E_FAIL);
}
} // namespace

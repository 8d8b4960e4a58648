// The adjuster factory and its standard classes: adjusters made by class id and by spec text, the
// spec grammar, and the registration rules.

#include "kscore/lib/adjust/AdjusterFactory.h"

#include "kscore/lib/adjust/AdjusterClass.h"
#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The show document's part: it supplies IUnknown.
class Factory final : public AdjusterFactory
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The tests keep the factory on the stack, so its reference count is a constant and Release
    // must not delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// A class that makes no adjuster.
class Barren final : public AdjusterClassBase
{
public:
    // Registers under the key NONE and its own class id, so it can be reached by spec and by id.
    Barren() : AdjusterClassBase("NONE", 0x80149999) {}
    // Reports success with a null adjuster, the case that the factory has to turn into S_FALSE.
    HRESULT CreateAdjuster(DWORD, DWORD, DWORD, IAdjuster **out) override
    {
        *out = nullptr;
        return S_OK;
    }
};

// Makes an adjuster from a spec and returns it with its reference, or an empty pointer if none was
// made. A caller that uses get() on the returned temporary may do so only within that one
// expression, since the adjuster is released at its end.
COMPtr<IAdjuster> FromSpec(Factory &factory, const char *spec, DWORD adjusterId, HRESULT *result = nullptr)
{
    COMPtr<IAdjuster> adjuster;
    const HRESULT hr = factory.CreateAdjusterFromSpec(spec, 0, adjusterId, adjuster.put());
    if (result)
        *result = hr;
    return adjuster;
}

using AdjusterFactoryTest = RealFrameworkTest;
} // namespace

// IADJ and NIADJ fall back to the limits 1 to 100 when the spec has no parameters, while BADJ has
// 0 to 1.
TEST_F(AdjusterFactoryTest, IntegerSpecsTakeTheirLimitsFromTheParameters)
{
    struct Case
    {
        const char *spec;
        LONG minimum;
        LONG maximum;
        LONG kind;
    };
    const Case cases[] = {
        {"IADJ(1, 10, 1)", 1, 10, AdjusterKindInteger},
        {"IADJ", 1, 100, AdjusterKindInteger},
        {"NIADJ(0, 15)", 0, 15, AdjusterKindNBased},
        {"NIADJ", 1, 100, AdjusterKindNBased},
        {"BADJ", 0, 1, AdjusterKindInteger},
    };
    Factory factory;
    for (const Case &c : cases)
    {
        // Starting from an error code proves that the call set the result.
        HRESULT hr = E_UNEXPECTED;
        COMPtr<IAdjuster> made = FromSpec(factory, c.spec, 7, &hr);
        EXPECT_EQ(hr, S_OK) << c.spec;
        auto *adjuster = dynamic_cast<ADJ::IntBase *>(made.get());
        ASSERT_NE(adjuster, nullptr) << c.spec;
        EXPECT_EQ(adjuster->Minimum(), c.minimum) << c.spec;
        EXPECT_EQ(adjuster->Maximum(), c.maximum) << c.spec;
        // An adjuster starts at 1 except for BADJ, the one row with minimum 0 and the integer
        // kind. NIADJ(0, 15) also has minimum 0, but being n-based it starts at 1.
        EXPECT_EQ(adjuster->Value(), c.minimum == 0 && c.kind == AdjusterKindInteger ? 0 : 1) << c.spec;
        EXPECT_EQ(adjuster->ValueKind(), c.kind) << c.spec;
        EXPECT_EQ(adjuster->GetId(), 7u) << c.spec;
        // A spec call is given one id, which serves as both the adjuster id and the message id.
        EXPECT_EQ(adjuster->MessageId(), 7u) << c.spec;
    }
    // The value kind cannot tell IADJ from BADJ, as both are integers, so the concrete classes are
    // checked too.
    EXPECT_NE(dynamic_cast<ADJ::Int *>(FromSpec(factory, "IADJ(1, 10, 1)", 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<ADJ::NInt *>(FromSpec(factory, "NIADJ(0, 15)", 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<ADJ::Bool *>(FromSpec(factory, "BADJ", 1).get()), nullptr);
}

// Bare, empty and filled brackets give the same text adjuster, and parameters on DADJ do not stop
// it from being made.
TEST_F(AdjusterFactoryTest, TextAndFloatingPointSpecsIgnoreTheirParameters)
{
    Factory factory;
    for (const char *spec : {"SADJ", "SADJ()", "SADJ(1, 10)"})
    {
        COMPtr<IAdjuster> made = FromSpec(factory, spec, 3);
        auto *text = dynamic_cast<ADJ::StringAdjuster *>(made.get());
        ASSERT_NE(text, nullptr) << spec;
        EXPECT_EQ(text->Text(), "") << spec;
        EXPECT_EQ(text->ValueKind(), AdjusterKindText) << spec;
    }
    COMPtr<IAdjuster> number = FromSpec(factory, "DADJ(1, 10)", 3);
    ASSERT_NE(dynamic_cast<ADJ::Double *>(number.get()), nullptr);
}

// Case and blanks count. "IADJ (1, 10)" has the key "IADJ " with its trailing blank, and "(1, 10)"
// has an empty key, so neither finds a class.
TEST_F(AdjusterFactoryTest, KeysMustMatchExactly)
{
    Factory factory;
    for (const char *spec : {"iadj", "IADJ (1, 10)", " IADJ", "", "(1, 10)", "TADJ", "XADJ(1)"})
    {
        // A marker that is never dereferenced, to show that a failed call leaves the output alone.
        // It has to be a raw pointer, because a COMPtr would try to release it.
        IAdjuster *untouched = reinterpret_cast<IAdjuster *>(0x1);
        EXPECT_EQ(factory.CreateAdjusterFromSpec(spec, 0, 1, &untouched), E_FAIL) << spec;
        EXPECT_EQ(untouched, reinterpret_cast<IAdjuster *>(0x1)) << spec;
    }
}

// Unlike the spec call, creation by class id takes the adjuster id and the message id separately,
// so 7 and 8 must not get swapped.
TEST_F(AdjusterFactoryTest, ClassIdsMakeTheirAdjustersWithBothIds)
{
    struct Case
    {
        DWORD classId;
        LONG kind;
    };
    const Case cases[] = {
        {0x80140000, AdjusterKindDouble},  {0x80140001, AdjusterKindInteger},
        {0x80140002, AdjusterKindInteger}, {0x80140003, AdjusterKindText},
        {0x80140005, AdjusterKindNBased},
    };
    Factory factory;
    for (const Case &c : cases)
    {
        IAdjuster *made = nullptr;
        ASSERT_EQ(factory.CreateAdjuster(c.classId, 0, 7, 8, &made), S_OK);
        auto *adjuster = dynamic_cast<Adjuster *>(made);
        ASSERT_NE(adjuster, nullptr);
        EXPECT_EQ(adjuster->ValueKind(), c.kind);
        EXPECT_EQ(adjuster->GetId(), 7u);
        EXPECT_EQ(adjuster->MessageId(), 8u);
        // A count of zero shows that the factory kept no reference. The adjuster is gone after
        // this, and both made and adjuster dangle.
        EXPECT_EQ(made->Release(), 0u) << "the caller held the only reference";
    }
    IAdjuster *untouched = reinterpret_cast<IAdjuster *>(0x1);
    // No class is registered under this id, which lies between two that are.
    EXPECT_EQ(factory.CreateAdjuster(0x80140004, 0, 7, 8, &untouched), E_FAIL);
    EXPECT_EQ(untouched, reinterpret_cast<IAdjuster *>(0x1));
}

// Keys and ids follow different rules: a key that is taken refuses the new class, while an id that
// is taken passes to the new class.
TEST_F(AdjusterFactoryTest, AKeyIsRegisteredOnceAndALaterClassTakesOverItsId)
{
    Factory factory;
    EXPECT_EQ(factory.RegisterClass(nullptr), E_FAIL);
    EXPECT_EQ(factory.RegisterClass(new AdjusterClass<ADJ::Double>("IADJ", 0x80140099)), E_FAIL);
    EXPECT_NE(dynamic_cast<ADJ::Int *>(FromSpec(factory, "IADJ", 1).get()), nullptr);
    COMPtr<IAdjuster> made;
    // The refused class must not have left its id behind either.
    EXPECT_EQ(factory.CreateAdjuster(0x80140099, 0, 1, 1, made.put()), E_FAIL);

    // The new key makes this registration valid even though the id already belongs to IADJ. Lookup
    // by id now gives the double, and lookup by key still gives the integer.
    EXPECT_EQ(factory.RegisterClass(new AdjusterClass<ADJ::Double>("REAL", 0x80140001)), S_OK);
    ASSERT_EQ(factory.CreateAdjuster(0x80140001, 0, 1, 1, made.put()), S_OK);
    EXPECT_NE(dynamic_cast<ADJ::Double *>(made.get()), nullptr) << "by id: the later class";
    EXPECT_NE(dynamic_cast<ADJ::Int *>(FromSpec(factory, "IADJ", 1).get()), nullptr) << "by key: unchanged";
    EXPECT_NE(dynamic_cast<ADJ::Double *>(FromSpec(factory, "REAL", 1).get()), nullptr);
}

// S_FALSE is a success code, so a caller that tests only for failure would go on with a null
// adjuster. It has to check the pointer as well.
TEST_F(AdjusterFactoryTest, AClassThatMakesNothingIsNotConfigured)
{
    Factory factory;
    ASSERT_EQ(factory.RegisterClass(new Barren), S_OK);
    HRESULT hr = E_UNEXPECTED;
    EXPECT_FALSE(FromSpec(factory, "NONE(1, 2)", 1, &hr));
    EXPECT_EQ(hr, S_FALSE);
    COMPtr<IAdjuster> made;
    EXPECT_EQ(factory.CreateAdjuster(0x80149999, 0, 1, 1, made.put()), S_FALSE);
}

// The parameters run from the first opening bracket to the next closing one, or to the end of the
// text if there is none. "IADJ( 1 ,2 )x" thus loses the x but keeps its inner blanks, and in
// "A)B(1)" the early closing bracket belongs to the key. This is plain text work, so the test does
// without the framework.
TEST(AdjusterSpec, TheKeyEndsAtTheFirstBracketAndNothingIsTrimmed)
{
    struct Case
    {
        const char *spec;
        const char *key;
        const char *parameters;
    };
    const Case cases[] = {
        {"IADJ(1, 10, 1)", "IADJ", "1, 10, 1"},
        {"SADJ", "SADJ", ""},
        {"SADJ()", "SADJ", ""},
        {"IADJ (1, 10) ", "IADJ ", "1, 10"},
        {"IADJ( 1 ,2 )x", "IADJ", " 1 ,2 "},
        {"IADJ(1, 10", "IADJ", "1, 10"},
        {"A)B(1)", "A)B", "1"},
        {"A(1)(2)", "A", "1"},
        {"", "", ""},
    };
    for (const Case &c : cases)
    {
        // Both outputs start filled, so a row that expects empty text proves they were
        // overwritten.
        ORX::String key("x");
        ORX::String parameters("x");
        AdjusterFactory::SplitAdjusterSpec(c.spec, &key, &parameters);
        EXPECT_EQ(key.narrow(), c.key) << c.spec;
        EXPECT_EQ(parameters.narrow(), c.parameters) << c.spec;
    }
}

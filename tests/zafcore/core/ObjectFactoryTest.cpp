// The class registry, its enumerators and the class-object bases, on a factory of its own.

#include "tests/zafcore/ZafTestObjects.h"

#include "platform/com/PolyObject.h"
#include "zaf/client/ClassObjectBase.h"
#include "zafcore/core/ObjectFactoryImpl.h"

#include <gtest/gtest.h>

namespace {
// An interface the test classes do not implement, used to make the query on a new instance fail.
constexpr IID kNoSuchInterface = MakeGuid("{0BADF00D-0000-4000-8000-000000000003}");
constexpr GUID kCategory = MakeGuid("{5E7A1D3C-0003-4000-8000-00000000F00D}");
// No class is registered under this one; it asks for a category that is empty.
constexpr GUID kUnusedCategory = MakeGuid("{5E7A1D3C-0004-4000-8000-00000000F00D}");

// Instances of the test classes are persist objects that remember whether they were read from a stream.
struct Widget final : ComObject<IPersistObject>
{
    Widget() = default;
    // Keeps the pointer without a reference and does not read from it, so a test can pass the
    // address of any object and compare it later.
    explicit Widget(IBinInStream *stream) : fromStream(stream) {}
    HRESULT Load(IBinInStream *) override { return S_OK; }
    HRESULT Save(IBinOutStream *) override { return S_OK; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = 0x00050001;
        return S_OK;
    }
    IBinInStream *fromStream = nullptr;
};

// A part that lives inside an outer object. Its interface methods pass identity and lifetime on to
// the controlling object, while the inner unknown handed out at creation keeps a count of its own
// and finds the part's interfaces through FindInterface.
struct Part final : PolyObject, IPersistObject
{
    explicit Part(IUnknown *outer) : PolyObject(outer) {}
    // Goes to the controlling object, so a query through the part's interface can reach whatever
    // the outer object offers. This keeps the COM rule that IUnknown is the same pointer from
    // every interface of an object.
    HRESULT QueryInterface(REFIID iid, void **out) override { return Controller()->QueryInterface(iid, out); }
    ULONG AddRef() override { return Controller()->AddRef(); }
    ULONG Release() override { return Controller()->Release(); }
    HRESULT Load(IBinInStream *) override { return S_OK; }
    HRESULT Save(IBinOutStream *) override { return S_OK; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    // Answers for the part's own interface alone and gives null for the rest. It returns a bare
    // pointer and takes no reference itself.
    IUnknown *FindInterface(REFIID iid) override
    {
        return iid == IPersistObject::iid ? static_cast<IPersistObject *>(this) : nullptr;
    }
};

// A class object with a category and only the IZAFClassObject face.
class PlainClass final : public ComObject<IZAFClassObject>
{
public:
    // Stores the address of the category and not a copy, so the GUID must live as long as the
    // category is asked for. A null pointer means that the class has no category.
    PlainClass(ClassId id, const GUID *category) : mId(id), mCategory(category) {}
    HRESULT GetClassId(ClassId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = mCategory;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = ORX::String("PlainClass");
        return S_OK;
    }

private:
    ClassId mId;
    const GUID *mCategory;
};

class ObjectFactory : public testing::Test
{
protected:
    // Takes a reference before registering, so the class object survives even if the factory
    // refuses it. The caller keeps the result to read counts: after a successful registration
    // there are two, the caller's and the factory's.
    template <class C> COMPtr<C> registered(C *classObject)
    {
        COMPtr<C> held(classObject);
        EXPECT_EQ(factory.RegisterClassObject(static_cast<IZAFClassObject *>(classObject)), S_OK);
        return held;
    }

    // The helpers check with EXPECT_EQ because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    std::vector<ClassId> enumerate(const GUID *category)
    {
        COMPtr<IEnumClassObjects> e;
        EXPECT_EQ(factory.EnumClassObjects(category, e.put()), S_OK);
        return ids(e.get());
    }
    // Asks by the extension's name through the listing, where the helper above asks the factory by
    // category.
    std::vector<ClassId> broughtBy(const char *extension)
    {
        COMPtr<IEnumClassObjects> e;
        EXPECT_EQ(factory.Listing()->EnumExtensionClassObjects(ORX::String(extension), e.put()), S_OK);
        return ids(e.get());
    }
    static std::vector<ClassId> ids(IEnumClassObjects *e)
    {
        std::vector<ClassId> ids;
        IZAFClassObject *next = nullptr;
        // A null count pointer is allowed only when a single object is asked for, as a test
        // further down checks. The loop ends with the first result other than S_OK.
        while (e->Next(1, &next, nullptr) == S_OK)
        {
            ClassId id = 0;
            next->GetClassId(&id);
            // Next hands out a reference with each object. Without this release the reference
            // counts checked by the tests would come out too high.
            next->Release();
            ids.push_back(id);
        }
        return ids;
    }

    // Declared before the factory, which is given its address, so it is destroyed after the
    // factory.
    TestController controller;
    ObjectFactoryImpl factory{&controller};
};

TEST_F(ObjectFactory, CreatesInstancesOfRegisteredClasses)
{
    auto widgets = registered(new ZAFClass<Widget>(0x00050001));
    COMPtr<IPersistObject> widget;
    ASSERT_EQ(factory.CreateInstance(nullptr, 0x00050001, IPersistObject::iid, widget.putVoid()), S_OK);
    ClassId id = 0;
    widget->GetClassId(&id);
    EXPECT_EQ(id, 0x00050001u);

    // Points at itself merely to be non-null, so the checks below prove that a failing call clears
    // the result.
    void *out = &out;
    EXPECT_EQ(factory.CreateInstance(nullptr, 0x00050002, IPersistObject::iid, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    // The class refuses aggregation, and a new instance that lacks the interface is refused.
    EXPECT_EQ(factory.CreateInstance(&controller, 0x00050001, IPersistObject::iid, &out), E_FAIL);
    // Here the instance is created first and then lacks the interface, which gives E_NOINTERFACE;
    // an unknown class id gives E_FAIL.
    EXPECT_EQ(factory.CreateInstance(nullptr, 0x00050001, kNoSuchInterface, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ObjectFactory, RegisteringAnIdTwiceKeepsTheFirstClassObject)
{
    auto first = registered(new ZAFClass<Widget>(0x00050001));
    COMPtr<ZAFClass<Widget>> second(new ZAFClass<Widget>(0x00050001));
    EXPECT_EQ(factory.RegisterClassObject(second.get()), E_FAIL);
    // The refused class object is left with the test's reference alone, while the first has the
    // factory's as well.
    EXPECT_EQ(CountOf(second.get()), 1u);
    EXPECT_EQ(CountOf(first.get()), 2u);
    EXPECT_EQ(factory.RegisterClassObject(nullptr), E_FAIL);

    COMPtr<IZAFClassObject> found;
    ASSERT_EQ(factory.GetClassObject(0x00050001, IZAFClassObject::iid, found.putVoid()), S_OK);
    // ZAFClass can have more than one interface base, so the expected pointer is cast to the same
    // interface before the addresses are compared.
    EXPECT_EQ(found.get(), static_cast<IZAFClassObject *>(first.get()));
}

TEST_F(ObjectFactory, ClassObjectsWithoutTheGenericOrPersistFaceCannotCreate)
{
    auto plain = registered(new PlainClass(0x00060001, nullptr));
    auto generic = registered(new ZAFClass<Widget>(0x00060002));
    void *out = &out;
    EXPECT_EQ(factory.CreateInstance(nullptr, 0x00060001, IPersistObject::iid, &out), E_FAIL);
    // A non-null filler that is compared and overwritten but not used as an object.
    IPersistObject *persist = reinterpret_cast<IPersistObject *>(&out);
    EXPECT_EQ(factory.CreateFromStream(0x00060001, nullptr, &persist), E_NOINTERFACE);
    EXPECT_EQ(persist, nullptr);
    // The two failures differ: a registered class that cannot read from a stream gives
    // E_NOINTERFACE, an id that was never registered gives E_FAIL.
    EXPECT_EQ(factory.CreateFromStream(0x00060002, nullptr, &persist), E_NOINTERFACE);
    EXPECT_EQ(factory.CreateFromStream(0x00060003, nullptr, &persist), E_FAIL);
}

TEST_F(ObjectFactory, PersistClassesCreateFromAStream)
{
    auto widgets = registered(new ZAFPersistClass<Widget>(0x00050001));
    // Widget only stores the pointer, so the address of some other object is enough to show that
    // the stream reaches the constructor unchanged.
    auto *stream = reinterpret_cast<IBinInStream *>(&controller);
    COMPtr<IPersistObject> read;
    ASSERT_EQ(factory.CreateFromStream(0x00050001, stream, read.put()), S_OK);
    EXPECT_EQ(static_cast<Widget *>(read.get())->fromStream, stream);
    // The caller receives the only reference; the factory and the class object keep none on what
    // they create.
    EXPECT_EQ(CountOf(read.get()), 1u);
}

TEST_F(ObjectFactory, AggregatableClassesNeedAnOuterObjectAndHandOutTheInnerUnknown)
{
    auto parts = registered(new ZAFAggregatableClass<Part>(0x00070001));
    void *out = &out;
    // Without an outer object there is nothing to pass the part's identity on to, so the class
    // refuses.
    EXPECT_EQ(factory.CreateInstance(nullptr, 0x00070001, IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);

    TestController outer;
    IUnknown *inner = nullptr;
    // IPersistObject is asked for, but the pointer that comes back is the inner unknown. The outer
    // object needs it to own the part, and it has to be asked again for the interface itself.
    ASSERT_EQ(
        factory.CreateInstance(&outer, 0x00070001, IPersistObject::iid, reinterpret_cast<void **>(&inner)),
        S_OK);
    ASSERT_NE(inner, nullptr);
    IPersistObject *persist = nullptr;
    ASSERT_EQ(inner->QueryInterface(IPersistObject::iid, reinterpret_cast<void **>(&persist)), S_OK);
    EXPECT_EQ(outer.refs, 1u); // the part's references are the outer object's
    IUnknown *viaPart = nullptr;
    persist->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&viaPart));
    // Asked through the part, IUnknown is the outer object and not the inner one. This query adds
    // a second reference to the outer object, and the two releases below bring it back to 0.
    EXPECT_EQ(viaPart, &outer);
    viaPart->Release();
    persist->Release();
    EXPECT_EQ(outer.refs, 0u);
    // The inner unknown counts apart from the outer object, so its single reference is the last
    // one and this release ends the part.
    EXPECT_EQ(inner->Release(), 0u);
}

TEST_F(ObjectFactory, ClassObjectsNameTheirInstanceClass)
{
    COMPtr<ZAFClass<Widget>> widgets(new ZAFClass<Widget>(0x00050001));
    ORX::String name;
    widgets->GetClassName(&name);
    // The name is the instance's full C++ type name with its namespace, and it starts with "class"
    // although Widget is a struct.
    EXPECT_EQ(name, "class (anonymous namespace)::Widget");
    // Starts as a real category, so the null below must have been written by GetCategory: this
    // class has none.
    const GUID *category = &kCategory;
    widgets->GetCategory(&category);
    EXPECT_EQ(category, nullptr);
    void *out = nullptr;
    EXPECT_EQ(widgets->QueryInterface(IPersistClassObject::iid, &out), E_NOINTERFACE);
    ASSERT_EQ(widgets->QueryInterface(IGenericClassObject::iid, &out), S_OK);
    static_cast<IUnknown *>(out)->Release();
}

TEST_F(ObjectFactory, ClassesRegisteredDuringAnExtensionAreTaggedWithIt)
{
    auto before = registered(new PlainClass(0x00080001, nullptr));
    ASSERT_EQ(factory.BeginExtension(ORX::String("Lighting")), S_OK);
    auto during = registered(new PlainClass(0x00080002, nullptr));
    ASSERT_EQ(factory.EndExtension(), S_OK);
    auto after = registered(new PlainClass(0x00080003, nullptr));
    // The same name a second time opens a new extension with a new number and does not go back to
    // number 1.
    ASSERT_EQ(factory.BeginExtension(ORX::String("Lighting")), S_OK);
    auto again = registered(new PlainClass(0x00080004, nullptr));
    factory.EndExtension();

    // Number 0 is the default extension, which takes the classes registered before the first
    // BeginExtension and again after each EndExtension. The two loads of Lighting have numbers 1
    // and 2 but share a name.
    struct Case
    {
        ClassId id;
        DWORD extension;
        const char *name;
    } cases[] = {{0x00080001, 0, "Default"},
                 {0x00080002, 1, "Lighting"},
                 {0x00080003, 0, "Default"},
                 {0x00080004, 2, "Lighting"}};
    for (const Case &c : cases)
    {
        DWORD extension = 99;
        ASSERT_EQ(factory.GetExtensionOf(c.id, &extension), S_OK) << std::hex << c.id;
        EXPECT_EQ(extension, c.extension) << std::hex << c.id;
        ORX::String name;
        ASSERT_EQ(factory.GetExtensionName(extension, &name), S_OK);
        EXPECT_EQ(name, c.name) << std::hex << c.id;
    }
    DWORD extension = 0;
    EXPECT_EQ(factory.GetExtensionOf(0x00080005, &extension), E_FAIL);
    ORX::String name;
    // Numbers 0 to 2 exist at this point, so 3 is the first one past the end. The largest value
    // checks that it is not taken for a negative index.
    EXPECT_EQ(factory.GetExtensionName(3, &name), E_FAIL);
    EXPECT_EQ(factory.GetExtensionName(0xFFFFFFFF, &name), E_FAIL);
}

TEST_F(ObjectFactory, TheListingGivesWhatEachExtensionBroughtWhateverItsCategory)
{
    auto before = registered(new PlainClass(0x00080001, nullptr));
    factory.BeginExtension(ORX::String("Lighting"));
    auto first = registered(new PlainClass(0x80000002, &kCategory));
    auto second = registered(new PlainClass(0x00080009, nullptr));
    factory.EndExtension();
    factory.BeginExtension(ORX::String("Media"));
    auto media = registered(new PlainClass(0x00080003, nullptr));
    factory.EndExtension();
    // Loaded again under the same name: both loads' classes are the extension's.
    factory.BeginExtension(ORX::String("Lighting"));
    auto again = registered(new PlainClass(0x00080004, &kCategory));
    factory.EndExtension();

    struct Case
    {
        const char *extension;
        std::vector<ClassId> ids;
    };
    // Ids come back in ascending unsigned order, not in the order registered: 0x80000002 was the
    // first class of Lighting and is listed last. Both loads are joined under the one name, with
    // and without a category, and an unknown name gives an empty list instead of an error.
    const Case cases[] = {
        {"Lighting", {0x00080004, 0x00080009, 0x80000002}},
        {"Media", {0x00080003}},
        {"Default", {0x00080001}},
        {"Nobody", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(broughtBy(c.extension), c.ids) << c.extension;
}

TEST_F(ObjectFactory, EnumeratesByCategoryInUnsignedClassIdOrder)
{
    // Registered out of order, with two ids whose top bit is set. A signed comparison would put
    // 0x80000001 and 0xFFFF0000 before 5.
    auto a = registered(new PlainClass(0x80000001, nullptr));
    auto b = registered(new PlainClass(0x00000005, nullptr));
    auto c = registered(new PlainClass(0x00000002, &kCategory));
    auto d = registered(new PlainClass(0xFFFF0000, nullptr));
    GUID sameCategory = kCategory; // an equal GUID at another address
    auto e = registered(new PlainClass(0x00000001, &sameCategory));

    EXPECT_EQ(enumerate(nullptr), (std::vector<ClassId>{0x00000005, 0x80000001, 0xFFFF0000}));
    EXPECT_EQ(enumerate(&kCategory), (std::vector<ClassId>{0x00000001, 0x00000002}));
    // A category nobody uses still yields an enumerator, which is simply empty. The helper checks
    // that the call itself succeeds.
    EXPECT_TRUE(enumerate(&kUnusedCategory).empty());

    DWORD count = 99;
    EXPECT_EQ(factory.CountClassObjects(&kUnusedCategory, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(factory.CountClassObjects(&kCategory, &count), S_OK);
    EXPECT_EQ(count, 2u);
    // Null asks for the classes without a category and not for all of them, so the count is 3 of
    // the 5.
    EXPECT_EQ(factory.CountClassObjects(nullptr, &count), S_OK);
    EXPECT_EQ(count, 3u);
}

TEST_F(ObjectFactory, EnumeratorsKeepTheirListAliveAndFollowTheEnumeratorContract)
{
    auto a = registered(new PlainClass(1, nullptr));
    auto b = registered(new PlainClass(2, nullptr));
    auto c = registered(new PlainClass(3, nullptr));
    COMPtr<IEnumClassObjects> e;
    ASSERT_EQ(factory.EnumClassObjects(nullptr, e.put()), S_OK);
    // Empties the factory while the enumerator is open. The walk below must still find all three
    // classes.
    factory.RemoveAll();
    EXPECT_EQ(CountOf(a.get()), 2u); // held by the enumeration's list

    IZAFClassObject *got[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    // Without the count the caller could not tell how many of the two entries were filled.
    EXPECT_EQ(e->Next(2, got, nullptr), E_POINTER);
    ASSERT_EQ(e->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], static_cast<IZAFClassObject *>(a.get()));
    got[0]->Release();

    COMPtr<IEnumClassObjects> clone;
    // The clone is made after a has been read, so it starts at b. The original then runs to its
    // end, and the clone must not move with it.
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);
    // Two objects are left of the three asked for. S_FALSE reports the short result, but both
    // entries are valid and have to be released.
    EXPECT_EQ(e->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    got[0]->Release();
    got[1]->Release();

    // Passes over b, so the next object is c and the clone stands at the end.
    EXPECT_EQ(clone->Skip(1), S_OK);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0], static_cast<IZAFClassObject *>(c.get()));
    got[0]->Release();
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    EXPECT_EQ(clone->Reset(), S_OK);
    // Skipping exactly to the end still succeeds; S_FALSE is for a skip that goes past it.
    EXPECT_EQ(clone->Skip(3), S_OK);

    e.reset();
    // The clone alone now keeps the list and its references alive. They go with the last
    // enumerator, which leaves the test's own.
    EXPECT_EQ(CountOf(a.get()), 2u);
    clone.reset();
    EXPECT_EQ(CountOf(a.get()), 1u);
}

TEST_F(ObjectFactory, RegistersEveryClassObjectAnEnumeratorGives)
{
    COMPtr<PlainClass> a(new PlainClass(1, nullptr));
    COMPtr<PlainClass> b(new PlainClass(2, nullptr));
    COMPtr<PlainClass> duplicate(new PlainClass(1, nullptr));
    // The duplicate sits between the two good ones, so b is registered only if the loop goes on
    // after a refusal.
    COMPtr<IEnumClassObjects> e =
        MakeClassObjectEnumerator({COMPtr<IZAFClassObject>(a.get()), COMPtr<IZAFClassObject>(duplicate.get()),
                                   COMPtr<IZAFClassObject>(b.get())});
    // The call as a whole succeeds even though one of the three class objects is refused.
    EXPECT_EQ(factory.RegisterClassObjects(e.get()), S_OK);
    EXPECT_EQ(enumerate(nullptr), (std::vector<ClassId>{1, 2}));
    // The enumerator holds references of its own and has to go before the counts are read.
    e.reset();
    EXPECT_EQ(CountOf(duplicate.get()), 1u);
    EXPECT_EQ(CountOf(a.get()), 2u);
}

TEST_F(ObjectFactory, RemoveAllReleasesTheClassesAndKeepsTheExtensions)
{
    auto a = registered(new ZAFClass<Widget>(0x00050001));
    // Left open on purpose: RemoveAll runs in the middle of an extension and must change neither
    // the list of extensions nor the current one.
    factory.BeginExtension(ORX::String("Lighting"));
    factory.RemoveAll();
    EXPECT_EQ(CountOf(a.get()), 1u);
    void *out = nullptr;
    EXPECT_EQ(factory.CreateInstance(nullptr, 0x00050001, IPersistObject::iid, &out), E_FAIL);
    // The default extension and Lighting, numbers 0 and 1.
    EXPECT_EQ(factory.ExtensionCount(), 2u);
    EXPECT_EQ(factory.CurrentExtension(), 1u);
}

TEST_F(ObjectFactory, DestructionReleasesTheClasses)
{
    COMPtr<PlainClass> a(new PlainClass(1, nullptr));
    {
        // A factory of its own in an inner scope, so the count can be read again after its
        // destructor has run.
        ObjectFactoryImpl own(&controller);
        own.RegisterClassObject(a.get());
        EXPECT_EQ(CountOf(a.get()), 2u);
    }
    EXPECT_EQ(CountOf(a.get()), 1u);
}
} // namespace

// The registry of named collections: unique numbered names, names for proposed names and copies,
// lookups through child registries.

#include "tests/kscore/lib/naming/NamingTestObjects.h"

#include "tests/zafcore/messages/MessageTestSupport.h"

#include "kscore/lib/naming/KSObjects.h"
#include "zaf/client/ClassObjectBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace naming_test;
using Names = std::vector<std::string>;

// Must match the default type of TestNamed: the class factory makes its objects with the default
// arguments, and AddWithUniqueName refuses an object whose type is not the one asked for.
constexpr LONG kType = 4;

// A registry whose owner supplies IUnknown, as the show document and the engine do.
class Registry final : public KSObjects
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Only counts and never deletes, so a registry can live on the stack and a test can read from
    // refs whether another registry still holds it.
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};

// One registry with a single container of kType, filled with the given names. The container is
// kept as a member too, so that a test can add items behind the registry's back or read what the
// registry put in.
struct World
{
    Registry registry;
    COMPtr<IContainer> container = NewContainer();
    explicit World(const Names &names)
    {
        Fill(container.get(), names, kType);
        registry.SetContainer(kType, "Profile", container.get());
    }
};

std::string UniqueName(Registry &registry, LONG type, const std::string &base = "",
                       const std::string &suffix = "")
{
    // A call that leaves its output alone shows up as "untouched" instead of passing for an empty
    // name.
    ORX::String name("untouched");
    registry.MakeUniqueName(type, base, suffix, &name);
    return name.narrow();
}
} // namespace

TEST(KSObjects, UniqueNamesTakeTheFirstFreeNumberAndEndInABlank)
{
    struct Case
    {
        Names taken;
        std::string base;
        std::string suffix;
        std::string expected;
    };
    // Only an exact match takes a number: "Unnamed (1)" without the blank and "unnamed (1) " in
    // lower case both leave "Unnamed (1) " free. Gaps are filled first, so with only (2) taken the
    // answer is (1). The number brings its own blanks, which is why the base "Copy " gives two of
    // them in "Copy  (1) of Front".
    const Case cases[] = {
        {{}, "", "", "Unnamed (1) "},
        {{"Unnamed (1) ", "Unnamed (2) "}, "", "", "Unnamed (3) "},
        {{"Unnamed (2) "}, "", "", "Unnamed (1) "},
        {{"Unnamed (1)", "Unnamed", "unnamed (1) "}, "", "", "Unnamed (1) "},
        {{"Wash (1) "}, "Wash", "", "Wash (2) "},
        {{"Copy  (1) of Front"}, "Copy ", "of Front", "Copy  (2) of Front"},
    };
    for (const Case &c : cases)
    {
        World w(c.taken);
        EXPECT_EQ(UniqueName(w.registry, kType, c.base, c.suffix), c.expected) << c.expected;
    }
    World w({"Unnamed (1) "});
    ORX::String name;
    // The short overload works like the long one with an empty base and suffix.
    EXPECT_EQ(w.registry.MakeUniqueName(kType, &name), S_OK);
    EXPECT_EQ(name.narrow(), "Unnamed (2) ");
}

TEST(KSObjects, ALongBaseIsShortenedSoTheNumberStays)
{
    // Longer than a name may be, so that something has to be cut to make room for the number.
    const std::string base(70, 'x');
    World w({});
    const std::string first = UniqueName(w.registry, kType, base);
    EXPECT_EQ(first.size(), KSObjects::kMaxNameLength);
    EXPECT_EQ(first.substr(first.size() - 5), " (1) ");
    // The shortened name itself is now taken, so the search has to compare names after shortening
    // to move on to (2).
    Fill(w.container.get(), {first}, kType);
    const std::string second = UniqueName(w.registry, kType, base);
    EXPECT_EQ(second.substr(second.size() - 5), " (2) ");

    // Here the suffix is the long part. It loses its end, while the base and the number stay
    // whole.
    const std::string copy = UniqueName(w.registry, kType, "Copy ", "of " + base);
    EXPECT_EQ(copy.size(), KSObjects::kMaxNameLength);
    EXPECT_EQ(copy.substr(0, 13), "Copy  (1) of ");
    // A longer number cuts more of the base: " (999) " takes 7 characters, so 56 of the 70 x
    // remain and the name has 63.
    EXPECT_EQ(KSObjects::ComposeNumberedName(ORX::String(base), 999, "").narrow().substr(56), " (999) ");
}

TEST(KSObjects, WhenEveryNumberIsTakenTheOutputStaysAsItWas)
{
    Names taken;
    // The search ends at 999, so these names use up every number it tries.
    for (int n = 1; n <= 999; ++n)
        taken.push_back("Unnamed (" + std::to_string(n) + ") ");
    World w(taken);
    ORX::String name("as it was");
    // S_FALSE is a success code, so a caller that tests only for failure would go on with the old
    // text in its output.
    EXPECT_EQ(w.registry.MakeUniqueName(kType, {}, {}, &name), S_FALSE);
    EXPECT_EQ(name.narrow(), "as it was");
}

TEST(KSObjects, AProposedNameIsKeptOnlyWhenItIsFreeAndNotEmpty)
{
    struct Case
    {
        Names taken;
        std::string proposed;
        std::string expected;
    };
    // A proposed name that is taken becomes the base for numbering: "Wash" turns into "Wash (1) ",
    // or "Wash (2) " when that is taken as well. The comparison respects case, so "wash" does not
    // block "Wash". An empty proposal is numbered from "Unnamed" even in an empty container.
    const Case cases[] = {
        {{}, "Wash", "Wash"},
        {{"Wash"}, "Wash", "Wash (1) "},
        {{"Wash", "Wash (1) "}, "Wash", "Wash (2) "},
        {{"wash"}, "Wash", "Wash"},
        {{}, "", "Unnamed (1) "},
    };
    for (const Case &c : cases)
    {
        World w(c.taken);
        ORX::String name;
        EXPECT_EQ(w.registry.UniqueNameFor(kType, c.proposed, &name), S_OK);
        EXPECT_EQ(name.narrow(), c.expected) << c.proposed;
        // A proposal comes back unchanged exactly when its name is free. The empty one is left
        // out, since it is replaced in any case.
        if (!c.proposed.empty())
        {
            EXPECT_EQ(w.registry.IsNameUnique(kType, c.proposed), c.expected == c.proposed) << c.proposed;
        }
    }
}

TEST(KSObjects, NamesAboutToJoinTheContainerAreTakenToo)
{
    struct Case
    {
        Names taken;
        Names pending;
        std::string proposed;
        std::string expected;
    };
    // Pending names count for the proposal and for each numbered candidate. With "Wash (1) " in
    // the container and "Wash" pending, both are passed over and the result is "Wash (2) ". A
    // pending name that does not collide, such as "Spot", changes nothing.
    const Case cases[] = {
        {{}, {}, "Wash", "Wash"},
        {{}, {"Wash"}, "Wash", "Wash (1) "},
        {{"Wash"}, {"Wash (1) "}, "Wash", "Wash (2) "},
        {{"Wash (1) "}, {"Wash"}, "Wash", "Wash (2) "},
        {{}, {"Unnamed (1) "}, "", "Unnamed (2) "},
        {{}, {"Spot"}, "Wash", "Wash"},
    };
    for (const Case &c : cases)
    {
        World w(c.taken);
        std::vector<ORX::String> pending;
        for (const std::string &name : c.pending)
            pending.emplace_back(name);
        ORX::String name;
        EXPECT_EQ(w.registry.UniqueNameFor(kType, c.proposed, pending, &name), S_OK);
        EXPECT_EQ(name.narrow(), c.expected) << c.proposed << " with " << c.pending.size() << " pending";
    }
}

TEST(KSObjects, ATypeWithoutAContainerHasEveryNameFree)
{
    Registry registry;
    EXPECT_TRUE(registry.IsNameUnique(3, "Anything"));
    EXPECT_TRUE(registry.IsNameUnique(99, "Anything"));
    EXPECT_EQ(UniqueName(registry, 3), "Unnamed (1) ");
    COMPtr<IIndex> none;
    // Looking up a type number out of range is no error: it finds nothing, as for a type whose
    // container was not set. Only SetContainer refuses such a number.
    EXPECT_EQ(registry.GetContainer(99, none.put()), S_FALSE);
    EXPECT_FALSE(none);
    EXPECT_EQ(registry.SetContainer(16, "Beyond", nullptr), E_INVALIDARG);
    EXPECT_EQ(registry.SetContainer(-1, "Before", nullptr), E_INVALIDARG);
}

TEST(KSObjects, ContainersAndTypeNamesAreFoundThroughAChildRegistry)
{
    // Declared before the document, so it is destroyed after the registry that has it as a child.
    World engine({"Unnamed (1) "});
    Registry document;
    document.AddChild(&engine.registry);

    ORX::String typeName;
    EXPECT_TRUE(document.GetTypeName(kType, &typeName));
    EXPECT_EQ(typeName.narrow(), "Profile");
    EXPECT_FALSE(document.GetTypeName(kType + 1, &typeName));
    COMPtr<IIndex> found;
    document.GetContainer(kType, found.put());
    EXPECT_EQ(found.get(), static_cast<IIndex *>(engine.container.get()));
    // The child's container also supplies the taken names, so the document itself needs no
    // container to skip (1).
    EXPECT_EQ(UniqueName(document, kType), "Unnamed (2) ");

    // The document's own container of the type comes before the child's.
    COMPtr<IContainer> own = NewContainer();
    document.SetContainer(kType, "Own", own.get());
    EXPECT_EQ(UniqueName(document, kType), "Unnamed (1) ");
    EXPECT_TRUE(document.GetTypeName(kType, &typeName));
    EXPECT_EQ(typeName.narrow(), "Own");

    // Drops the document's own container as well as its children, so neither "Own" nor the
    // engine's "Profile" is found afterwards. The registry stays usable and takes a new container.
    document.RemoveAll();
    EXPECT_FALSE(document.GetTypeName(kType, &typeName));
    EXPECT_EQ(document.SetContainer(kType, "Again", own.get()), S_OK);
    EXPECT_EQ(engine.registry.refs, 1u) << "the child registry was let go";
}

TEST(KSObjects, CopiesAreNamedAfterTheOriginalAndJoinItsContainer)
{
    World w({});
    COMPtr<TestNamed> front = MakeNamed("Front", kType);
    w.container->Append(Identity(front.get()));

    // The copy is named by numbering with the base "Copy " and the suffix "of Front". It joins the
    // container at once, so the second call finds (1) taken and uses (2).
    EXPECT_TRUE(w.registry.GiveCopyName(static_cast<INameableObject *>(front.get())));
    EXPECT_TRUE(w.registry.GiveCopyName(static_cast<INameableObject *>(front.get())));
    EXPECT_EQ(NamesIn(w.container.get()), (Names{"Front", "Copy  (1) of Front", "Copy  (2) of Front"}));
    EXPECT_EQ(front->Text(), "Front");
}

TEST(KSObjects, ObjectsThatCannotBeCopiedOrNamedGetNoCopy)
{
    World w({});
    // Made not clonable, so its QueryMore refuses IClonable and there is no way to copy it,
    // although its type has a container.
    COMPtr<TestNamed> fixed = MakeNamed("Fixed", kType, false);
    EXPECT_FALSE(w.registry.GiveCopyName(static_cast<INameableObject *>(fixed.get())));
    EXPECT_FALSE(w.registry.GiveCopyName(nullptr));
    COMPtr<TestNamed> stray = MakeNamed("Stray", kType + 1);
    EXPECT_FALSE(w.registry.GiveCopyName(static_cast<INameableObject *>(stray.get())))
        << "no container holds the copy";
    EXPECT_EQ(NamesIn(w.container.get()), Names{});
}

TEST(KSObjects, NewObjectsGetAUniqueNameAndJoinTheirTypesContainer)
{
    constexpr ClassId kProfileClass = 0x8F00A125;
    IObjectFactory *factory = TestFramework();
    ASSERT_TRUE(factory);
    factory->RegisterClassObject(static_cast<IZAFClassObject *>(new ZAFClass<TestNamed>(kProfileClass)));

    World w({"Unnamed (1) "});
    // The factory's object starts without a name. It is numbered from "Unnamed" and gets (2),
    // because (1) is in the container.
    EXPECT_EQ(w.registry.AddWithUniqueName(kType, kProfileClass), S_OK);
    EXPECT_EQ(NamesIn(w.container.get()), (Names{"Unnamed (1) ", "Unnamed (2) "}));

    // An object of another type than asked for, or of a class that does not exist, is not added.
    w.registry.SetContainer(kType + 1, "Modulator", NewContainer().get());
    // This type does have a container, so the failure comes from the made object, which reports
    // type 4 and not 5.
    EXPECT_EQ(w.registry.AddWithUniqueName(kType + 1, kProfileClass), E_FAIL);
    EXPECT_EQ(w.registry.AddWithUniqueName(kType, 0x8F00A126), E_FAIL);
    EXPECT_EQ(NamesIn(w.container.get()), (Names{"Unnamed (1) ", "Unnamed (2) "}));
}

// Fixture libraries to and from text: the file is the types' text blocks each followed by two empty
// lines; an import adds the names the library lacks and, when the file fails anywhere, adds nothing.

#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/reports/exchange/LibraryTypes.h"
#include "tests/kscore/reports/exchange/ExchangeTestSupport.h"

#include <functional>
#include <sstream>

namespace {

// Exports fixture libraries to text files in a temporary folder, imports those files and
// hand-written texts, and compares the result code, the message, the count of added types and the
// names in library order. An exported file is checked against the blocks the types' own WriteText
// gives, which TextOf collects. Tables of cases drive the import tests, and each case imports into
// a library that no other case uses. The last tests take an imported library through a compound
// storage file and back, then watch and stop an import through a progress object.
std::string TextOf(FixtureClass *type)
{
    std::ostringstream text;
    EXPECT_EQ(type->WriteText(text), S_OK);
    return text.str();
}

TEST(FixtureLibraryText, TheFileIsEachTypesBlockFollowedByTwoEmptyLines)
{
    TempDir dir("fixture-text");
    COMPtr<IContainer> empty = NewLibrary();
    std::string message;
    // An empty library is exported with success and gives an empty file, as nothing stands before
    // or after the blocks.
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("empty.txt"), empty.get(), &message)) << message;
    EXPECT_EQ(ReadFile(dir.file("empty.txt")), "");

    COMPtr<IContainer> library = NewLibrary();
    COMPtr<FixtureClass> spot = NamedType("Spot 575", 1);
    spot->Manufacturer().SetText(ORX::String("O'Brien"), true);
    COMPtr<FixtureClass> par = NamedType("Par 64");
    AddType(library.get(), spot.get());
    AddType(library.get(), par.get());
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("two.txt"), library.get(), &message)) << message;
    // Both sides take the blocks from WriteText, so this fixes their order and the two empty lines
    // after each one, the last included, and not what a block contains.
    EXPECT_EQ(ReadFile(dir.file("two.txt")),
              TextOf(spot.get()) + "\r\n\r\n" + TextOf(par.get()) + "\r\n\r\n");

    // A folder that does not exist: the user is told.
    EXPECT_FALSE(WriteFixtureLibraryText(dir.file("none/x.txt"), library.get(), &message));
    // Only a part of the message is compared, which leaves the rest of its wording free.
    EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
}

TEST(FixtureLibraryText, ExportThenImportAddsNothingAndANewLibraryGetsEveryNameOnce)
{
    TempDir dir("fixture-text");
    COMPtr<IContainer> library = NewLibrary();
    AddType(library.get(), NamedType("Spot 575", 1).get());
    AddType(library.get(), NamedType("Par 64").get());
    std::string message;
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("lib.txt"), library.get(), &message)) << message;
    // The same file twice over: its second blocks repeat the names of its first.
    WriteFile(dir.file("twice.txt"), "Lines before a block are skipped\r\n" + ReadFile(dir.file("lib.txt")) +
                                         ReadFile(dir.file("lib.txt")));

    struct Case
    {
        const char *name;
        COMPtr<IContainer> into;
        const char *file;
        // How many types the import must report as added, not how many the library holds
        // afterwards.
        DWORD added;
        // The whole library after the import: the types it held come first, the added ones follow
        // in file order.
        std::vector<std::string> names;
    };
    COMPtr<IContainer> fresh = NewLibrary();
    // Holds the second name of lib.txt, so the import must skip a later block and still add the
    // earlier one. Spot 575 lands behind Par 64, the reverse of the file's order, and added is 1.
    COMPtr<IContainer> holdsPar = NewLibrary();
    AddType(holdsPar.get(), NamedType("Par 64").get());
    // twice.txt holds four blocks with two names, yet the empty library must get 2 types: a name
    // is compared with the types taken earlier from the same file as well as with those of the
    // library.
    const Case cases[] = {
        {"the library it came from", library, "lib.txt", 0, {"Spot 575", "Par 64"}},
        {"an empty library", fresh, "twice.txt", 2, {"Spot 575", "Par 64"}},
        {"a library holding one name", holdsPar, "lib.txt", 1, {"Par 64", "Spot 575"}},
    };
    for (const Case &c : cases)
    {
        // No case expects 99, so an import that leaves the count unset fails the comparison, also
        // where 0 is expected.
        DWORD added = 99;
        EXPECT_EQ(ImportFixtureLibraryText(dir.file(c.file), c.into.get(), &added, &message), S_OK) << c.name;
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_EQ(TypeNames(c.into.get()), c.names) << c.name;
    }
}

// A type of a new name whose id the library has (a type renamed since the file was written) or an earlier
// type of the file has (a copy that kept its source's id) is added as a type of its own, with an id of its
// own.
TEST(FixtureLibraryText, ATypeOfANewNameAndAKnownIdIsAddedWithAnIdOfItsOwn)
{
    TempDir dir("fixture-text");
    std::string message;
    COMPtr<FixtureClass> alpha = NamedType("Alpha");
    const GUID alphaId = alpha->Guid();
    COMPtr<IContainer> exported = NewLibrary();
    AddType(exported.get(), alpha.get());
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("alpha.txt"), exported.get(), &message)) << message;
    // The copy takes over the id of alpha and differs by its name alone, so one-id.txt gets the
    // blocks Alpha and Copy777 with one id between them.
    COMPtr<FixtureClass> copy(new FixtureClass(*alpha.get()));
    copy->Name().SetText(ORX::String("Copy777"), true);
    AddType(exported.get(), copy.get());
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("one-id.txt"), exported.get(), &message)) << message;
    // The rename must come after both exports: the files still say Alpha while the object, with
    // its id unchanged, is now Alpha Mk2. Renamed earlier, the import would find the name in the
    // library and add nothing.
    alpha->Name().SetText(ORX::String("Alpha Mk2"), true);

    struct Case
    {
        const char *name;
        COMPtr<IContainer> into;
        const char *file;
        std::vector<std::string> names;
    };
    COMPtr<IContainer> renamed = NewLibrary();
    AddType(renamed.get(), alpha.get());
    // In the first case the library holds alphaId under Alpha Mk2, so the Alpha of the file is new
    // by name and known by id. In the second the library is empty and the clash is between the two
    // blocks of the file.
    const Case cases[] = {
        {"a type renamed in the library since", renamed, "alpha.txt", {"Alpha Mk2", "Alpha"}},
        {"two names of one id in the file", NewLibrary(), "one-id.txt", {"Alpha", "Copy777"}},
    };
    for (const Case &c : cases)
    {
        // The count may be passed as null by a caller that does not want it.
        EXPECT_EQ(ImportFixtureLibraryText(dir.file(c.file), c.into.get(), nullptr, &message), S_OK)
            << c.name;
        // An ASSERT and not an EXPECT, because the lines below fetch the types at 0 and 1 and need
        // both to be there.
        ASSERT_EQ(TypeNames(c.into.get()), c.names) << c.name;
        GUID first{};
        GUID second{};
        TypeAt(c.into.get(), 0)->GetGuid(&first);
        TypeAt(c.into.get(), 1)->GetGuid(&second);
        // The first type has alphaId in both cases, once because it was in the library before and
        // once because its block comes first in the file. The type that meets the id later is the
        // one that gets another.
        EXPECT_EQ(first, alphaId) << c.name;
        EXPECT_NE(second, alphaId) << c.name;
    }
}

// Each text that is written starts with a valid block, so an import that added types while still
// reading would leave Good in the library. The types have to be held back until the whole file has
// been read.
TEST(FixtureLibraryText, AFileThatFailsAnywhereAddsNone)
{
    TempDir dir("fixture-text");
    COMPtr<IContainer> source = NewLibrary();
    AddType(source.get(), NamedType("Good").get());
    std::string good;
    // Builds the text in memory, so the cases can append a broken block to it without reading a
    // file back.
    ASSERT_TRUE(FixtureLibraryText(source.get(), good));
    struct Case
    {
        const char *name;
        std::string text; // empty: no file
        const char *message;
    };
    // The last case shows that a "]" behind blanks does not end a block, although attribute lines
    // may have leading blanks.
    const Case cases[] = {
        {"no file", "", kOpenFileError},
        {"undefined attribute after a good block",
         good + "[\r\nName = Bad\r\nAttributes.Nothing.Impl = 3\r\n]\r\n", kFixtureImportError},
        {"end of file inside a block", good + "[\r\nName = Open\r\n", kFixtureImportError},
        {"\"]\" not first on its line", good + "[\r\nName = Late\r\n  ]\r\n", kFixtureImportError},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> library = NewLibrary();
        const std::string path = dir.file(std::string(c.name) + ".txt");
        // Skipping the write leaves the path without a file, which must give the message for a
        // file that cannot be opened and not the one for bad content.
        if (!c.text.empty())
            WriteFile(path, c.text);
        // A failed import has to set the count back to 0 and not just leave it as the caller had
        // it.
        DWORD added = 99;
        std::string message;
        EXPECT_EQ(ImportFixtureLibraryText(path, library.get(), &added, &message), E_FAIL) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(added, 0u) << c.name;
        EXPECT_TRUE(TypeNames(library.get()).empty()) << c.name;
    }
}

// The lines of a library text as users and other programs write them: "=" with or without blanks round it,
// attribute lines with leading blanks, "Values.Add(" without its blank, a block right after the "]" of the
// one before. Each is read as the format has it; a type is never added without a name; another verb than
// Add, or any other error, shows the one fixed message and adds nothing.
TEST(FixtureLibraryText, EachLineShapeReadsAsTheFormatHasIt)
{
    TempDir dir("fixture-text");
    struct Case
    {
        const char *name;
        std::string text;
        // S_OK when each block became a type, S_FALSE when blocks without a name were left out and
        // the rest was imported, E_FAIL when nothing was.
        HRESULT result;
        // Compared in full. It is empty for S_OK, while S_FALSE comes with a message too, so a
        // caller that tests only for failure would miss it.
        const char *message;
        std::vector<std::string> names;
        // What the first type read must hold, when it was added.
        std::function<bool(FixtureClass &)> holds;
    };
    // Returns a check for the holds field. The inner lambda captures impl by value because it runs
    // in the loop below, long after this call has ended.
    auto panImpl = [](DWORD impl) {
        return [impl](FixtureClass &type) { return type.Attributes().Impl(kAttributePan) == impl; };
    };
    // The check wants the same number of choices in the same order, each with its value and text.
    // GetNamedValues may answer null, which counts as a failed check and not as an empty list.
    auto choices = [](std::vector<std::pair<DWORD, std::string>> wanted) {
        return [wanted](FixtureClass &type) {
            const ADJ::DiscreteData *values = type.Attributes().GetNamedValues(kAttributePan);
            if (!values || values->Count() != static_cast<int>(wanted.size()))
                return false;
            for (std::size_t i = 0; i < wanted.size(); ++i)
                if (values->GetData(static_cast<int>(i)) != wanted[i].first ||
                    values->GetText(static_cast<int>(i)) != wanted[i].second)
                    return false;
            return true;
        };
    };
    // Impl = 2 in the text is what reads back as kImpl16, as the case with leading blanks shows;
    // the two DMX lines give the channels of the pair.
    const std::string pan16 =
        "Attributes.Pan.Impl = 2\r\nAttributes.Pan.DMX0 = 1\r\nAttributes.Pan.DMX1 = 2\r\n";
    // In (7,"Star, big") only the comma before the quote separates: the value is 7 and the text
    // keeps its own comma. A name of blanks counts as no name, so "Name =   " and "Name=" together
    // give the message in its plural form with the number 2, an S_FALSE and an empty library.
    const Case cases[] = {
        {"\"Name=X\" without blanks",
         "[\r\nName=Spot X\r\nManu=Acme\r\n]\r\n",
         S_OK,
         "",
         {"Spot X"},
         [](FixtureClass &type) { return type.Manufacturer().Value() == "Acme"; }},
        {"blanks round \"=\" of any count", "[\r\nName   =   Wash\r\n]\r\n", S_OK, "", {"Wash"}, {}},
        {"attribute lines with leading blanks",
         "[\r\nName = Mover\r\n   Attributes.Pan.Impl = 2\r\n\tAttributes.Pan.DMX0 = 1\r\n  "
         "Attributes.Pan.DMX1=2\r\n]\r\n",
         S_OK,
         "",
         {"Mover"},
         panImpl(kImpl16)},
        {"\"Values.Add(\" without its blank",
         "[\r\nName = Gobo\r\n" + pan16 +
             "Attributes.Pan.Values.Add(0, \"Open\")\r\n"
             "Attributes.Pan.Values.Add (7,\"Star, big\")\r\n]\r\n",
         S_OK,
         "",
         {"Gobo"},
         choices({{0, "Open"}, {7, "Star, big"}})},
        {"a block right after the \"]\" of the one before",
         "[\r\nName = A\r\n] [\r\nName = B\r\n]\r\n",
         S_OK,
         "",
         {"A", "B"},
         {}},
        {"a block without a name",
         "[\r\nManu = Acme\r\n]\r\n[\r\nName = Named\r\n]\r\n",
         S_FALSE,
         "A fixture type of the file has no name: it was not imported.",
         {"Named"},
         {}},
        {"names of blanks only",
         "[\r\nName =   \r\n]\r\n[\r\nName=\r\n]\r\n",
         S_FALSE,
         "2 fixture types of the file have no name: they were not imported.",
         {},
         {}},
        {"\"Values.Remove\"",
         "[\r\nName = Gobo\r\n" + pan16 + "Attributes.Pan.Values.Remove (0, \"Open\")\r\n]\r\n",
         E_FAIL,
         kFixtureImportError,
         {},
         {}},
        {"an attribute that is not defined",
         "[\r\nName = Odd\r\nAttributes.Wobble.Impl = 3\r\n]\r\n",
         E_FAIL,
         kFixtureImportError,
         {},
         {}},
        {"the end of the file inside a block", "[\r\nName = Open\r\n", E_FAIL, kFixtureImportError, {}, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The distance from the start of the array is the index of the case, so the first text
        // goes to shape-0.txt. The case names hold quotes and other characters that do not suit a
        // file name.
        const std::string path = dir.file("shape-" + std::to_string(&c - cases) + ".txt");
        WriteFile(path, c.text);
        COMPtr<IContainer> library = NewLibrary();
        DWORD added = 99;
        std::string message;
        EXPECT_EQ(ImportFixtureLibraryText(path, library.get(), &added, &message), c.result);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(TypeNames(library.get()), c.names);
        // The library starts empty, so the expected names also give the expected count, 0 for the
        // failing cases.
        EXPECT_EQ(added, c.names.size());
        // A case without a check leaves holds empty, and calling an empty std::function throws.
        if (c.holds && !c.names.empty())
        {
            // The smart pointer from TypeAt is gone at the end of this statement; the raw pointer
            // stays valid because the library still holds the type.
            FixtureClass *first = AsFixtureClass(TypeAt(library.get(), 0).get());
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(c.holds(*first));
        }
    }
}

// Types read from a text are kept: the library saved to its file and read back holds them, each with what
// the text gave it (the "Name=X" type and its manufacturer, the attribute written with leading blanks, the
// choice written "Values.Add(").
TEST(FixtureLibraryText, TypesReadFromATextAreKeptInTheLibraryFile)
{
    TempDir dir("fixture-text");
    // Joins several of the accepted line shapes in one block and adds a second block without a
    // name, so the import answers S_FALSE with one type added.
    const std::string text = "[\r\nName=Spot X\r\nManu=Acme\r\n   Attributes.Pan.Impl = 2\r\n"
                             "   Attributes.Pan.DMX0 = 1\r\n   Attributes.Pan.DMX1 = 2\r\n"
                             "Attributes.Pan.Values.Add(7, \"Star\")\r\n]\r\n[\r\nManu = Nobody\r\n]\r\n";
    WriteFile(dir.file("types.txt"), text);
    RegisterModelTestClasses();
    FixtureLibrary library;
    DWORD added = 0;
    std::string message;
    ASSERT_EQ(ImportFixtureLibraryText(dir.file("types.txt"), library.GetFixtureClasses(), &added, &message),
              S_FALSE);
    ASSERT_EQ(added, 1u);
    const std::u16string file = ORX::String(dir.file("FixtureLibrary.ksflib")).utf16();
    {
        // The inner scope releases the storage before the file is opened again; while it is held
        // with STGM_SHARE_EXCLUSIVE, the second open would be refused.
        COMPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                   storage.put()),
                  S_OK);
        ASSERT_TRUE(library.Write(storage.get()));
        ASSERT_EQ(storage->Commit(0), S_OK);
    }
    COMPtr<IStorage> storage;
    ASSERT_EQ(
        StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.put()),
        S_OK);
    // A second library object, so that what is checked below can come only from the file.
    FixtureLibrary reopened;
    ASSERT_TRUE(reopened.Read(storage.get()));
    // The block without a name left no trace in the saved library.
    ASSERT_EQ(TypeNames(reopened.GetFixtureClasses()), std::vector<std::string>{"Spot X"});
    FixtureClass *type = AsFixtureClass(TypeAt(reopened.GetFixtureClasses(), 0).get());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Manufacturer().Value(), "Acme");
    EXPECT_EQ(type->Attributes().Impl(kAttributePan), kImpl16);
    const ADJ::DiscreteData *choices = type->Attributes().GetNamedValues(kAttributePan);
    ASSERT_NE(choices, nullptr);
    ASSERT_EQ(choices->Count(), 1);
    EXPECT_EQ(choices->GetText(0), "Star");
    EXPECT_EQ(choices->GetData(0), 7u);
}

// A library text of many types is read with its progress told, and a stop adds nothing.
TEST(FixtureLibraryText, ALargeTextTellsItsProgressAndAStopAddsNothing)
{
    TempDir dir("fixture-text");
    COMPtr<IContainer> source = NewLibrary();
    // Enough types for the import to report progress several times over.
    for (int i = 0; i < 600; ++i)
        AddType(source.get(), NamedType(("Type " + std::to_string(i)).c_str()).get());
    std::string message;
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("large.txt"), source.get(), &message)) << message;

    class Watch final : public WorkProgress
    {
    public:
        void Stage(const std::string &text) override { stages.push_back(text); }
        // The return value is the answer to the import: true to go on, false to stop. The count of
        // work done may reach the total but not pass it.
        bool Advance(std::uint64_t done, std::uint64_t total) override
        {
            ++advances;
            EXPECT_LE(done, total);
            return !stop;
        }
        std::vector<std::string> stages;
        int advances = 0;
        // When set, the very first call of Advance already asks for the stop.
        bool stop = false;
    };
    Watch watch;
    COMPtr<IContainer> library = NewLibrary();
    DWORD added = 0;
    ASSERT_EQ(ImportFixtureLibraryText(dir.file("large.txt"), library.get(), &added, &message, &watch), S_OK);
    EXPECT_EQ(added, 600u);
    EXPECT_EQ(TypeNames(library.get()), TypeNames(source.get()));
    // Each stage is told once and in this order, reading before adding.
    EXPECT_EQ(watch.stages, (std::vector<std::string>{"Reading the fixture types",
                                                      "Adding the fixture types to the library"}));
    EXPECT_GT(watch.advances, 2);

    Watch stopping;
    stopping.stop = true;
    COMPtr<IContainer> untouched = NewLibrary();
    // A stop is answered with E_ABORT, which a caller can tell from the E_FAIL of a file that
    // cannot be read.
    EXPECT_EQ(ImportFixtureLibraryText(dir.file("large.txt"), untouched.get(), &added, &message, &stopping),
              E_ABORT);
    EXPECT_TRUE(TypeNames(untouched.get()).empty());
}

} // namespace

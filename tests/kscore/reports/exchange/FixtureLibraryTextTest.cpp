// Fixture libraries to and from text: the file is the types' text blocks each followed by two empty
// lines; an import adds the names the library lacks and, when the file fails anywhere, adds nothing.

#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "tests/kscore/reports/exchange/ExchangeTestSupport.h"

#include <sstream>

namespace {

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
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("empty.txt"), empty.get(), &message)) << message;
    EXPECT_EQ(ReadFile(dir.file("empty.txt")), "");

    COMPtr<IContainer> library = NewLibrary();
    COMPtr<FixtureClass> spot = NamedType("Spot 575", 1);
    spot->Manufacturer().SetText(ORX::String("O'Brien"), true);
    COMPtr<FixtureClass> par = NamedType("Par 64");
    AddType(library.get(), spot.get());
    AddType(library.get(), par.get());
    ASSERT_TRUE(WriteFixtureLibraryText(dir.file("two.txt"), library.get(), &message)) << message;
    EXPECT_EQ(ReadFile(dir.file("two.txt")),
              TextOf(spot.get()) + "\r\n\r\n" + TextOf(par.get()) + "\r\n\r\n");

    // A folder that does not exist: the user is told.
    EXPECT_FALSE(WriteFixtureLibraryText(dir.file("none/x.txt"), library.get(), &message));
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
        DWORD added;
        std::vector<std::string> names;
    };
    COMPtr<IContainer> fresh = NewLibrary();
    COMPtr<IContainer> holdsPar = NewLibrary();
    AddType(holdsPar.get(), NamedType("Par 64").get());
    const Case cases[] = {
        {"the library it came from", library, "lib.txt", 0, {"Spot 575", "Par 64"}},
        {"an empty library", fresh, "twice.txt", 2, {"Spot 575", "Par 64"}},
        {"a library holding one name", holdsPar, "lib.txt", 1, {"Par 64", "Spot 575"}},
    };
    for (const Case &c : cases)
    {
        DWORD added = 99;
        EXPECT_EQ(ImportFixtureLibraryText(dir.file(c.file), c.into.get(), &added, &message), S_OK) << c.name;
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_EQ(TypeNames(c.into.get()), c.names) << c.name;
    }
}

TEST(FixtureLibraryText, AFileThatFailsAnywhereAddsNone)
{
    TempDir dir("fixture-text");
    COMPtr<IContainer> source = NewLibrary();
    AddType(source.get(), NamedType("Good").get());
    std::string good;
    ASSERT_TRUE(FixtureLibraryText(source.get(), good));
    struct Case
    {
        const char *name;
        std::string text; // empty: no file
        const char *message;
    };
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
        if (!c.text.empty())
            WriteFile(path, c.text);
        DWORD added = 99;
        std::string message;
        EXPECT_EQ(ImportFixtureLibraryText(path, library.get(), &added, &message), E_FAIL) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(added, 0u) << c.name;
        EXPECT_TRUE(TypeNames(library.get()).empty()) << c.name;
    }
}

} // namespace

// Strand library files: data lines become attribute slots (16-bit where an "x" line gives the second
// channel), names already in the library are updated in place, a file that fails changes nothing, and the
// import tells its progress and stops when asked.

#include "kscore/reports/exchange/StrandLibrary.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/reports/exchange/ExchangeTestSupport.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes small Strand library files, imports them into libraries prepared with a few types, and
// checks the attribute slots, the names and the category that result. A data line's position under
// its header gives the channel and its first number the attribute, so the expected slots follow
// from counting lines. Other tests cover updating a type that exists, leaving the library alone
// when a file fails, the mapping of numbers to types, and the progress calls with a stop.
struct SlotCase
{
    // The attribute type after mapping, which is the index for Slot, and not the number written in
    // the file.
    DWORD type;
    DWORD impl;
    // Channels count from 0 at the first data line under the header. For a 16-bit slot this one
    // comes from the "x" line and dmx1 from the plain line.
    DWORD dmx0;
    DWORD dmx1;
};

// Gives null when the object is not a FixtureClass. The pointer is borrowed, so it is valid only
// while a library or a smart pointer holds the type.
FixtureClass *Model(IFixtureClass *type)
{
    return dynamic_cast<FixtureClass *>(type);
}

TEST(StrandLibrary, DataLinesBecomeSlotsOfANewIntelligentType)
{
    TempDir dir("strand");
    // Strand numbers 1 on line 0, 7 on line 1 and its "x" line 2; 0 only moves on; 60 is type 56, 55
    // stays 55.
    WriteFile(dir.file("lib.lib"), "Library header line\r\n"
                                   "[Fixture][Mover A]\r\n"
                                   "1,0,0,0,0,0\r\n"
                                   "7, 1, 2, 3, 4, 5\r\n"
                                   "x7,0,0,0,0,0\r\n"
                                   "0,0,0,0,0,0\r\n"
                                   "60,0,0,0,0,0\r\n"
                                   "55,0,0,0,0,0\r\n"
                                   "End\r\n");
    COMPtr<IContainer> library = NewLibrary();
    std::string message;
    ASSERT_EQ(ImportStrandLibrary(dir.file("lib.lib"), library.get(), &message), S_OK) << message;
    ASSERT_EQ(TypeNames(library.get()), std::vector<std::string>{"Mover A"});
    FixtureClass *type = Model(TypeAt(library.get(), 0).get());
    ASSERT_TRUE(type);
    ORX::String category;
    type->GetCategory(&category);
    EXPECT_EQ(category.narrow(), "Intelligent Lights");
    const SlotCase slots[] = {
        {1, kImpl8, 0, 0}, {7, kImpl16, 2, 1}, {56, kImpl8, 4, 0}, {55, kImpl8, 5, 0}, {60, kImplNone, 0, 0}};
    for (const SlotCase &c : slots)
    {
        const AttributeSlot *slot = type->Attributes().Slot(c.type);
        ASSERT_TRUE(slot) << c.type;
        EXPECT_EQ(slot->impl, c.impl) << c.type;
        EXPECT_EQ(slot->dmx[0], c.dmx0) << c.type;
        EXPECT_EQ(slot->dmx[1], c.dmx1) << c.type;
    }
    // Laid out again: slot 7's 16 bits follow slot 1's 8.
    EXPECT_EQ(type->Attributes().Slot(1)->byteOffset, 0u);
    EXPECT_EQ(type->Attributes().Slot(7)->byteOffset, 1u);
}

TEST(StrandLibrary, AnExistingNameIsUpdatedInPlaceAndDuplicateNamesGo)
{
    TempDir dir("strand");
    WriteFile(dir.file("lib.lib"), "[F][A]\r\n3,0,0,0,0,0\r\n[F][C]\r\nnot data\r\n");
    COMPtr<IContainer> library = NewLibrary();
    COMPtr<FixtureClass> a = NamedType("A");
    a->Manufacturer().SetText(ORX::String("Maker"), true);
    // Slot 9 does not occur in the file. Its values must survive the import, because an update
    // sets the slots the file names and leaves the others.
    a->Attributes().Slot(9)->impl = kImpl8;
    a->Attributes().Slot(9)->dmx[0] = 4;
    AddType(library.get(), a.get());
    AddType(library.get(), NamedType("B").get());
    AddType(library.get(), NamedType("A").get());
    std::string message;
    ASSERT_EQ(ImportStrandLibrary(dir.file("lib.lib"), library.get(), &message), S_OK) << message;
    // The second A went before the file was applied; C has no data lines and is not made.
    EXPECT_EQ(TypeNames(library.get()), (std::vector<std::string>{"A", "B"}));
    // The same object is still in the library, so whoever holds a pointer to the type sees the
    // update.
    EXPECT_EQ(Model(TypeAt(library.get(), 0).get()), a.get());
    ORX::String text;
    a->GetCategory(&text);
    // The import sets the category on an existing type as well, while the manufacturer, which the
    // file does not give, is kept.
    EXPECT_EQ(text.narrow(), "Intelligent Lights");
    a->GetManufacturer(&text);
    EXPECT_EQ(text.narrow(), "Maker");
    EXPECT_EQ(a->Attributes().Slot(3)->impl, kImpl8);
    EXPECT_EQ(a->Attributes().Slot(9)->impl, kImpl8);
    EXPECT_EQ(a->Attributes().Slot(9)->dmx[0], 4u);
}

TEST(StrandLibrary, AFileThatFailsChangesNothing)
{
    TempDir dir("strand");
    struct Case
    {
        const char *name;
        std::string text; // empty: no file
        const char *message;
        // Tells whether the duplicate A was removed: a failed import leaves both, a successful one
        // leaves one even when the file brings no fixture.
        std::vector<std::string> names;
    };
    // The second case has a good fixture New before the bad line, so New must not appear either. A
    // header split by a space is not taken as a header, and its data line then belongs to no
    // fixture: the import succeeds and makes nothing.
    const Case cases[] = {
        {"no file", "", kOpenFileError, {"A", "A"}},
        {"a user attribute after a good fixture",
         "[F][New]\r\n1,0,0,0,0,0\r\n[F][A]\r\n1,0,0,0,0,0\r\n57,0,0,0,0,0\r\n",
         kStrandImportError,
         {"A", "A"}},
        {"a number past the table", "[F][A]\r\n300,0,0,0,0,0\r\n", kStrandImportError, {"A", "A"}},
        {"fields that are not numbers", "[F][A]\r\n1,a,b,c,d,e\r\n", kStrandImportError, {"A", "A"}},
        {"a header split by a space", "[F] [New]\r\n1,0,0,0,0,0\r\n", "", {"A"}},
        {"no header at all", "1,0,0,0,0,0\r\n", "", {"A"}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> library = NewLibrary();
        COMPtr<FixtureClass> a = NamedType("A");
        AddType(library.get(), a.get());
        AddType(library.get(), NamedType("A").get());
        const std::string path = dir.file(std::string(c.name) + ".lib");
        if (!c.text.empty())
            WriteFile(path, c.text);
        std::string message;
        const HRESULT hr = ImportStrandLibrary(path, library.get(), &message);
        EXPECT_EQ(message, c.message) << c.name;
        // The result follows from the message: a first character other than the terminator means
        // that failure is expected.
        EXPECT_EQ(hr, *c.message ? E_FAIL : S_OK) << c.name;
        EXPECT_EQ(TypeNames(library.get()), c.names) << c.name;
        EXPECT_EQ(a->Attributes().Slot(1)->impl, kImpl8) << c.name;
        ORX::String category;
        a->GetCategory(&category);
        // A fixture that is applied gets this category, so finding it here would mean that A was
        // changed.
        EXPECT_NE(category.narrow(), "Intelligent Lights") << c.name;
    }
}

TEST(StrandLibrary, StrandNumbersMapToAttributeTypes)
{
    struct Case
    {
        long strand;
        DWORD type;
    };
    // Numbers 1 and 55 keep their value and from 60 on the type is 4 less, so 60 gives 56 and 255
    // gives 251. The answer 0 stands for no type: it covers 56 and 59 at the ends of the gap and
    // whatever lies outside 0 to 255.
    const Case cases[] = {{0, 0},   {1, 1},     {55, 55}, {56, 0}, {59, 0},
                          {60, 56}, {255, 251}, {256, 0}, {-1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(StrandAttributeToType(c.strand), c.type) << c.strand;
}

} // namespace

// The import tells a progress how far the file is read, fixture by fixture, and its stages; a progress that
// asks to stop while the file is read stops the import, which answers E_ABORT with nothing to tell the user
// and leaves the library as it was.
TEST(StrandLibrary, TheImportTellsItsProgressAndAStopChangesNothing)
{
    // Records the calls and asks for a stop by position: Advance answers false as soon as done
    // reaches the given limit.
    class Watch final : public WorkProgress
    {
    public:
        explicit Watch(std::uint64_t stopAt) : mStopAt(stopAt) {}
        void Stage(const std::string &text) override { stages.push_back(text); }
        bool Advance(std::uint64_t done, std::uint64_t total) override
        {
            advances.emplace_back(done, total);
            return done < mStopAt;
        }
        std::vector<std::string> stages;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> advances;

    private:
        std::uint64_t mStopAt;
    };
    TempDir dir("strand");
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "[F][Mover " + std::to_string(i) + "]\r\n1,0,0,0,0,0\r\n";
    WriteFile(dir.file("lib.lib"), text);
    // Ten fixtures of 27 bytes and thirty of 28 make 1110 bytes, which is the total each progress
    // call must give.
    const std::uint64_t size = text.size();
    const struct
    {
        const char *what;
        std::uint64_t stopAt;
        HRESULT result;
        // Counts the type A put in before the import, hence 41 after 40 fixtures and 1 after a
        // stop.
        std::size_t types;
    } cases[] = {
        {"read to its end", size + 1, S_OK, 41},
        {"stopped halfway", size / 2, E_ABORT, 1},
    };
    for (const auto &c : cases)
    {
        COMPtr<IContainer> library = NewLibrary();
        AddType(library.get(), NamedType("A").get());
        Watch watch(c.stopAt);
        std::string message;
        EXPECT_EQ(ImportStrandLibrary(dir.file("lib.lib"), library.get(), &message, &watch), c.result)
            << c.what;
        EXPECT_EQ(message, "") << c.what;
        EXPECT_EQ(TypeNames(library.get()).size(), c.types) << c.what;
        // Has to be an ASSERT, as back() below must not be called on an empty vector.
        ASSERT_FALSE(watch.advances.empty()) << c.what;
        // Strictly greater, so no position is reported twice.
        for (std::size_t k = 1; k < watch.advances.size(); ++k)
            EXPECT_GT(watch.advances[k].first, watch.advances[k - 1].first) << c.what;
        for (const auto &[done, total] : watch.advances)
            EXPECT_EQ(total, size) << c.what;
        // After a stop the second stage must not have been told: the types are added only once the
        // file has been read to its end.
        if (c.result == S_OK)
        {
            EXPECT_EQ(watch.advances.size(), 40u) << c.what << ": once a fixture";
            EXPECT_EQ(watch.advances.back().first, size) << c.what;
            EXPECT_EQ(watch.stages, (std::vector<std::string>{"Reading the Strand fixture types",
                                                              "Adding the fixture types to the library"}))
                << c.what;
        }
        else
            EXPECT_EQ(watch.stages, std::vector<std::string>{"Reading the Strand fixture types"}) << c.what;
    }
}

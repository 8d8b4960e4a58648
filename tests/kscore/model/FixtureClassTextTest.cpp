/*
 * Checks the text form of a fixture type in both directions. A FixtureClass is written to a stream
 * as one bracketed block, and text is read back in two steps: ReadFixtureTextBlocks splits it into
 * property blocks, then a FixtureClass is built from a block and reports through ReadResult
 * whether it was accepted. The tests start from the exact text of one rich type, go on to round
 * trips, reader defaults and refused input, and end at the numeric limits that reader and writer
 * share. Type 1 is the intensity and type 3 is Pan where slots are addressed by number.
 */
#include "kscore/model/FixtureClass.h"

#include "kscore/model/FixtureTextLibrary.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <cstdlib>
#include <sstream>

namespace {

// The expected text spells this Id out as a literal, so a change here must be repeated there.
constexpr GUID kTextTypeId = MakeGuid("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");

// Holds the sample type and the two conversions the tests combine: TextOf writes, ReadOne reads.
class FixtureClassTextTest : public ModelTest
{
protected:
    // Builds a type that uses several kinds of slot: 32, 16 and 8 bits, code 4, and a type with
    // named choices. The 8-bit intensity is not set here; it comes from the constructor and still
    // appears in the text.
    static COMPtr<FixtureClass> Mover()
    {
        COMPtr<FixtureClass> type(new FixtureClass(1, 1));
        type->SetGuid(kTextTypeId);
        type->Name().SetText("Mover 700", false);
        type->Manufacturer().SetText("Acme", false);
        type->Category().SetText("Spot", false);
        type->Weight().SetDouble(23400, true);
        type->SetPower(700);
        // The two 16-bit halves are 10 (high) and 20 (low), deliberately smaller first, so that
        // the text 20_10 shows the writer reordering them.
        type->SetGelSize(0x000A0014);
        type->SetImage("mover.png");
        type->SetSymbolName("mover.kssym");
        FixtureAttributes &table = type->Attributes();
        *table.Slot(kAttributePan) = AttributeSlot{0, kImpl32, {1, 2, 3, 4}};
        *table.Slot(kAttributeTilt) = AttributeSlot{0, kImpl16, {5, 6, 0, 0}};
        *table.Slot(100) = AttributeSlot{0, kImpl8, {7, 0, 0, 0}};
        *table.Slot(21) = AttributeSlot{0, 4, {0, 0, 0, 0}};
        // Must follow the slot assignments, which leave the byte offsets at 0: the layout depends
        // on which types are present and how wide they are.
        table.AssignByteOffsets();
        UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
        choices->AddItem("Open", 0);
        // Covers two conversions at once: the quotes and the backslash need escaping in the text,
        // and 0xFFFFFFF6 is written as the signed number -10.
        choices->AddItem("The \"big\" \\ one", 0xFFFFFFF6);
        table.SetNamedValues(100, choices.get());
        return type;
    }

    // Uses EXPECT because an ASSERT needs a function that returns void. After a failed write the
    // test goes on with whatever text reached the stream.
    static std::string TextOf(FixtureClass &type)
    {
        std::ostringstream out;
        EXPECT_EQ(type.WriteText(out), S_OK);
        return out.str();
    }

    // The one type of a text block.
    static COMPtr<FixtureClass> ReadOne(const std::string &text, HRESULT *hr = nullptr)
    {
        // Returns null both when the text does not split into exactly one block and when the type
        // refuses its block. The caller's hr is set in the second case alone, so a failure code in
        // it shows that the block itself was well formed.
        std::istringstream in(text);
        std::vector<FixtureTextProperties> blocks;
        std::string error;
        if (FAILED(ReadFixtureTextBlocks(in, blocks, &error)) || blocks.size() != 1)
            return {};
        // A constructor has no return value, so the outcome of reading the properties is asked for
        // afterwards.
        COMPtr<FixtureClass> type(new FixtureClass(blocks[0]));
        if (hr)
            *hr = type->ReadResult();
        return SUCCEEDED(type->ReadResult()) ? type : COMPtr<FixtureClass>();
    }
};

TEST_F(FixtureClassTextTest, TheBlockListsThePropertiesAndTheAttributesInTypeOrder)
{
    COMPtr<FixtureClass> type = Mover();
    // Compared as a whole, so order and line ends count too. DMX3 comes before DMX2, the number of
    // DMX lines follows the Impl code (four for 1, two for 2, one for 3), and code 4 has none.
    // Byte offsets are not part of the text.
    const std::string expected = "[\r\n"
                                 "Name = Mover 700\r\n"
                                 "Manu = Acme\r\n"
                                 "Cat = Spot\r\n"
                                 "Weight = 23400\r\n"
                                 "Compartments = 1\r\n"
                                 "Id = {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\r\n"
                                 "GelSize = 20_10\r\n"
                                 "Power = 700\r\n"
                                 "Image = mover.png\r\n"
                                 "Symbol = mover.kssym\r\n"
                                 "Attributes.Intensity.Impl = 3\r\n"
                                 "Attributes.Intensity.DMX0 = 0\r\n"
                                 "Attributes.Pan.Impl = 1\r\n"
                                 "Attributes.Pan.DMX0 = 1\r\n"
                                 "Attributes.Pan.DMX1 = 2\r\n"
                                 "Attributes.Pan.DMX3 = 4\r\n"
                                 "Attributes.Pan.DMX2 = 3\r\n"
                                 "Attributes.Tilt.Impl = 2\r\n"
                                 "Attributes.Tilt.DMX0 = 5\r\n"
                                 "Attributes.Tilt.DMX1 = 6\r\n"
                                 "Attributes.Reset2.Impl = 4\r\n"
                                 "Attributes.Attr100.Impl = 3\r\n"
                                 "Attributes.Attr100.DMX0 = 7\r\n"
                                 "Attributes.Attr100.Values.Add (0, \"Open\")\r\n"
                                 "Attributes.Attr100.Values.Add (-10, \"The \\\"big\\\" \\\\ one\")\r\n"
                                 "]\r\n";
    EXPECT_EQ(TextOf(*type.get()), expected);
}

// The text carries no byte offsets, so equal offsets after reading mean the reader laid the slots
// out just as AssignByteOffsets did for the original.
TEST_F(FixtureClassTextTest, AWrittenBlockReadsBackWithOffsetsRecomputed)
{
    COMPtr<FixtureClass> type = Mover();
    COMPtr<FixtureClass> read = ReadOne(TextOf(*type.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Name().Value(), "Mover 700");
    EXPECT_EQ(read->Manufacturer().Value(), "Acme");
    EXPECT_EQ(read->Category().Value(), "Spot");
    EXPECT_DOUBLE_EQ(read->Weight().Value(), 23400.0);
    EXPECT_EQ(read->Compartments(), 1u);
    EXPECT_EQ(read->Guid(), kTextTypeId);
    EXPECT_EQ(read->GetPower(), 700u);
    EXPECT_EQ(read->SymbolName(), "mover.kssym");
    ORX::String image;
    read->GetImage(&image);
    EXPECT_EQ(image, "mover.png");
    for (DWORD t = 0; t < kAttributeTypeCount; ++t)
    {
        EXPECT_EQ(read->Attributes().Impl(t), type->Attributes().Impl(t)) << t;
        if (type->Attributes().Impl(t))
        {
            EXPECT_EQ(read->Attributes().Slot(t)->byteOffset, type->Attributes().Slot(t)->byteOffset) << t;
            // The DMX offsets the Impl code uses: four for 32 bits, two for 16, one for 8.
            const DWORD used = type->Attributes().Impl(t) == 1 ? 4 : type->Attributes().Impl(t) == 2 ? 2 : 1;
            // Code 4 would get a count of 1 from the line above, but it writes no DMX lines, so
            // the Impl test keeps it out of the comparison.
            for (DWORD i = 0; i < used && type->Attributes().Impl(t) <= 3; ++i)
                EXPECT_EQ(read->Attributes().Slot(t)->dmx[i], type->Attributes().Slot(t)->dmx[i]) << t;
        }
    }
    const ADJ::DiscreteData *choices = read->Attributes().GetNamedValues(100);
    ASSERT_NE(choices, nullptr);
    ASSERT_EQ(choices->Count(), 2);
    EXPECT_EQ(choices->GetText(1), "The \"big\" \\ one");
    EXPECT_EQ(choices->GetData(1), 0xFFFFFFF6u);
    // Pan (4 bytes) after the intensity, tilt after pan, type 21 (code 4) and type 100 after them.
    EXPECT_EQ(read->Attributes().Slot(kAttributePan)->byteOffset, 1u);
    // An offset is the previous one plus the previous width: 0 + 1 = 1 for Pan, 1 + 4 = 5 for
    // tilt, 5 + 2 = 7 for type 21, and 7 + 2 = 9 for type 100, which makes code 4 two bytes wide.
    EXPECT_EQ(read->Attributes().Slot(kAttributeTilt)->byteOffset, 5u);
    EXPECT_EQ(read->Attributes().Slot(21)->byteOffset, 7u);
    EXPECT_EQ(read->Attributes().Slot(100)->byteOffset, 9u);
}

TEST_F(FixtureClassTextTest, ATypeWithoutIntensityReadsBackWithoutOne)
{
    // The constructor supplies an intensity, so it has to be cleared by hand to get a type without
    // one.
    COMPtr<FixtureClass> smoke(new FixtureClass(0, 1));
    *smoke->Attributes().Slot(kAttributeIntensity) = AttributeSlot{};
    *smoke->Attributes().Slot(60) = AttributeSlot{0, kImpl8, {0, 0, 0, 0}};
    smoke->Attributes().AssignByteOffsets();
    const std::string text = TextOf(*smoke.get());
    // The zero must be written out: a block that does not mention the intensity gets the 8-bit
    // default, and the missing intensity would come back.
    EXPECT_NE(text.find("Attributes.Intensity.Impl = 0\r\nAttributes.Smoke.Impl = 3\r\n"), std::string::npos);
    COMPtr<FixtureClass> read = ReadOne(text);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Attributes().HasAttribute(kAttributeIntensity));
    // With no intensity in front of it, type 60 starts at byte 0.
    EXPECT_EQ(*read->Attributes().Slot(60), (AttributeSlot{0, kImpl8, {0, 0, 0, 0}}));
    EXPECT_EQ(TextOf(*read.get()), text);
}

// A packed gel size, its text, and the value that text reads back to. The last can differ from the
// first: 0x000A0014 is written as 20_10 and returns as 0x0014000A, with the larger side in the
// high half. Zero is written as NA and stays zero.
struct GelCase
{
    DWORD packed;
    const char *text;
    DWORD readBack;
};

TEST_F(FixtureClassTextTest, GelSizesComeBackLargerFirst)
{
    const GelCase cases[] = {
        {0x000A0014, "20_10", 0x0014000A},
        {0x0014000A, "20_10", 0x0014000A},
        {0, "NA", 0},
    };
    for (const GelCase &c : cases)
    {
        COMPtr<FixtureClass> type(new FixtureClass(0, 1));
        type->SetGelSize(c.packed);
        const std::string text = TextOf(*type.get());
        EXPECT_NE(text.find(std::string("GelSize = ") + c.text + "\r\n"), std::string::npos) << c.text;
        COMPtr<FixtureClass> read = ReadOne(text);
        ASSERT_TRUE(read) << c.text;
        DWORD gel = 0;
        read->GetGelSize(&gel);
        EXPECT_EQ(gel, c.readBack) << c.text;
    }
}

// The block gives Pan two fields and nothing else, so the other values checked here come from the
// reader. Note that an absent weight reads as 100, not 0.
TEST_F(FixtureClassTextTest, AbsentKeysGiveTheReadersDefaults)
{
    COMPtr<FixtureClass> read = ReadOne("[\r\nAttributes.Pan.Impl = 2\r\nAttributes.Pan.DMX0 = 4\r\n]\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Name().Value(), "");
    EXPECT_DOUBLE_EQ(read->Weight().Value(), 100.0);
    EXPECT_EQ(read->Compartments(), 1u);
    EXPECT_EQ(read->GetPower(), 0u);
    EXPECT_EQ(*read->Attributes().Slot(1), (AttributeSlot{0, kImpl8, {0, 0, 0, 0}}));
    // Byte offset 1, because the default intensity already takes byte 0. DMX1 was not given and
    // stays 0.
    EXPECT_EQ(*read->Attributes().Slot(3), (AttributeSlot{1, kImpl16, {4, 0, 0, 0}}));
}

struct TextCase
{
    const char *name;
    const char *text;
};

TEST_F(FixtureClassTextTest, ABlockThatMakesNoSoundTypeIsRefused)
{
    // Several numbers are chosen so that cutting them to 32 bits would give a valid value:
    // 4294967298 would become Impl code 2, 4294967297 one compartment, and 4294967296 a DMX offset
    // of 0. 2147483648 is one past the largest power accepted, and 70000 exceeds the 65535 that
    // half a gel size can hold.
    const TextCase cases[] = {
        {"Impl code 9", "[\nAttributes.Pan.Impl = 9\n]\n"},
        {"negative Impl code", "[\nAttributes.Pan.Impl = -1\n]\n"},
        {"malformed Id", "[\nId = {not-a-guid}\n]\n"},
        {"no compartments", "[\nCompartments = 0\n]\n"},
        {"negative compartments", "[\nCompartments = -4\n]\n"},
        {"weight not a number", "[\nWeight = nan\n]\n"},
        // Numbers that do not fit their fields are refused, never cut or wrapped.
        {"negative power", "[\nPower = -3\n]\n"},
        {"power beyond 31 bits", "[\nPower = 2147483648\n]\n"},
        {"power beyond every width", "[\nPower = 99999999999999999999999\n]\n"},
        {"negative DMX offset", "[\nAttributes.Intensity.DMX0 = -10\n]\n"},
        {"DMX offset beyond 31 bits", "[\nAttributes.Pan.Impl = 1\nAttributes.Pan.DMX3 = 4294967296\n]\n"},
        {"Impl code beyond 32 bits", "[\nAttributes.Pan.Impl = 4294967298\n]\n"},
        {"gel size beyond 16 bits", "[\nGelSize = 70000_1\n]\n"},
        {"negative gel size", "[\nGelSize = 10_-1\n]\n"},
        {"compartments beyond 32 bits", "[\nCompartments = 4294967297\n]\n"},
    };
    for (const TextCase &c : cases)
    {
        // Starts as success, so the check for failure below passes only if ReadOne got as far as
        // building the type and the type refused. A text that failed to split into blocks would
        // leave S_OK here and fail the test.
        HRESULT hr = S_OK;
        EXPECT_FALSE(ReadOne(c.text, &hr)) << c.name;
        EXPECT_TRUE(FAILED(hr)) << c.name;
    }
}

// The format is read line by line, so a break inside a value would turn its remainder into a line
// of its own.
TEST_F(FixtureClassTextTest, AValueWithALineBreakIsNotWritten)
{
    const char *names[] = {"Two\nlines", "Carriage\rreturn"};
    for (const char *name : names)
    {
        COMPtr<FixtureClass> type(new FixtureClass(0, 1));
        type->Name().SetText(name, false);
        std::ostringstream out;
        EXPECT_EQ(type->WriteText(out), E_INVALIDARG) << name;
        // The refusal must leave the stream untouched, so a caller never ends up with half a
        // block.
        EXPECT_EQ(out.str(), "") << name;
    }
    COMPtr<FixtureClass> type(new FixtureClass(0, 1));
    UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
    // If written as it stands, this choice would put an opening bracket at the start of a line,
    // which is how a block begins.
    choices->AddItem("a\r\n[", 1);
    type->Attributes().SetNamedValues(1, choices.get());
    std::ostringstream out;
    EXPECT_EQ(type->WriteText(out), E_INVALIDARG);
    // Choices come after the name, weight and other properties in a block, so an empty stream
    // shows that they are checked before the first line goes out.
    EXPECT_EQ(out.str(), "");
}

// Unlike a number out of range, a symbol or image name that contains a path does not refuse the
// type: the name becomes empty and the rest of the block is kept.
TEST_F(FixtureClassTextTest, HostileNamesInATextAreDropped)
{
    COMPtr<FixtureClass> read = ReadOne("[\nName = X\nSymbol = ../../x\nImage = /etc/passwd\n]\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SymbolName(), "");
    ORX::String image;
    read->GetImage(&image);
    EXPECT_EQ(image, "");
}

// An empty error stands for success. The block count is what the vector holds when reading ends,
// whether it succeeded or not.
struct ImportCase
{
    const char *name;
    const char *text;
    const char *error;
    size_t blocks;
};

TEST_F(FixtureClassTextTest, TheLibraryReaderNamesWhatStoppedIt)
{
    // Text ahead of the first bracket is skipped. Blocks completed before an error stay in the
    // vector, while the one being read is dropped: the end inside a second block leaves 1. The
    // choice limits lie just outside what fits 32 bits, with 4294967296 being 2^32 and -2147483649
    // one below -2^31.
    const ImportCase cases[] = {
        {"two blocks", "junk\n[\nName = A\n]\n\n[\nName = B\n]\n", "", 2},
        {"undefined attribute", "[\nName = A\n]\n[\nAttributes.Bogus.Impl = 3\n]\n",
         "Undefined attribute while loading fixture", 1},
        {"attribute without a key", "[\nAttributes.Pan\n]\n", "Undefined attribute while loading fixture", 0},
        {"end inside a block", "[\nName = A\n]\n[\nName = B\n",
         "Unexpected end of file while importing fixture", 1},
        {"malformed choice", "[\nAttributes.Gobo.Values.Add (x, \"a\")\n]\n",
         "Malformed value line in fixture", 0},
        {"unterminated choice", "[\nAttributes.Gobo.Values.Add (1, \"a)\n]\n",
         "Malformed value line in fixture", 0},
        {"choice beyond 32 bits", "[\nAttributes.Gobo.Values.Add (4294967296, \"a\")\n]\n",
         "Malformed value line in fixture", 0},
        {"choice below 32 bits", "[\nAttributes.Gobo.Values.Add (-2147483649, \"a\")\n]\n",
         "Malformed value line in fixture", 0},
        {"another verb than Add", "[\nName = A\n]\n[\nAttributes.Gobo.Values.Remove (1, \"a\")\n]\n",
         "Expected Add", 1},
        {"choice without parentheses", "[\nAttributes.Gobo.Values.Add 1, \"a\"\n]\n",
         "Malformed value line in fixture", 0},
    };
    for (const ImportCase &c : cases)
    {
        std::istringstream in(c.text);
        std::vector<FixtureTextProperties> blocks;
        std::string error;
        const HRESULT hr = ReadFixtureTextBlocks(in, blocks, &error);
        EXPECT_EQ(SUCCEEDED(hr), std::string(c.error).empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(blocks.size(), c.blocks) << c.name;
    }
}

TEST_F(FixtureClassTextTest, ALibraryFileImportsEveryType)
{
    const std::string path = std::string(std::getenv("HOME")) + "/library.txt";
    COMPtr<FixtureClass> mover = Mover();
    // The second constructor argument is the number of compartments; 3 differs from the default of
    // 1, so the check after the import shows that it came from the file.
    COMPtr<FixtureClass> plain(new FixtureClass(0, 3));
    plain->Name().SetText("Par", false);
    // The two blocks follow each other with no blank line between them.
    WriteFile(path, TextOf(*mover.get()) + TextOf(*plain.get()));
    std::vector<COMPtr<FixtureClass>> types;
    std::string error;
    ASSERT_EQ(ImportTextFixtureLibrary(path, types, &error), S_OK) << error;
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0]->Name().Value(), "Mover 700");
    EXPECT_EQ(types[1]->Name().Value(), "Par");
    EXPECT_EQ(types[1]->Compartments(), 3u);

    types.clear();
    EXPECT_TRUE(FAILED(ImportTextFixtureLibrary(path + ".missing", types, &error)));
    EXPECT_EQ(error, "Error encountered opening specified file");
}

// Naming the intensity in a choice line does not count as giving its Impl code, so the 8-bit
// default must survive. Losing it would leave choices on an attribute of no width.
TEST_F(FixtureClassTextTest, AnIntensityGivenOnlyChoicesKeepsItsEightBits)
{
    COMPtr<FixtureClass> read = ReadOne("[\r\nAttributes.Intensity.Values.Add (0, \"Off\")\r\n"
                                        "Attributes.Intensity.Values.Add (255, \"Full\")\r\n]\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read->Attributes().Slot(kAttributeIntensity), (AttributeSlot{0, kImpl8, {0, 0, 0, 0}}));
    const ADJ::DiscreteData *choices = read->Attributes().GetNamedValues(kAttributeIntensity);
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->Count(), 2);
    const std::string text = TextOf(*read.get());
    EXPECT_NE(text.find("Attributes.Intensity.Impl = 3\r\nAttributes.Intensity.DMX0 = 0\r\n"
                        "Attributes.Intensity.Values.Add (0, \"Off\")\r\n"
                        "Attributes.Intensity.Values.Add (255, \"Full\")\r\n"),
              std::string::npos)
        << text;
    COMPtr<FixtureClass> again = ReadOne(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(TextOf(*again.get()), text);
}

// The accepted side of the limits: 2^31 - 1 for power and DMX offsets, 65535 for half a gel size.
// Choice data takes both the lowest signed and the highest unsigned 32-bit number, so -2147483648
// is stored as 0x80000000 and 4294967295 as 0xFFFFFFFF.
TEST_F(FixtureClassTextTest, NumbersAtTheEdgeOfTheirFieldsReadBackAsThemselves)
{
    COMPtr<FixtureClass> read = ReadOne("[\nPower = 2147483647\nGelSize = 65535_1\n"
                                        "Attributes.Pan.Impl = 1\nAttributes.Pan.DMX2 = 2147483647\n"
                                        "Attributes.Pan.Values.Add (-2147483648, \"Low\")\n"
                                        "Attributes.Pan.Values.Add (4294967295, \"High\")\n]\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPower(), 0x7FFFFFFFu);
    DWORD gel = 0;
    read->GetGelSize(&gel);
    EXPECT_EQ(gel, 0xFFFF0001u);
    EXPECT_EQ(read->Attributes().Slot(kAttributePan)->dmx[2], 0x7FFFFFFFu);
    EXPECT_EQ(read->Attributes().GetNamedValues(kAttributePan)->GetData(0), 0x80000000u);
    EXPECT_EQ(read->Attributes().GetNamedValues(kAttributePan)->GetData(1), 0xFFFFFFFFu);
    const std::string text = TextOf(*read.get());
    COMPtr<FixtureClass> again = ReadOne(text);
    ASSERT_TRUE(again);
    // Compared with the first written text and not with the input, whose bare line feeds the
    // writer would replace with carriage return and line feed.
    EXPECT_EQ(TextOf(*again.get()), text);
}

// The writer keeps to the reader's limit of 2^31 - 1, so it does not produce a block that could
// not be loaded again.
TEST_F(FixtureClassTextTest, APowerOrDMXOffsetTheTextCannotCarryIsNotWritten)
{
    struct Case
    {
        const char *name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(FixtureClass &type);
        HRESULT written;
    };
    const Case cases[] = {
        {"power of 2^31", [](FixtureClass &type) { type.SetPower(0x80000000); }, E_INVALIDARG},
        {"DMX0 of -10 as stored", [](FixtureClass &type) { type.Attributes().Slot(1)->dmx[0] = 0xFFFFFFF6; },
         E_INVALIDARG},
        {"DMX2 of a 32-bit value",
         [](FixtureClass &type) {
             // The slot has to be 32 bits wide for its DMX2 to be written; in a narrower one the
             // bad offset would be ignored, as the last case shows for DMX1.
             type.Attributes().Slot(3)->impl = kImpl32;
             type.Attributes().Slot(3)->dmx[2] = 0x80000000;
         },
         E_INVALIDARG},
        // An 8-bit intensity writes no DMX1 line: what that offset holds is not the text's.
        {"DMX1 of an 8-bit value", [](FixtureClass &type) { type.Attributes().Slot(1)->dmx[1] = 0xFFFFFFFF; },
         S_OK},
    };
    for (const Case &c : cases)
    {
        // A new type for each case, so that one case's damage cannot cause the next one's refusal.
        COMPtr<FixtureClass> type(new FixtureClass(0, 1));
        c.damage(*type.get());
        std::ostringstream out;
        EXPECT_EQ(type->WriteText(out), c.written) << c.name;
        // Ties the stream to the result: no text at all on refusal, and some text on success.
        EXPECT_EQ(out.str().empty(), FAILED(c.written)) << c.name;
    }
}

} // namespace

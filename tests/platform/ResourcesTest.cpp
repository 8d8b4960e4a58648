/*
 * Exercises a resource registry in which ModuleResources objects register lists of entries for a
 * module handle. FindResourceBytes, LoadStringW and LoadBitmapW then look those entries up. A
 * registration lasts as long as its object, so each test keeps the object in scope while it looks
 * things up, and two tests let it go on purpose to see the lookups fail. The helpers turn raw
 * bytes and UTF-16 buffers into values that can be compared and printed.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Distinct module handles for the tests: the registry only compares them.
int moduleA;
// Two separate variables are needed because their addresses are the handles; the values are not
// used.
int moduleB;
HMODULE const kModuleA = &moduleA;
HMODULE const kModuleB = &moduleB;

// Gives two lower-case digits per byte with single spaces between, so {0x0C, 0x5F} becomes "0c
// 5f". No bytes give an empty text.
std::string hex(const std::vector<BYTE> &bytes)
{
    std::string text;
    for (BYTE b : bytes)
    {
        // Two digits, the space and the NUL that snprintf adds fill the four characters exactly.
        char two[4];
        std::snprintf(two, sizeof two, "%02x ", b);
        text += two;
    }
    // The loop leaves a space after the last byte. The check matters because pop_back on an empty
    // string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

// UTF-16LE bytes of an ASCII text and its NUL, as hex.
std::string utf16z(const std::string &text)
{
    // "A" becomes 41 00 00 00, and an empty text still gives the two zero bytes of its NUL.
    std::vector<BYTE> bytes;
    for (char c : text)
    {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return hex(bytes);
}

// Loads a string through a buffer of bufferMax units and returns it without its NUL. The '#'
// filling makes the NUL check meaningful: a zero found at the returned length must have been
// written by LoadStringW. bufferMax has to be at least 1 here, since a size of 0 leaves the buffer
// untouched and the check would fail.
std::u16string loadString(HMODULE module, UINT id, int bufferMax = 256)
{
    std::u16string buffer(static_cast<std::size_t>(bufferMax > 0 ? bufferMax : 1), u'#');
    const int length = LoadStringW(module, id, buffer.data(), bufferMax);
    EXPECT_EQ(buffer[static_cast<std::size_t>(length)], u'\0');
    return buffer.substr(0, static_cast<std::size_t>(length));
}
} // namespace

TEST(Resources, CommandResourceIsPackedLittleEndianWithNulEndedTexts)
{
    const ResourceEntry entry = CommandResource(u"FileOpenCmd", 0x5F0C, 0x4F, 1, u"File^FILE|Open...^CREATE",
                                                u"", u"Open a doument on disk");
    EXPECT_TRUE(entry.type.IsText());
    EXPECT_EQ(entry.type.Text(), u"ZAFCOMMAND");
    EXPECT_EQ(entry.name.Text(), u"FileOpenCmd");
    // 0x5F0C is stored low byte first as 0c 5f, 0x4F takes one byte, and 1 takes two as 01 00. The
    // three texts follow directly, the empty one as a bare NUL.
    EXPECT_EQ(hex(entry.bytes), "0c 5f 4f 01 00 " + utf16z("File^FILE|Open...^CREATE") + " " + utf16z("") +
                                    " " + utf16z("Open a doument on disk"));
}

TEST(Resources, LookupIsByModuleTypeAndName)
{
    // The name FileOpenCmd stands under two types in module A and again in module B, each time
    // with different bytes. A lookup that ignored any part of the key would therefore return the
    // wrong ones.
    ModuleResources a(kModuleA, {CommandResource(u"FileOpenCmd", 0, 'O', 1, u"File|Open", u"", u""),
                                 {ResourceType::ZafCommand, WORD{7}, {1, 2, 3}},
                                 {u"CUSTOM", u"FileOpenCmd", {9}}});
    ModuleResources b(kModuleB, {{ResourceType::ZafCommand, u"FileOpenCmd", {4, 5}}});

    struct Case
    {
        const char *what;
        HMODULE module;
        ResourceName type;
        ResourceName name;
        // No value means that nothing was found, which is different from an entry with no bytes.
        std::optional<std::vector<BYTE>> expected;
    };
    const Case cases[] = {
        {"other module, same name", kModuleB, ResourceType::ZafCommand, u"FileOpenCmd",
         std::vector<BYTE>{4, 5}},
        {"name in other letter case", kModuleB, ResourceType::ZafCommand, u"fileopencmd",
         std::vector<BYTE>{4, 5}},
        {"type in other letter case", kModuleB, u"ZafCommand", u"FileOpenCmd", std::vector<BYTE>{4, 5}},
        {"numbered name", kModuleA, ResourceType::ZafCommand, WORD{7}, std::vector<BYTE>{1, 2, 3}},
        {"number is not its text", kModuleA, ResourceType::ZafCommand, u"7", std::nullopt},
        {"other type, same name", kModuleA, u"CUSTOM", u"FileOpenCmd", std::vector<BYTE>{9}},
        {"unknown name", kModuleA, ResourceType::ZafCommand, u"FileSaveCmd", std::nullopt},
        {"module without resources", nullptr, ResourceType::ZafCommand, u"FileOpenCmd", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindResourceBytes(c.module, c.type, c.name), c.expected) << c.what;
    // The entry's name is not part of its bytes: a command named "x" with the same contents has
    // the same size.
    EXPECT_EQ(FindResourceBytes(kModuleA, ResourceType::ZafCommand, u"FileOpenCmd")->size(),
              CommandResource(u"x", 0, 'O', 1, u"File|Open", u"", u"").bytes.size());
}

TEST(Resources, TheFirstOfTwoEqualEntriesIsFoundAndRegistrationsEndWithTheirObject)
{
    ModuleResources first(kModuleA, {{u"DATA", u"Name", {1}}});
    {
        // "NAME" equals "Name" apart from letter case, so the earlier object's {1} wins. "Other"
        // exists only here and shows that the search goes on to later registrations.
        ModuleResources second(kModuleA, {{u"DATA", u"NAME", {2}}, {u"DATA", u"Other", {3}}});
        EXPECT_EQ(FindResourceBytes(kModuleA, u"DATA", u"name"), std::vector<BYTE>{1});
        EXPECT_EQ(FindResourceBytes(kModuleA, u"DATA", u"Other"), std::vector<BYTE>{3});
    }
    // The end of the inner scope took away the entries of second but left those of first.
    EXPECT_EQ(FindResourceBytes(kModuleA, u"DATA", u"Other"), std::nullopt);
    EXPECT_EQ(FindResourceBytes(kModuleA, u"DATA", u"Name"), std::vector<BYTE>{1});
}

TEST(Resources, StringsAreCutToTheBufferAndMissingOnesAreEmpty)
{
    ModuleResources strings(kModuleA,
                            {StringResource(101, u"Open a doument on disk"), StringResource(102, u"")});
    struct Case
    {
        const char *what;
        UINT id;
        int bufferMax;
        std::u16string expected;
    };
    // The text has 22 units, so 23 is the smallest buffer that holds it whole with its NUL. A
    // buffer of 5 keeps four units, "Open". The id 0x10065 has 0x65, which is 101, in its low 16
    // bits and must not be shortened to that existing id.
    const Case cases[] = {
        {"whole text", 101, 256, u"Open a doument on disk"},
        {"buffer of exactly text and NUL", 101, 23, u"Open a doument on disk"},
        {"cut to the buffer", 101, 5, u"Open"},
        {"room for the NUL only", 101, 1, u""},
        {"empty string", 102, 256, u""},
        {"unknown id", 103, 256, u""},
        {"id beyond 16 bits", 0x10065, 256, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadString(kModuleA, c.id, c.bufferMax), c.expected) << c.what;
    EXPECT_EQ(loadString(kModuleB, 101), u"") << "other module";

    // With a buffer size of 0 there is no room even for a NUL, so the character must stay as it
    // was.
    char16_t untouched = u'#';
    EXPECT_EQ(LoadStringW(kModuleA, 101, &untouched, 0), 0);
    EXPECT_EQ(untouched, u'#');
    EXPECT_EQ(LoadStringW(kModuleA, 101, nullptr, 10), 0);
}

TEST(Resources, BitmapHandlesNameTheirImageAndOutliveTheRegistration)
{
    // Declared outside the block so that the handle can still be used after both registrations
    // have ended.
    HBITMAP open = nullptr;
    {
        ModuleResources a(kModuleA, {BitmapResource(WORD{0x5F0C}, ":/host/FileOpen.png"),
                                     BitmapResource(u"Save", ":/host/FileSave.png")});
        ModuleResources b(kModuleB, {BitmapResource(WORD{1}, ":/host/FileOpen.png")});
        open = LoadBitmapW(kModuleA, WORD{0x5F0C});
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(BitmapLocation(open), ":/host/FileOpen.png");
        // The handle follows the image location, not the module or the resource name.
        EXPECT_EQ(LoadBitmapW(kModuleB, WORD{1}), open) << "the same image gives the same handle";
        HBITMAP save = LoadBitmapW(kModuleA, u"save");
        EXPECT_NE(save, open);
        EXPECT_EQ(BitmapLocation(save), ":/host/FileSave.png");
        // Number 1 is registered for module B only, and 2 for neither module.
        EXPECT_EQ(LoadBitmapW(kModuleA, WORD{1}), nullptr);
        EXPECT_EQ(LoadBitmapW(kModuleA, WORD{2}), nullptr);
    }
    // The resource can no longer be loaded, yet the handle obtained earlier still leads to its
    // location.
    EXPECT_EQ(LoadBitmapW(kModuleA, WORD{0x5F0C}), nullptr);
    EXPECT_EQ(BitmapLocation(open), ":/host/FileOpen.png");
    EXPECT_EQ(BitmapLocation(nullptr), "");
    // A handle value that no load returned gives an empty location, as null does.
    EXPECT_EQ(BitmapLocation(reinterpret_cast<HBITMAP>(std::uintptr_t{0x7FFFFFFF})), "");
}

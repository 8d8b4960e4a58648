/*
 * Builds small ELF images in memory, writes them to a temporary directory and checks what the
 * version reader makes of them. descriptor() lays out the payload, note() wraps it in a note
 * header, elf() places the note bytes in a section, and readBytes() stores the image and reads it
 * back. The truncation and corruption tests damage an image that reads well when whole, so what
 * they report comes from the damage alone. One test skips the ELF layers and gives descriptors
 * straight to the parser.
 */
#include "platform/VersionInfo.h"
#include "platform/Module.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Appends the low byte first, so 0x00020022 becomes 22 00 02 00. This must agree with the
// ELFDATA2LSB mark that elf() puts in the header.
void put32(Bytes &b, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void padTo4(Bytes &b)
{
    // The padding counts from the start of the buffer, so a note has to be built in a buffer of
    // its own. With the name "Kestrane", 12 header bytes and 9 name bytes make 21, padded to 24.
    while (b.size() % 4)
        b.push_back(0);
}

// The descriptor the build writes: five words, then key and value pairs.
Bytes descriptor(const std::vector<std::pair<std::string, std::string>> &strings)
{
    Bytes d;
    // The order is file version high and low, product version high and low, then flags, which is
    // how the first test reads them back. Together they take 20 bytes.
    for (DWORD word : {0x00010000u, 0x00020022u, 0x00010001u, 0u, VS_FF_PRERELEASE})
        put32(d, word);
    for (const auto &[key, value] : strings)
    {
        d.insert(d.end(), key.begin(), key.end());
        d.push_back(0);
        d.insert(d.end(), value.begin(), value.end());
        d.push_back(0);
    }
    return d;
}

Bytes note(const std::string &name, DWORD type, const Bytes &desc)
{
    Bytes n;
    // The name size includes the terminating zero, and both sizes leave out the padding:
    // "Kestrane" is stored as 9.
    put32(n, static_cast<DWORD>(name.size() + 1));
    put32(n, static_cast<DWORD>(desc.size()));
    put32(n, type);
    n.insert(n.end(), name.begin(), name.end());
    n.push_back(0);
    padTo4(n);
    n.insert(n.end(), desc.begin(), desc.end());
    padTo4(n);
    return n;
}

Bytes recordNote()
{
    return note("Kestrane", 1, descriptor({{"ProductName", "Kestrane"}, {"InternalVersion", "1.0"}}));
}

// A small ELF file: header, section names, one note section named sectionName, section headers.
template <class Ehdr, class Shdr>
Bytes elf(unsigned char elfClass, const Bytes &notes, const std::string &sectionName = kVersionNoteSection)
{
    // The length of 11 is needed because the literal starts with a zero byte, at which a plain
    // conversion would stop. It puts ".shstrtab" at offset 1 and the section name at offset 11,
    // the two sh_name values used below.
    std::string names = std::string("\0.shstrtab\0", 11) + sectionName + '\0';
    // Room for the header is kept now and filled last, since e_shoff is known only once the
    // section headers have a place.
    Bytes file(sizeof(Ehdr));
    std::uint64_t namesAt = file.size();
    file.insert(file.end(), names.begin(), names.end());
    padTo4(file);
    std::uint64_t notesAt = file.size();
    file.insert(file.end(), notes.begin(), notes.end());
    while (file.size() % 8)
        file.push_back(0);
    std::uint64_t headersAt = file.size();

    // Entry 0 stays all zero, as ELF reserves the first section header; it still counts towards
    // e_shnum.
    Shdr sections[3] = {};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_STRTAB;
    sections[1].sh_offset = static_cast<decltype(sections[1].sh_offset)>(namesAt);
    sections[1].sh_size = static_cast<decltype(sections[1].sh_size)>(names.size());
    sections[2].sh_name = 11;
    sections[2].sh_type = SHT_NOTE;
    sections[2].sh_offset = static_cast<decltype(sections[2].sh_offset)>(notesAt);
    sections[2].sh_size = static_cast<decltype(sections[2].sh_size)>(notes.size());
    const auto *raw = reinterpret_cast<const unsigned char *>(sections);
    file.insert(file.end(), raw, raw + sizeof sections);

    Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof(Ehdr);
    header.e_shoff = static_cast<decltype(header.e_shoff)>(headersAt);
    header.e_shentsize = sizeof(Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    std::memcpy(file.data(), &header, sizeof header);
    return file;
}

Bytes elf64(const Bytes &notes, const std::string &sectionName = kVersionNoteSection)
{
    return elf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, notes, sectionName);
}

HRESULT readBytes(const Bytes &bytes, VersionBlock *out)
{
    TempDir dir;
    std::string path = dir.file("libSample.so");
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return ReadVersionBlock(path.c_str(), out);
}

TEST(VersionInfo, ReadsTheFixedFieldsAndStringsFromTheFile)
{
    for (const Bytes &file : {elf64(recordNote()), elf<Elf32_Ehdr, Elf32_Shdr>(ELFCLASS32, recordNote())})
    {
        VersionBlock block;
        ASSERT_EQ(readBytes(file, &block), S_OK);
        EXPECT_EQ(block.fileVersionMS, 0x00010000u);
        EXPECT_EQ(block.fileVersionLS, 0x00020022u);
        EXPECT_EQ(block.productVersionMS, 0x00010001u);
        EXPECT_EQ(block.productVersionLS, 0u);
        EXPECT_EQ(block.fileFlags, VS_FF_PRERELEASE);
        EXPECT_EQ(block.String("ProductName"), "Kestrane");
        EXPECT_EQ(block.String("InternalVersion"), "1.0");
        // A key that is absent gives nullopt, which differs from a key stored with an empty value.
        EXPECT_EQ(block.String("ExtensionCLSID"), std::nullopt);
    }
}

TEST(VersionInfo, FindsTheRecordAmongOtherNotesOfItsSection)
{
    // The first neighbour differs in name and the second only in type, so a reader that matched on
    // the name alone would stop at the wrong note.
    Bytes notes = note("GNU", 3, Bytes(20, 0xAB));
    Bytes other = note("Kestrane", 2, Bytes(8, 0xCD));
    notes.insert(notes.end(), other.begin(), other.end());
    Bytes record = recordNote();
    notes.insert(notes.end(), record.begin(), record.end());
    VersionBlock block;
    ASSERT_EQ(readBytes(elf64(notes), &block), S_OK);
    EXPECT_EQ(block.String("ProductName"), "Kestrane");
}

TEST(VersionInfo, ASoundFileWithoutARecordSaysSo)
{
    VersionBlock block;
    // The note itself is valid; only the name of its section keeps it from being found.
    EXPECT_EQ(readBytes(elf64(recordNote(), ".note.other"), &block), VERSION_E_NORECORD);
    // The test program and the platform library are built without a record.
    EXPECT_EQ(ReadProgramVersionBlock(&block), VERSION_E_NORECORD);
    EXPECT_EQ(ReadModuleVersionBlock(kProgramModule, &block), VERSION_E_NORECORD);
    HMODULE platform = ModuleFromAddress(reinterpret_cast<const void *>(&ReadVersionBlock));
    ASSERT_NE(platform, kProgramModule);
    EXPECT_EQ(ReadModuleVersionBlock(platform, &block), VERSION_E_NORECORD);
}

TEST(VersionInfo, MissingFilesAndNonElfFilesAreErrors)
{
    TempDir dir;
    VersionBlock block;
    // This entry is a marker: it must still be there at the end, which shows that the failed reads
    // left the caller's block alone.
    block.strings["kept"] = "yes";
    EXPECT_EQ(ReadVersionBlock(dir.file("absent.so").c_str(), &block), HResultFromErrno(ENOENT));
    EXPECT_EQ(ReadVersionBlock(dir.path().c_str(), &block), HResultFromErrno(EINVAL));
    EXPECT_EQ(readBytes(Bytes{'g', 'a', 'r', 'b', 'a', 'g', 'e'}, &block), VERSION_E_BADFORMAT);
    EXPECT_EQ(readBytes(Bytes{}, &block), VERSION_E_BADFORMAT);
    EXPECT_EQ(ReadVersionBlock(nullptr, &block), E_INVALIDARG);
    EXPECT_EQ(block.String("kept"), "yes");
}

TEST(VersionInfo, EveryTruncationOfAFileIsAnErrorAndNeverAnOverRead)
{
    Bytes whole = elf64(recordNote());
    TempDir dir;
    std::string path = dir.file("libCut.so");
    // The section headers come last in the image, so even the longest cut, one byte short, damages
    // them and S_OK is not an accepted result.
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        WriteFile(path, std::string(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        VersionBlock block;
        HRESULT hr = ReadVersionBlock(path.c_str(), &block);
        EXPECT_TRUE(hr == VERSION_E_BADFORMAT || hr == VERSION_E_NORECORD) << "cut at " << size;
        EXPECT_TRUE(block.strings.empty()) << "cut at " << size;
    }
}

TEST(VersionInfo, CorruptedBytesAnywhereGiveAnAnswerAndNoCrash)
{
    Bytes whole = elf64(recordNote());
    TempDir dir;
    std::string path = dir.file("libFlipped.so");
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (unsigned char value : {0x00, 0x7F, 0xFF})
        {
            Bytes damaged = whole;
            damaged[at] = value;
            WriteFile(path, std::string(damaged.begin(), damaged.end()));
            VersionBlock block;
            HRESULT hr = ReadVersionBlock(path.c_str(), &block);
            // S_OK is allowed because some changes do no harm, such as writing 0x00 over a byte
            // that is already zero or altering a letter of a value.
            EXPECT_TRUE(hr == S_OK || hr == VERSION_E_BADFORMAT || hr == VERSION_E_NORECORD)
                << "byte " << at << " = " << int(value);
        }
}

TEST(VersionInfo, DescriptorsThatAreCutOrUnpairedAreRefused)
{
    struct Case
    {
        const char *name;
        Bytes bytes;
        HRESULT expected;
    };
    // This is 20 bytes of words, 4 for A and its value, and 3 for B with an empty value: 27 in
    // all. Dropping the last byte removes the terminator of B's value.
    Bytes pairs = descriptor({{"A", "1"}, {"B", ""}});
    Bytes unterminated = pairs;
    unterminated.pop_back();
    Bytes keyOnly = descriptor({});
    keyOnly.insert(keyOnly.end(), {'K', 0});
    Bytes padded = pairs;
    // Zeros where a key would begin count as padding, and anything but zeros after them makes the
    // descriptor bad.
    padded.insert(padded.end(), {0, 0, 0});
    Bytes junkAfterPadding = padded;
    junkAfterPadding.push_back('x');
    const Case cases[] = {
        {"pairs", pairs, S_OK},
        {"padded", padded, S_OK},
        {"fixed words only", descriptor({}), S_OK},
        {"short fixed words", Bytes(19, 0), VERSION_E_BADFORMAT},
        {"unterminated value", unterminated, VERSION_E_BADFORMAT},
        {"key without value", keyOnly, VERSION_E_BADFORMAT},
        {"text after padding", junkAfterPadding, VERSION_E_BADFORMAT},
    };
    for (const Case &c : cases)
    {
        VersionBlock block;
        EXPECT_EQ(ParseVersionNoteDescriptor(c.bytes.data(), c.bytes.size(), &block), c.expected) << c.name;
    }
    VersionBlock block;
    ASSERT_EQ(ParseVersionNoteDescriptor(padded.data(), padded.size(), &block), S_OK);
    EXPECT_EQ(block.String("A"), "1");
    EXPECT_EQ(block.String("B"), "");
}

TEST(VersionInfo, ANoteWhoseSizesRunPastItsSectionIsRefused)
{
    Bytes record = recordNote();
    // The descriptor size claims more than the section holds.
    record[4] = 0xF0;
    // Bytes 4 to 7 hold the descriptor size, so it now reads 0xFFF0, or 65520, instead of the true
    // 61.
    record[5] = 0xFF;
    VersionBlock block;
    EXPECT_EQ(readBytes(elf64(record), &block), VERSION_E_BADFORMAT);
}
} // namespace

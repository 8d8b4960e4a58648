/*
 * Finds the version record in an ELF file on disk and decodes it into a VersionBlock.
 * ReadVersionBlock checks the identification bytes and picks the 32-bit or 64-bit header layout;
 * readSections then finds the note section by its name, parseNotes picks the matching note in it,
 * and ParseVersionNoteDescriptor decodes the words and strings. ElfFile checks reads against the
 * size that error() stores, so error() must have answered 0 before the first read. Sizes and
 * offsets from the file are checked before they are used, and the caller's block is assigned only
 * after the whole descriptor has parsed.
 */
#include "platform/VersionInfo.h"

#include "platform/Module.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Limits far above what the build writes, so a damaged header cannot make the reader allocate or
// loop without end.
constexpr std::uint64_t kMaxSections = 1 << 16;
constexpr std::uint64_t kMaxSectionNames = 1 << 20;
constexpr std::uint64_t kMaxNoteSection = 1 << 16;
// The strings start after these words, 20 bytes into the descriptor.
constexpr std::size_t kFixedWords = 5;

// Assembles the value byte by byte, so p needs no alignment: 01 02 00 00 gives 0x0201.
DWORD readLE32(const unsigned char *p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Rounds up to a multiple of 4: 9 becomes 12, and 12 stays 12. Callers pass 32-bit values widened
// to 64 bits, so the addition cannot wrap.
std::uint64_t align4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

class ElfFile
{
public:
    // Only a regular file is opened, without waiting on a fifo or device at the name.
    explicit ElfFile(const char *path) : mFd(OpenRegularFile(path, O_RDONLY)) {}
    ~ElfFile()
    {
        if (mFd >= 0)
            close(mFd);
    }
    ElfFile(const ElfFile &) = delete;
    ElfFile &operator=(const ElfFile &) = delete;

    // 0 when the file is open and regular, else the system error.
    int error()
    {
        // This errno is still the one left by the open in the constructor, so nothing that may
        // change it should run between construction and this call.
        if (mFd < 0)
            return errno;
        struct stat st
        {
        };
        if (fstat(mFd, &st) != 0)
            return errno;
        if (!S_ISREG(st.st_mode))
            return EINVAL;
        // Until this is set the size is 0, and a read of one or more bytes answers false.
        mSize = static_cast<std::uint64_t>(st.st_size);
        return 0;
    }

    // Reads exactly size bytes at offset; false when any of them lies outside the file.
    bool read(std::uint64_t offset, void *buffer, std::uint64_t size) const
    {
        // Compares with a subtraction because offset + size could wrap around. In a file of 100
        // bytes, a read of 20 at offset 90 fails, as 20 is more than the 10 left.
        if (offset > mSize || size > mSize - offset)
            return false;
        auto *out = static_cast<unsigned char *>(buffer);
        while (size > 0)
        {
            // pread may deliver fewer bytes than asked for, so the loop goes on from where it
            // stopped.
            ssize_t n = pread(mFd, out, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            // 0 means that the file ended early, for instance because it shrank after its size was
            // taken; going on would loop forever.
            if (n <= 0)
                return false;
            out += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::uint64_t>(n);
        }
        return true;
    }

private:
    int mFd;
    std::uint64_t mSize = 0;
};

// Walks the notes of the section; the record's descriptor when one is found.
HRESULT parseNotes(const std::vector<unsigned char> &section, VersionBlock *out)
{
    const std::uint64_t nameSize = sizeof kVersionNoteName;
    std::uint64_t at = 0;
    while (section.size() - at >= 12)
    {
        const unsigned char *note = section.data() + at;
        // Held in 64 bits so that rounding a length near the 32-bit limit cannot wrap to a small
        // number and pass the check below.
        std::uint64_t namesz = readLE32(note), descsz = readLE32(note + 4);
        DWORD type = readLE32(note + 8);
        std::uint64_t left = section.size() - at - 12;
        // The padding of the name must be present, as the descriptor starts after it. The
        // descriptor is checked without its padding, which may be missing at the end of the
        // section.
        if (align4(namesz) > left || descsz > left - align4(namesz))
            return VERSION_E_BADFORMAT;
        const unsigned char *name = note + 12;
        // The name's length counts its NUL: "Kestrane" takes 9 bytes, padded to 12, so the
        // descriptor starts 24 bytes into the note.
        if (type == kVersionNoteType && namesz == nameSize &&
            std::memcmp(name, kVersionNoteName, nameSize) == 0)
            return ParseVersionNoteDescriptor(name + align4(namesz), descsz, out);
        // The cap keeps at from passing the section's end, or the subtraction in the loop
        // condition would wrap. With 33 bytes left, a padded name of 12 and a descriptor of 21,
        // the step adds 21 rather than 24.
        at += 12 + align4(namesz) + std::min(align4(descsz), left - align4(namesz));
    }
    // A section with the right name but no matching note counts as damaged, not as a file without
    // a record.
    return VERSION_E_BADFORMAT;
}

template <class Ehdr, class Shdr> HRESULT readSections(const ElfFile &file, VersionBlock *out)
{
    Ehdr header{};
    if (!file.read(0, &header, sizeof header))
        return VERSION_E_BADFORMAT;
    // An offset of 0 means that the file has no section table, which is legal, so the record is
    // merely absent.
    if (header.e_shoff == 0)
        return VERSION_E_NORECORD;
    // Entries may be larger than Shdr: the lookup steps by the file's entry size but reads only
    // the part known here.
    if (header.e_shentsize < sizeof(Shdr))
        return VERSION_E_BADFORMAT;
    // Indexes stay below kMaxSections, so the product cannot overflow; the sum is checked.
    auto sectionHeader = [&](std::uint64_t index, Shdr *s) {
        std::uint64_t offset = index * header.e_shentsize;
        return header.e_shoff <= UINT64_MAX - offset && file.read(header.e_shoff + offset, s, sizeof *s);
    };

    // With very many sections the count and the names' index move into the first section header.
    std::uint64_t count = header.e_shnum;
    std::uint64_t namesIndex = header.e_shstrndx;
    if (count == 0 || namesIndex == SHN_XINDEX)
    {
        Shdr first{};
        if (!sectionHeader(0, &first))
            return VERSION_E_BADFORMAT;
        if (count == 0)
            count = first.sh_size;
        if (namesIndex == SHN_XINDEX)
            namesIndex = first.sh_link;
    }
    // The second test also rejects a count that is still 0.
    if (count > kMaxSections || namesIndex >= count)
        return VERSION_E_BADFORMAT;

    Shdr namesHeader{};
    // A SHT_NOBITS section occupies no space in the file, so its offset and size describe no bytes
    // to read.
    if (!sectionHeader(namesIndex, &namesHeader) || namesHeader.sh_type == SHT_NOBITS ||
        namesHeader.sh_size > kMaxSectionNames)
        return VERSION_E_BADFORMAT;
    std::vector<char> names(namesHeader.sh_size);
    if (!file.read(namesHeader.sh_offset, names.data(), names.size()))
        return VERSION_E_BADFORMAT;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        Shdr s{};
        if (!sectionHeader(i, &s))
            return VERSION_E_BADFORMAT;
        // A name offset outside the table only rules out this section; the search goes on.
        if (s.sh_name >= names.size())
            continue;
        const char *name = names.data() + s.sh_name;
        std::size_t room = names.size() - s.sh_name;
        // strnlen equals room when no NUL follows before the table ends. That test must come
        // first, as strcmp would read past the buffer.
        if (strnlen(name, room) == room || std::strcmp(name, kVersionNoteSection) != 0)
            continue;
        if (s.sh_type == SHT_NOBITS || s.sh_size > kMaxNoteSection)
            return VERSION_E_BADFORMAT;
        std::vector<unsigned char> section(s.sh_size);
        if (!file.read(s.sh_offset, section.data(), section.size()))
            return VERSION_E_BADFORMAT;
        // The first section with the name decides the result; later ones are not looked at.
        return parseNotes(section, out);
    }
    return VERSION_E_NORECORD;
}
} // namespace

std::optional<std::string> VersionBlock::String(const std::string &key) const
{
    auto found = strings.find(key);
    if (found == strings.end())
        return std::nullopt;
    return found->second;
}

HRESULT ParseVersionNoteDescriptor(const unsigned char *bytes, std::size_t size, VersionBlock *out)
{
    if (!out || (!bytes && size > 0))
        return E_INVALIDARG;
    if (size < kFixedWords * 4)
        return VERSION_E_BADFORMAT;
    VersionBlock block;
    block.fileVersionMS = readLE32(bytes);
    block.fileVersionLS = readLE32(bytes + 4);
    block.productVersionMS = readLE32(bytes + 8);
    block.productVersionLS = readLE32(bytes + 12);
    block.fileFlags = readLE32(bytes + 16);

    const char *at = reinterpret_cast<const char *>(bytes) + kFixedWords * 4;
    const char *end = reinterpret_cast<const char *>(bytes) + size;
    // Takes one text and moves at past its NUL. It fails when no NUL is left before the end, which
    // also catches a key with no value after it.
    auto nextText = [&](std::string *text) {
        const void *nul = std::memchr(at, 0, static_cast<std::size_t>(end - at));
        if (!nul)
            return false;
        text->assign(at, static_cast<const char *>(nul));
        at = static_cast<const char *>(nul) + 1;
        return true;
    };
    // Pairs of key and value until the padding NULs at the end.
    while (at < end && *at != 0)
    {
        // A value may be empty, but an empty key cannot occur, since its NUL ends the loop.
        std::string key, value;
        if (!nextText(&key) || !nextText(&value))
            return VERSION_E_BADFORMAT;
        // When a key is repeated, the last value wins.
        block.strings[key] = value;
    }
    for (; at < end; ++at)
        if (*at != 0)
            return VERSION_E_BADFORMAT;
    *out = std::move(block);
    return S_OK;
}

HRESULT ReadVersionBlock(const char *path, VersionBlock *out)
{
    if (!path || !out)
        return E_INVALIDARG;
    ElfFile file(path);
    if (int error = file.error())
        return HResultFromErrno(error);
    // These bytes have the same layout in both classes, so they are read first to learn which
    // header type applies.
    unsigned char ident[EI_NIDENT] = {};
    if (!file.read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_VERSION] != EV_CURRENT)
        return VERSION_E_BADFORMAT;
    // Headers are read in the machine's own order, which must be the record's little-endian one.
    if (ident[EI_DATA] != ELFDATA2LSB || std::endian::native != std::endian::little)
        return VERSION_E_BADFORMAT;
    switch (ident[EI_CLASS])
    {
    case ELFCLASS64:
        return readSections<Elf64_Ehdr, Elf64_Shdr>(file, out);
    case ELFCLASS32:
        return readSections<Elf32_Ehdr, Elf32_Shdr>(file, out);
    default:
        return VERSION_E_BADFORMAT;
    }
}

HRESULT ReadProgramVersionBlock(VersionBlock *out)
{
    return ReadVersionBlock("/proc/self/exe", out);
}

HRESULT ReadModuleVersionBlock(HMODULE module, VersionBlock *out)
{
    if (!module)
        return ReadProgramVersionBlock(out);
    std::string path = ModuleFileName(module);
    if (path.empty())
        return E_FAIL;
    return ReadVersionBlock(path.c_str(), out);
}

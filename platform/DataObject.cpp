/*
 * Backs global memory handles with heap blocks, releases storage media that may own such a block,
 * and numbers clipboard format names for the whole process. A block is zero-filled and keeps its
 * address until freed, so locking only returns its data pointer. The name table only grows, under
 * a mutex, so a number once given keeps its name.
 */
#include "platform/DataObject.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

struct GlobalBlock
{
    std::vector<BYTE> bytes;
};

HGLOBAL GlobalAlloc(UINT, std::size_t bytes)
{
    try
    {
        return new GlobalBlock{std::vector<BYTE>(bytes)};
    }
    catch (const std::bad_alloc &)
    {
        return nullptr;
    }
}

void *GlobalLock(HGLOBAL block)
{
    return block ? block->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL)
{
    return FALSE; // the block stays where it is: nothing was locked down
}

std::size_t GlobalSize(HGLOBAL block)
{
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    delete block;
    return nullptr;
}

void ReleaseStgMedium(STGMEDIUM *medium)
{
    if (!medium)
        return;
    // With pUnkForRelease set, that object is responsible for the data, so the block is not freed
    // here as well.
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL)
        GlobalFree(medium->hGlobal);
    *medium = STGMEDIUM{};
}

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

// The registered format names; format kFirstRegisteredFormat + i is names[i].
struct FormatNames
{
    std::mutex lock;
    std::vector<std::string> names;
};

// Folds only A to Z; other bytes must match exactly, and both texts must end together.
bool SameAsciiCase(const std::string &a, const char *b)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

FormatNames &Formats()
{
    static FormatNames formats;
    return formats;
}

} // namespace

// Names differing only in ASCII case share a number: the third distinct name gets 0xC002, and so
// does any later respelling.
UINT RegisterClipboardFormat(const char *name)
{
    if (!name || !*name)
        return 0;
    FormatNames &formats = Formats();
    std::lock_guard<std::mutex> guard(formats.lock);
    const auto found = std::find_if(formats.names.begin(), formats.names.end(),
                                    [name](const std::string &known) { return SameAsciiCase(known, name); });
    if (found != formats.names.end())
        return kFirstRegisteredFormat + static_cast<UINT>(found - formats.names.begin());
    // The table is full at 16384 names, the last being 0xFFFF.
    if (formats.names.size() > kLastRegisteredFormat - kFirstRegisteredFormat)
        return 0;
    formats.names.emplace_back(name);
    return kFirstRegisteredFormat + static_cast<UINT>(formats.names.size() - 1);
}

std::string GetClipboardFormatName(UINT format)
{
    FormatNames &formats = Formats();
    std::lock_guard<std::mutex> guard(formats.lock);
    // The first test keeps the unsigned subtraction from wrapping.
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= formats.names.size())
        return {};
    return formats.names[format - kFirstRegisteredFormat];
}

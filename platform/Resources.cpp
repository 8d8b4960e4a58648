/*
 * Keeps one process-wide list of registered resources behind a mutex and answers lookups from it.
 * The builder functions pack commands, strings and bitmap locations into bytes; a ModuleResources
 * object adds such entries when it is constructed and takes them out when it is destroyed. Lookups
 * search the list by module, type and name, and hand out copies or handles rather than pointers
 * into the list, so a result outlives the registration it came from. Bitmap handles index a second
 * table that outlasts the entries.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace {
char16_t foldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// A type or name with its own text, kept in upper case so that names compare regardless of case.
struct StoredName
{
    explicit StoredName(ResourceName name) : isText(name.IsText()), number(name.Number())
    {
        for (char16_t c : name.Text())
            text += foldAscii(c);
    }

    bool Matches(ResourceName name) const
    {
        // A number and a text never match, so the text "6" does not find type number 6.
        if (name.IsText() != isText)
            return false;
        if (!isText)
            return name.Number() == number;
        const std::u16string_view other = name.Text();
        // Only the argument is folded, as the stored text already is. The sizes are compared first
        // because std::equal reads as many stored characters as the argument has.
        return other.size() == text.size() &&
               std::equal(other.begin(), other.end(), text.begin(),
                          [](char16_t a, char16_t b) { return foldAscii(a) == b; });
    }

    bool isText;
    WORD number;
    std::u16string text;
};

struct StoredResource
{
    // Tells entries of different registering objects apart, even when they name the same module;
    // used as an identity only.
    const ModuleResources *owner;
    HMODULE module;
    StoredName type;
    StoredName name;
    std::vector<BYTE> bytes;
};

struct Registry
{
    std::mutex lock;
    // In registration order, so the first of two equal entries is found.
    std::vector<StoredResource> resources;
    // Interned image locations; the handle of the n-th is n + 1. Never shrinks, so handles stay valid.
    std::deque<std::string> bitmapLocations;
    std::map<std::string, std::size_t> bitmapIndex;

    // The caller holds the lock and drops the pointer before releasing it: a registration or
    // removal can move the entries.
    const StoredResource *find(HMODULE module, ResourceName type, ResourceName name) const
    {
        for (const StoredResource &r : resources)
            if (r.module == module && r.type.Matches(type) && r.name.Matches(name))
                return &r;
        return nullptr;
    }
};

// Never destroyed: modules unregister from their own static destructors, which may run after ours.
Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

void appendU16(std::vector<BYTE> &out, WORD value)
{
    // Low byte first: 0x1234 is stored as 34 12.
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>(value >> 8));
}

void appendText(std::vector<BYTE> &out, std::u16string_view text)
{
    for (char16_t c : text)
        appendU16(out, c);
    appendU16(out, 0);
}
} // namespace

ResourceEntry CommandResource(ResourceName name, WORD bitmapId, BYTE key, WORD modifiers,
                              std::u16string_view menuPath, std::u16string_view caption,
                              std::u16string_view description)
{
    // Five fixed bytes, then two per character and two per terminator: with three empty texts the
    // resource is 11 bytes long.
    std::vector<BYTE> bytes;
    appendU16(bytes, bitmapId);
    bytes.push_back(key);
    appendU16(bytes, modifiers);
    appendText(bytes, menuPath);
    appendText(bytes, caption);
    appendText(bytes, description);
    return {ResourceType::ZafCommand, name, std::move(bytes)};
}

ResourceEntry StringResource(WORD id, std::u16string_view text)
{
    // No terminator is stored; LoadStringW takes the length from the byte count.
    std::vector<BYTE> bytes;
    for (char16_t c : text)
        appendU16(bytes, c);
    return {ResourceType::String, id, std::move(bytes)};
}

ResourceEntry BitmapResource(ResourceName name, std::string_view location)
{
    return {ResourceType::Bitmap, name, std::vector<BYTE>(location.begin(), location.end())};
}

ModuleResources::ModuleResources(HMODULE module, std::vector<ResourceEntry> entries)
{
    Registry &r = registry();
    // Held over the whole loop, so no lookup sees half a table.
    std::lock_guard<std::mutex> guard(r.lock);
    for (ResourceEntry &entry : entries)
        r.resources.push_back(
            {this, module, StoredName(entry.type), StoredName(entry.name), std::move(entry.bytes)});
}

ModuleResources::~ModuleResources()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The interned bitmap locations stay, so handles given out earlier still resolve.
    std::erase_if(r.resources, [this](const StoredResource &resource) { return resource.owner == this; });
}

std::optional<std::vector<BYTE>> FindResourceBytes(HMODULE module, ResourceName type, ResourceName name)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (const StoredResource *found = r.find(module, type, name))
        return found->bytes;
    return std::nullopt;
}

int LoadStringW(HMODULE module, UINT id, char16_t *buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0)
        return 0;
    buffer[0] = 0;
    // Refused before the cast to WORD, which would turn 0x10001 into id 1.
    if (id > 0xFFFF)
        return 0;
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const StoredResource *found = r.find(module, ResourceType::String, static_cast<WORD>(id));
    if (!found)
        return 0;
    // Two bytes make one character, and one place is kept for the NUL: 10 bytes with bufferMax 4
    // give min(5, 3) = 3 characters.
    const std::size_t length = std::min<std::size_t>(found->bytes.size() / 2, std::size_t(bufferMax) - 1);
    for (std::size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char16_t>(found->bytes[2 * i] | (found->bytes[2 * i + 1] << 8));
    buffer[length] = 0;
    return static_cast<int>(length);
}

HBITMAP LoadBitmapW(HMODULE module, ResourceName name)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const StoredResource *found = r.find(module, ResourceType::Bitmap, name);
    if (!found)
        return nullptr;
    std::string location(found->bytes.begin(), found->bytes.end());
    // The table's size is the index a new location will get; a known location keeps its old index
    // and adds nothing. The first image has index 0 and so handle 1, which keeps null free for
    // "not found".
    auto [at, added] = r.bitmapIndex.try_emplace(location, r.bitmapLocations.size());
    if (added)
        r.bitmapLocations.push_back(std::move(location));
    return reinterpret_cast<HBITMAP>(at->second + 1);
}

std::string BitmapLocation(HBITMAP bitmap)
{
    const auto handle = reinterpret_cast<std::uintptr_t>(bitmap);
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Valid handles run from 1 to the table's size.
    if (handle == 0 || handle > r.bitmapLocations.size())
        return {};
    return r.bitmapLocations[handle - 1];
}

#pragma once
// Module resources: command resources, string tables and bitmaps. A module registers its resources
// from a table when it is loaded (a ModuleResources object beside the table) and the code finds them
// by module and by type and name, or by string id, as it would find resources compiled into the
// module. The registry lives in this shared library, so every module of the process sees one copy.
//
// Bitmaps are registered by where their image lives (a Qt resource path such as ":/host/open.png");
// a bitmap handle names that image for the window layer and stays valid for the life of the process.

#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using HBITMAP = struct HBITMAP__ *;

// A resource type or name: a number or a text. Text names compare without regard to ASCII letter
// case, as resource names always have. The text is not copied: the name is a view.
class ResourceName
{
public:
    constexpr ResourceName(WORD number) : mNumber(number) {}
    constexpr ResourceName(const char16_t *text) : mText(text ? text : u""), mIsText(true) {}

    constexpr bool IsText() const { return mIsText; }
    constexpr WORD Number() const { return mNumber; }
    constexpr std::u16string_view Text() const { return mText; }

private:
    WORD mNumber = 0;
    std::u16string_view mText;
    bool mIsText = false;
};

namespace ResourceType {
inline constexpr ResourceName Bitmap{WORD{2}};
inline constexpr ResourceName String{WORD{6}};
// A framework command: u16 bitmap resource id, u8 key, u16 modifier word (unaligned), then the menu
// path, the caption and the description, each UTF-16 text ending in a 16-bit NUL; little-endian, packed.
inline constexpr ResourceName ZafCommand{u"ZAFCOMMAND"};
} // namespace ResourceType

// One resource of a module's table. The registry copies the names and bytes when the table is
// registered, so the names need only live as long as the registration call.
struct ResourceEntry
{
    ResourceName type;
    ResourceName name;
    std::vector<BYTE> bytes;
};

// A command resource in the layout of ResourceType::ZafCommand.
ResourceEntry CommandResource(ResourceName name, WORD bitmapId, BYTE key, WORD modifiers,
                              std::u16string_view menuPath, std::u16string_view caption,
                              std::u16string_view description);
// One string of the module's string table.
ResourceEntry StringResource(WORD id, std::u16string_view text);
// A bitmap whose image lives at location.
ResourceEntry BitmapResource(ResourceName name, std::string_view location);

// Registers a module's resources for the life of the object. Where a module registers one type and
// name twice, lookups find the first.
class ModuleResources
{
public:
    ModuleResources(HMODULE module, std::vector<ResourceEntry> entries);
    ~ModuleResources();
    ModuleResources(const ModuleResources &) = delete;
    ModuleResources &operator=(const ModuleResources &) = delete;
};

// A copy of the bytes of the module's resource; nothing when the module has none of that type and name.
std::optional<std::vector<BYTE>> FindResourceBytes(HMODULE module, ResourceName type, ResourceName name);

// Copies the module's string of that id into buffer, cut to bufferMax - 1 characters and NUL-ended;
// answers the number of characters copied. 0 (and an empty buffer) when the module has no such string.
int LoadStringW(HMODULE module, UINT id, char16_t *buffer, int bufferMax);

// The module's bitmap of that name, or null. The same image always gives the same handle; handles
// are never freed.
HBITMAP LoadBitmapW(HMODULE module, ResourceName name);
// Where the bitmap's image lives; empty for a null or unknown handle.
std::string BitmapLocation(HBITMAP bitmap);

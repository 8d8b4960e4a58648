#pragma once
// Constants of the versioned binary stream format, shared by its writer and its reader.
//
// Layout (little-endian, no padding):
//   0  u32 stamp 0x5500AAAA | (version << 16); this writer writes version 9
//   4  u32 header form, 3
//   8  u32 id-table position (0: none)
//   12 u32 object-table position (0: none)
//   16 data, then the id table, then the object table (each only when it has entries)
// Id table: u16 version 1 (absent in header forms below 3); u32 n, u32 -n, n GUIDs of 16 bytes in Windows'
// byte order; when the version is not 0: u32 m and m run-time ids (no check word).
// Object table: u32 version 1; u32 n, u32 -n, n entries {u32 entry version 1, u32 position of the tag word,
// u32 length from the class-id word through the trailer, u32 extension index (absent in entry version 0)};
// u32 k, u32 -k, k extension names (u32 length + 8-bit characters).
// Objects: u32 0 (null), u32 0x80000000 + index + 1 then the body (first occurrence), or u32 index + 1 (a
// reference to a shared object already written). Body: class id in the id form, the object's own data,
// u32 trailer holding the position of the class-id word.
// Strings on version-9 streams: u32 count of UTF-16 code units, then the code units as u16 each. Older
// streams and the extension names: u32 length, then that many Windows-1252 characters (a NUL ends the text
// early).

#include "platform/Types.h"

namespace StreamFormat {
inline constexpr DWORD kStampMask = 0xFF00FFFF;
inline constexpr DWORD kStampBase = 0x5500AAAA;
inline constexpr DWORD kWriterVersion = 9;
inline constexpr DWORD kHeaderForm = 3;
inline constexpr DWORD kHeaderLength = 16;
// Versions up to this one have only the stamp and no tables.
inline constexpr DWORD kLastStampOnlyVersion = 5;
// From this version on, strings take the UTF-16 form.
inline constexpr DWORD kUtf16StringVersion = 9;

inline constexpr WORD kIdTableVersion = 1;
inline constexpr DWORD kObjectTableVersion = 1;
inline constexpr DWORD kObjectEntryVersion = 1;
inline constexpr std::size_t kGuidBytes = 16;
// An object entry has at least its version, position and length words.
inline constexpr std::size_t kMinimumEntryBytes = 12;
// A body has at least its class-id word and its trailer.
inline constexpr DWORD kMinimumBodyLength = 8;

inline constexpr DWORD kNullObject = 0;
inline constexpr DWORD kFirstOccurrence = 0x80000000;
inline constexpr DWORD kNoExtension = 0xFFFFFFFF;
inline constexpr DWORD kNullVersionKey = 0xFFFFFFFF;

inline constexpr DWORD kStaticIdBit = 0x80000000;
inline constexpr WORD kStaticCategoryBit = 0x8000;
inline constexpr DWORD kFirstRunTimeId = 0xFFF80000;
// Stream-local category indexes must leave bit 31 of a written id clear.
inline constexpr DWORD kMaximumCategoryIndexes = 0x8000;

// The framework's load errors.
inline constexpr HRESULT kDamagedTable = static_cast<HRESULT>(0x80048203);
inline constexpr HRESULT kUnknownClass = static_cast<HRESULT>(0x80048209);
} // namespace StreamFormat

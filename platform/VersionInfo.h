#pragma once
// Version records of the program and its libraries. The build compiles one record into every module
// (cmake/KestraneVersion.cmake) as an ELF note in the section ".note.kestrane.version", so a library's
// record is read from its file without loading the library.
//
// Note layout (little-endian, 4-byte aligned as every ELF note): name "Kestrane", type 1, and a
// descriptor of five 32-bit words (file version most and least significant halves, product version
// most and least significant halves, file flags) followed by the strings as pairs of NUL-terminated
// key and value.

#include "platform/HResult.h"

#include <map>
#include <optional>
#include <string>

inline constexpr char kVersionNoteSection[] = ".note.kestrane.version";
inline constexpr char kVersionNoteName[] = "Kestrane";
inline constexpr DWORD kVersionNoteType = 1;

// File flags of a version record.
inline constexpr DWORD VS_FF_DEBUG = 0x01;
inline constexpr DWORD VS_FF_PRERELEASE = 0x02;
inline constexpr DWORD VS_FF_PATCHED = 0x04;
inline constexpr DWORD VS_FF_PRIVATEBUILD = 0x08;
inline constexpr DWORD VS_FF_SPECIALBUILD = 0x20;

// The file is not an ELF file of this machine's byte order, or its headers or record are damaged.
inline constexpr HRESULT VERSION_E_BADFORMAT = static_cast<HRESULT>(0x8007000B);
// The file is sound but carries no version record.
inline constexpr HRESULT VERSION_E_NORECORD = static_cast<HRESULT>(0x80070714);

struct VersionBlock
{
    // Versions as two halves: most significant = major << 16 | minor, least = build << 16 | revision.
    DWORD fileVersionMS = 0;
    DWORD fileVersionLS = 0;
    DWORD productVersionMS = 0;
    DWORD productVersionLS = 0;
    DWORD fileFlags = 0;
    // "ProductName", "CompanyName", "FileVersion", "ProductVersion", "InternalVersion", "ExtensionCLSID",
    // "LegalCopyright", "OriginalFilename", "SpecialBuild", "FileDescription", as the build wrote them.
    std::map<std::string, std::string> strings;

    // The string of the key; none when the record lacks it.
    std::optional<std::string> String(const std::string &key) const;
};

// Reads the record from a module's file. An unreadable file answers its system error; a file that is
// not ELF or whose headers or record are damaged answers VERSION_E_BADFORMAT; a sound file without a
// record answers VERSION_E_NORECORD. *out is changed only on success.
HRESULT ReadVersionBlock(const char *path, VersionBlock *out);

// The record of the running program (/proc/self/exe).
HRESULT ReadProgramVersionBlock(VersionBlock *out);

// The record of a loaded module's file; kProgramModule (null) names the running program.
HRESULT ReadModuleVersionBlock(HMODULE module, VersionBlock *out);

// Parses the descriptor of a version note (the bytes after the note's name). Exposed for the reader's
// tests; VERSION_E_BADFORMAT when it is cut short or its strings are not pairs of terminated texts.
HRESULT ParseVersionNoteDescriptor(const unsigned char *bytes, std::size_t size, VersionBlock *out);

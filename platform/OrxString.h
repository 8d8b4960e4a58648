#pragma once
// ORX::String: the string type that crosses every module boundary. Stored as UTF-16; narrow
// access is UTF-8 (the system's narrow encoding on Linux) or Windows-1252 for file formats that
// store 8-bit text; wide access is wchar_t (UTF-32 on Linux).

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace ORX {
class String
{
public:
    static constexpr std::size_t npos = std::u16string::npos;

    String() = default;
    String(const char *utf8);
    String(std::string_view utf8);
    String(const std::string &utf8) : String(std::string_view(utf8)) {}
    String(const wchar_t *wide);
    String(const char16_t *utf16);
    String(std::u16string utf16) : mText(std::move(utf16)) {}

    static String FromAnsi(std::string_view windows1252);
    // Bytes that name a file: UTF-8 where they are, every other byte kept (as U+DC80 + the byte), so
    // that narrow() gives back exactly the bytes (BytesToUtf16).
    static String FromBytes(std::string_view bytes);
    static String FromUtf16(const char16_t *text, std::size_t length);

    // UTF-8 text, valid until the string changes.
    const char *c_str() const;
    std::string narrow() const { return c_str(); }
    // Windows-1252 text; characters outside it become '?'.
    std::string ansi() const;
    std::wstring wide() const;
    const char16_t *utf16() const { return mText.c_str(); }
    const std::u16string &u16() const { return mText; }

    std::size_t length() const { return mText.size(); }
    bool empty() const { return mText.empty(); }
    void clear();
    char16_t operator[](std::size_t i) const { return mText[i]; }

    int Compare(const String &other) const;
    int CompareNoCase(const String &other) const;
    bool EqualsNoCase(const String &other) const { return CompareNoCase(other) == 0; }

    // Position of the first occurrence at or after start, or npos.
    std::size_t Find(const String &what, std::size_t start = 0) const;
    std::size_t Find(char16_t c, std::size_t start = 0) const;
    std::size_t ReverseFind(char16_t c) const;
    bool StartsWith(const String &prefix) const;
    bool EndsWith(const String &suffix) const;

    String Mid(std::size_t start, std::size_t count = npos) const;
    String Left(std::size_t count) const { return Mid(0, count); }
    String Right(std::size_t count) const;

    String ToUpper() const;
    String ToLower() const;
    String Trimmed() const;

    String &operator+=(const String &other);
    String &operator+=(char16_t c);
    friend String operator+(String a, const String &b) { return a += b; }
    friend String operator+(String a, const char *b) { return a += String(b); }
    friend String operator+(const char *a, const String &b) { return String(a) += b; }

    friend bool operator==(const String &a, const String &b) { return a.mText == b.mText; }
    friend bool operator==(const String &a, const char *b) { return a == String(b); }
    friend std::strong_ordering operator<=>(const String &a, const String &b) { return a.mText <=> b.mText; }

private:
    std::u16string mText;
    mutable std::string mNarrow;
    mutable bool mNarrowValid = false;
};

// UTF conversions shared by the platform layer. Utf8ToUtf16 turns a byte that is not UTF-8 into
// U+FFFD; BytesToUtf16 keeps it as U+DC80 + the byte (only shortest-form UTF-8 counts as text), and
// Utf16ToUtf8 turns such a unit back into its byte, so any file name survives the round trip.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::u16string BytesToUtf16(std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view utf16);
} // namespace ORX

// The framework passes strings across interfaces as pointers to this type.
using IAutoORXString = ORX::String;

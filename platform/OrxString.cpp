/*
 * Holds text as UTF-16 and converts it at the edges, from and to UTF-8, Windows-1252 and wchar_t.
 * Searching, cutting and comparing work on UTF-16 units, so a character above U+FFFF counts as
 * two. c_str keeps its UTF-8 form in mNarrow, and whatever changes mText in place must reset
 * mNarrowValid, as clear and the += operators do. Input that is not UTF-8 becomes U+FFFD in the
 * ordinary constructors, while FromBytes keeps each such byte as a lone low surrogate that c_str
 * turns back.
 */
#include "platform/OrxString.h"

#include <algorithm>

namespace ORX {
namespace {
// Windows-1252 code points 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Picks the length by value and spreads the bits six to a continuation byte: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000)
        out += static_cast<char16_t>(c);
    else
    {
        // The remainder is split ten bits to each half: U+1F600 leaves 0xF600, which gives D83D
        // and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

// Case mapping for the Latin ranges the show texts use; other characters are kept.
char16_t upper(char16_t c)
{
    // Latin-1 capitals lie 0x20 below their small letters; 0xF7, the division sign, sits among the
    // letters and is left alone.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    // The capital of this letter lies outside Latin-1, so the fixed distance does not hold.
    if (c == 0xFF)
        return 0x178;
    return c;
}

char16_t lower(char16_t c)
{
    // 0xD7, the multiplication sign, is the one non-letter in this range.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x178)
        return 0xFF;
    return c;
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
    {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The leading bits tell how many continuation bytes follow: 0xE2 >> 4 is 14, so two. -1
        // marks a byte that cannot start a sequence.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k)
        {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // Four bytes can spell values up to 0x1FFFFF, more than a surrogate pair can hold.
        if (!ok || c > 0x10FFFF)
        {
            out += u'\uFFFD';
            // Only one byte is passed over, so a valid character right after a bad byte is still
            // read.
            ++i;
            continue;
        }
        appendUtf16(out, c);
        i += extra + 1;
    }
    return out;
}

// Decodes as Utf8ToUtf16 does but without loss: a refused byte, which is at least 0x80, becomes a
// unit from DC80 to DCFF, and Utf16ToUtf8 restores it.
std::u16string BytesToUtf16(std::string_view s)
{
    // The smallest value each count of continuation bytes may spell. C0 AF decodes to 0x2F, below
    // the 0x80 for one such byte, so it is kept as DCC0 DCAF.
    static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
    {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k)
        {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // Only the shortest form of a scalar value is text; anything else is kept as its bytes, so
        // that no other spelling of a character (an overlong "/") can come out of the conversion.
        ok = ok && c >= kSmallest[extra] && c <= 0x10FFFF && (c < 0xD800 || c >= 0xE000);
        if (!ok)
        {
            out += static_cast<char16_t>(0xDC00 | b);
            ++i;
            continue;
        }
        appendUtf16(out, c);
        i += extra + 1;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        char32_t c = s[i];
        // Pairs are tested first, so a low half between DC80 and DCFF that follows a high half is
        // read as part of its character and not as a kept byte. Other lone surrogates end as
        // U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xDC80 && c < 0xDD00)
        {
            // A byte that was not UTF-8 (BytesToUtf16) goes back as that byte.
            out += static_cast<char>(c & 0xFF);
            continue;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

String::String(const char *utf8) : mText(utf8 ? Utf8ToUtf16(utf8) : std::u16string()) {}

String::String(std::string_view utf8) : mText(Utf8ToUtf16(utf8)) {}

String::String(const wchar_t *wide)
{
    if (!wide)
        return;
    // A wchar_t holds a whole code point on Linux, so one may add two units to mText.
    for (; *wide; ++wide)
        appendUtf16(mText, static_cast<char32_t>(*wide));
}

String::String(const char16_t *utf16) : mText(utf16 ? utf16 : u"") {}

String String::FromAnsi(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char ch : text)
    {
        unsigned char b = static_cast<unsigned char>(ch);
        // Byte 0x80 becomes U+20AC; an unassigned byte such as 0x81 keeps its own value.
        char16_t mapped = (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80]) ? kCp1252High[b - 0x80] : b;
        out += mapped;
    }
    return String(std::move(out));
}

String String::FromBytes(std::string_view bytes)
{
    return String(BytesToUtf16(bytes));
}

String String::FromUtf16(const char16_t *text, std::size_t length)
{
    return String(std::u16string(text, length));
}

const char *String::c_str() const
{
    // Converts only on the first call after a change. The pointer returned leads into mNarrow, so
    // it must not be used once the String has changed and been converted again, or is gone.
    if (!mNarrowValid)
    {
        mNarrow = Utf16ToUtf8(mText);
        mNarrowValid = true;
    }
    return mNarrow.c_str();
}

std::string String::ansi() const
{
    std::string out;
    out.reserve(mText.size());
    for (char16_t c : mText)
    {
        // In these two ranges Windows-1252 and Unicode share their values.
        if (c < 0x80 || (c >= 0xA0 && c < 0x100))
        {
            out += static_cast<char>(c);
            continue;
        }
        auto it = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
        // The place in the table gives the byte: U+0178 is at 31, so 0x80 + 31 = 0x9F. Characters
        // the table lacks become '?'.
        out += (c != 0 && it != std::end(kCp1252High)) ? static_cast<char>(0x80 + (it - kCp1252High)) : '?';
    }
    return out;
}

std::wstring String::wide() const
{
    std::wstring out;
    for (std::size_t i = 0; i < mText.size(); ++i)
    {
        char32_t c = mText[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < mText.size())
        {
            // Joins a pair into one wchar_t: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (mText[i + 1] - 0xDC00);
            ++i;
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

void String::clear()
{
    mText.clear();
    mNarrowValid = false;
}

int String::Compare(const String &other) const
{
    // The order is that of UTF-16 units, not code points: U+1F600 starts with D83D and so sorts
    // before U+FF21.
    int r = mText.compare(other.mText);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int String::CompareNoCase(const String &other) const
{
    std::size_t n = std::min(mText.size(), other.mText.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        char16_t a = lower(mText[i]);
        char16_t b = lower(other.mText[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // With the common part equal, the shorter text comes first: "ab" before "ABC".
    return mText.size() == other.mText.size() ? 0 : mText.size() < other.mText.size() ? -1 : 1;
}

std::size_t String::Find(const String &what, std::size_t start) const
{
    return mText.find(what.mText, start);
}

std::size_t String::Find(char16_t c, std::size_t start) const
{
    return mText.find(c, start);
}

std::size_t String::ReverseFind(char16_t c) const
{
    return mText.rfind(c);
}

bool String::StartsWith(const String &prefix) const
{
    return mText.starts_with(prefix.mText);
}

bool String::EndsWith(const String &suffix) const
{
    return mText.ends_with(suffix.mText);
}

String String::Mid(std::size_t start, std::size_t count) const
{
    // substr throws when the start lies past the end, so such a start answers an empty String; a
    // count that runs too far is simply cut.
    if (start >= mText.size())
        return String();
    return String(mText.substr(start, count));
}

String String::Right(std::size_t count) const
{
    // Taking the whole text here also keeps the subtraction from wrapping below zero.
    return count >= mText.size() ? *this : String(mText.substr(mText.size() - count));
}

String String::ToUpper() const
{
    std::u16string out(mText);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return String(std::move(out));
}

String String::ToLower() const
{
    std::u16string out(mText);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return String(std::move(out));
}

String String::Trimmed() const
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    std::size_t b = 0, e = mText.size();
    while (b < e && blank(mText[b]))
        ++b;
    // The e > b test stops at the first loop's end, so a text of blanks alone gives an empty
    // String.
    while (e > b && blank(mText[e - 1]))
        --e;
    return String(mText.substr(b, e - b));
}

String &String::operator+=(const String &other)
{
    mText += other.mText;
    mNarrowValid = false;
    return *this;
}

// Adds a single unit; a character above U+FFFF takes two calls, the high surrogate first.
String &String::operator+=(char16_t c)
{
    mText += c;
    mNarrowValid = false;
    return *this;
}
} // namespace ORX

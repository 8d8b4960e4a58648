/*
 * Parses a pattern of plain text and fields such as $(1..10) or $(a..f) into a list of parts and
 * counts through the names they form. The constructor does all the parsing; afterwards Text reads
 * the current name and Advance steps to the next like an odometer, with the last field turning
 * fastest. Names is built from these two and moves the same position, so a second call goes on
 * where the first stopped.
 */
#include "kscore/lib/naming/NamePattern.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace {
const char *const kExpectedBracket = "Expected bracket after $ sign";
const char *const kExpectingDots = "Expecting ..";
const char *const kExpectingLetter = "Expecting anoth letter at end of range";
const char *const kNoClosingBracket = "No bracket to close $( expression";

// A parse failure and its message.
struct PatternError
{
    const char *message;
};

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Reads the pattern as a character stream. A number that cannot be read leaves the stream
// failed, and a failed stream reads like the end of the text.
class PatternReader
{
public:
    explicit PatternReader(const std::u16string &text) : mText(text) {}

    bool AtEnd() const { return mPos >= mText.size(); }
    // Callers test AtEnd first; at the end this would give the string's terminating null, not an
    // error.
    char16_t Peek() const { return mText[mPos]; }

    // The next character; the end of the text inside a field is an unclosed field.
    char16_t Take()
    {
        if (AtEnd())
            throw PatternError{kNoClosingBracket};
        return mText[mPos++];
    }

    // Stops before the next '$' and leaves it unread. The constructor calls this only when another
    // character comes next, so the literal is never empty and its loop always moves on.
    std::u16string TakeLiteral()
    {
        const std::size_t dollar = mText.find(u'$', mPos);
        const std::size_t end = dollar == std::u16string::npos ? mText.size() : dollar;
        std::u16string literal = mText.substr(mPos, end - mPos);
        mPos = end;
        return literal;
    }

    // A decimal integer after optional white space, with an optional sign.
    LONG TakeInteger()
    {
        while (!AtEnd() && IsSpace(Peek()))
            ++mPos;
        bool negative = false;
        if (!AtEnd() && (Peek() == u'+' || Peek() == u'-'))
        {
            negative = Peek() == u'-';
            ++mPos;
        }
        long long magnitude = 0;
        std::size_t digits = 0;
        for (; !AtEnd() && Peek() >= u'0' && Peek() <= u'9'; ++mPos, ++digits)
        {
            magnitude = magnitude * 10 + (Peek() - u'0');
            // One more than the largest LONG passes here because the smallest LONG has that
            // magnitude; the check after the sign refuses it for a positive number. Testing at
            // each digit keeps a long run of digits from overflowing.
            if (magnitude > static_cast<long long>(std::numeric_limits<LONG>::max()) + 1)
                Fail();
        }
        const long long value = negative ? -magnitude : magnitude;
        if (digits == 0 || value > std::numeric_limits<LONG>::max())
            Fail();
        return static_cast<LONG>(value);
    }

private:
    [[noreturn]] void Fail()
    {
        mPos = mText.size();
        throw PatternError{kNoClosingBracket};
    }

    // A reference, so the text must outlive the reader.
    const std::u16string &mText;
    std::size_t mPos = 0;
};

// The field after a '$': "(" from ".." to ")".
std::unique_ptr<NamePart> ReadSequence(PatternReader &reader)
{
    if (reader.Take() != u'(')
        throw PatternError{kExpectedBracket};
    if (reader.AtEnd())
        throw PatternError{kNoClosingBracket};
    // The first character settles the kind of both ends: "$(a..5)" fails because a letter must be
    // followed by a letter.
    const bool letters = IsLetter(reader.Peek());
    const LONG from = letters ? static_cast<LONG>(reader.Take()) : reader.TakeInteger();
    if (reader.Take() != u'.')
        throw PatternError{kExpectingDots};
    // AtEnd is tested before Take so that a text ending after one dot gets the message about the
    // dots, not the one about the closing bracket.
    if (reader.AtEnd() || reader.Take() != u'.')
        throw PatternError{kExpectingDots};
    LONG to = 0;
    if (letters)
    {
        const char16_t c = reader.Take();
        if (!IsLetter(c))
            throw PatternError{kExpectingLetter};
        to = static_cast<LONG>(c);
    }
    else
        to = reader.TakeInteger();
    if (reader.Take() != u')')
        throw PatternError{kExpectedBracket};
    // Letters are passed as character codes, so $(a..f) runs from 97 to 102.
    return std::make_unique<SequencingDigit>(from, to, letters);
}
} // namespace

ORX::String SequencingDigit::Text() const
{
    if (mLetters)
        return ORX::String(std::u16string(1, static_cast<char16_t>(mValue & 0xFF)));
    return ORX::String(std::to_string(mValue));
}

bool SequencingDigit::Advance()
{
    // The ends give the direction: $(3..1) counts 3, 2, 1. Equal ends fall to the second test and
    // wrap at each step, so such a field keeps its one value and always carries.
    const bool wraps = mTo > mFrom ? mValue >= mTo : mValue <= mTo;
    if (wraps)
    {
        mValue = mFrom;
        return true;
    }
    mValue += mTo > mFrom ? 1 : -1;
    return false;
}

std::uint64_t SequencingDigit::Count() const
{
    // Widened before subtracting, since the distance between two LONG values may not fit in a
    // LONG. $(3..1) gives 2 + 1 = 3.
    return static_cast<std::uint64_t>(std::llabs(static_cast<long long>(mTo) - mFrom)) + 1;
}

NamePattern::NamePattern(const ORX::String &pattern)
{
    PatternReader reader(pattern.u16());
    try
    {
        while (!reader.AtEnd())
        {
            if (reader.Peek() == u'$')
            {
                reader.Take();
                mParts.push_back(ReadSequence(reader));
            }
            else
                mParts.push_back(std::make_unique<StringPart>(ORX::String(reader.TakeLiteral())));
        }
    }
    catch (const PatternError &error)
    {
        // Parts read before the failure stay in the list, so the count below and Text still cover
        // them.
        SetError(error.message);
        mValid = false;
    }
    std::uint64_t count = 1;
    for (const auto &part : mParts)
    {
        const std::uint64_t partCount = part->Count();
        // Dividing first finds an overflow without causing it, and the count is then held at the
        // largest DWORD. $(1..10)$(a..c) gives 10 * 3 = 30.
        count = count > std::numeric_limits<DWORD>::max() / partCount ? std::numeric_limits<DWORD>::max()
                                                                      : count * partCount;
    }
    mNameCount = static_cast<DWORD>(count);
}

ORX::String NamePattern::Text() const
{
    ORX::String name;
    for (const auto &part : mParts)
        name += part->Text();
    return name;
}

void NamePattern::Advance()
{
    for (auto it = mParts.rbegin(); it != mParts.rend(); ++it)
    {
        // True means that the part wrapped and the one before it must step too: in $(1..2)$(a..b),
        // after "1b" the letter returns to a and the 1 becomes 2.
        if (!(*it)->Advance())
            return;
    }
    // Reached only when no part stopped the carry, which is the step after the last name.
    for (const auto &part : mParts)
        part->Reset();
}

std::vector<ORX::String> NamePattern::Names(DWORD n)
{
    std::vector<ORX::String> names;
    // n is not held to the number of names; past the last one they repeat.
    for (DWORD i = 0; i < n; ++i)
    {
        names.push_back(Text());
        Advance();
    }
    return names;
}

void NamePattern::SetError(const ORX::String &message)
{
    mError = message;
}

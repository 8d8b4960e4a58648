/*
 * Turns a typed selection into a set of zero-based channel indices and a level. Parse walks the
 * text with one read position and applies each term to the set at once, so a later term acts on
 * what the earlier ones left: "5-5" ends empty, while "-5+5" holds index 4. Add, Remove and
 * ApplyRange change the same set and can also be called without any text.
 */
#include "kscore/model/ChannelExpression.h"

#include <algorithm>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

ChannelExpression::ChannelExpression(DWORD channelCount) : mChannelCount(std::min(channelCount, kMaxChannels))
{
}

void ChannelExpression::Add(LONG index)
{
    if (index >= 0 && static_cast<DWORD>(index) < mChannelCount)
        mChannels.insert(index);
}

DWORD ChannelExpression::Remove(LONG index)
{
    return static_cast<DWORD>(mChannels.erase(index));
}

void ChannelExpression::ApplyRange(LONG from, LONG to, bool add)
{
    if (mChannelCount == 0)
        return;
    const LONG last = static_cast<LONG>(mChannelCount) - 1;
    // Holding both ends to the table turns "0/3" into indices 0 to 2. With 512 channels, "600/700"
    // gives low 599 and high 511, so the loop does not run.
    const LONG low = std::max<LONG>(std::min(from, to), 0);
    const LONG high = std::min<LONG>(std::max(from, to), last);
    for (LONG index = low; index <= high; ++index)
    {
        if (add)
            mChannels.insert(index);
        else
            mChannels.erase(index);
    }
}

// The digit limit keeps the number at 9999 or less, so the sum cannot overflow. Without a digit at
// the position it succeeds with 0, which is how a bare "*" gives level 0; the callers that read
// terms test for a digit first.
bool ChannelExpression::readNumber(std::size_t &position, LONG &number) const
{
    const std::size_t start = position;
    number = 0;
    while (position < mText.size() && IsDigit(mText[position]))
    {
        if (position - start == kMaxDigits)
        {
            position = start;
            return false;
        }
        number = number * 10 + (mText[position] - '0');
        ++position;
    }
    return true;
}

bool ChannelExpression::fail(const char *message, std::size_t position)
{
    mErrorText = message;
    mErrorPosition = static_cast<DWORD>(position);
    return false;
}

bool ChannelExpression::Parse(const std::string &text)
{
    mText = text;
    mLevel = -1;
    mErrorPosition = 0;
    mErrorText.clear();
    mChannels.clear();
    std::size_t p = 0;
    const std::size_t end = mText.size();
    while (p < end)
    {
        // A list of terms, up to the end or a "*" where a term would start.
        while (p < end && mText[p] != '*')
        {
            bool add = true;
            // The order of the signs matters: "-+5" removes channel 5, while "+-5" fails at the
            // "-".
            if (mText[p] == '-')
            {
                add = false;
                ++p;
            }
            if (p < end && mText[p] == '+')
                ++p;
            if (p >= end || !IsDigit(mText[p]))
                return fail(kSyntaxError, p);
            const std::size_t numberAt = p;
            LONG first = 0;
            if (!readNumber(p, first))
                return fail(kSyntaxError, numberAt);
            if (p < end && mText[p] == '/')
            {
                ++p;
                if (p >= end || !IsDigit(mText[p]))
                    return fail(kExpectedDigitError, p);
                const std::size_t secondAt = p;
                LONG second = 0;
                if (!readNumber(p, second))
                    return fail(kSyntaxError, secondAt);
                ApplyRange(first - 1, second - 1, add);
            }
            else if (add)
            {
                // A channel the map does not have (0, or one past the show) is no channel: it is skipped
                // and the rest of the line stands.
                Add(first - 1);
            }
            else
            {
                Remove(first - 1);
            }
        }
        // Marks the term list as read whole; a level that is too long still replaces this through
        // fail.
        mErrorPosition = kNoIndex;
        if (p < end && mText[p] == '*')
        {
            ++p;
            const std::size_t levelAt = p;
            LONG level = 0;
            if (!readNumber(p, level))
                return fail(kSyntaxError, levelAt);
            mLevel = level;
        }
    }
    return true;
}

std::ostream &operator<<(std::ostream &out, const ChannelExpression &expression)
{
    out << "{";
    for (LONG index : expression.Channels())
        out << index << ", ";
    out << "}"
        << " Value = " << expression.Level() << "\r\n";
    return out;
}

#pragma once
// The short text the operator types on the command line to pick channels and a level, such as
// "1/10-5+12*50": channels 1 to 10 without 5, plus 12, at 50. Numbers are channel numbers counted from 1
// and are kept as channel indices (number - 1).
//
// Grammar: terms, each an optional "-" (remove instead of add), one optional "+", then a number or a
// range "n/m" (either order); a "*" and its digits give the level (the last "*" wins, none gives -1, a
// "*" without digits 0).
//
// The text may come from a remote command line, so the parse is bounded: a number has at most
// kMaxDigits digits, a single channel outside 1..the channel count names no channel and is skipped, the
// ends of a range are held to that span, and any character where a term should start that is neither a
// sign nor a digit ends the parse with "Syntax error ". Every character is read at most once.

#include "kscore/model/ChannelLayout.h"
#include "platform/OrxString.h"
#include "platform/Types.h"

#include <ostream>
#include <set>
#include <string>

class ChannelExpression
{
public:
    static constexpr std::size_t kMaxDigits = 4;
    static constexpr const char *kSyntaxError = "Syntax error ";
    static constexpr const char *kExpectedDigitError = "Expected digit error";

    // Channel numbers 1..channelCount are accepted (the channel map's 512 unless said).
    explicit ChannelExpression(DWORD channelCount = kMaxChannels);

    // True when the whole text was read; false with ErrorText and ErrorPosition set. The indices taken
    // before a failure stay.
    bool Parse(const std::string &text);

    // Adds one index in 0..count-1; anything else is ignored.
    void Add(LONG index);
    // How many indices were removed (0 or 1).
    DWORD Remove(LONG index);
    // Every index from min(from, to) to max(from, to), held to 0..count-1, added or removed.
    void ApplyRange(LONG from, LONG to, bool add);

    const std::set<LONG> &Channels() const { return mChannels; }
    const std::string &Text() const { return mText; }
    const std::string &ErrorText() const { return mErrorText; }
    // The number after the last "*"; -1 when the text has none.
    LONG Level() const { return mLevel; }
    // The offset where the last failed parse stopped; 0xFFFFFFFF once a term list was read whole, 0 for
    // an empty text.
    DWORD ErrorPosition() const { return mErrorPosition; }

private:
    // The digits at the read position as a number; false (the position at the number) when there are
    // more than kMaxDigits of them.
    bool readNumber(std::size_t &position, LONG &number) const;
    bool fail(const char *message, std::size_t position);

    DWORD mChannelCount;
    std::set<LONG> mChannels;
    std::string mText;
    std::string mErrorText;
    LONG mLevel = 0;
    DWORD mErrorPosition = 0;
};

// "{", each index followed by ", ", "}", " Value = ", the level and CR LF.
std::ostream &operator<<(std::ostream &out, const ChannelExpression &expression);

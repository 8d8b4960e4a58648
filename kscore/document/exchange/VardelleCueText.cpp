/*
 * Writes cues as console text and reads such text back. The small helpers take a word, a time or a
 * channel line from a CharReader, and ReadVardelleText calls them in the fixed order of number,
 * UP, DOWN, DELAY and CHANNEL lines. The first CUE keyword is read before its loop; each later one
 * is met while looking for channel lines and ends the cue before it. A helper that answers false
 * makes the whole read a FormatError, with the cues finished so far still in the vector.
 */
#include "kscore/document/exchange/VardelleCueText.h"

#include "kscore/document/exchange/CharReader.h"
#include "kscore/lib/util/CueNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string_view>

namespace vardelle_text {
constexpr const char *kLineEnd = "\r\n";
constexpr int kEntriesPerLine = 12;
constexpr BYTE kFull = 255;
constexpr std::size_t kLongestWord = 30;
// A channel number of more digits than this is no channel.
constexpr std::size_t kLongestChannel = 9;
constexpr std::string_view kSpaces = " \t";

std::string Seconds(LONG ms)
{
    char text[32];
    // One decimal is all the text keeps: 1230 ms goes out as 1.2 and reads back as 1200.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    // The C library writes the decimal point of the process's locale.
    std::replace(text, text + sizeof text, ',', '.');
    return text;
}

// The next word after blanks; false for a word longer than the format allows.
bool Word(CharReader &reader, std::string &word)
{
    word.clear();
    reader.SkipBlanks();
    return reader.TakeRun(word, kLongestWord, &CharReader::IsWordCharacter);
}

// A decimal number of seconds as whole milliseconds, truncated toward zero.
bool Milliseconds(CharReader &reader, LONG &ms)
{
    std::string word;
    if (!Word(reader, word) || word.empty())
        return false;
    double seconds = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
    // Comparing end refuses trailing text, as in "2.5s". The cap of 1e6 seconds keeps the product
    // at 1,000,000,000 or less, which fits a LONG.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(seconds) || seconds < 0 ||
        seconds > 1e6)
        return false;
    ms = static_cast<LONG>(seconds * 1000.0);
    return true;
}

bool Keyword(CharReader &reader, const char *expected)
{
    std::string word;
    return Word(reader, word) && word == expected;
}

// The entries of one channel line, up to its line end.
bool ReadEntries(CharReader &reader, VardelleCue &cue)
{
    for (;;)
    {
        // Only spaces and tabs are skipped, because a line end is what closes the entries. It is
        // left unread for the next Word call, which skips it as a blank.
        reader.SkipAnyOf(kSpaces);
        const int next = reader.Peek();
        if (next == '\r' || next == '\n' || next == CharReader::kEnd)
            return true;
        std::string digits;
        // Nine digits at most also keep std::stoul in range, since 999999999 fits 32 bits.
        if (!reader.TakeRun(digits, kLongestChannel, &CharReader::IsDigit) || digits.empty())
            return false;
        reader.SkipAnyOf(kSpaces);
        // Whatever character stands here is taken as the separator; only a line end or the end of
        // the text is refused.
        const int separator = reader.Take();
        if (separator == CharReader::kEnd || separator == '\r' || separator == '\n')
            return false;
        reader.SkipAnyOf(kSpaces);
        std::string level;
        // An empty level word passes and reads as 0.
        if (!reader.TakeRun(level, kLongestWord, &CharReader::IsWordCharacter))
            return false;
        cue.levels.push_back({static_cast<DWORD>(std::stoul(digits)), VardelleLevelFromWord(level)});
    }
}
} // namespace vardelle_text

namespace vtx = vardelle_text;

std::string VardelleLevelWord(BYTE level)
{
    // The nearest percentage: it reads back as this level or one just below, which writes it again.
    const int percent = (level * 100 + 127) / 255;
    // Adding 127 rounds to the nearest: 128 gives 12927 / 255 = 50, and 254 gives 25527 / 255 =
    // 100, so it goes out as FL just like 255.
    return percent == 100 ? std::string("FL") : std::to_string(percent);
}

BYTE VardelleLevelFromWord(const std::string &word)
{
    if (word == "FL")
        return vtx::kFull;
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    long percent = 0;
    // Stopping once the value passes 100 keeps a long row of digits from overflowing: "9999" stops
    // at 999 and is then held at 100.
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9' && percent <= 100; ++i)
        percent = percent * 10 + (word[i] - '0');
    // A minus sign gives 0 whatever digits follow it.
    if (negative)
        percent = 0;
    percent = std::min(percent, 100L);
    // The division truncates: 50 gives 12750 / 100 = 127.
    return static_cast<BYTE>(percent * 255 / 100);
}

std::string VardelleCueNumberText(LONG number)
{
    std::ostringstream text;
    // The classic locale gives a point and no digit grouping. Default formatting drops trailing
    // zeros, so 150 becomes "1.5" and 200 becomes "2".
    text.imbue(std::locale::classic());
    text << static_cast<double>(number) / 100.0;
    return text.str();
}

void WriteVardelleCueBlock(std::ostream &out, const VardelleCue &cue)
{
    out << "  CUE " << VardelleCueNumberText(cue.number) << vtx::kLineEnd;
    out << "      UP " << vtx::Seconds(cue.upMs) << vtx::kLineEnd;
    out << "      DOWN " << vtx::Seconds(cue.downMs) << vtx::kLineEnd;
    // VardelleCue has no delay, so this line is constant; the reader checks the delay it finds and
    // drops it.
    out << "      DELAY 0.0" << vtx::kLineEnd;
    int onLine = 0;
    for (const VardelleCue::Level &level : cue.levels)
    {
        // The line is broken when a thirteenth entry arrives, not after the twelfth, so exactly
        // twelve levels leave no extra line break.
        if (onLine == vtx::kEntriesPerLine)
        {
            out << vtx::kLineEnd;
            onLine = 0;
        }
        if (onLine == 0)
            out << "    CHANNEL ";
        out << level.channel << ',' << VardelleLevelWord(level.level) << ' ';
        ++onLine;
    }
    // The first line end closes the last channel line; a cue without levels gets three empty lines
    // instead of two.
    out << vtx::kLineEnd << vtx::kLineEnd << vtx::kLineEnd;
}

VardelleReadResult ReadVardelleText(std::istream &in, std::vector<VardelleCue> &cues)
{
    CharReader reader(in);
    cues.clear();
    // An empty text fails here too, since its first word is empty.
    if (!vtx::Keyword(reader, "CUE"))
        return VardelleReadResult::FormatError;
    for (;;)
    {
        // A cue header: its number, then the up, down and delay lines.
        VardelleCue cue;
        std::string numberWord;
        if (!vtx::Word(reader, numberWord))
            return VardelleReadResult::FormatError;
        cue.number = CueNumber(ORX::String(numberWord.c_str())).value;
        // Drops the rest of the line unread, so text after the number or after a time does no
        // harm.
        reader.SkipPast('\n');
        LONG delayMs = 0;
        if (!vtx::Keyword(reader, "UP") || !vtx::Milliseconds(reader, cue.upMs))
            return VardelleReadResult::FormatError;
        reader.SkipPast('\n');
        if (!vtx::Keyword(reader, "DOWN") || !vtx::Milliseconds(reader, cue.downMs))
            return VardelleReadResult::FormatError;
        reader.SkipPast('\n');
        if (!vtx::Keyword(reader, "DELAY") || !vtx::Milliseconds(reader, delayMs))
            return VardelleReadResult::FormatError;
        reader.SkipPast('\n');
        // Channel lines up to the next cue or the end.
        for (;;)
        {
            std::string word;
            if (!vtx::Word(reader, word))
                return VardelleReadResult::FormatError;
            // Word skips blanks first, so it can come back empty only at the end of the text; the
            // last cue is stored here.
            if (word.empty())
            {
                cues.push_back(std::move(cue));
                return VardelleReadResult::Read;
            }
            if (word == "CUE")
                break;
            if (word != "CHANNEL" || !vtx::ReadEntries(reader, cue))
                return VardelleReadResult::FormatError;
        }
        cues.push_back(std::move(cue));
    }
}

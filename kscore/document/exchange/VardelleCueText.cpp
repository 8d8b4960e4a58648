#include "kscore/document/exchange/VardelleCueText.h"

#include "kscore/lib/util/CueNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace vardelle_text {
constexpr const char *kLineEnd = "\r\n";
constexpr int kEntriesPerLine = 12;
constexpr BYTE kFull = 255;
constexpr std::size_t kLongestWord = 30;
constexpr int kEof = std::char_traits<char>::eof();

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Seconds(LONG ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    // The C library writes the decimal point of the process's locale.
    std::replace(text, text + sizeof text, ',', '.');
    return text;
}

class Reader
{
public:
    explicit Reader(std::istream &in) : mIn(in) {}

    int Peek() { return mIn.good() ? mIn.peek() : kEof; }
    int Take()
    {
        const int c = Peek();
        if (c != kEof)
            mIn.get();
        return c;
    }
    void SkipBlanks()
    {
        while (IsBlank(Peek()))
            Take();
    }
    void SkipSpaces()
    {
        while (Peek() == ' ' || Peek() == '\t')
            Take();
    }
    void SkipLine()
    {
        for (int c = Take(); c != kEof && c != '\n'; c = Take())
        {
        }
    }
    // The next word after white space; false for a word longer than the format allows.
    bool Word(std::string &word)
    {
        word.clear();
        SkipBlanks();
        while (Peek() != kEof && !IsBlank(Peek()))
        {
            if (word.size() == kLongestWord)
                return false;
            word.push_back(static_cast<char>(Take()));
        }
        return true;
    }
    // A decimal number of seconds as whole milliseconds, truncated toward zero.
    bool Milliseconds(LONG &ms)
    {
        std::string word;
        if (!Word(word) || word.empty())
            return false;
        double seconds = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(seconds) ||
            seconds < 0 || seconds > 1e6)
            return false;
        ms = static_cast<LONG>(seconds * 1000.0);
        return true;
    }
    bool Keyword(const char *expected)
    {
        std::string word;
        return Word(word) && word == expected;
    }

private:
    std::istream &mIn;
};

// The lines of one channel line's entries, up to its line end.
bool ReadEntries(Reader &reader, VardelleCue &cue)
{
    for (;;)
    {
        reader.SkipSpaces();
        const int next = reader.Peek();
        if (next == '\r' || next == '\n' || next == kEof)
            return true;
        std::string digits;
        while (reader.Peek() >= '0' && reader.Peek() <= '9')
        {
            if (digits.size() == 9)
                return false;
            digits.push_back(static_cast<char>(reader.Take()));
        }
        if (digits.empty())
            return false;
        reader.SkipSpaces();
        const int separator = reader.Take();
        if (separator == kEof || separator == '\r' || separator == '\n')
            return false;
        reader.SkipSpaces();
        std::string level;
        while (reader.Peek() != kEof && !IsBlank(reader.Peek()))
        {
            if (level.size() == kLongestWord)
                return false;
            level.push_back(static_cast<char>(reader.Take()));
        }
        cue.levels.push_back({static_cast<DWORD>(std::stoul(digits)), VardelleLevelFromWord(level)});
    }
}
} // namespace vardelle_text

namespace vtx = vardelle_text;

std::string VardelleLevelWord(BYTE level)
{
    // The nearest percentage: it reads back as this level or one just below, which writes it again.
    const int percent = (level * 100 + 127) / 255;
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
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9' && percent <= 100; ++i)
        percent = percent * 10 + (word[i] - '0');
    if (negative)
        percent = 0;
    percent = std::min(percent, 100L);
    return static_cast<BYTE>(percent * 255 / 100);
}

std::string VardelleCueNumberText(LONG number)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << static_cast<double>(number) / 100.0;
    return text.str();
}

void WriteVardelleCueBlock(std::ostream &out, const VardelleCue &cue)
{
    out << "  CUE " << VardelleCueNumberText(cue.number) << vtx::kLineEnd;
    out << "      UP " << vtx::Seconds(cue.upMs) << vtx::kLineEnd;
    out << "      DOWN " << vtx::Seconds(cue.downMs) << vtx::kLineEnd;
    out << "      DELAY 0.0" << vtx::kLineEnd;
    int onLine = 0;
    for (const VardelleCue::Level &level : cue.levels)
    {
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
    out << vtx::kLineEnd << vtx::kLineEnd << vtx::kLineEnd;
}

VardelleReadResult ReadVardelleText(std::istream &in, std::vector<VardelleCue> &cues)
{
    vtx::Reader reader(in);
    cues.clear();
    if (!reader.Keyword("CUE"))
        return VardelleReadResult::FormatError;
    for (;;)
    {
        // A cue header: its number, then the up, down and delay lines.
        VardelleCue cue;
        std::string numberWord;
        if (!reader.Word(numberWord))
            return VardelleReadResult::FormatError;
        cue.number = CueNumber(ORX::String(numberWord.c_str())).value;
        reader.SkipLine();
        LONG delayMs = 0;
        if (!reader.Keyword("UP") || !reader.Milliseconds(cue.upMs))
            return VardelleReadResult::FormatError;
        reader.SkipLine();
        if (!reader.Keyword("DOWN") || !reader.Milliseconds(cue.downMs))
            return VardelleReadResult::FormatError;
        reader.SkipLine();
        if (!reader.Keyword("DELAY") || !reader.Milliseconds(delayMs))
            return VardelleReadResult::FormatError;
        reader.SkipLine();
        // Channel lines up to the next cue or the end.
        for (;;)
        {
            std::string word;
            if (!reader.Word(word))
                return VardelleReadResult::FormatError;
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

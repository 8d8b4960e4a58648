#include "kscore/model/FixtureTextLibrary.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>

namespace {

constexpr char kAttributesWord[] = "Attributes.";
constexpr char kValuesWord[] = "Values.";
constexpr char kAddWord[] = "Add";
// Names and header lines longer than this are outside the format.
constexpr std::size_t kMaxName = 1023;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next line up to its LF, without the LF and without anything from its first CR on; false at the end
// of the text. A text whose lines end with LF alone reads the same.
bool ReadLine(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    const auto cr = line.find('\r');
    if (cr != std::string::npos)
        line.erase(cr);
    return true;
}

// Matches the word at the position with blanks allowed before each of its characters (so "Attributes."
// with leading blanks, "Values . Add" and "Values.Add(" all match); the position past the word, or npos.
std::size_t MatchWord(const std::string &line, std::size_t at, const char *word)
{
    for (const char *c = word; *c; ++c)
    {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size() || line[at] != *c)
            return std::string::npos;
        ++at;
    }
    return at;
}

// Splits at the first "=": the key without trailing blanks, the value without leading blanks. A text
// without "=" has an empty key, which no reader of the record asks for, so it is not kept.
void SetAssignment(PropertyRecord &record, const std::string &text)
{
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        return;
    std::size_t keyEnd = equals;
    while (keyEnd > 0 && IsBlank(text[keyEnd - 1]))
        --keyEnd;
    std::size_t valueStart = equals + 1;
    while (valueStart < text.size() && IsBlank(text[valueStart]))
        ++valueStart;
    if (keyEnd == 0)
        return;
    record.Set(text.substr(0, keyEnd), text.substr(valueStart));
}

struct Choice
{
    long value;
    std::string text;
};

// The comma-separated fields of a named value's parentheses; commas inside double quotes (where a
// backslash protects the next character) do not separate.
std::vector<std::string> ChoiceFields(const std::string &inside)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < inside.size(); ++i)
    {
        const char c = inside[i];
        if (quoted && c == '\\' && i + 1 < inside.size())
        {
            fields.back() += c;
            fields.back() += inside[++i];
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// "(" value "," text ")": the text between the first "(" and the last ")", its field 0 a whole number
// of 32 bits (signed or not) and field 1 the text between its first and last double quote, where \" and
// \\ stand for a quote and a backslash. Nothing for any other shape.
std::optional<Choice> ParseChoice(const std::string &rest)
{
    const auto open = rest.find('(');
    const auto close = rest.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    const std::vector<std::string> fields = ChoiceFields(rest.substr(open + 1, close - open - 1));
    if (fields.size() < 2)
        return std::nullopt;
    const char *start = fields[0].c_str();
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    // A choice's value is 32 bits, written signed; one that does not fit (signed or not) is no value.
    if (end == start || errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > static_cast<long>(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    for (; *end; ++end)
        if (!IsBlank(*end))
            return std::nullopt;
    const std::string &field = fields[1];
    const auto first = field.find('"');
    const auto last = field.rfind('"');
    if (first == std::string::npos || last == first)
        return std::nullopt;
    std::string text;
    for (std::size_t at = first + 1; at < last; ++at)
    {
        if (field[at] == '\\' && at + 1 < last)
            ++at;
        text += field[at];
    }
    return Choice{value, text};
}

} // namespace

HRESULT ForEachFixtureTextBlock(std::istream &in, const std::function<bool(FixtureTextProperties &)> &each,
                                std::string *error)
{
    auto fail = [&](const char *reason) {
        if (error)
            *error = reason;
        return E_FAIL;
    };
    std::string line;
    // Before the first block a block starts at a line's first character; after a block's end anything up
    // to the next "[" is skipped, wherever in a line it stands.
    bool anywhere = false;
    std::string pending;
    bool havePending = false;
    for (;;)
    {
        if (havePending)
        {
            line.swap(pending);
            havePending = false;
        }
        else if (!ReadLine(in, line))
            break;
        const auto open = anywhere ? line.find('[') : (line.rfind('[', 0) == 0 ? 0 : std::string::npos);
        if (open == std::string::npos)
            continue;
        // The header's text is not used.
        auto block = std::make_unique<FixtureTextProperties>();
        bool closed = false;
        while (ReadLine(in, line))
        {
            if (line.rfind(']', 0) == 0)
            {
                closed = true;
                // What follows the "]" on its line may already hold the next block's "[".
                pending = line.substr(1);
                havePending = true;
                break;
            }
            const std::size_t afterWord = MatchWord(line, 0, kAttributesWord);
            if (afterWord == std::string::npos)
            {
                SetAssignment(block->general, line);
                continue;
            }
            const auto dot = line.find('.', afterWord);
            if (dot == std::string::npos || dot - afterWord > kMaxName)
                return fail("Undefined attribute while loading fixture");
            const DWORD type = AttributeTypeFromName(line.substr(afterWord, dot - afterWord));
            if (type == kAttributeUndefined)
                return fail("Undefined attribute while loading fixture");
            const std::size_t afterValues = MatchWord(line, dot + 1, kValuesWord);
            if (afterValues != std::string::npos)
            {
                const std::size_t afterAdd = MatchWord(line, afterValues, kAddWord);
                if (afterAdd == std::string::npos)
                    return fail("Expected Add");
                const std::optional<Choice> choice = ParseChoice(line.substr(afterAdd));
                if (!choice)
                    return fail("Malformed value line in fixture");
                if (!block->namedValues[type])
                    block->namedValues[type] = UTIL::RefPtr<ADJ::DiscreteData>(new ADJ::DiscreteData);
                block->namedValues[type]->AddItem(choice->text, static_cast<DWORD>(choice->value));
                // A choice makes the attribute's record present, as its key lines do.
                if (block->attributes[type].IsEmpty())
                    block->attributes[type].Set("Values", "");
                continue;
            }
            // Of a value line only what follows its last "." counts.
            std::string value = line.substr(dot + 1);
            const auto lastDot = value.rfind('.');
            if (lastDot != std::string::npos)
                value.erase(0, lastDot + 1);
            SetAssignment(block->attributes[type], value);
        }
        if (!closed)
            return fail("Unexpected end of file while importing fixture");
        if (!each(*block))
            return E_ABORT;
        anywhere = true;
    }
    return S_OK;
}

HRESULT ReadFixtureTextBlocks(std::istream &in, std::vector<FixtureTextProperties> &blocks,
                              std::string *error)
{
    return ForEachFixtureTextBlock(
        in,
        [&blocks](FixtureTextProperties &block) {
            blocks.push_back(std::move(block));
            return true;
        },
        error);
}

HRESULT ImportTextFixtureLibrary(const std::string &path, std::vector<COMPtr<FixtureClass>> &types,
                                 std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        if (error)
            *error = "Error encountered opening specified file";
        return E_FAIL;
    }
    std::vector<FixtureTextProperties> blocks;
    const HRESULT hr = ReadFixtureTextBlocks(in, blocks, error);
    if (FAILED(hr))
        return hr;
    for (const FixtureTextProperties &block : blocks)
    {
        COMPtr<FixtureClass> type(new FixtureClass(block));
        if (FAILED(type->ReadResult()))
        {
            if (error)
                *error = "Fixture type could not be read";
            return type->ReadResult();
        }
        types.push_back(type);
    }
    return S_OK;
}

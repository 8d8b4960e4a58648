#include "kscore/model/FixtureTextLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>

namespace {

constexpr char kAttributesPrefix[] = "Attributes.";
constexpr char kValuesAdd[] = "Values.Add (";
constexpr char kSeparator[] = " = ";

bool StartsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool ReadLine(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

struct Choice
{
    long value;
    std::string text;
};

// "<value>, "<text>")" with \" and \\ inside the text; nothing for any other shape.
std::optional<Choice> ParseChoice(const std::string &rest)
{
    const char *start = rest.c_str();
    char *end = nullptr;
    const long value = std::strtol(start, &end, 10);
    // A choice's value is 32 bits, written signed; one that does not fit (signed or not) is no value.
    if (end == start || value < std::numeric_limits<std::int32_t>::min() ||
        value > static_cast<long>(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    std::string::size_type at = static_cast<std::string::size_type>(end - start);
    if (rest.compare(at, 3, ", \"") != 0)
        return std::nullopt;
    at += 3;
    std::string text;
    for (; at < rest.size(); ++at)
    {
        const char c = rest[at];
        if (c == '\\' && at + 1 < rest.size())
            text += rest[++at];
        else if (c == '"')
            break;
        else
            text += c;
    }
    if (at >= rest.size() || rest.compare(at, 2, "\")") != 0)
        return std::nullopt;
    return Choice{value, text};
}

void SetKeyValue(PropertyRecord &record, const std::string &line)
{
    const auto split = line.find(kSeparator);
    if (split == std::string::npos)
        return;
    record.Set(line.substr(0, split), line.substr(split + 3));
}

} // namespace

HRESULT ReadFixtureTextBlocks(std::istream &in, std::vector<FixtureTextProperties> &blocks,
                              std::string *error)
{
    auto fail = [&](const char *reason) {
        if (error)
            *error = reason;
        return E_FAIL;
    };
    std::string line;
    while (ReadLine(in, line))
    {
        if (!StartsWith(line, "["))
            continue;
        auto block = std::make_unique<FixtureTextProperties>();
        bool closed = false;
        while (ReadLine(in, line))
        {
            if (StartsWith(line, "]"))
            {
                closed = true;
                break;
            }
            if (!StartsWith(line, kAttributesPrefix))
            {
                SetKeyValue(block->general, line);
                continue;
            }
            const std::string rest = line.substr(sizeof kAttributesPrefix - 1);
            const auto dot = rest.find('.');
            const DWORD type = AttributeTypeFromName(rest.substr(0, dot));
            if (type == kAttributeUndefined || dot == std::string::npos)
                return fail("Undefined attribute while loading fixture");
            const std::string attributeLine = rest.substr(dot + 1);
            if (StartsWith(attributeLine, kValuesAdd))
            {
                const std::optional<Choice> choice = ParseChoice(attributeLine.substr(sizeof kValuesAdd - 1));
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
            SetKeyValue(block->attributes[type], attributeLine);
        }
        if (!closed)
            return fail("Unexpected end of file while importing fixture");
        blocks.push_back(std::move(*block));
    }
    return S_OK;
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

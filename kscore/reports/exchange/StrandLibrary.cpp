#include "kscore/reports/exchange/StrandLibrary.h"

#include "kscore/lib/util/FileBytes.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "kscore/reports/exchange/LibraryTypes.h"

#include <sstream>

// Named apart: the folder's sources are compiled together in unity files.
namespace strand_library {
constexpr int kEof = std::char_traits<char>::eof();
constexpr int kFields = 6;
// A whole number of a data line: more digits than this is no Strand number or parameter.
constexpr std::size_t kLongestNumber = 9;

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
    bool AtEnd() { return Peek() == kEof; }
    void SkipPast(char wanted)
    {
        for (int c = Take(); c != kEof && c != wanted; c = Take())
        {
        }
    }
    void SkipWhitespace()
    {
        while (Peek() == ' ' || Peek() == '\r' || Peek() == '\n')
            Take();
    }
    std::string ReadUntil(char delimiter)
    {
        std::string text;
        for (int c = Take(); c != kEof && c != delimiter; c = Take())
            text.push_back(static_cast<char>(c));
        return text;
    }
    // A whole number after spaces and tabs, with an optional sign.
    bool Number(long &value)
    {
        while (Peek() == ' ' || Peek() == '\t')
            Take();
        bool negative = false;
        if (Peek() == '-' || Peek() == '+')
            negative = Take() == '-';
        std::string digits;
        while (Peek() >= '0' && Peek() <= '9')
        {
            if (digits.size() == kLongestNumber)
                return false;
            digits.push_back(static_cast<char>(Take()));
        }
        if (digits.empty())
            return false;
        value = std::stol(digits) * (negative ? -1 : 1);
        return true;
    }

private:
    std::istream &mIn;
};

bool StartsData(int c)
{
    return (c >= '0' && c <= '9') || c == 'x' || c == 'X';
}

// One fixture from its header's "[" on; false with the reason when a data line does not read.
bool ReadFixture(Reader &reader, std::vector<StrandFixture> &fixtures, std::string *reason)
{
    // The header: a bracketed group directly followed by the group of the name.
    for (;;)
    {
        if (reader.AtEnd())
            return true;
        reader.SkipPast(']');
        if (reader.Peek() == '[')
            break;
        reader.SkipWhitespace();
    }
    reader.Take();
    StrandFixture fixture;
    fixture.name = reader.ReadUntil(']');
    reader.SkipWhitespace();
    for (int line = 0; StartsData(reader.Peek()); ++line)
    {
        fixture.hasData = true;
        const bool x = reader.Peek() == 'x' || reader.Peek() == 'X';
        if (x)
            reader.Take();
        long fields[kFields] = {};
        for (int f = 0; f < kFields; ++f)
        {
            if (!reader.Number(fields[f]))
            {
                if (reason)
                    *reason = "A data line of \"" + fixture.name + "\" is not six numbers";
                return false;
            }
            if (f + 1 < kFields)
                reader.SkipPast(',');
        }
        reader.SkipPast('\n');
        const long strand = fields[0];
        if (strand == 0)
            continue;
        if (StrandAttributeToType(strand) == 0)
        {
            if (reason)
                *reason = strand >= 56 && strand <= 59 ? "Unable to handle strand user attributes"
                                                       : "A Strand attribute number is out of range";
            return false;
        }
        StrandFixture::Offsets &offsets = fixture.offsets[static_cast<std::size_t>(strand)];
        (x ? offsets.x : offsets.plain) = line;
    }
    fixtures.push_back(std::move(fixture));
    return true;
}
} // namespace strand_library

namespace stl = strand_library;

DWORD StrandAttributeToType(long strand)
{
    if (strand >= 1 && strand <= 55)
        return static_cast<DWORD>(strand);
    if (strand >= 60 && strand <= 255)
        return static_cast<DWORD>(strand - 4);
    return 0;
}

bool ReadStrandLibrary(std::istream &in, std::vector<StrandFixture> &fixtures, std::string *reason)
{
    fixtures.clear();
    stl::Reader reader(in);
    while (!reader.AtEnd())
    {
        while (reader.Peek() == '[')
            if (!stl::ReadFixture(reader, fixtures, reason))
                return false;
        reader.SkipPast('\n');
    }
    return true;
}

void ApplyStrandFixtures(const std::vector<StrandFixture> &fixtures, IContainer *library)
{
    // Duplicate names go first: the first type of each name stays.
    DWORD count = 0;
    library->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> first;
        ORX::String name;
        if (FAILED(library->GetItemAs(i, IFixtureClass::iid, first.putVoid())) || !first ||
            FAILED(first->GetName(&name)))
            continue;
        for (DWORD j = i + 1; j < count;)
        {
            COMPtr<IFixtureClass> other;
            ORX::String otherName;
            if (SUCCEEDED(library->GetItemAs(j, IFixtureClass::iid, other.putVoid())) && other &&
                SUCCEEDED(other->GetName(&otherName)) && otherName == name && SUCCEEDED(library->Delete(j)))
                --count;
            else
                ++j;
        }
    }
    for (const StrandFixture &fixture : fixtures)
    {
        const ORX::String name(fixture.name.c_str());
        COMPtr<IFixtureClass> existing = FindLibraryType(library, name);
        FixtureClass *type = existing ? AsFixtureClass(existing.get()) : nullptr;
        if (existing && !type)
            continue;
        if (!existing && !fixture.hasData)
            continue;
        COMPtr<FixtureClass> made;
        if (!type)
        {
            made = COMPtr<FixtureClass>(new FixtureClass(1, 1));
            type = made.get();
        }
        type->Name().SetText(name, true);
        type->Category().SetText(ORX::String(kStrandCategory), true);
        if (!fixture.hasData)
            continue;
        FixtureAttributes &table = type->Attributes();
        for (std::size_t strand = 0; strand < fixture.offsets.size(); ++strand)
        {
            const StrandFixture::Offsets &offsets = fixture.offsets[strand];
            AttributeSlot *slot = table.Slot(StrandAttributeToType(static_cast<long>(strand)));
            if (offsets.plain < 0 || !slot)
                continue;
            if (offsets.x >= 0)
            {
                slot->impl = kImpl16;
                slot->dmx[0] = static_cast<DWORD>(offsets.x);
                slot->dmx[1] = static_cast<DWORD>(offsets.plain);
            }
            else
            {
                slot->impl = kImpl8;
                slot->dmx[0] = static_cast<DWORD>(offsets.plain);
            }
        }
        table.AssignByteOffsets();
        if (made)
            library->Append(static_cast<IFixtureClass *>(made.get()));
    }
}

HRESULT ImportStrandLibrary(const std::string &path, IContainer *library, std::string *message)
{
    std::string bytes;
    if (!library || !ReadFileBytes(path, bytes))
    {
        if (message)
            *message = kOpenFileError;
        return E_FAIL;
    }
    std::istringstream in(bytes);
    std::vector<StrandFixture> fixtures;
    if (!ReadStrandLibrary(in, fixtures, nullptr))
    {
        if (message)
            *message = kStrandImportError;
        return E_FAIL;
    }
    ApplyStrandFixtures(fixtures, library);
    return S_OK;
}

#include "kscore/reports/exchange/StrandLibrary.h"

#include "kscore/document/exchange/CharReader.h"
#include "kscore/lib/util/FileBytes.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "kscore/reports/exchange/LibraryTypes.h"

#include <sstream>
#include <string_view>
#include <unordered_map>

// Named apart: the folder's sources are compiled together in unity files.
namespace strand_library {
constexpr int kFields = 6;
// A whole number of a data line: more digits than this is no Strand number or parameter.
constexpr std::size_t kLongestNumber = 9;

// What the format skips after a header's group and before the data lines: spaces, CR and LF; a tab
// ends the skip.
constexpr std::string_view kBetweenGroups = " \r\n";

// A whole number after spaces and tabs, with an optional sign.
bool Number(CharReader &reader, long &value)
{
    reader.SkipAnyOf(" \t");
    bool negative = false;
    if (reader.Peek() == '-' || reader.Peek() == '+')
        negative = reader.Take() == '-';
    std::string digits;
    if (!reader.TakeRun(digits, kLongestNumber, &CharReader::IsDigit) || digits.empty())
        return false;
    value = std::stol(digits) * (negative ? -1 : 1);
    return true;
}

bool StartsData(int c)
{
    return CharReader::IsDigit(c) || c == 'x' || c == 'X';
}

// One fixture from its header's "[" on; false with the reason when a data line does not read.
bool ReadFixture(CharReader &reader, std::vector<StrandFixture> &fixtures, std::string *reason)
{
    // The header: a bracketed group directly followed by the group of the name.
    for (;;)
    {
        if (reader.AtEnd())
            return true;
        reader.SkipPast(']');
        if (reader.Peek() == '[')
            break;
        reader.SkipAnyOf(kBetweenGroups);
    }
    reader.Take();
    StrandFixture fixture;
    fixture.name = reader.ReadUntil(']');
    reader.SkipAnyOf(kBetweenGroups);
    for (int line = 0; StartsData(reader.Peek()); ++line)
    {
        fixture.hasData = true;
        const bool x = reader.Peek() == 'x' || reader.Peek() == 'X';
        if (x)
            reader.Take();
        long fields[kFields] = {};
        for (int f = 0; f < kFields; ++f)
        {
            if (!Number(reader, fields[f]))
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

bool ReadStrandLibrary(std::istream &in, std::vector<StrandFixture> &fixtures, std::string *reason,
                       WorkProgress *progress, std::uint64_t size)
{
    fixtures.clear();
    CharReader reader(in);
    while (!reader.AtEnd())
    {
        while (reader.Peek() == '[')
        {
            if (!stl::ReadFixture(reader, fixtures, reason))
                return false;
            const std::streamoff at = in.tellg();
            if (!ProgressAdvance(progress, at < 0 ? size : static_cast<std::uint64_t>(at), size))
            {
                fixtures.clear();
                if (reason)
                    reason->clear();
                return false;
            }
        }
        reader.SkipPast('\n');
    }
    return true;
}

void ApplyStrandFixtures(const std::vector<StrandFixture> &fixtures, IContainer *library)
{
    // The library's types by name, made once: each name is found at once rather than along the library, so
    // the import costs the library's size plus the file's, never their product.
    std::unordered_map<std::u16string, COMPtr<IFixtureClass>> byName;
    // Duplicate names go first: the first type of each name stays.
    std::vector<DWORD> duplicates;
    DWORD count = 0;
    library->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        ORX::String name;
        if (FAILED(library->GetItemAs(i, IFixtureClass::iid, type.putVoid())) || !type ||
            FAILED(type->GetName(&name)))
            continue;
        if (!byName.emplace(name.utf16(), type).second)
            duplicates.push_back(i);
    }
    // From the last, so the positions of the others stay as found.
    for (auto at = duplicates.rbegin(); at != duplicates.rend(); ++at)
        library->Delete(*at);
    for (const StrandFixture &fixture : fixtures)
    {
        const ORX::String name(fixture.name.c_str());
        const auto known = byName.find(name.utf16());
        COMPtr<IFixtureClass> existing = known == byName.end() ? COMPtr<IFixtureClass>() : known->second;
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
        if (made && SUCCEEDED(library->Append(static_cast<IFixtureClass *>(made.get()))))
            byName.emplace(name.utf16(), static_cast<IFixtureClass *>(made.get()));
    }
}

HRESULT ImportStrandLibrary(const std::string &path, IContainer *library, std::string *message,
                            WorkProgress *progress)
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
    ProgressStage(progress, "Reading the Strand fixture types");
    std::string reason;
    if (!ReadStrandLibrary(in, fixtures, &reason, progress, bytes.size()))
    {
        // Stopped by the user: nothing to tell.
        if (progress && reason.empty())
            return E_ABORT;
        if (message)
            *message = kStrandImportError;
        return E_FAIL;
    }
    ProgressStage(progress, "Adding the fixture types to the library");
    ApplyStrandFixtures(fixtures, library);
    return S_OK;
}

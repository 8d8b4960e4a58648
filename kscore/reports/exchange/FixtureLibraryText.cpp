#include "kscore/reports/exchange/FixtureLibraryText.h"

#include "kscore/lib/util/FileBytes.h"
#include "kscore/model/FixtureTextLibrary.h"
#include "kscore/reports/exchange/LibraryTypes.h"

namespace {
constexpr std::size_t kProgressEvery = 256;
} // namespace

#include <locale>
#include <set>
#include <sstream>
#include <unordered_set>

bool FixtureLibraryText(IContainer *types, std::string &text)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    bool whole = true;
    for (const COMPtr<IFixtureClass> &type : LibraryTypes(types))
    {
        FixtureClass *fixtureClass = AsFixtureClass(type.get());
        std::ostringstream block;
        block.imbue(std::locale::classic());
        if (!fixtureClass || FAILED(fixtureClass->WriteText(block)))
        {
            whole = false;
            continue;
        }
        out << block.str() << "\r\n\r\n";
    }
    text = out.str();
    return whole;
}

bool WriteFixtureLibraryText(const std::string &path, IContainer *types, std::string *message)
{
    std::string text;
    if (!FixtureLibraryText(types, text))
    {
        if (message)
            *message =
                "A fixture type of the library has a value with a line break: the library was not exported";
        return false;
    }
    if (!WriteFileBytes(path, text))
    {
        if (message)
            *message = "The fixture library could not be written to " + path;
        return false;
    }
    return true;
}

HRESULT ImportFixtureLibraryText(const std::string &path, IContainer *library, DWORD *added,
                                 std::string *message, WorkProgress *progress)
{
    if (added)
        *added = 0;
    if (message)
        message->clear();
    std::string bytes;
    if (!library || !ReadFileBytes(path, bytes))
    {
        if (message)
            *message = kOpenFileError;
        return E_FAIL;
    }
    ProgressStage(progress, "Reading the fixture types");
    std::istringstream in(bytes);
    std::vector<COMPtr<FixtureClass>> types;
    bool read = true;
    const HRESULT hr = ForEachFixtureTextBlock(
        in,
        [&](FixtureTextProperties &block) {
            const std::streamoff at = in.tellg();
            if (types.size() % kProgressEvery == 0 &&
                !ProgressAdvance(progress, at < 0 ? bytes.size() : static_cast<std::uint64_t>(at),
                                 bytes.size()))
                return false;
            COMPtr<FixtureClass> type(new FixtureClass(block));
            read = SUCCEEDED(type->ReadResult());
            types.push_back(std::move(type));
            return read;
        },
        nullptr);
    if (hr == E_ABORT && read)
        return E_ABORT;
    if (FAILED(hr) || !read)
    {
        if (message)
            *message = kFixtureImportError;
        return E_FAIL;
    }

    // The library's names once, so that each type read is looked up at once rather than along the library.
    ProgressStage(progress, "Adding the fixture types to the library");
    std::unordered_set<std::u16string> names;
    std::set<GUID> ids;
    for (const COMPtr<IFixtureClass> &type : LibraryTypes(library))
    {
        ORX::String name;
        if (SUCCEEDED(type->GetName(&name)))
            names.insert(name.utf16());
        const GUID *id = nullptr;
        if (SUCCEEDED(type->GetIdPtr(&id)) && id)
            ids.insert(*id);
    }
    std::vector<FixtureClass *> fresh;
    std::size_t nameless = 0;
    for (const COMPtr<FixtureClass> &type : types)
    {
        ORX::String name;
        type->GetName(&name);
        const std::string text = name.narrow();
        // A type must be found and shown by its name: one without a visible character is not added.
        if (text.find_first_not_of(" \t") == std::string::npos)
            ++nameless;
        else if (names.insert(name.utf16()).second)
            fresh.push_back(type.get());
    }
    // A type of a new name whose id the library (or an earlier type of the file) has already is a type of its
    // own: with one id, the lights of both would take one of them when their show is read again.
    SeparateSharedFixtureTypeIds(fresh, ids, "the file " + path);
    // The library's watchers hear of the new types once, not once a type.
    const bool many = fresh.size() > 1;
    if (many)
        library->SuspendNotifications(0);
    // No progress is told here: the library changes in one go, with no event handled in between.
    for (FixtureClass *type : fresh)
        if (SUCCEEDED(library->Append(static_cast<IFixtureClass *>(type))) && added)
            ++*added;
    if (many)
        library->SuspendNotifications(1);
    if (nameless == 0)
        return S_OK;
    if (message)
        *message = nameless == 1
                       ? std::string("A fixture type of the file has no name: it was not imported.")
                       : std::to_string(nameless) + " fixture types of the file have no name: they were not "
                                                    "imported.";
    return S_FALSE;
}

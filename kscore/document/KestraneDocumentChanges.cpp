// Whether the show stores anything its file does not hold: the show document's answer to the framework
// document's modified question, for the edits that a window writes straight into a stored object (a cue's
// notes typed into the cue list, a text of Show Properties, a period in Event Sources) as much as for those
// run on the undo history. See KestraneDocument.h (IStoredChanges) and docs/architecture.md.

#include "kscore/document/KestraneDocument.h"
#include "zaf/client/Diagnostics.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace {

using StoredDigest = KestraneDocument::StoredDigest;

// The bytes of the stream, or nothing when they cannot be read whole.
std::optional<std::vector<BYTE>> ReadStream(IStorage *storage, const char16_t *name)
{
    COMPtr<IStream> stream;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())) ||
        !stream)
        return std::nullopt;
    STATSTG stat;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return std::nullopt;
    std::vector<BYTE> bytes(static_cast<std::size_t>(stat.cbSize));
    ULONG read = 0;
    if (!bytes.empty() &&
        (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size()))
        return std::nullopt;
    return bytes;
}

// Every stream of the storage and of the storages in it, by name, so that the order in which a write made
// them does not count.
bool DigestStorage(IStorage *storage, const std::u16string &prefix, StoredDigest &digest)
{
    COMPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return false;
    std::vector<std::pair<std::u16string, DWORD>> names;
    for (;;)
    {
        STATSTG stat;
        ULONG fetched = 0;
        if (elements->Next(1, &stat, &fetched) != S_OK || fetched == 0)
            break;
        names.emplace_back(stat.pwcsName ? std::u16string(stat.pwcsName) : std::u16string(), stat.type);
        CoTaskMemFree(stat.pwcsName);
    }
    std::sort(names.begin(), names.end());
    for (const auto &[name, type] : names)
    {
        const std::u16string path = prefix + name;
        if (type == STGTY_STORAGE)
        {
            COMPtr<IStorage> inner;
            if (FAILED(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                            0, inner.put())) ||
                !inner || !DigestStorage(inner.get(), path + u"/", digest))
                return false;
            continue;
        }
        const std::optional<std::vector<BYTE>> bytes = ReadStream(storage, name.c_str());
        if (!bytes)
            return false;
        const std::string_view view(reinterpret_cast<const char *>(bytes->data()), bytes->size());
        digest.push_back({path, bytes->size(), std::hash<std::string_view>{}(view)});
    }
    return true;
}

} // namespace

std::optional<KestraneDocument::StoredDigest> KestraneDocument::StoredDigestNow()
{
    if (mClosed || !mEngine)
        return std::nullopt;
    COMPtr<IStorage> storage;
    if (FAILED(StgCreateMemoryStorage(storage.put())) || !storage ||
        !writeShow(storage.get(), ShowWrite::Comparison))
        return std::nullopt;
    StoredDigest digest;
    if (!DigestStorage(storage.get(), std::u16string(), digest))
        return std::nullopt;
    return digest;
}

HRESULT KestraneDocument::HasStoredChanges()
{
    if (!mStoredBaseline)
        return S_FALSE;
    const std::optional<StoredDigest> now = StoredDigestNow();
    if (!now)
    {
        // A show that cannot be written cannot be saved either; the question is the save's to answer.
        WriteDiagnosticLine(
            "KestraneDocument::HasStoredChanges: the show could not be written for the comparison");
        return S_FALSE;
    }
    return *now == *mStoredBaseline ? S_FALSE : S_OK;
}

HRESULT KestraneDocument::TakeStoredBaseline()
{
    if (mClosed)
        return S_FALSE;
    mStoredBaseline = StoredDigestNow();
    return mStoredBaseline ? S_OK : E_FAIL;
}

#include "tests/kscore/document/FixtureLibraryExercise.h"

#include "kscore/document/FixtureLibrary.h"
#include "kscore/model/FixtureClass.h"
#include "platform/CompoundFile.h"
#include "platform/Storage.h"
#include "tests/common/MemoryFile.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/zafcore/messages/ProcessFramework.h"

#include <algorithm>

namespace {

// How the library's document opens its file (ZAFFileStorageDocument): for reading, others kept from
// writing it meanwhile.
constexpr DWORD kOpenForReading = STGM_READ | STGM_SHARE_DENY_WRITE;

std::vector<std::string> NamesOf(IContainer *types)
{
    std::vector<std::string> names;
    DWORD count = 0;
    if (!types || FAILED(types->GetCount(&count)))
        return names;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        ORX::String name;
        if (SUCCEEDED(types->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type)
            type->GetName(&name);
        names.push_back(name.narrow());
    }
    return names;
}

// Whether the library, kept as the program keeps it, comes back from what it keeps: written into a
// storage, read from it with every type taken, and made into the same stream again.
bool KeptAsRead(FixtureLibrary &library)
{
    const std::vector<BYTE> stream = library.StreamBytes();
    COMPtr<IStorage> kept;
    if (stream.empty() || FAILED(StgCreateMemoryStorage(kept.put())) || !library.Write(kept.get()))
        return false;
    FixtureLibrary again;
    std::size_t reports = 0;
    again.SetReporter([&reports](const ORX::String &) { ++reports; });
    if (!again.Read(kept.get()))
        return false;
    const std::vector<std::string> names = NamesOf(again.GetFixtureClasses());
    return !again.ReadFailed() && reports == 0 && names == NamesOf(library.GetFixtureClasses()) &&
           again.StreamBytes() == stream && !again.Changed();
}

// Whether a library that did not read refuses to be saved, whatever changed in it since: the file it could
// not read must keep its bytes.
bool SaveRefused(FixtureLibrary &library)
{
    COMPtr<FixtureClass> added(new FixtureClass);
    added->Name().SetText(ORX::String("Added after the failed read"), true);
    library.AddFixtureClass(added.get());
    COMPtr<IStorage> elsewhere;
    return !library.Changed() && !library.TakeChange() &&
           SUCCEEDED(StgCreateMemoryStorage(elsewhere.put())) && !library.Write(elsewhere.get());
}

} // namespace

Bytes FixtureLibraryFileOf(const Bytes &bytes)
{
    const std::span<const BYTE> signature = CompoundFileSignature();
    if (bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin()))
        return bytes;
    const std::shared_ptr<StorageNode> root = StorageNode::MakeStorage();
    const std::shared_ptr<StorageNode> stream = StorageNode::MakeStream(FixtureLibrary::kStreamName);
    stream->data = bytes;
    root->children.push_back(stream);
    Bytes image;
    if (FAILED(WriteCompoundFile(*root, image)))
        image.clear();
    return image;
}

FixtureLibraryOutcome ExerciseFixtureLibraryFile(const Bytes &bytes)
{
    // The fixture types' class objects, as the program registers them at start.
    RegisterModelTestClasses();
    FixtureLibraryOutcome outcome;
    const Bytes image = FixtureLibraryFileOf(bytes);
    if (image.empty())
        return outcome;
    static MemoryFile *const file = new MemoryFile("library");
    const std::string &path = file->Hold(image.data(), image.size());
    COMPtr<IStorage> storage;
    if (FAILED(
            StgOpenStorage(ORX::String(path).utf16(), nullptr, kOpenForReading, nullptr, 0, storage.put())) ||
        !storage)
        return outcome;
    outcome.opened = true;

    FixtureLibrary library;
    library.SetReporter([&outcome](const ORX::String &) { ++outcome.reports; });
    library.Read(storage.get());
    // The library's document holds no more than the bytes read once it has read them.
    storage.reset();
    // The first use: whichever window or show asks first takes the types through the library's container.
    outcome.names = NamesOf(library.GetFixtureClasses());
    outcome.read = !library.ReadFailed();
    if (outcome.read)
        outcome.keptAsRead = KeptAsRead(library);
    else
        outcome.saveRefused = SaveRefused(library);
    return outcome;
}

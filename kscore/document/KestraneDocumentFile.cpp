// The show file: the show document's Write and Read over the show's compound file.
//
// Root storage: the framework's sections of the document ("WindS", "DocSettings" with the settings
// "Protection" and "CuesLocked", "Macros", "ChildDocs"), then "Main" (u32 5, the engine's part, the cue
// manager's part, the plan's drawing, the hot keys, the cue palette), "LightLibrary" (u32 0, the global
// fixture library's types and any type the show's lights use that the library no longer holds),
// "ShowSettings" (u32 1, seven texts, two switches), "ToDo" (u32 1, the to-do list) and "RecordedLayouts"
// (below). A file without "ToDo" has an empty to-do list; one without "ShowSettings" keeps the show's
// defaults.
//
// "RecordedLayouts" names the attribute table each channel's value block follows where the lights of one
// fixture type id follow more than one table (lights placed before and after the type changed its
// attributes): u32 version 1, the tables "LightLibrary" does not hold (a container of fixture types), u32
// N, then N entries of u32 channel key, u32 block size, the 16 bytes of the type's id and u32 table (0: the
// type "LightLibrary" holds for the id; i: the i-th type of the stream's container). A channel of an id
// no entry names follows the type "LightLibrary" holds for its id. The stream is the file's only record of
// which table a block follows; the blocks and "LightLibrary" are written as without it, so that a reader
// that knows no such stream (the reader opens its streams by name and never looks at one it does not know)
// reads the file as it always did, and such a program's save, which writes a new file, leaves none behind.
// An entry whose channel no longer has that key, type id or block size is not taken. A file without the
// stream leaves each block's table to be told from the block: the show's copy of the type where the block
// fits it, else the type as it is now; a block neither tells is named in the boot log.
//
// A save writes every part or fails: the storage base then commits nothing, so the file on disk stays as
// it was. A read that meets a newer version or damage anywhere shows the reading error with its cause and
// answers false; the file-document base then discards the show.

#include "kscore/document/ContainerStreams.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IPersistObject.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zaf/interfaces/IStoredChanges.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr char16_t kMainStream[] = u"Main";
constexpr char16_t kLightLibraryStream[] = u"LightLibrary";
constexpr char16_t kShowSettingsStream[] = u"ShowSettings";
constexpr char16_t kToDoStream[] = u"ToDo";
constexpr char16_t kRecordedLayoutsStream[] = u"RecordedLayouts";
// Only in the comparison's storage, never in a file: the show's protection level and cue lock, which the file
// keeps among the views' layouts in the framework's settings.
constexpr char16_t kComparedSettingsStream[] = u"ComparedSettings";
constexpr DWORD kMainVersion = 5;
// "Main" from this version on carries the layered drawing's own form, the hot keys and the cue palette.
constexpr DWORD kLayeredDrawingSince = 4;
constexpr DWORD kLabelFieldsSince = 5;
constexpr DWORD kLightLibraryVersion = 0;
constexpr DWORD kShowSettingsVersion = 1;
constexpr DWORD kToDoVersion = 1;
constexpr DWORD kRecordedLayoutsVersion = 1;
// A "RecordedLayouts" entry's table: the type "LightLibrary" holds for the id.
constexpr DWORD kStoredTypeTable = 0;
// Only in the comparison's: the type itself as the library holds it, which the comparison does not write.
constexpr DWORD kTypeItselfTable = 0xFFFFFFFF;
// The keys of the show document in the object map of "Main"; the channel map's is ChannelMap::kObjectId.
constexpr DWORD kDocumentObjectKey = 0x80000000;
const char kReadError[] = "An Error was encountered while reading the file";

SettingsKey ProtectionKey()
{
    return SettingsKey(ORX::String("Protection"), nullptr);
}

SettingsKey CuesLockedKey()
{
    return SettingsKey(ORX::String("CuesLocked"), nullptr);
}

// The output stream of that name, made new in the storage; null when it cannot be made.
COMPtr<IBinOutStream> CreateStream(IStorage *storage, const char16_t *name)
{
    COMPtr<IBinOutStream> stream;
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    if (!streams || FAILED(streams->CreateOnStorage(storage, name, stream.put())))
        stream.reset();
    return stream;
}

// Opens the stream of that name into the reading context, sharing the context's object map when given one;
// false when the storage has no such stream. A stream whose tables are damaged throws XORX.
bool OpenStream(IStorage *storage, const char16_t *name, BinInStreamReader &context, bool shareMap)
{
    IBinInStreamClass *streams = GetBinInStreamClass();
    COMPtr<IBinInStream> stream;
    if (!streams ||
        FAILED(streams->CreateOnStorage(shareMap ? context.ObjectMap() : nullptr, storage, name,
                                        stream.put())) ||
        !stream)
        return false;
    context.Attach(stream.get());
    return SUCCEEDED(stream->GetStatus());
}

// Whether the storage holds an element of that name.
bool HasElement(IStorage *storage, const char16_t *name)
{
    COMPtr<IStream> stream;
    return SUCCEEDED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()));
}

// A failed part of a read stops the whole read as damage.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw XORX(hr, nullptr);
}

// A failed part of a write fails the save; later parts are not written.
class WriteSteps
{
public:
    template <class Call> void operator()(Call &&call)
    {
        if (SUCCEEDED(mResult))
            mResult = call();
    }
    HRESULT Result() const { return mResult; }

private:
    HRESULT mResult = S_OK;
};

HRESULT Finish(IBinOutStream *stream, HRESULT result)
{
    return FAILED(result) ? result : stream->GetStatus();
}

// The error the user is shown, with what made the file unreadable.
ORX::String ReadErrorText(const ORX::String &cause)
{
    ORX::String text(kReadError);
    if (!cause.empty())
        text += ORX::String("\n\n") + cause;
    return text;
}

ORX::String CauseOf(const XORX &error)
{
    if (error.hr == kNewerStoredVersion)
        return ORX::String("The file was written by a newer version of Kestrane.");
    ORX::String cause("The file is damaged.");
    if (!error.message.empty())
        cause += ORX::String(" ") + error.message;
    return cause;
}

// The first type of each of the ids among the types, found in one pass along them: a show's types are a
// copy of a library of up to tens of thousands of types.
std::map<GUID, COMPtr<IFixtureClass>> FirstTypesOfIds(IContainer *types, const std::set<GUID> &ids)
{
    std::map<GUID, COMPtr<IFixtureClass>> found;
    DWORD held = 0;
    if (types && !ids.empty())
        types->GetCount(&held);
    for (DWORD i = 0; i < held && found.size() < ids.size(); ++i)
    {
        COMPtr<IFixtureClass> type;
        const GUID *id = nullptr;
        if (SUCCEEDED(types->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type &&
            SUCCEEDED(type->GetIdPtr(&id)) && id && ids.count(*id))
            found.try_emplace(*id, type);
    }
    return found;
}

const FixtureAttributes *TableOf(IFixtureClass *type)
{
    FixtureAttributes *table = nullptr;
    if (!type || FAILED(type->GetAttributeTable(&table)))
        return nullptr;
    return table;
}

} // namespace

bool KestraneDocument::WriteStorage(IStorage *storage)
{
    return Write(storage);
}

bool KestraneDocument::ReadStorage(IStorage *storage)
{
    return Read(storage);
}

bool KestraneDocument::Write(IStorage *storage)
{
    return writeShow(storage, ShowWrite::File);
}

bool KestraneDocument::writeShow(IStorage *storage, ShowWrite purpose)
{
    if (!storage || !mEngine)
        return false;
    const bool file = purpose == ShowWrite::File;
    WriteSteps step;
    SHORT cuesLocked = 0;
    if (ICueManager *cues = GetCueManager())
        cues->GetCuesLocked(&cuesLocked);
    if (file)
    {
        COMPtr<ISettingsRegistrar> registrar = QueryAs<ISettingsRegistrar>(GetDocument());
        step([&] { return registrar ? S_OK : E_NOINTERFACE; });
        step([&] { return registrar->SetUint32(ProtectionKey().Get(), GetProtectionLevel()); });
        // The flag is signed: -1 is stored as 0xFFFFFFFF.
        step([&] {
            return registrar->SetUint32(CuesLockedKey().Get(),
                                        static_cast<DWORD>(static_cast<LONG>(cuesLocked)));
        });
        step([&] { return GetDocument() ? GetDocument()->SaveToStorage(storage) : E_FAIL; });
    }
    else
    {
        // The framework's sections that hold the show's data, and the two settings the show puts among the
        // views' layouts, compared as the show holds them.
        COMPtr<IStoredSections> sections = QueryAs<IStoredSections>(GetDocument());
        step([&] { return sections ? sections->SaveStoredSections(storage) : E_NOINTERFACE; });
        COMPtr<IBinOutStream> settings;
        step([&] {
            return (settings = CreateStream(storage, kComparedSettingsStream)) ? S_OK : STG_E_WRITEFAULT;
        });
        step([&] { return settings->WriteUInt32(GetProtectionLevel()); });
        step([&] { return settings->WriteUInt32(static_cast<DWORD>(static_cast<LONG>(cuesLocked))); });
        step([&] { return settings->GetStatus(); });
    }

    COMPtr<IBinOutStream> main;
    step([&] { return (main = CreateStream(storage, kMainStream)) ? S_OK : STG_E_WRITEFAULT; });
    step([&] { return main->WriteUInt32(kMainVersion); });
    step([&] { return mEngine->Write(main.get()); });

    step([&] { return file ? writeLightLibrary(storage) : writeShowOwnTypes(storage); });

    step([&] { return mCueManager->Get() ? mCueManager->Get()->Write(main.get()) : E_FAIL; });
    step([&] { return file ? mDrawing->Save(main.get()) : mDrawing->SaveWithoutViewState(main.get()); });
    step([&] { return mHotKeys.Write(main.get()); });
    step([&] { return WriteContainer(mCuePalette.get(), main.get()); });
    step([&] { return main->GetStatus(); });

    step([&] { return writeShowSettings(storage); });
    step([&] { return writeToDoItems(storage); });
    step([&] { return writeRecordedLayouts(storage, purpose); });
    return SUCCEEDED(step.Result());
}

HRESULT KestraneDocument::writeRecordedLayouts(IStorage *storage, ShowWrite purpose)
{
    COMPtr<IBinOutStream> stream = CreateStream(storage, kRecordedLayoutsStream);
    if (!stream)
        return STG_E_WRITEFAULT;
    const bool file = purpose == ShowWrite::File;
    const ChannelMap &map = mEngine->Channels();
    // The channels of each type id, in offset order.
    std::map<GUID, std::vector<const Channel *>> byId;
    for (const auto &channel : map.Channels())
    {
        IFixtureClass *type = channel->TableType();
        const auto *own = dynamic_cast<FixtureClass *>(type);
        const GUID *id = nullptr;
        if (channel->CompartmentCount() && type && !(own && own->IsPlaceholder()) &&
            SUCCEEDED(type->GetIdPtr(&id)) && id)
            byId[*id].push_back(channel.get());
    }
    // The type "LightLibrary" holds for each id: in the file, the first of that id among storedFixtureTypes
    // (the first channel's recorded copy, else the library's type, else the lights' own), which the reader
    // finds; in the comparison, whose "LightLibrary" holds none of the library's types, the recorded copy,
    // else the type itself.
    // Only an id whose lights follow more than one table is looked for: where they all follow one, that is
    // the table "LightLibrary" holds for the id.
    std::set<GUID> mixed;
    for (const auto &[id, channels] : byId)
        if (std::any_of(channels.begin(), channels.end(), [&](const Channel *channel) {
                return !Channel::SameLayout(TableOf(channel->LayoutType()),
                                            TableOf(channels.front()->LayoutType()));
            }))
            mixed.insert(id);
    std::map<GUID, COMPtr<IFixtureClass>> stored = map.RecordedTypes();
    if (file && !mixed.empty())
    {
        const std::map<GUID, COMPtr<IFixtureClass>> held = FirstTypesOfIds(storedFixtureTypes().get(), mixed);
        for (const auto &[id, type] : held)
            stored[id] = type;
    }
    COMPtr<IContainer> tables;
    CreateContainer(tables.put());
    if (!tables)
        return E_FAIL;
    std::vector<IFixtureClass *> written;
    struct Entry
    {
        DWORD key;
        DWORD byteSize;
        GUID id;
        DWORD table;
    };
    std::vector<Entry> entries;
    for (const auto &[id, channels] : byId)
    {
        const auto copy = stored.find(id);
        const FixtureAttributes *storedTable =
            TableOf(copy != stored.end() ? copy->second.get() : channels.front()->TableType());
        const auto followsStored = [&](const Channel *channel) {
            return Channel::SameLayout(TableOf(channel->LayoutType()), storedTable);
        };
        // An id whose lights all follow the stored type needs no entry: the reader takes that type.
        if (!mixed.count(id) || std::all_of(channels.begin(), channels.end(), followsStored))
            continue;
        const std::size_t first = written.size();
        for (const Channel *channel : channels)
        {
            DWORD table = kStoredTypeTable;
            if (!followsStored(channel))
            {
                IFixtureClass *layout = channel->LayoutType();
                if (!file && !channel->RecordedType())
                    table = kTypeItselfTable;
                else
                {
                    // One table of each layout of the id.
                    const auto same =
                        std::find_if(written.begin() + first, written.end(), [&](IFixtureClass *t) {
                            return Channel::SameLayout(TableOf(t), TableOf(layout));
                        });
                    if (same == written.end())
                    {
                        written.push_back(layout);
                        tables->Append(layout);
                        table = static_cast<DWORD>(written.size());
                    }
                    else
                        table = static_cast<DWORD>(same - written.begin()) + 1;
                }
            }
            entries.push_back({channel->Key(), channel->Definition().byteSize, id, table});
        }
    }
    WriteSteps step;
    step([&] { return stream->WriteUInt32(kRecordedLayoutsVersion); });
    step([&] { return WriteContainer(tables.get(), stream.get()); });
    step([&] { return stream->WriteUInt32(static_cast<DWORD>(entries.size())); });
    for (const Entry &entry : entries)
    {
        step([&] { return stream->WriteUInt32(entry.key); });
        step([&] { return stream->WriteUInt32(entry.byteSize); });
        step([&] { return stream->WriteBytes(&entry.id, sizeof entry.id); });
        step([&] { return stream->WriteUInt32(entry.table); });
    }
    return Finish(stream.get(), step.Result());
}

HRESULT KestraneDocument::writeLightLibrary(IStorage *storage)
{
    COMPtr<IBinOutStream> stream = CreateStream(storage, kLightLibraryStream);
    if (!stream)
        return STG_E_WRITEFAULT;
    WriteSteps step;
    step([&] { return stream->WriteUInt32(kLightLibraryVersion); });
    const COMPtr<IContainer> types = storedFixtureTypes();
    step([&] { return types ? WriteContainer(types.get(), stream.get()) : E_FAIL; });
    return Finish(stream.get(), step.Result());
}

COMPtr<IContainer> KestraneDocument::storedFixtureTypes()
{
    // A show made without a library carries an empty one, so that its file reads like any other.
    COMPtr<IContainer> library(GetFixtureLibraryTypes());
    if (!library)
        CreateContainer(library.put());
    if (!library)
        return {};
    // A type removed from the library while lights of the show use it goes with the show all the same:
    // without it the lights would read back with a stand-in whose attributes no longer fit their
    // channels. A stand-in itself (for a type already missing when the show was read) is no type to store.
    std::vector<COMPtr<IFixtureClass>> missing;
    IContainer *fixtures = GetFixtures();
    DWORD count = 0;
    if (fixtures)
        fixtures->GetCount(&count);
    // The ids of the library's types, and of those already found missing, taken once: a show's lights
    // looked up along a library of tens of thousands of types would cost every save their product.
    std::set<GUID> known;
    DWORD held = 0;
    if (count)
        library->GetCount(&held);
    for (DWORD i = 0; i < held; ++i)
    {
        COMPtr<IFixtureClass> type;
        const GUID *id = nullptr;
        if (SUCCEEDED(library->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type &&
            SUCCEEDED(type->GetIdPtr(&id)) && id)
            known.insert(*id);
    }
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixture> fixture;
        if (FAILED(fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid())) || !fixture)
            continue;
        IFixtureClass *type = fixture->GetFixtureClass();
        const auto *own = dynamic_cast<FixtureClass *>(type);
        const GUID *id = nullptr;
        if (!type || (own && own->IsPlaceholder()) || FAILED(type->GetIdPtr(&id)) || !id)
            continue;
        if (known.insert(*id).second)
            missing.emplace_back(type);
    }
    // A type that changed its attributes since lights' values were recorded with it is stored as the copy
    // those values were recorded with, in the type's place: the show's blocks keep that layout when read
    // again, and a reader that knows no recorded layouts reads it as a show's older copy of a library type.
    const std::map<GUID, COMPtr<IFixtureClass>> recorded =
        mEngine ? mEngine->Channels().RecordedTypes() : std::map<GUID, COMPtr<IFixtureClass>>();
    if (missing.empty() && recorded.empty())
        return library;
    COMPtr<IContainer> stored;
    CreateContainer(stored.put());
    if (!stored)
        return {};
    const auto append = [&](IFixtureClass *type) {
        const GUID *id = nullptr;
        const auto copy = type && SUCCEEDED(type->GetIdPtr(&id)) && id ? recorded.find(*id) : recorded.end();
        stored->Append(copy == recorded.end() ? type : copy->second.get());
    };
    held = 0;
    library->GetCount(&held);
    for (DWORD i = 0; i < held; ++i)
    {
        COMPtr<IFixtureClass> type;
        if (SUCCEEDED(library->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type)
            append(type.get());
    }
    for (const COMPtr<IFixtureClass> &type : missing)
        append(type.get());
    return stored;
}

HRESULT KestraneDocument::writeShowOwnTypes(IStorage *storage)
{
    COMPtr<IBinOutStream> stream = CreateStream(storage, kLightLibraryStream);
    if (!stream)
        return STG_E_WRITEFAULT;
    WriteSteps step;
    step([&] { return stream->WriteUInt32(kLightLibraryVersion); });
    COMPtr<IContainer> own;
    CreateContainer(own.put());
    step([&] { return own ? S_OK : E_FAIL; });
    // The library's types are kept in the library's own file whenever they change, so they are not the show's
    // to compare; what the show alone holds is the types its lights use that the library lacks. While the
    // library's types still wait to be taken no light can hold such a type (a show read from a file took them
    // to merge its own, and a light added since took its type from the library), and the comparison does not
    // take them: it would make the program read the whole library for a question about the show.
    if (own && !(mClass && mClass->IsFixtureLibraryPending()))
    {
        std::vector<COMPtr<IFixtureClass>> types;
        std::set<GUID> used;
        IContainer *fixtures = GetFixtures();
        DWORD count = 0;
        if (fixtures)
            fixtures->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixture> fixture;
            if (FAILED(fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid())) || !fixture)
                continue;
            IFixtureClass *type = fixture->GetFixtureClass();
            const auto *made = dynamic_cast<FixtureClass *>(type);
            const GUID *id = nullptr;
            if (!type || (made && made->IsPlaceholder()) || FAILED(type->GetIdPtr(&id)) || !id)
                continue;
            if (used.insert(*id).second)
                types.emplace_back(type);
        }
        // One pass along the library (read as it stands, never taken here) strikes the ids it holds.
        IContainer *library = GetFixtureLibraryToFollow();
        DWORD held = 0;
        if (library && !used.empty())
            library->GetCount(&held);
        for (DWORD i = 0; i < held && !used.empty(); ++i)
        {
            COMPtr<IFixtureClass> type;
            const GUID *id = nullptr;
            if (SUCCEEDED(library->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type &&
                SUCCEEDED(type->GetIdPtr(&id)) && id)
                used.erase(*id);
        }
        for (const COMPtr<IFixtureClass> &type : types)
        {
            const GUID *id = nullptr;
            if (SUCCEEDED(type->GetIdPtr(&id)) && id && used.count(*id))
                own->Append(type.get());
        }
    }
    // The copies that blocks keep the layout of are the show's to store as well (see storedFixtureTypes).
    if (own && mEngine)
        for (const auto &[id, type] : mEngine->Channels().RecordedTypes())
            own->Append(type.get());
    step([&] { return WriteContainer(own.get(), stream.get()); });
    return Finish(stream.get(), step.Result());
}

HRESULT KestraneDocument::writeShowSettings(IStorage *storage)
{
    COMPtr<IBinOutStream> stream = CreateStream(storage, kShowSettingsStream);
    if (!stream)
        return STG_E_WRITEFAULT;
    WriteSteps step;
    step([&] { return stream->WriteUInt32(kShowSettingsVersion); });
    for (const ADJ::StringAdjuster *text : showSettingsTexts())
        step([&] { return WriteString(stream.get(), text->Text()); });
    step([&] { return stream->WriteUInt8(mKeepBackupHistory.Value() != 0 ? 1 : 0); });
    step([&] { return stream->WriteUInt8(mAutomaticBackups.Value() != 0 ? 1 : 0); });
    return Finish(stream.get(), step.Result());
}

HRESULT KestraneDocument::writeToDoItems(IStorage *storage)
{
    COMPtr<IBinOutStream> stream = CreateStream(storage, kToDoStream);
    if (!stream)
        return STG_E_WRITEFAULT;
    WriteSteps step;
    step([&] { return stream->WriteUInt32(kToDoVersion); });
    step([&] { return WriteContainer(mToDoItems.get(), stream.get()); });
    return Finish(stream.get(), step.Result());
}

std::array<ADJ::StringAdjuster *, 7> KestraneDocument::showSettingsTexts()
{
    return {mShowInformation[0].get(), mShowInformation[1].get(), mShowInformation[2].get(),
            mShowInformation[3].get(), mShowInformation[4].get(), &mBackupLocation1,
            &mBackupLocation2};
}

bool KestraneDocument::Read(IStorage *storage)
{
    WriteDiagnosticLine("KestraneDocument::Read");
    if (!storage || !mEngine)
        return false;
    try
    {
        if (!GetDocument())
            return false;
        Check(GetDocument()->LoadFromStorage(storage));
        if (COMPtr<ISettingsRegistrar> registrar = QueryAs<ISettingsRegistrar>(GetDocument()))
        {
            DWORD value = 0;
            if (registrar->GetUint32(ProtectionKey().Get(), &value) == S_OK)
                SetProtectionLevel(value);
            if (registrar->GetUint32(CuesLockedKey().Get(), &value) == S_OK)
                if (ICueManager *cues = GetCueManager())
                    cues->SetCuesLocked(static_cast<SHORT>(value & 0xFFFF));
        }
        readShow(storage);
        // What was read is what the file holds: the comparison of what the show stores starts from it.
        TakeStoredBaseline();
    }
    catch (const XORX &error)
    {
        // Told here, with the cause: the open's caller is told so and shows no box of its own.
        if (showWarning(ReadErrorText(CauseOf(error))))
            ReadFailureTold();
        return false;
    }
    catch (const NeedAppUpdate &)
    {
        if (showWarning(ReadErrorText(CauseOf(XORX(kNewerStoredVersion, nullptr)))))
            ReadFailureTold();
        return false;
    }
    return true;
}

void KestraneDocument::readShow(IStorage *storage)
{
    BinInStreamReader context;
    if (!context.ObjectMap())
        throw XORX(E_FAIL, nullptr);
    COMPtr<IUnknown> document(QueryAs<IPersistObject2>(static_cast<IKestraneDocument *>(this)).get());
    if (!document)
        document = COMPtr<IUnknown>(static_cast<IKestraneDocument *>(this));
    context.ObjectMap()->Add(kDocumentObjectKey, document.get());
    COMPtr<IUnknown> channels(
        QueryAs<IPersistObject2>(static_cast<IChannelMap *>(&mEngine->Channels())).get());
    if (!channels)
        channels = COMPtr<IUnknown>(static_cast<IChannelMap *>(&mEngine->Channels()));
    context.ObjectMap()->Add(ChannelMap::kObjectId, channels.get());
    if (!OpenStream(storage, kMainStream, context, true))
        throw XORX(STG_E_FILENOTFOUND, nullptr);
    IBinInStream *main = context.Stream();
    DWORD version = 0;
    Check(main->ReadUInt32(&version));
    if (version > kMainVersion)
        throw XORX(kNewerStoredVersion, nullptr);

    // The show's own types are held until its lights have found theirs: without a library to join (or
    // where the library has none of that id) they would otherwise be gone before the lights are read.
    const COMPtr<IContainer> showTypes = mergeLightLibrary(storage);

    // A light of a type the library now defines otherwise than the show's copy of it was recorded with that
    // copy: its channel keeps the copy's layout of its values (the library's type gives their DMX offsets).
    // Where the file names the table a channel's block follows (lights of one id placed under more than one
    // table), that table is taken.
    struct RecordedCopies
    {
        ChannelMap &map;
        ~RecordedCopies()
        {
            map.SetRecordedCopies({});
            map.SetLayoutRecord({});
        }
    } copies{mEngine->Channels()};
    copies.map.SetRecordedCopies(recordedCopies(showTypes.get()));
    readRecordedLayouts(storage, showTypes.get());
    WriteDiagnosticLine("KestraneDocument::Read, About to read engine");
    Check(mEngine->Read(context));
    // The interfaces read are this show's output only while it is the live show.
    if (IsLive())
        mEngine->ClaimDrivers(false);
    WriteDiagnosticLine("KestraneDocument::Read, About to read cues");
    ICueManager *cues = GetCueManager();
    Check(cues ? cues->Read(main) : E_FAIL);
    WriteDiagnosticLine("KestraneDocument::Read, CueManager read");

    if (version < kLayeredDrawingSince)
    {
        AddDefaultLayers();
        Check(mDrawing->LoadItems(main));
        return;
    }
    Check(mDrawing->Load(main));
    if (version < kLabelFieldsSince)
        AddDefaultInformationFields();
    Check(mHotKeys.Read(main));
    Check(ReadContainer(mCuePalette.get(), main));

    BinInStreamReader settings;
    if (OpenStream(storage, kShowSettingsStream, settings, false))
        readShowSettings(settings);
    readToDoItems(storage);

    if (LiveDocumentCount() == 1)
        MakeLive();
}

COMPtr<IContainer> KestraneDocument::mergeLightLibrary(IStorage *storage)
{
    BinInStreamReader context;
    if (!OpenStream(storage, kLightLibraryStream, context, false))
        throw XORX(STG_E_FILENOTFOUND, nullptr);
    DWORD ignored = 0;
    Check(context->ReadUInt32(&ignored));
    // The library's types are taken before the show's are made. A light finds its type as the oldest living
    // type of its id: the show's copies, made first, would be older than the library's own, and the show's
    // lights (and those of every show opened while they live) would keep a copy that is no longer the
    // library's, at its old addresses, shared with no light made since and deaf to every edit of the type.
    IContainer *library = GetFixtureLibraryTypes();
    COMPtr<IContainer> loaded;
    CreateContainer(loaded.put());
    Check(loaded ? ReadContainer(loaded.get(), context.Stream()) : E_FAIL);
    // Two of the show's types of one id (a copy made so before copies had ids of their own) stay two types:
    // one is given an id of its own, made as the library makes it when it reads the two, so that opening the
    // show again adds no type. The one that keeps the id is the one of the name of the library's type of
    // that id, which the lights of the show take: kept by the other (the show may hold the copy first), the
    // library's type would win over it, the copy would be lost and the library's type come in a second time
    // under the id given. Without the library's type of the id, the first keeps it.
    {
        std::vector<FixtureClass *> types;
        DWORD held = 0;
        loaded->GetCount(&held);
        std::set<GUID> seen;
        std::set<GUID> repeated;
        for (DWORD i = 0; i < held; ++i)
        {
            COMPtr<IFixtureClass> type;
            if (SUCCEEDED(loaded->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type)
                if (auto *own = dynamic_cast<FixtureClass *>(type.get()))
                {
                    types.push_back(own);
                    if (!seen.insert(own->Guid()).second)
                        repeated.insert(own->Guid());
                }
        }
        // The library's names of the ids the show holds more than once, found in one pass along it.
        std::map<GUID, std::u16string> keepers;
        DWORD count = 0;
        if (library && !repeated.empty())
            library->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureClass> type;
            const GUID *id = nullptr;
            ORX::String name;
            if (SUCCEEDED(library->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type &&
                SUCCEEDED(type->GetIdPtr(&id)) && id)
                if (repeated.count(*id) && SUCCEEDED(type->GetName(&name)))
                    keepers.try_emplace(*id, name.utf16());
        }
        std::set<GUID> ids;
        const std::string path = GetPath().narrow();
        SeparateSharedFixtureTypeIds(types, ids, path.empty() ? std::string("the show") : "the show " + path,
                                     keepers);
    }
    if (!library)
        return loaded;
    // The library's ids once: a show carries a copy of the whole library, and looking each of its types up
    // along the library would cost the product of the two.
    const auto idOf = [](IContainer *types, DWORD i, COMPtr<IFixtureClass> &type) -> const GUID * {
        const GUID *id = nullptr;
        if (FAILED(types->GetItemAs(i, IFixtureClass::iid, type.putVoid())) || !type ||
            FAILED(type->GetIdPtr(&id)))
            return nullptr;
        return id;
    };
    std::set<GUID> known;
    DWORD count = 0;
    library->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        if (const GUID *id = idOf(library, i, type))
            known.insert(*id);
    }
    count = 0;
    loaded->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        const GUID *id = idOf(loaded.get(), i, type);
        // The library's own definition of a type wins over the show's copy.
        if (id && known.insert(*id).second)
            library->Append(type.get());
    }
    return loaded;
}

std::map<GUID, COMPtr<IFixtureClass>> KestraneDocument::recordedCopies(IContainer *showTypes)
{
    std::map<GUID, COMPtr<IFixtureClass>> copies;
    DWORD count = 0;
    if (showTypes)
        showTypes->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        const GUID *id = nullptr;
        if (FAILED(showTypes->GetItemAs(i, IFixtureClass::iid, type.putVoid())) || !type ||
            FAILED(type->GetIdPtr(&id)) || !id)
            continue;
        // The type the show's lights of the id find; a copy that is that type itself recorded nothing else.
        FixtureClass *found = FindFixtureClassById(*id);
        if (found && static_cast<IFixtureClass *>(found) != type.get())
            copies.try_emplace(*id, type);
    }
    return copies;
}

void KestraneDocument::readRecordedLayouts(IStorage *storage, IContainer *showTypes)
{
    ChannelMap::LayoutRecord record;
    if (HasElement(storage, kRecordedLayoutsStream))
    {
        BinInStreamReader context;
        if (!OpenStream(storage, kRecordedLayoutsStream, context, false))
            throw XORX(STG_E_DOCFILECORRUPT, nullptr);
        ReadVersion(context, kRecordedLayoutsVersion);
        COMPtr<IContainer> tables;
        CreateContainer(tables.put());
        Check(tables ? ReadContainer(tables.get(), context.Stream()) : E_FAIL);
        DWORD count = 0;
        Check(context->ReadUInt32(&count));
        if (count > kMaxChannels * 4)
            throw XORX(STG_E_DOCFILECORRUPT, nullptr);
        struct Read
        {
            DWORD key = 0;
            ChannelMap::LayoutRecordEntry entry;
            DWORD table = 0;
        };
        std::vector<Read> entries(count);
        std::set<GUID> ids;
        for (Read &read : entries)
        {
            Check(context->ReadUInt32(&read.key));
            Check(context->ReadUInt32(&read.entry.byteSize));
            Check(context->ReadBytes(&read.entry.id, sizeof read.entry.id));
            Check(context->ReadUInt32(&read.table));
            ids.insert(read.entry.id);
        }
        // The show's stored types of the ids, of "LightLibrary".
        const std::map<GUID, COMPtr<IFixtureClass>> stored = FirstTypesOfIds(showTypes, ids);
        record.held = true;
        record.named = ids;
        for (Read &read : entries)
        {
            if (read.table == kStoredTypeTable)
            {
                const auto found = stored.find(read.entry.id);
                if (found != stored.end())
                    read.entry.table = found->second;
            }
            else
                tables->GetItemAs(read.table - 1, IFixtureClass::iid, read.entry.table.putVoid());
            // A channel of an entry without its table is told from its block, as without the record.
            if (read.entry.table)
                record.byKey.emplace(read.key, std::move(read.entry));
            else
                WriteDiagnosticLine("KestraneDocument::Read: the recorded layout of the channel of key ",
                                    read.key, " names a table the file does not hold");
        }
    }
    mEngine->Channels().SetLayoutRecord(std::move(record));
}

void KestraneDocument::readShowSettings(const BinInStreamReader &context)
{
    IBinInStream *stream = context.Stream();
    DWORD ignored = 0;
    Check(stream->ReadUInt32(&ignored));
    std::array<ORX::String, 7> texts;
    for (ORX::String &text : texts)
        Check(stream->ReadString(&text));
    BYTE keepHistory = 0;
    BYTE automatic = 0;
    Check(stream->ReadUInt8(&keepHistory));
    Check(stream->ReadUInt8(&automatic));
    const auto adjusters = showSettingsTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        adjusters[i]->AssignSilently(texts[i]);
    mKeepBackupHistory.SetClampedValue(keepHistory != 0 ? 1 : 0, true);
    mAutomaticBackups.SetClampedValue(automatic != 0 ? 1 : 0, true);
}

void KestraneDocument::readToDoItems(IStorage *storage)
{
    mToDoItems->Clear();
    if (!HasElement(storage, kToDoStream))
        return;
    BinInStreamReader context;
    if (!OpenStream(storage, kToDoStream, context, false))
        throw XORX(STG_E_DOCFILECORRUPT, nullptr);
    ReadVersion(context, kToDoVersion);
    Check(ReadContainer(mToDoItems.get(), context.Stream()));
}

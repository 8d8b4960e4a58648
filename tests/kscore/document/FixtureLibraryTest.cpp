// The shared fixture library and its file's stream: types found by exact name, read back in manufacturer
// order, a file without the stream, a stream that does not read (reported, and never replaced by a save
// of the library the program went on with), a show's types merged in by id, whether the types changed
// since the library was read or last kept in its file, and the progress of taking the types.

#include "kscore/document/FixtureLibrary.h"

#include "kscore/engine/EngineClassObjects.h"
#include "kscore/model/FixtureClass.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IBinStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr GUID Id(BYTE n)
{
    return GUID{0x5A1E0000u + n, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, n}};
}

COMPtr<FixtureClass> Type(const char *name, const char *manufacturer, BYTE id)
{
    COMPtr<FixtureClass> type(new FixtureClass);
    type->Name().SetText(ORX::String(name), true);
    type->Manufacturer().SetText(ORX::String(manufacturer), true);
    type->SetGuid(Id(id));
    return type;
}

std::vector<std::string> Names(const FixtureLibrary &library)
{
    std::vector<std::string> names;
    IContainer *types = library.GetFixtureClasses();
    DWORD count = 0;
    types->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        types->GetItemAs(i, IFixtureClass::iid, type.putVoid());
        ORX::String name;
        if (type)
            type->GetName(&name);
        names.push_back(name.narrow());
    }
    return names;
}

Bytes RawStream(IStorage *storage)
{
    COMPtr<IStream> stream;
    if (FAILED(storage->OpenStream(FixtureLibrary::kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return {};
    Bytes bytes;
    BYTE buffer[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    return bytes;
}

void WriteRawStream(IStorage *storage, const Bytes &bytes)
{
    COMPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(FixtureLibrary::kStreamName,
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put()),
              S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
}

class FixtureLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(TestFramework(), nullptr);
        RegisterEngineClassObjects();
        ASSERT_EQ(StgCreateMemoryStorage(storage.put()), S_OK);
    }

    // A library file's storage holding the types in the order given.
    void Save(std::initializer_list<COMPtr<FixtureClass>> types)
    {
        FixtureLibrary library;
        for (const auto &type : types)
            ASSERT_EQ(library.AddFixtureClass(type.get()), S_OK);
        ASSERT_TRUE(library.Write(storage.get()));
    }

    // The same, the library container's stored form written as it stands (the types in the order given, each
    // in its full form): a file an older program wrote.
    void SaveAsIs(const std::vector<COMPtr<FixtureClass>> &types)
    {
        COMPtr<IContainer> container;
        ASSERT_TRUE(CreateContainer(container.put()));
        for (const auto &type : types)
            ASSERT_EQ(container->Append(static_cast<IFixtureClass *>(type.get())), S_OK);
        COMPtr<IBinOutStream> stream;
        ASSERT_EQ(
            GetBinOutStreamClass()->CreateOnStorage(storage.get(), FixtureLibrary::kStreamName, stream.put()),
            S_OK);
        ASSERT_EQ(COMPtr<IPersistObject>(QueryAs<IPersistObject>(container.get()))->Save(stream.get()), S_OK);
    }

    COMPtr<IStorage> storage;
};

TEST_F(FixtureLibraryTest, TypesReadBackInManufacturerOrder)
{
    Save({Type("Z1", "Zeta", 1), Type("A1", "Acme", 2), Type("M1", "Mid", 3), Type("A2", "Acme", 4)});
    FixtureLibrary library;
    ASSERT_TRUE(library.Read(storage.get()));
    const std::vector<std::string> names = Names(library);
    ASSERT_EQ(names.size(), 4u);
    // Within one manufacturer the order is not kept.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()),
              (std::vector<std::string>{"M1", "Z1"}));
    EXPECT_TRUE((names[0] == "A1" && names[1] == "A2") || (names[0] == "A2" && names[1] == "A1"));

    // Saving writes that order back.
    COMPtr<IStorage> again;
    ASSERT_EQ(StgCreateMemoryStorage(again.put()), S_OK);
    ASSERT_TRUE(library.Write(again.get()));
    FixtureLibrary reread;
    ASSERT_TRUE(reread.Read(again.get()));
    EXPECT_EQ(Names(reread), names);

    // A type added goes at the library's end, and into the file under its manufacturer: the file is what its
    // types, read and kept again, make, byte for byte.
    ASSERT_EQ(library.AddFixtureClass(Type("A3", "Acme", 5).get()), S_OK);
    EXPECT_EQ(Names(library).back(), "A3");
    COMPtr<IStorage> added;
    ASSERT_EQ(StgCreateMemoryStorage(added.put()), S_OK);
    ASSERT_TRUE(library.Write(added.get()));
    FixtureLibrary readAgain;
    ASSERT_TRUE(readAgain.Read(added.get()));
    const std::vector<std::string> withAdded = Names(readAgain);
    ASSERT_EQ(withAdded.size(), 5u);
    EXPECT_EQ(withAdded[2], "A3");
    EXPECT_EQ(readAgain.StreamBytes(), RawStream(added.get()));
    EXPECT_FALSE(readAgain.Changed());
}

TEST_F(FixtureLibraryTest, AFileWithoutTheStreamIsAnEmptyLibrary)
{
    FixtureLibrary library;
    EXPECT_TRUE(library.Read(storage.get()));
    EXPECT_TRUE(Names(library).empty());
    EXPECT_FALSE(library.ReadFailed());
    EXPECT_EQ(library.FindFixtureClass(ORX::String("Anything")), nullptr);
}

TEST_F(FixtureLibraryTest, NamesAreFoundExactlyAndTheFirstOfTwoWins)
{
    FixtureLibrary library;
    COMPtr<FixtureClass> first = Type("Par 64", "Acme", 1);
    COMPtr<FixtureClass> second = Type("Par 64", "Acme", 2);
    library.AddFixtureClass(first.get());
    library.AddFixtureClass(second.get());
    library.AddFixtureClass(Type("par 64", "Acme", 3).get());
    struct Case
    {
        const char *name;
        IFixtureClass *expected;
    };
    const Case cases[] = {
        {"Par 64", first.get()},
        {"PAR 64", nullptr},
        {"Par 6", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(library.FindFixtureClass(ORX::String(c.name)), c.expected) << c.name;
}

TEST_F(FixtureLibraryTest, AStreamThatDoesNotReadIsReportedAndNeverSavedOver)
{
    Save({Type("Z1", "Zeta", 1), Type("A1", "Acme", 2)});
    const Bytes whole = RawStream(storage.get());
    ASSERT_GT(whole.size(), 40u);
    struct Case
    {
        const char *name;
        Bytes stream;
    };
    const Case cases[] = {
        {"cut in half", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
        {"no bytes", Bytes{}},
        {"not a stream", Hex("DE AD BE EF 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10")},
    };
    for (const Case &c : cases)
    {
        COMPtr<IStorage> damaged;
        ASSERT_EQ(StgCreateMemoryStorage(damaged.put()), S_OK);
        WriteRawStream(damaged.get(), c.stream);
        FixtureLibrary library;
        std::vector<std::string> reports;
        library.SetReporter([&](const ORX::String &text) { reports.push_back(text.narrow()); });
        EXPECT_FALSE(library.Read(damaged.get())) << c.name;
        EXPECT_TRUE(library.ReadFailed()) << c.name;
        EXPECT_TRUE(Names(library).empty()) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].rfind("The fixture library could not be read", 0), 0u) << reports[0];

        // The program goes on with an empty library; saving it would lose every type of the file.
        library.AddFixtureClass(Type("New", "Acme", 9).get());
        EXPECT_FALSE(library.Write(damaged.get())) << c.name;
        EXPECT_EQ(RawStream(damaged.get()), c.stream) << c.name;
    }
}

TEST_F(FixtureLibraryTest, AShowsTypeOfAKnownIdKeepsTheLibrarysOwn)
{
    FixtureLibrary library;
    library.AddFixtureClass(Type("Library Par", "Acme", 1).get());
    COMPtr<IContainer> fromShow;
    CreateContainer(fromShow.put());
    fromShow->Append(static_cast<IFixtureClass *>(Type("Show Par", "Acme", 1).get()));
    fromShow->Append(static_cast<IFixtureClass *>(Type("Show Spot", "Acme", 2).get()));
    EXPECT_EQ(library.MergeFixtureClasses(fromShow.get()), 1u);
    EXPECT_EQ(Names(library), (std::vector<std::string>{"Library Par", "Show Spot"}));
}

// A library file holding types of one id (copies made with Create Copy kept their source's id): each stays a
// type of its own. The first keeps the id; a later one gets an id made from its id and name, the same at
// every read, told in the log; the library counts as changed, so that the ids reach the file.
TEST_F(FixtureLibraryTest, TypesOfOneIdInTheFileStayTypesOfTheirOwnWithIdsOfTheirOwn)
{
    Save({Type("Alpha", "Acme", 1), Type("Copy777", "Acme", 1), Type("Beta", "Bolt", 2),
          Type("Alpha", "Bolt", 1)});
    const auto idsByName = [](const FixtureLibrary &library) {
        std::vector<std::pair<std::string, GUID>> ids;
        IContainer *types = library.GetFixtureClasses();
        DWORD count = 0;
        types->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureClass> type;
            types->GetItemAs(i, IFixtureClass::iid, type.putVoid());
            ORX::String name;
            ORX::String manufacturer;
            GUID id{};
            type->GetName(&name);
            type->GetManufacturer(&manufacturer);
            type->GetGuid(&id);
            ids.emplace_back(manufacturer.narrow() + " " + name.narrow(), id);
        }
        std::sort(ids.begin(), ids.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return ids;
    };

    PublishedBootLog log;
    FixtureLibrary library;
    ASSERT_TRUE(library.Read(storage.get()));
    const std::vector<std::pair<std::string, GUID>> read = idsByName(library);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].first, "Acme Alpha");
    EXPECT_EQ(read[0].second, Id(1)) << "the first of the id keeps it";
    EXPECT_EQ(read[3].first, "Bolt Beta");
    EXPECT_EQ(read[3].second, Id(2));
    std::set<GUID> distinct;
    for (const auto &[name, id] : read)
        distinct.insert(id);
    EXPECT_EQ(distinct.size(), 4u) << "two types share an id";
    EXPECT_TRUE(library.Changed()) << "the ids given would not reach the file";
    std::size_t told = 0;
    for (const std::string &line : log.Lines())
        if (line.find("of the fixture library had the id") != std::string::npos)
            ++told;
    EXPECT_EQ(told, 2u);

    // Read again, the file gives the same ids; written, the ids read back as they are.
    FixtureLibrary again;
    ASSERT_TRUE(again.Read(storage.get()));
    EXPECT_EQ(idsByName(again), read);
    COMPtr<IStorage> written;
    ASSERT_EQ(StgCreateMemoryStorage(written.put()), S_OK);
    ASSERT_TRUE(library.Write(written.get()));
    FixtureLibrary reread;
    ASSERT_TRUE(reread.Read(written.get()));
    EXPECT_EQ(idsByName(reread), read);
    EXPECT_FALSE(reread.Changed());
}

// A stream whose library container names one type twice (a reference to a type read before it, which the
// program never writes, as it writes each type whole) holds that type once: at two places, an edit of one
// would be an edit of the other, and the library written would hold two copies that the next read makes two
// types of. Read, it counts as unchanged, and kept, it reads back as it was.
TEST_F(FixtureLibraryTest, ATypeTheFileNamesTwiceIsOneType)
{
    const COMPtr<FixtureClass> spot = Type("Spot", "Acme", 1);
    SaveAsIs({spot, Type("Par", "Bolt", 2), spot});

    FixtureLibrary library;
    ASSERT_TRUE(library.Read(storage.get()));
    EXPECT_EQ(Names(library), (std::vector<std::string>{"Spot", "Par"}));
    EXPECT_FALSE(library.ReadFailed());
    EXPECT_FALSE(library.Changed());

    COMPtr<IStorage> kept;
    ASSERT_EQ(StgCreateMemoryStorage(kept.put()), S_OK);
    ASSERT_TRUE(library.Write(kept.get()));
    FixtureLibrary again;
    ASSERT_TRUE(again.Read(kept.get()));
    EXPECT_EQ(Names(again), Names(library));
    EXPECT_EQ(again.StreamBytes(), library.StreamBytes());
    EXPECT_FALSE(again.Changed());
}

// A library read from its file has not changed; any change to its types (a field of one, a type added or
// removed, from whatever window) has, until it is kept in the file; a change put back is none. The same for a
// file the program wrote and for one an older program wrote, in another order and form (which its types, kept
// again unchanged, would not make byte for byte).
TEST_F(FixtureLibraryTest, ALibraryHasChangedWhenItsTypesDifferFromTheFileUntilTheyAreKept)
{
    struct Case
    {
        const char *name;
        std::function<void(FixtureLibrary &, FixtureClass &)> change;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](FixtureLibrary &, FixtureClass &) {}, false},
        {"a manufacturer typed",
         [](FixtureLibrary &, FixtureClass &type) { type.Manufacturer().SetText("Acme", true); }, true},
        {"a weight typed", [](FixtureLibrary &, FixtureClass &type) { type.Weight().SetDouble(12.5, true); },
         true},
        {"a picture chosen",
         [](FixtureLibrary &, FixtureClass &type) { type.SetImage(ORX::String("par.png")); }, true},
        {"a type added",
         [](FixtureLibrary &library, FixtureClass &) { library.AddFixtureClass(Type("Spot", "", 3).get()); },
         true},
        {"a type removed",
         [](FixtureLibrary &library, FixtureClass &type) {
             library.GetFixtureClasses()->Remove(static_cast<IFixtureClass *>(&type));
         },
         true},
        {"a manufacturer typed and put back",
         [](FixtureLibrary &, FixtureClass &type) {
             type.Manufacturer().SetText("Acme", true);
             type.Manufacturer().SetText("", true);
         },
         false},
    };
    for (const bool programOrder : {true, false})
    {
        if (programOrder)
            Save({Type("Fresnel", "Acme", 2), Type("Par 64", "", 1)});
        else
            SaveAsIs({Type("Fresnel", "Acme", 2), Type("Par 64", "", 1)});
        const std::string file = programOrder ? "program's file: " : "an older program's file: ";
        for (const Case &c : cases)
        {
            FixtureLibrary library;
            ASSERT_TRUE(library.Read(storage.get())) << file << c.name;
            EXPECT_FALSE(library.Changed()) << file << c.name << ": as read";
            COMPtr<FixtureClass> par(
                dynamic_cast<FixtureClass *>(library.FindFixtureClass(ORX::String("Par 64"))));
            ASSERT_TRUE(par) << file << c.name;
            c.change(library, *par.get());
            EXPECT_EQ(library.Changed(), c.changed) << file << c.name;
            // Asked again, the answer stays.
            EXPECT_EQ(library.Changed(), c.changed) << file << c.name << ": asked again";
            const std::shared_ptr<const std::vector<BYTE>> change = library.TakeChange();
            EXPECT_EQ(change != nullptr, c.changed) << file << c.name;
            if (change)
                EXPECT_EQ(*change, library.StreamBytes()) << file << c.name;
            EXPECT_FALSE(library.Changed()) << file << c.name << ": taken";
            library.MarkKept();
            EXPECT_FALSE(library.Changed()) << file << c.name << ": kept";
        }
    }
    EXPECT_FALSE(FixtureLibrary().Changed()) << "a new library";
}

// What goes to the file after a change is taken once, as it would be written into a storage; a change whose
// write failed is forgotten as kept and taken again.
TEST_F(FixtureLibraryTest, AChangeIsTakenOnceAndAgainWhenItsWriteFailed)
{
    Save({Type("Par 64", "", 1), Type("Fresnel", "Acme", 2)});
    FixtureLibrary library;
    ASSERT_TRUE(library.Read(storage.get()));
    EXPECT_FALSE(library.TakeChange()) << "as read";
    library.AddFixtureClass(Type("Spot", "Acme", 3).get());
    const std::shared_ptr<const std::vector<BYTE>> change = library.TakeChange();
    ASSERT_TRUE(change);
    EXPECT_FALSE(library.Changed());
    EXPECT_FALSE(library.TakeChange()) << "taken";
    library.ForgetKept();
    EXPECT_TRUE(library.Changed());
    const std::shared_ptr<const std::vector<BYTE>> again = library.TakeChange();
    ASSERT_TRUE(again) << "forgotten";
    EXPECT_EQ(*again, *change);

    COMPtr<IStorage> written;
    ASSERT_EQ(StgCreateMemoryStorage(written.put()), S_OK);
    ASSERT_TRUE(library.Write(written.get()));
    EXPECT_EQ(RawStream(written.get()), *change);
    FixtureLibrary reread;
    ASSERT_TRUE(reread.Read(written.get()));
    EXPECT_EQ(Names(reread), Names(library));
}

} // namespace

// A library read is taken from its file's bytes at its first use, whichever call that is: until then its
// container holds nothing (a window that only follows it has nothing taken for it), it counts as unchanged
// and gives no change to write; after it, every type of the file is there once, and an unchanged library is
// still unchanged.
TEST_F(FixtureLibraryTest, TheTypesReadAreTakenWholeAtTheFirstUseWhicheverCallItIs)
{
    Save({Type("Z1", "Zeta", 1), Type("A1", "Acme", 2), Type("M1", "Mid", 3)});
    const std::vector<std::string> all = {"A1", "M1", "Z1"};
    struct Case
    {
        const char *use;
        std::function<void(FixtureLibrary &)> first;
        std::vector<std::string> names;
        bool changed;
    };
    const Case cases[] = {
        {"the container listed", [](FixtureLibrary &library) { library.GetFixtureClasses(); }, all, false},
        {"a type found",
         [](FixtureLibrary &library) { EXPECT_TRUE(library.FindFixtureClass(ORX::String("M1"))); }, all,
         false},
        {"a type added",
         [](FixtureLibrary &library) { library.AddFixtureClass(Type("New", "Zeta", 9).get()); },
         {"A1", "M1", "Z1", "New"},
         true},
        {"a show's types merged",
         [](FixtureLibrary &library) {
             COMPtr<IContainer> show;
             CreateContainer(show.put());
             show->Append(static_cast<IFixtureClass *>(Type("Show copy of M1", "Mid", 3).get()));
             show->Append(static_cast<IFixtureClass *>(Type("Show spot", "Acme", 8).get()));
             EXPECT_EQ(library.MergeFixtureClasses(show.get()), 1u);
         },
         {"A1", "M1", "Z1", "Show spot"},
         true},
        {"its stream made", [](FixtureLibrary &library) { EXPECT_FALSE(library.StreamBytes().empty()); }, all,
         false},
        {"written into a storage",
         [](FixtureLibrary &library) {
             COMPtr<IStorage> other;
             ASSERT_EQ(StgCreateMemoryStorage(other.put()), S_OK);
             EXPECT_TRUE(library.Write(other.get()));
         },
         all, false},
        {"its kept stream forgotten", [](FixtureLibrary &library) { library.ForgetKept(); }, all, true},
    };
    for (const Case &c : cases)
    {
        FixtureLibrary library;
        ASSERT_TRUE(library.Read(storage.get())) << c.use;
        EXPECT_TRUE(library.Pending()) << c.use;
        DWORD count = 99;
        ASSERT_EQ(library.ContainerToFollow()->GetCount(&count), S_OK);
        EXPECT_EQ(count, 0u) << c.use << ": nothing is taken before the first use";
        EXPECT_FALSE(library.Changed()) << c.use;
        EXPECT_FALSE(library.TakeChange()) << c.use;
        library.MarkKept();
        EXPECT_TRUE(library.Pending()) << c.use << ": none of these is a use";

        c.first(library);
        EXPECT_FALSE(library.Pending()) << c.use;
        EXPECT_FALSE(library.ReadFailed()) << c.use;
        EXPECT_EQ(library.ContainerToFollow(), library.GetFixtureClasses()) << c.use;
        EXPECT_EQ(Names(library), c.names) << c.use;
        EXPECT_EQ(library.Changed(), c.changed) << c.use;
        if (!c.changed)
            EXPECT_FALSE(library.TakeChange()) << c.use;
    }
}

// A stream whose header, tables and count read, but whose types do not, is found out when they are taken: it
// is reported then, the library stays empty and refuses every save, and the file keeps its bytes.
TEST_F(FixtureLibraryTest, TypesThatDoNotReadAreReportedAtTheirFirstUseAndNeverSavedOver)
{
    Save({Type("Z1", "Zeta", 1), Type("A1", "Acme", 2)});
    Bytes damaged = RawStream(storage.get());
    // The second type's name, made a length far past the stream's end.
    const std::string name = "A1";
    auto at = std::search(damaged.begin(), damaged.end(), name.begin(), name.end());
    if (at == damaged.end())
    {
        // Names are kept as UTF-16.
        const Bytes wide = {'A', 0, '1', 0};
        at = std::search(damaged.begin(), damaged.end(), wide.begin(), wide.end());
    }
    ASSERT_NE(at, damaged.end());
    ASSERT_GE(at - damaged.begin(), 4);
    std::fill(at - 4, at, BYTE{0x7F});
    WriteRawStream(storage.get(), damaged);

    FixtureLibrary library;
    std::vector<std::string> reports;
    library.SetReporter([&](const ORX::String &text) { reports.push_back(text.narrow()); });
    ASSERT_TRUE(library.Read(storage.get()));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(library.ReadFailed());

    EXPECT_TRUE(Names(library).empty());
    EXPECT_TRUE(library.ReadFailed());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("The fixture library could not be read", 0), 0u) << reports[0];
    library.AddFixtureClass(Type("New", "Acme", 9).get());
    EXPECT_FALSE(library.Changed());
    EXPECT_FALSE(library.TakeChange());
    EXPECT_FALSE(library.Write(storage.get()));
    EXPECT_EQ(RawStream(storage.get()), damaged);
    EXPECT_EQ(reports.size(), 1u);
}

namespace {

// The progress a taking shows, as the window layer's box would: it records what it is told, and on the first
// share told within [from, to) of every hundred it runs what a window served meanwhile might do.
struct ShownTaking
{
    int made = 0;
    int gone = 0;
    std::vector<std::string> stages;
    std::vector<double> shares;
    double from = 0;
    double to = 0;
    std::function<void()> meanwhile;
    bool ran = false;
};

class WatchedProgress final : public WorkProgress
{
public:
    explicit WatchedProgress(ShownTaking &shown) : mShown(shown) { ++mShown.made; }
    ~WatchedProgress() override { ++mShown.gone; }
    void Stage(const std::string &text) override
    {
        if (mShown.stages.empty() || mShown.stages.back() != text)
            mShown.stages.push_back(text);
    }
    bool Advance(std::uint64_t done, std::uint64_t total) override
    {
        const double share = total == 0 ? 0 : 100.0 * static_cast<double>(done) / static_cast<double>(total);
        mShown.shares.push_back(share);
        if (!mShown.ran && share >= mShown.from && share < mShown.to && mShown.meanwhile)
        {
            mShown.ran = true;
            mShown.meanwhile();
        }
        return true;
    }

private:
    ShownTaking &mShown;
};

} // namespace

// A library taken under a progress tells it how far it has come ("Reading the fixture library: 16 of 600
// types" and so on, its share growing to the whole) and lets it go as the taking ends. The progress may serve
// the window system, and whatever a window then does with the library finds it whole: a call from within the
// progress, at any point of the taking (the types being read, put in order, appended, their stream made),
// takes the rest itself, and the taking it interrupted ends without taking anything twice.
TEST_F(FixtureLibraryTest, ACallFromWithinTheTakingsProgressFindsTheLibraryWholeAndTheTakingGoesOnFromThere)
{
    constexpr int kTypes = 600;
    {
        // Five manufacturers taken in turn, each type of an id of its own: a file in another order than the
        // program writes (an older program's), so the taking makes the stream of the types once more.
        std::vector<COMPtr<FixtureClass>> written;
        for (int i = 0; i < kTypes; ++i)
        {
            const std::string name = "Spot " + std::to_string(i);
            const std::string maker = "Maker " + std::to_string((i * 7) % 5);
            written.push_back(Type(name.c_str(), maker.c_str(), 0));
            written.back()->SetGuid(
                GUID{0x5A1F0000u + static_cast<DWORD>(i), 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}});
        }
        SaveAsIs(written);
    }
    FixtureLibrary plain;
    ASSERT_TRUE(plain.Read(storage.get()));
    const std::vector<std::string> whole = Names(plain);
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(kTypes));

    struct Case
    {
        const char *when;
        double from;
        double to;
        bool addsAType;
    };
    // The taking's shares: reading up to 75 of every hundred, putting in order and appending to 83, the
    // stream made the rest.
    const Case cases[] = {
        {"no call meanwhile", 200, 200, false},
        {"while the types are read", 10, 75, false},
        {"while they are put in order", 75, 79, false},
        {"while they are appended", 79.5, 83, false},
        {"while their stream is made", 84, 100, false},
        {"a type added while the types are read", 10, 75, true},
        {"a type added while they are appended", 79.5, 83, true},
    };
    for (const Case &c : cases)
    {
        FixtureLibrary library;
        ASSERT_TRUE(library.Read(storage.get())) << c.when;
        ShownTaking shown;
        shown.from = c.from;
        shown.to = c.to;
        std::vector<std::string> seen;
        shown.meanwhile = [&] {
            if (c.addsAType)
                library.AddFixtureClass(Type("Added", "Maker 9", 200).get());
            else
                seen = Names(library);
        };
        library.SetProgressMaker(
            [&]() -> std::unique_ptr<WorkProgress> { return std::make_unique<WatchedProgress>(shown); });

        const std::vector<std::string> names = Names(library);
        std::vector<std::string> expected = whole;
        if (c.addsAType)
            expected.push_back("Added");
        EXPECT_EQ(names, expected) << c.when;
        EXPECT_FALSE(library.Pending()) << c.when;
        EXPECT_EQ(library.Changed(), c.addsAType) << c.when;
        if (c.from < 100)
        {
            EXPECT_TRUE(shown.ran) << c.when << ": the point of the taking was never told";
            if (!c.addsAType)
            {
                EXPECT_EQ(seen, whole) << c.when << ": the library was not whole within the progress";
            }
        }
        EXPECT_EQ(shown.made, 1) << c.when;
        EXPECT_EQ(shown.gone, 1) << c.when << ": the progress outlived the taking";
        ASSERT_FALSE(shown.stages.empty()) << c.when;
        EXPECT_EQ(shown.stages.front(), "Reading the fixture library: 16 of 600 types") << c.when;
        // A taking done whole under the progress tells every type read, and its share grows to the whole.
        if (c.from >= 75)
        {
            EXPECT_EQ(shown.stages.back(), "Reading the fixture library: 600 of 600 types") << c.when;
        }
        if (c.from >= 100)
        {
            EXPECT_TRUE(std::is_sorted(shown.shares.begin(), shown.shares.end())) << c.when;
            ASSERT_FALSE(shown.shares.empty());
            EXPECT_GE(shown.shares.back(), 99.0) << c.when;
        }
        // The library written and read again holds each type once.
        COMPtr<IStorage> again;
        ASSERT_EQ(StgCreateMemoryStorage(again.put()), S_OK);
        ASSERT_TRUE(library.Write(again.get())) << c.when;
        FixtureLibrary reread;
        ASSERT_TRUE(reread.Read(again.get()));
        EXPECT_EQ(Names(reread), expected) << c.when;
    }
}

// A library whose types do not read, taken under a progress: the progress goes before the failure is told
// (a box standing would hide the message), and the failure is told once, as without one.
TEST_F(FixtureLibraryTest, TheProgressOfATakingThatFailsGoesBeforeTheFailureIsTold)
{
    Save({Type("Z1", "Zeta", 1), Type("A1", "Acme", 2)});
    Bytes damaged = RawStream(storage.get());
    // The second type's name, made a length far past the stream's end (names are kept as UTF-16).
    const Bytes wide = {'A', 0, '1', 0};
    const auto at = std::search(damaged.begin(), damaged.end(), wide.begin(), wide.end());
    ASSERT_NE(at, damaged.end());
    ASSERT_GE(at - damaged.begin(), 4);
    std::fill(at - 4, at, BYTE{0x7F});
    WriteRawStream(storage.get(), damaged);

    FixtureLibrary library;
    ShownTaking shown;
    std::vector<int> standingAtReport;
    library.SetReporter([&](const ORX::String &) { standingAtReport.push_back(shown.made - shown.gone); });
    library.SetProgressMaker(
        [&]() -> std::unique_ptr<WorkProgress> { return std::make_unique<WatchedProgress>(shown); });
    ASSERT_TRUE(library.Read(storage.get()));
    EXPECT_TRUE(Names(library).empty());
    EXPECT_TRUE(library.ReadFailed());
    EXPECT_EQ(shown.made, 1);
    EXPECT_EQ(standingAtReport, std::vector<int>{0});
    EXPECT_FALSE(library.Write(storage.get()));
    EXPECT_EQ(RawStream(storage.get()), damaged);
}

// Hot keys: a new show's F1 to F11 in their stored form, the table read back, the check word, newer and
// damaged tables, which keys the process's handler takes from the system (through a window that records
// what it is asked), Make Live between two shows, and a pressed key playing the live show's macro.

#include "kscore/document/HotKeyTable.h"
#include "kscore/document/HotKeysHandler.h"

#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/zafcore/messages/MessageListSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// One RegisterKey call as the handler made it. The defaulted equality lets a test compare a whole
// list of calls at once, so their order counts as well as their values.
struct Grab
{
    int id;
    UINT modifiers;
    UINT virtualKey;
    bool operator==(const Grab &) const = default;
};

// What the window layer's hidden window would take from the system, as the handler asks.
struct KeyLog
{
    // Both lists keep call order. A test empties them with `log = {}` just before the step it
    // looks at, so that earlier registrations don't count.
    std::vector<Grab> taken;
    std::vector<int> released;
};

// Takes no key from the system, only notes what it is asked. It holds the log by reference, so the
// log must outlive it; in return the releases made while a table is destroyed can still be read
// afterwards.
class RecordingWindow final : public HotKeySystem
{
public:
    explicit RecordingWindow(KeyLog &log) : mLog(log) {}
    void RegisterKey(int id, UINT modifiers, UINT virtualKey) override
    {
        mLog.taken.push_back({id, modifiers, virtualKey});
    }
    void UnregisterKey(int id) override { mLog.released.push_back(id); }

private:
    KeyLog &mLog;
};

// Makes a macro whose messages have consecutive ids from 0x80110001, so NewMacro(2) holds
// 0x80110001 and 0x80110002. Zero gives a macro that exists but is empty, which is not the same as
// an entry with no macro.
COMPtr<IMacro> NewMacro(int messages)
{
    COMPtr<IMacro> macro;
    GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    for (int i = 0; i < messages; ++i)
        listOf(macro.get())->Add(numberMessage(0x80110001 + static_cast<DWORD>(i), 1).get());
    return macro;
}

// A null macro counts as zero messages, so Shape cannot tell an entry without a macro from one
// whose macro is empty.
DWORD MessagesIn(IMacro *macro)
{
    DWORD count = 0;
    if (macro)
        macro->GetMessageCount(&count);
    return count;
}

class HotKeyTableTest : public ShowTest
{
protected:
    void SetUp() override
    {
        // Set before a test makes its first show or table, so that the key system made for the
        // handler is the recording one.
        SetHotKeySystemMaker([this](HotKeysHandler &) { return std::make_unique<RecordingWindow>(log); });
    }
    void TearDown() override
    {
        // The base goes first, so that whatever it takes down still finds the recording maker. The
        // maker captures this fixture and must be cleared before the fixture is gone.
        ShowTest::TearDown();
        SetHotKeySystemMaker({});
    }

    static Bytes Written(const HotKeyTable &table)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(table.Write(out.get()), S_OK);
        return DataBytes(out.get());
    }
    // The table's stored entries as (flags, number, messages).
    static std::vector<std::tuple<DWORD, DWORD, DWORD>> Shape(const HotKeyTable &table)
    {
        std::vector<std::tuple<DWORD, DWORD, DWORD>> shape;
        for (const auto &entry : table.Entries())
            shape.emplace_back(entry.flags, entry.number, MessagesIn(entry.macro.get()));
        return shape;
    }

    // Every window the maker makes writes here. Assigning `{}` empties the same object, so the
    // windows' references stay good.
    KeyLog log;
};

TEST_F(HotKeyTableTest, ANewShowStoresFunctionKeysOneToElevenWithEmptyMacros)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    // The header expected below is version 1, count 11 and the check word FFFFFFF5, which is minus
    // 11 in 32 bits: count and check word add up to zero.
    const HotKeyTable &table = show->HotKeys();

    // Header, then each entry's version, flags and number and its macro as an object: the tag of the
    // stream's n-th object, the macro's class word, the macro's own record and the position of the class
    // word (the stream counts its 16-byte header).
    Bytes expected = Hex("01 00 00 00  0B 00 00 00  F5 FF FF FF");
    for (DWORD key = 1; key <= 11; ++key)
    {
        // Each macro is saved alone into a stream of its own to get its record, so this test fixes
        // how the table wraps a macro and not how a macro is laid out.
        COMPtr<IPersistObject> macro = QueryAs<IPersistObject>(table.Entries()[key - 1].macro.get());
        ASSERT_TRUE(macro);
        COMPtr<IBinOutStream> record = NewMemoryStream();
        ASSERT_EQ(macro->Save(record.get()), S_OK);
        expected = expected + Hex("01 00 00 00  08 00 00 00") + U32(key) + U32(0x80000000 + key);
        // Must be taken after the entry's four words are appended and before the class word is.
        // For F1 that is 16 for the stream header, 12 for the table header and 16 for the entry's
        // words: 44.
        const DWORD classWordAt = 16 + static_cast<DWORD>(expected.size());
        expected = expected + U32(0x80000004) + DataBytes(record.get()) + U32(classWordAt);
    }
    EXPECT_BYTES(Written(table), expected);
}

TEST_F(HotKeyTableTest, ATableReadsBackWithItsKeysAndMacros)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    // F3 is already among the new show's eleven entries, so this replaces its macro in place.
    // Ctrl+Shift+B is new and goes to the end at index 11, which makes the twelve entries expected
    // below.
    show->HotKeys().SetEntry(HotKeyTable::kFunctionKey, 3, NewMacro(2).get());
    show->HotKeys().SetEntry(HotKeyTable::kCtrl | HotKeyTable::kShift, 'B', NewMacro(1).get());
    const Bytes written = CompleteStream([&](IBinOutStream *out) { show->HotKeys().Write(out); });

    HotKeyTable copy;
    COMPtr<IBinInStream> in = InputStream(written);
    ASSERT_TRUE(in);
    ASSERT_EQ(copy.Read(in.get()), S_OK);
    EXPECT_EQ(Shape(copy), Shape(show->HotKeys()));
    EXPECT_EQ(copy.Entries().size(), 12u);
    EXPECT_EQ(MessagesIn(copy.MacroOf(HotKeyTable::kFunctionKey, 3)), 2u);
    EXPECT_EQ(copy.Find(HotKeyTable::kCtrl | HotKeyTable::kShift, 'B'), 11);
    EXPECT_EQ(copy.Find(HotKeyTable::kFunctionKey, 12), -1);
}

TEST_F(HotKeyTableTest, TheCheckWordDecidesWhetherEntriesAreRead)
{
    // Version 1, flags 8 (a function key), number 5, and a zero where the macro's object tag would
    // stand. Used twice in a table it gives two entries: reading does not merge equal keys.
    const Bytes entry = Hex("01 00 00 00  08 00 00 00  05 00 00 00  00 00 00 00");
    struct Case
    {
        const char *name;
        Bytes table;
        std::size_t entries;
    };
    // The check word must be the negated count: 2 goes with FFFFFFFE, 1 with FFFFFFFF, 0 with 0.
    // When it does not match, the read still returns S_OK but takes no entries, even though their
    // bytes follow.
    const Case cases[] = {
        {"count 2, check FFFFFFFE", Hex("01 00 00 00  02 00 00 00  FE FF FF FF") + entry + entry, 2},
        {"count 2, check 0", Hex("01 00 00 00  02 00 00 00  00 00 00 00") + entry + entry, 0},
        {"count 0, check 0", Hex("01 00 00 00  00 00 00 00  00 00 00 00"), 0},
        {"version 0 reads like 1", Hex("00 00 00 00  01 00 00 00  FF FF FF FF") + entry, 1},
    };
    for (const Case &c : cases)
    {
        HotKeyTable table;
        // An F9 entry from before the read. The counts below leave no room for it, so a read that
        // succeeds replaces the table's entries, also when it reads none.
        table.SetEntry(HotKeyTable::kFunctionKey, 9, NewMacro(0).get());
        const Bytes stream = StreamOf(c.table);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        EXPECT_EQ(table.Read(in.get()), S_OK) << c.name;
        EXPECT_EQ(table.Entries().size(), c.entries) << c.name;
    }
}

TEST_F(HotKeyTableTest, ANewerOrDamagedTableLeavesTheKeysAsTheyWere)
{
    const Bytes whole = Hex("01 00 00 00  02 00 00 00  FE FF FF FF") +
                        Hex("01 00 00 00  08 00 00 00  05 00 00 00  00 00 00 00") +
                        Hex("01 00 00 00  08 00 00 00  06 00 00 00  00 00 00 00");
    HotKeyTable table;
    table.SetEntry(HotKeyTable::kFunctionKey, 9, NewMacro(1).get());
    const auto before = Shape(table);

    struct Newer
    {
        const char *name;
        Bytes table;
    };
    // A newer version is refused by an exception, not a failed result. The first case has no
    // entries, so the table's version alone is enough; the second has a valid header and is
    // refused at its entry.
    const Newer newer[] = {
        {"table version 2", Hex("02 00 00 00  00 00 00 00  00 00 00 00")},
        {"entry version 2",
         Hex("01 00 00 00  01 00 00 00  FF FF FF FF  02 00 00 00  08 00 00 00  01 00 00 00")},
    };
    for (const Newer &c : newer)
    {
        const Bytes stream = StreamOf(c.table);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        EXPECT_THROW(table.Read(in.get()), NeedAppUpdate) << c.name;
        EXPECT_EQ(Shape(table), before) << c.name;
    }
    // Cut anywhere inside the entries: the read fails at the first entry it cannot read.
    for (std::size_t cut = 12; cut < whole.size(); cut += 4)
    {
        // The cuts run from 12, just after the header, to 40 of 44 bytes. At 28 the first entry is
        // complete and only the second is missing, yet the table must stay as it was: entries may
        // not be put in place until all of them are read.
        const Bytes stream = StreamOf(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << cut;
        EXPECT_TRUE(FAILED(table.Read(in.get()))) << "cut at " << cut;
        EXPECT_EQ(Shape(table), before) << "cut at " << cut;
    }
}

TEST_F(HotKeyTableTest, OnlyEntriesWithMessagesTakeTheirKeysWithTheirPositionAsId)
{
    struct Case
    {
        const char *name;
        std::vector<std::tuple<DWORD, DWORD, int>> entries;
        std::vector<Grab> taken;
    };
    // Entries are flags, number and message count. Flag 1 becomes modifier 0x2, flag 2 becomes 0x4
    // and flag 4 becomes 0x1. With flag 8 the number n is a function key, virtual key 0x6F + n, so
    // 5 gives 0x74; without it the number is the virtual key itself, as with 'K'.
    const Case cases[] = {
        {"only the second of three", {{8, 1, 0}, {8, 2, 1}, {8, 3, 0}}, {{1, 0, 0x71}}},
        {"modifiers",
         {{8 | 1, 5, 1}, {8 | 2 | 4, 12, 2}, {1 | 4, 'K', 1}},
         {{0, 0x2, 0x74}, {1, 0x4 | 0x1, 0x7B}, {2, 0x2 | 0x1, 'K'}}},
        {"none with messages", {{8, 1, 0}, {8, 2, 0}}, {}},
    };
    for (const Case &c : cases)
    {
        auto table = std::make_unique<HotKeyTable>();
        table->MakeLive();
        for (const auto &[flags, number, messages] : c.entries)
            table->SetEntry(flags, number, NewMacro(messages).get());
        // Drops whatever was asked for while the entries were set on the live table, so that only
        // Register's own calls are compared.
        log = {};
        table->Register();
        EXPECT_EQ(log.taken, c.taken) << c.name;
        ASSERT_TRUE(HotKeysHandler::Instance()) << c.name;
        // The count covers every entry, also those whose key was not taken: three in the first
        // case, where a single key is registered.
        EXPECT_EQ(HotKeysHandler::Instance()->RegisteredCount(), static_cast<LONG>(c.entries.size()))
            << c.name;
        log = {};
        // Destroying the live table gives its keys back, in the order they were taken and only
        // those really taken.
        table.reset();
        std::vector<int> ids;
        for (const Grab &grab : c.taken)
            ids.push_back(grab.id);
        EXPECT_EQ(log.released, ids) << c.name;
    }
}

TEST_F(HotKeyTableTest, GivingFThreeAMacroTakesIdTwoWithTheF3Key)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    ASSERT_TRUE(show->HotKeys().IsLive());
    EXPECT_TRUE(log.taken.empty());
    // The message goes straight into the macro, past the table, so the keys are taken only once
    // Register is called. Id 2 is F3's position counted from zero.
    listOf(show->HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3))->Add(numberMessage(0x80110001, 1).get());
    show->HotKeys().Register();
    EXPECT_EQ(log.taken, (std::vector<Grab>{{2, 0, 0x72}}));
    EXPECT_EQ(HotKeysHandler::Instance()->RegisteredIds(), std::vector<int>{2});
    EXPECT_EQ(HotKeysHandler::Instance()->RegisteredCount(), 11);
}

TEST_F(HotKeyTableTest, MakeLiveMovesTheKeysAndClosingTheLiveShowFreesThem)
{
    KestraneDocument *first = NewShow();
    KestraneDocument *second = NewShow();
    ASSERT_TRUE(first && second);
    std::vector<std::string> played;
    first->HotKeys().SetMacroPlayer([&](IUnknown *) { played.push_back("first"); });
    second->HotKeys().SetMacroPlayer([&](IUnknown *) { played.push_back("second"); });
    // SetEntry on the live table takes the key at once, without a call to Register. The same call
    // on the second show, which is not live, only stores the entry.
    first->HotKeys().SetEntry(HotKeyTable::kFunctionKey, 3, NewMacro(1).get());
    second->HotKeys().SetEntry(HotKeyTable::kFunctionKey, 4, NewMacro(1).get());
    EXPECT_TRUE(first->HotKeys().IsLive());
    EXPECT_FALSE(second->HotKeys().IsLive());
    EXPECT_EQ(HotKeysHandler::Instance()->RegisteredIds(), std::vector<int>{2});

    HotKeysHandler::Instance()->EvHotKey(2);
    EXPECT_EQ(played, std::vector<std::string>{"first"});

    log = {};
    second->MakeLive();
    EXPECT_TRUE(second->IsLive());
    EXPECT_FALSE(first->IsLive());
    EXPECT_EQ(log.released, std::vector<int>{2});
    EXPECT_EQ(log.taken, (std::vector<Grab>{{3, 0, 0x73}}));
    HotKeysHandler::Instance()->EvHotKey(3);
    EXPECT_EQ(played, (std::vector<std::string>{"first", "second"}));

    // Closing the live show frees its key but does not make the other show live. Until MakeLive is
    // called on that one, a key press finds no table and plays nothing.
    log = {};
    CloseShow(second);
    EXPECT_EQ(log.released, std::vector<int>{3});
    EXPECT_EQ(HotKeysHandler::Instance()->LiveTable(), nullptr);
    EXPECT_FALSE(first->IsLive());
    HotKeysHandler::Instance()->EvHotKey(2);
    EXPECT_EQ(played.size(), 2u) << "no table is live";
    first->MakeLive();
    EXPECT_EQ(log.taken, (std::vector<Grab>{{2, 0, 0x72}}));
}

} // namespace

namespace {

// The step the Preferences sheet's Keys page makes: F3 given a macro marks the show changed, Undo takes the
// macro back, and the show saved and opened again through its file has the macro on F3, which the key's
// press (its id, F3's position) plays through the show's macro player and the live table takes the key for.
TEST_F(HotKeyTableTest, AKeysStepMarksTheShowChangedAndIsSavedAndPlayedAfterReopening)
{
    // The class the show file's cue list is read by.
    RegisterSceneCueClass();
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    // Clears the mark left by making the show, so that the check after the action shows what the
    // action did.
    show->SetModified(false);
    COMPtr<IMacro> given = NewMacro(2);
    // The action gets the key's entry before and after the change. Undo puts back the empty macro
    // and Redo the one with two messages, which has to be in place again before the show is saved.
    ASSERT_EQ(show->ExecuteAction(
                  COMPtr<IAction>(new SetHotKeysAction(show->HotKeys(),
                                                       {{HotKeyTable::kFunctionKey, 3, NewMacro(0)}},
                                                       {{HotKeyTable::kFunctionKey, 3, given}}))
                      .get()),
              S_OK);
    EXPECT_TRUE(show->IsModified());
    EXPECT_EQ(MessagesIn(show->HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)), 2u);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(MessagesIn(show->HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)), 0u);
    ASSERT_EQ(history->Redo(), S_OK);

    const TempDir folder("hot-keys");
    const std::string path = folder.file("keys.ksshow");
    ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK);
    CloseShow(show);
    log = {};
    KestraneDocument *reopened = OpenShow(path);
    ASSERT_TRUE(reopened);
    reopened->MakeLive();
    EXPECT_EQ(MessagesIn(reopened->HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)), 2u);
    ASSERT_FALSE(log.taken.empty());
    // Looks at the last key taken only, so it holds whether the keys were taken while the show
    // opened or by MakeLive.
    EXPECT_EQ(log.taken.back().id, 2) << "F3's key is taken";
    std::vector<ZAFId> played;
    // Notes the ids of the messages handed over instead of playing them, which shows that the
    // macro's content and order survived the file.
    reopened->HotKeys().SetMacroPlayer([&played](IUnknown *messages) {
        for (ZAFId id : idsIn(QueryAs<IMessageContainer>(messages).get()))
            played.push_back(id);
    });
    reopened->HotKeys().Run(2);
    EXPECT_EQ(played, (std::vector<ZAFId>{0x80110001, 0x80110002}));
}

} // namespace

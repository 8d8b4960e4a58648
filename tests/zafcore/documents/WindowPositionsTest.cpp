/*
 * Checks a table of window positions keyed by view class id and number: how window events change
 * its entries, which bytes it writes and what it accepts when reading. Sample fills a table with
 * three entries and kSampleTable spells out the bytes expected for it, so the two must be changed
 * together. Entry builds the values going in and ExpectEntry compares those coming out. The
 * damaged-table tests feed altered or shortened tables back through Read and look at what the
 * table holds afterwards.
 */
#include "zafcore/documents/WindowPositions.h"

#include "tests/zafcore/messages/MessageWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr DWORD kPlanView = 0x80000100;
constexpr DWORD kCueView = 0x80000200;

// Leaves the two extra words as WindowPositionEntry constructs them. ExpectEntry compares them as
// well, so an expected value built here also demands the default extra words.
WindowPositionEntry Entry(DWORD left, DWORD top, DWORD right, DWORD bottom, DWORD flags)
{
    WindowPositionEntry entry;
    entry.rect[0] = left;
    entry.rect[1] = top;
    entry.rect[2] = right;
    entry.rect[3] = bottom;
    entry.flags = flags;
    return entry;
}

// ASSERT_EQ returns from this helper only: after a failed lookup the calling test carries on with
// its next line. The what text is what tells the calls apart in a failure report.
void ExpectEntry(const WindowPositions &positions, DWORD viewClassId, DWORD number,
                 const WindowPositionEntry &expected, const std::string &what)
{
    WindowPositionEntry got;
    ASSERT_EQ(positions.GetPosition(viewClassId, number, &got), S_OK) << what;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got.rect[i], expected.rect[i]) << what << " rect word " << i;
    EXPECT_EQ(got.flags, expected.flags) << what;
    EXPECT_EQ(got.extra[0], expected.extra[0]) << what;
    EXPECT_EQ(got.extra[1], expected.extra[1]) << what;
}

// Two entries of one view class and one of another: the table in key order.
WindowPositions Sample()
{
    WindowPositions positions;
    // Set out of key order on purpose, the higher view class first and number 7 before number 1,
    // so the written bytes show that the table orders its entries itself.
    positions.SetPosition(kCueView, 0, Entry(1, 2, 3, 4, 0x80000003));
    positions.SetPosition(kPlanView, 7, Entry(50, 60, 700, 800, 2));
    positions.SetPosition(kPlanView, 1, Entry(10, 20, 300, 400, 0x80000001));
    return positions;
}

// A version word and an entry count, then eight words for each entry: view class, number, a word
// of 1, left, right, top, bottom, flags. The rectangle of plan 7, held as 50, 60, 700, 800, is
// therefore stored as 50, 700, 60, 800. In all 2 + 3 * 8 = 26 words, or 104 bytes.
const Bytes kSampleTable = U32(1) + U32(3) +                                            //
                           U32(kPlanView) + U32(1) + U32(1) + U32(10) + U32(300) +      //
                           U32(20) + U32(400) + U32(0x80000001) +                       //
                           U32(kPlanView) + U32(7) + U32(1) + U32(50) + U32(700) +      //
                           U32(60) + U32(800) + U32(2) +                                //
                           U32(kCueView) + U32(0) + U32(1) + U32(1) + U32(3) + U32(2) + //
                           U32(4) + U32(0x80000003);
} // namespace

TEST(WindowPositions, EntriesAreKeyedByViewClassAndNumber)
{
    WindowPositions positions = Sample();
    ExpectEntry(positions, kPlanView, 1, Entry(10, 20, 300, 400, 0x80000001), "plan 1");
    ExpectEntry(positions, kPlanView, 7, Entry(50, 60, 700, 800, 2), "plan 7");
    // Filled with nines so that a failed lookup that still wrote to its output would show.
    WindowPositionEntry untouched = Entry(9, 9, 9, 9, 9);
    EXPECT_EQ(positions.GetPosition(kPlanView, 2, &untouched), E_FAIL);
    EXPECT_EQ(untouched.flags, 9u);
    EXPECT_EQ(positions.GetPosition(kPlanView, 1, nullptr), E_POINTER);

    // Setting a key that is already there replaces its entry, so the count below stays at three.
    positions.SetPosition(kPlanView, 1, Entry(0, 0, 5, 5, 1));
    ExpectEntry(positions, kPlanView, 1, Entry(0, 0, 5, 5, 1), "overwritten");
    EXPECT_EQ(positions.Entries().size(), 3u);
}

// The low bits hold the show state and the top bit is set by MarkShown and cleared by MarkClosed,
// which leaves the state alone: 0x80000002 becomes 2. A key first met through MarkClosed or
// SetRect gets an entry with flags 3 and no top bit.
TEST(WindowPositions, WindowMessagesUpdateOrMakeTheEntry)
{
    struct Case
    {
        const char *name;
        void (*act)(WindowPositions &);
        DWORD flags;
    };
    // Static, because the lambdas become plain function pointers and so cannot capture a local
    // array.
    static const DWORD kRect[4] = {11, 22, 33, 44};
    const Case cases[] = {
        {"closed, unknown key", [](WindowPositions &p) { p.MarkClosed(kPlanView, 3); }, 3},
        {"moved, unknown key", [](WindowPositions &p) { p.SetRect(kPlanView, 3, kRect); }, 3},
        {"maximised", [](WindowPositions &p) { p.MarkShown(kPlanView, 3, 2); }, 0x80000002},
        {"minimised", [](WindowPositions &p) { p.MarkShown(kPlanView, 3, 1); }, 0x80000001},
        {"restored", [](WindowPositions &p) { p.MarkShown(kPlanView, 3, 3); }, 0x80000003},
        {"maximised then closed",
         [](WindowPositions &p) {
             p.MarkShown(kPlanView, 3, 2);
             p.MarkClosed(kPlanView, 3);
         },
         2},
        {"moved keeps the show state",
         [](WindowPositions &p) {
             p.MarkShown(kPlanView, 3, 1);
             p.SetRect(kPlanView, 3, kRect);
         },
         0x80000001},
    };
    for (const Case &c : cases)
    {
        // Each case starts from an empty table, so a size of one shows that the entry was made and
        // that a second call on the same key found it again.
        WindowPositions positions;
        c.act(positions);
        WindowPositionEntry got;
        ASSERT_EQ(positions.GetPosition(kPlanView, 3, &got), S_OK) << c.name;
        EXPECT_EQ(got.flags, c.flags) << c.name;
        EXPECT_EQ(positions.Entries().size(), 1u) << c.name;
    }
    WindowPositions moved;
    moved.SetRect(kPlanView, 3, kRect);
    ExpectEntry(moved, kPlanView, 3, Entry(11, 22, 33, 44, 3), "moved");
}

TEST(WindowPositions, TableIsWrittenInKeyOrderWithTheRectangleWordsInterleaved)
{
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    // The entries went in as cue 0, plan 7, plan 1 and must come out as plan 1, plan 7, cue 0.
    ASSERT_EQ(Sample().Write(stream.get()), S_OK);
    EXPECT_EQ(DataBytes(stream.get()), kSampleTable);
}

TEST(WindowPositions, ReadRestoresTheTableWithoutTheExtraWords)
{
    WindowPositions written = Sample();
    WindowPositionEntry withExtras = Entry(1, 1, 2, 2, 3);
    // Values that would be noticed if they reached the stream, since the last check below expects
    // the default extra words.
    withExtras.extra[0] = 77;
    withExtras.extra[1] = 88;
    written.SetPosition(kCueView, 9, withExtras);
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(written.Write(out.get()), S_OK);
    const Bytes bytes = StreamOf(DataBytes(out.get()));

    WindowPositions read;
    // An entry under a key the stream does not hold. The count of four after Read, not five, shows
    // that reading replaces the table rather than merging into it.
    read.SetPosition(0x80000999, 0, Entry(1, 1, 1, 1, 1));
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    ASSERT_EQ(read.Read(in.get()), S_OK);
    EXPECT_EQ(read.Entries().size(), 4u);
    ExpectEntry(read, kPlanView, 1, Entry(10, 20, 300, 400, 0x80000001), "plan 1");
    ExpectEntry(read, kPlanView, 7, Entry(50, 60, 700, 800, 2), "plan 7");
    ExpectEntry(read, kCueView, 0, Entry(1, 2, 3, 4, 0x80000003), "cue 0");
    ExpectEntry(read, kCueView, 9, Entry(1, 1, 2, 2, 3), "extras are not stored");
}

TEST(WindowPositions, DamagedTablesFailAndKeepTheEntries)
{
    struct Case
    {
        const char *name;
        Bytes table;
    };
    // Uses the key of plan 1 in Sample but a different rectangle, 10, 20, 30, 40. If a failing
    // Read had already stored this entry, the comparison with 300 and 400 at the end of the loop
    // would catch it.
    const Bytes oneEntry = U32(kPlanView) + U32(1) + U32(1) + U32(10) + U32(30) + U32(20) + U32(40) + U32(3);
    const Case cases[] = {
        {"empty", {}},
        {"version only", U32(1)},
        {"count beyond the entries", U32(1) + U32(2) + oneEntry},
        {"count of every entry there could be", U32(1) + U32(0xFFFFFFFF) + oneEntry},
        {"one key twice", U32(1) + U32(2) + oneEntry + oneEntry},
    };
    for (const Case &c : cases)
    {
        WindowPositions positions = Sample();
        const Bytes bytes = StreamOf(c.table);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        EXPECT_TRUE(FAILED(positions.Read(in.get()))) << c.name;
        EXPECT_EQ(positions.Entries().size(), 3u) << c.name;
        ExpectEntry(positions, kPlanView, 1, Entry(10, 20, 300, 400, 0x80000001), c.name);
    }
}

TEST(WindowPositions, EveryShortenedTableFails)
{
    // Cuts at each byte length from 0 to 103, inside words as well as between them. A cut at 40
    // leaves one whole entry, 8 + 32 bytes, yet must fail because the count still says three, and
    // the entry already read must not stay in the table. The full length is left out because it is
    // valid.
    for (std::size_t length = 0; length < kSampleTable.size(); ++length)
    {
        const Bytes bytes = StreamOf(Bytes(kSampleTable.begin(), kSampleTable.begin() + length));
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << length;
        WindowPositions positions;
        EXPECT_TRUE(FAILED(positions.Read(in.get()))) << "cut at " << length;
        EXPECT_TRUE(positions.Entries().empty()) << length;
    }
}

// The hand-made bad streams of tests/data/stream, read exactly as the fuzz target reads its inputs: each is
// refused where the damage lies, and nothing crashes.

#include "tests/zafcore/stream/StreamReaderExercise.h"
#include "tests/zafcore/stream/StreamTestSupport.h"

#include "platform/HResult.h"
#include "tests/common/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {
// These must match the case numbers of perform in StreamReaderExercise.cpp. The table also uses 6
// for ReadDynamicId and 11 for ReadString.
constexpr int kReadObject = 8;
constexpr int kReadShared = 9;

const std::string kCorpus = std::string(KESTRANE_TEST_DATA_DIR) + "/stream";

// One corpus file and the outcome it must give. A file refused while opening has no operations, so
// its last two fields keep -1 and S_OK.
struct Case
{
    const char *file;
    HRESULT opened;
    bool threw;
    // The first failed operation and its answer; -1 and S_OK when none failed.
    int failedOperation;
    HRESULT failure;
};

// The rows fall into three groups: creation returns E_FAIL, creation throws kDamaged over the
// tables, or the stream opens and a later operation meets the damage. A row in the wrong group
// fails on opened or threw.
const Case kCases[] = {
    {"empty.bin", E_FAIL, false, -1, S_OK},
    {"short-stamp.bin", E_FAIL, false, -1, S_OK},
    {"header-form-1-with-tables.bin", E_FAIL, false, -1, S_OK},
    {"id-count-check.bin", kDamaged, true, -1, S_OK},
    {"id-count-beyond-data.bin", kDamaged, true, -1, S_OK},
    {"run-time-id-below-range.bin", kDamaged, true, -1, S_OK},
    {"table-position-beyond-end.bin", kDamaged, true, -1, S_OK},
    {"object-count-check.bin", kDamaged, true, -1, S_OK},
    {"object-entry-beyond-data.bin", kDamaged, true, -1, S_OK},
    {"extension-index-outside-list.bin", kDamaged, true, -1, S_OK},
    {"extension-name-beyond-data.bin", kDamaged, true, -1, S_OK},
    {"object-table-cut-short.bin", kDamaged, true, -1, S_OK},
    {"string-count-beyond-data.bin", S_OK, false, 11, kDamaged},
    {"old-string-length-beyond-data.bin", S_OK, false, 11, kDamaged},
    {"category-index-outside-id-table.bin", S_OK, false, 6, kDamaged},
    {"object-index-outside-table.bin", S_OK, false, kReadObject, kDamaged},
    {"shared-reference-outside-table.bin", S_OK, false, kReadShared, kDamaged},
    {"shared-reference-cycle.bin", S_OK, false, kReadShared, E_FAIL},
    {"trailer-mismatch.bin", S_OK, false, kReadObject, E_FAIL},
    {"unknown-class-then-data.bin", S_OK, false, kReadObject, kUnknownClass},
    {"objects-nested-too-deep.bin", S_OK, false, kReadObject, E_FAIL},
};

TEST(StreamCorpus, EveryBadStreamIsRefusedWhereItsDamageLies)
{
    for (const Case &c : kCases)
    {
        // If the memory and IStream readers disagree, this call aborts the whole test program
        // instead of failing one expectation.
        const StreamReadOutcome outcome = ExerciseStreamReader(ReadFile(kCorpus + "/" + c.file));
        EXPECT_EQ(outcome.opened, c.opened) << c.file;
        EXPECT_EQ(outcome.threw, c.threw) << c.file;
        const StreamReadOutcome::Failure first =
            outcome.failures.empty() ? StreamReadOutcome::Failure{0, -1, S_OK} : outcome.failures.front();
        EXPECT_EQ(first.operation, c.failedOperation) << c.file;
        EXPECT_EQ(first.answer, c.failure) << c.file;
    }
}

TEST(StreamCorpus, AStreamStaysBadAfterItsDamageAndReadingEndsThere)
{
    for (const Case &c : kCases)
    {
        // Files refused while opening carry S_OK here and are skipped too, as are the E_FAIL and
        // kUnknownClass rows. Only damage met by an operation is looked at.
        if (c.failure != kDamaged)
            continue;
        const StreamReadOutcome outcome = ExerciseStreamReader(ReadFile(kCorpus + "/" + c.file));
        // The damaged read was the last step: the next operation code could not be read.
        EXPECT_EQ(outcome.failures.size(), 1u) << c.file;
    }
}

TEST(StreamCorpus, AfterAnObjectOfAnUnknownClassTheNextValueStillReads)
{
    const StreamReadOutcome outcome =
        ExerciseStreamReader(ReadFile(kCorpus + "/unknown-class-then-data.bin"));
    // Step 1 reads the object, step 2 the word after it; the steps after that read the tables as data.
    ASSERT_FALSE(outcome.failures.empty());
    EXPECT_EQ(outcome.failures[0], (StreamReadOutcome::Failure{1, kReadObject, kUnknownClass}));
    // A second failure need not exist, but if there is one it must come after step 2, which proves
    // that the word behind the object was read.
    if (outcome.failures.size() > 1)
    {
        EXPECT_GT(outcome.failures[1].step, 2);
    }
}

// The check runs from the directory to the table: a file added to the corpus fails here until
// kCases has a row with its exact name.
TEST(StreamCorpus, EveryFileOfTheCorpusHasItsExpectation)
{
    std::set<std::string> expected;
    for (const Case &c : kCases)
        expected.insert(c.file);
    for (const auto &entry : std::filesystem::directory_iterator(kCorpus))
        EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path();
}
} // namespace

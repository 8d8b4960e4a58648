// The hand-made bad message and macro streams of tests/data/messages, read exactly as the message fuzz target
// reads its inputs: each is refused by the reader it is meant for, with the answer its damage calls for,
// and no reader crashes on any of them.

#include "tests/zafcore/messages/MessageReaderExercise.h"

#include "tests/common/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {
constexpr HRESULT kListVersion = static_cast<HRESULT>(0x80048204);
constexpr HRESULT kMessageVersion = static_cast<HRESULT>(0x80048206);
// Expected for blocks nested too deep as well as for class ids without a registered class.
constexpr HRESULT kUnknownClass = static_cast<HRESULT>(0x80048209);
constexpr HRESULT kDamaged = static_cast<HRESULT>(0x80048203);

// The build has to define KESTRANE_TEST_DATA_DIR as a string.
const std::string kCorpus = std::string(KESTRANE_TEST_DATA_DIR) + "/messages";

// Selects which of the outcome's four answers a row of kCases is compared with.
enum class Reader
{
    List,
    Macro,
    Standard,
    Objects
};

struct Case
{
    const char *file;
    Reader reader;
    HRESULT answer;
};

// The good macro object still ends in E_FAIL, because the objects reader goes on after the macro
// until a read fails.
const Case kCases[] = {
    {"good-list-of-three.bin", Reader::List, S_OK},
    {"list-version-2.bin", Reader::List, kListVersion},
    {"list-check-word-zero.bin", Reader::List, E_FAIL},
    {"list-count-beyond-data.bin", Reader::List, E_FAIL},
    {"list-null-message.bin", Reader::List, E_FAIL},
    {"list-second-message-unknown-class.bin", Reader::List, kUnknownClass},
    {"block-nested-too-deep.bin", Reader::List, kUnknownClass},
    {"good-macro.bin", Reader::Macro, S_OK},
    {"macro-version-2.bin", Reader::Macro, kListVersion},
    {"macro-name-cut-short.bin", Reader::Macro, kDamaged},
    {"standard-version-2.bin", Reader::Standard, kMessageVersion},
    {"standard-size-larger-than-record.bin", Reader::Standard, E_FAIL},
    {"standard-size-smaller-than-record.bin", Reader::Standard, E_FAIL},
    {"standard-blob-beyond-size.bin", Reader::Standard, E_FAIL},
    {"standard-blob-beyond-data.bin", Reader::Standard, E_FAIL},
    {"standard-unknown-type-code.bin", Reader::Standard, E_FAIL},
    {"standard-object-field-unknown-class.bin", Reader::Objects, kUnknownClass},
    {"message-key-unknown-class.bin", Reader::Objects, kUnknownClass},
    {"good-macro-object.bin", Reader::Objects, E_FAIL},
};

HRESULT answerOf(const MessageReadOutcome &outcome, Reader reader)
{
    switch (reader)
    {
    case Reader::List:
        return outcome.list;
    case Reader::Macro:
        return outcome.macro;
    case Reader::Standard:
        return outcome.standard;
    case Reader::Objects:
        return outcome.objects;
    }
    // Reached just for a value outside the enumerators, since the four cases above return.
    return S_OK;
}

// All four readers run on each stream, but one answer is compared; the others merely have to
// return.
TEST(MessageCorpus, EachStreamIsAnsweredByItsReaderAsItsDamageCallsFor)
{
    for (const Case &c : kCases)
    {
        const MessageReadOutcome outcome = ExerciseMessageReader(ReadFile(kCorpus + "/" + c.file));
        // Without this check a stream refused at opening could pass unnoticed: its answers would
        // stay at their initial E_FAIL, which many rows expect.
        ASSERT_EQ(outcome.opened, S_OK) << c.file;
        EXPECT_EQ(answerOf(outcome, c.reader), c.answer) << c.file;
    }
}

TEST(MessageCorpus, AnObjectBeforeTheDamageIsReadAndUsed)
{
    const MessageReadOutcome good = ExerciseMessageReader(ReadFile(kCorpus + "/good-macro-object.bin"));
    // The macro, then the stream's tables read as if they were objects.
    EXPECT_EQ(good.objectsRead, 1);
    const MessageReadOutcome bad =
        ExerciseMessageReader(ReadFile(kCorpus + "/message-key-unknown-class.bin"));
    EXPECT_EQ(bad.objectsRead, 0);
}

// Guards against a stream added without a row in kCases, which the tests above would never open.
// Subdirectories aren't searched, but their own names would need a row too.
TEST(MessageCorpus, EveryFileOfTheCorpusHasItsExpectation)
{
    std::set<std::string> expected;
    for (const Case &c : kCases)
        expected.insert(c.file);
    for (const auto &entry : std::filesystem::directory_iterator(kCorpus))
        EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path();
}
} // namespace

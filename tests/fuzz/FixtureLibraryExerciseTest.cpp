// The fixture library file's fuzz target's seeds (tests/data/fuzz/fixturelibrary), read exactly as the
// target reads its inputs, as the program reads the library's file at start and takes its types at their
// first use: the libraries that read hold their types and come back from what the program keeps of them;
// the damaged ones are told to the user once, hold nothing and refuse every save; and whatever else lies
// there (inputs the fuzz target found) does one or the other.

#include "tests/kscore/document/FixtureLibraryExercise.h"
#include "tests/common/TestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kSeeds = std::string(KESTRANE_TEST_DATA_DIR) + "/fuzz/fixturelibrary";

Bytes FileBytes(const std::string &name)
{
    const std::string text = ReadFile(kSeeds + "/" + name);
    return Bytes(text.begin(), text.end());
}

// What the program's reading of a library that reads, or of one that does not, must come to.
void ExpectWhole(const FixtureLibraryOutcome &outcome, const std::string &name)
{
    EXPECT_TRUE(outcome.opened) << name;
    if (outcome.read)
    {
        EXPECT_EQ(outcome.reports, 0u) << name;
        EXPECT_TRUE(outcome.keptAsRead) << name;
    }
    else
    {
        EXPECT_EQ(outcome.reports, 1u) << name << ": told once";
        EXPECT_TRUE(outcome.names.empty()) << name;
        EXPECT_TRUE(outcome.saveRefused) << name << ": its file is never written over";
    }
}

} // namespace

TEST(FixtureLibraryExercise, TheSeedsReadOrAreRefusedAsTheProgramReadsTheLibraryFile)
{
    ASSERT_NE(TestFramework(), nullptr);
    const std::vector<std::string> both = {"Dimmer 2k", "Spot 575"};
    struct Case
    {
        const char *file;
        bool read;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"no-stream.ksflib", true, {}},    {"empty.ksflib", true, {}},
        {"two-types.ksflib", true, both},  {"full-form.ksflib", true, both},
        {"two-types.stream", true, both},  {"damaged-type.ksflib", false, {}},
        {"cut-in-half.stream", false, {}},
    };
    std::set<std::string> unlisted;
    for (const auto &entry : std::filesystem::directory_iterator(kSeeds))
        unlisted.insert(entry.path().filename().string());
    for (const Case &c : cases)
    {
        ASSERT_EQ(unlisted.erase(c.file), 1u) << c.file << " is missing";
        const FixtureLibraryOutcome outcome = ExerciseFixtureLibraryFile(FileBytes(c.file));
        EXPECT_EQ(outcome.read, c.read) << c.file;
        EXPECT_EQ(outcome.names, c.names) << c.file;
        ExpectWhole(outcome, c.file);
    }
    for (const std::string &file : unlisted)
        ExpectWhole(ExerciseFixtureLibraryFile(FileBytes(file)), file);
}

// A stream given alone is read as the stream of a library file made around it, and bytes that are no
// compound file and no library either are refused as a damaged library.
TEST(FixtureLibraryExercise, BytesThatAreNoCompoundFileAreTheLibrarysStream)
{
    ASSERT_NE(TestFramework(), nullptr);
    const Bytes stream = FileBytes("two-types.stream");
    const Bytes file = FixtureLibraryFileOf(stream);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(FixtureLibraryFileOf(file), file) << "a compound file is the file itself";
    const FixtureLibraryOutcome fromStream = ExerciseFixtureLibraryFile(stream);
    const FixtureLibraryOutcome fromFile = ExerciseFixtureLibraryFile(file);
    EXPECT_TRUE(fromStream.read);
    EXPECT_EQ(fromStream.names, fromFile.names);
    struct Case
    {
        const char *name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no bytes", Bytes{}},
        {"text", Bytes{'L', 'i', 'b', 'r', 'a', 'r', 'y'}},
        {"a compound file's signature alone", Bytes(file.begin(), file.begin() + 8)},
    };
    for (const Case &c : cases)
    {
        const FixtureLibraryOutcome outcome = ExerciseFixtureLibraryFile(c.bytes);
        EXPECT_FALSE(outcome.read) << c.name;
        if (outcome.opened)
            ExpectWhole(outcome, c.name);
    }
}

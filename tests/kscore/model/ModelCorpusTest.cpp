// The hand-made inputs of tests/data/model (and whatever the fuzz targets find there), read exactly as
// the fuzz targets read theirs: the bad ones are refused, the good ones read back as written, and
// nothing crashes.

#include "tests/common/TestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <filesystem>
#include <set>

namespace {

// KESTRANE_TEST_DATA_DIR has to be a string literal set by the build. Callers add "/" and a folder
// name, so this path ends without a slash.
const std::string kCorpus = std::string(KESTRANE_TEST_DATA_DIR) + "/model";

// Copies each character of the file into one byte, so values above 127 and zero bytes keep their
// bit patterns and the length stays that of the text read.
Bytes FileBytes(const std::string &path)
{
    // The text is held in a local because both iterators must come from the same string; calling
    // ReadFile twice would pair the start of one string with the end of another.
    const std::string text = ReadFile(path);
    return Bytes(text.begin(), text.end());
}

// One listed input and the result its read must give. In the binary folders the same flag is also
// the expected round-trip result; the text test uses it for the read alone.
struct Case
{
    const char *file;
    bool read;
};

// Collects bare entry names without the folder, so that they can be matched against Case::file.
// Subfolders are not descended into, though the name of one would be listed like a file. A missing
// folder makes the iterator throw, which fails the test instead of passing on an empty list.
std::set<std::string> Listed(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(kCorpus + "/" + folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Reads every input of a binary corpus folder: the listed ones are read or refused as marked and read
// back only when read; the rest (inputs a fuzz target found) may do either but never fail to read back.
template <std::size_t N>
void CheckBinaryCorpus(const std::string &folder, const Case (&cases)[N],
                       ModelReadOutcome (*exercise)(const Bytes &))
{
    // Starts as the whole folder and loses each listed name below, so what is left is exactly the
    // inputs that have no expected result of their own.
    std::set<std::string> unlisted = Listed(folder);
    for (const Case &c : cases)
    {
        unlisted.erase(c.file);
        const ModelReadOutcome outcome = exercise(FileBytes(kCorpus + "/" + folder + "/" + c.file));
        EXPECT_EQ(SUCCEEDED(outcome.read), c.read) << folder << "/" << c.file;
        // The exercises used here leave roundTripped false when the read fails, so a refused input
        // must show false and an accepted one true. An input that reads but does not come back the
        // same fails on this line and not on the one above.
        EXPECT_EQ(outcome.roundTripped, c.read) << folder << "/" << c.file;
    }
    for (const std::string &file : unlisted)
    {
        const ModelReadOutcome outcome = exercise(FileBytes(kCorpus + "/" + folder + "/" + file));
        // Without a marked result, either outcome of the read is accepted. For example, a failed
        // read passes whatever roundTripped says, while a successful read passes only with
        // roundTripped true.
        EXPECT_TRUE(FAILED(outcome.read) || outcome.roundTripped) << folder << "/" << file;
    }
}

TEST(ModelCorpus, FixtureBinaryFormsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"spot-v12.bin", true},
        {"plain-v11.bin", true},
        {"hostile-symbol.bin", true},
        {"impl-code-7.bin", false},
        {"control-entry-type-256.bin", false},
        {"named-values-type-300.bin", false},
        {"named-value-count-beyond-data.bin", false},
        {"table-version-3.bin", false},
        {"compartments-zero.bin", false},
        {"weight-nan.bin", false},
        {"string-count-beyond-data.bin", false},
    };
    // The array length is deduced as N, 11 for this table, so a row can be added without changing
    // a count anywhere.
    CheckBinaryCorpus("binary", cases, ExerciseFixtureBinary);
}

// This test has its own loop because ExerciseFixtureText takes a string and not bytes, and because
// its roundTripped does not follow the result of the read.
TEST(ModelCorpus, TextLibrariesAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"mover.txt", true},
        {"hostile-names.txt", true},
        {"impl-code-9.txt", true},
        {"undefined-attribute.txt", false},
        {"end-inside-block.txt", false},
        {"malformed-choice.txt", false},
        // Blocks the types refuse (numbers that do not fit) and one they read: each reads back as written.
        {"power-negative.txt", true},
        {"dmx-offset-negative.txt", true},
        {"gel-size-beyond-16-bits.txt", true},
        {"intensity-choices-only.txt", true},
    };
    std::set<std::string> unlisted = Listed("text");
    for (const Case &c : cases)
    {
        unlisted.erase(c.file);
        const ModelReadOutcome outcome = ExerciseFixtureText(ReadFile(kCorpus + "/text/" + c.file));
        EXPECT_EQ(SUCCEEDED(outcome.read), c.read) << c.file;
        // Expected true even for the libraries marked as refused: the exercise starts from true
        // and clears it only when a block that made a type and was written does not read back the
        // same. A library with no such block therefore still reports true.
        EXPECT_TRUE(outcome.roundTripped) << c.file;
    }
    for (const std::string &file : unlisted)
        EXPECT_TRUE(ExerciseFixtureText(ReadFile(kCorpus + "/text/" + file)).roundTripped) << file;
}

TEST(ModelCorpus, SceneRawFormsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"full-block.bin", true},  {"short-block.bin", true},  {"count-above-capacity.bin", false},
        {"count-huge.bin", false}, {"unknown-map.bin", false}, {"values-cut-short.bin", false},
    };
    // These files hold only the data of a stream; the exercise adds the rest of the stream before
    // reading, and reads them against a fixed map of two channels.
    CheckBinaryCorpus("scene", cases, ExerciseSceneRaw);
}

TEST(ModelCorpus, ProfileRecordsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"straight-10.bin", true},      {"no-top-point.bin", true},     {"version-2.bin", false},
        {"curve-version-2.bin", false}, {"flags-cut-short.bin", false}, {"name-count-beyond-data.bin", false},
    };
    CheckBinaryCorpus("profile", cases, ExerciseProfile);
}

TEST(ModelCorpus, ChannelMapRecordsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"two-channels.bin", true},           {"record-version-7.bin", true},
        {"duplicate-index.bin", true},        {"next-key-behind.bin", true},
        {"offset-past-area.bin", false},      {"size-beyond-area.bin", false},
        {"channel-index-512.bin", false},     {"channel-id-512.bin", false},
        {"channel-id-twice.bin", false},      {"attribute-index-1024.bin", false},
        {"attribute-index-twice.bin", false}, {"blocks-overlap.bin", false},
        {"channel-count-huge.bin", false},    {"key-twice.bin", false},
        {"compartment-count-513.bin", false}, {"next-key-no-key-mark.bin", true},
    };
    // Unlike most of the other folders, the files here are complete streams that the exercise
    // opens as they are, so a new input needs the header and tables too.
    CheckBinaryCorpus("channelmap", cases, ExerciseChannelMap);
}

TEST(ModelCorpus, CompartmentRecordsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"full-v4.bin", true},
        {"unpatched-v2.bin", true},
        {"flags-v3.bin", true},
        {"dimmer-4096.bin", false},
        {"dimmer-minus-2.bin", false},
        {"index-512.bin", false},
        {"index-negative.bin", false},
        {"version-5.bin", false},
        {"calibration-version-2.bin", false},
        {"point-version-2.bin", false},
        {"name-count-beyond-data.bin", false},
        {"cut-in-calibration.bin", false},
        {"empty.bin", false},
    };
    // A record refused by an exception for a newer version and one refused through the read result
    // both end as a failed read, so the table does not tell them apart.
    CheckBinaryCorpus("compartment", cases, ExerciseCompartment);
}

TEST(ModelCorpus, FixtureRecordsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"two-compartments.bin", true},
        {"version-1.bin", true},
        {"check-mismatch.bin", false},
        {"compartment-twice.bin", false},
        {"out-of-place.bin", false},
        {"null-compartment.bin", false},
        {"count-513.bin", false},
        // Found by the fuzz target: the fixture's position is of a newer version, which the position's
        // reader refuses by throwing the framework's exception, as the show's read expects.
        {"position-of-a-newer-version.bin", false},
    };
    // These files are complete streams as well, and the exercise turns the framework's exceptions
    // into failed results before they can reach the test.
    CheckBinaryCorpus("fixture", cases, ExerciseFixture);
}

TEST(ModelCorpus, SelectionsSelectedValuesAndLevelListsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"selection-two.bin", true},
        {"selected-values-two.bin", true},
        {"level-list-three.bin", true},
        {"selected-values-version-2.bin", false},
        {"selected-values-no-end.bin", false},
        {"level-list-count-huge.bin", false},
        {"empty.bin", false},
    };
    // One folder serves three readers: the first byte of each file, modulo 3, picks the reader,
    // and the remaining bytes are its data. A file with no bytes has nothing to pick with and is
    // refused before a reader is chosen.
    CheckBinaryCorpus("selection", cases, ExerciseSelection);
}

TEST(ModelCorpus, LocationRecordsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"two-entries.bin", true},       {"unnamed-empty.bin", true},    {"duplicate-entries.bin", true},
        {"record-version-2.bin", false}, {"entry-version-2.bin", false}, {"channel-id-512.bin", false},
        {"count-513.bin", false},        {"cut-in-entry.bin", false},
    };
    CheckBinaryCorpus("location", cases, ExerciseLocation);
}

TEST(ModelCorpus, PlotGroupRecordsAreReadOrRefusedAsMarked)
{
    const Case cases[] = {
        {"v4-levels.bin", true},       {"v2-selection.bin", true},     {"v3-block.bin", true},
        {"v3-block-cut.bin", false},   {"version-5.bin", false},       {"version-0.bin", false},
        {"list-cut-short.bin", false}, {"list-count-huge.bin", false},
    };
    // Accepted older versions are compared by what they save after reading, not with the file's
    // own bytes, so they need not be saved in the version they came in.
    CheckBinaryCorpus("plotgroup", cases, ExercisePlotGroup);
}

} // namespace

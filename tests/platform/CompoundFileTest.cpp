/*
 * Checks the compound file code from both sides. Files written through the storage interfaces are
 * read back by two outside programs, gsf and olefile, and a file built by gsf is opened through
 * the same interfaces. Other tests work in memory: a StorageNode tree goes through
 * WriteCompoundFile into a byte image, and ReadCompoundFile turns that image, whole, cut short or
 * altered, into a tree again or refuses it. The sample tree from the shared test support is both
 * what gets written and the list that the outside programs' output is compared with.
 */
#include "platform/CompoundFile.h"

#include "tests/common/TestSupport.h"
#include "tests/platform/StorageTestSupport.h"

#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {
constexpr const char *kPython = "/usr/bin/python3";

bool HaveOlefile()
{
    std::string ignored;
    // The file check comes first, so no shell is started when the interpreter is missing. The exit
    // status of the import then tells whether the module is there.
    return access(kPython, X_OK) == 0 &&
           RunCommand(std::string(kPython) + " -c 'import olefile' 2>/dev/null", ignored) == 0;
}

std::string Hex(const std::vector<BYTE> &bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (BYTE b : bytes)
    {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// The class as olefile prints it: registry form without braces, empty for no class.
std::string OlefileClass(const CLSID &clsid)
{
    if (clsid == GUID_NULL)
        return "";
    std::string text = GuidToString(clsid);
    // The first and last characters are the braces, so the 38 characters of the registry form
    // become 36.
    return text.substr(1, text.size() - 2);
}

std::string WriteSampleFile(const TempDir &dir)
{
    std::string path = dir.file("sample.ksshow");
    Ref<IStorage> root;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so
    // compiles only in a function returning void.
    EXPECT_EQ(StgCreateDocfile(ORX::Utf8ToUtf16(path).c_str(), STGM_CREATE | kReadWrite, 0, root.out()),
              S_OK);
    WriteSample(root.get());
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    return path;
}

// The bytes of a `gsf dump` listing: "offset | hex bytes | text", with XX past the end.
std::vector<BYTE> ParseGsfDump(const std::string &dump)
{
    std::vector<BYTE> bytes;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
    {
        std::size_t first = line.find('|');
        std::size_t second = line.find('|', first + 1);
        // Only lines with two bars carry bytes. With no bar at all, first + 1 wraps to 0 and the
        // second search finds nothing either, so both tests hold before substr is reached. Further
        // bars in the text column do no harm, since only the first two count.
        if (first == std::string::npos || second == std::string::npos)
            continue;
        std::istringstream fields(line.substr(first + 1, second - first - 1));
        std::string field;
        // "4b 65 XX" gives the two bytes 0x4B and 0x65. A field that is not hexadecimal makes
        // stoul throw, which fails the test.
        while (fields >> field)
            if (field != "XX")
                bytes.push_back(static_cast<BYTE>(std::stoul(field, nullptr, 16)));
    }
    return bytes;
}

TEST(CompoundFile, GsfListsAndDumpsWhatTheLayerWrote)
{
    // A missing tool fails the test and does not skip it, so the comparison cannot go unnoticed on
    // a machine without gsf.
    ASSERT_TRUE(HaveGsf()) << "gsf (libgsf-bin) is not installed";
    TempDir dir;
    std::string path = WriteSampleFile(dir);

    std::string listing;
    ASSERT_EQ(RunCommand("gsf list '" + path + "'", listing), 0);
    // "d 0 ChildDocs" or "f [date time] 5000 ChildDocs/Doc 1/Main"
    std::regex entry(R"(^([df])\s+(?:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\s+)?(\d+) (.*)$)");
    std::map<std::string, std::pair<char, std::uint64_t>> listed;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        // Headings and other lines that do not fit the pattern as a whole are passed over. The
        // root's own line is dropped because the sample tree has no element for it and the counts
        // below must agree. The path is the last group and takes the rest of the line, so "Doc 1"
        // keeps its space.
        if (std::regex_match(line, match, entry) && match[3] != "*root*")
            listed[match[3]] = {match[1].str()[0], std::stoull(match[2])};
    }
    // The loop below looks only for expected elements; the equal count is what catches an extra
    // one.
    ASSERT_EQ(listed.size(), SampleTree().size()) << listing;
    for (const auto &element : SampleTree())
    {
        auto found = listed.find(element.path);
        ASSERT_NE(found, listed.end()) << element.path << "\n" << listing;
        EXPECT_EQ(found->second.first, element.storage ? 'd' : 'f') << element.path;
        EXPECT_EQ(found->second.second, element.bytes.size()) << element.path;
        if (element.storage)
            continue;
        std::string dump;
        ASSERT_EQ(RunCommand("gsf dump '" + path + "' '" + element.path + "'", dump), 0) << element.path;
        EXPECT_TRUE(ParseGsfDump(dump) == element.bytes) << element.path;
    }
}

TEST(CompoundFile, OlefileReadsWhatTheLayerWrote)
{
    ASSERT_TRUE(HaveOlefile()) << "python3-olefile is not installed";
    TempDir dir;
    std::string path = WriteSampleFile(dir);
    std::string script = dir.file("list.py");
    // Each element becomes one line of three fields separated by tabs: kind, path, then class or
    // contents. Contents go out as hex so that no byte of a stream can end a line or add a tab.
    // The root is printed apart, with an empty path, because listdir does not return it.
    WriteFile(script, "import sys, olefile\n"
                      "ole = olefile.OleFileIO(sys.argv[1])\n"
                      "print('root\\t\\t' + ole.root.clsid)\n"
                      "for parts in ole.listdir(streams=True, storages=True):\n"
                      "    path = '/'.join(parts)\n"
                      "    if ole.get_type(path) == olefile.STGTY_STORAGE:\n"
                      "        print('storage\\t' + path + '\\t' + ole.getclsid(path))\n"
                      "    else:\n"
                      "        print('stream\\t' + path + '\\t' + ole.openstream(path).read().hex())\n");
    std::string output;
    // The fixed encoding keeps Python's output independent of the locale the test runs in.
    ASSERT_EQ(
        RunCommand("PYTHONIOENCODING=utf-8 " + std::string(kPython) + " '" + script + "' '" + path + "'",
                   output),
        0);

    std::map<std::string, std::pair<std::string, std::string>> listed; // path -> kind, class or hex
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        std::size_t tab1 = line.find('\t');
        std::size_t tab2 = line.find('\t', tab1 + 1);
        // This one check covers both tabs: without a first tab, tab1 + 1 wraps to 0 and the second
        // search fails as well.
        ASSERT_NE(tab2, std::string::npos) << line;
        listed[line.substr(tab1 + 1, tab2 - tab1 - 1)] = {line.substr(0, tab1), line.substr(tab2 + 1)};
    }
    // One more than the sample, for the root's line. The message is cut to 2000 characters because
    // the hex of the streams is long.
    ASSERT_EQ(listed.size(), SampleTree().size() + 1) << output.substr(0, 2000);
    EXPECT_EQ(listed[""].second, OlefileClass(kSampleRootClass));
    for (const auto &element : SampleTree())
    {
        // A path that olefile did not list gets an empty pair from operator[], so it fails the
        // comparison of kinds below.
        const auto &[kind, value] = listed[element.path];
        EXPECT_EQ(kind, element.storage ? "storage" : "stream") << element.path;
        if (element.storage)
        {
            EXPECT_EQ(value, OlefileClass(element.clsid)) << element.path;
        }
        else
        {
            // Comparing inside EXPECT_TRUE makes a mismatch report the path and not two long hex
            // strings.
            EXPECT_TRUE(value == Hex(element.bytes)) << element.path;
        }
    }
}

TEST(CompoundFile, ReadsAFileThatGsfMade)
{
    ASSERT_TRUE(HaveGsf()) << "gsf (libgsf-bin) is not installed";
    TempDir dir;
    std::string tree = dir.file("tree");
    ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tree + "/Sub").c_str(), 0755), 0);
    // 70000 bytes lie above the format's usual limit of 4096 for short streams and the 11 bytes of
    // "main stream" below it, so both ways of storing a stream are read.
    auto big = Pattern(70000, 7);
    WriteFile(tree + "/Sub/Big", std::string(big.begin(), big.end()));
    WriteFile(tree + "/Main", "main stream");
    std::string path = dir.file("made-by-gsf.cfb");
    std::string ignored;
    // Running inside the temporary folder lets gsf be given the bare name "tree", which is the
    // storage opened under the root below.
    ASSERT_EQ(
        RunCommand("cd '" + dir.path() + "' && gsf createole '" + path + "' tree >/dev/null 2>&1", ignored),
        0);

    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(ORX::Utf8ToUtf16(path).c_str(), nullptr, STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.out()),
              S_OK);
    Ref<IStorage> folder, sub;
    ASSERT_EQ(root->OpenStorage(u"tree", nullptr, kRead, nullptr, 0, folder.out()), S_OK);
    ASSERT_EQ(folder->OpenStorage(u"Sub", nullptr, kRead, nullptr, 0, sub.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(sub->OpenStream(u"Big", nullptr, kRead, 0, stream.out()), S_OK);
    EXPECT_TRUE(ReadRest(stream.get()) == big);
    ASSERT_EQ(folder->OpenStream(u"Main", nullptr, kRead, 0, stream.out()), S_OK);
    EXPECT_EQ(ReadRest(stream.get()), Bytes("main stream"));
}

// A tree with one case of each kind: a stream of 9000 bytes and one of 300, on either side of the
// usual 4096 limit, and a storage without children. The damage tests use its image, which is small
// enough to be read many times over.
std::shared_ptr<StorageNode> SmallTree()
{
    auto root = StorageNode::MakeStorage();
    auto sub = StorageNode::MakeStorage(u"ChildDocs");
    auto big = StorageNode::MakeStream(u"Main");
    big->data = Pattern(9000, 8);
    auto small = StorageNode::MakeStream(u"WindS");
    small->data = Pattern(300, 9);
    sub->children.push_back(big);
    sub->children.push_back(StorageNode::MakeStorage(u"Empty"));
    root->children.push_back(small);
    root->children.push_back(sub);
    return root;
}

std::vector<BYTE> SmallImage()
{
    std::vector<BYTE> image;
    EXPECT_EQ(WriteCompoundFile(*SmallTree(), image), S_OK);
    return image;
}

TEST(CompoundFile, EmptyStoragesAndLargeStreamsRoundTrip)
{
    auto tree = SmallTree();
    auto huge = StorageNode::MakeStream(u"Huge");
    // The 3 bytes past 5 MB leave the last sector partly filled, so the exact length of 5242883
    // has to survive apart from the sector count.
    huge->data = Pattern(5 * 1024 * 1024 + 3, 10);
    tree->children.push_back(huge);
    std::vector<BYTE> image;
    ASSERT_EQ(WriteCompoundFile(*tree, image), S_OK);

    std::shared_ptr<StorageNode> read;
    ASSERT_EQ(ReadCompoundFile(image, read), S_OK);
    ASSERT_EQ(read->children.size(), 3u);
    EXPECT_TRUE(read->Find(u"Huge")->data == huge->data);
    auto sub = read->Find(u"ChildDocs");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->Find(u"Main")->data == tree->Find(u"ChildDocs")->Find(u"Main")->data);
    auto empty = sub->Find(u"Empty");
    ASSERT_NE(empty, nullptr);
    // The type is checked too, since a stream without data would also have no children.
    EXPECT_EQ(empty->type, STGTY_STORAGE);
    EXPECT_TRUE(empty->children.empty());
}

// The two answers accepted for a bad image: the header is not one, or what it leads to does not
// hold together. Any other code, success included, counts as a wrong answer in the tests that
// demand a refusal.
bool IsOpenFailure(HRESULT hr)
{
    return hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT;
}

TEST(CompoundFile, EveryTruncationIsRefused)
{
    auto image = SmallImage();
    // Each length up to 600 is tried, which covers the 512-byte header and the start of what
    // follows; then come 637, 674 and so on. As 37 is odd, the later cuts fall at changing places
    // within a sector. The full length is left out, since that image is valid.
    for (std::size_t length = 0; length < image.size(); length += length < 600 ? 1 : 37)
    {
        std::shared_ptr<StorageNode> root;
        HRESULT hr = ReadCompoundFile(std::span(image.data(), length), root);
        EXPECT_TRUE(IsOpenFailure(hr)) << "length " << length << " gave 0x" << std::hex << hr;
        EXPECT_EQ(root, nullptr);
    }
}

TEST(CompoundFile, DamagedBytesNeverBreakTheReader)
{
    auto image = SmallImage();
    std::size_t refused = 0;
    // Each header byte is damaged, then each fifth byte: 512, 517, 522. An odd step reaches
    // different bytes of the fields that repeat at even distances.
    for (std::size_t offset = 0; offset < image.size(); offset += offset < 512 ? 1 : 5)
    {
        // These flip all bits, the highest bit and the lowest bit. None is zero, so the byte
        // differs from the original each time.
        for (BYTE damage : {BYTE(0xFF), BYTE(0x80), BYTE(0x01)})
        {
            auto damaged = image;
            damaged[offset] ^= damage;
            std::shared_ptr<StorageNode> root;
            HRESULT hr = ReadCompoundFile(damaged, root);
            // Damage inside stream contents or unused fields reads; anything else is refused.
            EXPECT_TRUE(hr == S_OK || IsOpenFailure(hr))
                << "offset " << offset << " gave 0x" << std::hex << hr;
            // The tree is handed out exactly when the read succeeds, never half built along with
            // an error.
            EXPECT_EQ(root != nullptr, hr == S_OK);
            refused += FAILED(hr);
        }
    }
    // Without this the test would also pass for a reader that accepts any damage.
    EXPECT_GT(refused, 0u);
}

TEST(CompoundFile, DamagedFilesOpenWithAFailure)
{
    TempDir dir;
    auto image = SmallImage();
    auto garbage = image;
    // The header stays intact, so the refusal has to come from what it points to. The filling runs
    // 0, 7, 14 from offset 512 on, as 512 * 7 is a multiple of 256.
    for (std::size_t i = 512; i < garbage.size(); ++i)
        garbage[i] = static_cast<BYTE>(i * 7);

    struct Case
    {
        const char *label;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes("Kestrane Show File")},
        {"half a header", std::vector<BYTE>(image.begin(), image.begin() + 300)},
        {"header only", std::vector<BYTE>(image.begin(), image.begin() + 512)},
        {"header and garbage", garbage},
        {"cut in the middle", std::vector<BYTE>(image.begin(), image.begin() + image.size() / 2)},
    };
    for (const auto &c : cases)
    {
        std::string path = dir.file("damaged.ksshow");
        WriteFile(path, std::string(c.bytes.begin(), c.bytes.end()));
        Ref<IStorage> root;
        // Opened for writing, so that the comparison with the file's bytes below means something:
        // a failed open must not change the file.
        HRESULT hr = StgOpenStorage(ORX::Utf8ToUtf16(path).c_str(), nullptr,
                                    STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, root.out());
        EXPECT_TRUE(IsOpenFailure(hr)) << c.label << " gave 0x" << std::hex << hr;
        EXPECT_FALSE(root) << c.label;
        EXPECT_EQ(ReadFile(path), std::string(c.bytes.begin(), c.bytes.end())) << c.label;
    }
}

TEST(CompoundFile, NamesThatDifferOnlyInCaseAreRefused)
{
    auto root = StorageNode::MakeStorage();
    root->children.push_back(StorageNode::MakeStream(u"Main"));
    root->children.push_back(StorageNode::MakeStream(u"MAIN"));
    std::vector<BYTE> image;
    // The writer takes both names; it is the reader that refuses them. Names in a compound file
    // are compared without regard to case, so a lookup could not tell these two apart.
    ASSERT_EQ(WriteCompoundFile(*root, image), S_OK);
    std::shared_ptr<StorageNode> read;
    EXPECT_EQ(ReadCompoundFile(image, read), STG_E_DOCFILECORRUPT);
}
} // namespace

// The RadarAvivez library file: the framework's stream header, the version 1, the count and each type as
// a persistent object, in library order; read back by the framework's own reader.

#include "kscore/reports/exchange/RadarAvivezLibrary.h"
#include "platform/AtomicFile.h"
#include "tests/kscore/reports/exchange/ExchangeTestSupport.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <cerrno>
#include <filesystem>

namespace {

std::string Hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
    {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Where two byte strings part, with the bytes around it; empty when they are equal.
std::string FirstDifference(const std::string &actual, const std::string &expected)
{
    if (actual == expected)
        return {};
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t from = at < 8 ? 0 : at - 8;
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at " + std::to_string(at) + ": " + Hex(actual.substr(from, 24)) +
           " instead of " + Hex(expected.substr(from, 24));
}

// The framework's versioned stream header of a stream without tables: stamp 0x5509AAAA, form 3, no
// id table, no object table.
constexpr const char *kPlainHeader = "aa aa 09 55 03 00 00 00 00 00 00 00 00 00 00 00";

TEST(RadarAvivezLibrary, TheFileIsTheGoldenStreamOfTheTypesInLibraryOrder)
{
    TempDir dir("radaravivez");
    std::string message;
    COMPtr<IContainer> empty = NewLibrary();
    ASSERT_EQ(WriteRadarAvivezLibrary(dir.file("empty.rafixlib"), empty.get(), &message), S_OK) << message;
    EXPECT_EQ(Hex(ReadFile(dir.file("empty.rafixlib"))),
              std::string(kPlainHeader) + " 01 00 00 00 00 00 00 00");

    // One type of a fixed id: the stream kept in the test data, tables and all.
    COMPtr<IContainer> one = NewLibrary();
    COMPtr<FixtureClass> spot = NamedType("Spot 575", 1);
    spot->SetGuid(MakeGuid("{6E1F0C2A-3B4D-4E5F-8A9B-0C1D2E3F4A5B}"));
    spot->Manufacturer().SetText(ORX::String("Maker"), true);
    spot->SetPower(575);
    AddType(one.get(), spot.get());
    ASSERT_EQ(WriteRadarAvivezLibrary(dir.file("spot.rafixlib"), one.get(), &message), S_OK) << message;
    EXPECT_EQ(FirstDifference(ReadFile(dir.file("spot.rafixlib")),
                              ReadFile(std::string(KESTRANE_TEST_DATA_DIR) + "/exchange/spot.rafixlib")),
              "");

    COMPtr<IContainer> library = NewLibrary();
    const char *names[] = {"Profile", "Fresnel", "Mover"};
    for (const char *name : names)
        AddType(library.get(), NamedType(name).get());
    ASSERT_EQ(WriteRadarAvivezLibrary(dir.file("three.rafixlib"), library.get(), &message), S_OK) << message;
    // The framework's reader finds the three types again, in order.
    COMPtr<IBinInStream> in;
    BinInStreamReader reader;
    ASSERT_EQ(GetBinInStreamClass()->CreateOnFile(reader.ObjectMap(),
                                                  ORX::String(dir.file("three.rafixlib")).utf16(), in.put()),
              S_OK);
    reader.Attach(in.get());
    DWORD version = 0;
    DWORD count = 0;
    ASSERT_EQ(reader->ReadUInt32(&version), S_OK);
    ASSERT_EQ(reader->ReadUInt32(&count), S_OK);
    EXPECT_EQ(version, 1u);
    ASSERT_EQ(count, 3u);
    for (const char *name : names)
    {
        COMPtr<IFixtureClass> read;
        ASSERT_EQ(reader->ReadObject(IFixtureClass::iid, read.putVoid()), S_OK) << name;
        ASSERT_TRUE(read) << name;
        ORX::String readName;
        read->GetName(&readName);
        EXPECT_EQ(readName.narrow(), name);
    }
}

TEST(RadarAvivezLibrary, AFileThatCannotBeMadeIsReported)
{
    TempDir dir("radaravivez");
    COMPtr<IContainer> library = NewLibrary();
    std::string message;
    EXPECT_EQ(WriteRadarAvivezLibrary(dir.file("no folder/lib.rafixlib"), library.get(), &message), E_FAIL);
    EXPECT_NE(message.find("could not be written"), std::string::npos) << message;

    // A write that fails on the way (the disk full at its first block) leaves the earlier file as it was, and
    // nothing beside it: the file is written beside its name and takes it only whole.
    const std::string earlier = dir.file("earlier.rafixlib");
    WriteFile(earlier, "the earlier export");
    InjectReplaceFileFailure(0, ENOSPC);
    message.clear();
    EXPECT_EQ(WriteRadarAvivezLibrary(earlier, library.get(), &message), E_FAIL);
    EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(earlier), "the earlier export");
    std::size_t names = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
        ++names;
    EXPECT_EQ(names, 1u);
}

} // namespace

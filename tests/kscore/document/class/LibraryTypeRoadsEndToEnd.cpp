// A show saved with an older copy of a fixture type of the library, opened in the running program on the X
// server of the test run by every road that opens a show, driven with xdotool as a user drives it. The
// library's type "Spot" drives its intensity from the third DMX address of a light; the show's copy of it,
// of the same id, from the first. The show's light, patched to DMX 1, must take the library's type however
// the show came in: channel 1 at 70 % lights DMX 3 on the Art-Net output the test reads on 127.0.0.1 and
// leaves DMX 1 dark; the type renamed in the library's "Edit Light" sheet is the light's type in the show's
// printed fixture list; and a light added from the Fixture Pallete shares channel 1 with it through the
// Fixtures view's "Share". The roads: the show named on the command line, reopened at start from the list of
// the shows open when the program ended, File, Open... as the library's first use, File, Open... after Setup,
// Fixture Library... took the library, File, Open... beside another show of the same copy opened at start,
// and a later start handing the show over to the program running. Pictures of each road are left in
// build/artifacts/ under library-type-*.png. Beside them, a show whose lights' types changed their
// attribute tables since its values were recorded (RecordedLayoutEndToEnd, pictures recorded-layout-*.png).

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "host/documents/OpenDocumentsList.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelLayout.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/com/COMPtr.h"
#include "tests/kscore/document/class/LibraryFiles.h"
#include "tests/kscore/model/FixtureTypeTables.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace library_type_roads {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

// 70 % of 255, rounded.
constexpr BYTE kSeventy = 179;
constexpr GUID kSpotId = MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405061}");

// A library file of exactly those types at the path, written as the program writes its library (with a
// document manager of its own for the while).
void WriteLibraryOfTypes(const std::string &path, const std::vector<COMPtr<FixtureClass>> &types)
{
    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
    KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
    {
        FixtureLibrary library;
        for (const COMPtr<FixtureClass> &type : types)
            ASSERT_EQ(library.AddFixtureClass(type.get()), S_OK);
        ASSERT_NO_FATAL_FAILURE(WriteLibraryFile(path, library));
    }
    manager->Shutdown();
    tstdoc::Application().manager.reset();
}

enum class Road
{
    CommandLine,
    ReopenedAtStart,
    FileOpenAsFirstUse,
    FileOpenAfterLibraryDialog,
    FileOpenBesideAnotherShow,
    HandedOverByALaterStart,
};

struct RoadCase
{
    Road road;
    const char *name;
};
void PrintTo(const RoadCase &c, std::ostream *out)
{
    *out << c.name;
}

class LibraryTypeRoadsEndToEnd : public TwoShowsOnScreen, public ::testing::WithParamInterface<RoadCase>
{
protected:
    void SetUp() override
    {
        TwoShowsOnScreen::SetUp();
        writeSpotLibrary();
        writeShowOfOldCopy(stale());
        fs::copy_file(stale(), other());
    }

    std::string stale() const { return shows.file("old copy.ksshow"); }
    std::string other() const { return shows.file("other.ksshow"); }

    // The type "Spot" of the one id, in the category "Spots": one compartment, its 8-bit intensity driven
    // from that DMX address of the light (0 its first).
    static COMPtr<FixtureClass> spot(DWORD dmx)
    {
        COMPtr<FixtureClass> type(new FixtureClass(0, 1));
        type->Name().SetText(ORX::String("Spot"), DWORD{0});
        type->Category().SetText(ORX::String("Spots"), DWORD{0});
        type->SetGuid(kSpotId);
        type->Attributes().Slot(kAttributeIntensity)->dmx[0] = dmx;
        return type;
    }

    // The library beside the program (the starting copy the first start takes): "Spot" as it stands now, its
    // intensity on the light's third address.
    void writeSpotLibrary()
    {
        WriteLibraryOfTypes(folder.file(KestraneDocumentClass::kLibraryFileName), {spot(2)});
    }

    // A show of one light "Lamp" of the old "Spot" (its intensity on the light's first address), patched to
    // DMX 1, saved while "Spot" was so: its "LightLibrary" holds that copy alone.
    void writeShowOfOldCopy(const std::string &path)
    {
        const COMPtr<FixtureClass> old = spot(0);
        writeShow(path, [&](KestraneDocument &show) {
            ASSERT_EQ(show.AddFixtures(kNoIndex, false, 1, old.get(), {{0.0, 0.0}}, ORX::String("Lamp"), 0),
                      S_OK);
            const DWORD dmx = 0;
            ASSERT_EQ(show.SoftPatchFixtures(1, &dmx), S_OK);
        });
        withShowClass([&](ZafCoreDocManager &) {
            COMPtr<IContainer> types;
            CreateContainer(types.put());
            ASSERT_TRUE(types);
            types->Append(static_cast<IFixtureClass *>(old.get()));
            ASSERT_NO_FATAL_FAILURE(WriteShowTypes(path, types.get()));
        });
    }

    // The program's first show made (a start with no show named), or the shows named read.
    bool newShowMade() const
    {
        return within(60s, [&] { return logCount("KestraneDocument::InitNew") >= 1; });
    }
    bool read(int times) const
    {
        return within(60s, [&] { return showsRead() >= times; });
    }

    // The show of the old copy opened by the road, in front, filling the frame and driving the output.
    void openByRoad(Road road)
    {
        const std::vector<std::string> noPrinter{"CUPS_SERVER=" + runtime.file("no-printing-system")};
        switch (road)
        {
        case Road::CommandLine:
            start({stale()}, noPrinter);
            ASSERT_TRUE(read(1)) << ReadFile(bootLog());
            ASSERT_TRUE(enlargeShow());
            return;
        case Road::ReopenedAtStart:
            fs::create_directories(runtime.file("config/Kestrane"));
            OpenDocumentsList(runtime.file("config/Kestrane/")).WriteOpenDocuments({ORX::String(stale())});
            start({}, noPrinter);
            ASSERT_TRUE(read(1)) << ReadFile(bootLog());
            ASSERT_TRUE(enlargeShow());
            return;
        case Road::FileOpenAsFirstUse:
        case Road::FileOpenAfterLibraryDialog:
        case Road::FileOpenBesideAnotherShow:
        case Road::HandedOverByALaterStart:
            break;
        }
        if (road == Road::FileOpenBesideAnotherShow)
        {
            start({other()}, noPrinter);
            ASSERT_TRUE(read(1)) << ReadFile(bootLog());
        }
        else
        {
            start({}, noPrinter);
            ASSERT_TRUE(newShowMade()) << ReadFile(bootLog());
        }
        ASSERT_TRUE(enlargeShow());
        if (road == Road::FileOpenAfterLibraryDialog)
        {
            const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
            ASSERT_FALSE(library.isEmpty()) << ReadFile(bootLog());
            ASSERT_TRUE(groupListsAType(library, 0));
            ASSERT_TRUE(clickAt(library, kLibraryClose) && gone("Fixture Library"));
        }
        const int before = showsRead();
        if (road == Road::HandedOverByALaterStart)
        {
            // A second start hands the show to the program running and ends, having had it opened.
            program_runner::Program later(folder.path(), runtime.path(), {stale()}, runtime.file("later.err"),
                                          std::getenv("DISPLAY"));
            ASSERT_TRUE(later.Started());
            ASSERT_TRUE(read(before + 1)) << ReadFile(bootLog());
            EXPECT_EQ(later.Wait(60s), 0) << ReadFile(runtime.file("later.err"));
        }
        else
        {
            ASSERT_TRUE(fileDialog(2, stale())) << ReadFile(bootLog());
            ASSERT_TRUE(read(before + 1)) << ReadFile(bootLog());
        }
        ASSERT_TRUE(settle());
        // Two shows are open: the one opened drives the output once made live.
        ASSERT_TRUE(enlargeShow());
        ASSERT_TRUE(makeLive());
        ASSERT_TRUE(settle());
    }

    // Setup, Fixture Library...: the type "Spot" renamed in its "Edit Light" sheet, OK, Close.
    bool renameSpot(const std::string &name, const std::string &pictureName)
    {
        const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
        if (library.isEmpty() || !groupListsAType(library, 0))
            return false;
        const QRect first = kLibraryTypeLine.translated(library.topLeft());
        if (!clickAt(library, first.center() - library.topLeft()) ||
            !doubleClickAt(first.left() + 10, first.center().y()))
            return false;
        const QRect sheet = settled("Edit Light");
        if (sheet.isEmpty())
            return false;
        focusWindow("Edit Light");
        if (!clickAt(sheet, kSheetName) || !typeChecked(name))
            return false;
        picture(pictureName);
        return clickAt(sheet, kSheetOk) && gone("Edit Light") && clickAt(library, kLibraryClose) &&
               gone("Fixture Library");
    }

    // The Fixtures tab: its first two rows selected by their numbers (the first clicked, the second with the
    // left Shift key), then "Share". Whether the show executed the share, as its log tells.
    bool shareFirstTwoRows(const std::string &pictureName)
    {
        const int before = logCount("Executing Patch Fixtures");
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            releaseModifiers();
            if (!click(kFixturesTabX, kTabStripY))
                return false;
            settle();
            if (!click(kRowNumberX, kFirstRowTop + kRowHeight / 2) ||
                !click(kRowNumberX, kFirstRowTop + kRowHeight + kRowHeight / 2, "Shift_L"))
                return false;
            settle();
            if (!click(kShareX, kShareY))
                return false;
            if (within(10s, [&] { return logCount("Executing Patch Fixtures") > before; }))
            {
                settle();
                picture(pictureName);
                return true;
            }
        }
        picture(pictureName + "-unshared");
        return false;
    }

    // The printed fixture list's rows (the Fixtures tab's File, Print Fixtures, into the PDF file of the
    // home folder, read with pdftotext): each light's channel, and whether its row names the type.
    struct Row
    {
        int channel = 0;
        bool namesType = false;
        bool operator==(const Row &) const = default;
        friend void PrintTo(const Row &row, std::ostream *out)
        {
            *out << "channel " << row.channel << (row.namesType ? " of the type" : " of another type");
        }
    };
    std::vector<Row> printedRows(const std::string &typeName, std::string &text)
    {
        const std::string printed = runtime.file("print.pdf");
        if (!click(kFixturesTabX, kTabStripY) || !clickMenu(kFileTitle) || !key("Up Up Up Up Up Up") ||
            !chooseUntilMenusGone("Return"))
            return {};
        Ran ran;
        within(30s, [&] {
            ran = fs::exists(printed) ? run("pdftotext -layout '" + printed + "' -") : Ran{};
            return ran.ok && ran.out.find("Lamp") != std::string::npos;
        });
        text = ran.out;
        std::vector<Row> rows;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream words(line);
            std::vector<std::string> tokens;
            for (std::string word; words >> word;)
                tokens.push_back(word);
            // A light's row: its name (a light added from the Fixture Pallete has none), then its channel.
            const auto number = [](const std::string &word) {
                return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
            };
            const std::size_t at = !tokens.empty() && number(tokens[0]) ? 0 : 1;
            if (tokens.size() < at + 2 || !number(tokens[at]))
                continue;
            Row row;
            row.channel = std::stoi(tokens[at]);
            for (std::size_t t = at + 1; t < tokens.size(); ++t)
                row.namesType = row.namesType || tokens[t] == typeName;
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_P(LibraryTypeRoadsEndToEnd, TheShowsLightTakesTheLibrarysTypeOfItsId)
{
    const RoadCase &c = GetParam();
    const std::string prefix = std::string("library-type-") + c.name;
    ASSERT_NO_FATAL_FAILURE(openByRoad(c.road));
    picture(prefix + "-opened");

    // The library's addresses on the wire: DMX 3 at 70 %, DMX 1 dark.
    const std::vector<BYTE> wanted{0, 0, kSeventy};
    EXPECT_EQ(channelOneAtSeventy(wanted), wanted) << "the light drives the old copy's addresses";

    // The type renamed in the library is the light's; a light added of the type shares its channel.
    ASSERT_TRUE(renameSpot("Renamed", prefix + "-edit-light")) << ReadFile(bootLog());
    ASSERT_TRUE(addFromPalette(1, 2, prefix + "-pallete")) << ReadFile(bootLog());
    ASSERT_TRUE(shareFirstTwoRows(prefix + "-shared")) << ReadFile(bootLog());
    EXPECT_EQ(logCount("cannot share a channel"), 0) << "the share was refused";
    std::string text;
    const std::vector<Row> rows = printedRows("Renamed", text);
    EXPECT_EQ(rows, (std::vector<Row>{{1, true}, {1, true}})) << text;
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

INSTANTIATE_TEST_SUITE_P(Roads, LibraryTypeRoadsEndToEnd,
                         ::testing::Values(RoadCase{Road::CommandLine, "command-line"},
                                           RoadCase{Road::ReopenedAtStart, "reopened-at-start"},
                                           RoadCase{Road::FileOpenAsFirstUse, "file-open-first-use"},
                                           RoadCase{Road::FileOpenAfterLibraryDialog,
                                                    "file-open-after-dialog"},
                                           RoadCase{Road::FileOpenBesideAnotherShow, "file-open-beside"},
                                           RoadCase{Road::HandedOverByALaterStart, "handed-over"}),
                         [](const ::testing::TestParamInfo<RoadCase> &info) {
                             // The road's name, its letters and digits.
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

// A show saved with its own "H3 Mover" (an 8-bit Intensity on the light's first address, a 16-bit Pan on
// its second and third), its light at DMX 10 and Q1 bringing it to full with Pan 0x1234; the library's type
// of that id has gained a Colour between the two since (Colour on the light's second address, Pan on its
// third and fourth). Opened in the running program, Go plays Q1: Intensity on DMX 10, the Pan on DMX 12-13,
// nothing on the Colour's DMX 11. Beside it a light of the library's "H3 Spot" (the mover's old table) at
// DMX 20, at full with Pan 0x5678 in Q1: File, Import, Strand Fixtures... then changes "H3 Spot" in place
// as the mover changed, and the spot's values go at once to their new addresses, nothing on its Colour's.
// Recorded as Q2, saved and opened again by a new start: Q1 and Q2 both play so.
class RecordedLayoutEndToEnd : public TwoShowsOnScreen
{
protected:
    static constexpr GUID kMoverId = MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405062}");
    static constexpr GUID kSpotId = MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405063}");
    static constexpr const char *kImportStrand = "Down Down Down Right Down Down";
    using Attribute = TableAttribute;
    static COMPtr<FixtureClass> typeOf(const char *name, const GUID &id, const std::vector<Attribute> &table)
    {
        return FixtureTypeOfTable(name, table, &id);
    }
    const std::vector<Attribute> before{{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}};
    const std::vector<Attribute> after{
        {kAttributeIntensity, kImpl8, 0}, {2, kImpl8, 1}, {kAttributePan, kImpl16, 2}};

    void SetUp() override
    {
        TwoShowsOnScreen::SetUp();
        ASSERT_NO_FATAL_FAILURE(
            WriteLibraryOfTypes(folder.file(KestraneDocumentClass::kLibraryFileName),
                                {typeOf("H3 Mover", kMoverId, after), typeOf("H3 Spot", kSpotId, before)}));

        const COMPtr<FixtureClass> mover = typeOf("H3 Mover", kMoverId, before);
        const COMPtr<FixtureClass> spot = typeOf("H3 Spot", kSpotId, before);
        COMPtr<SceneCueClass> cueClass(new SceneCueClass);
        writeShow(path(), [&](KestraneDocument &show) {
            ASSERT_EQ(
                show.AddFixtures(kNoIndex, false, 1, mover.get(), {{0.0, 0.0}}, ORX::String("Mover"), 0),
                S_OK);
            ASSERT_EQ(show.AddFixtures(kNoIndex, false, 1, spot.get(), {{1.0, 0.0}}, ORX::String("Spot"), 0),
                      S_OK);
            const DWORD dmx[] = {9, 19};
            ASSERT_EQ(show.SoftPatchFixtures(2, dmx), S_OK);
            COMPtr<ICue> made;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(&show), made.put()), S_OK);
            auto *cue = static_cast<SceneCue *>(made.get());
            cue->Information()->SetNumber(100);
            cue->SetManualFade(false);
            cue->SetTimes(0, 0);
            COMPtr<IScene> scene;
            cue->GetScene(scene.put());
            ASSERT_TRUE(scene);
            // Each light's block as the old table lays it out: Intensity, then Pan's low and high bytes.
            const BYTE values[2][3] = {{255, 0x34, 0x12}, {255, 0x78, 0x56}};
            for (DWORD channel = 0; channel < 2; ++channel)
            {
                const DWORD offset = show.GetChannelMap()->GetChannelEntries()[channel].sceneDataOffset;
                for (DWORD k = 0; k < 3; ++k)
                    ASSERT_EQ(scene->SetDataByte(offset + k, values[channel][k]), S_OK);
            }
            ASSERT_EQ(
                show.ExecuteAction(show.CueManagerReference().MakeInsertCueByNumberAction(made.get()).get()),
                S_OK);
        });
        withShowClass([&](ZafCoreDocManager &) {
            COMPtr<IContainer> types;
            CreateContainer(types.put());
            ASSERT_TRUE(types);
            types->Append(static_cast<IFixtureClass *>(mover.get()));
            types->Append(static_cast<IFixtureClass *>(spot.get()));
            ASSERT_NO_FATAL_FAILURE(WriteShowTypes(path(), types.get()));
        });
    }

    std::string path() const { return shows.file("mover.ksshow"); }

    // DMX 1 to 24 as Q1 sends them: the mover's Intensity on DMX 10, nothing on its Colour's DMX 11, its
    // Pan's low and high bytes on DMX 12 and 13; the spot's Intensity on DMX 20 and its Pan on DMX 21-22 by
    // the table it had, or, changed as the mover was, on DMX 22-23.
    static std::vector<BYTE> played(bool spotChanged)
    {
        std::vector<BYTE> levels(24, 0);
        levels[9] = 255;
        levels[11] = 0x34;
        levels[12] = 0x12;
        levels[19] = 255;
        levels[spotChanged ? 21 : 20] = 0x78;
        levels[spotChanged ? 22 : 21] = 0x56;
        return levels;
    }
    static std::vector<BYTE> dark() { return std::vector<BYTE>(24, 0); }
};

TEST_F(RecordedLayoutEndToEnd, AShowsRecordedValuesPlayAtTheirAttributesAddressesInTheLibrarysChangedType)
{
    start({path()});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << ReadFile(bootLog());
    ASSERT_TRUE(key("shift+Home") && key("F1"));
    ASSERT_EQ(awaitDmx(output, played(false), 20s), played(false)) << "Q1 as opened\n" << ReadFile(bootLog());
    picture("recorded-layout-played");

    // "H3 Spot" changed in place by a Strand library: a Colour on its second address, Pan on the third and
    // fourth (the line with "x" gives the low byte's address).
    const std::string strand = shows.file("spots.lib");
    WriteFile(strand, "[Fixture][H3 Spot]\r\n1,0,0,0,0,0\r\n2,0,0,0,0,0\r\nx3,0,0,0,0,0\r\n3,0,0,0,0,0\r\n"
                      "End\r\n");
    fileDialogPicture = "recorded-layout-strand-dialog";
    ASSERT_TRUE(fileDialog(kImportStrand, {strand})) << ReadFile(bootLog());
    ASSERT_EQ(awaitDmx(output, played(true), 20s), played(true)) << "Q1 after the import\n"
                                                                 << ReadFile(bootLog());

    // Recorded as Q2 from what the stage shows, saved (Ctrl+S) and opened by a new start.
    ASSERT_TRUE(record("", "recorded-layout-record")) << ReadFile(bootLog());
    ASSERT_TRUE(saveFront(path())) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));

    start({path()});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << ReadFile(bootLog());
    EXPECT_EQ(awaitDmx(output, dark(), 20s), dark()) << "the stage lit before Go";
    ASSERT_TRUE(key("shift+Home") && key("F1"));
    EXPECT_EQ(awaitDmx(output, played(true), 20s), played(true)) << "Q1 reopened\n" << ReadFile(bootLog());
    ASSERT_TRUE(key("F1"));
    EXPECT_EQ(awaitDmx(output, played(true), 20s), played(true)) << "Q2 reopened\n" << ReadFile(bootLog());
    picture("recorded-layout-reopened");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A show holding lights of one type id placed before and after the type changed, for each of four changes:
// a same-width trade (Tilt gone, Colour added), a widen with a narrow (Pan from 16 to 8 bits, Tilt from 8 to
// 16), a gain between two and a loss between two. The show was made as the program makes it (the first
// light recorded, the type changed in place, the second light placed and recorded by the new table) and
// Q1 holds every light's values. In the running program, Go on Q1 sends each recorded value on its own
// attribute's address only: under the library of the new tables, saved and reopened, saved and reopened
// again; under a library holding the tables the show stores (the old ones); under a library without the
// types (each light on the addresses of the type the show brings), saved there; and reopened under the
// newer library once more. Beside it, a Strand import in place that only the show's record of its lights'
// tables shows makes Close ask to save, and the show saved so plays its values on the new addresses when
// opened again. Pictures are left under placed-before-after-*.png.
class PlacedBeforeAndAfterEndToEnd : public TwoShowsOnScreen
{
protected:
    using Attribute = TableAttribute;
    using Table = std::vector<Attribute>;
    static constexpr DWORD kColour = 2;
    struct Change
    {
        const char *name;
        GUID id;
        Table before;
        Table after;
    };
    const std::vector<Change> changes{
        {"H3 Trade",
         MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405071}"),
         {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}},
         {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kColour, kImpl8, 3}}},
        {"H3 Widen",
         MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405072}"),
         {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}},
         {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl8, 1}, {kAttributeTilt, kImpl16, 2}}},
        {"H3 Gain",
         MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405073}"),
         {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}},
         {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}}},
        {"H3 Loss",
         MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405074}"),
         {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}},
         {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}}},
    };
    // Each light's first address, 0-based: light 2k (placed before change k) and 2k+1 (placed after).
    static constexpr DWORD kSpacing = 5;
    enum class Library
    {
        After,
        Before,
        None
    };

    // A library file of the changes' types by their tables after (or before) the change, or of none.
    void writeLibrary(const std::string &path, Library which)
    {
        std::vector<COMPtr<FixtureClass>> types;
        for (const Change &c : changes)
            if (which != Library::None)
                types.push_back(
                    FixtureTypeOfTable(c.name, which == Library::After ? c.after : c.before, &c.id));
        WriteLibraryOfTypes(path, types);
    }

    // The show: for each change, a light recorded by the old table, the type changed in place, a light placed
    // and recorded by the new one; every light at full in Q1 with the values of its table.
    void writeMixedShow(const std::string &path, const std::vector<Change> &made)
    {
        std::vector<Placed> placed;
        for (const Change &c : made)
            placed.push_back({c.name, c.id, {c.before, c.after}});
        writePlacedShow(path, placed);
    }
    // A type and the tables it had, one after another, a light placed and recorded under each.
    struct Placed
    {
        const char *name;
        GUID id;
        std::vector<Table> tables;
    };
    // The show: for each type, a light placed and recorded under its first table, then for each later table
    // the type changed in place to it and a light placed and recorded under it; the lights patched kSpacing
    // apart, every light at full in Q1 with the values of its table.
    void writePlacedShow(const std::string &path, const std::vector<Placed> &made)
    {
        std::vector<COMPtr<FixtureClass>> types;
        for (const Placed &p : made)
            types.push_back(FixtureTypeOfTable(p.name, p.tables.front(), &p.id));
        COMPtr<SceneCueClass> cueClass(new SceneCueClass);
        writeShow(path, [&](KestraneDocument &show) {
            std::vector<const Table *> recorded;
            for (std::size_t k = 0; k < made.size(); ++k)
            {
                FixtureClass *type = types[k].get();
                for (std::size_t t = 0; t < made[k].tables.size(); ++t)
                {
                    if (t > 0)
                        show.ChangeFixtureTypesInPlace([&] { SetTypeTable(*type, made[k].tables[t]); });
                    ASSERT_EQ(show.AddFixtures(kNoIndex, false, 1, type, {{double(k), double(t)}},
                                               ORX::String("Placed"), 0),
                              S_OK);
                    recorded.push_back(&made[k].tables[t]);
                }
            }
            std::vector<DWORD> dmx;
            for (std::size_t light = 0; light < recorded.size(); ++light)
                dmx.push_back(static_cast<DWORD>(light) * kSpacing);
            ASSERT_EQ(show.SoftPatchFixtures(static_cast<DWORD>(dmx.size()), dmx.data()), S_OK);
            COMPtr<ICue> cue;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(&show), cue.put()), S_OK);
            auto *scene = static_cast<SceneCue *>(cue.get());
            scene->Information()->SetNumber(100);
            scene->SetManualFade(false);
            scene->SetTimes(0, 0);
            COMPtr<IScene> values;
            scene->GetScene(values.put());
            ASSERT_TRUE(values);
            IChannelMap *map = show.GetChannelMap();
            for (DWORD light = 0; light < recorded.size(); ++light)
                for (const Attribute &a : *recorded[light])
                {
                    const DWORD key = MakeAttributeKey(light, a.type);
                    ASSERT_TRUE(map->HasAttribute(key)) << "light " << light << ", attribute " << a.type;
                    const AttributeDescriptor &d = map->GetAttributeDescriptors()[map->AttributeIndex(key)];
                    const DWORD value = RecordedTableValue(a.type, a.impl);
                    for (DWORD k = 0; k < ImplSize(a.impl); ++k)
                        ASSERT_EQ(values->SetDataByte(d.mByteOffset + k, static_cast<BYTE>(value >> (8 * k))),
                                  S_OK);
                }
            ASSERT_EQ(
                show.ExecuteAction(show.CueManagerReference().MakeInsertCueByNumberAction(cue.get()).get()),
                S_OK);
        });
    }

    // The output's first slots as Q1 sends them: each light's recorded values by the tables the lights'
    // types have now (of each change, the light recorded before and the light placed after).
    static std::vector<BYTE> played(const std::vector<std::pair<const Table *, const Table *>> &lights)
    {
        std::vector<BYTE> levels(lights.size() * kSpacing, 0);
        for (std::size_t light = 0; light < lights.size(); ++light)
            for (const auto &[offset, level] : SentByTable(*lights[light].first, *lights[light].second))
                levels.at(light * kSpacing + offset) = level;
        return levels;
    }
    std::vector<BYTE> played(Library now) const
    {
        std::vector<std::pair<const Table *, const Table *>> lights;
        for (const Change &c : changes)
        {
            const Table *table = now == Library::After ? &c.after : &c.before;
            lights.emplace_back(&c.before, table);
            lights.emplace_back(&c.after, table);
        }
        return played(lights);
    }

    std::string path() const { return shows.file("placed.ksshow"); }

    // A new start with the show; Q1 played (Shift+Home, F1); what the output showed.
    std::vector<BYTE> startAndPlay(const std::vector<BYTE> &wanted)
    {
        start({path()});
        if (!within(60s, [&] { return showsRead() >= 1; }) || !enlargeShow() || !key("shift+Home") ||
            !key("F1"))
            return {};
        return awaitDmx(output, wanted, 20s);
    }
    // Recorded as a new cue and saved (Ctrl+S), then the program ended.
    bool recordSaveAndEnd(const std::string &pictureName)
    {
        if (!record("", pictureName) || !saveFront(path()))
            return false;
        program->Signal(SIGTERM);
        return program->Wait() == 0;
    }
    bool end()
    {
        program->Signal(SIGTERM);
        return program->Wait() == 0;
    }
};

TEST_F(PlacedBeforeAndAfterEndToEnd, EveryRecordedValuePlaysOnItsOwnAttributesAddressUnderEveryLibrary)
{
    writeLibrary(folder.file(KestraneDocumentClass::kLibraryFileName), Library::After);
    ASSERT_NO_FATAL_FAILURE(writeMixedShow(path(), changes));

    const std::vector<BYTE> after = played(Library::After);
    const std::vector<BYTE> before = played(Library::Before);
    ASSERT_EQ(startAndPlay(after), after) << "opened under the newer library\n" << ReadFile(bootLog());
    picture("placed-before-after-opened");
    ASSERT_TRUE(recordSaveAndEnd("placed-before-after-record-1")) << ReadFile(runtime.file("err"));
    ASSERT_EQ(startAndPlay(after), after) << "saved and reopened\n" << ReadFile(bootLog());
    ASSERT_TRUE(recordSaveAndEnd("placed-before-after-record-2")) << ReadFile(runtime.file("err"));
    ASSERT_EQ(startAndPlay(after), after) << "saved and reopened again\n" << ReadFile(bootLog());
    ASSERT_TRUE(end());

    // The library holding the very tables the show stores for its types: each light still by its own.
    ASSERT_NO_FATAL_FAILURE(writeLibrary(userLibrary(), Library::Before));
    EXPECT_EQ(startAndPlay(before), before) << "under the library of the stored tables\n"
                                            << ReadFile(bootLog());
    picture("placed-before-after-stored-tables");
    ASSERT_TRUE(end());
    // A library without the types: the types the show brings give the addresses; saved there.
    ASSERT_NO_FATAL_FAILURE(writeLibrary(userLibrary(), Library::None));
    EXPECT_EQ(startAndPlay(before), before) << "under a library without the types\n" << ReadFile(bootLog());
    picture("placed-before-after-no-types");
    ASSERT_TRUE(recordSaveAndEnd("placed-before-after-record-3")) << ReadFile(runtime.file("err"));
    // Reopened under the newer library.
    ASSERT_NO_FATAL_FAILURE(writeLibrary(userLibrary(), Library::After));
    EXPECT_EQ(startAndPlay(after), after) << "reopened under the newer library\n" << ReadFile(bootLog());
    EXPECT_EQ(logCount("cannot be known"), 0) << ReadFile(bootLog());
    picture("placed-before-after-newer-again");
    ASSERT_TRUE(end());
}

// A type changed twice in place with the show open, a light placed and recorded under each of its three
// tables (the second and third of the same size and attribute count): each light's values play on its own
// attributes' addresses under the newest table, saved and reopened, and under a library without the type.
TEST_F(PlacedBeforeAndAfterEndToEnd, ATypeChangedTwiceInPlacePlaysEachOfItsThreeTables)
{
    const std::vector<Table> tables{
        {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}},
        {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}},
        {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}}};
    const GUID id = MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405075}");
    ASSERT_NO_FATAL_FAILURE(WriteLibraryOfTypes(folder.file(KestraneDocumentClass::kLibraryFileName),
                                                {FixtureTypeOfTable("H3 Twice", tables[2], &id)}));
    ASSERT_NO_FATAL_FAILURE(writePlacedShow(path(), {{"H3 Twice", id, tables}}));
    const std::vector<BYTE> newest =
        played({{&tables[0], &tables[2]}, {&tables[1], &tables[2]}, {&tables[2], &tables[2]}});
    ASSERT_EQ(startAndPlay(newest), newest) << "opened\n" << ReadFile(bootLog());
    ASSERT_TRUE(recordSaveAndEnd("placed-three-tables-record")) << ReadFile(runtime.file("err"));
    EXPECT_EQ(startAndPlay(newest), newest) << "saved and reopened\n" << ReadFile(bootLog());
    picture("placed-three-tables-reopened");
    ASSERT_TRUE(end());
    // Without the type in the library, the show's stored type (the first light's table) gives the addresses.
    ASSERT_NO_FATAL_FAILURE(writeLibrary(userLibrary(), Library::None));
    const std::vector<BYTE> first =
        played({{&tables[0], &tables[0]}, {&tables[1], &tables[0]}, {&tables[2], &tables[0]}});
    EXPECT_EQ(startAndPlay(first), first) << "under a library without the type\n" << ReadFile(bootLog());
    EXPECT_EQ(logCount("cannot be known"), 0) << ReadFile(bootLog());
    ASSERT_TRUE(end());
}

// The show of the same-width trade; File, Import, Strand Fixtures... changes "H3 Trade" in place a second
// time (Pan narrowed to 8 bits, a Tilt on its third address): the light placed after the first change now
// keeps the table it was recorded with as the first light keeps its own, which the show stores in the type's
// place either way, so only the show's record of its lights' tables has changed. File, Close asks to save;
// Yes saves, and the show opened again by a new start plays both lights' values on the new addresses.
TEST_F(PlacedBeforeAndAfterEndToEnd, AStrandImportInPlaceThatOnlyTheRecordShowsIsAskedAboutOnClose)
{
    const Change &trade = changes.front();
    writeLibrary(folder.file(KestraneDocumentClass::kLibraryFileName), Library::After);
    ASSERT_NO_FATAL_FAILURE(writeMixedShow(path(), {trade}));
    const std::vector<BYTE> wanted = played({{&trade.before, &trade.after}, {&trade.after, &trade.after}});
    ASSERT_EQ(startAndPlay(wanted), wanted) << "opened\n" << ReadFile(bootLog());

    // The import names Intensity, Pan and Tilt; the Colour the type has keeps its address.
    const Table third{{kAttributeIntensity, kImpl8, 0},
                      {kAttributePan, kImpl8, 1},
                      {kAttributeTilt, kImpl8, 2},
                      {kColour, kImpl8, 3}};
    const std::string strand = shows.file("trade.lib");
    WriteFile(strand, "[Fixture][H3 Trade]\r\n1,0,0,0,0,0\r\n3,0,0,0,0,0\r\n4,0,0,0,0,0\r\nEnd\r\n");
    fileDialogPicture = "placed-before-after-strand-dialog";
    ASSERT_TRUE(fileDialog("Down Down Down Right Down Down", {strand})) << ReadFile(bootLog());
    const std::vector<BYTE> imported = played({{&trade.before, &third}, {&trade.after, &third}});
    ASSERT_EQ(awaitDmx(output, imported, 20s), imported) << "after the import\n" << ReadFile(bootLog());
    const auto written = std::filesystem::last_write_time(path());
    ASSERT_TRUE(closeFront("Return")) << "Close did not ask to save\n" << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return std::filesystem::last_write_time(path()) != written; }))
        << "the show was not saved";
    ASSERT_TRUE(end());
    EXPECT_EQ(startAndPlay(imported), imported) << "reopened\n" << ReadFile(bootLog());
    picture("placed-before-after-imported-reopened");
    ASSERT_TRUE(end());
}

// The same done by the running program with the show open: a light of "H3 Twice" placed from the Fixture
// Pallete, patched in the Fixtures tab and given a value on each of its attributes in the design view's
// Properties pane; File, Import, Strand Fixtures... changes the type in place (Colour gained between
// Intensity and Pan), a second light placed and set so; a second import (Pan narrowed to 8 bits, Colour
// widened to 16: the second and third tables of the same size and attribute count); a third light. Recorded
// as Q1, the mimic let go, Go: each light's values on its own attributes' addresses under the newest table;
// saved, the program started anew, the show reopened, Go: the same; and under a library without the type,
// each value on the address the show's stored type gives its own attribute.
TEST_F(PlacedBeforeAndAfterEndToEnd, ATypeChangedTwiceInPlaceInTheProgramPlaysEachOfItsThreeTables)
{
    // The Fixtures view's Dimmer column's right edge, and the design view's Properties pane: its rows'
    // Value column and its first row, the selected channel's attributes one under another by type.
    static constexpr int kDimmerRight = 1002;
    static constexpr int kPaneValueX = 1230;
    static constexpr int kPaneFirstRowY = 546;
    const std::vector<Table> tables{
        {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}},
        {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}},
        {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl8, 1}, {kColour, kImpl16, 2}}};
    // Each import's data lines, one per DMX offset: the attribute's Strand number, "x" before the low byte's.
    const std::vector<std::string> imports{"1,0,0,0,0,0\r\n2,0,0,0,0,0\r\nx3,0,0,0,0,0\r\n3,0,0,0,0,0\r\n",
                                           "1,0,0,0,0,0\r\n3,0,0,0,0,0\r\nx2,0,0,0,0,0\r\n2,0,0,0,0,0\r\n"};
    const GUID id = MakeGuid("{5A1E0002-0B0E-4C0D-8E0F-102030405076}");
    ASSERT_NO_FATAL_FAILURE(WriteLibraryOfTypes(folder.file(KestraneDocumentClass::kLibraryFileName),
                                                {FixtureTypeOfTable("H3 Twice", tables[0], &id)}));
    ASSERT_NO_FATAL_FAILURE(writeShow(path(), [](KestraneDocument &) {}));
    start({path()});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; }) && enlargeShow()) << ReadFile(bootLog());

    // The wire once the lights placed so far play their values by the table the type has now.
    const auto now = [&](std::size_t placed, std::size_t table) {
        std::vector<std::pair<const Table *, const Table *>> lights;
        for (std::size_t light = 0; light < placed; ++light)
            lights.emplace_back(&tables[light], &tables[table]);
        return played(lights);
    };
    for (std::size_t k = 0; k < tables.size(); ++k)
    {
        const std::string step = "placed-three-tables-" + std::to_string(k);
        if (k > 0)
        {
            const std::string strand = shows.file("twice-" + std::to_string(k) + ".lib");
            WriteFile(strand, "[Fixture][H3 Twice]\r\n" + imports[k - 1] + "End\r\n");
            fileDialogPicture = step + "-strand-dialog";
            ASSERT_TRUE(fileDialog("Down Down Down Right Down Down", {strand})) << ReadFile(bootLog());
            const std::vector<BYTE> imported = now(k, k);
            ASSERT_EQ(awaitDmx(output, imported, 20s), imported) << step << " imported\n"
                                                                 << ReadFile(bootLog());
        }
        ASSERT_TRUE(addFromPalette(1, static_cast<int>(k + 1), step + "-pallete")) << ReadFile(bootLog());
        // Patched: its Dimmer cell in the Fixtures tab, kSpacing addresses after the light before.
        ASSERT_TRUE(click(kFixturesTabX, kTabStripY));
        const int row = kFirstRowTop + static_cast<int>(k) * kRowHeight + kRowHeight / 2;
        ASSERT_TRUE(click(kDimmerRight - 10, row));
        ASSERT_TRUE(typeChecked("1:" + std::to_string(1 + k * kSpacing))) << step;
        ASSERT_TRUE(focusedKey("Return")) << step;
        ASSERT_TRUE(focusedKey("Escape")) << step;
        // Its tile selected in the design view, and each attribute's value typed into the Properties pane.
        const int channel = static_cast<int>(k) + 1;
        ASSERT_TRUE(click(kDesignTabX, kTabStripY));
        ASSERT_TRUE(selectChannels(channel, channel, channel));
        Table byType = tables[k];
        std::sort(byType.begin(), byType.end(),
                  [](const Attribute &a, const Attribute &b) { return a.type < b.type; });
        for (std::size_t r = 0; r < byType.size(); ++r)
        {
            ASSERT_TRUE(click(kPaneValueX, kPaneFirstRowY + static_cast<int>(r) * kRowHeight));
            ASSERT_TRUE(typeChecked(std::to_string(RecordedTableValue(byType[r].type, byType[r].impl))))
                << step << ", row " << r;
            ASSERT_TRUE(focusedKey("Return"));
        }
        const std::vector<BYTE> set = now(k + 1, k);
        ASSERT_EQ(awaitDmx(output, set, 20s), set) << step << " set\n" << ReadFile(bootLog());
        picture(step + "-set");
    }
    const std::vector<BYTE> newest = now(tables.size(), tables.size() - 1);
    ASSERT_TRUE(record("", "placed-three-tables-program-record"));
    // Let go, the lights go dark until the cue plays.
    ASSERT_TRUE(releaseAll());
    ASSERT_TRUE(within(20s, [&] {
        const std::vector<BYTE> levels = currentDmx(output, 2s);
        return levels.size() > 2 * kSpacing && levels[0] == 0 && levels[kSpacing] == 0 &&
               levels[2 * kSpacing] == 0;
    })) << "the mimic did not let go";
    ASSERT_TRUE(key("shift+Home") && key("F1"));
    ASSERT_EQ(awaitDmx(output, newest, 20s), newest) << "Go\n" << ReadFile(bootLog());
    ASSERT_TRUE(saveFront(path())) << ReadFile(bootLog());
    ASSERT_TRUE(end());
    EXPECT_EQ(startAndPlay(newest), newest) << "saved and reopened\n" << ReadFile(bootLog());
    picture("placed-three-tables-program-reopened");
    EXPECT_EQ(logCount("cannot be known"), 0) << ReadFile(bootLog());
    ASSERT_TRUE(end());
    // Without the type in the library, the show's stored type (the first light's table) gives the addresses.
    ASSERT_NO_FATAL_FAILURE(writeLibrary(userLibrary(), Library::None));
    const std::vector<BYTE> first = now(tables.size(), 0);
    EXPECT_EQ(startAndPlay(first), first) << "under a library without the type\n" << ReadFile(bootLog());
    EXPECT_EQ(logCount("cannot be known"), 0) << ReadFile(bootLog());
    ASSERT_TRUE(end());
}

} // namespace library_type_roads

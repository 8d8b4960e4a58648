// A show's recorded values keep their attributes when the library's type of their lights changed its
// attribute table since the show was saved: a table of old and new tables (an attribute gained between two,
// one lost between two, one gained at the end, one widened from 8 to 16 bits, one narrowed from 16 to 8).
// The show, saved with the old type, is opened with a library holding the new type of that id: Go on the
// recorded cue sends each value at its attribute's DMX offsets in the new type (at its new width) and
// nothing at the light's other addresses; the values read by attribute (what the mimic's Properties tab
// and the attribute names read) are the recorded ones; a light placed after the change, beside the old
// one, keeps its own values; saved, reopened, saved and reopened again, all of it stays. A type changed in
// place with the show open keeps the layout its lights' values were recorded with as well.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/model/SceneData.h"
#include "kscore/reports/exchange/StrandLibrary.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/FixtureTypeTables.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/ZAFFileStorageDocument.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr DWORD kColour = 2;

using Attribute = TableAttribute;
using Table = std::vector<Attribute>;

DWORD Recorded(DWORD type, DWORD impl)
{
    return RecordedTableValue(type, impl);
}

std::map<DWORD, BYTE> Sent(const Table &recorded, const Table &now)
{
    return SentByTable(recorded, now);
}

// A type "H3 Mover" of the table; of that id, or of a new one when none is given.
COMPtr<FixtureClass> TypeOf(const Table &table, const GUID *id = nullptr)
{
    return FixtureTypeOfTable("H3 Mover", table, id);
}

class RecordedLayoutTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        cueClass = RegisterSceneCueClass();
        // The show class is made with the first show; the show goes, so the test's own shows are live.
        CloseShow(NewShow());
        ASSERT_TRUE(showClass);
        showClass->windowOpeners.notice = [this](HWND, const ORX::String &text) {
            notices.push_back(text.narrow());
        };
    }
    void TearDown() override
    {
        if (showClass)
            showClass->libraryTypes.reset();
        ShowTest::TearDown();
    }

    void UseLibrary(FixtureClass *type)
    {
        COMPtr<IContainer> library;
        CreateContainer(library.put());
        library->Append(static_cast<IFixtureClass *>(type));
        showClass->libraryTypes = library;
    }

    HRESULT Save(KestraneDocument *show, const std::string &path)
    {
        return show->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0);
    }

    // Adds a light of the type at the 0-based DMX address; answers its channel.
    static DWORD AddLight(KestraneDocument *show, FixtureClass *type, DWORD dimmer)
    {
        EXPECT_EQ(show->AddFixtures(kNoIndex, false, 1, type, {{0.0, 0.0}}, ORX::String("Mover"), 0), S_OK);
        IContainer *lights = show->GetCompartments();
        DWORD count = 0;
        lights->GetCount(&count);
        // Patched as the Patch view patches: every light keeps its address, the new one takes its own.
        std::vector<DWORD> dimmers(count, 0);
        for (DWORD i = 0; i + 1 < count; ++i)
        {
            COMPtr<IFixtureComp> light;
            EXPECT_EQ(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid()), S_OK);
            light->GetDimmer(&dimmers[i]);
        }
        dimmers.back() = dimmer;
        EXPECT_EQ(show->SoftPatchFixtures(count, dimmers.data()), S_OK);
        return LightChannels(*show).back();
    }

    static COMPtr<IScene> CueScene(KestraneDocument *show)
    {
        COMPtr<IContainer> cues;
        show->GetCueManager()->GetCues(cues.put());
        COMPtr<ISceneCue> cue;
        COMPtr<IScene> scene;
        if (cues && SUCCEEDED(cues->GetItemAs(0, ISceneCue::iid, cue.putVoid())) && cue)
            cue->GetScene(scene.put());
        return scene;
    }

    void AddCue(KestraneDocument *show)
    {
        COMPtr<ICue> made;
        ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
        auto *cue = static_cast<SceneCue *>(made.get());
        cue->Information()->SetNumber(100);
        cue->SetManualFade(false);
        cue->SetTimes(0, 0);
        ASSERT_EQ(
            show->ExecuteAction(show->CueManagerReference().MakeInsertCueByNumberAction(made.get()).get()),
            S_OK);
    }

    // Records the table's values for the channel into the cue's scene, at the places its block gives them.
    static void RecordValues(KestraneDocument *show, DWORD channel, const Table &table)
    {
        IChannelMap *map = show->GetChannelMap();
        COMPtr<IScene> scene = CueScene(show);
        ASSERT_TRUE(scene);
        for (const Attribute &a : table)
        {
            ASSERT_TRUE(map->HasAttribute(MakeAttributeKey(channel, a.type))) << a.type;
            const AttributeDescriptor &d =
                map->GetAttributeDescriptors()[map->AttributeIndex(MakeAttributeKey(channel, a.type))];
            const DWORD value = Recorded(a.type, a.impl);
            for (DWORD k = 0; k < ImplSize(a.impl); ++k)
                ASSERT_EQ(scene->SetDataByte(d.mByteOffset + k, static_cast<BYTE>(value >> (8 * k))), S_OK);
        }
    }

    // The cue's values of the channel read by attribute, as the mimic's Properties tab reads them: each
    // recorded attribute at its recorded value and name, no other attribute.
    static void ExpectValues(KestraneDocument *show, DWORD channel, const Table &recorded, const Table &now,
                             const std::string &where)
    {
        IChannelMap *map = show->GetChannelMap();
        COMPtr<IScene> scene = CueScene(show);
        ASSERT_TRUE(scene) << where;
        SceneDataPtr copy(SceneData::Create(map));
        ASSERT_EQ(scene->GetValues(*copy), S_OK);
        AttributeValues values(nullptr, copy.get());
        for (const Attribute &a : recorded)
        {
            const DWORD key = MakeAttributeKey(channel, a.type);
            ASSERT_TRUE(map->HasAttribute(key)) << where << ": attribute " << a.type << " has no value";
            EXPECT_EQ(values.GetAttributeRef(channel, a.type).Stored(), Recorded(a.type, a.impl))
                << where << ": attribute " << a.type;
            ORX::String name;
            map->GetAttributeName(&name, map->AttributeIndex(key));
            EXPECT_NE(name.narrow().find(AttributeTypeName(a.type).narrow()), std::string::npos)
                << where << ": " << name.narrow();
        }
        for (const Attribute &a : now)
        {
            const bool wasRecorded = std::any_of(recorded.begin(), recorded.end(),
                                                 [&](const Attribute &r) { return r.type == a.type; });
            if (!wasRecorded)
            {
                EXPECT_FALSE(map->HasAttribute(MakeAttributeKey(channel, a.type)))
                    << where << ": a gained attribute " << a.type << " is laid out";
            }
        }
    }

    // Go on the cue: each light's addresses carry what it sends, by the table as it is now.
    void ExpectOutput(KestraneDocument *show,
                      const std::vector<std::pair<DWORD, std::map<DWORD, BYTE>>> &lights,
                      const std::string &where)
    {
        LightingEngine *engine = show->GetLightingEngine();
        ASSERT_EQ(show->GetCueManager()->LoadCue(0), S_OK) << where;
        ASSERT_EQ(show->GetCueManager()->Go(), S_OK) << where;
        // The levels a show closed before left in the driver tell nothing: passes run until every address
        // shows what is wanted, or for as long as a cue of no fade could take.
        const auto arrived = [&] {
            for (const auto &[first, sent] : lights)
                for (DWORD offset = 0; offset < 8; ++offset)
                {
                    const auto found = sent.find(offset);
                    if (driver.Level(first + offset) != (found == sent.end() ? 0 : found->second))
                        return false;
                }
            return true;
        };
        for (int pass = 0; pass < 400 && (pass < 2 || !arrived()); ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
            QCoreApplication::sendPostedEvents();
        }
        for (const auto &[first, sent] : lights)
            for (DWORD offset = 0; offset < 8; ++offset)
            {
                const auto found = sent.find(offset);
                EXPECT_EQ(driver.Level(first + offset), found == sent.end() ? 0 : found->second)
                    << where << ": DMX " << first + offset + 1;
            }
    }

    SceneCueClass *cueClass = nullptr;
    TempDir folder{"recordedlayout"};
    std::vector<std::string> notices;
};

struct Case
{
    const char *name;
    Table before;
    Table after;
};

const Case kCases[] = {
    {"an attribute gained between two",
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}},
     {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}}},
    {"an attribute lost between two",
     {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}},
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}}},
    {"an attribute gained at the end",
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}},
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl16, 3}}},
    {"an attribute widened from 8 to 16 bits",
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl8, 1}, {kAttributeTilt, kImpl8, 2}},
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}}},
    {"an attribute narrowed from 16 to 8 bits",
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}},
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl8, 1}, {kAttributeTilt, kImpl8, 2}}},
};

} // namespace

TEST_F(RecordedLayoutTest, AShowsValuesKeepTheirAttributesWhenTheLibrarysTypeChangedSinceItWasSaved)
{
    constexpr DWORD kOld = 10;
    constexpr DWORD kNew = 30;
    int n = 0;
    for (const Case &c : kCases)
    {
        const std::string path = folder.file("show" + std::to_string(++n) + ".ksshow");
        GUID id{};
        {
            COMPtr<FixtureClass> before = TypeOf(c.before);
            id = before->Guid();
            UseLibrary(before.get());
            KestraneDocument *show = NewShow();
            ASSERT_TRUE(show) << c.name;
            const DWORD channel = AddLight(show, before.get(), kOld);
            AddCue(show);
            RecordValues(show, channel, c.before);
            ASSERT_EQ(Save(show, path), S_OK) << c.name;
            CloseShow(show);
            showClass->libraryTypes.reset();
        }
        ASSERT_EQ(FindFixtureClassById(id), nullptr) << c.name << ": the old type outlived its show";
        const COMPtr<FixtureClass> after = TypeOf(c.after, &id);
        UseLibrary(after.get());

        KestraneDocument *show = OpenShow(path);
        ASSERT_TRUE(show) << c.name << (notices.empty() ? "" : ": " + notices.front());
        ASSERT_EQ(LightChannels(*show).size(), 1u) << c.name;
        const DWORD old = LightChannels(*show).front();
        ExpectValues(show, old, c.before, c.after, std::string(c.name) + ", opened");
        ExpectOutput(show, {{kOld, Sent(c.before, c.after)}}, std::string(c.name) + ", opened");
        // A light placed now takes the type as it is: its own values by its own table.
        const DWORD added = AddLight(show, after.get(), kNew);
        RecordValues(show, added, c.after);
        for (int round = 1; round <= 2; ++round)
        {
            const std::string where = std::string(c.name) + ", saved and reopened " + std::to_string(round);
            ASSERT_EQ(Save(show, path), S_OK) << where;
            CloseShow(show);
            show = OpenShow(path);
            ASSERT_TRUE(show) << where;
            const std::vector<DWORD> channels = LightChannels(*show);
            ASSERT_EQ(channels.size(), 2u) << where;
            ExpectValues(show, channels[0], c.before, c.after, where + ", the old light");
            ExpectValues(show, channels[1], c.after, c.after, where + ", the light placed after");
            ExpectOutput(show, {{kOld, Sent(c.before, c.after)}, {kNew, Sent(c.after, c.after)}}, where);
        }
        CloseShow(show);
        showClass->libraryTypes.reset();
    }
}

// A Strand library import changes the type of the show's light in place (a Colour inserted at DMX 1, the
// 16-bit Pan moved to DMX 2-3) while the show is open: the light drives the new offsets at once, nothing on
// the Colour's address, and its block keeps the layout its values were recorded with through a save and
// two reopenings.
TEST_F(RecordedLayoutTest, ATypeChangedInPlaceUnderAnOpenShowKeepsItsLightsValues)
{
    constexpr DWORD kOld = 10;
    const Table before = {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}};
    const Table after = {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}};
    const COMPtr<FixtureClass> type = TypeOf(before);
    UseLibrary(type.get());
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    const DWORD channel = AddLight(show, type.get(), kOld);
    AddCue(show);
    RecordValues(show, channel, before);

    const std::string strand = folder.file("movers.lib");
    WriteFile(strand, "[Fixture][H3 Mover]\r\n1,0,0,0,0,0\r\n2,0,0,0,0,0\r\nx3,0,0,0,0,0\r\n"
                      "3,0,0,0,0,0\r\nEnd\r\n");
    HRESULT imported = E_FAIL;
    std::string message;
    show->ChangeFixtureTypesInPlace(
        [&] { imported = ImportStrandLibrary(strand, showClass->libraryTypes.get(), &message, nullptr); });
    ASSERT_EQ(imported, S_OK) << message;
    FixtureAttributes *table = nullptr;
    ASSERT_EQ(type->GetAttributeTable(&table), S_OK);
    ASSERT_EQ(table->Impl(kColour), kImpl8) << "the import did not change the type";
    ASSERT_EQ(table->Slot(kAttributePan)->dmx[0], 2u);

    ExpectValues(show, channel, before, after, "right after the import");
    ExpectOutput(show, {{kOld, Sent(before, after)}}, "right after the import");
    const std::string path = folder.file("inplace.ksshow");
    for (int round = 1; round <= 2; ++round)
    {
        const std::string where = "saved and reopened " + std::to_string(round);
        ASSERT_EQ(Save(show, path), S_OK) << where;
        CloseShow(show);
        show = OpenShow(path);
        ASSERT_TRUE(show) << where;
        ASSERT_EQ(LightChannels(*show).size(), 1u) << where;
        ExpectValues(show, LightChannels(*show).front(), before, after, where);
        ExpectOutput(show, {{kOld, Sent(before, after)}}, where);
    }
}

namespace {

// Changes that leave a light placed before them and one placed after with blocks of the same size and
// attribute count (a trade of one attribute for another of its width; one widened as another narrowed) or
// with blocks that differ (one gained or lost between two).
const Case kPlacedBeforeAndAfter[] = {
    {"a same-width trade (Tilt gone, Colour added)",
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}},
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kColour, kImpl8, 3}}},
    {"a widen with a narrow",
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}},
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl8, 1}, {kAttributeTilt, kImpl16, 2}}},
    {"a gain between two",
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}},
     {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}}},
    {"a loss between two",
     {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}},
     {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}}},
};

constexpr char16_t kRecordedLayouts[] = u"RecordedLayouts";

// The lines of the boot log that say a channel's table cannot be known.
std::vector<std::string> Unknown(const PublishedBootLog &log)
{
    std::vector<std::string> lines;
    for (const std::string &line : log.Lines())
        if (line.find("cannot be known") != std::string::npos)
            lines.push_back(line);
    return lines;
}

} // namespace

class PlacedBeforeAndAfterTest : public RecordedLayoutTest
{
protected:
    static constexpr DWORD kFirst = 10;
    static constexpr DWORD kSecond = 30;
    static constexpr DWORD kThird = 50;

    // A new show of the type whose first light is recorded by the first table, then for each later table
    // the type changed in place to it and a light placed and recorded by it.
    KestraneDocument *PlaceLights(FixtureClass *type, const std::vector<Table> &tables)
    {
        static constexpr DWORD kAddresses[] = {kFirst, kSecond, kThird};
        KestraneDocument *show = NewShow();
        if (!show)
            return nullptr;
        AddCue(show);
        for (std::size_t i = 0; i < tables.size(); ++i)
        {
            if (i > 0)
                show->ChangeFixtureTypesInPlace([&] { SetTypeTable(*type, tables[i]); });
            const DWORD channel = AddLight(show, type, kAddresses[i]);
            RecordValues(show, channel, tables[i]);
        }
        return show;
    }

    // The same show, its lights checked and saved to path.
    void MakeShow(FixtureClass *type, const std::vector<Table> &tables, const std::string &path)
    {
        KestraneDocument *show = PlaceLights(type, tables);
        ASSERT_TRUE(show);
        ASSERT_NO_FATAL_FAILURE(Expect(show, tables, tables.back(), "as placed"));
        ASSERT_EQ(Save(show, path), S_OK);
        CloseShow(show);
    }

    // Each light's values by the table it was placed under, sent at the addresses the type now gives them.
    void Expect(KestraneDocument *show, const std::vector<Table> &tables, const Table &now,
                const std::string &where)
    {
        static constexpr DWORD kAddresses[] = {kFirst, kSecond, kThird};
        const std::vector<DWORD> channels = LightChannels(*show);
        ASSERT_EQ(channels.size(), tables.size()) << where;
        std::vector<std::pair<DWORD, std::map<DWORD, BYTE>>> sent;
        for (std::size_t i = 0; i < tables.size(); ++i)
        {
            ExpectValues(show, channels[i], tables[i], now, where + ", light " + std::to_string(i + 1));
            sent.emplace_back(kAddresses[i], Sent(tables[i], now));
        }
        ExpectOutput(show, sent, where);
    }

    // Opens the show with a library of the type of that table (none: a library without the type), expects
    // each light's values, and saves it when asked; the show is closed and the library let go.
    void Reopen(const std::string &path, const GUID &id, const Table *library,
                const std::vector<Table> &tables, const Table &now, const std::string &where, bool save)
    {
        ASSERT_EQ(FindFixtureClassById(id), nullptr) << where << ": a type of the id outlived its show";
        {
            COMPtr<FixtureClass> type = library ? TypeOf(*library, &id) : COMPtr<FixtureClass>();
            if (type)
                UseLibrary(type.get());
            else
                CreateContainer(showClass->libraryTypes.put());
            KestraneDocument *show = OpenShow(path);
            ASSERT_TRUE(show) << where << (notices.empty() ? "" : ": " + notices.front());
            Expect(show, tables, now, where);
            if (save)
            {
                EXPECT_EQ(Save(show, path), S_OK) << where;
            }
            CloseShow(show);
            showClass->libraryTypes.reset();
        }
    }
};

// A show holding lights of one type id placed before and after its type changed in place: each light's
// values keep the table they were recorded with (the show's file names it) when saved and reopened twice,
// opened with a library holding the table the show stores for the type, and with a library without the
// type (then saved there and reopened under the newer library). Nothing is named in the boot log as a table
// that cannot be known.
TEST_F(PlacedBeforeAndAfterTest, EachLightKeepsTheTableItWasRecordedWithThroughEveryLibrary)
{
    for (const Case &c : kPlacedBeforeAndAfter)
    {
        PublishedBootLog log;
        const std::string path = folder.file("mixed.ksshow");
        const std::vector<Table> tables{c.before, c.after};
        GUID id{};
        {
            const COMPtr<FixtureClass> type = TypeOf(c.before);
            id = type->Guid();
            UseLibrary(type.get());
            ASSERT_NO_FATAL_FAILURE(MakeShow(type.get(), tables, path)) << c.name;
            for (int round = 1; round <= 2; ++round)
            {
                const std::string where = std::string(c.name) + ", reopened " + std::to_string(round);
                KestraneDocument *show = OpenShow(path);
                ASSERT_TRUE(show) << where;
                Expect(show, tables, c.after, where);
                ASSERT_EQ(Save(show, path), S_OK) << where;
                CloseShow(show);
            }
            showClass->libraryTypes.reset();
        }
        // The show stores the older table in the type's place ("LightLibrary"): the first light's. Saved
        // under a library holding that very table, the show stores the newer one there (the second light's,
        // which then keeps a table of its own); under the newer library, the older one again.
        const std::string name = c.name;
        ASSERT_NO_FATAL_FAILURE(Reopen(path, id, &c.before, tables, c.before,
                                       name + ", the library holding the table the show stores", true));
        ASSERT_NO_FATAL_FAILURE(
            Reopen(path, id, &c.after, tables, c.after, name + ", then under the newer library", true));
        ASSERT_NO_FATAL_FAILURE(
            Reopen(path, id, nullptr, tables, c.before, name + ", a library without the type", true));
        ASSERT_NO_FATAL_FAILURE(
            Reopen(path, id, &c.after, tables, c.after, name + ", then under the newer library", true));
        ASSERT_NO_FATAL_FAILURE(
            Reopen(path, id, &c.after, tables, c.after, name + ", saved and reopened again", false));
        EXPECT_EQ(Unknown(log), std::vector<std::string>()) << c.name;
    }
}

// A type changed twice in place with the show open: lights placed under each of its three tables keep
// their own through saves and reopenings, and under a library without the type.
TEST_F(PlacedBeforeAndAfterTest, ATypeChangedTwiceInPlaceKeepsEachOfItsThreeTables)
{
    PublishedBootLog log;
    const std::vector<Table> tables{
        {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}},
        {{kAttributeIntensity, kImpl8, 0}, {kColour, kImpl8, 1}, {kAttributePan, kImpl16, 2}},
        {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl16, 1}, {kAttributeTilt, kImpl8, 3}}};
    const std::string path = folder.file("twice.ksshow");
    GUID id{};
    {
        const COMPtr<FixtureClass> type = TypeOf(tables[0]);
        id = type->Guid();
        UseLibrary(type.get());
        ASSERT_NO_FATAL_FAILURE(MakeShow(type.get(), tables, path));
        showClass->libraryTypes.reset();
    }
    for (int round = 1; round <= 2; ++round)
        ASSERT_NO_FATAL_FAILURE(Reopen(path, id, &tables[2], tables, tables[2],
                                       "saved and reopened " + std::to_string(round), true));
    ASSERT_NO_FATAL_FAILURE(
        Reopen(path, id, nullptr, tables, tables[0], "a library without the type", false));
    EXPECT_EQ(Unknown(log), std::vector<std::string>());
}

// A change in place that only the show's record of its lights' tables shows (the first light keeps its
// copy, which the show stores in the type's place either way; the light placed since now keeps one too)
// is a change of what the show stores: closing asks to save.
TEST_F(PlacedBeforeAndAfterTest, AChangeInPlaceThatOnlyTheRecordShowsIsAChangeOfTheShow)
{
    const Case &c = kPlacedBeforeAndAfter[0];
    const COMPtr<FixtureClass> type = TypeOf(c.before);
    UseLibrary(type.get());
    KestraneDocument *show = PlaceLights(type.get(), {c.before, c.after});
    ASSERT_TRUE(show);
    ASSERT_EQ(show->SaveAs(ORX::String(folder.file("asks.ksshow").c_str()), KestraneDocument::kShowFileType,
                           ZAFFileStorageDocument::kSaveAsTakePath, 0),
              S_OK);
    ASSERT_EQ(show->HasStoredChanges(), S_FALSE);
    const Table third = {{kAttributeIntensity, kImpl8, 0}, {kAttributePan, kImpl8, 1}};
    show->ChangeFixtureTypesInPlace([&] { SetTypeTable(*type.get(), third); });
    EXPECT_EQ(show->HasStoredChanges(), S_OK);
    Expect(show, {c.before, c.after}, third, "after the second change");
}

// The file's record of its lights' tables is a stream of its own: without it (a reader that knows no such
// stream) the file reads as it always did, each block's table told from the block, the stored copy taken
// where the block fits it: a show whose lights all follow one table reads the same with and without it, and
// in a show of a same-width trade the light placed after the change, whose block fits the copy as well, is
// laid out by the copy as before. Where a block fits both tables, the boot log names the light.
TEST_F(PlacedBeforeAndAfterTest, WithoutTheRecordTheFileReadsAsItAlwaysDid)
{
    const Case &c = kPlacedBeforeAndAfter[0];
    const std::string one = folder.file("one.ksshow");
    const std::string mixed = folder.file("mixed.ksshow");
    GUID id{};
    {
        const COMPtr<FixtureClass> type = TypeOf(c.before);
        id = type->Guid();
        UseLibrary(type.get());
        ASSERT_NO_FATAL_FAILURE(MakeShow(type.get(), {c.before}, one));
        ASSERT_NO_FATAL_FAILURE(MakeShow(type.get(), {c.before, c.after}, mixed));
        showClass->libraryTypes.reset();
    }
    for (const std::string &path : {one, mixed})
    {
        COMPtr<IStorage> file;
        ASSERT_EQ(StgOpenStorage(ORX::String(path.c_str()).utf16(), nullptr,
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, file.put()),
                  S_OK);
        ASSERT_EQ(file->DestroyElement(kRecordedLayouts), S_OK) << path << " holds no record";
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    {
        PublishedBootLog log;
        ASSERT_NO_FATAL_FAILURE(
            Reopen(one, id, &c.after, {c.before}, c.after, "one table, without the record", false));
        const std::vector<std::string> unknown = Unknown(log);
        ASSERT_EQ(unknown.size(), 1u);
        EXPECT_EQ(unknown[0].rfind("Channel 1 (light \"", 0), 0u) << unknown[0];
    }
    PublishedBootLog log;
    const COMPtr<FixtureClass> type = TypeOf(c.after, &id);
    UseLibrary(type.get());
    KestraneDocument *show = OpenShow(mixed);
    ASSERT_TRUE(show);
    const std::vector<DWORD> channels = LightChannels(*show);
    ASSERT_EQ(channels.size(), 2u);
    ExpectValues(show, channels[0], c.before, c.after, "the light placed before, without the record");
    // Told from its block, the light placed after is laid out by the stored copy, as it always was.
    EXPECT_TRUE(show->GetChannelMap()->HasAttribute(MakeAttributeKey(channels[1], kAttributeTilt)));
    EXPECT_FALSE(show->GetChannelMap()->HasAttribute(MakeAttributeKey(channels[1], kColour)));
    const std::vector<std::string> unknown = Unknown(log);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[0].rfind("Channel 1 (light \"", 0), 0u) << unknown[0];
    EXPECT_EQ(unknown[1].rfind("Channel 2 (light \"", 0), 0u) << unknown[1];
    CloseShow(show);
    showClass->libraryTypes.reset();
}

// A light of either table deleted and brought back by Undo keeps the table its values were recorded with,
// in the show and in its file.
TEST_F(PlacedBeforeAndAfterTest, ADeletedLightBroughtBackByUndoKeepsItsTable)
{
    const Case &c = kPlacedBeforeAndAfter[0];
    const std::vector<Table> tables{c.before, c.after};
    const std::string path = folder.file("undo.ksshow");
    GUID id{};
    {
        const COMPtr<FixtureClass> type = TypeOf(c.before);
        id = type->Guid();
        UseLibrary(type.get());
        KestraneDocument *show = PlaceLights(type.get(), tables);
        ASSERT_TRUE(show);
        COMPtr<IUndoHistory> history;
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        for (const DWORD position : {0u, 1u})
        {
            const std::string where = "light " + std::to_string(position + 1) + " deleted and brought back";
            ASSERT_EQ(show->RemoveCompartmentFixtures({position}), S_OK) << where;
            ASSERT_EQ(LightChannels(*show).size(), 1u) << where;
            ASSERT_EQ(history->Undo(), S_OK) << where;
            Expect(show, tables, c.after, where);
        }
        ASSERT_EQ(Save(show, path), S_OK);
        CloseShow(show);
        showClass->libraryTypes.reset();
    }
    ASSERT_NO_FATAL_FAILURE(Reopen(path, id, &c.after, tables, c.after, "saved and reopened", false));
}

// Lights of both tables sharing a channel follow the table of the channel's block (the first light's, its
// values recorded with the older one): both send its values at their own addresses, in the show and from
// its file. Split again, the channel and its values stay with the last light on it (the one placed after
// the change), still laid out by the older table; the first light has a channel of its own, laid out by the
// type as it is now and holding nothing yet; so in the show and from its file.
TEST_F(PlacedBeforeAndAfterTest, LightsOfBothTablesSharedAndSplitKeepTheTablesOfTheirBlocks)
{
    const Case &c = kPlacedBeforeAndAfter[0];
    const std::string path = folder.file("share.ksshow");
    const COMPtr<FixtureClass> type = TypeOf(c.before);
    UseLibrary(type.get());
    KestraneDocument *show = nullptr;
    const auto make = [&] {
        SetTypeTable(*type.get(), c.before);
        show = PlaceLights(type.get(), {c.before, c.after});
        ASSERT_TRUE(show);
    };
    const auto both = [&] {
        COMPtr<IContainer> lights;
        CreateContainer(lights.put());
        IContainer *all = show->GetCompartments();
        for (DWORD i = 0; i < 2; ++i)
        {
            COMPtr<IUnknown> light;
            all->GetItem(i, light.put());
            lights->Append(light.get());
        }
        return lights;
    };
    const auto expect = [&](bool shared, const std::string &where) {
        const std::vector<DWORD> channels = LightChannels(*show);
        ASSERT_EQ(channels.size(), 2u) << where;
        ASSERT_EQ(channels[0] == channels[1], shared) << where;
        ExpectValues(show, channels[1], c.before, c.after, where);
        if (!shared)
        {
            EXPECT_TRUE(show->GetChannelMap()->HasAttribute(MakeAttributeKey(channels[0], kColour))) << where;
            EXPECT_FALSE(show->GetChannelMap()->HasAttribute(MakeAttributeKey(channels[0], kAttributeTilt)))
                << where;
        }
        ExpectOutput(
            show, {{kFirst, Sent(shared ? c.before : Table{}, c.after)}, {kSecond, Sent(c.before, c.after)}},
            where);
    };
    const auto reopen = [&] {
        ASSERT_EQ(Save(show, path), S_OK);
        CloseShow(show);
        show = OpenShow(path);
        ASSERT_TRUE(show);
    };
    ASSERT_NO_FATAL_FAILURE(make());
    ASSERT_EQ(show->PatchFixtures(both().get()), S_OK);
    expect(true, "shared");
    ASSERT_NO_FATAL_FAILURE(reopen());
    expect(true, "shared, saved and reopened");
    CloseShow(show);

    ASSERT_NO_FATAL_FAILURE(make());
    ASSERT_EQ(show->PatchFixtures(both().get()), S_OK);
    ASSERT_EQ(show->UnpatchFixtures(both().get()), S_OK);
    expect(false, "split");
    ASSERT_NO_FATAL_FAILURE(reopen());
    expect(false, "split, saved and reopened");
    CloseShow(show);
}

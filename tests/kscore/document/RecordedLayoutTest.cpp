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
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/FixtureTypeTables.h"
#include "tests/kscore/model/ModelTestSupport.h"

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

// The value recorded for each attribute type, at each width.
DWORD Recorded(DWORD type, DWORD impl)
{
    static const std::map<DWORD, std::pair<DWORD, DWORD>> values = {
        {kAttributeIntensity, {255, 0xFFFF}},
        {kColour, {0x5A, 0x5A77}},
        {kAttributePan, {0xC8, 0x1234}},
        {kAttributeTilt, {0x3C, 0xABCD}},
    };
    const auto &both = values.at(type);
    return impl == kImpl16 ? both.second : both.first;
}

// The bytes an attribute of a table sends, DMX offset by DMX offset, for a value recorded at another width:
// an 8-bit v widened is 257 x v, a 16-bit value narrowed is its high byte.
std::map<DWORD, BYTE> Sent(const Table &recorded, const Table &now)
{
    std::map<DWORD, BYTE> sent;
    for (const Attribute &a : now)
    {
        const auto was = std::find_if(recorded.begin(), recorded.end(),
                                      [&](const Attribute &r) { return r.type == a.type; });
        const DWORD width = ImplSize(a.impl);
        for (DWORD k = 0; k < width; ++k)
            sent[a.dmx + k] = 0;
        if (was == recorded.end())
            continue;
        const DWORD value = Recorded(was->type, was->impl);
        if (a.impl == was->impl)
            for (DWORD k = 0; k < width; ++k)
                sent[a.dmx + k] = static_cast<BYTE>(value >> (8 * k));
        else if (a.impl == kImpl16)
            sent[a.dmx] = sent[a.dmx + 1] = static_cast<BYTE>(value);
        else
            sent[a.dmx] = static_cast<BYTE>(value >> 8);
    }
    return sent;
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

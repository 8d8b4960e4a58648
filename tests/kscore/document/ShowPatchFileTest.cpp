// Every shape of patch a user can make, saved as a show file and opened again: one light on one channel,
// two and five lights sharing a channel (as the Patch view's "Share", the plan's "Patch Channels" and the
// fixture palette make them), a light of several compartments over several channels, lights without
// dimmers, dimmers patched across the channels, a profile on a shared channel, movers sharing a channel and
// a share split again; and a channel shared by lights of two types, which no user can make any more but an
// earlier show file may hold. The reopened show has the same lights, channels, dimmers and profiles, puts the
// same bytes out, and saves the very same streams again.

#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/Channel.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Profile.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace patch_file {

// The first DMX slots the shapes use.
constexpr unsigned kSlots = 24;

// The bytes of one stream of a compound file, header and all; empty when it is missing.
std::vector<BYTE> StreamOf(const std::string &path, const char16_t *name)
{
    std::vector<BYTE> bytes;
    COMPtr<IStorage> file;
    if (FAILED(StgOpenStorage(ORX::String(path.c_str()).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                              nullptr, 0, file.put())))
        return bytes;
    COMPtr<IStream> stream;
    if (FAILED(file->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())))
        return bytes;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return bytes;
    bytes.resize(static_cast<std::size_t>(stat.cbSize));
    ULONG read = 0;
    if (!bytes.empty() && FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)))
        bytes.clear();
    bytes.resize(read);
    return bytes;
}

template <class Item> std::vector<COMPtr<Item>> ItemsOf(IContainer *container)
{
    std::vector<COMPtr<Item>> items;
    DWORD count = 0;
    if (container)
        container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<Item> item;
        if (SUCCEEDED(container->GetItemAs(i, Item::iid, item.putVoid())) && item)
            items.push_back(item);
    }
    return items;
}

class ShowPatchFileTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        // The show's classes, as the core's entry registers them, for the reader to make its objects.
        RegisterSceneCueClass();
        dimmer->Name().SetText(ORX::String("Dimmer"), false);
        triple->Name().SetText(ORX::String("Cyc three cell"), false);
        mover->Name().SetText(ORX::String("Spot mover"), false);
        FixtureAttributes &moving = mover->Attributes();
        moving.Slot(kAttributePan)->impl = kImpl16;
        moving.Slot(kAttributePan)->dmx[0] = 1;
        moving.Slot(kAttributePan)->dmx[1] = 2;
        moving.Slot(kAttributeTilt)->impl = kImpl8;
        moving.Slot(kAttributeTilt)->dmx[0] = 3;
        moving.AssignByteOffsets();
    }

    // count lights of the type on the channels after the last in use.
    static void Add(KestraneDocument &show, IFixtureClass *type, DWORD count)
    {
        ASSERT_EQ(show.AddFixtures(kNoIndex, false, count, type,
                                   std::vector<std::pair<double, double>>(count, {1.0, 1.0}),
                                   ORX::String("Light $(1..99)"), 0),
                  S_OK);
    }
    static std::vector<COMPtr<IFixtureComp>> Lights(KestraneDocument &show)
    {
        return ItemsOf<IFixtureComp>(show.GetCompartments());
    }
    // The lights (0 the show's first) in one container, as a selection of rows hands them over.
    static COMPtr<IContainer> Holding(KestraneDocument &show, const std::vector<DWORD> &which)
    {
        const std::vector<COMPtr<IFixtureComp>> lights = Lights(show);
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        for (DWORD k : which)
            if (k < lights.size())
                container->Append(lights[k].get());
        return container;
    }
    static void Share(KestraneDocument &show, const std::vector<DWORD> &which)
    {
        ASSERT_EQ(show.PatchFixtures(Holding(show, which).get()), S_OK);
    }
    static void SoftPatch(KestraneDocument &show, const std::vector<DWORD> &dimmers)
    {
        ASSERT_EQ(show.SoftPatchFixtures(static_cast<DWORD>(dimmers.size()), dimmers.data()), S_OK);
    }

    // The show's patch as text: each light's fixture, type, name, channel and dimmer; each channel of the
    // map that holds lights with its id, key, place in the values, lights and attribute indices; the
    // dimmers with a profile.
    static std::string PatchOf(KestraneDocument &show)
    {
        std::ostringstream out;
        const std::vector<COMPtr<IFixture>> fixtures = ItemsOf<IFixture>(show.GetFixtures());
        for (const COMPtr<IFixtureComp> &light : Lights(show))
        {
            COMPtr<IFixture> fixture;
            light->GetFixture(fixture.put());
            const auto place = std::find_if(fixtures.begin(), fixtures.end(), [&](const COMPtr<IFixture> &f) {
                return f.get() == fixture.get();
            });
            ORX::String name;
            ORX::String type;
            light->GetName(&name);
            COMPtr<IFixtureClass> kind;
            light->GetFixtureClass(kind.put());
            if (kind)
                kind->GetName(&type);
            DWORD channel = 0;
            DWORD dimmer = 0;
            light->GetChannelNumber(&channel);
            light->GetDimmer(&dimmer);
            out << "light of fixture " << (place - fixtures.begin()) << " (" << type.narrow() << ") "
                << name.narrow() << " channel " << static_cast<LONG>(channel) << " dimmer "
                << static_cast<LONG>(dimmer) << "\n";
        }
        ChannelMap &map = show.GetLightingEngine()->Channels();
        for (const auto &channel : map.Channels())
        {
            // A channel a share left empty is only kept for the undo.
            if (channel->CompartmentCount() == 0)
                continue;
            out << "channel " << channel->Index() << " id " << channel->GetId() << " key " << channel->Key()
                << " at " << channel->Offset() << "+" << channel->Size() << " lights";
            for (const COMPtr<IFixtureComp> &light : channel->Compartments())
            {
                ORX::String name;
                light->GetName(&name);
                out << " " << name.narrow();
            }
            out << " indices";
            for (DWORD index : channel->AttributeIndices())
                out << " " << index;
            out << "\n";
        }
        out << "channels laid out " << map.GetChannelCount() << ", attributes " << map.GetAttributeCount()
            << ", next key " << map.NextKey() << "\nprofiles";
        const DimmerProfileTable &profiles = show.GetLightingEngine()->Pass().Profiles();
        for (DWORD d = 0; d < DimmerProfileTable::kDimmers; ++d)
            if (IProfile *profile = profiles.GetProfile(d))
                out << " " << d << ":" << static_cast<int>(profile->Map(128));
        return out.str();
    }

    // The output once every channel is set in the mimic to a level of its own (every attribute of channel
    // c at 10 + 7 c percent).
    std::vector<BYTE> OutputOf(KestraneDocument &show)
    {
        IChannelMimic *mimic = show.GetChannelMimic();
        EXPECT_TRUE(mimic);
        if (!mimic)
            return {};
        for (DWORD c = 0; c < mimic->GetChannelCount(); ++c)
        {
            mimic->UnselectAll();
            mimic->SelectRange(c, c + 1, 1, kAttributeTypeCount, true);
            mimic->SetToValue(10 + 7 * c, false);
        }
        mimic->UnselectAll();
        LightingEngine *engine = show.GetLightingEngine();
        for (int pass = 0; pass < 120; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
        }
        std::vector<BYTE> bytes;
        for (unsigned slot = 0; slot < kSlots; ++slot)
            bytes.push_back(driver.Level(slot));
        return bytes;
    }

    HRESULT Save(KestraneDocument *show, const std::string &path)
    {
        return show->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0);
    }

    TempDir folder{"patchfile"};
    COMPtr<FixtureClass> dimmer{new FixtureClass(0, 1)};
    COMPtr<FixtureClass> triple{new FixtureClass(0, 3)};
    COMPtr<FixtureClass> mover{new FixtureClass(0, 1)};
};

TEST_F(ShowPatchFileTest, EveryPatchShapeOpensAgainAsItWasSavedAndSavesTheSameStreams)
{
    COMPtr<Profile> half(new Profile(50));
    struct Case
    {
        const char *name;
        std::function<void(KestraneDocument &)> build;
        // Slots the output must show lit, as a check that the shape was made.
        std::vector<unsigned> lit;
        // Slots at half the level of their channel (10 + 7 c percent), through a profile.
        std::vector<std::pair<unsigned, DWORD>> halved = {};
    };
    const Case cases[] = {
        {"one light on one channel",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 1);
             SoftPatch(show, {0});
         },
         {0}},
        {"two lights sharing a channel",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 3);
             SoftPatch(show, {0, 1, 2});
             Share(show, {0, 1});
         },
         {0, 1, 2}},
        {"five lights sharing a channel",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 6);
             SoftPatch(show, {0, 1, 2, 3, 4, 5});
             Share(show, {1, 2, 3, 4, 5});
         },
         {0, 1, 2, 3, 4, 5}},
        {"a light of three compartments over three channels",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 1);
             Add(show, triple.get(), 1);
             SoftPatch(show, {0, 4, 5, 6});
         },
         {0, 4, 5, 6}},
        {"lights without dimmers",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 4);
             SoftPatch(show, {2});
         },
         {2}},
        {"dimmers patched across the channels, two lights on one dimmer",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 4);
             SoftPatch(show, {9, 3, 12, 3});
         },
         {3, 9, 12}},
        {"a profile on the dimmers of a shared channel",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 3);
             SoftPatch(show, {0, 1, 2});
             Share(show, {1, 2});
             ASSERT_EQ(show.SetDimmerProfiles({1, 2}, half.get()), S_OK);
         },
         {0, 1, 2},
         {{1, 1}, {2, 1}}},
        {"movers sharing a channel beside a shared dimmer",
         [&](KestraneDocument &show) {
             Add(show, mover.get(), 2);
             Add(show, dimmer.get(), 2);
             SoftPatch(show, {0, 4, 8, 9});
             Share(show, {0, 1});
             Share(show, {3, 2});
         },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a channel shared by lights of two types, as a show of an earlier version may hold",
         [&](KestraneDocument &show) {
             Add(show, mover.get(), 1);
             Add(show, dimmer.get(), 1);
             SoftPatch(show, {0, 9});
             // The show's Share now refuses such a channel; it is made by hand, as the earlier version did.
             const std::vector<COMPtr<IFixtureComp>> lights = Lights(show);
             LightingEngine *engine = show.GetLightingEngine();
             ChannelMap &map = engine->Channels();
             const DWORD target = map.GetCompartmentChannelId(lights[0].get());
             map.Unpatch(lights[1].get(), true);
             ASSERT_TRUE(map.PatchToChannel(lights[1].get(), target));
             engine->Edits().RebuildChannelLayout();
         },
         {0, 9}},
        {"a share split again",
         [&](KestraneDocument &show) {
             Add(show, dimmer.get(), 3);
             SoftPatch(show, {0, 1, 2});
             Share(show, {0, 1, 2});
             ASSERT_EQ(show.UnpatchFixtures(Holding(show, {1}).get()), S_OK);
         },
         {0, 1, 2}},
    };
    int number = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        KestraneDocument *source = NewShow();
        ASSERT_TRUE(source);
        std::vector<std::string> notices;
        showClass->windowOpeners.notice = [&notices](HWND, const ORX::String &text) {
            notices.push_back(text.narrow());
        };
        c.build(*source);
        if (HasFatalFailure())
            return;
        const std::string patch = PatchOf(*source);
        const std::vector<BYTE> output = OutputOf(*source);
        for (unsigned slot : c.lit)
            EXPECT_NE(output[slot], 0) << "slot " << slot << "\n" << patch;
        for (const auto &[slot, channel] : c.halved)
        {
            const int full = ((10 + 7 * static_cast<int>(channel)) * 255 + 50) / 100;
            EXPECT_NEAR(output[slot], full / 2, 2) << "slot " << slot << " of " << full << "\n" << patch;
        }
        const std::string first = folder.file("show" + std::to_string(++number) + ".ksshow");
        const std::string second = folder.file("again" + std::to_string(number) + ".ksshow");
        ASSERT_EQ(Save(source, first), S_OK);
        CloseShow(source);

        HRESULT opened = E_FAIL;
        KestraneDocument *read = OpenShow(first, &opened);
        ASSERT_TRUE(read) << std::hex << opened << "\n" << patch << (notices.empty() ? "" : notices.front());
        EXPECT_TRUE(notices.empty()) << notices.front();
        EXPECT_EQ(PatchOf(*read), patch);
        EXPECT_EQ(OutputOf(*read), output);
        ASSERT_EQ(Save(read, second), S_OK);
        for (const char16_t *stream : {u"Main", u"LightLibrary", u"ShowSettings"})
        {
            const std::vector<BYTE> was = StreamOf(first, stream);
            EXPECT_FALSE(was.empty()) << ORX::String(stream).narrow();
            EXPECT_TRUE(StreamOf(second, stream) == was) << ORX::String(stream).narrow();
        }
        CloseShow(read);
        showClass->windowOpeners.notice = nullptr;
    }
}

// A channel holds lights of one fixture type: a change of type that would leave a light of another type on a
// channel is refused with a message, whichever light of the share is chosen, and changes nothing, keeping no
// step; the lights of a share changed together, and a light alone on its channel, take the new type in one
// step each. The new type's values are sent at its own addresses at once (a dimmer whose intensity is its
// second slot), as they are after the show is saved and opened again; Undo puts the old ones back.
TEST_F(ShowPatchFileTest, AChangeOfTypeNeverLeavesAChannelOfTwoTypesAndDrivesTheNewTypeAsItOpensAgain)
{
    COMPtr<FixtureClass> shifted(new FixtureClass(0, 1));
    shifted->Name().SetText(ORX::String("Shifted dimmer"), false);
    shifted->Attributes().Slot(kAttributeIntensity)->dmx[0] = 1;
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    std::vector<std::string> notices;
    showClass->windowOpeners.notice = [&notices](HWND, const ORX::String &text) {
        notices.push_back(text.narrow());
    };
    // Dimmers on channels 1 to 4 at 1:1, 1:5, 1:9 and 1:13; the second and third share channel 2.
    Add(*show, dimmer.get(), 4);
    SoftPatch(*show, {0, 4, 8, 12});
    Share(*show, {1, 2});
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    const std::vector<COMPtr<IFixture>> fixtures = ItemsOf<IFixture>(show->GetFixtures());
    ASSERT_EQ(fixtures.size(), 4u);
    const auto holding = [&](const std::vector<DWORD> &which) {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        for (DWORD k : which)
            container->Append(fixtures[k].get());
        return container;
    };
    // The slots lit once every channel is set (which the history keeps as steps of its own).
    const auto lit = [&](KestraneDocument &on) {
        std::vector<unsigned> litSlots;
        const std::vector<BYTE> output = OutputOf(on);
        for (unsigned slot = 0; slot < output.size(); ++slot)
            if (output[slot] != 0)
                litSlots.push_back(slot);
        return litSlots;
    };
    ASSERT_EQ(lit(*show), (std::vector<unsigned>{0, 4, 8, 12}));
    const std::string before = PatchOf(*show);
    history->Clear();
    const std::string refusal = "These lights cannot be changed to a \"Shifted dimmer\": a channel controls "
                                "lights of one fixture type "
                                "only, and channel 2 also holds a \"Dimmer\" that is not chosen.";
    struct Refused
    {
        const char *name;
        std::function<HRESULT()> change;
    };
    const Refused refused[] = {
        {"the first light of the share alone",
         [&] { return show->ChangeFixtureType(fixtures[1].get(), shifted.get()); }},
        {"the second light of the share alone",
         [&] { return show->ChangeFixtureTypes(holding({2}).get(), shifted.get()); }},
        {"a share's light with a light of a channel of its own",
         [&] {
             return show->ChangeFixtureTypes(holding({3, 2}).get(), shifted.get());
         }},
    };
    for (const Refused &c : refused)
    {
        SCOPED_TRACE(c.name);
        notices.clear();
        EXPECT_EQ(c.change(), S_FALSE);
        EXPECT_EQ(notices, std::vector<std::string>{refusal});
        EXPECT_EQ(PatchOf(*show), before) << "nothing changed";
        EXPECT_EQ(history->CanUndo(), S_FALSE) << "a step was kept";
    }

    const auto change = [&] {
        notices.clear();
        EXPECT_EQ(show->ChangeFixtureTypes(holding({1, 2}).get(), shifted.get()), S_OK) << "the whole share";
        EXPECT_EQ(show->ChangeFixtureType(fixtures[3].get(), shifted.get()), S_OK) << "a light alone";
        EXPECT_TRUE(notices.empty());
        for (DWORD k : {1u, 2u, 3u})
            EXPECT_EQ(fixtures[k]->GetFixtureClass(), static_cast<IFixtureClass *>(shifted.get())) << k;
    };
    change();
    const std::string changed = PatchOf(*show);
    // Each change is one step, and undone the lights are driven as the old type again.
    ASSERT_EQ(history->Undo(), S_OK);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    EXPECT_EQ(PatchOf(*show), before) << "undone";
    EXPECT_EQ(lit(*show), (std::vector<unsigned>{0, 4, 8, 12})) << "the old type's addresses";
    history->Clear();
    change();
    ASSERT_EQ(history->Undo(), S_OK);
    ASSERT_EQ(history->Undo(), S_OK);
    ASSERT_EQ(history->Redo(), S_OK);
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(PatchOf(*show), changed) << "redone";
    EXPECT_EQ(lit(*show), (std::vector<unsigned>{0, 5, 9, 13})) << "the new type's addresses";
    const std::vector<BYTE> output = OutputOf(*show);

    const std::string path = folder.file("changed.ksshow");
    ASSERT_EQ(Save(show, path), S_OK);
    CloseShow(show);
    HRESULT opened = E_FAIL;
    KestraneDocument *read = OpenShow(path, &opened);
    ASSERT_TRUE(read) << std::hex << opened;
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_EQ(PatchOf(*read), changed);
    EXPECT_EQ(OutputOf(*read), output);
    EXPECT_EQ(lit(*read), (std::vector<unsigned>{0, 5, 9, 13}));
    CloseShow(read);
    showClass->windowOpeners.notice = nullptr;
}

} // namespace patch_file

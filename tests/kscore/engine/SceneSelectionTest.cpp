// A scene's values on the show's clipboard: copied as a selection of every value and pasted into another
// scene, of the same show or of a show laid out otherwise, directly or through the clipboard form; the
// clipboard item's faces, and the clipboard forms a reader refuses.

#include "kscore/engine/SceneSelection.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The least of a show's clipboard: the items copied, the newest last.
class TestShowClipboard final : public ComObject<IKestraneClipboard>
{
public:
    HRESULT CopyToClipboard(IClipboardItem *item) override
    {
        items.emplace_back(item);
        return S_OK;
    }
    IClipboardItem *GetClipboardItem() override { return items.empty() ? nullptr : items.back().get(); }
    std::vector<COMPtr<IClipboardItem>> items;
};

// The selection's clipboard form, as the data of a stream.
Bytes FormOf(ISceneSelection *selection)
{
    COMPtr<IBinOutStream> out = NewMemoryStream();
    EXPECT_EQ(selection->Write(out.get()), S_OK);
    return DataBytes(out.get());
}

class SceneSelectionTest : public ModelTest
{
protected:
    SceneSelectionTest()
    {
        // The source show: a dimmer with red, a 16-bit dimmer with a 16-bit pan.
        source->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeRed, kImpl8}});
        source->AddChannel({{kAttributeIntensity, kImpl16}, {kAttributePan, kImpl16}});
        // Another show: the first channel alike, the second with an 8-bit intensity and a tilt instead of
        // the pan, and a third channel the source lacks.
        other->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeRed, kImpl8}});
        other->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeTilt, kImpl8}});
        other->AddChannel({{kAttributeIntensity, kImpl8}});
    }

    // A scene on the map whose attribute i holds base + i * step (in its own width).
    static COMPtr<Scene> Filled(FakeChannelMap *map, DWORD base, DWORD step)
    {
        COMPtr<Scene> scene(CreateScene(map));
        SceneDataPtr look(SceneData::Create(map));
        AttributeValues values(nullptr, look.get());
        for (DWORD i = 0; i < map->GetAttributeCount(); ++i)
            values.SetValue(i, base + i * step);
        scene->SetValues(*look);
        return scene;
    }
    static DWORD ValueOf(Scene *scene, DWORD index)
    {
        SceneDataPtr copy(SceneData::Create(scene->GetChannelMap()));
        scene->GetValues(*copy);
        return AttributeValues(nullptr, copy.get()).GetValue(index);
    }

    COMPtr<FakeChannelMap> source{new FakeChannelMap};
    COMPtr<FakeChannelMap> other{new FakeChannelMap};
};

TEST_F(SceneSelectionTest, ASceneCopiedToTheShowsClipboardPastesIntoAnotherScene)
{
    struct Case
    {
        const char *name;
        bool otherShow;
        // Through the clipboard form, read back on the target's map.
        bool throughForm;
    };
    const Case cases[] = {
        {"same show", false, false},
        {"another show", true, false},
        {"same show, through the clipboard form", false, true},
        {"another show, through the clipboard form", true, true},
    };
    for (const Case &c : cases)
    {
        COMPtr<Scene> copied = Filled(source.get(), 0x10203040, 0x01010101);
        COMPtr<TestShowClipboard> show(new TestShowClipboard);
        COMPtr<ICopyClipboard> face = QueryAs<ICopyClipboard>(static_cast<IScene *>(copied.get()));
        ASSERT_TRUE(face) << c.name;
        EXPECT_EQ(face->CanCopy(show.get()), S_OK) << c.name;
        ASSERT_EQ(face->CopyToClipboard(show.get()), S_OK) << c.name;
        IClipboardItem *item = show->GetClipboardItem();
        ASSERT_NE(item, nullptr) << c.name;
        ASSERT_TRUE(item->SupportsKind(IClipboardItem::kPasteIntoScenes)) << c.name;
        COMPtr<ISceneSelection> selection = QueryAs<ISceneSelection>(item);
        ASSERT_TRUE(selection) << c.name;

        FakeChannelMap *targetMap = c.otherShow ? other.get() : source.get();
        if (c.throughForm)
        {
            const Bytes form = FormOf(selection.get());
            COMPtr<ISceneSelection> read;
            ASSERT_EQ(CreateSceneSelection(targetMap, read.put()), S_OK) << c.name;
            MappedInput input(StreamOf(form), FakeChannelMap::kVersionKey,
                              static_cast<IChannelMap *>(source.get()));
            ASSERT_TRUE(input.opened) << c.name;
            ASSERT_EQ(read->Read(input.reader.Stream()), S_OK) << c.name;
            selection = read;
        }
        // A later edit of the copied scene does not reach the clipboard.
        copied->SetLevelByIndex(0, 1);
        COMPtr<Scene> pasted = Filled(targetMap, 0xA0A0A0A0, 0);
        ASSERT_EQ(pasted->ApplySelection(selection.get()), S_OK) << c.name;

        for (DWORD i = 0; i < targetMap->GetAttributeCount(); ++i)
        {
            const AttributeDescriptor &at = targetMap->GetAttributeDescriptors()[i];
            const DWORD from = source->AttributeIndex(at.mAttributeID);
            DWORD expected = WidenValue(at.mImpl, NarrowValue(at.mImpl, 0xA0A0A0A0));
            if (from != kNoIndex)
            {
                // The copied value as the source held it, then in the target's width.
                const DWORD width = source->GetAttributeDescriptors()[from].mImpl;
                const DWORD held = WidenValue(width, NarrowValue(width, 0x10203040 + from * 0x01010101));
                expected = WidenValue(at.mImpl, NarrowValue(at.mImpl, held));
            }
            EXPECT_EQ(ValueOf(pasted.get(), i), expected) << c.name << ", attribute " << i;
        }
    }
}

TEST_F(SceneSelectionTest, TheClipboardItemNamesItselfAndPastesIntoScenesAlone)
{
    COMPtr<Scene> scene = Filled(source.get(), 1, 1);
    COMPtr<ISceneSelection> selection;
    ASSERT_EQ(scene->CreateSelection(0, nullptr, true, false, selection.put()), S_OK);
    COMPtr<IClipboardItem> item = QueryAs<IClipboardItem>(selection.get());
    ASSERT_TRUE(item);
    ORX::String text;
    item->GetName(&text);
    EXPECT_EQ(text, ORX::String("Scene Selection"));
    item->GetDescription(&text);
    EXPECT_EQ(text, ORX::String("Selected channels/attributes from scene"));
    for (DWORD kind = 0; kind < 8; ++kind)
        EXPECT_EQ(item->SupportsKind(kind), kind == IClipboardItem::kPasteIntoScenes) << kind;

    COMPtr<ICopyClipboard> face = QueryAs<ICopyClipboard>(static_cast<IScene *>(scene.get()));
    face->GetClipboardFormatName(&text);
    EXPECT_EQ(text, ORX::String("SceneDataAttributes"));
    COMPtr<CountingObserver> notAShow(new CountingObserver);
    EXPECT_EQ(face->CopyToClipboard(notAShow.get()), E_NOINTERFACE);
    EXPECT_EQ(face->CopyToClipboard(nullptr), E_NOINTERFACE);
}

// A selection read back keeps its kinds: one of levels alone pastes the intensities and leaves the rest.
TEST_F(SceneSelectionTest, AFormReadBackAppliesTheKindsItWasMadeWith)
{
    COMPtr<Scene> copied = Filled(source.get(), 0x40404040, 0);
    COMPtr<ISceneSelection> selection;
    const DWORD ids[] = {MakeAttributeKey(0, kAttributeRed), MakeAttributeKey(1, kAttributeIntensity)};
    ASSERT_EQ(copied->CreateSelection(2, ids, true, false, selection.put()), S_OK);
    const Bytes form = FormOf(selection.get());
    COMPtr<ISceneSelection> read;
    ASSERT_EQ(CreateSceneSelection(other.get(), read.put()), S_OK);
    MappedInput input(StreamOf(form), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(source.get()));
    ASSERT_TRUE(input.opened);
    ASSERT_EQ(read->Read(input.reader.Stream()), S_OK);
    COMPtr<Scene> pasted = Filled(other.get(), 0, 0);
    ASSERT_EQ(pasted->ApplySelection(read.get()), S_OK);
    for (DWORD i = 0; i < other->GetAttributeCount(); ++i)
    {
        const bool arrives = other->GetAttributeDescriptors()[i].mAttributeID == ids[1];
        EXPECT_EQ(ValueOf(pasted.get(), i), arrives ? 0x40404040u : 0u) << "attribute " << i;
    }
}

TEST_F(SceneSelectionTest, DamagedFormsAreRefusedAndLeaveTheSelectionAsItWas)
{
    const auto form = SelectionFormBytes;
    const DWORD key = MakeAttributeKey(0, kAttributeIntensity);
    struct Case
    {
        const char *name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"another entry", form("Values", 6, 1, {key, 0xFFFFFFFF})},
        {"more attributes than a show has", form("Selected", 6, kMaxAttributes + 1, {key, 0xFFFFFFFF})},
        {"cut short", form("Selected", 6, 2, {key, 0xFFFFFFFF, key})},
    };
    COMPtr<Scene> copied = Filled(source.get(), 0x30303030, 0);
    for (const Case &c : cases)
    {
        COMPtr<ISceneSelection> selection;
        ASSERT_EQ(copied->CreateSelection(0, nullptr, true, true, selection.put()), S_OK);
        MappedInput input(StreamOf(c.bytes), FakeChannelMap::kVersionKey,
                          static_cast<IChannelMap *>(source.get()));
        ASSERT_TRUE(input.opened) << c.name;
        EXPECT_TRUE(FAILED(selection->Read(input.reader.Stream()))) << c.name;
        COMPtr<Scene> pasted = Filled(source.get(), 0, 0);
        ASSERT_EQ(pasted->ApplySelection(selection.get()), S_OK) << c.name;
        EXPECT_EQ(ValueOf(pasted.get(), 0), 0x30303030u) << c.name;
    }
}

} // namespace

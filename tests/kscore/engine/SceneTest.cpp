// Scenes: their defaults, value edits and what they tell (observers and show notifications), the name
// adjuster, selections, copies, captures and their record.

#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/ISceneLight.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test a map of four dimmers, channels 0 to 3, so that channel 4 is the first one not
// laid out. Written turns a scene into the bytes of its record, which lets tests compare two
// scenes in full, including parts that no getter shows.
class SceneTest : public ModelTest
{
protected:
    Bytes Written(Scene *scene)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(scene->Save(out.get()), S_OK);
        return DataBytes(out.get());
    }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(4);
};

TEST_F(SceneTest, ANewSceneIsUntitledBlankAndChildless)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    EXPECT_EQ(scene->GetName(), ORX::String("<Untitled>"));
    EXPECT_TRUE(scene->IsBlank());
    EXPECT_FALSE(scene->HasChildren());
    // Starts at 1 so that the 0 read below must have been written by the call. The valid range for
    // a data byte is 0 to 1023 whatever the map holds: byte 1023 is readable although only four
    // channels are laid out, and 1024 is refused.
    BYTE value = 1;
    EXPECT_EQ(scene->GetDataByte(1023, &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(scene->GetDataByte(1024, &value), E_INVALIDARG);
}

TEST_F(SceneTest, AValueEditMarksTheSceneAndTellsItsObservers)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    COMPtr<CountingObserver> observer(new CountingObserver);
    scene->AddObserver(observer.get());
    // The output is taken before the edit, so that the dirty mark checked below answers for the
    // edit and not for the scene being new.
    scene->GetOutput();
    EXPECT_EQ(scene->SetDataByte(1024, 1), E_INVALIDARG);
    EXPECT_EQ(observer->changes, 0);
    // Exactly one change is told for one edit; the refused byte before it told none.
    EXPECT_EQ(scene->SetLevelByIndex(2, 77), S_OK);
    EXPECT_EQ(observer->changes, 1);
    EXPECT_TRUE(scene->IsDirty());
    EXPECT_FALSE(scene->IsBlank());
    // In this map each channel is one byte wide, so channel 2's level is found at value byte 2.
    EXPECT_EQ(scene->GetOutput()->Values()[2], 77);
    EXPECT_EQ(scene->SetLevelByIndex(4, 1), E_INVALIDARG) << "channel 4 is not laid out";
    scene->RemoveObserver(observer.get());
}

TEST_F(SceneTest, SetValuesReplacesEveryValue)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    scene->SetLevelByIndex(0, 9);
    SceneDataPtr values(SceneData::Create(map.get()));
    // The new values hold a single byte that is not zero. Channel 0 had 9 and must end at 0, which
    // shows that SetValues overwrites and does not merge the way Capture does.
    values->Values()[3] = 200;
    EXPECT_EQ(scene->SetValues(*values), S_OK);
    SceneDataPtr copy(SceneData::Create(map.get()));
    scene->GetValues(*copy);
    EXPECT_EQ(copy->Values()[0], 0);
    EXPECT_EQ(copy->Values()[3], 200);
}

// Every notification of the scene's subject, in the order sent, with its data.
class SceneNotices final : public ComObject<IObserver>
{
public:
    // Signs up for both messages, since a scene announces a change once as a change of values and
    // once as a change of the scene. Attaching fails with E_NOINTERFACE when the subject has no
    // ISubject face. Only the result of the second subscription is returned.
    HRESULT Subscribe(IUnknown *subject) override
    {
        COMPtr<ISubject> source = QueryAs<ISubject>(subject);
        if (!source)
            return E_NOINTERFACE;
        source->Subscribe(this, SceneValuesChangedMsgId(), 0);
        return source->Subscribe(this, SceneChangedMsgId(), 0);
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        // The data pointer is kept for comparison alone and must not be dereferenced: for a byte
        // edit it is a context number cast to a pointer.
        notices.emplace_back(eventId, data);
        return S_OK;
    }
    std::vector<std::pair<DWORD, void *>> notices;
};

TEST_F(SceneTest, EveryValueChangeSendsTheValueThenTheSceneNoticeWithItsData)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    COMPtr<SceneNotices> notices(new SceneNotices);
    ASSERT_EQ(static_cast<ISubject *>(scene.get())->Attach(notices.get()), S_OK);
    SceneDataPtr values(SceneData::Create(map.get()));
    COMPtr<ISceneSelection> selection;
    // No ids and a null list select every attribute, and both flags are on, so this selection
    // carries the whole scene.
    ASSERT_EQ(scene->CreateSelection(0, nullptr, true, true, selection.put()), S_OK);

    struct Case
    {
        const char *name;
        std::function<HRESULT()> change;
        void *data;
    };
    // What travels as data depends on the edit: the caller's context number for a byte, null for a
    // level, and for the last two the address of the very object passed in.
    const Case cases[] = {
        {"a byte with its context", [&] { return scene->SetDataByte(2, 9, 42); },
         reinterpret_cast<void *>(42)},
        {"a channel's level", [&] { return scene->SetLevelByIndex(1, 7); }, nullptr},
        {"every value", [&] { return scene->SetValues(*values); }, values.get()},
        {"a selection", [&] { return scene->ApplySelection(selection.get()); }, selection.get()},
    };
    for (const Case &c : cases)
    {
        // Cleared for each row, so the comparison demands exactly two notices from a single
        // change.
        notices->notices.clear();
        scene->GetOutput();
        ASSERT_EQ(c.change(), S_OK) << c.name;
        EXPECT_TRUE(scene->IsDirty()) << c.name;
        // The order is part of the contract: the notice about values goes first, the one about the
        // scene second, and both carry the same data.
        const std::vector<std::pair<DWORD, void *>> expected = {{SceneValuesChangedMsgId(), c.data},
                                                                {SceneChangedMsgId(), c.data}};
        EXPECT_EQ(notices->notices, expected) << c.name;
    }
    notices->notices.clear();
    scene->Invalidate();
    scene->SetName("Quiet");
    EXPECT_EQ(scene->SetDataByte(1024, 1, 5), E_INVALIDARG);
    EXPECT_TRUE(notices->notices.empty()) << "invalidating, naming or a refused byte sends nothing";
    // Detached while scene and observer are both still alive.
    static_cast<ISubject *>(scene.get())->Detach(notices.get());
}

TEST_F(SceneTest, TheNameIsAnAdjusterOfTheSceneAndRenamesAreUndoable)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    COMPtr<IAdjuster> adjuster;
    // This adjuster is held to the end of the test, so it also has to follow name changes made
    // through other faces.
    ASSERT_EQ(static_cast<IAdjusterSite *>(scene.get())->GetAdjuster(Scene::kNameAdjusterId, adjuster.put()),
              S_OK);
    ORX::String text;
    adjuster->GetText(&text);
    EXPECT_EQ(text, ORX::String("<Untitled>"));

    // A view edits the adjuster: the scene has the new name.
    adjuster->SetText(ORX::String("Sunset"), 0);
    EXPECT_EQ(scene->GetName(), ORX::String("Sunset"));

    COMPtr<INameableObject> nameable = QueryAs<INameableObject>(static_cast<IScene *>(scene.get()));
    ASSERT_TRUE(nameable);
    EXPECT_EQ(*nameable->GetName(), ORX::String("Sunset"));
    ORX::String next("Dawn");
    // Making the action changes nothing yet. The name moves to "Dawn" on Execute, and Undo returns
    // it to "Sunset", the name held just before Execute, not to the "<Untitled>" the scene began
    // with.
    COMPtr<IAction> rename(nameable->MakeRenameAction(&next));
    ASSERT_TRUE(rename);
    SHORT flags = 0;
    ASSERT_EQ(rename->Execute(&flags), S_OK);
    EXPECT_EQ(scene->GetName(), ORX::String("Dawn"));
    rename->Undo(&flags);
    EXPECT_EQ(scene->GetName(), ORX::String("Sunset"));
    // The adjuster fetched at the start shows the name after the undo, so it reads the scene's
    // current name and not a copy from when it was fetched.
    adjuster->GetText(&text);
    EXPECT_EQ(text, ORX::String("Sunset"));
    // The action and the name face are let go before the count is read. The adjuster is still held
    // at that point, so the count of 1 also shows that holding it adds no reference to the scene.
    rename.reset();
    nameable.reset();
    // The name face counts on the scene itself: once every face is let go, only the test's reference is left.
    IScene *face = scene.get();
    // AddRef followed by Release is how the count is read: with one reference left it goes 1, 2,
    // and Release returns 1.
    face->AddRef();
    EXPECT_EQ(face->Release(), 1u);
}

// A selection that no scene made.
class ForeignSelection final : public ComObject<ISceneSelection>
{
public:
    // Neither call gives any data, so a scene handed this object has to notice that the selection
    // is not of its own kind and refuse it.
    HRESULT Write(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT Read(IBinInStream *) override { return E_NOTIMPL; }
};

// A selection taken from one scene and applied to another: which of its attributes arrive depends on
// the ids (none: all) and on the levels and attributes flags.
TEST_F(SceneTest, ASelectionAppliesOnlyTheChosenKindsOfTheChosenAttributes)
{
    // Both channels have an intensity and one other attribute, in 8 bits on the first and 16 bits
    // on the second, so each kind is tried at each width.
    COMPtr<FakeChannelMap> rig(new FakeChannelMap);
    rig->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeRed, kImpl8}});
    rig->AddChannel({{kAttributeIntensity, kImpl16}, {kAttributePan, kImpl16}});
    // Listed in the order the channels were added. The loops below use one index for this list,
    // for the map's attributes and for the taken flags, so the three orders must stay the same.
    const DWORD attributes[] = {MakeAttributeKey(0, kAttributeIntensity), MakeAttributeKey(0, kAttributeRed),
                                MakeAttributeKey(1, kAttributeIntensity), MakeAttributeKey(1, kAttributePan)};
    struct Case
    {
        const char *name;
        std::vector<DWORD> ids;
        bool all;
        bool levels;
        bool attributes;
        // Per attribute above: taken from the source.
        std::array<bool, 4> taken;
    };
    // An attribute arrives only if it is listed, or no list is given, and the flag for its kind is
    // on. Listing channel 0's red and channel 1's intensity with levels only lets just the
    // intensity through, the third flag. An id the map lacks is no error: the selection is made
    // and nothing arrives.
    const Case cases[] = {
        {"all, both kinds", {}, true, true, true, {true, true, true, true}},
        {"all, levels only", {}, true, true, false, {true, false, true, false}},
        {"all, attributes only", {}, true, false, true, {false, true, false, true}},
        {"all, neither", {}, true, false, false, {false, false, false, false}},
        {"listed, both kinds", {attributes[1], attributes[2]}, false, true, true, {false, true, true, false}},
        {"listed, levels only",
         {attributes[1], attributes[2]},
         false,
         true,
         false,
         {false, false, true, false}},
        {"an id the map lacks", {MakeAttributeKey(7, kAttributeIntensity)}, false, true, true, {}},
    };
    for (const Case &c : cases)
    {
        COMPtr<Scene> source(CreateScene(rig.get()));
        COMPtr<Scene> target(CreateScene(rig.get()));
        SceneDataPtr look(SceneData::Create(rig.get()));
        AttributeValues values(nullptr, look.get());
        // The source gets 0x11111111, 0x22222222 and so on, the target 0xA0A0A0A0 upwards, so each
        // value tells which scene and which attribute it came from.
        for (DWORD i = 0; i < 4; ++i)
            values.SetValue(i, 0x11111111u * (i + 1));
        source->SetValues(*look);
        // The same buffer is refilled for the target, which works only because SetValues leaves
        // the source scene with its own copy of the values.
        for (DWORD i = 0; i < 4; ++i)
            values.SetValue(i, 0xA0A0A0A0u + i);
        target->SetValues(*look);

        COMPtr<ISceneSelection> selection;
        // A null list means every attribute, and that is what the rows marked "all" pass.
        ASSERT_EQ(source->CreateSelection(static_cast<DWORD>(c.ids.size()), c.all ? nullptr : c.ids.data(),
                                          c.levels, c.attributes, selection.put()),
                  S_OK)
            << c.name;
        // Later edits of the source do not reach a selection already made.
        source->SetLevelByIndex(0, 3);
        ASSERT_EQ(target->ApplySelection(selection.get()), S_OK) << c.name;
        SceneDataPtr result(SceneData::Create(rig.get()));
        target->GetValues(*result);
        const AttributeValues got(nullptr, result.get());
        for (DWORD i = 0; i < 4; ++i)
        {
            const DWORD width = rig->GetAttributeDescriptors()[i].mImpl;
            const DWORD expected = c.taken[i] ? 0x11111111u * (i + 1) : 0xA0A0A0A0u + i;
            // A value comes back only as precisely as its width allows. The target's 0xA0A0A0A2,
            // for one, is not two equal 16-bit halves and cannot survive whole, so the expected
            // value is narrowed and widened in the same way.
            EXPECT_EQ(got.GetValue(i), WidenValue(width, NarrowValue(width, expected)))
                << c.name << ", attribute " << i;
        }
    }
    COMPtr<Scene> scene(CreateScene(rig.get()));
    // A selection of another class and a null one are both turned down with E_INVALIDARG.
    COMPtr<ForeignSelection> stranger(new ForeignSelection);
    EXPECT_EQ(scene->ApplySelection(stranger.get()), E_INVALIDARG);
    EXPECT_EQ(scene->ApplySelection(nullptr), E_INVALIDARG);
}

TEST_F(SceneTest, ACloneHasTheValuesNameAndAttachmentsButNoChildren)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    scene->SetName("Warm");
    scene->SetLevelByIndex(1, 128);
    COMPtr<Scene> child(CreateScene(map.get()));
    scene->AddChild(static_cast<ILightSource *>(child.get()), 255);
    COMPtr<CountingObserver> attachment(new CountingObserver);
    // The same object is set twice under one key, which must do no harm. Setting null under key 6
    // stores nothing, so the clone has to answer null for it.
    scene->SetAttachment(5, attachment.get());
    scene->SetAttachment(5, attachment.get());
    scene->SetAttachment(6, nullptr);

    COMPtr<IScene> clone;
    ASSERT_EQ(scene->Clone(clone.put()), S_OK);
    EXPECT_EQ(clone->GetName(), ORX::String("Warm"));
    BYTE level = 0;
    clone->GetLevelByIndex(1, &level);
    EXPECT_EQ(level, 128);
    EXPECT_FALSE(clone->HasChildren());
    COMPtr<IUnknown> kept;
    clone->GetAttachment(5, kept.put());
    // The clone refers to the same attachment object; attachments are shared and not cloned along
    // with the scene.
    EXPECT_EQ(kept.get(), static_cast<IUnknown *>(attachment.get()));
    clone->GetAttachment(6, kept.put());
    EXPECT_FALSE(kept);
}

TEST_F(SceneTest, CaptureAddsTheValuesScaledByTheLevel)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    scene->SetLevelByIndex(0, 255);
    scene->SetLevelByIndex(1, 100);
    COMPtr<Scene> target(CreateScene(map.get()));
    target->SetLevelByIndex(1, 90);
    // Levels are scaled by 128 / 255: 255 becomes 128, where a shift by 8 would have given 127.
    // Channel 1's 100 shrinks to about 50, which is below the 90 already in the target, so 90
    // stays.
    EXPECT_EQ(scene->Capture(128, target.get(), 0), S_OK);
    BYTE levels[2] = {};
    target->GetLevelByIndex(0, &levels[0]);
    target->GetLevelByIndex(1, &levels[1]);
    EXPECT_EQ(levels[0], 128);
    EXPECT_EQ(levels[1], 90) << "the target keeps the higher of its own value and the capture";
}

TEST_F(SceneTest, TheRecordReadsBackAndIsWrittenAgainByteForByte)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    scene->SetName("Blue wash");
    // The levels are 3, 43, 83 and 123, all different, so a record that shifted or swapped
    // channels would show. The last one is checked by value below.
    for (DWORD c = 0; c < 4; ++c)
        scene->SetLevelByIndex(c, static_cast<BYTE>(40 * c + 3));
    const Bytes first = Written(scene.get());
    // Version 3, then the name.
    ASSERT_GE(first.size(), 2u);
    // The version takes two bytes with the low one first, so 3 is stored as 3, 0.
    EXPECT_EQ(first[0], 3);
    EXPECT_EQ(first[1], 0);

    // The channel map travels with the input under its own key, beside the bytes and not in them.
    // The scene that reads the record is created on the same map.
    MappedInput input(StreamOf(first), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<Scene> read(CreateScene(map.get()));
    ASSERT_EQ(read->Load(input.reader.Stream()), S_OK);
    EXPECT_EQ(read->GetName(), ORX::String("Blue wash"));
    BYTE level = 0;
    read->GetLevelByIndex(3, &level);
    EXPECT_EQ(level, 123);
    // Writing the scene again and comparing bytes also catches a field that Load skips and no
    // getter reveals.
    EXPECT_BYTES(Written(read.get()), first);
}

// The effects hung under a scene are stored as one more attachment of the version-3 record, the last, under
// the children's key: the record is the one a scene holding a container of those effects as a plain
// attachment writes, but for that key, so any reader of version-3 records takes it as an attachment.
TEST_F(SceneTest, TheChildEffectsAreOneMoreAttachmentOfTheSameRecordVersion)
{
    // The effect is the only child expected in the record. It gets a name so that its own data is
    // recognisably part of what is written.
    COMPtr<Scene> effect(CreateSceneEffect(map.get(), nullptr));
    effect->SetName("Sparkle");
    COMPtr<Scene> withChild(CreateScene(map.get()));
    withChild->SetName("Cue scene");
    withChild->AddChild(static_cast<ILightSource *>(effect.get()), 255);
    // A plain scene among the children is no effect, and stays out of the record.
    COMPtr<Scene> plain(CreateScene(map.get()));
    withChild->AddChild(static_cast<ILightSource *>(plain.get()), 255);
    // The scene to compare with has the same name and differs only in how it holds the effect: in
    // a container set as an ordinary attachment.
    COMPtr<Scene> withAttachment(CreateScene(map.get()));
    withAttachment->SetName("Cue scene");
    COMPtr<IContainer> effects;
    CreateContainer(effects.put());
    effects->Append(static_cast<IScene *>(effect.get()));
    // Four different bytes, so that the key can be found again in the written record, where it
    // stands low byte first as 04 03 02 01.
    constexpr DWORD kPlainKey = 0x01020304;
    ASSERT_EQ(withAttachment->SetAttachment(kPlainKey, effects.get()), S_OK);
    // The children's key is no attachment a caller may set.
    EXPECT_EQ(withAttachment->SetAttachment(Scene::kChildrenKey, effects.get()), E_INVALIDARG);

    const Bytes stored = Written(withChild.get());
    // Has to be written before the attachment is taken off on the next line, since the container
    // must be in these bytes.
    Bytes expected = Written(withAttachment.get());
    withAttachment->SetAttachment(kPlainKey, nullptr);
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[0], 3) << "the record version stays 3";
    const Bytes plainKey{0x04, 0x03, 0x02, 0x01};
    // The first match is taken to be the key. Overwriting its four bytes with 0xFF turns the plain
    // key into the one under which children are stored, and after that the two records must be
    // equal in every byte.
    const auto at = std::search(expected.begin(), expected.end(), plainKey.begin(), plainKey.end());
    ASSERT_NE(at, expected.end());
    std::fill_n(at, 4, BYTE{0xFF});
    EXPECT_BYTES(stored, expected);
    // A scene without children writes the record it always wrote: no attachment at all.
    withChild->ClearChildren();
    COMPtr<Scene> bare(CreateScene(map.get()));
    bare->SetName("Cue scene");
    EXPECT_BYTES(Written(withChild.get()), Written(bare.get()));
}

TEST_F(SceneTest, ARecordOfANewerVersionIsRefused)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    Bytes record = Written(scene.get());
    // Raises the low byte of the version from 3 to 4 and leaves the rest of the record valid, so
    // the version alone can be the reason for the refusal. Load reports it by throwing, not by a
    // failed HRESULT.
    record[0] = 4;
    MappedInput input(StreamOf(record), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<Scene> read(CreateScene(map.get()));
    EXPECT_THROW(read->Load(input.reader.Stream()), NeedAppUpdate);
}

TEST_F(SceneTest, AScenesOtherFacesNameItAndCloneIt)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    scene->SetName("Amber");
    scene->SetLevelByIndex(2, 66);
    IUnknown *unknown = static_cast<IScene *>(scene.get());

    COMPtr<ISubScene> sub = QueryAs<ISubScene>(unknown);
    ASSERT_TRUE(sub);
    ORX::String text;
    sub->GetTypeName(&text);
    EXPECT_EQ(text, ORX::String("Scene"));
    EXPECT_EQ(sub->GetTypeWord(), 0x80000000u);
    // Both arguments may be null here, and the call still succeeds.
    EXPECT_EQ(sub->ShowView(nullptr, nullptr), S_OK);

    COMPtr<IViewableObject> viewable = QueryAs<IViewableObject>(unknown);
    ASSERT_TRUE(viewable);
    ClassId view = 0;
    ASSERT_EQ(viewable->GetViewClassId(&view), S_OK);
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The view's id has the category in its upper part and 13 in the low word. The 16-bit category
    // is widened before the shift.
    EXPECT_EQ(view, (ClassId(category) << 16) | 13);

    EXPECT_TRUE(QueryAs<IKSScene>(unknown));
    COMPtr<IClonable> clonable = QueryAs<IClonable>(unknown);
    ASSERT_TRUE(clonable);
    COMPtr<IUnknown> made;
    ASSERT_EQ(clonable->Clone(made.put()), S_OK);
    // This face hands its clone back as a bare IUnknown, so the scene face has to be queried from
    // it.
    COMPtr<IScene> clone = QueryAs<IScene>(made.get());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), static_cast<IScene *>(scene.get()));
    // Name, values, map and modulators alike: the records are the same, byte for byte.
    EXPECT_BYTES(Written(static_cast<Scene *>(clone.get())), Written(scene.get()));
    // The original is edited after cloning; the clone must still read 66, which rules out values
    // shared between the two.
    scene->SetLevelByIndex(2, 1);
    BYTE level = 0;
    clone->GetLevelByIndex(2, &level);
    EXPECT_EQ(level, 66) << "the clone keeps its own values";
}

// Levels by compartment on a laid-out show: the level is the intensity's most significant byte and is
// written across the intensity's width; a compartment without an intensity has its first value byte.
class SceneCompartmentTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The place in this list is also the channel number: SetUp patches type i to channel i and
        // keeps its compartment at index i, and the tests below rely on all three matching.
        const DWORD types[] = {
            RegisterTestType("Scene test dimmer", {{kAttributeIntensity, kImpl8}}),
            RegisterTestType("Scene test wide dimmer", {{kAttributeIntensity, kImpl16}}),
            RegisterTestType("Scene test mover", {{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}}),
            RegisterTestType("Scene test scroller", {{kAttributeRed, kImpl8}}),
        };
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        ASSERT_TRUE(container);
        for (DWORD i = 0; i < 4; ++i)
        {
            const DWORD type = types[i];
            compartments.emplace_back(
                new FakeCompartment(type, TestType(type)->Attributes().AssignByteOffsets()));
            // The order matters: each compartment is patched to its channel first, and the
            // attribute layout is built last, from the container that holds them all.
            shows->PatchToNewChannel(compartments.back().get(), i);
            container->Append(static_cast<IFixtureComp *>(compartments.back().get()));
        }
        shows->BuildAttributeLayout(container.get());
    }
    // The normalised value of the channel's attribute of the type in the scene.
    DWORD Value(Scene *scene, DWORD channel, DWORD type)
    {
        // Reads from a copy of the scene's values, so looking up a value does not touch the scene.
        // The channel must have an attribute of the given type.
        SceneDataPtr copy(SceneData::Create(shows.get()));
        scene->GetValues(*copy);
        return AttributeValues(nullptr, copy.get())
            .GetValue(shows->AttributeIndex(MakeAttributeKey(channel, type)));
    }

    COMPtr<ChannelMap> shows{new ChannelMap};
    std::vector<COMPtr<FakeCompartment>> compartments;
};

TEST_F(SceneCompartmentTest, ALevelIsTheIntensitysTopByteWrittenAcrossItsWidth)
{
    struct Case
    {
        const char *name;
        DWORD channel;
        // The attribute that holds the level.
        DWORD type;
        // Held before, normalised, and the level read from it.
        DWORD before;
        BYTE beforeLevel;
        BYTE level;
    };
    // On the 16-bit row 0x12FF is held, which reads as level 0x12. Setting level 0x80 has to write
    // 0x8080, normalised 0x80808080; writing the top byte alone would leave 0x80FF. The scroller
    // has no intensity, so its red stands in for the level.
    const Case cases[] = {
        {"8-bit intensity", 0, kAttributeIntensity, 0x37373737, 0x37, 200},
        {"16-bit intensity", 1, kAttributeIntensity, 0x12FF12FF, 0x12, 0x80},
        {"mover's intensity", 2, kAttributeIntensity, 0xF0F0F0F0, 0xF0, 90},
        {"no intensity: the first value", 3, kAttributeRed, 0x4C4C4C4C, 0x4C, 77},
    };
    for (const Case &c : cases)
    {
        COMPtr<Scene> scene(CreateScene(shows.get()));
        SceneDataPtr look(SceneData::Create(shows.get()));
        // The temporary writes straight into the look's data, which is then handed to the scene.
        AttributeValues(nullptr, look.get())
            .SetValue(shows->AttributeIndex(MakeAttributeKey(c.channel, c.type)), c.before);
        scene->SetValues(*look);
        IFixtureComp *compartment = compartments[c.channel].get();
        BYTE level = 0;
        ASSERT_EQ(scene->GetLevel(compartment, &level), S_OK) << c.name;
        EXPECT_EQ(level, c.beforeLevel) << c.name;

        COMPtr<CountingObserver> observer(new CountingObserver);
        scene->AddObserver(observer.get());
        ASSERT_EQ(scene->SetLevel(compartment, c.level), S_OK) << c.name;
        // One level makes one notification, also where the intensity is two bytes wide.
        EXPECT_EQ(observer->changes, 1) << c.name;
        scene->RemoveObserver(observer.get());
        EXPECT_EQ(Value(scene.get(), c.channel, c.type), WidenValue(kImpl8, c.level)) << c.name;
        scene->GetLevel(compartment, &level);
        EXPECT_EQ(level, c.level) << c.name;
        scene->GetLevelByIndex(c.channel, &level);
        EXPECT_EQ(level, c.level) << c.name << ", by channel";
    }
    COMPtr<Scene> scene(CreateScene(shows.get()));
    EXPECT_EQ(Value(scene.get(), 2, kAttributePan), 0u);
    // This compartment was never patched into the map, so the scene has no place for it. Reading,
    // writing and asking for a view are each refused, as is reading with a null compartment, and
    // the view pointer stays empty.
    COMPtr<FakeCompartment> stranger(new FakeCompartment(compartments[0]->channelIndex, 1));
    BYTE level = 0;
    EXPECT_EQ(scene->GetLevel(stranger.get(), &level), E_INVALIDARG);
    EXPECT_EQ(scene->SetLevel(stranger.get(), 1), E_INVALIDARG);
    EXPECT_EQ(scene->GetLevel(nullptr, &level), E_INVALIDARG);
    COMPtr<ILightSceneFixture> view;
    EXPECT_EQ(scene->GetSceneLight(stranger.get(), view.put()), E_INVALIDARG);
    EXPECT_FALSE(view);
}

TEST_F(SceneCompartmentTest, ACompartmentsViewEditsTheSceneAtItsChannel)
{
    COMPtr<Scene> scene(CreateScene(shows.get()));
    COMPtr<ILightSceneFixture> view;
    ASSERT_EQ(scene->GetSceneLight(compartments[2].get(), view.put()), S_OK);
    COMPtr<ISimpleLightAdjuster> intensity;
    ASSERT_EQ(view->GetIntensityAdjuster(intensity.put()), S_OK);
    intensity->SetPercent(50);
    BYTE level = 0;
    scene->GetLevel(compartments[2].get(), &level);
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(level, 128);
    // The view is bound to the mover's channel, so the neighbours on either side must still be at
    // 0.
    for (DWORD other : {0u, 1u, 3u})
    {
        scene->GetLevelByIndex(other, &level);
        EXPECT_EQ(level, 0) << "channel " << other;
    }

    // A second view, fetched by channel index, shows the 50 percent set through the first, so the
    // value is kept in the scene and not in the view.
    COMPtr<ILightSceneFixture> byIndex;
    ASSERT_EQ(scene->GetSceneLightByIndex(2, byIndex.put()), S_OK);
    COMPtr<ISimpleLightAdjuster> same;
    ASSERT_EQ(byIndex->GetIntensityAdjuster(same.put()), S_OK);
    EXPECT_EQ(same->GetPercent(), 50);
    // Channel 9 is not laid out; only 0 to 3 are.
    EXPECT_EQ(scene->GetSceneLightByIndex(9, byIndex.put()), E_INVALIDARG);
}

// The load: per channel its power times its level / 255, truncated, summed; a 16-bit intensity counts
// by its top byte.
TEST_F(SceneTest, ThePowerSumsEachChannelsShareOfItsRating)
{
    COMPtr<FakeChannelMap> rig(new FakeChannelMap);
    struct Channel
    {
        DWORD impl;
        DWORD watts;
        BYTE level;
    };
    // The shares are 1000, 500 x 128 / 255 = 250, 0 for the channel without a rating, 2000 x 1 /
    // 255 = 7 and 0 for the dark one: 1257 in all.
    const Channel channels[] = {
        {kImpl8, 1000, 255}, {kImpl8, 500, 128}, {kImpl8, 0, 255}, {kImpl16, 2000, 1}, {kImpl8, 650, 0},
    };
    // The ratings belong to the channels of the map and not to the scene, so they are set before
    // the scene is created.
    for (const Channel &c : channels)
        rig->Channel(rig->AddChannel({{kAttributeIntensity, c.impl}})).power = c.watts;
    COMPtr<Scene> scene(CreateScene(rig.get()));
    EXPECT_EQ(scene->GetPower(), 0u) << "a new scene draws nothing";
    DWORD expected = 0;
    for (DWORD i = 0; i < std::size(channels); ++i)
    {
        ASSERT_EQ(scene->SetLevelByIndex(i, channels[i].level), S_OK) << i;
        // Each share is truncated before it is added. Adding first and truncating once would give
        // 1258 instead of 1257.
        expected += channels[i].watts * channels[i].level / 255;
    }
    EXPECT_EQ(scene->GetPower(), expected);
    // The first two channels alone make exactly 1250, so a larger sum proves that the 16-bit
    // channel's 7 watts are counted.
    EXPECT_GT(expected, 1250u) << "every channel with a rating and a level adds its share";
}

} // namespace

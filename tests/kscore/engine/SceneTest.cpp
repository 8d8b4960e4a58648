// Scenes: their defaults, value edits and what they tell, copies, captures and their record.

#include "kscore/engine/Scene.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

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
    scene->GetOutput();
    EXPECT_EQ(scene->SetDataByte(1024, 1), E_INVALIDARG);
    EXPECT_EQ(observer->changes, 0);
    EXPECT_EQ(scene->SetLevelByIndex(2, 77), S_OK);
    EXPECT_EQ(observer->changes, 1);
    EXPECT_TRUE(scene->IsDirty());
    EXPECT_FALSE(scene->IsBlank());
    EXPECT_EQ(scene->GetOutput()->Values()[2], 77);
    EXPECT_EQ(scene->SetLevelByIndex(4, 1), E_INVALIDARG) << "channel 4 is not laid out";
    scene->RemoveObserver(observer.get());
}

TEST_F(SceneTest, SetValuesReplacesEveryValue)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    scene->SetLevelByIndex(0, 9);
    SceneDataPtr values(SceneData::Create(map.get()));
    values->Values()[3] = 200;
    EXPECT_EQ(scene->SetValues(*values), S_OK);
    SceneDataPtr copy(SceneData::Create(map.get()));
    scene->GetValues(*copy);
    EXPECT_EQ(copy->Values()[0], 0);
    EXPECT_EQ(copy->Values()[3], 200);
}

TEST_F(SceneTest, ACloneHasTheValuesNameAndAttachmentsButNoChildren)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    scene->SetName("Warm");
    scene->SetLevelByIndex(1, 128);
    COMPtr<Scene> child(CreateScene(map.get()));
    scene->AddChild(static_cast<ILightSource *>(child.get()), 255);
    COMPtr<CountingObserver> attachment(new CountingObserver);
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
    for (DWORD c = 0; c < 4; ++c)
        scene->SetLevelByIndex(c, static_cast<BYTE>(40 * c + 3));
    const Bytes first = Written(scene.get());
    // Version 3, then the name.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], 3);
    EXPECT_EQ(first[1], 0);

    MappedInput input(StreamOf(first), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<Scene> read(CreateScene(map.get()));
    ASSERT_EQ(read->Load(input.reader.Stream()), S_OK);
    EXPECT_EQ(read->GetName(), ORX::String("Blue wash"));
    BYTE level = 0;
    read->GetLevelByIndex(3, &level);
    EXPECT_EQ(level, 123);
    EXPECT_BYTES(Written(read.get()), first);
}

TEST_F(SceneTest, ARecordOfANewerVersionIsRefused)
{
    COMPtr<Scene> scene(CreateScene(map.get()));
    Bytes record = Written(scene.get());
    record[0] = 4;
    MappedInput input(StreamOf(record), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<Scene> read(CreateScene(map.get()));
    EXPECT_THROW(read->Load(input.reader.Stream()), NeedAppUpdate);
}

} // namespace

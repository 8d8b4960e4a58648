// Sub-scenes and the effect classes: a sub-scene's use count, its capture as a live child, the class
// objects' names, ids and refusals, and a sub-scene's record read back through its class object.

#include "kscore/engine/EffectClass.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/ChannelMap.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

namespace {

// Sub-scenes are made directly with CreateSceneEffect or through the effect class objects, and are
// examined through the interfaces they answer to. Hanging one under a scene by Capture raises its
// use count, while a newly made effect starts at 0. For persistence, Written turns an object into
// its saved bytes, a class object reads them back with the channel map supplied by the input, and
// writing the result again must give the same bytes.
class SceneEffectTest : public ModelTest
{
protected:
    // Accepts any interface of the object, since it asks for IPersistObject itself, and returns
    // what Save puts into a memory stream.
    static Bytes Written(IUnknown *object)
    {
        COMPtr<IPersistObject> persist;
        EXPECT_EQ(object->QueryInterface(IPersistObject::iid, persist.putVoid()), S_OK);
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(persist->Save(out.get()), S_OK);
        return DataBytes(out.get());
    }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(4);
};

TEST_F(SceneEffectTest, ASubSceneIsUsedOnceHungUnderAScene)
{
    // A null second argument gives a sub-scene with no source; passing a scene, as further down,
    // takes over that scene's values.
    COMPtr<Scene> effect(CreateSceneEffect(map.get(), nullptr));
    COMPtr<IEffect> face;
    ASSERT_EQ(effect->QueryInterface(IEffect::iid, face.putVoid()), S_OK);
    EXPECT_EQ(face->GetUseCount(), 0);
    EXPECT_FALSE(face->IsSeparateEffect());
    COMPtr<IKSObject> object;
    ASSERT_EQ(effect->QueryInterface(IKSObject::iid, object.putVoid()), S_OK);
    EXPECT_EQ(object->GetObjectType(), 2);

    // A capture hangs the sub-scene under the target instead of copying its values.
    effect->SetLevelByIndex(1, 200);
    COMPtr<Scene> target(CreateScene(map.get()));
    // The cast picks which of the scene's interfaces is handed over as the capture target.
    ASSERT_EQ(effect->Capture(255, static_cast<IScene *>(target.get()), 0), S_OK);
    EXPECT_EQ(face->GetUseCount(), 1);
    EXPECT_TRUE(target->HasChildren());
    BYTE own = 0;
    target->GetLevelByIndex(1, &own);
    EXPECT_EQ(own, 0) << "the target's own values stay";

    // A plain scene is no effect.
    COMPtr<Scene> plain(CreateScene(map.get()));
    // A refused query leaves this empty, so the same pointer can receive the copy's interface at
    // the end.
    COMPtr<IEffect> none;
    EXPECT_EQ(plain->QueryInterface(IEffect::iid, none.putVoid()), E_NOINTERFACE);

    // A sub-scene made from a scene takes its values; its copy is a sub-scene too.
    COMPtr<Scene> from(CreateSceneEffect(map.get(), static_cast<IScene *>(effect.get())));
    // Starts at 0, so the 200 can only come from the sub-scene, whose values the capture above
    // left in place.
    BYTE level = 0;
    from->GetLevelByIndex(1, &level);
    EXPECT_EQ(level, 200);
    COMPtr<IScene> copy;
    ASSERT_EQ(from->Clone(copy.put()), S_OK);
    EXPECT_EQ(copy->QueryInterface(IEffect::iid, none.putVoid()), S_OK);
}

TEST_F(SceneEffectTest, TheEffectClassesNameTheirKindsAndMakeEffects)
{
    struct Case
    {
        const char *name;
        COMPtr<EffectClass> made;
        const char *className;
    };
    const Case cases[] = {
        {"Sub-scene", COMPtr<EffectClass>(EffectClass::MakeSceneEffectClass()), "class SceneEffect"},
        {"Sequence", COMPtr<EffectClass>(EffectClass::MakeSequenceClass()), "class Sequence"},
    };
    for (const Case &c : cases)
    {
        ORX::String text, name, className;
        EXPECT_EQ(c.made->GetTypeText(&text), S_OK);
        EXPECT_EQ(c.made->GetName(&name), S_OK);
        EXPECT_EQ(c.made->GetClassName(&className), S_OK);
        EXPECT_EQ(text.narrow(), c.name);
        EXPECT_EQ(name.narrow(), c.name);
        EXPECT_EQ(className.narrow(), c.className);
        // The class hands out a pointer to the GUID rather than filling one in, so it is checked
        // for null before being dereferenced.
        const GUID *category = nullptr;
        EXPECT_EQ(c.made->GetCategory(&category), S_OK);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(*category, EffectClass::kCategory) << c.name;
        // Starts as a non-null dummy, so the null afterwards proves that the failing call cleared
        // it.
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
        EXPECT_EQ(c.made->GetBitmap(&bitmap), E_FAIL) << c.name;
        EXPECT_EQ(bitmap, nullptr) << c.name;
        COMPtr<IUnknown> instance;
        // Generic creation has no parameter for a channel map and is refused; effects are made
        // with CreateEffect, which takes one.
        EXPECT_EQ(c.made->CreateInstance(nullptr, IID_IUnknown, instance.putVoid()), E_FAIL) << c.name;

        // The two further values are not used.
        for (DWORD value : {0u, 7u, 0xFFFFFFFFu})
        {
            COMPtr<IEffect> effect;
            ASSERT_EQ(c.made->CreateEffect(map.get(), value, value, effect.put()), S_OK) << c.name;
            ASSERT_TRUE(effect) << c.name;
            EXPECT_EQ(effect->GetUseCount(), 0) << c.name;
        }
    }
    ClassId sceneEffect = 0;
    // Relies on the sub-scene class being the first entry of the table. Its id must differ from a
    // plain scene's, as the id is what a saved record is read back by.
    cases[0].made->GetClassId(&sceneEffect);
    EXPECT_EQ(sceneEffect, Scene::SceneEffectClassId());
    EXPECT_NE(sceneEffect, Scene::SceneClassId());
}

TEST_F(SceneEffectTest, ASubSceneReadsBackThroughItsClassByteForByte)
{
    COMPtr<ChannelMap> real(new ChannelMap);
    COMPtr<Scene> effect(CreateSceneEffect(real.get(), nullptr));
    effect->SetName("Sparkle");
    // A name and one data byte give the record content of its own to compare after reading.
    effect->SetDataByte(3, 90);
    const Bytes first = Written(static_cast<IScene *>(effect.get()));

    COMPtr<EffectClass> sceneEffects(EffectClass::MakeSceneEffectClass());
    // Offers the map to the reader under the id by which the record looks it up.
    MappedInput input(StreamOf(first), ChannelMap::kObjectId, static_cast<IChannelMap *>(real.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<IPersistObject> read;
    ASSERT_EQ(sceneEffects->CreateFromStream(Scene::SceneEffectClassId(), input.reader.Stream(), read.put()),
              S_OK);
    ClassId id = 0;
    read->GetClassId(&id);
    EXPECT_EQ(id, Scene::SceneEffectClassId());
    COMPtr<IScene> scene;
    ASSERT_EQ(read->QueryInterface(IScene::iid, scene.putVoid()), S_OK);
    EXPECT_EQ(scene->GetName(), ORX::String("Sparkle"));
    BYTE value = 0;
    scene->GetDataByte(3, &value);
    EXPECT_EQ(value, 90);
    COMPtr<IKSObject> object;
    ASSERT_EQ(read->QueryInterface(IKSObject::iid, object.putVoid()), S_OK);
    EXPECT_EQ(object->GetObjectType(), 2);
    // Saving again and comparing all bytes covers the parts of the record that the single checks
    // above do not look at.
    EXPECT_BYTES(Written(read.get()), first);

    // Without the show's channel map there is nothing to read onto.
    MappedInput unmapped(StreamOf(first), 0x1234, static_cast<IChannelMap *>(real.get()));
    COMPtr<IPersistObject> none;
    EXPECT_EQ(
        sceneEffects->CreateFromStream(Scene::SceneEffectClassId(), unmapped.reader.Stream(), none.put()),
        E_FAIL);
}

} // namespace

// Cross-faders: a fixed mix of two sources, level 0 the first source and 255 the second, with one level
// for rising and one for falling attributes (SimpleXFader) or one per attribute (XFader).

#include "kscore/engine/XFader.h"
#include "kscore/engine/Scene.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class XFaderTest : public ::testing::Test
{
protected:
    XFaderTest()
    {
        // Channel c: an 8-bit intensity at byte 3c and a 16-bit pan at bytes 3c+1, 3c+2.
        for (int c = 0; c < 3; ++c)
            map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}});
    }
    // A scene whose attributes hold the normalised values, in attribute order.
    COMPtr<Scene> Look(std::initializer_list<DWORD> values)
    {
        COMPtr<Scene> scene(CreateScene(map.get()));
        SceneDataPtr data(SceneData::Create(map.get()));
        // The view writes through to data, so the values given here as 32-bit numbers end in the
        // bytes of each attribute's own width.
        AttributeValues view(nullptr, data.get());
        DWORD i = 0;
        for (DWORD v : values)
            view.SetValue(i++, v);
        scene->SetValues(*data);
        return scene;
    }
    std::vector<DWORD> Rendered(ISimpleLightSource *source)
    {
        // A fresh target for each call, so nothing of an earlier render shows through. The values
        // come back in the 32-bit scale that Look takes.
        SceneDataPtr target(SceneData::Create(map.get()));
        source->Render(*target);
        AttributeValues view(nullptr, target.get());
        std::vector<DWORD> values;
        for (DWORD i = 0; i < map->GetAttributeCount(); ++i)
            values.push_back(view.GetValue(i));
        return values;
    }
    static ILightSource *AsSource(Scene *scene) { return static_cast<ILightSource *>(scene); }

    COMPtr<FakeChannelMap> map{new FakeChannelMap};
};

constexpr DWORD kFull = 0xFFFFFFFF;
// Repeats the byte four times, the 32-bit form of an 8-bit attribute: 128 becomes 0x80808080 and
// 255 equals kFull.
constexpr DWORD k8(BYTE v)
{
    return v * 0x01010101u;
}
// The same for a 16-bit attribute, with the word taken twice: 0x1000 becomes 0x10001000.
constexpr DWORD k16(WORD v)
{
    return v * 0x10001u;
}

TEST_F(XFaderTest, SimpleMixTakesTheUpLevelForRisingAndTheDownLevelForFallingAttributes)
{
    // The attributes alternate 8 and 16 bits: rising, rising, falling, equal, falling, equal.
    COMPtr<Scene> first = Look({0, k16(0x1000), kFull, k16(0x8000), kFull, k16(0x4D4D)});
    COMPtr<Scene> second = Look({kFull, k16(0x3000), 0, k16(0x8000), 0, k16(0x4D4D)});
    struct Case
    {
        const char *name;
        BYTE up, down;
        std::vector<DWORD> expected;
    };
    // Rising means that the second source is higher than the first, judged for each attribute. So
    // the first row yields the higher of the two sources everywhere and the second row the lower.
    // Equal attributes stay put at any level.
    const Case cases[] = {
        {"up 255, down 0: risers at the second, fallers at the first",
         255,
         0,
         {kFull, k16(0x3000), kFull, k16(0x8000), kFull, k16(0x4D4D)}},
        {"up 0, down 255", 0, 255, {0, k16(0x1000), 0, k16(0x8000), 0, k16(0x4D4D)}},
        // 0 to 255 at 128 gives 128; 255 to 0 at 128 falls by 128 to 127; 0x1000 to 0x3000 rises by
        // 0x2000 x 128 / 255 to 0x2010.
        {"up 128, down 128", 128, 128, {k8(128), k16(0x2010), k8(127), k16(0x8000), k8(127), k16(0x4D4D)}},
    };
    for (const Case &c : cases)
    {
        COMPtr<SimpleXFader> mix = COMPtr<SimpleXFader>::adopt(
            new SimpleXFader(map.get(), AsSource(first.get()), AsSource(second.get()), c.up, c.down));
        EXPECT_EQ(Rendered(mix.get()), c.expected) << c.name;
    }
}

TEST_F(XFaderTest, PerAttributeMixUsesEachAttributesLevelAndKeepsItsHeldObjects)
{
    COMPtr<Scene> first = Look({0, 0, kFull, k16(500), k8(10), k16(0xC800)});
    COMPtr<Scene> second = Look({kFull, kFull, 0, k16(500), k8(210), k16(0x6400)});
    COMPtr<CountingObserver> held(new CountingObserver);
    // Three entries but two references: the null is passed over, and the object listed twice is
    // held twice.
    IUnknown *heldObjects[] = {held.get(), nullptr, held.get()};
    struct Case
    {
        const char *name;
        std::vector<BYTE> levels;
        std::vector<DWORD> expected;
    };
    // 0xC800 to 0x6400 at 128 falls by 25600 x 128 / 255 = 12850.2 from 51200; the remaining
    // 38349.8 is cut to 38349, 0x95CD. In the last row one level is given for six attributes, so
    // the other five stay with the first source.
    const Case cases[] = {
        {"all 0: the first source unchanged",
         {0, 0, 0, 0, 0, 0},
         {0, 0, kFull, k16(500), k8(10), k16(0xC800)}},
        {"all 255: the second source",
         {255, 255, 255, 255, 255, 255},
         {kFull, kFull, 0, k16(500), k8(210), k16(0x6400)}},
        // 10 to 210 at 51 rises by a fifth to 50; 0xC800 to 0x6400 at 128 falls to 0x95CD.
        {"each its own", {128, 0, 255, 17, 51, 128}, {k8(128), 0, 0, k16(500), k8(50), k16(0x95CD)}},
        {"missing levels are 0", {255}, {kFull, 0, kFull, k16(500), k8(10), k16(0xC800)}},
    };
    for (const Case &c : cases)
    {
        // AddRef returns the new count, so one less is the count before the call; the Release that
        // follows takes the probe's own reference back.
        const ULONG before = held->AddRef() - 1;
        held->Release();
        {
            // The cross-fader lives just for this inner block, so the count after it shows whether
            // its references were given back.
            COMPtr<XFader> mix = COMPtr<XFader>::adopt(
                new XFader(map.get(), AsSource(first.get()), AsSource(second.get()), c.levels.data(),
                           static_cast<DWORD>(c.levels.size()), heldObjects, 3));
            EXPECT_EQ(Rendered(mix.get()), c.expected) << c.name;
            EXPECT_EQ(held->AddRef() - 1, before + 2) << c.name << ": one reference per entry held";
            held->Release();
        }
        EXPECT_EQ(held->AddRef() - 1, before) << c.name << ": released with the cross-fader";
        held->Release();
    }
}

TEST_F(XFaderTest, FollowsChangesOfEitherSourceAndLeavesThemWhenDropped)
{
    COMPtr<Scene> first = Look({0, 0, 0, 0, 0, 0});
    COMPtr<Scene> second = Look({k8(200), 0, 0, 0, 0, 0});
    COMPtr<CountingObserver> holder(new CountingObserver);
    {
        COMPtr<SimpleXFader> mix = COMPtr<SimpleXFader>::adopt(
            new SimpleXFader(map.get(), AsSource(first.get()), AsSource(second.get()), 255, 255));
        // The holder watches the mix and not a scene, so its count grows only if the mix passes a
        // source's change on.
        mix->AddObserver(holder.get());
        EXPECT_EQ(Rendered(mix.get())[0], k8(200));
        EXPECT_EQ(first->ObserverCount(), 1);
        // Byte 0 is the intensity of channel 0, the one attribute in which the second scene
        // differs from the first.
        second->SetDataByte(0, 100);
        EXPECT_GT(holder->changes, 0);
        EXPECT_EQ(Rendered(mix.get())[0], k8(100));
    }
    // The mix is gone while both scenes live on; an observer left in them would point to a
    // destroyed object.
    EXPECT_EQ(first->ObserverCount(), 0);
    EXPECT_EQ(second->ObserverCount(), 0);
}

TEST_F(XFaderTest, CaptureAddsTheCrossFaderToTheTargetAsAChild)
{
    COMPtr<Scene> first = Look({0, 0, 0, 0, 0, 0});
    COMPtr<Scene> second = Look({kFull, 0, 0, 0, 0, 0});
    COMPtr<Scene> target(CreateScene(map.get()));
    COMPtr<SimpleXFader> mix = COMPtr<SimpleXFader>::adopt(
        new SimpleXFader(map.get(), AsSource(first.get()), AsSource(second.get()), 128, 0));
    EXPECT_EQ(mix->Capture(255, target.get(), 0), S_OK);
    EXPECT_TRUE(target->HasChildren());
    // The target had no values set, so the 128 comes from its child: 0 to 255 at an up level of
    // 128.
    EXPECT_EQ(Rendered(AsSource(target.get()))[0], k8(128));
    // Only ILightSource is answered besides IUnknown.
    ILightSource *face = mix.get();
    EXPECT_TRUE(QueryAs<ILightSource>(face));
    EXPECT_FALSE(QueryAs<ICompositeLightSource>(face));
}

} // namespace

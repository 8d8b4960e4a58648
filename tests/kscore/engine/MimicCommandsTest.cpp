// The mimic's undoable commands on a map of dimmers and movers, with the tree lighting some channels:
// each command's display name and what doing it changes once its fade has run; an undo that brings back
// at once what the stage showed; a redo that gives the same state again. Commands with nothing to act on
// make no action, and showing or hiding an effect that is already so changes nothing, also on undo.

#include "kscore/engine/MimicCommands.h"
#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/MimicActions.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

// Channels 0, 2 and 3 are dimmers, 1 and 4 movers (8-bit intensity, 16-bit pan and tilt).
struct MimicWorld
{
    // With a scroller, channel 5 is a colour scroller: a pan-like attribute and no intensity.
    explicit MimicWorld(bool withScroller = false) : withScroller(withScroller)
    {
        // This body runs after every member initialiser, so the scene and the mimic are built on a
        // map that has no channels yet. The channels arrive here, and both must take their sizes
        // from the map when they are used.
        for (bool mover : {false, true, false, false, true})
        {
            if (mover)
                map->AddChannel(
                    {{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}});
            else
                map->AddChannel({{kAttributeIntensity, kImpl8}});
        }
        // The scroller comes last and takes channel number 5, so channels 0 to 4 keep their
        // numbers and their attributes in either kind of world.
        if (withScroller)
            map->AddChannel({{kAttributePan, kImpl16}});
    }

    // The position of an attribute in the map's single numbering over all channels. Scene data,
    // selections and level pairs are all addressed by this number, so a test names a channel and
    // type and converts here.
    DWORD Index(DWORD channel, DWORD type = kAttributeIntensity)
    {
        return map->AttributeIndex(MakeAttributeKey(channel, type));
    }
    SceneDataPtr Render()
    {
        // As the engine pass: the fade pool is ticked, then the mimic renders.
        SceneDataPtr block(SceneData::Create(map.get()));
        // The tick must come first: it moves the running fades to the clock's present time.
        // Rendering before it would show the fades where the previous pass left them.
        pool->Tick();
        mimic.Render(*block);
        return block;
    }
    // What the stage shows of the attribute, normalised.
    DWORD Shown(DWORD channel, DWORD type = kAttributeIntensity)
    {
        // Each call renders a new block, so it also ticks the fades. The temporary block lives to
        // the end of this expression, which is long enough because GetValue hands back a plain
        // number.
        return AttributeValues(nullptr, Render().get()).GetValue(Index(channel, type));
    }
    // Normalised values fill 32 bits with the most significant part on top, so the top byte is the
    // 8-bit level again: a level of 200 held through WidenValue reads back as 200.
    BYTE ShownByte(DWORD channel) { return static_cast<BYTE>(Shown(channel) >> 24); }
    LONG ShownPercent(DWORD channel, DWORD type = kAttributeIntensity)
    {
        // The block is kept in a local so that it is still there while the attribute reference
        // reads its percentage from it.
        SceneDataPtr block = Render();
        return AttributeValues(nullptr, block.get())
            .GetAttributeRefByIndex(Index(channel, type))
            .GetPercent();
    }
    // The tree lights the channel's intensity.
    void Tree(DWORD channel, BYTE level) { root->SetLevelByIndex(channel, level); }
    // The mimic holds the attribute at the value, the selection as it is.
    void Hold(DWORD channel, DWORD type, DWORD normalised)
    {
        // The second argument keeps the selection. Setups depend on this: one holds channel 1's
        // pan after selecting others and then expects that pan not to count as selected.
        mimic.SetLevelsFromPairs({{Index(channel, type), normalised}}, true);
    }
    // The short form for intensities, which widens the 8-bit level to the normalised form that the
    // pairs carry. The two overloads differ in their number of arguments.
    void Hold(DWORD channel, BYTE level) { Hold(channel, kAttributeIntensity, WidenValue(kImpl8, level)); }
    void Select(std::initializer_list<DWORD> channels)
    {
        // Starts from an empty selection, so the listed channels replace what was selected instead
        // of joining it. Only intensities are marked: a mover chosen this way has neither pan nor
        // tilt selected.
        AttributeSelection selection(map.get());
        for (DWORD c : channels)
            selection.SetSelected(Index(c));
        mimic.SetSelection(selection);
    }
    bool Selected(DWORD channel, DWORD type = kAttributeIntensity)
    {
        return mimic.IsAttributeSelected(channel, type);
    }
    // Lets every fade run to its end.
    void Settle()
    {
        // Two seconds are well past the one second an adjust fades for. The clock alone changes
        // nothing on the stage; the render after it ticks the pool, and that tick finishes the
        // fades.
        clock.Advance(2'000'000);
        Render();
    }

    // A plot group of channel 2's intensity at 90 and channel 4's pan at kPanValue.
    COMPtr<PlotGroup> Group(bool withLevels);

    // Called from the mimic's own initialiser, so that the map already carries the fade pool when
    // the mimic's constructor receives it. It uses map and pool, which must therefore be declared
    // above the mimic.
    FakeChannelMap *PooledMap()
    {
        map->autoFades = COMPtr<IAutoFadeAllocator>(pool.get());
        return map.get();
    }

    // One entry per attribute index in each list, so two states can be compared whole and a
    // difference points at an attribute. Shown is what the stage gives, whoever lights it;
    // controlled is what the mimic holds.
    struct State
    {
        std::vector<DWORD> shown;
        std::vector<bool> controlled;
        std::vector<bool> selected;
    };
    State Capture()
    {
        State state;
        // One render serves every attribute, so all the shown values belong to the same moment.
        SceneDataPtr block = Render();
        const AttributeSelection controlled = mimic.GetControlled();
        const AttributeSelection selection = mimic.GetSelection();
        for (DWORD i = 0; i < map->GetAttributeCount(); ++i)
        {
            state.shown.push_back(AttributeValues(nullptr, block.get()).GetValue(i));
            state.controlled.push_back(controlled.IsSelected(i));
            state.selected.push_back(selection.IsSelected(i));
        }
        return state;
    }

    bool withScroller;
    // The members are built in the order they stand, and each needs those above it: the scene
    // needs the map, the pool the clock, the mimic the map with its pool and the scene, the
    // commands the mimic. Reordering them would hand out objects that do not exist yet.
    COMPtr<FakeChannelMap> map{new FakeChannelMap};
    COMPtr<Scene> root{CreateScene(map.get())};
    // Tests move time only through Advance, in microseconds, so two renders with no Advance
    // between them are the same moment to every fade.
    FakeClock clock{5'000'000};
    COMPtr<AutoFaderAllocator> pool{COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock))};
    Mimic mimic{PooledMap(), static_cast<ILightSource *>(root.get())};
    MimicCommands commands{mimic};
};

class MimicResetCounter final : public ComObject<IMimicObserver>
{
public:
    // Changes of a range are accepted but not counted: the profile test asks for a full reset, and
    // a range notice must not pass for one.
    HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT OnMimicReset() override
    {
        ++resets;
        return S_OK;
    }
    int resets = 0;
};

// Multiplying by 0x10001 repeats the 16 bits in both halves, giving 0x12341234, the normalised
// form of a 16-bit value. A value in this form passes through a 16-bit attribute unchanged, so
// tests can compare it exactly.
constexpr DWORD kPanValue = 0x1234u * 0x10001u;
constexpr DWORD kTiltValue = 0x5678u * 0x10001u;

COMPtr<PlotGroup> MimicWorld::Group(bool withLevels)
{
    // The attributes are listed apart from their levels, since a level of 0 in the view could not
    // tell a member at zero from an attribute outside the group.
    AttributeSelection attributes(map.get());
    attributes.SetSelected(Index(2));
    attributes.SetSelected(Index(4, kAttributePan));
    SceneDataPtr levels(SceneData::Create(map.get()));
    AttributeValues view(nullptr, levels.get());
    view.SetValue(Index(2), WidenValue(kImpl8, 90));
    view.SetValue(Index(4, kAttributePan), kPanValue);
    // The view is passed in both forms and only the flag differs. The case without levels can thus
    // show that the 90 stored for channel 2 is not applied.
    return COMPtr<PlotGroup>(new PlotGroup(attributes, view, "Group", withLevels));
}

TEST(MimicCommandsTest, EachCommandIsDoneUndoneAtOnceAndRedone)
{
    using Make = std::function<COMPtr<IAction>(MimicWorld &)>;
    using Step = std::function<void(MimicWorld &)>;
    struct Case
    {
        const char *label;
        // Runs before the starting state is captured, so what it holds, lights or selects is part
        // of what the undo has to bring back.
        Step setup;
        // Builds the action and no more. The starting state is captured before this call, so a
        // change made while building would have to be undone as well.
        Make make;
        const char *name;
        Step check;
        // An adjust keeps what it took controlled after an undo, holding what was shown.
        bool keepsTaken;
    };
    const Step none = [](MimicWorld &) {};
    const Case cases[] = {
        {"range of types, clipped at the channel count", none,
         [](MimicWorld &w) {
             // Both ends are exclusive, hence the + 1 to include tilt. The channel end of 100 is
             // cut to the five channels there are.
             return w.commands.SelectRange(3, 100, kAttributeIntensity, kAttributeTilt + 1, true);
         },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             // Channel 3 gives its intensity and channel 4 its intensity, pan and tilt, which
             // makes four. Types that a channel lacks are passed over.
             EXPECT_EQ(w.mimic.GetSelection().Count(), 4u);
             EXPECT_TRUE(w.Selected(4, kAttributeTilt));
             EXPECT_FALSE(w.Selected(2));
         },
         false},
        {"range cleared", [](MimicWorld &w) { w.mimic.SelectAll(); },
         [](MimicWorld &w) {
             // Channels 0 and 1 are cleared and channel 2 is not, as the end is exclusive: of the
             // five intensities selected by the setup, three remain.
             return w.commands.SelectRange(0, 2, kAttributeIntensity, kAttributeIntensity + 1, false);
         },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_FALSE(w.Selected(1));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 3u);
         },
         false},
        {"attribute added to the selection", [](MimicWorld &w) { w.Select({0}); },
         [](MimicWorld &w) {
             // The first flag selects the attribute and the second keeps what was selected before.
             // With the second false, as in the next case, channel 0 drops out and the pan stands
             // alone.
             return w.commands.SelectAttribute(MakeAttributeKey(1, kAttributePan), true, true);
         },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(0));
             EXPECT_TRUE(w.Selected(1, kAttributePan));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 2u);
         },
         false},
        {"attribute alone", [](MimicWorld &w) { w.Select({0}); },
         [](MimicWorld &w) {
             return w.commands.SelectAttribute(MakeAttributeKey(1, kAttributePan), true, false);
         },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(1, kAttributePan));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 1u);
         },
         false},
        {"lit intensities",
         [](MimicWorld &w) {
             // One channel is lit by the tree and one by the mimic, while the selected channel 3
             // is dark. The result must come from what the stage shows, and must replace the old
             // selection.
             w.Tree(2, 40);
             w.Hold(0, 200);
             w.Select({3});
         },
         [](MimicWorld &w) { return w.commands.SelectNonZero(); }, "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(0));
             EXPECT_TRUE(w.Selected(2));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 2u);
         },
         false},
        {"nothing selected", [](MimicWorld &w) { w.mimic.SelectAll(); },
         [](MimicWorld &w) { return w.commands.UnselectAll(); }, "Change Mimic Selection",
         [](MimicWorld &w) { EXPECT_TRUE(w.mimic.GetSelection().None()); }, false},
        {"every intensity, no pan", none, [](MimicWorld &w) { return w.commands.SelectAll(); },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             // Five channels with one intensity each. The pan and tilt of the movers have to be
             // selected by other commands.
             EXPECT_EQ(w.mimic.GetSelection().Count(), 5u);
             EXPECT_FALSE(w.Selected(1, kAttributePan));
         },
         false},
        {"next wraps to the first", [](MimicWorld &w) { w.Select({4}); },
         [](MimicWorld &w) { return w.commands.SelectNext(); }, "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(0));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 1u);
         },
         false},
        {"previous wraps to the last",
         [](MimicWorld &w) {
             // With two channels selected, the step back starts from the first of them: before
             // channel 0 comes channel 4. Starting from channel 2 would give channel 1.
             w.Select({0, 2});
         },
         [](MimicWorld &w) { return w.commands.SelectPrevious(); }, "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(4));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 1u);
         },
         false},
        {"channels, one out of range", none,
         [](MimicWorld &w) {
             // Channel 99 is not in the map and is dropped without making the command fail; the
             // other two are still selected.
             return w.commands.SelectChannels({1, 3, 99});
         },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(1));
             EXPECT_TRUE(w.Selected(3));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 2u);
         },
         false},
        {"revert everything",
         [](MimicWorld &w) {
             // Channel 2 is lit by both the tree and the mimic, so letting go must show 40 again
             // and not 0. Nothing in the tree lights the pan, which falls to 0.
             w.Tree(2, 40);
             w.Hold(2, 200);
             w.Hold(1, kAttributePan, kPanValue);
         },
         [](MimicWorld &w) { return w.commands.ReleaseAll(); }, "Revert",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.mimic.GetControlled().None());
             EXPECT_EQ(w.ShownByte(2), 40);
             EXPECT_EQ(w.Shown(1, kAttributePan), 0u);
         },
         false},
        {"revert the selected",
         [](MimicWorld &w) {
             w.Tree(2, 40);
             w.Hold(0, 200);
             w.Hold(2, 200);
             w.Select({2});
         },
         [](MimicWorld &w) { return w.commands.ReleaseSelected(); }, "Revert Selected",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(2), 40);
             EXPECT_EQ(w.ShownByte(0), 200);
             // Only the selected channel is let go. Channel 0 stays under the mimic's control and
             // so keeps its 200.
             EXPECT_TRUE(w.mimic.IsControlled(0, kAttributeIntensity));
         },
         false},
        {"+10 % of the tree's 40 %",
         [](MimicWorld &w) {
             // 102 of 255 is 40 %. The mimic does not hold this channel, so the adjust has to
             // start from the level the tree shows. Ten is added as percentage points, giving 50;
             // a tenth of the level would give 44.
             w.Tree(2, 102);
             w.Select({2});
         },
         [](MimicWorld &w) { return w.commands.AdjustFixed(10, false); }, "Adjust Mimic",
         [](MimicWorld &w) { EXPECT_EQ(w.ShownPercent(2), 50); }, true},
        {"x50 % of 61 %",
         [](MimicWorld &w) {
             // 156 of 255 is 61 %. Half of that is expected as 30, so the fraction is dropped and
             // not rounded up.
             w.Hold(0, 156);
             w.Select({0});
         },
         [](MimicWorld &w) { return w.commands.AdjustRelative(50); }, "Adjust Mimic",
         [](MimicWorld &w) { EXPECT_EQ(w.ShownPercent(0), 30); }, true},
        {"128 DMX on two channels",
         [](MimicWorld &w) {
             w.Tree(2, 30);
             w.Select({0, 2});
         },
         [](MimicWorld &w) { return w.commands.SetToValue(128, true); }, "Adjust Mimic",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(0), 128);
             EXPECT_EQ(w.ShownByte(2), 128);
             EXPECT_EQ(w.ShownByte(3), 0);
         },
         true},
        {"levels of the selected from a view",
         [](MimicWorld &w) {
             w.Select({0, 3});
         },
         [](MimicWorld &w) {
             SceneDataPtr levels(SceneData::Create(w.map.get()));
             AttributeValues view(nullptr, levels.get());
             view.SetValue(w.Index(0), WidenValue(kImpl8, 50));
             // Channel 2 has a level in the view but is not selected. Its 99 must be ignored, so
             // the check expects it to stay at 0.
             view.SetValue(w.Index(2), WidenValue(kImpl8, 99));
             view.SetValue(w.Index(3), WidenValue(kImpl8, 77));
             return w.commands.SetLevels(*levels);
         },
         "Adjust Mimic",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(0), 50);
             EXPECT_EQ(w.ShownByte(2), 0);
             EXPECT_EQ(w.ShownByte(3), 77);
         },
         true},
        {"pan and tilt copied to the other mover",
         [](MimicWorld &w) {
             w.Hold(1, kAttributePan, kPanValue);
             w.Hold(1, kAttributeTilt, kTiltValue);
             w.Select({0});
         },
         [](MimicWorld &w) {
             // Source channel, target channels, then the types to copy. The source need not be
             // selected.
             return w.commands.CopyAttributes(1, {4}, {kAttributePan, kAttributeTilt});
         },
         "Copy attributes",
         [](MimicWorld &w) {
             EXPECT_EQ(w.Shown(4, kAttributePan), kPanValue);
             EXPECT_EQ(w.Shown(4, kAttributeTilt), kTiltValue);
             EXPECT_TRUE(w.Selected(0));
             EXPECT_TRUE(w.Selected(4, kAttributePan));
             EXPECT_TRUE(w.Selected(4, kAttributeTilt));
             // The copied attributes join the selection instead of replacing it: channel 0 from
             // before, and channel 4's pan and tilt.
             EXPECT_EQ(w.mimic.GetSelection().Count(), 3u);
         },
         true},
        {"pairs become the selection and its levels", [](MimicWorld &w) { w.Select({0}); },
         [](MimicWorld &w) {
             // False lets the pairs replace the selection, so channel 0 drops out and only channel
             // 2's intensity remains selected.
             return w.commands.SetLevelsFromPairs({{w.Index(2), 0xFFFFFFFF}}, false);
         },
         "Set selected mimic levels",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(2), 255);
             EXPECT_TRUE(w.Selected(2));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 1u);
         },
         true},
        {"pairs join the selection",
         [](MimicWorld &w) {
             w.Tree(2, 10);
             w.Select({0});
         },
         [](MimicWorld &w) {
             // Index 4096 lies outside the map. That pair is skipped while the others take effect,
             // so the selection grows from one to three.
             return w.commands.SetLevelsFromPairs(
                 {{w.Index(2), WidenValue(kImpl8, 90)}, {w.Index(1, kAttributePan), kPanValue}, {4096, 1}},
                 true);
         },
         "Set selected mimic levels",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(2), 90);
             EXPECT_EQ(w.Shown(1, kAttributePan), kPanValue);
             EXPECT_EQ(w.mimic.GetSelection().Count(), 3u);
         },
         true},
        {"rem dim",
         [](MimicWorld &w) {
             w.Tree(3, 60);
             w.Hold(0, 200);
         },
         [](MimicWorld &w) { return w.commands.RemDim(2, 255, false); }, "Rem Dim",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(0), 0);
             EXPECT_EQ(w.ShownByte(2), 255);
             EXPECT_EQ(w.ShownByte(3), 60) << "the tree's level: the mimic does not hold it";
             EXPECT_TRUE(w.Selected(2));
             // The channel brought up becomes the whole selection, so a following adjust would act
             // on it alone.
             EXPECT_EQ(w.mimic.GetSelection().Count(), 1u);
         },
         true},
        {"rem dim keeping the others", [](MimicWorld &w) { w.Hold(0, 200); },
         [](MimicWorld &w) { return w.commands.RemDim(2, 128, true); }, "Rem Dim",
         [](MimicWorld &w) {
             // With the flag set, the level the mimic holds on channel 0 is left alone and channel
             // 2 is lit beside it.
             EXPECT_EQ(w.ShownByte(0), 200);
             EXPECT_EQ(w.ShownByte(2), 128);
         },
         true},
        {"black out",
         [](MimicWorld &w) {
             w.Tree(3, 60);
             w.Hold(0, 200);
             w.Hold(1, kAttributePan, kPanValue);
         },
         [](MimicWorld &w) { return w.commands.Blackout(); }, "Black out",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(0), 0);
             // The tree still sends 60 here. The stage goes dark because the mimic takes the
             // channel and holds it at 0, which a mere release could not do.
             EXPECT_EQ(w.ShownByte(3), 0);
             EXPECT_EQ(w.Shown(1, kAttributePan), 0u) << "released to the tree";
             // Only the two lit intensities are held. The dark channels need no holding, and the
             // pan that was held is let go.
             EXPECT_EQ(w.mimic.GetControlled().Count(), 2u);
             EXPECT_TRUE(w.mimic.IsControlled(3, kAttributeIntensity));
         },
         false},
        {"black out with nothing lit", [](MimicWorld &w) { w.Hold(1, kAttributePan, kPanValue); },
         [](MimicWorld &w) { return w.commands.Blackout(); }, "Black out",
         [](MimicWorld &w) { EXPECT_TRUE(w.mimic.GetControlled().None()); }, false},
        {"home movers",
         [](MimicWorld &w) {
             w.Tree(2, 30);
             w.Select({2});
             w.Hold(1, kAttributePan, kPanValue);
         },
         [](MimicWorld &w) { return w.commands.HomeMovers(); }, "Home Movers",
         [](MimicWorld &w) {
             // Both movers go to the middle of pan and tilt although only channel 2 is selected.
             // Channel 4 had nothing held before, so the command takes attributes as well as
             // changing them.
             for (DWORD c : {1u, 4u})
                 for (DWORD type : {kAttributePan, kAttributeTilt})
                 {
                     EXPECT_EQ(w.ShownPercent(c, type), 50) << c << "/" << type;
                     EXPECT_TRUE(w.mimic.IsControlled(c, type)) << c << "/" << type;
                 }
             EXPECT_EQ(w.ShownByte(2), 30) << "the selected channel is held at what it showed";
             // Four mover attributes and the selected intensity of channel 2 make five.
             EXPECT_EQ(w.mimic.GetControlled().Count(), 5u);
         },
         false},
        {"home the selected movers",
         [](MimicWorld &w) {
             // Channel 4 is selected by its intensity alone, which is enough to home its pan and
             // tilt. Channel 0 is selected but has neither.
             w.Select({0, 4});
             w.Hold(1, kAttributePan, kPanValue);
         },
         [](MimicWorld &w) { return w.commands.HomeSelectedMovers(); }, "Home Selected Movers",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownPercent(4, kAttributePan), 50);
             EXPECT_EQ(w.ShownPercent(4, kAttributeTilt), 50);
             EXPECT_EQ(w.Shown(1, kAttributePan), 0u) << "not selected: released";
             // The selected intensities of channels 0 and 4 are held as well as channel 4's pan
             // and tilt, which makes four.
             EXPECT_EQ(w.mimic.GetControlled().Count(), 4u);
         },
         false},
        {"a stored position for the selected mover",
         [](MimicWorld &w) {
             w.Select({1, 2, 4});
             w.Hold(1, kAttributePan, kPanValue);
         },
         [](MimicWorld &w) {
             // Channel 4 has a position, channel 1 none, channel 2 is no mover.
             COMPtr<Location> location(new Location);
             // The first value goes to pan and the second to tilt. The constants are put in
             // crosswise, so the check tells the two apart.
             location->SetPosition(w.map->GetChannel(4)->GetId(), {kTiltValue, kPanValue});
             location->SetPosition(w.map->GetChannel(2)->GetId(), {1, 2});
             return w.commands.ApplyPosition(location.get());
         },
         "Change mimic",
         [](MimicWorld &w) {
             EXPECT_EQ(w.Shown(4, kAttributePan), kTiltValue);
             EXPECT_EQ(w.Shown(4, kAttributeTilt), kPanValue);
             EXPECT_EQ(w.Shown(1, kAttributePan), kPanValue);
             // Channel 1's pan stays held from the setup, and channel 4's pan and tilt are added.
             // Channel 2 is not taken, even though the location has an entry for it.
             EXPECT_EQ(w.mimic.GetControlled().Count(), 3u);
             EXPECT_EQ(w.mimic.GetSelection().Count(), 3u);
         },
         false},
        {"group joins the selection", [](MimicWorld &w) { w.Select({0}); },
         [](MimicWorld &w) {
             // The group mixes a pan with an intensity: the command takes the attributes as listed
             // and not whole channels, so channel 4's intensity stays unselected.
             AttributeSelection group(w.map.get());
             group.SetSelected(w.Index(4, kAttributePan));
             group.SetSelected(w.Index(2));
             return w.commands.SelectGroup(group, true);
         },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(0));
             EXPECT_TRUE(w.Selected(2));
             EXPECT_TRUE(w.Selected(4, kAttributePan));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 3u);
         },
         false},
        {"group alone", [](MimicWorld &w) { w.Select({0}); },
         [](MimicWorld &w) {
             AttributeSelection group(w.map.get());
             group.SetSelected(w.Index(4, kAttributePan));
             return w.commands.SelectGroup(group, false);
         },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_TRUE(w.Selected(4, kAttributePan));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 1u);
         },
         false},
        {"plot group with levels joins the selection", [](MimicWorld &w) { w.Select({0}); },
         [](MimicWorld &w) { return w.commands.SelectPlotGroup(*w.Group(true).get(), true); },
         "Set selected mimic levels",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(2), 90);
             EXPECT_EQ(w.Shown(4, kAttributePan), kPanValue);
             EXPECT_TRUE(w.Selected(0));
             EXPECT_TRUE(w.Selected(4, kAttributePan));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 3u);
         },
         true},
        {"plot group without levels alone",
         [](MimicWorld &w) {
             w.Tree(2, 30);
             w.Select({0});
         },
         [](MimicWorld &w) { return w.commands.SelectPlotGroup(*w.Group(false).get(), false); },
         "Change Mimic Selection",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownByte(2), 30) << "the tree's level";
             EXPECT_TRUE(w.Selected(2));
             EXPECT_TRUE(w.Selected(4, kAttributePan));
             EXPECT_EQ(w.mimic.GetSelection().Count(), 2u);
         },
         false},
        {"attributes cleared",
         [](MimicWorld &w) {
             // Channel 4's pan and channel 1's tilt are left unset, so the check also covers
             // attributes the mimic did not hold when the command came.
             w.Hold(1, kAttributePan, kPanValue);
             w.Hold(4, kAttributeTilt, kTiltValue);
             w.Hold(0, 200);
             w.Select({0});
         },
         [](MimicWorld &w) { return w.commands.ClearAttributes(); }, "Set selected mimic levels",
         [](MimicWorld &w) {
             for (DWORD c : {1u, 4u})
                 for (DWORD type : {kAttributePan, kAttributeTilt})
                 {
                     EXPECT_EQ(w.Shown(c, type), 0u) << c << "/" << type;
                     EXPECT_TRUE(w.Selected(c, type)) << c << "/" << type;
                 }
             EXPECT_EQ(w.ShownByte(0), 200) << "intensities stay";
             // Channel 0 from before and the two movers' pan and tilt. The cleared attributes join
             // the selection whether or not their channels were selected.
             EXPECT_EQ(w.mimic.GetSelection().Count(), 5u);
         },
         true},
        {"group step of +10 %",
         [](MimicWorld &w) {
             w.Tree(2, 102);
             w.Select({2});
         },
         [](MimicWorld &w) { return w.commands.AdjustGroup(10, false); }, "Adjust Mimic",
         [](MimicWorld &w) { EXPECT_EQ(w.ShownPercent(2), 50); }, true},
        {"home channel index 4", none, [](MimicWorld &w) { return w.commands.HomeChannel(4); },
         "Home channel 5",
         [](MimicWorld &w) {
             EXPECT_EQ(w.ShownPercent(4, kAttributePan), 50);
             // Pan and tilt only. The mover's intensity is not taken, so homing a channel leaves
             // its light to whoever had it.
             EXPECT_EQ(w.mimic.GetControlled().Count(), 2u);
         },
         false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case has a world of its own, so no selection, hold or unfinished fade can leak from
        // one case into the next.
        MimicWorld w;
        c.setup(w);
        const MimicWorld::State before = w.Capture();
        const COMPtr<IAction> action = c.make(w);
        ASSERT_TRUE(action);
        EXPECT_EQ(NarrowNameOf(action.get()), c.name);
        SHORT flags = 0;
        EXPECT_EQ(action->Execute(&flags), S_OK);
        // The checks name final values, so the fades must have run out first.
        w.Settle();
        c.check(w);
        const MimicWorld::State after = w.Capture();

        action->Undo(&flags);
        // Captured with no advance of the clock. An undo that faded back would still show the done
        // state here and fail the comparison.
        const MimicWorld::State undone = w.Capture();
        EXPECT_EQ(undone.shown, before.shown) << "at once, without a fade";
        EXPECT_EQ(undone.selected, before.selected);
        // Where an adjust took attributes from the tree, the undo goes on holding them at the
        // earlier values. Shown and selected match the start, but controlled may be larger, so it
        // is left out of the comparison.
        if (!c.keepsTaken)
        {
            EXPECT_EQ(undone.controlled, before.controlled);
        }

        // The redo runs the same action object again. It starts from the undone state and must end
        // where the first run ended, including in what is controlled.
        EXPECT_EQ(action->Execute(&flags), S_OK);
        w.Settle();
        const MimicWorld::State redone = w.Capture();
        EXPECT_EQ(redone.shown, after.shown);
        EXPECT_EQ(redone.controlled, after.controlled);
        EXPECT_EQ(redone.selected, after.selected);
    }
}

TEST(MimicCommandsTest, AnAdjustFadesOverOneSecondAndItsUndoReturnsAtOnce)
{
    MimicWorld w;
    w.Tree(2, 40);
    w.Select({2});
    w.Render();
    const COMPtr<IAction> action = w.commands.SetToValue(240, true);
    SHORT flags = 0;
    action->Execute(&flags);
    // No time has passed since the action ran, so the fade stands at its start and the stage still
    // shows the tree's 40.
    EXPECT_EQ(w.ShownByte(2), 40);
    EXPECT_TRUE(w.mimic.IsFading(2, kAttributeIntensity));
    w.clock.Advance(500'000);
    // Half of the one second puts the fade at 127 of 255 steps. The way from 40 to 240 is 200, and
    // 200 * 127 / 255 is 99 in whole numbers, so 139 is shown.
    EXPECT_EQ(w.ShownByte(2), 40 + (240 - 40) * 127 / 255);
    action->Undo(&flags);
    EXPECT_FALSE(w.mimic.IsFading(2, kAttributeIntensity));
    EXPECT_EQ(w.ShownByte(2), 40);
    // Changing the tree after the undo tells a held 40 from a released one: if the channel had
    // been let go, it would now show 70.
    w.Tree(2, 70);
    EXPECT_EQ(w.ShownByte(2), 40) << "the undo holds what was shown";
}

// A second adjust made while the first still fades is undone to the value the first set, not to the point
// of its fade where the second came: the first's own undo takes its value back.
TEST(MimicCommandsTest, AnAdjustUndoneWhileTheOneBeforeFadesReturnsToThatOnesValue)
{
    struct Case
    {
        const char *name;
        // Microseconds between the two adjusts.
        long long between;
    };
    for (const Case &c : {Case{"at once", 0}, Case{"half way", 500'000}})
    {
        SCOPED_TRACE(c.name);
        MimicWorld w;
        w.Tree(2, 40);
        w.Select({2});
        w.Render();
        SHORT flags = 0;
        const COMPtr<IAction> first = w.commands.SetToValue(240, true);
        ASSERT_EQ(first->Execute(&flags), S_OK);
        // The clock moves with no render in between, so the second adjust meets a fade whose pool
        // has not been ticked at the new time.
        w.clock.Advance(c.between);
        const COMPtr<IAction> second = w.commands.SetToValue(100, true);
        ASSERT_EQ(second->Execute(&flags), S_OK);
        second->Undo(&flags);
        // 240 is where the first fade was going. At this moment its own output would be 40 in one
        // case and about half way in the other, so the second action must have stored the target
        // and not the output.
        EXPECT_EQ(w.ShownByte(2), 240);
        // Undone in reverse order, the first action finds its own value and gives back the tree's
        // 40 from before both.
        first->Undo(&flags);
        EXPECT_EQ(w.ShownByte(2), 40);
    }
}

TEST(MimicCommandsTest, CommandsWithNothingToActOnMakeNoAction)
{
    struct Case
    {
        const char *name;
        std::function<COMPtr<IAction>(MimicWorld &)> make;
    };
    // The world has channels 0 to 4, so 5 is the first number past the end. An empty pointer is
    // the answer, and a caller must test for it before running the action.
    const Case cases[] = {
        {"home a dimmer", [](MimicWorld &w) { return w.commands.HomeChannel(0); }},
        {"home past the channels", [](MimicWorld &w) { return w.commands.HomeChannel(5); }},
        {"rem dim past the channels", [](MimicWorld &w) { return w.commands.RemDim(5, 255, false); }},
    };
    for (const Case &c : cases)
    {
        MimicWorld w;
        EXPECT_FALSE(c.make(w)) << c.name;
    }
    // With no channels at all there is nothing to step to and nothing to wrap round to, in either
    // direction.
    COMPtr<FakeChannelMap> empty(new FakeChannelMap);
    COMPtr<Scene> root(CreateScene(empty.get()));
    Mimic mimic(empty.get(), static_cast<ILightSource *>(root.get()));
    MimicCommands commands(mimic);
    EXPECT_FALSE(commands.SelectNext());
    EXPECT_FALSE(commands.SelectPrevious());
}

// Profiles under the selected attributes, one attribute or none: observers told to reset, use counts
// following what the map holds through undo and redo.
TEST(MimicCommandsTest, ProfileChangesAreUndoneWithTheirUseCounts)
{
    MimicWorld w;
    COMPtr<MimicResetCounter> observer(new MimicResetCounter);
    w.mimic.AddObserver(observer.get());
    COMPtr<Profile> half(new Profile(50));
    COMPtr<Profile> full(new Profile(100));
    w.mimic.SetSelection(AttributeSelection(w.map.get()));
    w.Select({0, 1});
    SHORT flags = 0;
    struct Case
    {
        const char *name;
        std::function<COMPtr<IAction>()> make;
        // The complete set of profiles after the case, not only those it changes: each case starts
        // from what the case before left in place.
        std::vector<std::pair<DWORD, IProfile *>> expected; // (channel << 16 | type, profile) after doing
        DWORD halfUses;
        DWORD fullUses;
    };
    const Case cases[] = {
        {"selected intensities",
         [&] { return w.commands.SetSelectedProfiles(half.get(), true); },
         {{0 << 16 | kAttributeIntensity, half.get()}, {1 << 16 | kAttributeIntensity, half.get()}},
         2,
         0},
        {"one pan, over what is there",
         [&] { return w.commands.SetAttributeProfile(1 << 16 | kAttributePan, full.get()); },
         {{0 << 16 | kAttributeIntensity, half.get()},
          {1 << 16 | kAttributeIntensity, half.get()},
          {1 << 16 | kAttributePan, full.get()}},
         2,
         1},
        {"replaced on one intensity",
         [&] { return w.commands.SetAttributeProfile(0 << 16 | kAttributeIntensity, full.get()); },
         {{0 << 16 | kAttributeIntensity, full.get()},
          {1 << 16 | kAttributeIntensity, half.get()},
          {1 << 16 | kAttributePan, full.get()}},
         1,
         2},
        {"cleared", [&] { return w.commands.ClearProfiles(); }, {}, 0, 0},
    };
    for (const Case &c : cases)
    {
        // Taken anew for each case, because the undo must return to the state before this case and
        // not to the empty start.
        const Mimic::ProfileMap before = w.mimic.GetProfiles();
        const DWORD halfBefore = half->GetUseCount();
        const DWORD fullBefore = full->GetUseCount();
        const COMPtr<IAction> action = c.make();
        ASSERT_TRUE(action) << c.name;
        EXPECT_EQ(NarrowNameOf(action.get()), "Change Channel/Attribute profiles") << c.name;
        // The first round does and undoes the action; the second does it again and stops there,
        // which leaves the change in place for the next case.
        for (int round = 0; round < 2; ++round)
        {
            const int resets = observer->resets;
            action->Execute(&flags);
            // Exactly one reset for each run, even when the action changes several attributes.
            EXPECT_EQ(observer->resets, resets + 1) << c.name;
            Mimic::ProfileMap expected;
            for (const auto &[key, profile] : c.expected)
            {
                // The key holds the channel in its upper 16 bits and the type in its lower 16, so
                // channel 1's pan is 1 << 16 | kAttributePan.
                EXPECT_EQ(w.mimic.GetAttributeProfile(key >> 16, key & 0xFFFF).get(), profile) << c.name;
                expected[key] = COMPtr<IProfile>(profile);
            }
            // Every expected key was looked up above, so an equal size rules out profiles beyond
            // them.
            EXPECT_EQ(w.mimic.GetProfiles().size(), expected.size()) << c.name;
            EXPECT_EQ(half->GetUseCount(), c.halfUses) << c.name;
            EXPECT_EQ(full->GetUseCount(), c.fullUses) << c.name;
            if (round == 1)
                break;
            action->Undo(&flags);
            EXPECT_EQ(w.mimic.GetProfiles().size(), before.size()) << c.name << ": undo";
            EXPECT_EQ(half->GetUseCount(), halfBefore) << c.name << ": undo";
            EXPECT_EQ(full->GetUseCount(), fullBefore) << c.name << ": undo";
        }
    }
    // A profile needs an attribute to sit on: without one, no action is made and no use is
    // counted.
    EXPECT_FALSE(w.commands.SetAttributeProfile(0 << 16 | kAttributePan, half.get()))
        << "a dimmer has no pan";
    EXPECT_FALSE(w.mimic.GetAttributeProfile(9, kAttributeIntensity));
    // The observer is declared after the world and so goes out of scope before it. It is taken off
    // the mimic here while both still exist.
    w.mimic.RemoveObserver(observer.get());
}

// Show or hide an effect in the effect scene; an action that found the effect already so says it did
// nothing, and its undo leaves the scene as it was.
TEST(MimicCommandsTest, ShowAndHideEffectChangeOnlyWhatTheyFind)
{
    struct Case
    {
        const char *name;
        bool show;
        bool presentBefore;
        // S_OK when the action changed the scene and S_FALSE when it found the effect already as
        // wanted. The second is still a success code, so callers that compare with S_OK see a
        // difference.
        HRESULT done;
        bool presentAfter;
    };
    const Case cases[] = {
        {"show a hidden effect", true, false, S_OK, true},
        {"show a shown effect", true, true, S_FALSE, true},
        {"hide a shown effect", false, true, S_OK, false},
        {"hide a hidden effect", false, false, S_FALSE, false},
    };
    for (const Case &c : cases)
    {
        MimicWorld w;
        COMPtr<Scene> effects(CreateScene(w.map.get()));
        COMPtr<Scene> effect(CreateScene(w.map.get()));
        COMPtr<ICompositeLightSource> composite =
            QueryAs<ICompositeLightSource>(static_cast<IScene *>(effects.get()));
        ASSERT_TRUE(composite);
        ILightSource *child = static_cast<ILightSource *>(effect.get());
        if (c.presentBefore)
        {
            // The child is put in directly, so the action under test did not add it and its undo
            // must not take it out.
            ASSERT_EQ(composite->AddChild(child, 255), S_OK);
        }
        const auto present = [&] {
            // Starts at 0, so a call that sets nothing reads as the child being absent.
            WORD has = 0;
            composite->HasChild(child, &has);
            return has != 0;
        };
        const COMPtr<IAction> action = c.show ? w.commands.ShowEffect(composite.get(), child)
                                              : w.commands.HideEffect(composite.get(), child);
        EXPECT_EQ(NarrowNameOf(action.get()), c.show ? "Show Effect" : "Hide Effect") << c.name;
        SHORT flags = 0;
        EXPECT_EQ(action->Execute(&flags), c.done) << c.name;
        EXPECT_EQ(present(), c.presentAfter) << c.name;
        // The undo has to go by what this run did: after an S_FALSE it must do nothing, or undoing
        // a show of a shown effect would remove it.
        action->Undo(&flags);
        EXPECT_EQ(present(), c.presentBefore) << c.name << ": undo";
        // The scene is back in its first state, so the redo must find the same thing and give the
        // same result again.
        EXPECT_EQ(action->Execute(&flags), c.done) << c.name << ": redo";
        EXPECT_EQ(present(), c.presentAfter) << c.name << ": redo";
    }
}

// Group steps move the selected attributes together from bases taken once: an attribute held at a limit
// comes back in step with the others, many steps leave no rounding behind, steps past a limit that every
// attribute has reached are not counted, and a selection change, a resetting adjust or an undo take new
// bases from the present values.
TEST(MimicCommandsTest, GroupStepsKeepEachAttributesOffset)
{
    // The group: channel 0's and channel 2's 8-bit intensities and channel 1's 16-bit pan.
    struct Level
    {
        DWORD channel;
        DWORD type;
    };
    // Two resolutions in one group: a percent step means the same share of both, while a raw step
    // counts in each attribute's own units.
    const Level group[] = {{0, kAttributeIntensity}, {2, kAttributeIntensity}, {1, kAttributePan}};
    enum Op
    {
        Up,
        Down,
        SelectOtherAndBack,
        SelectSame,
        AdjustByNothing,
        UndoLast,
    };
    struct Run
    {
        Op op;
        int times;
    };
    struct Case
    {
        const char *name;
        bool dmx;
        LONG step;
        // Values in the order of the group's three attributes: percentages, or raw values when dmx
        // is set. The pan's raw 1000 is beyond an 8-bit range.
        std::array<LONG, 3> start;
        std::vector<Run> runs;
        std::array<LONG, 3> expected;
    };
    const Case cases[] = {
        {"up past the top and back", false, 1, {95, 50, 30}, {{Up, 10}, {Down, 10}}, {95, 50, 30}},
        {"at the top when stepped", false, 1, {95, 50, 30}, {{Up, 10}}, {100, 60, 40}},
        {"down past zero and back", false, 1, {3, 50, 30}, {{Down, 7}, {Up, 7}}, {3, 50, 30}},
        {"many steps leave no drift", false, 1, {37, 61, 13}, {{Up, 30}, {Down, 60}, {Up, 30}}, {37, 61, 13}},
        {"raw values by 3", true, 3, {250, 100, 1000}, {{Up, 5}, {Down, 5}}, {250, 100, 1000}},
        {"raw values at the top", true, 3, {250, 100, 1000}, {{Up, 5}}, {255, 115, 1015}},
        {"steps past a shared top are not counted",
         false,
         1,
         {100, 100, 100},
         {{Up, 5}, {Down, 1}},
         {99, 99, 99}},
        {"steps past a shared zero are not counted", false, 1, {0, 0, 0}, {{Down, 5}, {Up, 1}}, {1, 1, 1}},
        {"a new selection takes new bases",
         false,
         1,
         {95, 50, 30},
         {{Up, 10}, {SelectOtherAndBack, 1}, {Down, 10}},
         {90, 50, 30}},
        {"an equal selection keeps the bases",
         false,
         1,
         {95, 50, 30},
         {{Up, 10}, {SelectSame, 1}, {Down, 10}},
         {95, 50, 30}},
        {"an adjust takes new bases",
         false,
         1,
         {95, 50, 30},
         {{Up, 10}, {AdjustByNothing, 1}, {Down, 10}},
         {90, 50, 30}},
        {"an undo takes new bases",
         false,
         1,
         {95, 50, 30},
         {{Up, 10}, {UndoLast, 1}, {Up, 1}},
         {100, 60, 40}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        MimicWorld w;
        const auto ref = [&](SceneData &block, const Level &l) {
            return AttributeValues(nullptr, &block).GetAttributeRefByIndex(w.Index(l.channel, l.type));
        };
        SceneDataPtr start(SceneData::Create(w.map.get()));
        AttributeSelection selection(w.map.get());
        for (size_t i = 0; i < std::size(group); ++i)
        {
            // The start is written into a scratch block through the attribute's own resolution and
            // read back normalised, so percentages and raw values both reach Hold in the form it
            // takes.
            AttributeValueRef value = ref(*start, group[i]);
            if (c.dmx)
                value.SetRaw(static_cast<DWORD>(c.start[i]));
            else
                value.SetPercent(c.start[i]);
            w.Hold(group[i].channel, group[i].type, value.GetNormalised());
            selection.SetSelected(w.Index(group[i].channel, group[i].type));
        }
        w.mimic.SetSelection(selection);
        SHORT flags = 0;
        COMPtr<IAction> last;
        for (const Run &run : c.runs)
            for (int n = 0; n < run.times; ++n)
            {
                switch (run.op)
                {
                case Up:
                case Down:
                    last = w.commands.AdjustGroup(run.op == Up ? c.step : -c.step, c.dmx);
                    ASSERT_TRUE(last);
                    // Each step is run before the next is made, and the clock does not move in
                    // between: a step works from bases and a count, and does not wait for a fade.
                    ASSERT_EQ(last->Execute(&flags), S_OK);
                    break;
                case SelectOtherAndBack:
                    // Select replaces the whole selection, so the group is really gone for a
                    // moment before it is selected again.
                    w.Select({3});
                    w.mimic.SetSelection(selection);
                    break;
                case SelectSame:
                    w.mimic.SetSelection(selection);
                    break;
                case AdjustByNothing:
                    // Adding 0 changes no level, yet it is an adjust and so ends the run of group
                    // steps. It is settled so that the next step meets no fade.
                    ASSERT_EQ(w.commands.AdjustFixed(0, false)->Execute(&flags), S_OK);
                    w.Settle();
                    break;
                case UndoLast:
                    ASSERT_TRUE(last);
                    // Only the latest action is undone, which takes back a single step of the run.
                    last->Undo(&flags);
                    break;
                }
            }
        // Rendered without settling first, so the group steps must already be in force with no
        // fade to wait for.
        SceneDataPtr shown = w.Render();
        for (size_t i = 0; i < std::size(group); ++i)
        {
            const AttributeValueRef value = ref(*shown, group[i]);
            // Raw cases compare the stored number itself, since a percentage would hide a
            // difference of a few units in 16 bits.
            EXPECT_EQ(c.dmx ? static_cast<LONG>(value.Stored()) : value.GetPercent(), c.expected[i])
                << "attribute " << i;
        }
    }
}

// The mimic's own effect scene renders under the root: an effect shown there lights the stage, hidden it
// goes, and the undo of each brings back the other.
TEST(MimicCommandsTest, EffectsShowInTheMimicsOwnEffectScene)
{
    MimicWorld w;
    WORD has = 0;
    ASSERT_EQ(w.root->HasChild(w.mimic.GetEffectScene(), &has), S_OK);
    EXPECT_NE(has, 0) << "a child of the root";
    COMPtr<Scene> effect(CreateScene(w.map.get()));
    // The effect lights channel 3, which neither the tree nor the mimic touches, so what is shown
    // there comes from the effect alone.
    effect->SetLevelByIndex(3, 90);
    ILightSource *child = static_cast<ILightSource *>(effect.get());
    SHORT flags = 0;
    // This form names no scene: the effect goes into the mimic's own effect scene, which was found
    // under the root above.
    const COMPtr<IAction> show = w.commands.ShowEffect(child);
    ASSERT_EQ(show->Execute(&flags), S_OK);
    EXPECT_EQ(w.ShownByte(3), 90);
    const COMPtr<IAction> hide = w.commands.HideEffect(child);
    ASSERT_EQ(hide->Execute(&flags), S_OK);
    EXPECT_EQ(w.ShownByte(3), 0);
    // The two are undone in reverse order, so each undo meets the scene as its own action left it.
    hide->Undo(&flags);
    EXPECT_EQ(w.ShownByte(3), 90);
    show->Undo(&flags);
    EXPECT_EQ(w.ShownByte(3), 0);
}

// A command on other attributes while one fades leaves that fade going where it was going: it neither
// jumps back to where it started nor turns round.
TEST(MimicCommandsTest, ACommandOnOtherAttributesLeavesARunningFadeAlone)
{
    struct Case
    {
        const char *name;
        std::function<COMPtr<IAction>(MimicWorld &)> make;
    };
    const Case cases[] = {
        {"adjust", [](MimicWorld &w) { return w.commands.AdjustFixed(10, false); }},
        {"set to a value", [](MimicWorld &w) { return w.commands.SetToValue(50, false); }},
        {"levels",
         [](MimicWorld &w) {
             SceneDataPtr levels(SceneData::Create(w.map.get()));
             AttributeValues(nullptr, levels.get()).SetValue(w.Index(2), WidenValue(kImpl8, 70));
             return w.commands.SetLevels(*levels);
         }},
        {"group step", [](MimicWorld &w) { return w.commands.AdjustGroup(10, false); }},
        {"rem dim keeping the others", [](MimicWorld &w) { return w.commands.RemDim(2, 128, true); }},
        {"levels of a selection",
         [](MimicWorld &w) {
             return w.commands.SetLevelsFromPairs({{w.Index(2), 0xFFFFFFFF}}, false);
         }},
        {"copy attributes", [](MimicWorld &w) { return w.commands.CopyAttributes(1, {4}, {kAttributePan}); }},
        {"a position",
         [](MimicWorld &w) {
             COMPtr<Location> location(new Location);
             location->SetPosition(w.map->GetChannel(4)->GetId(), {kTiltValue, kPanValue});
             // A position goes only to selected movers, so channel 4 is added to the selection.
             // Channel 0 stays out of it.
             w.Select({2, 4});
             return w.commands.ApplyPosition(location.get());
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        MimicWorld w;
        w.Select({0});
        SHORT flags = 0;
        ASSERT_EQ(w.commands.SetToValue(200, true)->Execute(&flags), S_OK);
        // Rendered once at the starting time, so the fade is under way before the clock moves.
        w.Render();
        // A quarter of the one-second fade: far enough to have left 0 and well short of 200, which
        // the two assertions confirm before the rest relies on it.
        w.clock.Advance(250'000);
        const BYTE before = w.ShownByte(0);
        ASSERT_GT(before, 0);
        ASSERT_LT(before, 200);
        // The selection moves away from channel 0 before the command is made; otherwise commands
        // that act on the selection would take over its fade.
        w.Select({2});
        ASSERT_EQ(c.make(w)->Execute(&flags), S_OK);
        // Read with no advance since the earlier reading, so a restarted fade would show as 0 and
        // one cut short as 200.
        EXPECT_EQ(w.ShownByte(0), before) << "no jump";
        EXPECT_TRUE(w.mimic.IsFading(0, kAttributeIntensity));
        w.clock.Advance(250'000);
        EXPECT_GT(w.ShownByte(0), before) << "still on its way up";
        // The fade must also arrive at its first target, which rules out one that goes on but was
        // given another goal.
        w.Settle();
        EXPECT_EQ(w.ShownByte(0), 200);
    }
}

// An attribute released while it fades leaves its fade behind: taken again, it holds what it showed.
TEST(MimicCommandsTest, AFadeEndsWithTheReleaseOfItsAttribute)
{
    MimicWorld w;
    w.Select({0});
    SHORT flags = 0;
    ASSERT_EQ(w.commands.SetToValue(200, true)->Execute(&flags), S_OK);
    w.Render();
    w.clock.Advance(250'000);
    w.Render();
    // Channel 0 must be out of the selection, because Home Movers would otherwise go on holding
    // it.
    w.Select({2});
    // Home Movers holds the selection and the movers' attributes: channel 0 is released.
    ASSERT_EQ(w.commands.HomeMovers()->Execute(&flags), S_OK);
    EXPECT_FALSE(w.mimic.IsControlled(0, kAttributeIntensity));
    EXPECT_FALSE(w.mimic.IsFading(0, kAttributeIntensity));
    EXPECT_EQ(w.ShownByte(0), 0) << "the tree's level";
    // Taken after the release, the channel holds the 0 it now shows. A fade left behind would
    // carry it on towards 200 during the settling below.
    ASSERT_TRUE(w.mimic.Take(0, kAttributeIntensity));
    w.Settle();
    EXPECT_EQ(w.ShownByte(0), 0);
}

// After Rel All the selection stays: a level set of one attribute takes the other selected attributes
// back at what the stage shows of them, not at the values the mimic held before it let them go.
TEST(MimicCommandsTest, ALevelSetAfterRelAllKeepsTheOtherSelectedAttributesWhereTheyStand)
{
    MimicWorld w;
    // Only the intensity has a level in the tree, so after the release the three attributes stand
    // at 40, 0 and 0, all different from what the mimic held.
    w.root->SetLevelByIndex(w.Index(1), 40);
    AttributeSelection selection(w.map.get());
    for (DWORD type : {kAttributeIntensity, kAttributePan, kAttributeTilt})
        selection.SetSelected(w.Index(1, type));
    w.mimic.SetSelection(selection);
    w.mimic.SetLevelsFromPairs({{w.Index(1), WidenValue(kImpl8, 200)},
                                {w.Index(1, kAttributePan), kPanValue},
                                {w.Index(1, kAttributeTilt), kTiltValue}},
                               true);
    w.Settle();
    ASSERT_EQ(w.ShownByte(1), 200);
    ASSERT_EQ(w.Shown(1, kAttributeTilt), kTiltValue);
    SHORT flags = 0;
    ASSERT_EQ(w.commands.ReleaseAll()->Execute(&flags), S_OK);
    w.Settle();
    ASSERT_EQ(w.ShownByte(1), 40) << "the tree's level";
    ASSERT_EQ(w.Shown(1, kAttributeTilt), 0u);
    // The release lets go of the values and not of the selection. The rest of the test needs this,
    // as the next command also takes the other selected attributes.
    ASSERT_TRUE(w.Selected(1, kAttributeTilt));

    const COMPtr<IAction> pan =
        w.commands.SetLevelsFromPairs({{w.Index(1, kAttributePan), 0x80008000u}}, true);
    ASSERT_TRUE(pan);
    ASSERT_EQ(pan->Execute(&flags), S_OK);
    w.Settle();
    EXPECT_EQ(w.Shown(1, kAttributePan), 0x80008000u);
    EXPECT_EQ(w.ShownByte(1), 40) << "the intensity went back to the level held before Rel All";
    EXPECT_EQ(w.Shown(1, kAttributeTilt), 0u) << "the tilt went back to the value held before Rel All";
    // The tilt reads 0 whether it is held or left to the tree, so this line shows that it was
    // really taken.
    EXPECT_TRUE(w.mimic.IsControlled(1, kAttributeTilt));
}

} // namespace

namespace {

// Rem Dim on the fake clock, as the Channel Test's moves follow each other: a channel still fading up from
// the move before (its output not yet above 0) goes dark with the rest; a channel without an intensity
// darkens the others and lights nothing; keeping the others, it has nothing to do.
TEST(MimicCommandsTest, RemDimDarkensTheChannelStillFadingUpAndMovesOntoAChannelWithoutLight)
{
    struct Case
    {
        const char *name;
        DWORD to;
        bool keepOthers;
        // Microseconds between the two moves, the engine rendering once after them.
        std::int64_t between;
        // Whether the second move makes an action at all.
        bool action;
        std::vector<BYTE> lit; // channels 0 .. 4 once the fades have run
    };
    const Case cases[] = {
        {"the next move in the same event", 2, false, 0, true, {0, 0, 255, 0, 0}},
        {"the next move one pass later", 3, false, 10'000, true, {0, 0, 0, 255, 0}},
        {"halfway up", 2, false, 500'000, true, {0, 0, 255, 0, 0}},
        {"onto a channel without an intensity", 5, false, 0, true, {0, 0, 0, 0, 0}},
        {"onto it one pass later", 5, false, 10'000, true, {0, 0, 0, 0, 0}},
        {"keeping the others", 2, true, 0, true, {255, 0, 255, 0, 0}},
        {"keeping the others, onto a channel without an intensity", 5, true, 0, false, {255, 0, 0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        MimicWorld w(true);
        SHORT flags = 0;
        w.Render();
        ASSERT_EQ(w.commands.RemDim(0, 255, false)->Execute(&flags), S_OK);
        // With 0 between the moves there is neither an advance nor a render, so the second move is
        // made before any tick has touched the first one's fade.
        if (c.between)
        {
            w.clock.Advance(c.between);
            w.Render();
        }
        const COMPtr<IAction> move = w.commands.RemDim(c.to, 255, c.keepOthers);
        ASSERT_EQ(static_cast<bool>(move), c.action);
        if (move)
        {
            ASSERT_EQ(move->Execute(&flags), S_OK);
            ORX::String name;
            move->GetName(&name);
            EXPECT_EQ(name.narrow(), "Rem Dim");
        }
        // Run even when no second action was made, as the first move's fade still has to finish.
        w.Settle();
        std::vector<BYTE> lit;
        for (DWORD channel = 0; channel < 5; ++channel)
            lit.push_back(w.ShownByte(channel));
        EXPECT_EQ(lit, c.lit);
        // The channel moved onto is selected by its intensity, so channel 5, having none, never
        // counts as selected.
        EXPECT_EQ(w.Selected(c.to), c.to < 5 && c.action);
    }
}

} // namespace

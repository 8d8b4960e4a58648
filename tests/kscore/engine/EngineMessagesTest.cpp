// The engine's framework messages, one table of message id, parameters and what the message does to a
// show of six dimmers (channels 0 to 5) and two movers (channels 6 and 7), with the show's undo history
// as the executor; and records that do not hold a message's parameters, which change nothing.

#include "kscore/engine/EngineMessages.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// Dimmers are patched first and movers after them, so the movers begin at channel kMsgDimmers. The
// tables below use the literal channels 6 and 7 for movers and 0 to 5 for dimmers, so a change of
// these counts means a change of the expected selections too.
constexpr DWORD kMsgDimmers = 6;
constexpr DWORD kMsgMovers = 2;
constexpr DWORD kMsgChannels = kMsgDimmers + kMsgMovers;
// Dimmer channel c is on DMX dimmer kMsgDimmerBase + c; mover m (channel 6 + m) has intensity, pan and tilt
// on kMsgMoverBase + 3m and the two after.
constexpr DWORD kMsgDimmerBase = 10;
// Mover 1, channel 7, has intensity on 23, pan on 24 and tilt on 25. The six dimmers end at 15, so
// the two ranges do not overlap.
constexpr DWORD kMsgMoverBase = 20;

// The type is registered in a static initialiser, so only the first of the many MessageWorlds
// built in a run registers it. The name matters: the fixture type messages find the channels by
// "Msg dimmer".
DWORD MessageDimmer()
{
    static const DWORD type = RegisterPatchType("Msg dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

DWORD MessageMover()
{
    // The leading 0, 1 and 2 are the attributes' offsets from the fixture's base dimmer. Pan() and
    // Tilt() repeat them as + 1 and + 2, so the two must change together.
    static const DWORD type = RegisterPatchType("Msg mover", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                              {kAttributePan, kImpl8, {1, 0, 0, 0}},
                                                              {kAttributeTilt, kImpl8, {2, 0, 0, 0}}});
    return type;
}

// A step source that counts its steps; marked, it answers the marked step sources' interface too.
class MsgMarkedSource final : public ComObject<IStepSource, IMarkedStepSource>
{
public:
    // The world adds this source to the engine's step sources next to the built-in ones, and the
    // messages that step several sources at once must reach it through that list.
    HRESULT GetName(ORX::String *out) override
    {
        *out = "Marked";
        return S_OK;
    }
    HRESULT AddSink(IStepSink *) override { return S_OK; }
    HRESULT RemoveSink(IStepSink *) override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Start() override { return S_OK; }
    HRESULT Step() override
    {
        ++steps;
        return S_OK;
    }
    // The source reports itself as not running, yet a message that steps all sources is expected
    // to step it: stepping does not depend on running.
    bool IsRunning() override { return false; }
    int steps = 0;
};

// Counts the steps that a built-in step source passes on. The engine's own sources cannot be asked
// how often they stepped, so the tests read it off a sink attached to each.
class MsgSink final : public ComObject<IStepSink>
{
public:
    HRESULT Step() override
    {
        ++steps;
        return S_OK;
    }
    int steps = 0;
};

// A button that counts what it is told.
class MsgButton final : public ComObject<IKSButton>
{
public:
    DWORD GetType() override { return kMomentary; }
    // Derived from the counts, so it is true after a Down without its Up and false again once the
    // two are level. Presses do not enter into it.
    bool IsDown() override { return downs > ups; }
    HRESULT Down() override
    {
        ++downs;
        return S_OK;
    }
    HRESULT Up() override
    {
        ++ups;
        return S_OK;
    }
    // Counted apart from Down and Up, so that a press message can be told from a pair of down and
    // up calls.
    HRESULT Press() override
    {
        ++presses;
        return S_OK;
    }
    HRESULT GetLabel(ORX::String *out) override
    {
        *out = "Counting";
        return S_OK;
    }
    HRESULT SetLabel(const ORX::String &) override { return S_OK; }
    // Answers success with a null macro: the button has no action of its own, and what it is told
    // shows in the counts alone.
    HRESULT GetDownAction(IMacro **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT GetUpAction(IMacro **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT SetDownAction(IMacro *) override { return S_OK; }
    HRESULT SetUpAction(IMacro *) override { return S_OK; }
    IAdjuster *GetLabelAdjuster() override { return nullptr; }
    IAdjuster *GetTypeAdjuster() override { return nullptr; }
    HRESULT SetLinkedObject(IUnknown *) override { return S_OK; }
    HRESULT GetLinkedObject(IUnknown **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT ShowProperties(HWND, IUnknown *) override { return S_OK; }
    int downs = 0, ups = 0, presses = 0;
};

// Message records of the shapes the engine takes.
BinStruct MsgEmpty()
{
    return BinStruct(0);
}
// Builds a record of one UInt32 field for each word. The type word holds one 4-bit kind code per
// field, field i in bits 4i to 4i + 3, so {2, 5} gives UInt32 | UInt32 << 4. A 32-bit type word
// has room for eight fields, so the list must not be longer.
BinStruct MsgWords(std::initializer_list<DWORD> words)
{
    DWORD type = 0;
    for (unsigned i = 0; i < words.size(); ++i)
        type |= BinStruct::UInt32 << (4 * i);
    BinStruct record(type);
    unsigned i = 0;
    // The kinds were fixed when the record was made, so the words only have to be stored in the
    // same order as their codes.
    for (DWORD word : words)
        record.SetUInt32(i++, word);
    return record;
}
// An unsigned word and a signed one, for a submaster with a percentage below zero such as -20.
// MsgWords could not mark the second field as signed.
BinStruct MsgSignedPair(DWORD first, LONG second)
{
    BinStruct record(BinStruct::UInt32 | BinStruct::Int32 << 4);
    record.SetUInt32(0, first);
    record.SetInt32(1, second);
    return record;
}
// One signed word, for an adjustment downwards such as -10 %. The same message is also sent with
// an unsigned word from MsgWords, so the handler has to take both kinds.
BinStruct MsgSigned(LONG word)
{
    BinStruct record(BinStruct::Int32);
    record.SetInt32(0, word);
    return record;
}
BinStruct MsgText(const char *text)
{
    BinStruct record(BinStruct::String);
    record.SetString(0, ORX::String(text));
    return record;
}
// Field 0 is the name and field 1 the number that goes with it: a flag for the plot group
// messages, a button's position on a page, or a channel within a fixture type.
BinStruct MsgTextWord(const char *text, DWORD word)
{
    BinStruct record(BinStruct::String | BinStruct::UInt32 << 4);
    record.SetString(0, ORX::String(text));
    record.SetUInt32(1, word);
    return record;
}

// A show of six dimmers and two movers added through the engine's edits, its undo history as the
// engine's executor, two submaster pages, a button page "Wing" whose button 3 counts, a plot group
// "Group" of channels 1 and 4 without levels and "Warm" with them, a profile "Half" and a location "DSL"
// that holds a position for channel 6.
class MessageWorld
{
public:
    // The order counts: fixtures come first because the selections, levels, scenes and the
    // location all refer to channels, and the pass at the end comes last so that the outputs
    // reflect the finished show before a test begins.
    MessageWorld()
    {
        InterfaceArray<IFixture> fixtures;
        // Keeps a reference to each fixture until the constructor ends, while the array is filled
        // and the action runs.
        std::vector<COMPtr<IFixture>> made;
        for (DWORD d = 0; d < kMsgDimmers; ++d)
            made.push_back(MakePatchFixture(MessageDimmer(), 1, kMsgDimmerBase + d));
        for (DWORD m = 0; m < kMsgMovers; ++m)
            made.push_back(MakePatchFixture(MessageMover(), 1, kMsgMoverBase + 3 * m));
        for (const COMPtr<IFixture> &fixture : made)
            fixtures.Add(fixture.get());
        // The channels are numbered in the order of the array, dimmers 0 to 5 and then movers 6
        // and 7. The count checked next catches a patch that failed before it shows up as puzzling
        // failures in the cases.
        EXPECT_EQ(Do(engine.Edits().CreateAddFixturesAction(0, false, fixtures).get()), S_OK);
        EXPECT_EQ(engine.Channels().GetChannelCount(), kMsgChannels);
        DriverList drivers;
        // The entry takes the address of the world's own driver, which therefore has to outlive
        // the engine; the order of the members sees to that.
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        // From here on, actions that the engine's message handling runs go to this history, and
        // the name of its top action is what the tests compare.
        engine.Commands().SetExecutor(History());

        for (const char *name : {"Act 1", "Act 2"})
            Do(engine.Pages().CreateAddSubmasterPageAction(ORX::String(name)).get());
        Do(engine.Pages().CreateButtonPageAction(ORX::String("Wing")).get());
        COMPtr<IButtonPage> page;
        engine.Pages().Buttons().Pages()->GetItemAs(0, IButtonPage::iid, page.putVoid());
        COMPtr<IContainer> buttons;
        page->GetButtons(buttons.put());
        // Puts the counting button at position 3 of "Wing". The world keeps its own reference in
        // button, so a test can read the counts after the message.
        buttons->Replace(3, static_cast<IKSButton *>(button.get()));

        // Both plot groups are built from this selection and these levels; only the last argument
        // differs. "Group" is expected to change just the selection, while "Warm" brings its
        // levels back as well.
        AttributeSelection channels(&engine.Channels());
        channels.SetSelectedByKey(MakeAttributeKey(1, kAttributeIntensity));
        channels.SetSelectedByKey(MakeAttributeKey(4, kAttributeIntensity));
        SceneDataPtr levels(SceneData::Create(&engine.Channels()));
        // The view writes through to levels, which has to stay alive until both groups have been
        // made from it.
        AttributeValues view(nullptr, levels.get());
        view.GetAttributeRef(1, kAttributeIntensity).SetRaw(255);
        view.GetAttributeRef(4, kAttributeIntensity).SetRaw(128);
        IContainer *groups = engine.Containers().Get(EngineContainers::kPlotGroups);
        groups->Append(static_cast<INameableObject *>(new PlotGroup(channels, view, "Group", false)));
        groups->Append(static_cast<INameableObject *>(new PlotGroup(channels, view, "Warm", true)));

        ORX::String halfName("Half");
        static_cast<INameableObject *>(half.get())->SetName(&halfName);
        engine.Containers().Get(EngineContainers::kProfiles)->Append(static_cast<IProfile *>(half.get()));
        COMPtr<Location> location(new Location(ORX::String("DSL")));
        // The position is filed under the channel's id, not its number. Pan and tilt are 32-bit
        // values whose high byte reaches the dimmer: 0x40404040 comes out as 0x40 and 0xC0C0C0C0
        // as 0xC0.
        location->SetPosition(engine.Channels().GetChannel(6)->GetId(), {0x40404040, 0xC0C0C0C0});
        engine.Containers()
            .Get(EngineContainers::kLocations)
            ->Append(static_cast<ILocation *>(location.get()));

        // The order fixes the indexes the cases use: sinks[0] listens to "Periodic 1" and sinks[1]
        // to "Manual 3".
        for (const char *name : {"Periodic 1", "Manual 3"})
            engine.Containers()
                .FindStepSource(ORX::String(name))
                ->AddSink(sinks.emplace_back(new MsgSink).get());
        engine.Containers()
            .Get(EngineContainers::kStepSources)
            ->Append(static_cast<IStepSource *>(marked.get()));

        // Two chases of three steps with a sub-scene between them among the effects.
        IContainer *effects = engine.Containers().Get(EngineContainers::kEffects);
        // The effects end up as Chase A, the sub-scene, Chase B. A message to all sequences has to
        // pass over an effect that is not a sequence and still reach the one behind it.
        for (const char *name : {"Chase A", "Chase B"})
        {
            COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String(name));
            // Three steps leave room to see one step forward: the index goes from 0 to 1 without
            // wrapping round. The looks themselves are empty, as only the index is read.
            for (int step = 0; step < 3; ++step)
            {
                COMPtr<Scene> look(CreateScene(&engine.Channels()));
                chase->AppendStep(static_cast<ILightSource *>(look.get()));
            }
            effects->Append(chase.get());
            chases.push_back(chase);
            // True only after Chase A has been added, which puts the sub-scene between the two
            // chases rather than after both.
            if (chases.size() == 1)
            {
                COMPtr<Scene> subScene(CreateSceneEffect(&engine.Channels(), nullptr));
                effects->Append(static_cast<IScene *>(subScene.get()));
            }
        }
        Pass();
    }
    // The history is emptied first, so that its actions let go of their objects while the engine
    // is still running. Events still queued are delivered last, before the members are destroyed,
    // so that none is left over for the next case's world.
    ~MessageWorld()
    {
        undo->Clear();
        engine.Shutdown();
        QCoreApplication::sendPostedEvents();
    }

    // Sends the message to the engine's handler: whether the engine took it.
    LONG Send(DWORD id, const BinStruct &record)
    {
        // Goes the way a framework message would: the standard factory wraps the record, and the
        // engine is reached through its IMessageHandler interface. The caller's record lives until
        // the call returns.
        COMPtr<IMessage> message;
        EXPECT_EQ(GetStandardMsgFactory()->CreateMessage(id, 0, 0, 0, nullptr, record.Data(), message.put()),
                  S_OK);
        COMPtr<IMessageHandler> handler;
        EXPECT_EQ(engine.QueryInterface(IMessageHandler::iid, handler.putVoid()), S_OK);
        return handler->HandleMessage(message.get());
    }
    IUndoHistory *History() { return static_cast<IUndoHistory *>(undo.get()); }
    // An empty name stands for "nothing to undo". The tests clear the history before they send, so
    // an empty name afterwards means that the message made no action.
    std::string UndoName()
    {
        ORX::String name;
        return History()->GetUndoName(&name) == S_OK ? name.narrow() : std::string();
    }
    // The clock is a fake and moves only here, by exactly one period before each pass. Fades
    // therefore depend on the number of passes and not on how fast the test runs.
    void Pass()
    {
        clock.Advance(EnginePass::kPassPeriodMicros);
        engine.Pass().RunPass();
    }
    // A second of passes: every mimic fade has arrived.
    void Second()
    {
        // One pass more than the hundred that make up the second, so that the last pass falls at
        // or after the end of a fade and not just short of it.
        for (int i = 0; i < 101; ++i)
            Pass();
    }
    Mimic &GetMimic() { return engine.Tree().GetMimic(); }
    // Replaces the whole selection with the intensities of the channels given; an empty list
    // clears it. Pan and tilt are not selected, which matters to the cases that home or position
    // movers.
    void Select(std::initializer_list<DWORD> channels)
    {
        AttributeSelection selection(&engine.Channels());
        for (DWORD c : channels)
            selection.SetSelectedByKey(MakeAttributeKey(c, kAttributeIntensity));
        GetMimic().SetSelection(selection);
    }
    // The mimic holds the channel's intensity at the DMX level, then the selection is empty again.
    void Hold(DWORD channel, DWORD level)
    {
        // The value goes to whatever is selected, so the channel has to be selected first.
        // Emptying the selection afterwards leaves the level held, and the pass carries it to the
        // driver.
        GetMimic().SelectChannel(channel);
        GetMimic().SetToValue(level, true);
        Select({});
        Pass();
    }
    // Looks at intensities only: a mover whose pan or tilt alone were selected would not be
    // listed.
    std::set<DWORD> Selected()
    {
        std::set<DWORD> selected;
        for (DWORD c = 0; c < kMsgChannels; ++c)
            if (GetMimic().IsAttributeSelected(c, kAttributeIntensity))
                selected.insert(c);
        return selected;
    }
    // The intensity of a channel, and a mover's pan and tilt, as the driver has them.
    BYTE Level(DWORD channel)
    {
        // Channel 4 is read from dimmer 10 + 4 = 14, and channel 7 from 20 + 3 * 1 = 23. The value
        // is the one the last pass sent, so a change shows only after another Pass().
        return driver.Level(channel < kMsgDimmers ? kMsgDimmerBase + channel
                                                  : kMsgMoverBase + 3 * (channel - kMsgDimmers));
    }
    // Meant for channels 6 and 7 only: for a dimmer channel the unsigned subtraction would wrap
    // round.
    BYTE Pan(DWORD channel) { return driver.Level(kMsgMoverBase + 3 * (channel - kMsgDimmers) + 1); }
    BYTE Tilt(DWORD channel) { return driver.Level(kMsgMoverBase + 3 * (channel - kMsgDimmers) + 2); }
    DWORD Count(EngineContainers::Container which)
    {
        DWORD count = 0;
        engine.Containers().Get(which)->GetCount(&count);
        return count;
    }
    // Gives an empty string when the position yields no nameable object, so a missing entry fails
    // the comparison of names instead of crashing the test.
    std::string NameAt(IContainer *container, DWORD position)
    {
        COMPtr<INameableObject> named;
        container->GetItemAs(position, INameableObject::iid, named.putVoid());
        return named ? named->GetName()->narrow() : std::string();
    }
    // Numbered by input fader, not by submaster. Submaster n is on fader n + 2, so submaster 0 is
    // read as Fader(2) and submaster 31 as Fader(33).
    BYTE Fader(DWORD n) { return engine.Tree().GetInputFaderLevel(n); }
    // The chase's step and whether it is paused.
    LONG StepOf(DWORD chase) { return dynamic_cast<Sequence *>(chases[chase].get())->CurrentIndex(); }
    // Tells only whether the chase is paused at all, not how often: pauses add up, and a chase
    // paused twice is still paused after one un-pause.
    bool Paused(DWORD chase)
    {
        WORD paused = 0;
        chases[chase]->IsPaused(&paused);
        return paused != 0;
    }

    // Members are made in this order and destroyed in reverse. The clock and the driver stand
    // before the engine, which holds on to them, and the undo history comes last so that it goes
    // first.
    FakeClock clock{1'000'000};
    // Kept for its initialiser: the framework is brought up here, before the objects declared
    // below it are created.
    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    COMPtr<MsgButton> button{new MsgButton};
    COMPtr<MsgMarkedSource> marked{new MsgMarkedSource};
    std::vector<COMPtr<MsgSink>> sinks;
    COMPtr<Profile> half{new Profile(50)};
    LightingEngine engine{clock, false};
    std::vector<COMPtr<ISequence>> chases;
    COMPtr<ZAFExecutor> undo{new ZAFExecutor};
};

// Adds nothing to ModelTest. The state lives in the MessageWorld that each test or case builds, so
// one case leaves no show data to the next.
class EngineMessagesTest : public ModelTest
{
};

using WorldStep = std::function<void(MessageWorld &)>;
// For cases that start from the world as built: nothing selected, no level held and both chases on
// their first step.
const WorldStep kNoMsgSetup = [](MessageWorld &) {};

// Each row runs in a world of its own: set up, clear the history, send, then compare the return
// value, the undo name and the effect. Rows with an unknown name or a number out of range belong
// here too, as such a message is handled all the same but must leave things as they were.
TEST_F(EngineMessagesTest, EachMessageActsOnTheEngineAndIsHandled)
{
    struct Case
    {
        const char *name;
        DWORD id;
        BinStruct record;
        // Runs before the history is cleared, so actions made here never count as the message's
        // own.
        WorldStep setup;
        // The undo history's top action after the message; empty when the message made none.
        const char *undoName;
        // Runs after the undo name has been compared, so it is free to run passes and change the
        // world further.
        WorldStep check;
    };
    const Case cases[] = {
        {"new plot group with levels", 0x80110000, MsgTextWord("Warm", 1),
         [](MessageWorld &w) {
             // Channel 2 is held at 200 and channel 3 is left at 0, yet both are selected: the new
             // group must keep a level for each of them, the one at zero included.
             w.Hold(2, 200);
             w.Select({2, 3});
         },
         "Create new plot group",
         [](MessageWorld &w) {
             IContainer *groups = w.engine.Containers().Get(EngineContainers::kPlotGroups);
             // Two groups come with the world, so the new one is the third, at position 2. An
             // ASSERT that fails here leaves only this lambda, and the loop goes on with the next
             // case.
             ASSERT_EQ(w.Count(EngineContainers::kPlotGroups), 3u);
             EXPECT_NE(w.NameAt(groups, 2), "Warm") << "a second \"Warm\" is named apart";
             COMPtr<IUnknown> made;
             groups->GetItem(2, made.put());
             const auto *group = dynamic_cast<PlotGroup *>(made.get());
             ASSERT_NE(group, nullptr);
             EXPECT_TRUE(group->WithLevels());
             EXPECT_EQ(group->Levels().Pairs().size(), 2u) << "the selection's two intensities";
             // Levels are kept in 32 bits with the DMX byte repeated: 200 is 0xC8, so the first
             // pair, that of channel 2, holds 0xC8C8C8C8.
             EXPECT_EQ(group->FirstLevel()->second, 200u * 0x01010101u);
         }},
        {"new submaster page", 0x80110001, MsgText("Act 3"), kNoMsgSetup, "Create Submaster Pages",
         [](MessageWorld &w) {
             ASSERT_EQ(w.Count(EngineContainers::kSubmasterPages), 3u);
             EXPECT_EQ(w.NameAt(w.engine.Containers().Get(EngineContainers::kSubmasterPages), 2), "Act 3");
         }},
        {"new submaster page named as one there", 0x80110001, MsgText("Act 1"), kNoMsgSetup, "Create Submaster Pages",
         [](MessageWorld &w) {
             ASSERT_EQ(w.Count(EngineContainers::kSubmasterPages), 3u);
             // A name already taken does not make the message fail: the page is still added, under
             // a different name.
             EXPECT_NE(w.NameAt(w.engine.Containers().Get(EngineContainers::kSubmasterPages), 2), "Act 1");
         }},
        {"load submaster page", 0x80110002, MsgText("Act 2"), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.engine.Pages().GetCurrentSubmasterPageIndex(), 1); }},
        {"load a submaster page no page has", 0x80110002, MsgText("Act 9"),
         [](MessageWorld &w) { w.engine.Pages().LoadSubmasterPage(ORX::String("Act 1")); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.engine.Pages().GetCurrentSubmasterPageIndex(), 0); }},
        {"select all", 0x80110006, MsgEmpty(), kNoMsgSetup, "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{0, 1, 2, 3, 4, 5, 6, 7})); }},
        {"un-select all", 0x80110007, MsgEmpty(), [](MessageWorld &w) { w.Select({3}); }, "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{})); }},
        {"select non zero", 0x80110008, MsgEmpty(), [](MessageWorld &w) { w.Hold(2, 50); }, "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{2})); }},
        {"select plot group alone", 0x80110009, MsgTextWord("Group", 0), [](MessageWorld &w) { w.Select({3}); },
         "Change Mimic Selection", [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{1, 4})); }},
        {"select plot group kept", 0x80110009, MsgTextWord("Group", 1), [](MessageWorld &w) { w.Select({3}); },
         "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{1, 3, 4})); }},
        {"select group keeps the selection", 0x80110039, MsgText("Group"), [](MessageWorld &w) { w.Select({3}); },
         "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{1, 3, 4})); }},
        {"select group no group has", 0x80110039, MsgText("Amber"), [](MessageWorld &w) { w.Select({3}); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{3})); }},
        {"select channel range", 0x8011000a, MsgWords({2, 5}), kNoMsgSetup, "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{2, 3, 4})); }},
        {"adjust fixed DMX", 0x8011000b, MsgWords({10}),
         [](MessageWorld &w) {
             // 102 is 40 % of 255, which gives the adjustments round figures to work from. This
             // message adds DMX steps, so 102 + 10 = 112.
             w.Hold(1, 102);
             w.Select({1});
         },
         "Adjust Mimic",
         [](MessageWorld &w) {
             w.Second();
             EXPECT_EQ(w.Level(1), 112);
         }},
        {"adjust fixed percent", 0x8011000c, MsgWords({10}),
         [](MessageWorld &w) {
             w.Hold(1, 102);
             w.Select({1});
         },
         "Adjust Mimic",
         [](MessageWorld &w) {
             w.Second();
             // In full, 40 % + 10 % = 50 % of 255 = 127.5, which is rounded up to 128. Adding 10
             // DMX steps by mistake would give 112.
             EXPECT_EQ(w.Level(1), 128) << "40 % and 10 % is 50 %";
         }},
        {"adjust fixed percent down", 0x8011000c, MsgSigned(-10),
         [](MessageWorld &w) {
             w.Hold(1, 102);
             w.Select({1});
         },
         "Adjust Mimic",
         [](MessageWorld &w) {
             w.Second();
             // 30 % of 255 is 76.5, rounded up to 77. The signed field has to be read as -10;
             // taken as unsigned it would be a huge increase.
             EXPECT_EQ(w.Level(1), 77) << "40 % less 10 % is 30 %";
         }},
        {"adjust relative", 0x8011000d, MsgWords({50}),
         [](MessageWorld &w) {
             w.Hold(1, 102);
             w.Select({1});
         },
         "Adjust Mimic",
         [](MessageWorld &w) {
             w.Second();
             // The number is a percentage of the present level and not of full: 102 * 50 / 100 =
             // 51.
             EXPECT_EQ(w.Level(1), 51) << "half of 40 %";
         }},
        {"set to value DMX", 0x8011000e, MsgWords({200}), [](MessageWorld &w) { w.Select({1, 2}); }, "Adjust Mimic",
         [](MessageWorld &w) {
             // Levels set by these messages fade in, so the driver is read only after a full
             // second of passes. Channel 3 is not selected and has to stay at 0.
             w.Second();
             EXPECT_EQ(w.Level(1), 200);
             EXPECT_EQ(w.Level(2), 200);
             EXPECT_EQ(w.Level(3), 0);
         }},
        {"set to value percent", 0x8011000f, MsgWords({50}), [](MessageWorld &w) { w.Select({1}); }, "Adjust Mimic",
         [](MessageWorld &w) {
             w.Second();
             EXPECT_EQ(w.Level(1), 128);
         }},
        {"home movers", 0x80110023, MsgEmpty(), kNoMsgSetup, "Home Movers",
         [](MessageWorld &w) {
             // One pass is enough, as homing does not fade. Pan and tilt stand at 0 before the
             // message, so 128, the middle of the range, can only come from it.
             w.Pass();
             for (DWORD c : {6u, 7u})
             {
                 EXPECT_EQ(w.Pan(c), 128) << c;
                 EXPECT_EQ(w.Tilt(c), 128) << c;
             }
         }},
        {"home selected", 0x80110031, MsgEmpty(), [](MessageWorld &w) { w.Select({7}); }, "Home Selected Movers",
         [](MessageWorld &w) {
             // Only the intensity of channel 7 was selected, yet its pan and tilt move: the
             // message goes by the selected channels and not by the selected attributes. Channel 6
             // stays where it was.
             w.Pass();
             EXPECT_EQ(w.Pan(6), 0);
             EXPECT_EQ(w.Pan(7), 128);
             EXPECT_EQ(w.Tilt(7), 128);
         }},
        {"home channel", 0x80110032, MsgWords({6}), kNoMsgSetup, "Home channel 7",
         [](MessageWorld &w) {
             // The parameter counts channels from 0 while the undo name counts from 1, so
             // parameter 6 moves channel 6 and reads "Home channel 7".
             w.Pass();
             EXPECT_EQ(w.Pan(6), 128);
             EXPECT_EQ(w.Pan(7), 0);
         }},
        {"home a channel without pan and tilt", 0x80110032, MsgWords({2}), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Pan(6), 0); }},
        {"blackout", 0x80110024, MsgEmpty(), [](MessageWorld &w) { w.Hold(2, 150); }, "Black out",
         [](MessageWorld &w) {
             w.Pass();
             EXPECT_EQ(w.Level(2), 0);
         }},
        {"rem dim", 0x8011002c, MsgWords({3}), [](MessageWorld &w) { w.Hold(2, 150); }, "Rem Dim",
         [](MessageWorld &w) {
             // The given channel goes to full, the level held on channel 2 is taken out, and the
             // selection moves to the channel as well, all under one undo name.
             w.Second();
             EXPECT_EQ(w.Level(3), 255);
             EXPECT_EQ(w.Level(2), 0);
             EXPECT_EQ(w.Selected(), (std::set<DWORD>{3}));
         }},
        {"select next", 0x8011002d, MsgEmpty(), [](MessageWorld &w) { w.Select({1}); }, "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{2})); }},
        {"select previous", 0x8011002e, MsgEmpty(), [](MessageWorld &w) { w.Select({1}); }, "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{0})); }},
        {"release all", 0x80110035, MsgEmpty(),
         [](MessageWorld &w) {
             w.Hold(2, 150);
             w.Hold(3, 100);
         },
         "Revert",
         [](MessageWorld &w) {
             // Releasing does not fade, so a single pass brings the levels down to 0.
             w.Pass();
             EXPECT_EQ(w.Level(2), 0);
             EXPECT_EQ(w.Level(3), 0);
         }},
        {"release selected", 0x80110036, MsgEmpty(),
         [](MessageWorld &w) {
             w.Hold(2, 150);
             w.Hold(3, 100);
             w.Select({2});
         },
         "Revert Selected",
         [](MessageWorld &w) {
             w.Pass();
             EXPECT_EQ(w.Level(2), 0);
             // Channel 3 was held but not selected, so its level survives. Releasing everything by
             // mistake would make it 0.
             EXPECT_EQ(w.Level(3), 100);
         }},
        {"apply profile", 0x80110034, MsgText("Half"), [](MessageWorld &w) { w.Select({1}); },
         "Change Channel/Attribute profiles",
         [](MessageWorld &w) {
             // Compares object identity: the mimic must hold the very profile found under the name
             // "Half", not a copy of it.
             EXPECT_EQ(w.GetMimic().GetAttributeProfile(1, kAttributeIntensity).get(),
                       static_cast<IProfile *>(w.half.get()));
         }},
        {"apply a profile no profile has", 0x80110034, MsgText("Quarter"), [](MessageWorld &w) { w.Select({1}); }, "",
         [](MessageWorld &w) { EXPECT_FALSE(w.GetMimic().GetAttributeProfile(1, kAttributeIntensity)); }},
        {"step all sequences", 0x80110010, MsgEmpty(), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.StepOf(0), 1);
             // Chase B stands behind the sub-scene in the list of effects, so this fails if the
             // walk stops at an effect that is not a sequence.
             EXPECT_EQ(w.StepOf(1), 1);
         }},
        {"step all sequences, one paused", 0x80110010, MsgEmpty(), [](MessageWorld &w) { w.chases[0]->Pause(); },
         "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.StepOf(0), 0);
             EXPECT_EQ(w.StepOf(1), 1);
         }},
        {"pause all sequences", 0x80110011, MsgEmpty(), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_TRUE(w.Paused(0));
             EXPECT_TRUE(w.Paused(1));
         }},
        {"un-pause all sequences", 0x80110012, MsgEmpty(),
         [](MessageWorld &w) {
             // Chase A is paused twice and Chase B once, so that one un-pause tells a pause count
             // from a plain flag.
             w.chases[0]->Pause();
             w.chases[0]->Pause();
             w.chases[1]->Pause();
         },
         "",
         [](MessageWorld &w) {
             EXPECT_TRUE(w.Paused(0)) << "paused twice, un-paused once";
             EXPECT_FALSE(w.Paused(1));
         }},
        {"stop step source", 0x80110013, MsgText("Periodic 1"),
         [](MessageWorld &w) { w.engine.Containers().StartStepSource(ORX::String("Periodic 1")); }, "",
         [](MessageWorld &w) {
             // The setup started the source, so finding it stopped is the message's doing. The
             // next case does the reverse and stops it first.
             EXPECT_FALSE(w.engine.Containers().FindStepSource(ORX::String("Periodic 1"))->IsRunning());
         }},
        {"start step source", 0x80110014, MsgText("Periodic 1"),
         [](MessageWorld &w) { w.engine.Containers().StopStepSource(ORX::String("Periodic 1")); }, "",
         [](MessageWorld &w) {
             EXPECT_TRUE(w.engine.Containers().FindStepSource(ORX::String("Periodic 1"))->IsRunning());
         }},
        {"step step source", 0x80110015, MsgText("Manual 3"), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.sinks[0]->steps, 0);
             // Only the named source steps: the sink on "Manual 3" hears one step and the one on
             // "Periodic 1" none.
             EXPECT_EQ(w.sinks[1]->steps, 1);
         }},
        {"step a step source no source has", 0x80110015, MsgText("Manual 9"), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.sinks[0]->steps, 0);
             EXPECT_EQ(w.sinks[1]->steps, 0);
         }},
        {"step all step sources", 0x80110016, MsgEmpty(), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.sinks[0]->steps, 1);
             EXPECT_EQ(w.sinks[1]->steps, 1);
             EXPECT_EQ(w.marked->steps, 1);
         }},
        {"step marked step sources", 0x80110017, MsgEmpty(), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.sinks[0]->steps, 0);
             EXPECT_EQ(w.sinks[1]->steps, 0);
             // The marked source is picked out by its second interface, IMarkedStepSource. The
             // sinks on the two built-in sources stay at 0.
             EXPECT_EQ(w.marked->steps, 1);
         }},
        {"0x80110021", 0x80110021, MsgEmpty(), [](MessageWorld &w) { w.Select({3}); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{3})); }},
        {"0x80110022", 0x80110022, MsgEmpty(), [](MessageWorld &w) { w.Select({3}); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{3})); }},
        {"button down", 0x80110018, MsgTextWord("Wing", 3), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.button->downs, 1);
             // The sum of the other two counts covers both at once, so a down that also counted as
             // an up or a press would fail here.
             EXPECT_EQ(w.button->ups + w.button->presses, 0);
         }},
        {"button up", 0x80110019, MsgTextWord("Wing", 3), kNoMsgSetup, "",
         [](MessageWorld &w) {
             EXPECT_EQ(w.button->ups, 1);
             EXPECT_EQ(w.button->downs + w.button->presses, 0);
         }},
        {"press button", 0x8011001a, MsgTextWord("Wing", 3), kNoMsgSetup, "",
         [](MessageWorld &w) {
             // A press has to arrive as one Press() call. An engine that sent Down() and Up() in
             // its place would fail both checks.
             EXPECT_EQ(w.button->presses, 1);
             EXPECT_EQ(w.button->downs + w.button->ups, 0);
         }},
        {"button down on a page no page has", 0x80110018, MsgTextWord("Desk", 3), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.button->downs, 0); }},
        {"button down past the buttons", 0x80110018, MsgTextWord("Wing", 32), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.button->downs, 0); }},
        {"new button page", 0x80110020, MsgText("Wing"), kNoMsgSetup, "Create new button page",
         [](MessageWorld &w) {
             IContainer *pages = w.engine.Pages().Buttons().Pages();
             DWORD count = 0;
             pages->GetCount(&count);
             ASSERT_EQ(count, 2u);
             COMPtr<IButtonPage> page;
             pages->GetItemAs(1, IButtonPage::iid, page.putVoid());
             ORX::String name;
             page->GetName(&name);
             EXPECT_NE(name.narrow(), "Wing") << "named apart from the page there";
         }},
        {"apply location", 0x80110030, MsgText("DSL"), [](MessageWorld &w) { w.Select({6, 7}); }, "Change mimic",
         [](MessageWorld &w) {
             w.Pass();
             // The pass delivers the high bytes of the stored position, 0x40 for pan and 0xC0 for
             // tilt, although only the intensity of channel 6 was selected.
             EXPECT_EQ(w.Pan(6), 0x40);
             EXPECT_EQ(w.Tilt(6), 0xC0);
             EXPECT_EQ(w.Pan(7), 0) << "the location holds nothing for channel 7";
         }},
        {"apply a location no location has", 0x80110030, MsgText("USR"), [](MessageWorld &w) { w.Select({6}); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Pan(6), 0); }},
        {"set sub. level DMX", 0x80110037, MsgWords({0, 99}), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(2), 99); }},
        {"set sub. level DMX 300", 0x80110037, MsgWords({31, 300}), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(33), 255); }},
        {"set sub. level DMX of submaster 32", 0x80110037, MsgWords({32, 100}), kNoMsgSetup, "",
         [](MessageWorld &w) {
             // Submasters run from 0 to 31, so 32 is the first one out of range. Every input fader
             // is checked, because a missing range check would move some other fader.
             for (DWORD n = 0; n < LightSourceTree::kInputFaderCount; ++n)
                 EXPECT_EQ(w.Fader(n), 0) << n;
         }},
        {"set sub. level 50 %", 0x80110038, MsgWords({1, 50}), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(3), 128); }},
        {"set sub. level 100 %", 0x80110038, MsgWords({1, 100}), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(3), 255); }},
        {"set sub. level 150 %", 0x80110038, MsgWords({1, 150}), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(3), 255); }},
        {"set sub. level 0 %", 0x80110038, MsgWords({1, 0}),
         [](MessageWorld &w) { w.engine.Messages().SetSubmasterLevel(1, 77); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(3), 0); }},
        {"set sub. level -20 %", 0x80110038, MsgSignedPair(1, -20),
         [](MessageWorld &w) { w.engine.Messages().SetSubmasterLevel(1, 77); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(3), 0); }},
        {"set sub. level % of submaster 40", 0x80110038, MsgWords({40, 50}), kNoMsgSetup, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Fader(42), 0); }},
        {"select every channel of a fixture type", 0x8011003b, MsgTextWord("Msg dimmer", 0xFFFFFFFF), kNoMsgSetup,
         "Change Mimic Selection",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{0, 1, 2, 3, 4, 5})); }},
        {"select a channel of a fixture type", 0x8011003b, MsgTextWord("Msg mover", 1), kNoMsgSetup,
         "Change Mimic Selection", [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{7})); }},
        {"select the channel at the type's channel count", 0x8011003b, MsgTextWord("Msg mover", 2),
         [](MessageWorld &w) { w.Select({3}); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{3})); }},
        {"select channels of a type no fixture has", 0x8011003b, MsgTextWord("Msg scroller", 0xFFFFFFFF),
         [](MessageWorld &w) { w.Select({3}); }, "",
         [](MessageWorld &w) { EXPECT_EQ(w.Selected(), (std::set<DWORD>{3})); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world for every row, so that selections, levels and pages from one message cannot
        // hide or cause a result in the next.
        MessageWorld w;
        c.setup(w);
        // Has to stand between setup and sending: an action left by the setup would otherwise be
        // taken for one made by the message.
        w.undo->Clear();
        // Expected even when the message finds nothing to act on, such as an unknown name. Handled
        // means that the engine took the message, not that something changed.
        EXPECT_EQ(w.Send(c.id, c.record), 1) << "handled";
        EXPECT_EQ(w.UndoName(), c.undoName);
        c.check(w);
    }
}

} // namespace

// A record that does not hold what a message takes (too few fields, a number for a text, a text for a
// number) changes nothing: a missing number is not read as 0, and a number is never taken for a text.
TEST_F(EngineMessagesTest, ARecordWithoutTheMessagesParametersChangesNothing)
{
    struct Case
    {
        const char *name;
        DWORD id;
        BinStruct record;
    };
    // Each row breaks its record in one way. In "set sub. level with one word", for example, the
    // submaster is there and the level is missing; read as 0, it would pull fader 2 down from 77.
    const Case cases[] = {
        {"select range without parameters", 0x8011000a, MsgEmpty()},
        {"select range with one word", 0x8011000a, MsgWords({1})},
        {"set sub. level with one word", 0x80110037, MsgWords({0})},
        {"set sub. level with a text", 0x80110037, MsgText("0")},
        {"set sub. level % with a text and a word", 0x80110038, MsgTextWord("0", 50)},
        {"load submaster page with a number", 0x80110002, MsgWords({0x1234})},
        {"new submaster page with a number", 0x80110001, MsgWords({0x1234})},
        {"button down with a number for the page", 0x80110018, MsgWords({3, 3})},
        {"button down without its number", 0x80110018, MsgText("Wing")},
        {"home channel without its channel", 0x80110032, MsgEmpty()},
        {"select group with a number", 0x80110039, MsgWords({0x1234})},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        MessageWorld w;
        // Every watched value starts away from what a zero or an empty record would give: page 0
        // is loaded, submaster 0 stands at 77 and channel 3 is selected. A parameter wrongly read
        // as 0 therefore shows up as a change.
        w.engine.Pages().LoadSubmasterPage(ORX::String("Act 1"));
        w.engine.Messages().SetSubmasterLevel(0, 77);
        w.Select({3});
        w.undo->Clear();
        EXPECT_EQ(w.Send(c.id, c.record), 1) << "handled all the same";
        EXPECT_EQ(w.UndoName(), "");
        EXPECT_EQ(w.Selected(), (std::set<DWORD>{3}));
        EXPECT_EQ(w.Fader(2), 77);
        EXPECT_EQ(w.engine.Pages().GetCurrentSubmasterPageIndex(), 0);
        EXPECT_EQ(w.Count(EngineContainers::kSubmasterPages), 2u);
        EXPECT_EQ(w.button->downs, 0);
        // The driver is written only during a pass, so without this one a mover homed by mistake
        // would still read 0.
        w.Pass();
        EXPECT_EQ(w.Pan(6), 0);
    }
}

namespace {

// A plot group kept with its levels brings them back over one second: half way at half a second, there at
// one second, whether the selection is kept or replaced.
TEST_F(EngineMessagesTest, APlotGroupWithLevelsFadesThemInOverOneSecond)
{
    struct Case
    {
        const char *name;
        DWORD id;
        BinStruct record;
        // The two messages differ here: selecting the group keeps channel 3 in the selection, and
        // selecting it alone with flag 0 drops channel 3.
        std::set<DWORD> selected;
    };
    const Case cases[] = {
        {"select group", 0x80110039, MsgText("Warm"), {1, 3, 4}},
        {"select plot group alone", 0x80110009, MsgTextWord("Warm", 0), {1, 4}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        MessageWorld w;
        w.Select({3});
        EXPECT_EQ(w.Send(c.id, c.record), 1);
        // One action covers the selection and the levels together and carries the name of the
        // levels, where a group without levels gives "Change Mimic Selection".
        EXPECT_EQ(w.UndoName(), "Set selected mimic levels");
        EXPECT_EQ(w.Selected(), c.selected);
        // Fifty passes are half a second. The exact midpoints would be 127.5 for channel 1 and 64
        // for channel 4; the bounds around them leave room for rounding while ruling out a jump to
        // the end or a fade not yet begun.
        for (int i = 0; i < 50; ++i)
            w.Pass();
        EXPECT_GT(w.Level(1), 100) << "half way";
        EXPECT_LT(w.Level(1), 155) << "half way";
        EXPECT_GT(w.Level(4), 40) << "half way";
        EXPECT_LT(w.Level(4), 90) << "half way";
        // Brings the total to 101 passes, the same as Second(), so the fade is over and the levels
        // must be exact.
        for (int i = 0; i < 51; ++i)
            w.Pass();
        EXPECT_EQ(w.Level(1), 255);
        EXPECT_EQ(w.Level(4), 128);
    }
}

// Loading no page ("<>") leaves every one of the 32 submasters without a scene and no page current.
TEST_F(EngineMessagesTest, NoPageEmptiesAll32Submasters)
{
    MessageWorld w;
    COMPtr<IContainer> entries;
    COMPtr<ISubMasterPage> page;
    // Position 1 is "Act 2". Its entries are filled before the page is loaded, so the load has a
    // scene for every submaster.
    w.engine.Pages().GetSubmasterPageContainer()->GetItemAs(1, ISubMasterPage::iid, page.putVoid());
    ASSERT_EQ(page->GetEntries(entries.put()), S_OK);
    std::vector<COMPtr<Scene>> scenes;
    // Each submaster gets a scene of its own, kept in scenes as well, so that the observers of
    // each can be counted at the end.
    for (DWORD i = 0; i < LightSourceTree::kSubmasterCount; ++i)
    {
        scenes.emplace_back(CreateScene(&w.engine.Channels()));
        COMPtr<ISceneCue> cue(new TestSceneCue(static_cast<IScene *>(scenes.back().get())));
        ASSERT_EQ(entries->Replace(i, cue.get()), S_OK);
    }
    EXPECT_EQ(w.Send(0x80110002, MsgText("Act 2")), 1);
    ASSERT_EQ(w.engine.Pages().GetCurrentSubmasterPageIndex(), 1);
    // Counts the submasters that have a cue at the moment of the call. It is used once after the
    // page is loaded and once after it is taken away.
    auto playing = [&w] {
        DWORD count = 0;
        for (DWORD i = 0; i < LightSourceTree::kSubmasterCount; ++i)
        {
            COMPtr<ISceneCue> cue;
            w.engine.Tree().GetSubmaster(i)->GetScene(cue.put());
            count += cue ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(playing(), 32u);
    // "<>" is not the name of a page in the show but is accepted as a choice, so the call reports
    // success.
    EXPECT_TRUE(w.engine.Pages().LoadSubmasterPageByName(ORX::String("<>")));
    EXPECT_EQ(playing(), 0u);
    // -1 stands for no current page; 0 would be "Act 1".
    EXPECT_EQ(w.engine.Pages().GetCurrentSubmasterPageIndex(), -1);
    // Clearing a submaster must also take its observer off the scene. One left behind would keep
    // the count above 0.
    for (const COMPtr<Scene> &scene : scenes)
        EXPECT_EQ(scene->ObserverCount(), 0);
}

} // namespace

namespace {

// Hears the messages offered to the framework's pre-processors, and takes none.
class OfferedMessages final : public ComObject<IMessageHandler>
{
public:
    // Notes the id and the first text of each message. The record is copied before it is read, and
    // a first field that is not a text is noted as an empty string.
    LONG HandleMessage(IMessage *message) override
    {
        ZAFId id = 0;
        message->GetId(&id);
        void *record = nullptr;
        message->GetData(&record);
        const BinStruct fields = BinStruct::CopyOf(record);
        const ORX::String *text = fields.GetString(0);
        heard.push_back({id, text ? text->narrow() : std::string()});
        // Returning 0 says that the message was not taken, so this listener does not stop it on
        // its way.
        return 0;
    }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }
    std::vector<std::pair<ZAFId, std::string>> heard;
};

// A change of a page chooser is offered to the framework's pre-processors as a message of the chooser's
// id with its value, so that macro recording hears it; pages added, which rebuild the choices, are not.
TEST_F(EngineMessagesTest, AChooserChangeIsOfferedForMacroRecording)
{
    // One world serves all the cases, so their order counts: "Act 2" is chosen first, which makes
    // loading "Act 1" after it a real change that has to be offered.
    MessageWorld w;
    COMPtr<OfferedMessages> offered(new OfferedMessages);
    // From here on the listener hears what is offered, after the world has been built, so the
    // pages made by its constructor are not in the list.
    ASSERT_EQ(GetMessageProcessor()->AddProcessor(offered.get()), S_OK);
    struct Case
    {
        const char *name;
        std::function<void()> change;
        std::vector<std::pair<ZAFId, std::string>> heard;
    };
    const Case cases[] = {
        {"submaster page chosen",
         [&w] { w.engine.Pages().GetSubPages()->SetText(ORX::String("Act 2"), 0); },
         {{0x80118026, "Act 2"}}},
        {"submaster page loaded by name",
         [&w] { w.engine.Pages().LoadSubmasterPage(ORX::String("Act 1")); },
         {{0x80118026, "Act 1"}}},
        {"a page added",
         [&w] { Do(w.engine.Pages().CreateAddSubmasterPageAction(ORX::String("Act 3")).get()); },
         {}},
        {"button page chosen",
         [&w] { w.engine.Pages().Buttons().LoadPage(ORX::String("Wing")); },
         {{0x80118028, "Wing"}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the list before each change, so that a case sees only the messages its own
        // change caused.
        offered->heard.clear();
        c.change();
        // Compares the whole list, so a change offered twice fails as well as one not offered. For
        // the added page the list must stay empty.
        EXPECT_EQ(offered->heard, c.heard);
    }
    // The processor belongs to the framework and not to the world, so the listener is taken off
    // here; otherwise it would stay registered while later tests run.
    GetMessageProcessor()->RemoveProcessor(offered.get());
}

} // namespace

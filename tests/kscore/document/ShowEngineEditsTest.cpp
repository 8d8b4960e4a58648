// The show's engine edits: channels organised, moved and named, effects and submaster pages added and
// removed, profiles set and attributes cleared, each one step of the show's history that Undo takes back
// and Redo does again; an edit the engine refuses leaves the history alone. The current object is
// announced and, with the preview on, a light source among it plays in the output at full level until
// another object replaces it or the preview goes; neither is an undoable step.

#include "kscore/document/ShowEngineEdits.h"
#include "kscore/model/Profile.h"
#include "tests/kscore/engine/EngineShows.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The show's subject as the edits announce on it: every notice with its data.
class NoticeLog final : public ComObject<ISubject>
{
public:
    HRESULT Notify(DWORD eventId, void *data) override
    {
        notices.emplace_back(eventId, data);
        return S_OK;
    }
    HRESULT Attach(IObserver *) override { return S_OK; }
    HRESULT Detach(IObserver *) override { return S_OK; }
    HRESULT Subscribe(IObserver *, DWORD, DWORD) override { return S_OK; }
    // The data pointers are kept as given, without a reference, so they serve for comparing
    // addresses only.
    std::vector<std::pair<DWORD, void *>> notices;
};

// Something that can be the current object without being a light source.
class PlainObject final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override { return S_OK; }
};

// Six dimmers on channels 0 to 5 (dimmers 50 to 55) and a mover on channel 6 (intensity at 60, a 16-bit
// pan at 61 and 62).
class ShowEngineEditsTest : public FixtureShowTest
{
protected:
    void SetUp() override
    {
        FixtureShowTest::SetUp();
        dimmers = MakePatchFixture(EditDimmer(), 6, 50);
        mover = MakePatchFixture(PanLight(), 1, 60);
        // The order of the list decides the channels: the six dimmers take 0 to 5 and the mover
        // gets 6, which the assertion below confirms.
        AddToShow({dimmers.get(), mover.get()});
        ASSERT_TRUE(engine.Channels().IsChannelAllocated(6));
    }
    // The order matters: Close takes a preview still playing out of the root, then the history
    // drops its steps, and only then does the base tear down what both worked on. Some tests have
    // closed the edits already, so Close must bear being called twice.
    void TearDown() override
    {
        edits.Close();
        history->Clear();
        FixtureShowTest::TearDown();
    }
    // The clock moves on by one period before each pass, so changes that take time can progress; a
    // bare RunPass leaves the time where it is.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(EnginePass::kPassPeriodMicros);
            engine.Pass().RunPass();
        }
    }
    std::string Undoable() { return UndoName(history.get()); }
    // What the edits change, as text: the channel order and names, the effects, the submaster pages, the
    // profiles of channel 2's and channel 3's intensities.
    std::string ShowState()
    {
        std::ostringstream out;
        const std::vector<DWORD> numbering = engine.Channels().GetChannelNumbering();
        // Ten entries cover the seven patched channels and three free ones, among them channel 9,
        // where the MoveChannel case moves to. A free channel prints its numbering entry without a
        // name. The numbering must have at least ten entries, as the index is not checked.
        for (DWORD c = 0; c < 10; ++c)
        {
            out << numbering[c];
            if (IChannel *channel = engine.Channels().GetChannel(c))
            {
                ORX::String name;
                channel->GetName(&name);
                out << ":" << name.narrow();
            }
            out << " ";
        }
        out << "| effects " << Count(engine.Containers().Get(EngineContainers::kEffects)) << " | pages";
        IContainer *pages = engine.Pages().GetSubmasterPageContainer();
        for (DWORD i = 0; i < Count(pages); ++i)
        {
            COMPtr<ISubMasterPage> page;
            pages->GetItemAs(i, ISubMasterPage::iid, page.putVoid());
            ORX::String name;
            page->GetName(&name);
            out << " " << name.narrow();
        }
        // The profile is printed as its address, so the text tells which object is set, not what
        // it contains. That is enough to compare states within one run, where the profile stays
        // alive.
        for (DWORD c : {2u, 3u})
            out << " | profile " << c << " "
                << engine.Tree().GetMimic().GetAttributeProfile(c, kAttributeIntensity).get();
        return out.str();
    }
    static DWORD Count(IContainer *container)
    {
        // Stays 0 for a null container, so the callers need not check whether the effects or pages
        // exist.
        DWORD count = 0;
        if (container)
            container->GetCount(&count);
        return count;
    }
    COMPtr<Scene> SceneLighting(DWORD channel, BYTE level)
    {
        COMPtr<Scene> scene(CreateScene(&engine.Channels()));
        scene->SetLevelByIndex(channel, level);
        return scene;
    }
    // Names the one interface under which a scene is added to the root, looked up in it and
    // removed from it.
    ILightSource *AsSource(Scene *scene) { return static_cast<ILightSource *>(scene); }
    bool PlaysInRoot(Scene *scene)
    {
        // Starts at 0, so a failed call reads as not playing.
        WORD has = 0;
        engine.Tree().Root().HasChild(AsSource(scene), &has);
        return has != 0;
    }

    COMPtr<IFixture> dimmers;
    COMPtr<IFixture> mover;
    COMPtr<IUndoHistory> history{new ZAFExecutor};
    COMPtr<NoticeLog> log{new NoticeLog};
    // Declared last because it is built from the engine, the history and the log, and so it is
    // destroyed before the history and the log.
    ShowEngineEdits edits{engine, history.get(), log.get()};
};

TEST_F(ShowEngineEditsTest, EachEditIsOneStepThatUndoTakesBackAndRedoDoesAgain)
{
    COMPtr<Profile> half(new Profile(50));
    COMPtr<Scene> effect(CreateSceneEffect(&engine.Channels(), nullptr));
    // Named before any edit, because the undo names expected below contain the effect's name.
    effect->SetName("Glow");
    // Borrowed: the effect above holds the reference for the whole test.
    IUnknown *effectObject = static_cast<IScene *>(effect.get());
    const std::vector<DWORD> numbering = engine.Channels().GetChannelNumbering();
    // Only the seven patched entries are turned round, so an order of 0 to 6 becomes 6 to 0. The
    // rest is filled with kNoIndex, which gives the new order the same length as the old.
    std::vector<DWORD> reversed(numbering.begin(), numbering.begin() + 7);
    std::reverse(reversed.begin(), reversed.end());
    reversed.resize(numbering.size(), kNoIndex);

    struct Case
    {
        const char *name;
        std::function<void()> before;
        std::function<HRESULT()> edit;
        const char *undoName;
    };
    // Gives edits without a result the table's signature. Their S_OK is made here and proves
    // nothing, so for them the comparison of states and the undo name carry the test.
    const auto done = [](const std::function<void()> &call) {
        return [call] {
            call();
            return S_OK;
        };
    };
    // All cases run on one show, and what a before step adds is not undone: the effect and the
    // page "Main" stay once their delete cases have run. The cases that add them must therefore
    // come earlier in the table.
    const Case cases[] = {
        {"OrganizeChannels", nullptr, done([&] { edits.OrganizeChannels(reversed); }), "Organize channels"},
        {"MoveChannel", nullptr, done([&] { edits.MoveChannel(4, 9); }), "Organize channels"},
        {"SetChannelName", nullptr, done([&] { edits.SetChannelName(1, ORX::String("Left")); }),
         "Set channel names"},
        {"SetChannelNames", nullptr, done([&] {
             edits.SetChannelNames({0, 5}, {ORX::String("Front"), ORX::String("Back")});
         }),
         "Set channel names"},
        {"AddEffect", nullptr, [&] { return edits.AddEffect(effectObject); }, "Add Effect: Glow"},
        {"DeleteEffect", [&] { ASSERT_EQ(edits.AddEffect(effectObject), S_OK); },
         [&] { return edits.DeleteEffect(effectObject); }, "Delete Effect: Glow"},
        {"CreateSubmasterPage", nullptr, [&] { return edits.CreateSubmasterPage(ORX::String("Main")); },
         "Create Submaster Page"},
        {"RemoveSubmasterPage", [&] { ASSERT_EQ(edits.CreateSubmasterPage(ORX::String("Main")), S_OK); },
         [&] { return edits.RemoveSubmasterPage(ORX::String("Main")); }, "Remove Submaster Page"},
        {"SetAttributeProfile", nullptr,
         [&] { return edits.SetAttributeProfile(MakeAttributeKey(2, kAttributeIntensity), half.get()); },
         "Change Channel/Attribute profiles"},
        {"SetSelectionProfile",
         [&] {
             // A failed assertion in here leaves only this lambda, and the case still runs on. The
             // selection is made before the snapshot, so only the profile change separates the two
             // states.
             ASSERT_EQ(
                 engine.ChannelMimic().SelectRange(2, 4, kAttributeIntensity, kAttributeIntensity + 1, true),
                 S_OK);
         },
         [&] { return edits.SetSelectionProfile(half.get()); }, "Change Channel/Attribute profiles"},
    };
    for (const Case &c : cases)
    {
        if (c.before)
            c.before();
        // Drops the steps the preparation made, so that an empty history after a single Undo
        // proves the edit was one step.
        history->Clear();
        const std::string before = ShowState();
        EXPECT_EQ(c.edit(), S_OK) << c.name;
        const std::string after = ShowState();
        // Guards the checks below: an edit that changed nothing would pass the undone and redone
        // comparisons trivially.
        EXPECT_NE(after, before) << c.name;
        EXPECT_EQ(Undoable(), c.undoName) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(ShowState(), before) << c.name << ": undone";
        // Compared with S_FALSE itself, since S_FALSE is a success code and a test for success
        // would not tell it from S_OK.
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name << ": one step";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(ShowState(), after) << c.name << ": redone";
        // Undone once more after the Redo, so the next case starts without this edit.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
    }
}

TEST_F(ShowEngineEditsTest, PagesAreFoundByTheirWholeName)
{
    ASSERT_EQ(edits.CreateSubmasterPage(ORX::String("Main")), S_OK);
    const struct
    {
        const char *name;
        // A shorter name, one with a trailing space and an empty one must each miss, which rules
        // out matching by prefix or trimming.
        bool has;
    } cases[] = {{"Main", true}, {"Mai", false}, {"Main ", false}, {"", false}, {"Other", false}};
    for (const auto &c : cases)
        EXPECT_EQ(edits.HasSubmasterPage(ORX::String(c.name)), c.has) << "\"" << c.name << "\"";
}

TEST_F(ShowEngineEditsTest, AnEditTheEngineRefusesLeavesTheHistoryAlone)
{
    // Created on the show's channels but never added, so it is a valid effect that the effects
    // container does not hold.
    COMPtr<Scene> stray(CreateSceneEffect(&engine.Channels(), nullptr));
    struct Case
    {
        const char *name;
        std::function<HRESULT()> edit;
        HRESULT result;
    };
    const Case cases[] = {
        {"deleting an effect that is not among the effects",
         [&] { return edits.DeleteEffect(static_cast<IScene *>(stray.get())); }, S_FALSE},
        {"removing a page no page is named", [&] { return edits.RemoveSubmasterPage(ORX::String("None")); },
         S_FALSE},
        {"moving a channel onto one in use",
         [&] {
             // MoveChannel reports no result, so the lambda supplies the expected one, and the
             // refusal shows only in the history and the state. The same goes for the case after
             // it.
             edits.MoveChannel(1, 2);
             return S_FALSE;
         },
         S_FALSE},
        {"moving a free channel",
         [&] {
             // Channel 20 lies beyond the ten entries ShowState prints, so here the empty history
             // is what shows the refusal.
             edits.MoveChannel(20, 21);
             return S_FALSE;
         },
         S_FALSE},
        {"a profile for a channel the map lacks",
         [&] { return edits.SetAttributeProfile(MakeAttributeKey(40, kAttributeIntensity), nullptr); },
         S_FALSE},
    };
    // Taken once for all cases, so a change left behind by one of them would fail those after it
    // as well.
    const std::string before = ShowState();
    for (const Case &c : cases)
    {
        EXPECT_EQ(c.edit(), c.result) << c.name;
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
        EXPECT_EQ(ShowState(), before) << c.name;
    }
}

TEST_F(ShowEngineEditsTest, ClearAttributesTakesEveryNonIntensityLevelToZeroAndKeepsTheIntensities)
{
    Mimic &mimic = engine.Tree().GetMimic();
    mimic.SelectChannel(0);
    mimic.SetToValue(100, false);
    // Of the 16-bit value 0x8000 the high byte, 0x80, comes out at 62. The other byte is 0 before
    // and after the clearing and would tell nothing, so only 62 is watched.
    SetRaw(6, kAttributePan, 0x8000);
    engine.Pass().RunPass();
    ASSERT_EQ(driver.Level(50), 255);
    ASSERT_EQ(driver.Level(62), 0x80);
    // Leaves ClearAttributes as the only step, so the Undo below cannot take back one of the
    // levels set above.
    history->Clear();

    EXPECT_EQ(edits.ClearAttributes(), S_OK);
    EXPECT_EQ(Undoable(), "Set selected mimic levels");
    // The cleared level is given 120 passes of running clock to settle before it is read, and so
    // is the level that Undo brings back.
    Passes(120);
    EXPECT_EQ(driver.Level(62), 0) << "the pan cleared";
    EXPECT_EQ(driver.Level(50), 255) << "the intensity kept";
    ASSERT_EQ(history->Undo(), S_OK);
    Passes(120);
    EXPECT_EQ(driver.Level(62), 0x80);
}

TEST_F(ShowEngineEditsTest, ThePreviewPlaysTheCurrentLightSourceAtFullUntilReplacedOrSwitchedOff)
{
    COMPtr<Scene> first = SceneLighting(0, 255);
    COMPtr<Scene> second = SceneLighting(1, 255);
    COMPtr<PlainObject> plain(new PlainObject);
    // The notice is expected to carry the object's IUnknown, the pointer by which COM tells
    // objects apart, not the IScene pointer passed in. The temporary COMPtr releases its reference
    // at once, and the pointer stays valid because the scene is held above.
    IUnknown *firstObject = COMPtr<IUnknown>(static_cast<IScene *>(first.get()), IID_IUnknown).get();
    // Runs a pass first, so the levels read reflect the latest edit. DMX 50 and 51 are channels 0
    // and 1, so the first scene reads as 255, 0 and the second as 0, 255.
    const auto lit = [&] {
        engine.Pass().RunPass();
        return std::make_pair(driver.Level(50), driver.Level(51));
    };
    using Lit = std::pair<BYTE, BYTE>;

    edits.SetPreview(true);
    EXPECT_TRUE(edits.IsPreviewOn());
    EXPECT_EQ(edits.GetPreviewLightSource(), nullptr) << "no current object";
    EXPECT_EQ(lit(), (Lit{0, 0}));

    edits.SetCurrentObject(static_cast<IScene *>(first.get()));
    // One notice only: switching the preview on before this sent none.
    ASSERT_EQ(log->notices.size(), 1u);
    EXPECT_EQ(log->notices[0].first, CurrentObjectChangedMsgId());
    EXPECT_EQ(log->notices[0].second, firstObject);
    EXPECT_TRUE(PlaysInRoot(first.get()));
    EXPECT_EQ(lit(), (Lit{255, 0})) << "the first scene at full";

    edits.SetCurrentObject(static_cast<IScene *>(second.get()));
    // The old source must leave the root as the new one enters; if both stayed, the output would
    // read 255, 255.
    EXPECT_FALSE(PlaysInRoot(first.get()));
    EXPECT_TRUE(PlaysInRoot(second.get()));
    EXPECT_EQ(lit(), (Lit{0, 255})) << "replaced";

    edits.SetCurrentObject(nullptr);
    // The current object and the preview part ways here: there is no current object any more, yet
    // the second scene plays on.
    EXPECT_EQ(edits.GetCurrentObject(), nullptr);
    EXPECT_EQ(lit(), (Lit{0, 255})) << "no object leaves the preview";

    // Unlike null, a real object takes the preview over even when it has nothing to play, so the
    // second scene goes out.
    edits.SetCurrentObject(static_cast<IObserver *>(plain.get()));
    EXPECT_EQ(lit(), (Lit{0, 0})) << "an object that is no light source hides it";

    edits.SetCurrentObject(static_cast<IScene *>(first.get()));
    EXPECT_EQ(lit(), (Lit{255, 0}));
    edits.SetPreview(false);
    EXPECT_FALSE(PlaysInRoot(first.get()));
    EXPECT_EQ(lit(), (Lit{0, 0})) << "switched off";
    EXPECT_EQ(edits.GetCurrentObject(), firstObject) << "the current object stays";
    edits.SetPreview(true);
    EXPECT_EQ(lit(), (Lit{255, 0})) << "on again: the current object";

    // Five calls of SetCurrentObject, the one with null included, give five notices; the three
    // calls of SetPreview give none.
    EXPECT_EQ(log->notices.size(), 5u);
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "neither is an undoable step";

    // The preview is on and playing at this point, so this shows that Close itself takes the
    // source out of the root.
    edits.Close();
    EXPECT_FALSE(PlaysInRoot(first.get()));
    EXPECT_EQ(lit(), (Lit{0, 0})) << "the show closed";
}

// A source the output plays already (here a scene the root holds) is shown by the preview as it is, and
// the preview going does not take it out of the output.
TEST_F(ShowEngineEditsTest, ThePreviewLeavesASourceTheOutputAlreadyPlays)
{
    COMPtr<Scene> playing = SceneLighting(2, 255);
    // The test adds this scene to the root itself, ahead of the preview, so the edits find it
    // playing already.
    ASSERT_EQ(engine.Tree().Root().AddChild(AsSource(playing.get()), 255), S_OK);
    edits.SetPreview(true);
    edits.SetCurrentObject(static_cast<IScene *>(playing.get()));
    // The preview does not claim a source it did not add, so switching it off has nothing to
    // remove.
    EXPECT_EQ(edits.GetPreviewLightSource(), nullptr);
    edits.SetPreview(false);
    EXPECT_TRUE(PlaysInRoot(playing.get()));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(52), 255);

    edits.SetPreview(true);
    // The test keeps no reference to this second scene, which serves only to push the first one
    // out of the preview.
    edits.SetCurrentObject(static_cast<IScene *>(SceneLighting(3, 255).get()));
    EXPECT_TRUE(PlaysInRoot(playing.get())) << "replaced by another preview";
    // Whoever added the scene takes it out: the edits leave it in the root, so the test removes
    // it.
    engine.Tree().Root().RemoveChild(AsSource(playing.get()));
}

TEST_F(ShowEngineEditsTest, AfterTheCloseTheEditsDoNothing)
{
    edits.Close();
    // The null argument does not matter here: a closed object answers E_UNEXPECTED whatever it is
    // given.
    EXPECT_EQ(edits.AddEffect(nullptr), E_UNEXPECTED);
    EXPECT_EQ(edits.CreateSubmasterPage(ORX::String("Main")), E_UNEXPECTED);
    EXPECT_FALSE(edits.HasSubmasterPage(ORX::String("Main")));
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

} // namespace

// The show's face of the mimic: its level and selection changes are steps of the show's undo history
// (the show makes it the engine's executor), it answers for the show that holds it, the capture of dark
// channels goes on with the last output when the engine thread renders nothing, and once the engine has
// gone with the show's close it does nothing.

#include "kscore/document/ShowMimicFace.h"
#include "kscore/model/AttributeValues.h"
#include "tests/kscore/engine/EngineShows.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Stands in for the show: the object the face answers for.
class ShowStandIn final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override { return S_OK; }
};

class ShowMimicFaceTest : public CommandShowTest
{
protected:
    COMPtr<ShowStandIn> show{new ShowStandIn};
    ShowMimicFace face{static_cast<IObserver *>(show.get()), engine.ChannelMimic()};
};

TEST_F(ShowMimicFaceTest, SelectionAndLevelChangesAreStepsOfTheShowsUndoHistory)
{
    struct Case
    {
        const char *name;
        std::function<HRESULT()> change;
        const char *undoName;
        std::set<DWORD> selectedAfter;
        std::vector<BYTE> levelsAfter;
    };
    // Before each case: channels 1 and 4 selected and held at half.
    const std::set<DWORD> before{1, 4};
    const std::vector<BYTE> halfBefore = LevelsOf(before, 128);
    std::vector<BYTE> sixFull = halfBefore;
    sixFull[6] = 255;
    const Case cases[] = {
        {"SelectAll",
         [&] { return face.SelectAll(); },
         "Change Mimic Selection",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         halfBefore},
        {"UnselectAll", [&] { return face.UnselectAll(); }, "Change Mimic Selection", {}, halfBefore},
        {"SelectRange",
         [&] { return face.SelectRange(6, 8, kAttributeIntensity, kAttributeIntensity + 1, true); },
         "Change Mimic Selection",
         {1, 4, 6, 7},
         halfBefore},
        {"AdjustFixed", [&] { return face.AdjustFixed(10, false); }, "Adjust Mimic", before,
         LevelsOf(before, 153)},
        {"SetToValue", [&] { return face.SetToValue(100, false); }, "Adjust Mimic", before,
         LevelsOf(before, 255)},
        {"RemDim", [&] { return face.RemDim(2, 200, false); }, "Rem Dim", {2}, LevelsOf({2}, 200)},
        {"ReleaseSelected", [&] { return face.ReleaseSelected(); }, "Revert Selected", before,
         LevelsOf({}, 0)},
        // The action made for channel 7's intensity (attribute 6 of this map) at full, run by the caller.
        {"MakeSetLevelsAction",
         [&] {
             COMPtr<IAction> action;
             if (face.MakeSetLevelsAction({{6, 0xFFFFFFFF}}, action.put()) != S_OK || !action)
                 return E_FAIL;
             return History()->Execute(action.get());
         },
         "Set selected mimic levels",
         {1, 4, 6},
         sixFull},
    };
    for (const Case &c : cases)
    {
        Clean();
        // The history answers S_FALSE for every action it keeps: what an operation did shows in the show.
        face.SelectRange(1, 2, kAttributeIntensity, kAttributeIntensity + 1, true);
        face.SelectRange(4, 5, kAttributeIntensity, kAttributeIntensity + 1, true);
        face.SetToValue(50, false);
        Passes(120);
        ASSERT_EQ(Levels(), halfBefore) << c.name;
        History()->Clear();

        EXPECT_FALSE(FAILED(c.change())) << c.name;
        Passes(120);
        EXPECT_EQ(UndoName(History()), c.undoName) << c.name;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name;
        EXPECT_EQ(Levels(), c.levelsAfter) << c.name;

        ASSERT_EQ(History()->Undo(), S_OK) << c.name;
        Passes(120);
        EXPECT_EQ(Selected(), before) << c.name << ": undone";
        EXPECT_EQ(Levels(), halfBefore) << c.name << ": undone";
        EXPECT_EQ(History()->CanUndo(), S_FALSE) << c.name << ": one step";
    }
}

TEST_F(ShowMimicFaceTest, TheFaceAnswersForTheShowAndGoesOnToTheEnginesMimic)
{
    COMPtr<IUnknown> identity;
    ASSERT_EQ(face.QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
    EXPECT_EQ(identity.get(), RawIdentity(static_cast<IObserver *>(show.get())));
    const ULONG held = face.AddRef();
    EXPECT_EQ(show->AddRef(), held + 1) << "one count, the show's";
    show->Release();
    face.Release();

    EXPECT_EQ(face.GetChannelCount(), kChannels);
    // Channels are numbered from 1 on the command line.
    ORX::String line("4*50");
    EXPECT_EQ(face.ExecuteCommand(&line, 1), S_OK);
    Passes(120);
    EXPECT_EQ(driver.Level(kFirstDimmer + 3), 128) << "the engine's command line";
    EXPECT_EQ(UndoName(History()), "Set selected mimic levels");
    EXPECT_TRUE(face.IsAttributeSelected(3, kAttributeIntensity));
    EXPECT_TRUE(face.IsControlled(3, kAttributeIntensity));
    std::vector<DWORD> channels;
    ASSERT_EQ(face.GetSelectedChannels(&channels), S_OK);
    EXPECT_EQ(channels, std::vector<DWORD>{3});
}

TEST_F(ShowMimicFaceTest, TheStepsToTheNextAndPreviousChannelAreTheShowsMessages)
{
    engine.Tree().GetMimic().SelectChannel(3);
    // Without a sender the face steps the mimic itself.
    face.SelectNext();
    EXPECT_EQ(Selected(), std::set<DWORD>{4});
    face.SelectPrevious();
    EXPECT_EQ(Selected(), std::set<DWORD>{3});

    std::vector<DWORD> sent;
    face.SetMessageSender([&](DWORD id) {
        sent.push_back(id);
        return S_OK;
    });
    EXPECT_EQ(face.SelectNext(), S_OK);
    EXPECT_EQ(face.SelectPrevious(), S_OK);
    EXPECT_EQ(sent, (std::vector<DWORD>{0x8011002D, 0x8011002E}));
    EXPECT_EQ(Selected(), std::set<DWORD>{3}) << "the engine handles the messages";
}

TEST_F(ShowMimicFaceTest, AfterTheEngineHasGoneTheFaceDoesNothing)
{
    face.Detach();
    EXPECT_FALSE(face.IsAttached());
    EXPECT_EQ(face.SelectAll(), E_UNEXPECTED);
    EXPECT_EQ(face.GetChannelCount(), 0u);
    EXPECT_FALSE(face.HasAttribute(0, kAttributeIntensity));
    IMimicState *state = nullptr;
    EXPECT_EQ(face.SaveState(&state), E_UNEXPECTED);
    EXPECT_EQ(state, nullptr);
    COMPtr<IAction> action;
    EXPECT_EQ(face.MakeSetLevelsAction({{0, 0xFFFFFFFF}}, action.put()), E_UNEXPECTED);
    EXPECT_FALSE(action);
    EXPECT_TRUE(Selected().empty()) << "the engine's mimic is untouched";
    EXPECT_EQ(History()->CanUndo(), S_FALSE);
}

// Movers: intensity, then a 16-bit pan on the next two dimmers.
class ShowMimicCaptureTest : public EngineShowTest
{
protected:
    void SetUp() override
    {
        EngineShowTest::SetUp();
        Light(PanLight(), 0, 0);
        Light(PanLight(), 3, 1);
        engine.Edits().RebuildChannelLayout();
        Drive(&driver, 0);
    }
    void TearDown() override { engine.Shutdown(); }
    // Both movers with the pan, both dark.
    SceneDataPtr Look(WORD pan)
    {
        SceneDataPtr look(SceneData::Create(&engine.Channels()));
        AttributeValues values(nullptr, look.get());
        for (DWORD c = 0; c < 2; ++c)
            values.GetAttributeRef(c, kAttributePan).SetRaw(pan);
        return look;
    }

    COMPtr<ShowStandIn> show{new ShowStandIn};
    ShowMimicFace face{static_cast<IObserver *>(show.get()), engine.ChannelMimic()};
};

// The engine thread is not running: no fresh render comes, and the capture goes on with the last one, in
// which mover 0 is lit and mover 1 dark.
TEST_F(ShowMimicCaptureTest, CaptureLevelsWithTheEngineThreadStoppedGoesOnWithTheLastOutput)
{
    ASSERT_FALSE(engine.Pass().IsThreadRunning());
    MimicPercent(0, 100);
    engine.Pass().RunPass();
    ASSERT_EQ(driver.Level(0), 255);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(face.PresetDarkChannels(*Look(0x4321)), S_OK);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Generous, for a loaded machine that holds the test up: the bound is a quarter of a second; without one
    // the call never returns.
    EXPECT_LT(waited, std::chrono::seconds(60));

    EXPECT_FALSE(face.IsControlled(0, kAttributePan)) << "lit in the last output";
    EXPECT_TRUE(face.IsControlled(1, kAttributePan)) << "dark in the last output";
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(4), 0x21);
    EXPECT_EQ(driver.Level(5), 0x43);
    EXPECT_EQ(driver.Level(1), 0) << "mover 0's pan is the tree's";
}

} // namespace

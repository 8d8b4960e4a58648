// The show document's mimic face, clipboard, palette and engine edits as a show made through the document
// manager answers them: each change is a step of the show's own undo history, the protection level
// refuses the clipboard, palette and fixture-type edits with 1, and after Close the faces do nothing.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/ShowEngineEdits.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

// Each test starts from an empty undo history, so UndoName and CanUndo speak only of the edits the
// test itself makes. The helpers build scenes with a single lit channel and read results back from
// the engine, the scene or the palette, so a check does not rest on an edit's return value alone.
class ShowFacesTest : public CueShow
{
protected:
    void SetUp() override
    {
        // The base goes first, as the document used next comes from it; the Clear below drops any
        // steps left by the setup.
        CueShow::SetUp();
        ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
        ASSERT_TRUE(history);
        history->Clear();
    }
    // Reads the engine's mimic tree and not the show's face, so a change made through the face is
    // seen to have reached the engine. Only intensity on channel indexes 0 to 5 is looked at.
    std::set<DWORD> Selected()
    {
        std::set<DWORD> selected;
        for (DWORD c = 0; c < 6; ++c)
            if (engine.Tree().GetMimic().IsAttributeSelected(c, kAttributeIntensity))
                selected.insert(c);
        return selected;
    }
    std::string UndoName()
    {
        ORX::String name;
        // Compared with S_OK and not tested for success, so S_FALSE also gives the empty string.
        return history->GetUndoName(&name) == S_OK ? name.narrow() : std::string();
    }
    COMPtr<IScene> SceneOf(DWORD channel, BYTE level)
    {
        COMPtr<IScene> scene(static_cast<IScene *>(CreateScene(&engine.Channels())));
        scene->SetLevelByIndex(channel, level);
        return scene;
    }
    // A failed lookup leaves the preset 0, so an expected 0 does not tell a channel at zero from
    // one the scene lacks.
    static BYTE LevelOf(IScene *scene, DWORD channel)
    {
        BYTE level = 0;
        scene->GetLevelByIndex(channel, &level);
        return level;
    }
    // PasteToScenes takes its targets as a container, so a single scene is wrapped in one.
    COMPtr<IContainer> ContainerOf(IUnknown *object)
    {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        container->Append(object);
        return container;
    }
    DWORD PaletteCount()
    {
        DWORD count = 0;
        show->GetCuePalette()->GetCount(&count);
        return count;
    }

    COMPtr<IUndoHistory> history;
};

TEST_F(ShowFacesTest, TheMimicFaceIsTheShowsAndItsChangesAreStepsOfTheShowsUndoHistory)
{
    IChannelMimic *mimic = show->GetChannelMimic();
    ASSERT_NE(mimic, nullptr);
    EXPECT_NE(mimic, static_cast<IChannelMimic *>(&engine.ChannelMimic())) << "the show's own face";
    COMPtr<IUnknown> identity;
    // COM gives one IUnknown pointer per object whichever interface is asked, so equal pointers
    // prove the face is part of the show object and not a separate helper.
    ASSERT_EQ(mimic->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
    EXPECT_EQ(identity.get(), COMPtr<IUnknown>(show.get(), IID_IUnknown).get());

    // Selected on the engine directly, so there is an earlier selection for the undo of SelectAll
    // to bring back: {2}, not an empty set.
    engine.Tree().GetMimic().SelectChannel(2);
    mimic->SelectAll();
    EXPECT_EQ(Selected(), (std::set<DWORD>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(UndoName(), "Change Mimic Selection");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Selected(), std::set<DWORD>{2}) << "SelectAll undone";

    // The undo left channel 2 selected, which drives output 12. Fifty percent of 255 is 127.5,
    // expected as 128.
    mimic->AdjustFixed(50, false);
    Passes(120);
    EXPECT_EQ(UndoName(), "Adjust Mimic");
    EXPECT_EQ(driver.Level(12), 128);
    ASSERT_EQ(history->Undo(), S_OK);
    Passes(2);
    EXPECT_EQ(driver.Level(12), 0) << "Adjust undone";

    // The step is a message to the show, which its engine handles.
    mimic->SelectNext();
    // The undone adjustment left the selection at {2}, so the next channel is 3.
    EXPECT_EQ(Selected(), std::set<DWORD>{3});
}

TEST_F(ShowFacesTest, TheClipboardAndThePaletteAreTheShowsWithUndo)
{
    COMPtr<IKestraneClipboard> clipboard = QueryAs<IKestraneClipboard>(show.get());
    ASSERT_TRUE(clipboard);
    COMPtr<IScene> first = SceneOf(0, 100);
    COMPtr<IScene> second = SceneOf(1, 200);
    ASSERT_EQ(show->CopySceneToClipboard(first.get(), true, true), S_OK);
    ASSERT_EQ(show->CopySceneToClipboard(second.get(), true, true), S_OK);
    // Takes back only the second copy. The scenes light different channels, so the paste below
    // shows which one is current: 100 on channel 0 and nothing on channel 1.
    ASSERT_EQ(history->Undo(), S_OK);

    // The target starts with a level the copied scene lacks. Channel 5 reading 0 after the paste
    // shows that pasting replaces the levels and does not merge them, and the undo must bring the
    // 50 back.
    COMPtr<IScene> target = SceneOf(5, 50);
    ASSERT_EQ(show->PasteToScenes(ContainerOf(target.get()).get()), S_OK);
    EXPECT_EQ(LevelOf(target.get(), 0), 100) << "the first copy is current";
    EXPECT_EQ(LevelOf(target.get(), 1), 0);
    EXPECT_EQ(LevelOf(target.get(), 5), 0);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(LevelOf(target.get(), 0), 0) << "the paste undone";
    EXPECT_EQ(LevelOf(target.get(), 5), 50);

    COMPtr<SceneCue> cue = MakeScene(100, 255);
    ASSERT_EQ(show->AddCueToPalette(cue.get()), S_OK);
    EXPECT_EQ(PaletteCount(), 1u);
    EXPECT_EQ(UndoName(), "Add cue to cue pallete");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(PaletteCount(), 0u);
}

// Runs each edit at levels 0, 1 and 2. The refusal value 1 is S_FALSE, a success code in COM, so
// the result is compared exactly; a plain failure test would miss it.
TEST_F(ShowFacesTest, ProtectionRefusesTheClipboardPaletteAndFixtureTypeEditsWithOne)
{
    COMPtr<IScene> scene = SceneOf(0, 100);
    COMPtr<ISceneSelection> selection;
    ASSERT_EQ(scene->CreateSelection(0, nullptr, true, true, selection.put()), S_OK);
    COMPtr<SceneCue> cue = MakeScene(100, 255);
    COMPtr<IClipboardItem> item = QueryAs<IClipboardItem>(selection.get());
    ASSERT_TRUE(item);
    COMPtr<IFixture> fixture = MakePatchFixture(
        RegisterPatchType("Faces dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}}), 1, 0);
    IFixtureClass *oldType = fixture->GetFixtureClass();
    IFixtureClass *newType =
        TestType(RegisterPatchType("Faces other dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}}));
    struct Case
    {
        const char *name;
        // The lowest level that refuses the edit. At level 1 only ChangeFixtureType (1 >= 1) is
        // refused; a 3 lies above every level tried, so that edit must always go through.
        DWORD refusedFrom;
        std::function<HRESULT()> edit;
    };
    const Case cases[] = {
        {"CopySceneToClipboard", 2, [&] { return show->CopySceneToClipboard(scene.get(), true, true); }},
        {"CopyObjectToClipboard", 2, [&] { return show->CopyObjectToClipboard(selection.get()); }},
        {"PasteToScenes", 2, [&] { return show->PasteToScenes(ContainerOf(scene.get()).get()); }},
        {"AddCueToPalette", 2, [&] { return show->AddCueToPalette(cue.get()); }},
        {"ChangeFixtureType", 1, [&] { return show->ChangeFixtureType(fixture.get(), newType); }},
        // Not guarded.
        {"CopyToClipboard", 3, [&] { return show->CopyToClipboard(selection.get()); }},
    };
    for (DWORD level : {0u, 1u, 2u})
    {
        for (const Case &c : cases)
        {
            history->Clear();
            // Something on the clipboard, so that the paste has what to paste.
            document->CopyToClipboard(item.get());
            // Cleared again after the clipboard is filled, so that CanUndo below tells only of the
            // edit under test.
            history->Clear();
            // An accepted ChangeFixtureType at level 0 leaves the new type on the fixture; without
            // the reset, the refused rounds would find it there and fail.
            fixture->SetFixtureClass(oldType);
            document->SetProtectionLevel(level);
            const bool refused = level >= c.refusedFrom;
            EXPECT_EQ(c.edit(), refused ? 1 : S_OK) << c.name << " at level " << level;
            EXPECT_EQ(history->CanUndo(), refused ? S_FALSE : S_OK) << c.name << " at level " << level;
            // True is expected only for an accepted ChangeFixtureType; the other edits must leave
            // the fixture's type alone.
            EXPECT_EQ(fixture->GetFixtureClass() == newType,
                      std::string(c.name) == "ChangeFixtureType" && !refused)
                << c.name << " at level " << level;
            // Back to 0, so the next round fills the clipboard and resets the type unprotected.
            document->SetProtectionLevel(0);
        }
    }
}

TEST_F(ShowFacesTest, ThePreviewOfTheCurrentSceneIsAChildOfTheRootAtFullUntilReplacedOrSwitchedOff)
{
    COMPtr<IScene> first = SceneOf(0, 255);
    COMPtr<IScene> second = SceneOf(1, 255);
    // The flag is preset to 0, so a failed call counts as not being in the root.
    const auto inRoot = [&](IScene *scene) {
        WORD has = 0;
        show->GetLightSources()->HasChild(QueryAs<ILightSource>(scene).get(), &has);
        return has != 0;
    };
    ASSERT_EQ(show->SetPreview(1), S_OK);
    ASSERT_EQ(show->SetCurrentObject(first.get()), S_OK);
    EXPECT_TRUE(inRoot(first.get()));
    Pass();
    EXPECT_EQ(driver.Level(10), 255) << "at full";

    ASSERT_EQ(show->SetCurrentObject(second.get()), S_OK);
    EXPECT_FALSE(inRoot(first.get())) << "replaced";
    EXPECT_TRUE(inRoot(second.get()));
    ASSERT_EQ(show->SetPreview(0), S_OK);
    EXPECT_FALSE(inRoot(second.get())) << "switched off";
    // The output is read after a further pass, while the root is checked at once.
    Pass();
    EXPECT_EQ(driver.Level(11), 0);
    // Checked before the submaster page is created, because that does add a step.
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "neither is an undoable step";

    ASSERT_EQ(show->CreateSubmasterPage(ORX::String("Extra")), S_OK);
    EXPECT_TRUE(show->HasSubmasterPage(ORX::String("Extra")));
    EXPECT_EQ(UndoName(), "Create Submaster Page");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_FALSE(show->HasSubmasterPage(ORX::String("Extra")));
}

// A view that shows an object blind (the Preview view) makes it current for the other views to hear, but the
// show's preview never puts it live, not even when switched on while it is current.
TEST_F(ShowFacesTest, ABlindCurrentObjectIsAnnouncedButNeverPreviewed)
{
    COMPtr<IScene> first = SceneOf(0, 255);
    COMPtr<IScene> blind = SceneOf(1, 255);
    const auto inRoot = [&](IScene *scene) {
        WORD has = 0;
        show->GetLightSources()->HasChild(QueryAs<ILightSource>(scene).get(), &has);
        return has != 0;
    };
    std::vector<IUnknown *> announced;
    // Keeps the announced objects in order, in a vector it holds by reference and which must
    // therefore outlive it. The cast relies on the message's data being an IUnknown pointer.
    struct Announced final : ComObject<IObserver>
    {
        explicit Announced(std::vector<IUnknown *> &into) : objects(into) {}
        HRESULT Subscribe(IUnknown *) override { return S_OK; }
        HRESULT Notify(IUnknown *, DWORD, DWORD, void *data) override
        {
            objects.push_back(static_cast<IUnknown *>(data));
            return S_OK;
        }
        std::vector<IUnknown *> &objects;
    };
    COMPtr<Announced> listener(new Announced(announced));
    document->GetSubject()->Subscribe(listener.get(), CurrentObjectChangedMsgId(), 0);
    // Reduces a scene to its IUnknown pointer, as an IScene pointer to the same object may have
    // another address. The result holds no reference and serves for comparison only.
    const auto identity = [](IScene *scene) { return COMPtr<IUnknown>(scene, IID_IUnknown).get(); };

    ASSERT_EQ(show->SetPreview(1), S_OK);
    ASSERT_EQ(show->SetCurrentObject(first.get()), S_OK);
    ASSERT_TRUE(inRoot(first.get()));
    struct Case
    {
        const char *name;
        std::function<void()> act;
        bool firstLive;
        bool blindLive;
    };
    // The cases build on each other, so their order matters. The second shows that blindness
    // outlasts a preview switch; the last makes the same scene current plainly and it goes live,
    // so blindness belongs to the call and not to the scene.
    const Case cases[] = {
        {"made current blind", [&] { show->SetBlindCurrentObject(blind.get()); }, false, false},
        {"preview switched off and on",
         [&] {
             show->SetPreview(0);
             show->SetPreview(1);
         },
         false, false},
        {"the first made current again", [&] { show->SetCurrentObject(first.get()); }, true, false},
        {"the blind one made current plainly", [&] { show->SetCurrentObject(blind.get()); }, false, true},
    };
    for (const Case &c : cases)
    {
        c.act();
        EXPECT_EQ(inRoot(first.get()), c.firstLive) << c.name;
        EXPECT_EQ(inRoot(blind.get()), c.blindLive) << c.name;
    }
    // Four announcements for four changes of the current object, the blind one included; switching
    // the preview off and on adds none.
    EXPECT_EQ(announced, (std::vector<IUnknown *>{identity(first.get()), identity(blind.get()),
                                                  identity(first.get()), identity(blind.get())}));
    // Detached before the vector it writes to goes out of scope.
    document->GetSubject()->Detach(listener.get());
}

using ShowFacesCloseTest = ShowTest;

TEST_F(ShowFacesCloseTest, AfterCloseTheMimicFaceAndTheEngineEditsDoNothing)
{
    KestraneDocument *document = NewShow();
    ASSERT_NE(document, nullptr);
    // Held past the close, as a window would hold it.
    COMPtr<IKestraneDocument> show(document);
    // A plain pointer that holds no reference; the show reference above keeps the face usable
    // after the close.
    IChannelMimic *mimic = show->GetChannelMimic();
    COMPtr<IScene> scene(static_cast<IScene *>(CreateScene(show->GetChannelMap())));
    ASSERT_EQ(show->SetPreview(1), S_OK);
    // With preview on, the scene is live when the show closes, so the close has a preview to deal
    // with.
    ASSERT_EQ(show->SetCurrentObject(scene.get()), S_OK);
    CloseShow(document);
    ASSERT_TRUE(document->IsClosed());
    EXPECT_EQ(mimic->SelectAll(), E_UNEXPECTED);
    EXPECT_EQ(mimic->GetChannelCount(), 0u);
    // Clearing the current object still succeeds on a closed show, while the selection and page
    // edits answer E_UNEXPECTED.
    EXPECT_EQ(show->SetCurrentObject(nullptr), S_OK);
    EXPECT_EQ(show->CreateSubmasterPage(ORX::String("Late")), E_UNEXPECTED);
}

} // namespace

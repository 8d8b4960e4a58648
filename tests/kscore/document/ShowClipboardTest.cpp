// The show's clipboard: copies are undoable steps whose newest item is the current one, a paste writes the
// current selection into scenes and its undo gives them back what it overwrote, and what cannot be copied
// or pasted leaves the clipboard and the history as they were.

#include "kscore/document/ShowClipboard.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the show the clipboard face answers for.
class ClipboardShow final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override { return S_OK; }
};

// An item of another kind: nothing pastes it into scenes.
class NoteItem final : public ComObject<IClipboardItem>
{
public:
    HRESULT GetName(ORX::String *out) override
    {
        *out = "Note";
        return S_OK;
    }
    HRESULT GetDescription(ORX::String *out) override
    {
        *out = "A note";
        return S_OK;
    }
    // Refusing every kind is what makes the note a valid clipboard item with nothing to write: the
    // last table row pastes it and the scene's levels stay at 7.
    bool SupportsKind(DWORD) override { return false; }
};

class ShowClipboardTest : public CueShow
{
protected:
    void TearDown() override
    {
        // The recorded steps are dropped before the base class tears down, and while the clipboard
        // and the scenes' engine are still there for them.
        history->Clear();
        CueShow::TearDown();
    }
    // A scene on the engine's map with the six channels at the levels.
    COMPtr<IScene> SceneOf(const std::vector<BYTE> &levels)
    {
        // Only as many channels are written as levels are given, so an empty vector writes none
        // and yields the scene as created. CurrentPastes relies on such a scene being dark.
        COMPtr<IScene> scene(static_cast<IScene *>(CreateScene(&engine.Channels())));
        for (DWORD c = 0; c < levels.size(); ++c)
            scene->SetLevelByIndex(c, levels[c]);
        return scene;
    }
    static std::vector<BYTE> LevelsOf(IScene *scene)
    {
        // The size is fixed at the six channels of the engine's map, so results compare whole
        // against six-level vectors, zeros included.
        std::vector<BYTE> levels(6);
        for (DWORD c = 0; c < levels.size(); ++c)
            scene->GetLevelByIndex(c, &levels[c]);
        return levels;
    }
    // The levels the current item pastes into a dark scene.
    std::vector<BYTE> CurrentPastes()
    {
        COMPtr<IScene> dark = SceneOf({});
        // The constructor queries the current item for its selection interface. An item without
        // one gives an empty vector, which can't equal a six-level expectation, so a wrong item
        // isn't mistaken for one that pastes zeros.
        COMPtr<ISceneSelection> selection(clipboard.GetClipboardItem(), ISceneSelection::iid);
        if (!selection)
            return {};
        dark->ApplySelection(selection.get());
        return LevelsOf(dark.get());
    }
    DWORD ItemCount()
    {
        DWORD count = 0;
        clipboard.Items()->GetCount(&count);
        return count;
    }
    COMPtr<IContainer> ContainerOf(std::initializer_list<IUnknown *> objects)
    {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        for (IUnknown *object : objects)
            container->Append(object);
        return container;
    }

    // Declaration order matters here: the clipboard is built from the raw pointers of the history
    // and the owner, so both must come before it. Members are destroyed in reverse, so the
    // clipboard goes first and both outlive it.
    COMPtr<IUndoHistory> history{new ZAFExecutor};
    COMPtr<ClipboardShow> owner{new ClipboardShow};
    ShowClipboard clipboard{static_cast<IObserver *>(owner.get()), history.get()};
};

TEST_F(ShowClipboardTest, CopyTwiceUndoOnceAndTheFirstCopyIsCurrentAgain)
{
    ASSERT_TRUE(clipboard.Items());
    EXPECT_EQ(clipboard.GetClipboardItem(), nullptr);
    // The lit channels don't overlap, so a paste mixing both copies would match neither vector.
    const std::vector<BYTE> first{10, 20, 0, 0, 0, 0};
    const std::vector<BYTE> second{0, 0, 30, 40, 0, 0};
    ASSERT_EQ(clipboard.CopySceneToClipboard(SceneOf(first).get(), true, true), S_OK);
    ASSERT_EQ(clipboard.CopySceneToClipboard(SceneOf(second).get(), true, true), S_OK);
    EXPECT_EQ(ItemCount(), 2u);
    EXPECT_EQ(CurrentPastes(), second);
    ORX::String name;
    ASSERT_EQ(history->GetUndoName(&name), S_OK);
    EXPECT_EQ(name.narrow(), "Copy Scene Selection");

    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(ItemCount(), 1u);
    EXPECT_EQ(CurrentPastes(), first) << "the first copy is current again";
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(CurrentPastes(), second);
    // The redo put the second copy back, so two steps are on the history again and it takes two
    // undos to reach the empty clipboard.
    ASSERT_EQ(history->Undo(), S_OK);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(clipboard.GetClipboardItem(), nullptr);
}

TEST_F(ShowClipboardTest, UndoOfAPasteGivesTheScenesBackWhatItOverwrote)
{
    // The zeros count too: pasting over the first scene must turn its second channel from 2 to 0,
    // not just set the 200 and the 150.
    ASSERT_EQ(clipboard.CopySceneToClipboard(SceneOf({200, 0, 150, 0, 0, 0}).get(), true, true), S_OK);
    // The three starting states differ, so an undo that gave every scene the same levels, or
    // simply darkened them, would fail.
    const std::vector<std::vector<BYTE>> before{
        {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, {255, 255, 255, 0, 0, 9}};
    std::vector<COMPtr<IScene>> scenes;
    for (const std::vector<BYTE> &levels : before)
        scenes.push_back(SceneOf(levels));
    // Objects that are not scenes are passed over.
    COMPtr<ClipboardShow> other(new ClipboardShow);
    // The object that is no scene sits between the first and second scenes, so a paste that
    // stopped at it would leave the last two unchanged.
    COMPtr<IContainer> targets = ContainerOf(
        {scenes[0].get(), static_cast<IObserver *>(other.get()), scenes[1].get(), scenes[2].get()});

    ASSERT_EQ(clipboard.PasteToScenes(targets.get()), S_OK);
    ORX::String name;
    ASSERT_EQ(history->GetUndoName(&name), S_OK);
    EXPECT_EQ(name.narrow(), "Paste");
    for (std::size_t i = 0; i < scenes.size(); ++i)
        EXPECT_EQ(LevelsOf(scenes[i].get()), (std::vector<BYTE>{200, 0, 150, 0, 0, 0})) << "scene " << i;

    // A single undo must restore all three scenes, so the paste has to be one step however many
    // scenes it reaches.
    ASSERT_EQ(history->Undo(), S_OK);
    for (std::size_t i = 0; i < scenes.size(); ++i)
        EXPECT_EQ(LevelsOf(scenes[i].get()), before[i]) << "scene " << i << " after the undo";
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(LevelsOf(scenes[2].get()), (std::vector<BYTE>{200, 0, 150, 0, 0, 0})) << "redone";
}

TEST_F(ShowClipboardTest, WhatCannotBeCopiedOrPastedLeavesTheClipboardAndTheHistory)
{
    COMPtr<IScene> scene = SceneOf({7, 7, 7, 7, 7, 7});
    COMPtr<IContainer> targets = ContainerOf({scene.get()});
    COMPtr<NoteItem> note(new NoteItem);
    COMPtr<ClipboardShow> notAnItem(new ClipboardShow);
    struct Case
    {
        const char *name;
        std::function<HRESULT()> call;
        HRESULT result;
        DWORD itemsAfter;
        bool undoable;
    };
    // The rows share one clipboard and depend on their order. The first five need it empty, the
    // sixth puts the note on it, and the seventh pastes that note, so itemsAfter is the running
    // total, not what the row adds.
    const Case cases[] = {
        {"a paste from the empty clipboard", [&] { return clipboard.PasteToScenes(targets.get()); }, S_FALSE,
         0, false},
        {"an object that is no clipboard item",
         [&] { return clipboard.CopyObjectToClipboard(static_cast<IObserver *>(notAnItem.get())); }, S_FALSE,
         0, false},
        {"no object", [&] { return clipboard.CopyObjectToClipboard(nullptr); }, S_FALSE, 0, false},
        {"no item", [&] { return clipboard.CopyToClipboard(nullptr); }, E_POINTER, 0, false},
        {"no scene", [&] { return clipboard.CopySceneToClipboard(nullptr, true, true); }, E_POINTER, 0,
         false},
        {"an item of another kind",
         [&] { return clipboard.CopyObjectToClipboard(static_cast<IClipboardItem *>(note.get())); }, S_OK, 1,
         true},
        // It pastes nothing into scenes, and the paste counts as done.
        {"a paste of an item of another kind", [&] { return clipboard.PasteToScenes(targets.get()); }, S_OK,
         1, true},
    };
    for (const Case &c : cases)
    {
        // Clearing before each call makes CanUndo answer for this row alone. The items stay: the
        // last row still expects the note after its clear.
        history->Clear();
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(ItemCount(), c.itemsAfter) << c.name;
        // S_FALSE is a success code in COM, so the exact value is compared; a SUCCEEDED check
        // would pass for both answers.
        EXPECT_EQ(history->CanUndo(), c.undoable ? S_OK : S_FALSE) << c.name;
        EXPECT_EQ(LevelsOf(scene.get()), (std::vector<BYTE>{7, 7, 7, 7, 7, 7})) << c.name;
    }
    // The pointers are compared, so the clipboard must hold the very object it was given, not a
    // copy.
    EXPECT_EQ(clipboard.GetClipboardItem(), static_cast<IClipboardItem *>(note.get()));
}

TEST_F(ShowClipboardTest, TheClipboardFaceAnswersForTheShow)
{
    COMPtr<IUnknown> identity;
    ASSERT_EQ(clipboard.QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
    // COM identity is defined only for pointers obtained by querying IUnknown, so the owner is
    // queried as well instead of comparing its IObserver pointer directly.
    EXPECT_EQ(identity.get(), COMPtr<IUnknown>(static_cast<IObserver *>(owner.get()), IID_IUnknown).get());
}

} // namespace

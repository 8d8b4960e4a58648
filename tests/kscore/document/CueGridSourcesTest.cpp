// The grids of scenes and effects: the step names of a sequence's scenes and the effects attached to a
// scene, edited through the show's undo history.

#include "kscore/document/cues/grid/SceneDataSource.h"
#include "kscore/document/cues/grid/SubSceneActions.h"
#include "kscore/document/cues/grid/SubSceneDataSource.h"
#include "kscore/engine/Sequence.h"
#include "latticor/CellData.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CueGridSourcesTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
        ASSERT_TRUE(history);
        // Starts from an empty history, because the tests check that one edit leaves exactly one
        // step.
        history->Clear();
        CreateContainer(items.put());
        ASSERT_TRUE(items);
    }

    // The cell's text, or "<no cell>"; the cell is released as the grid releases it.
    static std::string Text(NKGrid::GridDataSource *source, int column, int row)
    {
        NKGrid::CellData *cell = source->GetCellData(column, row);
        if (!cell)
            return "<no cell>";
        // The cell is referenced for as long as it is used, and Release gives it back. Its text is
        // copied out before that.
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    static void Type(NKGrid::GridDataSource *source, int column, int row, const char *text)
    {
        NKGrid::CellData *cell = source->GetCellData(column, row);
        ASSERT_TRUE(cell) << "column " << column << " row " << row;
        cell->AddRef();
        cell->SetString(text);
        cell->Release();
    }
    static void Tick(NKGrid::GridDataSource *source, int row, bool value)
    {
        // The cast is unchecked, so the helper is tied to the enabled column, whose cells take a
        // bool. A null cell stays null through the cast and is caught by the ASSERT.
        auto *cell =
            static_cast<NKGrid::CellBoolData *>(source->GetCellData(SubSceneDataSource::kEnabledColumn, row));
        ASSERT_TRUE(cell) << "row " << row;
        cell->AddRef();
        cell->SetValue(value);
        cell->Release();
    }
    std::string UndoName()
    {
        ORX::String name;
        // Gives an empty string when the history has nothing to undo, so a missing step fails the
        // comparison with the expected name.
        return history->GetUndoName(&name) == S_OK ? name.narrow() : std::string();
    }
    bool Attached(IScene *scene, IUnknown *effect)
    {
        // Asks the scene itself and not the grid, so the tests can compare what is attached with
        // what a row shows. The zero stands if the call leaves it untouched.
        WORD has = 0;
        QueryAs<ICompositeLightSource>(scene)->HasChild(QueryAs<ILightSource>(effect).get(), &has);
        return has != 0;
    }
    COMPtr<IScene> NewScene(const char *name)
    {
        COMPtr<IScene> scene(static_cast<IScene *>(CreateScene(&engine.Channels())));
        ORX::String text(name);
        QueryAs<INameableObject>(scene.get())->SetName(&text);
        return scene;
    }
    // Three effects: two sub-scene effects and a sequence.
    void AddEffects()
    {
        for (int i = 0; i < 2; ++i)
        {
            COMPtr<IScene> source = NewScene("source");
            COMPtr<IUnknown> effect(
                static_cast<IScene *>(CreateSceneEffect(&engine.Channels(), source.get())));
            items->Append(effect.get());
        }
        // Appended last, so the sequence is at row 2 behind the two sub-scene effects. The tests
        // address the effects by these row numbers.
        COMPtr<IUnknown> sequence(static_cast<ISequence *>(CreateSequence(&engine.Channels(), u"Chase")));
        items->Append(sequence.get());
    }
    // Returned as an owning pointer, so the item is held until the end of the caller's full
    // expression, also where its raw pointer is passed on with get().
    COMPtr<IUnknown> Item(DWORD row)
    {
        COMPtr<IUnknown> item;
        items->GetItem(row, item.put());
        return item;
    }

    COMPtr<IUndoHistory> history;
    COMPtr<IContainer> items;
};

TEST_F(CueGridSourcesTest, StepNamesAreTheScenesNamesAndTypingRenamesOneStepAsOneUndoStep)
{
    for (const char *name : {"Dawn", "Noon", "Dusk"})
        items->Append(NewScene(name).get());
    // The source gets the history along with the items, because typing into a cell is recorded
    // there.
    COMPtr<SceneDataSource> source(new SceneDataSource(items.get(), history.get()));
    EXPECT_EQ(source->GetNumRows(), 3);
    struct Case
    {
        int column, row;
        const char *text;
    };
    const Case cases[] = {
        {1, 0, "Dawn"}, {1, 1, "Noon"}, {1, 2, "Dusk"}, {0, 0, "<no cell>"}, {2, 1, "<no cell>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(source.get(), c.column, c.row), c.text) << "column " << c.column << " row " << c.row;

    // Typed into the middle row, so that the check of row 0 can show that the neighbour keeps its
    // name.
    Type(source.get(), SceneDataSource::kNameColumn, 1, "Midday");
    EXPECT_EQ(Text(source.get(), 1, 1), "Midday");
    EXPECT_EQ(Text(source.get(), 1, 0), "Dawn");
    ASSERT_EQ(history->CanUndo(), S_OK);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Text(source.get(), 1, 1), "Noon");
    EXPECT_NE(history->CanUndo(), S_OK) << "one rename, one step";

    // A step added to the sequence is a row more.
    items->Append(NewScene("Night").get());
    // The source was made when the list had three items. It has to count and read the list anew at
    // each call to see the fourth.
    EXPECT_EQ(source->GetNumRows(), 4);
    EXPECT_EQ(Text(source.get(), 1, 3), "Night");
}

TEST_F(CueGridSourcesTest, TheEffectsColumnsShowTypeAndNameAndWhetherTheChosenSceneHasThem)
{
    AddEffects();
    COMPtr<IScene> scene = NewScene("Look");
    // Rows 0 and 2 are attached and row 1 is not, so the expected states differ between
    // neighbouring rows and between two effects of the same type.
    for (DWORD row : {0u, 2u})
        QueryAs<ICompositeLightSource>(scene.get())
            ->AddChild(QueryAs<ILightSource>(Item(row).get()).get(), 255);
    COMPtr<SubSceneDataSource> source(new SubSceneDataSource(items.get(), history.get()));
    EXPECT_EQ(source->GetNumRows(), 3);
    // Whether an effect is attached can be said only of a chosen scene, so without one the enabled
    // column has no cells, although the rows are there.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Text(source.get(), SubSceneDataSource::kEnabledColumn, row), "<no cell>")
            << "no scene: row " << row;

    source->SetScene(scene.get());
    struct Case
    {
        int row;
        const char *enabled, *type;
    };
    const Case cases[] = {{0, "On", "Scene"}, {1, "Off", "Scene"}, {2, "On", "Sequence"}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(Text(source.get(), 0, c.row), c.enabled) << "row " << c.row;
        EXPECT_EQ(Text(source.get(), 2, c.row), c.type) << "row " << c.row;
    }
    EXPECT_EQ(Text(source.get(), 1, 2), "Chase");
    EXPECT_EQ(Text(source.get(), 3, 0), "<no cell>");
    // The type cell exists and accepts the call, but the text must stay the same and no undo step
    // may appear.
    Type(source.get(), SubSceneDataSource::kTypeColumn, 2, "Scene");
    EXPECT_EQ(Text(source.get(), 2, 2), "Sequence") << "the type is read-only";
    EXPECT_NE(history->CanUndo(), S_OK);
    EXPECT_FALSE(source->IsEnabled(7)) << "a row past the cache grows it";

    // Choosing no scene must take the enabled cells away again, and not leave the states of the
    // last scene on show.
    source->SetScene(nullptr);
    EXPECT_EQ(Text(source.get(), 0, 0), "<no cell>");
}

TEST_F(CueGridSourcesTest, TickingAndClearingARowAttachAndDetachTheEffectAsUndoSteps)
{
    AddEffects();
    COMPtr<IScene> scene = NewScene("Look");
    // Attached directly, without the history, so the third case has an effect to clear.
    QueryAs<ICompositeLightSource>(scene.get())->AddChild(QueryAs<ILightSource>(Item(1).get()).get(), 255);
    COMPtr<SubSceneDataSource> source(new SubSceneDataSource(items.get(), history.get()));
    source->SetScene(scene.get());

    struct Case
    {
        const char *name;
        int row;
        bool tick;
        const char *undoText;
    };
    const Case cases[] = {
        {"tick a sub-scene effect", 0, true, "Enable Event"},
        {"tick the sequence", 2, true, "Enable Event"},
        {"clear an attached effect", 1, false, "Disable Event"},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        const bool before = Attached(scene.get(), Item(c.row).get());
        // Makes sure that the case changes something. If the effect were already in the wanted
        // state, the checks after the tick would prove nothing.
        ASSERT_NE(before, c.tick) << c.name;
        Tick(source.get(), c.row, c.tick);
        EXPECT_EQ(Attached(scene.get(), Item(c.row).get()), c.tick) << c.name;
        EXPECT_EQ(Text(source.get(), 0, c.row), c.tick ? "On" : "Off") << c.name;
        EXPECT_EQ(UndoName(), c.undoText) << c.name;

        // Setting the value the row already has must not be recorded. One Undo then takes back the
        // first tick and leaves the history empty.
        Tick(source.get(), c.row, c.tick);
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_NE(history->CanUndo(), S_OK) << c.name << ": the same value again is no step";
        EXPECT_EQ(Attached(scene.get(), Item(c.row).get()), before) << c.name << ": undone";
        // The row keeps what it knew until the scene is chosen again.
        EXPECT_EQ(Text(source.get(), 0, c.row), c.tick ? "On" : "Off") << c.name;
        // The same scene is chosen again on purpose. The source has to drop what it remembered
        // even though the pointer is unchanged, or the row would go on showing the state from
        // before the Undo.
        source->SetScene(scene.get());
        EXPECT_EQ(Text(source.get(), 0, c.row), before ? "On" : "Off") << c.name;

        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(Attached(scene.get(), Item(c.row).get()), c.tick) << c.name << ": redone";
        // Takes back the redo and has the source read the scene again, so the next case starts
        // with the scene and its rows in agreement.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        source->SetScene(scene.get());
    }
}

TEST_F(CueGridSourcesTest, AttachingAnEffectThatIsAttachedAlreadyLeavesOneChild)
{
    AddEffects();
    COMPtr<IScene> scene = NewScene("Look");
    COMPtr<ICompositeLightSource> composite = QueryAs<ICompositeLightSource>(scene.get());
    COMPtr<ILightSource> effect = QueryAs<ILightSource>(Item(0).get());
    COMPtr<IAction> attach(new AddSubSceneAction(composite.get(), effect.get()));
    // The same action is run twice, and the second run meets a child that is already there. It
    // must succeed without adding another: with two children, the single Undo below would leave
    // one attached.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(SUCCEEDED(history->Execute(attach.get())));
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_FALSE(Attached(scene.get(), effect.get())) << "one child, removed by one undo";
}

} // namespace

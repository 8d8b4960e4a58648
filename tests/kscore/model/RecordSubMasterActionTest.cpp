// Recording into a submaster entry: the page changes, the live submaster follows only for the page it
// plays, and undo and redo swap the cues; and the button type's choices.

#include "kscore/model/RecordSubMasterAction.h"

#include "kscore/model/ButtonTypeData.h"
#include "tests/kscore/model/FakeEditEngine.h"
#include "tests/kscore/model/ModelTestSupport.h"

namespace {

class RecordSubMasterActionTest : public ModelTest
{
protected:
    // Walks from page to entry and gives null for an empty one. The pointer returned carries no
    // reference, since the local holders release theirs on return; it serves for comparing
    // identity with cues the test itself keeps alive.
    static IUnknown *EntryOf(FakeEditEngine &engine, DWORD page, DWORD entry)
    {
        COMPtr<ISubMasterPage> found;
        engine.pages->GetItemAs(page, ISubMasterPage::iid, found.putVoid());
        COMPtr<IContainer> entries;
        found->GetEntries(entries.put());
        COMPtr<IUnknown> item;
        entries->GetItem(entry, item.put());
        return item.get();
    }
};

TEST_F(RecordSubMasterActionTest, TheLiveSubmasterFollowsOnlyTheLoadedPage)
{
    struct Case
    {
        const char *name;
        LONG page;
        bool previous;
        std::vector<DWORD> reloads;
    };
    // Each case runs do, undo and redo. On the loaded page every one of the three steps reloads
    // entry 5, hence three fives; on the other page none does.
    const Case cases[] = {
        {"an empty entry of the loaded page", 1, false, {5, 5, 5}},
        {"a recorded entry of the loaded page", 1, true, {5, 5, 5}},
        {"an empty entry of another page", 0, false, {}},
        {"a recorded entry of another page", 0, true, {}},
    };
    for (const Case &c : cases)
    {
        FakeEditEngine engine(2);
        engine.currentPage = 1;
        COMPtr<FakeSceneCue> old(new FakeSceneCue);
        COMPtr<FakeSceneCue> cue(new FakeSceneCue);
        // Both cues are viewed as IUnknown through ISceneCue, so that the pointers compare equal
        // to those EntryOf returns.
        IUnknown *oldFace = static_cast<ISceneCue *>(old.get());
        IUnknown *newFace = static_cast<ISceneCue *>(cue.get());
        // The earlier cue is put straight into the page's entries, not through an action, so it
        // adds nothing to the reload log.
        if (c.previous)
        {
            COMPtr<FakeSubMasterPage> page;
            engine.pages->GetItemAs(static_cast<DWORD>(c.page), ISubMasterPage::iid, page.putVoid());
            static_cast<FakeSubMasterPage *>(static_cast<ISubMasterPage *>(page.get()))
                ->entries->Replace(5, oldFace);
        }
        IUnknown *before = c.previous ? oldFace : nullptr;
        COMPtr<IAction> action(new RecordSubMasterAction(&engine, 5, c.page, cue.get()));
        ASSERT_EQ(Do(action.get()), S_OK) << c.name;
        EXPECT_EQ(EntryOf(engine, static_cast<DWORD>(c.page), 5), newFace) << c.name;
        // Undo must bring back what the entry held before: the earlier cue, or nothing if it was
        // empty.
        Undo(action.get());
        EXPECT_EQ(EntryOf(engine, static_cast<DWORD>(c.page), 5), before) << c.name;
        Do(action.get());
        EXPECT_EQ(EntryOf(engine, static_cast<DWORD>(c.page), 5), newFace) << c.name << ", redone";
        EXPECT_EQ(engine.reloaded, c.reloads) << c.name;
        EXPECT_EQ(EntryOf(engine, static_cast<DWORD>(1 - c.page), 5), nullptr)
            << c.name << ": the other page";
    }
}

TEST_F(RecordSubMasterActionTest, AnEntryOrPageThatIsNotThereChangesNothing)
{
    struct Case
    {
        LONG entry;
        LONG page;
    };
    // Two entries that do not exist on a page that does, then two pages that do not exist with a
    // valid entry number.
    const Case cases[] = {{32, 0}, {-1, 0}, {0, 2}, {0, -1}};
    for (const Case &c : cases)
    {
        FakeEditEngine engine(2);
        // The target counts as the loaded page, so a mismatch of pages cannot be what keeps the
        // reload log empty.
        engine.currentPage = c.page;
        COMPtr<FakeSceneCue> cue(new FakeSceneCue);
        COMPtr<IAction> action(new RecordSubMasterAction(&engine, c.entry, c.page, cue.get()));
        // A missing target is not an error: the action reports S_OK and leaves every entry of both
        // pages empty.
        EXPECT_EQ(Do(action.get()), S_OK);
        Undo(action.get());
        EXPECT_TRUE(engine.reloaded.empty()) << c.entry << " " << c.page;
        for (DWORD page = 0; page < 2; ++page)
            for (DWORD entry = 0; entry < FakeSubMasterPage::kEntries; ++entry)
                EXPECT_EQ(EntryOf(engine, page, entry), nullptr) << c.entry << " " << c.page;
    }
}

TEST_F(RecordSubMasterActionTest, TheButtonTypeOffersMomentaryThenToggle)
{
    UTIL::RefPtr<ButtonTypeData> types(new ButtonTypeData);
    ASSERT_EQ(types->Count(), 2);
    EXPECT_EQ(types->GetText(0), "Momentary");
    EXPECT_EQ(types->GetData(0), 0u);
    EXPECT_EQ(types->GetText(1), "Toggle");
    EXPECT_EQ(types->GetData(1), 1u);
    // FindData goes from data to index; here the two numbers are the same.
    EXPECT_EQ(types->FindData(1), 1);
}

} // namespace

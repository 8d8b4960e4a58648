// What the show hands windows that read while the engine writes, and its to-do list: the mimic's levels
// come as a copy taken between two renders, and a to-do item is added as one undoable step.

#include "kscore/document/objects/IToDoItem.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <algorithm>

namespace {

DWORD CopiesDimmer()
{
    static const DWORD type =
        RegisterPatchType("Copies dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

class ShowCopiesTest : public ShowTest
{
protected:
    // A show with dimmers on channels 1 and 2.
    KestraneDocument *DimmerShow()
    {
        KestraneDocument *show = NewShow();
        if (!show)
            return nullptr;
        LightingEngine *engine = show->GetLightingEngine();
        for (DWORD c = 0; c < 2; ++c)
        {
            lights.emplace_back(new PatchedCompartment(CopiesDimmer(), 10 + c));
            engine->Channels().PatchToNewChannel(lights.back().get(), c);
        }
        engine->Edits().RebuildChannelLayout();
        return show;
    }
    void Passes(KestraneDocument *show, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
        }
    }

    std::vector<COMPtr<PatchedCompartment>> lights;
};

TEST_F(ShowCopiesTest, TheMimicsLevelsComeAsACopyOfTheWholeBlock)
{
    KestraneDocument *show = DimmerShow();
    ASSERT_TRUE(show);
    IChannelMimic *mimic = show->GetChannelMimic();
    mimic->SelectAll();
    mimic->SetToValue(60, false);
    Passes(show, 120);

    std::vector<BYTE> levels;
    ASSERT_EQ(show->GetMimicLevels(&levels), S_OK);
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(kSceneValueBytes));
    // The two dimmers' intensities at 60 %, nothing else lit.
    EXPECT_EQ(std::count(levels.begin(), levels.end(), BYTE(153)), 2);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), BYTE(0)), kSceneValueBytes - 2);

    // The copy is the caller's: writing it changes nothing of the show, and a later copy shows the
    // show's own change.
    std::fill(levels.begin(), levels.end(), BYTE(7));
    mimic->ReleaseAll();
    Passes(show, 120);
    std::vector<BYTE> later;
    ASSERT_EQ(show->GetMimicLevels(&later), S_OK);
    EXPECT_EQ(std::count(later.begin(), later.end(), BYTE(0)), kSceneValueBytes);
    EXPECT_EQ(show->GetMimicLevels(nullptr), E_POINTER);
}

TEST_F(ShowCopiesTest, ReadingTheLevelsWhileTheEngineThreadRendersIsSafe)
{
    runThread = true;
    KestraneDocument *show = DimmerShow();
    ASSERT_TRUE(show);
    IChannelMimic *mimic = show->GetChannelMimic();
    mimic->SelectAll();
    // The window's reads and the operator's changes go on while the engine thread renders; under the
    // thread sanitizer a read of the rendered block itself would be reported here.
    std::vector<BYTE> levels;
    for (int i = 0; i < 200; ++i)
    {
        mimic->SetToValue(i % 2 ? 100 : 0, false);
        ASSERT_EQ(show->GetMimicLevels(&levels), S_OK);
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(kSceneValueBytes));
    }
}

TEST_F(ShowCopiesTest, AToDoItemIsAddedAtTheEndAsOneUndoableStep)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    IContainer *items = show->GetToDoItems();
    ASSERT_TRUE(items);
    struct Case
    {
        const char *text;
        DWORD count;
    };
    const Case cases[] = {{"Focus the stage left bar", 1}, {"Gel 201 in the front wash", 2}};
    for (const Case &c : cases)
    {
        ASSERT_EQ(show->AddToDoItem(ORX::String(c.text)), S_OK) << c.text;
        DWORD count = 0;
        items->GetCount(&count);
        ASSERT_EQ(count, c.count) << c.text;
        COMPtr<IToDoItem> last;
        ASSERT_EQ(items->GetItemAs(count - 1, IToDoItem::iid, last.putVoid()), S_OK) << c.text;
        ORX::String text;
        last->GetText(&text);
        EXPECT_EQ(text, ORX::String(c.text));
    }
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->Undo(), S_OK);
    DWORD count = 0;
    items->GetCount(&count);
    EXPECT_EQ(count, 1u) << "undo takes the last item out";
}

} // namespace

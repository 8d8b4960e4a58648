// A new effect from the mimic's selection: the kind the window layer's effect-type chooser gives makes it
// on the show's channel map, told how many attributes are selected; it is named apart from the show's
// effects and added as one undoable step. A chooser cancelled or missing adds nothing. Closing the show
// lets go of its lighting plan, and a plan held beyond the show patches nothing.

#include "kscore/engine/IEffectClass.h"
#include "kscore/engine/Scene.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineShows.h"
#include "zaf/interfaces/INameableObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A kind of effect that makes sub-scenes and notes what it was asked with.
class NotingKind final : public ComObject<IEffectClass>
{
public:
    HRESULT GetTypeText(ORX::String *out) override
    {
        *out = ORX::String("Noting");
        return S_OK;
    }
    HRESULT GetBitmap(HBITMAP *out) override
    {
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT GetName(ORX::String *out) override { return GetTypeText(out); }
    HRESULT CreateEffect(IChannelMap *map, DWORD count, DWORD, IEffect **out) override
    {
        maps.push_back(map);
        counts.push_back(count);
        COMPtr<IEffect> made = QueryAs<IEffect>(static_cast<IScene *>(CreateSceneEffect(map, nullptr)));
        *out = made.detach();
        return *out ? S_OK : E_FAIL;
    }
    std::vector<IChannelMap *> maps;
    std::vector<DWORD> counts;
};

std::vector<std::string> EffectNames(IContainer *effects)
{
    std::vector<std::string> names;
    DWORD count = 0;
    effects->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> named;
        effects->GetItemAs(i, INameableObject::iid, named.putVoid());
        names.push_back(named && named->GetName() ? named->GetName()->narrow() : std::string("<unnamed>"));
    }
    return names;
}

class ShowNewEffectTest : public ShowTest
{
protected:
    void SetUp() override
    {
        show = NewShow();
        ASSERT_TRUE(show);
        dimmers = DimmerFixture(3, 0);
        LightingEngine &engine = *show->GetLightingEngine();
        DWORD channel = 0;
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(dimmers.get()))
            ASSERT_NE(engine.Channels().PatchToNewChannel(compartment.get(), channel++), kNoIndex);
        engine.Edits().RebuildChannelLayout();
        show->GetUndoHistory(history.put());
        ASSERT_TRUE(history);
    }

    KestraneDocument *show = nullptr;
    COMPtr<IFixture> dimmers;
    COMPtr<IUndoHistory> history;
    COMPtr<NotingKind> kind{new NotingKind};
};

TEST_F(ShowNewEffectTest, TheChosenKindMakesTheEffectOnTheMapWithTheSelectionNamedApartAsOneStep)
{
    IContainer *effects = show->GetEffects();
    const std::vector<std::string> before = EffectNames(effects);
    int asked = 0;
    bool choose = true;
    showClass->windowOpeners.chooseEffectType = [&](HWND, IEffectClass **chosen) {
        ++asked;
        if (!choose)
            return S_FALSE;
        *chosen = COMPtr<IEffectClass>(kind.get()).detach();
        return S_OK;
    };
    struct Case
    {
        const char *name;
        bool choose;
        // The channels selected first, none when 0.
        DWORD selected;
        HRESULT result;
        std::size_t added;
    };
    const Case cases[] = {
        {"the chooser cancelled", false, 2, S_FALSE, 0},
        {"two dimmers selected", true, 2, S_OK, 1},
        {"nothing selected", true, 0, S_OK, 2},
        {"all three selected", true, 3, S_OK, 3},
    };
    std::vector<std::string> names;
    for (const Case &c : cases)
    {
        IChannelMimic *mimic = show->GetChannelMimic();
        mimic->UnselectAll();
        if (c.selected)
            mimic->SelectRange(0, c.selected, kAttributeIntensity, kAttributeIntensity + 1, true);
        // Selecting is a step of its own: only what the new effect adds is looked at.
        history->Clear();
        choose = c.choose;
        const std::size_t made = kind->counts.size();
        EXPECT_EQ(show->NewEffectFromSelection(nullptr), c.result) << c.name;
        const std::vector<std::string> now = EffectNames(effects);
        ASSERT_EQ(now.size(), before.size() + c.added) << c.name;
        if (!c.choose)
        {
            EXPECT_EQ(kind->counts.size(), made) << c.name;
            EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
            continue;
        }
        ASSERT_EQ(kind->counts.size(), made + 1) << c.name;
        EXPECT_EQ(kind->maps.back(), show->GetChannelMap()) << c.name;
        EXPECT_EQ(kind->counts.back(), c.selected) << c.name << ": the selected intensities";
        const std::string name = now.back();
        EXPECT_FALSE(name.empty()) << c.name;
        EXPECT_EQ(std::count(now.begin(), now.end(), name), 1) << c.name << ": " << name;
        names.push_back(name);
        EXPECT_EQ(UndoName(history.get()), "Add Effect: " + name) << c.name;
    }
    EXPECT_EQ(asked, 4);
    // The last step taken back removes the last effect only.
    ASSERT_EQ(history->Undo(), S_OK);
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), names.begin(), names.end() - 1);
    EXPECT_EQ(EffectNames(effects), expected);
}

TEST_F(ShowNewEffectTest, WithoutAChooserNothingIsMade)
{
    const std::size_t before = EffectNames(show->GetEffects()).size();
    EXPECT_EQ(show->NewEffectFromSelection(nullptr), E_NOTIMPL);
    EXPECT_EQ(EffectNames(show->GetEffects()).size(), before);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

TEST_F(ShowNewEffectTest, CloseLetsGoOfTheLightingPlanAndAPlanHeldBeyondItReachesNothing)
{
    COMPtr<ILightingPlan> held(show->GetLightingPlan());
    ASSERT_TRUE(held);
    ASSERT_NE(held->GetDrawing(), nullptr);
    COMPtr<IKestraneDocument> kept(show);
    CloseShow(show);
    EXPECT_EQ(show->GetLightingPlan(), nullptr);
    EXPECT_EQ(held->GetDrawing(), nullptr);
    EXPECT_EQ(held->PatchSelected(), E_UNEXPECTED);
    EXPECT_EQ(held->UnpatchSelected(), E_UNEXPECTED);
}

} // namespace

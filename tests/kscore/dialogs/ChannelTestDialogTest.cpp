// The channel test as the operator meets it: Prev and Next clicked, channel numbers and levels typed and
// left with Tab, over a show whose channel numbers 2 and 3 have no channel. Each move brings the channel
// alone up in the show's mimic at the test level and is one undo step "Rem Dim".

#include "kscore/dialogs/ChannelTestDialog.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/MimicTestSupport.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class ChannelTestDialogTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = NewShow();
        ASSERT_NE(show, nullptr);
        // Channel numbers 1, 4 and 5.
        LightingEngine *engine = show->GetLightingEngine();
        for (DWORD channel : {0u, 3u, 4u})
        {
            lights.emplace_back(new PatchedCompartment(mimictest::Dimmer(), 40 + channel));
            ASSERT_NE(engine->Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
        }
        engine->Edits().RebuildChannelLayout();
        ASSERT_EQ(show->GetChannelMap()->GetChannelCount(), 5u);
        QueryAs<IUndoHistory>(static_cast<IKestraneDocument *>(show))->Clear();
    }
    void TearDown() override { Shutdown(); }

    // The mimic's intensity of each channel in percent, as the show publishes it after the fades.
    std::vector<LONG> Levels()
    {
        LightingEngine *engine = show->GetLightingEngine();
        for (int pass = 0; pass < 120; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
        }
        std::vector<BYTE> levels;
        std::vector<LONG> percents;
        if (FAILED(show->GetMimicLevels(&levels)))
            return percents;
        for (DWORD channel = 0; channel < show->GetChannelMap()->GetChannelCount(); ++channel)
        {
            const ChannelsDefnStruct &entry = show->GetChannelMap()->GetChannelEntries()[channel];
            percents.push_back(
                entry.intensityOffset == kNoIndex
                    ? 0
                    : AttributeValueRef(entry.intensityWidth, levels.data() + entry.intensityOffset)
                          .GetPercent());
        }
        return percents;
    }
    int UndoSteps(const char *name)
    {
        COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(static_cast<IKestraneDocument *>(show));
        int steps = 0;
        ORX::String undo;
        while (history->CanUndo() == S_OK && history->GetUndoName(&undo) == S_OK && undo.narrow() == name &&
               history->Undo() == S_OK)
            ++steps;
        return steps;
    }

    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
};

TEST_F(ChannelTestDialogTest, MovesBringEachChannelUpAloneAtTheTestLevel)
{
    // What the operator does: a button id clicked, or a text typed into a field and left with Tab.
    struct Step
    {
        int button;
        int field;
        const char *text;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        const char *shown;
        std::vector<LONG> levels;
        int moves;
    };
    const Step next{ChannelTestId::Next, 0, nullptr};
    const Step prev{ChannelTestId::Prev, 0, nullptr};
    auto channel = [](const char *text) { return Step{0, ChannelTestId::Channel, text}; };
    auto level = [](const char *text) { return Step{0, ChannelTestId::Level, text}; };
    const Case cases[] = {
        {"Next from 1 skips the numbers without a channel", {next}, "4", {0, 0, 0, 80, 0}, 1},
        {"Prev on the first changes nothing", {prev}, "1", {0, 0, 0, 0, 0}, 0},
        {"Next on the last changes nothing", {channel("5"), next}, "5", {0, 0, 0, 0, 80}, 1},
        {"Prev back to the first", {next, next, prev, prev}, "1", {80, 0, 0, 0, 0}, 4},
        {"0 goes to the last channel", {channel("0")}, "5", {0, 0, 0, 0, 80}, 1},
        {"a number past the last goes to the first", {channel("9")}, "1", {80, 0, 0, 0, 0}, 1},
        {"a typed number without a channel is gone to, with nothing to light",
         {channel("2")},
         "2",
         {0, 0, 0, 0, 0},
         1},
        {"a typed number without a channel darkens the channel tested before",
         {next, channel("2")},
         "2",
         {0, 0, 0, 0, 0},
         2},
        {"a typed number without a channel, then Next",
         {channel("5"), channel("3"), next},
         "4",
         {0, 0, 0, 80, 0},
         3},
        {"a new level waits for the next move", {next, level("50")}, "4", {0, 0, 0, 80, 0}, 1},
        {"then lights the next channel", {next, level("50"), next}, "5", {0, 0, 0, 0, 50}, 2},
        {"100 % is full", {level("100"), next}, "4", {0, 0, 0, 100, 0}, 1},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c, this](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(ChannelTestId::Channel).narrow(), "1") << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(ChannelTestId::Level).narrow(), "80") << c.name;
            for (const Step &step : c.steps)
            {
                if (step.button)
                    ClickButton(dialog, step.button);
                else
                {
                    ASSERT_TRUE(TypeInto(dialog, step.field, step.text)) << c.name;
                    ASSERT_TRUE(LeaveField()) << c.name;
                }
                // The engine renders between the operator's moves, as it does a hundred times a second.
                Levels();
            }
            EXPECT_EQ(dialog.GetDlgItemText(ChannelTestId::Channel).narrow(), c.shown) << c.name;
            if (c.steps.size() == 1 && c.steps[0].button == ChannelTestId::Next)
            {
                EXPECT_TRUE(SavePicture(dialog, "ChannelTestDialog.png"));
            }
            ClickButton(dialog, IDCANCEL);
        });
        RunChannelTestDialog(&owner, show);
        EXPECT_EQ(Levels(), c.levels) << c.name;
        EXPECT_EQ(UndoSteps("Rem Dim"), c.moves) << c.name;
        // Every case starts dark.
        show->GetChannelMimic()->ReleaseAll();
        QueryAs<IUndoHistory>(static_cast<IKestraneDocument *>(show))->Clear();
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// Through the X server: whenever the operator typed in the channel field, leaving it goes to the channel
// typed, also the number it already showed (a new level, or the field shown as the dialog opens); leaving
// it untouched moves nothing. Leaving it by clicking Next or Prev moves twice, and only the last channel
// stays lit.
TEST_F(ChannelTestDialogTest, LeavingTheChannelFieldTypedInGoesThereTheShownNumberToo)
{
    using Action = std::function<bool(TDialog &)>;
    const Action typeChannel4 = [](TDialog &dialog) {
        return TypeIntoThroughServer(dialog, ChannelTestId::Channel, "4");
    };
    const Action typeChannel1 = [](TDialog &dialog) {
        return TypeIntoThroughServer(dialog, ChannelTestId::Channel, "1");
    };
    // Tab from the channel field, which hands the keyboard to the level.
    const Action tab = [](TDialog &dialog) {
        QWidget *level = dialog.GetDlgItemWidget(ChannelTestId::Level);
        return PressThroughServer("Tab") &&
               RunUntil([level] { return QApplication::focusWidget() == level; });
    };
    const Action level50 = [](TDialog &dialog) {
        return TypeHereThroughServer(dialog, ChannelTestId::Level, "50");
    };
    // Back to the field, whose number Shift+Tab selects, and the same number typed over it.
    const Action backAndType4 = [](TDialog &dialog) {
        QWidget *field = dialog.GetDlgItemWidget(ChannelTestId::Channel);
        return PressThroughServer("shift+Tab") &&
               RunUntil([field] { return QApplication::focusWidget() == field; }) && TypeThroughServer("4") &&
               RunUntil([&dialog] { return dialog.GetDlgItemText(ChannelTestId::Channel).narrow() == "4"; });
    };
    const Action clickChannel = [](TDialog &dialog) {
        return ClickItemThroughServer(dialog, ChannelTestId::Channel);
    };
    // A click on Next or Prev while the channel field has the keyboard: the field's move and the button's
    // come in one event, before the engine renders again.
    const Action typeChannel5 = [](TDialog &dialog) {
        return TypeIntoThroughServer(dialog, ChannelTestId::Channel, "5");
    };
    const Action clickNext = [](TDialog &dialog) {
        return ClickThroughServer(dialog.GetDlgItemWidget(ChannelTestId::Next)) &&
               RunUntil([&dialog] { return dialog.GetDlgItemText(ChannelTestId::Channel).narrow() == "5"; });
    };
    const Action clickPrev = [](TDialog &dialog) {
        return ClickThroughServer(dialog.GetDlgItemWidget(ChannelTestId::Prev)) &&
               RunUntil([&dialog] { return dialog.GetDlgItemText(ChannelTestId::Channel).narrow() == "4"; });
    };
    // Return with the keyboard in a field: the dialog takes its fields and selects the number shown, and
    // stays.
    const Action returnKey = [](TDialog &dialog) {
        auto *field = qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(ChannelTestId::Channel));
        return field && PressThroughServer("Return") && RunUntil([field] {
                   return field->hasSelectedText() && field->selectedText() == field->text();
               }) &&
               !dialog.IsModalEnded();
    };
    struct Case
    {
        const char *name;
        std::vector<Action> actions;
        std::vector<LONG> levels;
        int moves;
    };
    const Case cases[] = {
        {"4 typed and left, then 50 % and the same 4 typed again",
         {typeChannel4, tab, level50, backAndType4, tab},
         {0, 0, 0, 50, 0},
         2},
        {"the 1 shown as the dialog opens, typed", {typeChannel1, tab}, {80, 0, 0, 0, 0}, 1},
        {"the field clicked into and left untouched", {clickChannel, tab}, {0, 0, 0, 0, 0}, 0},
        {"left untouched after a move", {typeChannel4, tab, level50, clickChannel, tab}, {0, 0, 0, 80, 0}, 1},
        {"4 typed, then Next clicked: 5 alone", {typeChannel4, clickNext}, {0, 0, 0, 0, 80}, 2},
        {"5 typed, then Prev clicked: 4 alone", {typeChannel5, clickPrev}, {0, 0, 0, 80, 0}, 2},
        {"4 typed and Return: 4 alone, and Return again moves nothing",
         {typeChannel4, returnKey, returnKey},
         {0, 0, 0, 80, 0},
         1},
        {"4 typed and Return, 50 % typed and Return, then 4 typed again and Return: 4 at 50 %",
         {typeChannel4, returnKey, tab, level50, returnKey, backAndType4, returnKey},
         {0, 0, 0, 50, 0},
         2},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c, this](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            for (std::size_t at = 0; at < c.actions.size(); ++at)
            {
                ASSERT_TRUE(c.actions[at](dialog)) << c.name << ", step " << at;
                // The engine renders between the operator's moves.
                Levels();
            }
            ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(IDCANCEL))) << c.name;
            ASSERT_TRUE(RunUntil([&dialog] { return dialog.IsModalEnded(); })) << c.name;
        });
        RunChannelTestDialog(&owner, show);
        EXPECT_EQ(Levels(), c.levels) << c.name;
        EXPECT_EQ(UndoSteps("Rem Dim"), c.moves) << c.name;
        show->GetChannelMimic()->ReleaseAll();
        QueryAs<IUndoHistory>(static_cast<IKestraneDocument *>(show))->Clear();
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(ChannelTestDialogTest, TheShowsChannelTestCommandOpensIt)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    bool opened = false;
    script.WorkDialog([&opened](TDialog &dialog) {
        opened = dialog.GetResource().caption == std::string("Channel Test");
        ClickButton(dialog, ChannelTestId::Next);
        ClickButton(dialog, IDCANCEL);
    });
    QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
        ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::ChannelTest));
    EXPECT_TRUE(opened);
    EXPECT_EQ(Levels(), (std::vector<LONG>{0, 0, 0, 80, 0}));
}

} // namespace

// The cue palette and plot groups side tabs on the X server over a real show: buttons named after the
// palette's cues and the plot groups, a palette button appending a copy of its cue to the cue list as one
// undo step, a plot-group button sending the show its select message (the name and the left Ctrl key)
// that the engine turns into the group's channels selected, and the menus' rename (through the show's
// prompt, undoable) and delete (the palette at once, a group as one undo step). Pictures:
// build/artifacts/cue-palette.png and plot-groups.png.

#include "kscore/document/ICueManager.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/windows/CuePaletteWindow.h"
#include "kscore/windows/PlotGroupsWindow.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/kscore/windows/StripTestSupport.h"

#include <functional>
#include <string>

namespace palettelisttest {
using namespace striptest;

constexpr int kListWidth = 240;
constexpr int kListHeight = 200;

class PaletteListsOnScreenTest : public StripTest
{
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        for (const char *name : {"Preset", "Storm", "Dawn"})
        {
            COMPtr<ICue> cue = QueryAs<ICue>(NamedCue(name, 100).get());
            ASSERT_TRUE(cue);
            ASSERT_EQ(show->AddCueToPalette(cue.get()), S_OK);
        }
        // Two groups: the first two channels, then the last two.
        for (const auto &[name, first] : {std::pair{"Front", 0u}, std::pair{"Back", 2u}})
        {
            Mimic()->UnselectAll();
            Mimic()->SelectRange(first, first + 2, 1, 2, true);
            ASSERT_TRUE(engine->Messages().NewPlotGroup(ORX::String(name), false));
        }
        Mimic()->UnselectAll();
        ASSERT_EQ(show->GetCueManager()->GetCues(cues.put()), S_OK);
        history->Clear();
    }
    template <class W> W *Open(W *list)
    {
        ShowFrame(list, kListWidth, kListHeight);
        return list;
    }
    void Press(NamedButtonList *list, int row, std::set<UINT> keys = {})
    {
        held.down = std::move(keys);
        const TRect rect = list->RowRect(row);
        QTest::mouseClick(list->GetWidget(), Qt::LeftButton, {},
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        QApplication::processEvents();
        held.down.clear();
    }
    void RightClickAt(NamedButtonList *list, int y) { RightClick(list, QPoint(10, y)); }
    std::vector<std::string> Names(NamedButtonList *list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list->GetCount(); ++row)
            names.push_back(list->NameAt(row).narrow());
        return names;
    }
    DWORD CueCount()
    {
        DWORD count = 0;
        cues->GetCount(&count);
        return count;
    }
    std::vector<DWORD> Selected()
    {
        std::vector<DWORD> channels;
        Mimic()->GetSelectedChannels(&channels);
        return channels;
    }
    int UndoSteps()
    {
        int count = 0;
        while (history->CanUndo() == S_OK)
        {
            history->Undo();
            ++count;
        }
        for (int i = 0; i < count; ++i)
            history->Redo();
        return count;
    }

    COMPtr<IContainer> cues;
};

TEST_F(PaletteListsOnScreenTest, APaletteButtonAppendsACopyOfItsCueAsOneUndoStep)
{
    auto *palette = Open(new CuePaletteWindow(frame.get(), show));
    ASSERT_EQ(Names(palette), (std::vector<std::string>{"Preset", "Storm", "Dawn"}));
    EXPECT_EQ(palette->GetButtonWidth(), kListWidth) << "the window is narrower than 50 characters";
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "cue-palette"));
    struct Case
    {
        const char *name;
        int row;
        std::vector<std::string> cueNames;
    };
    const Case cases[] = {
        {"Storm", 1, {"Storm"}},
        {"Dawn", 2, {"Storm", "Dawn"}},
    };
    for (const Case &c : cases)
    {
        Press(palette, c.row);
        std::vector<std::string> names;
        for (DWORD i = 0; i < CueCount(); ++i)
        {
            COMPtr<ICue> cue;
            COMPtr<ICueInformation> information;
            ORX::String name;
            cues->GetItemAs(i, ICue::iid, cue.putVoid());
            cue->GetCueInformation(information.put());
            information->GetName(&name);
            names.push_back(name.narrow());
        }
        EXPECT_EQ(names, c.cueNames) << c.name;
        EXPECT_EQ(Names(palette), (std::vector<std::string>{"Preset", "Storm", "Dawn"})) << c.name;
    }
    EXPECT_EQ(UndoName(), "Insert Cue");
    EXPECT_EQ(UndoSteps(), 2) << "one step a press";
    // Below the last button no menu comes.
    ScriptedModalResponder script;
    {
        ScopedModalResponder scope(script);
        RightClickAt(palette, kListHeight - 5);
    }
    EXPECT_TRUE(script.PopupMenus().empty());
}

TEST_F(PaletteListsOnScreenTest, TheMenusRenameThroughThePromptAndDelete)
{
    showClass->windowOpeners.textPrompt = [](HWND, const ORX::String &, const ORX::String &,
                                             ORX::String &text, DWORD) {
        text = ORX::String("Finale");
        return IDOK;
    };
    auto *palette = new CuePaletteWindow(frame.get(), show);
    auto *groups = new PlotGroupsWindow(frame.get(), show, held.Reader());
    ShowFrame(palette, kListWidth, kListHeight);
    // The palette above, the groups below, both in the frame.
    palette->MoveWindow(0, 0, kListWidth, kListHeight / 2, true);
    groups->MoveWindow(0, kListHeight / 2, kListWidth, kListHeight / 2, true);
    ASSERT_TRUE(RunUntil([groups] { return groups->GetClientRect().Width() == kListWidth; }));
    struct Case
    {
        const char *name;
        NamedButtonList *list;
        int row;
        UINT command;
        std::vector<std::string> names;
        int undoSteps;
        std::vector<std::string> undone;
    };
    const Case cases[] = {
        {"rename a palette cue",
         palette,
         0,
         NamedButtonList::kRename,
         {"Finale", "Storm", "Dawn"},
         1,
         {"Preset", "Storm", "Dawn"}},
        {"delete a palette cue",
         palette,
         1,
         NamedButtonList::kDelete,
         {"Preset", "Dawn"},
         0,
         {"Preset", "Dawn"}},
        {"rename a group", groups, 1, NamedButtonList::kRename, {"Front", "Finale"}, 1, {"Front", "Back"}},
        {"delete a group", groups, 0, NamedButtonList::kDelete, {"Back"}, 1, {"Front", "Back"}},
        {"dismissed", groups, 0, 0, {"Front", "Back"}, 0, {"Front", "Back"}},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(c.command);
            const TRect rect = c.list->RowRect(c.row);
            RightClick(c.list, QPoint(10, (rect.top + rect.bottom) / 2));
        }
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        EXPECT_EQ(script.PopupMenus()[0].GetItems()[0].text.narrow(), "&Rename") << c.name;
        EXPECT_EQ(script.PopupMenus()[0].GetItems()[1].text.narrow(), "&Delete") << c.name;
        EXPECT_EQ(Names(c.list), c.names) << c.name;
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.name;
        if (c.list == groups && c.command == NamedButtonList::kDelete)
            EXPECT_EQ(UndoName(), "Delete Plot Group") << c.name;
        while (history->CanUndo() == S_OK)
            history->Undo();
        EXPECT_EQ(Names(c.list), c.undone) << c.name << ", undone";
    }
}

TEST_F(PaletteListsOnScreenTest, AGroupButtonSelectsItsChannelsTheLeftCtrlAdding)
{
    auto *groups = Open(new PlotGroupsWindow(frame.get(), show, held.Reader()));
    ASSERT_EQ(Names(groups), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "plot-groups"));
    struct Case
    {
        const char *name;
        int row;
        std::set<UINT> keys;
        DWORD ctrl;
        std::vector<DWORD> selected;
    };
    const Case cases[] = {
        {"Front", 0, {}, 0, {0, 1}},
        {"Back with the left Ctrl", 1, {VK_LCONTROL}, 1, {0, 1, 2, 3}},
        {"Front with the right Ctrl", 0, {VK_RCONTROL}, 0, {0, 1}},
        {"Back", 1, {}, 0, {2, 3}},
    };
    for (const Case &c : cases)
    {
        MessageCatcher sent;
        Press(groups, c.row, c.keys);
        ASSERT_EQ(sent.Messages().size(), 1u) << c.name;
        const auto &message = sent.Messages()[0];
        EXPECT_EQ(message.id, PlotGroupsWindow::kSelectPlotGroupMsg) << c.name;
        EXPECT_EQ(message.flags, 0u) << c.name;
        EXPECT_EQ(message.record.TypeWord(), 0x17u) << c.name;
        ASSERT_NE(message.record.GetString(0), nullptr) << c.name;
        EXPECT_EQ(message.record.GetString(0)->narrow(), Names(groups)[c.row]) << c.name;
        EXPECT_EQ(message.record.GetUInt32(1), c.ctrl) << c.name;
        EXPECT_TRUE(RunUntil([&] { return Selected() == c.selected; })) << c.name;
        EXPECT_EQ(Selected(), c.selected) << c.name;
    }
}

} // namespace palettelisttest

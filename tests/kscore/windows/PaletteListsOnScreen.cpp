// The cue palette and plot groups side tabs on the X server over a real show, clicked and keyed through the
// X server: grids of one column of buttons under "Cue Name" and "Group Name" named after the palette's cues
// and the plot groups, a palette button appending a copy of its cue to the cue list under the next whole
// number as one undo step, a plot-group button sending the show its select message (the name and the left
// Ctrl key) that the engine turns into the group's channels selected, the menus' delete (the palette at
// once, a group as one undo step), and the plot groups' column resized by its heading marking the show
// modified. The palette's, the plot groups' and the effects list's "&Rename", chosen in their real menus
// with the pointer, is the show's rename: its prompt, OK on the object's own name taken without a box or a
// step, a name another object of the collection has refused with a box and the prompt back, a new name one
// undo step. Pictures: build/artifacts/cue-palette.png,
// plot-groups.png, plot-groups-resized.png and rename-refused.png.

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/document/cues/grid/SubSceneDataSource.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/Scene.h"
#include "kscore/windows/CuePaletteWindow.h"
#include "kscore/windows/PlotGroupsWindow.h"
#include "latticor/GridPane.h"
#include "latticor/GridTitleBar.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TextMetrics.h"
#include "tests/kscore/windows/MenuAndDialogHand.h"
#include "tests/kscore/windows/StripTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/INameableObject.h"

#include <QApplication>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace palettelisttest {
using namespace striptest;

constexpr int kListWidth = 240;
constexpr int kListHeight = 200;
constexpr int kRightButton = 3;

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
    template <class W> W *Open(W *list, int width = kListWidth)
    {
        ShowFrame(list, width, kListHeight);
        return list;
    }
    static QWidget *Cells(NamedButtonList *list) { return list->GetPane()->GetWidget(); }
    static QPoint Middle(const TRect &rect)
    {
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // A click of the button on the row's button (or below the last one for a row past the end).
    static bool ClickRow(NamedButtonList *list, int row, int button = 1)
    {
        return ClickThroughServer(Cells(list), Middle(list->RowRect(row)), button);
    }
    std::vector<std::string> Names(NamedButtonList *list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list->GetCount(); ++row)
            names.push_back(list->NameAt(row).narrow());
        return names;
    }
    // What the buttons show: each row's cell text.
    static std::vector<std::string> Captions(NamedButtonList *list)
    {
        std::vector<std::string> captions;
        for (int row = 0; row < list->GetDataSource()->GetNumRows(); ++row)
            if (NKGrid::CellData *cell = list->GetCellData(NamedButtonList::kNameColumn, row))
            {
                cell->AddRef();
                captions.push_back(cell->GetString().narrow());
                cell->Release();
            }
        return captions;
    }
    DWORD CueCount()
    {
        DWORD count = 0;
        cues->GetCount(&count);
        return count;
    }
    // Each cue of the list as "number name", the number in hundredths.
    std::vector<std::string> CueList()
    {
        std::vector<std::string> list;
        for (DWORD i = 0; i < CueCount(); ++i)
        {
            COMPtr<ICue> cue;
            COMPtr<ICueInformation> information;
            ORX::String name;
            cues->GetItemAs(i, ICue::iid, cue.putVoid());
            cue->GetCueInformation(information.put());
            information->GetName(&name);
            list.push_back(std::to_string(information->GetNumber()) + " " + name.narrow());
        }
        return list;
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
    bool Modified()
    {
        SHORT modified = 0;
        COMPtr<IDocument> document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
        return document && SUCCEEDED(document->IsModified(&modified)) && modified != 0;
    }
    void SetUnmodified()
    {
        COMPtr<IDocument> document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
        ASSERT_TRUE(document);
        document->SetModified(0);
        ASSERT_FALSE(Modified());
    }

    COMPtr<IContainer> cues;
};

TEST_F(PaletteListsOnScreenTest, APaletteButtonAppendsACopyOfItsCueUnderTheNextWholeNumberAsOneUndoStep)
{
    auto *palette = Open(new CuePaletteWindow(frame.get(), show));
    ASSERT_EQ(Names(palette), (std::vector<std::string>{"Preset", "Storm", "Dawn"}));
    EXPECT_EQ(Captions(palette), Names(palette));
    ASSERT_NE(palette->GetColumnTitle(NamedButtonList::kNameColumn), nullptr);
    EXPECT_EQ(palette->GetColumnTitle(NamedButtonList::kNameColumn)->narrow(), "Cue Name");
    EXPECT_EQ(palette->GetNumberOfColumns(), 1);
    EXPECT_FALSE(palette->IsRowPaneShown()) << "no row numbers";
    // The window is narrower than 50 characters: the column fills the cells inside the grid's border.
    EXPECT_EQ(palette->GetButtonWidth(), kListWidth - 2 * NKGrid::Latticor::kBorder);
    EXPECT_EQ(palette->GetButtonWidth(), palette->GetPaneWidth()) << "no horizontal scroll bar";
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "cue-palette"));
    struct Case
    {
        const char *name;
        int row;
        std::vector<std::string> cueList;
    };
    // A new cue list: the first copy is cue 1, the next cue 2.
    const Case cases[] = {
        {"Storm", 1, {"100 Storm"}},
        {"Dawn", 2, {"100 Storm", "200 Dawn"}},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickRow(palette, c.row)) << c.name;
        EXPECT_TRUE(RunUntil([&] { return CueCount() == c.cueList.size(); })) << c.name;
        EXPECT_EQ(CueList(), c.cueList) << c.name;
        EXPECT_EQ(Names(palette), (std::vector<std::string>{"Preset", "Storm", "Dawn"})) << c.name;
    }
    EXPECT_EQ(UndoName(), "Insert Cue");
    EXPECT_EQ(UndoSteps(), 2) << "one step a press";
    // Below the last button no menu comes: a right click there, then one on a button whose menu is
    // dismissed, leave one menu asked for.
    ScriptedModalResponder script;
    {
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(0);
        ASSERT_TRUE(
            ClickThroughServer(Cells(palette), QPoint(10, Cells(palette)->height() - 5), kRightButton));
        ASSERT_TRUE(ClickRow(palette, 0, kRightButton));
        // The second click selects its row before it asks for the menu.
        EXPECT_TRUE(RunUntil([&] { return script.Finished() && palette->IsRowSelected(0); }));
    }
    EXPECT_EQ(script.PopupMenus().size(), 1u);
    EXPECT_EQ(CueCount(), 2u) << "a right click presses nothing";
}

TEST_F(PaletteListsOnScreenTest, TheMenusDeleteThePaletteCueAtOnceAndAGroupAsOneStep)
{
    auto *palette = new CuePaletteWindow(frame.get(), show);
    auto *groups = new PlotGroupsWindow(frame.get(), show);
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
        {"delete a palette cue",
         palette,
         1,
         NamedButtonList::kDelete,
         {"Preset", "Dawn"},
         0,
         {"Preset", "Dawn"}},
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
            ASSERT_TRUE(ClickRow(c.list, c.row, kRightButton)) << c.name;
            ASSERT_TRUE(RunUntil([&] { return script.Finished(); })) << c.name;
        }
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        EXPECT_EQ(script.PopupMenus()[0].GetItems()[0].text.narrow(), "&Rename") << c.name;
        EXPECT_EQ(script.PopupMenus()[0].GetItems()[1].text.narrow(), "&Delete") << c.name;
        EXPECT_TRUE(RunUntil([&] { return Names(c.list) == c.names; })) << c.name;
        EXPECT_EQ(Names(c.list), c.names) << c.name;
        EXPECT_EQ(Captions(c.list), c.names) << c.name << ": the buttons follow";
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.name;
        if (c.list == groups && c.command == NamedButtonList::kDelete)
        {
            EXPECT_EQ(UndoName(), "Delete Plot Group") << c.name;
        }
        while (history->CanUndo() == S_OK)
            history->Undo();
        EXPECT_EQ(Names(c.list), c.undone) << c.name << ", undone";
    }
    // Below the last group the menu still comes, and its choices do nothing.
    ScriptedModalResponder script;
    {
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(NamedButtonList::kDelete);
        ASSERT_TRUE(ClickThroughServer(Cells(groups), QPoint(10, Cells(groups)->height() - 5), kRightButton));
        ASSERT_TRUE(RunUntil([&] { return script.Finished(); }));
    }
    EXPECT_EQ(script.PopupMenus().size(), 1u);
    EXPECT_EQ(Names(groups), (std::vector<std::string>{"Front", "Back"}));
}

// "&Rename" chosen in each list's real menu with the pointer asks with the show's prompt: a name another
// object of the collection has is refused with a box and the prompt comes back holding it (once each list
// took it, and two plot groups "Front" made the second's button select the first's channels); a new name is
// taken as one undo step and shown at once.
TEST_F(PaletteListsOnScreenTest, RenameInEachListIsTheShowsRenameThatRefusesAUsedName)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    for (const char *name : {"Chase", "Flicker"})
    {
        const COMPtr<IUnknown> effect(
            static_cast<IScene *>(CreateSceneEffect(show->GetChannelMap(), nullptr)));
        ASSERT_EQ(show->AddEffect(effect.get()), S_OK);
        DWORD count = 0;
        show->GetEffects()->GetCount(&count);
        COMPtr<INameableObject> named;
        ASSERT_EQ(show->GetEffects()->GetItemAs(count - 1, INameableObject::iid, named.putVoid()), S_OK);
        ORX::String text(name);
        named->SetName(&text);
    }
    COMPtr<ISceneCue> cue = NamedCue("Storm", 100);
    COMPtr<IScene> scene;
    ASSERT_EQ(cue->GetScene(scene.put()), S_OK);
    history->Clear();
    constexpr int kRowHeight = kListHeight / 2;
    auto *palette = new CuePaletteWindow(frame.get(), show);
    auto *groups = new PlotGroupsWindow(frame.get(), show);
    auto *effects = new EffectsWindow(frame.get(), history.get(), scene.get(), show);
    ShowFrame(palette, kListWidth, 3 * kRowHeight);
    palette->MoveWindow(0, 0, kListWidth, kRowHeight, true);
    groups->MoveWindow(0, kRowHeight, kListWidth, kRowHeight, true);
    effects->MoveWindow(0, 2 * kRowHeight, kListWidth, kRowHeight, true);
    ASSERT_TRUE(RunUntil([&] {
        return groups->GetClientRect().Width() == kListWidth &&
               effects->GetClientRect().Width() == kListWidth;
    }));
    const auto effectNames = [&] {
        std::vector<std::string> names;
        DWORD count = 0;
        show->GetEffects()->GetCount(&count);
        for (DWORD row = 0; row < count; ++row)
            if (NKGrid::CellData *cell = effects->GetDataSource()->GetCellData(
                    SubSceneDataSource::kNameColumn, static_cast<int>(row)))
            {
                cell->AddRef();
                names.push_back(cell->GetString().narrow());
                cell->Release();
            }
        return names;
    };
    const auto effectRow = [&](int row) {
        NKGrid::GridPane &pane = *effects->GetPane();
        return Middle(pane.CellRect(pane.GetColumnIndexFromId(SubSceneDataSource::kNameColumn), row));
    };
    struct Case
    {
        const char *name;
        QWidget *cells;
        QPoint row;
        std::function<std::vector<std::string>()> shown;
        std::string type;
        std::string present;
        std::string used;
        std::string fresh;
        std::vector<std::string> renamed;
    };
    const Case cases[] = {
        {"a palette cue",
         Cells(palette),
         Middle(palette->RowRect(1)),
         [&] { return Captions(palette); },
         "Cue Pallette Entry",
         "Storm",
         "Dawn",
         "Thunder",
         {"Preset", "Thunder", "Dawn"}},
        {"a plot group",
         Cells(groups),
         Middle(groups->RowRect(1)),
         [&] { return Captions(groups); },
         "Plot Group",
         "Back",
         "Front",
         "Rear",
         {"Front", "Rear"}},
        {"an effect",
         effects->GetPane()->GetWidget(),
         effectRow(0),
         effectNames,
         "Effect",
         "Chase",
         "Flicker",
         "Lightning",
         {"Lightning", "Flicker"}},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        const std::vector<std::string> before = c.shown();
        {
            // OK on the object's own name, which no other object holds: no box, nothing changes, no step.
            MenuAndDialogHand unchanged("Rename", {c.present}, "");
            ASSERT_TRUE(ClickThroughServer(c.cells, c.row, kRightButton)) << c.name;
            ASSERT_TRUE(RunUntil([&] { return unchanged.Finished(); }, 60000)) << c.name;
            ASSERT_EQ(unchanged.dialogs.size(), 1u) << c.name << ": no box after the prompt";
            EXPECT_EQ(unchanged.dialogs[0].field, c.present) << c.name;
            EXPECT_EQ(c.shown(), before) << c.name;
            EXPECT_EQ(UndoSteps(), 0) << c.name << ": the unchanged name is no step";
        }
        MenuAndDialogHand hand("Rename", {c.used, "", c.fresh},
                               c.type == "Plot Group" ? "rename-refused" : "");
        ASSERT_TRUE(ClickThroughServer(c.cells, c.row, kRightButton)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return hand.Finished(); }, 60000)) << c.name;
        ASSERT_EQ(hand.menus.size(), 1u) << c.name;
        EXPECT_NE(std::find(hand.menus[0].begin(), hand.menus[0].end(), "Rename"), hand.menus[0].end())
            << c.name;
        ASSERT_EQ(hand.dialogs.size(), 3u) << c.name;
        const std::string question = "New " + c.type + " name:";
        for (std::size_t prompt : {0u, 2u})
        {
            EXPECT_EQ(hand.dialogs[prompt].title, "Rename") << c.name;
            EXPECT_NE(
                std::find(hand.dialogs[prompt].texts.begin(), hand.dialogs[prompt].texts.end(), question),
                hand.dialogs[prompt].texts.end())
                << c.name << ": " << question;
        }
        EXPECT_EQ(hand.dialogs[0].field, c.present) << c.name << ": the prompt starts with the present name";
        EXPECT_EQ(hand.dialogs[1].title, "Kestrane") << c.name;
        EXPECT_EQ(hand.dialogs[1].texts,
                  std::vector<std::string>{"The " + c.type + " " + c.used + " is already used."})
            << c.name;
        EXPECT_EQ(hand.dialogs[2].field, c.used) << c.name << ": the prompt back holds the refused name";
        EXPECT_TRUE(RunUntil([&] { return c.shown() == c.renamed; })) << c.name;
        EXPECT_EQ(c.shown(), c.renamed) << c.name;
        EXPECT_EQ(UndoSteps(), 1) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_TRUE(RunUntil([&] { return c.shown() == before; })) << c.name << ": undone";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
    }
    // The renamed group's button selects its own channels, the last two.
    Mimic()->UnselectAll();
    ASSERT_TRUE(ClickRow(groups, 1));
    EXPECT_TRUE(RunUntil([&] { return Selected() == std::vector<DWORD>{2, 3}; }));
    EXPECT_EQ(Selected(), (std::vector<DWORD>{2, 3}));
}

TEST_F(PaletteListsOnScreenTest, AGroupButtonSelectsItsChannelsTheLeftCtrlAdding)
{
    // The keys are read through the list's seam: which Ctrl key is down is the window layer's to tell.
    auto *groups = Open(new PlotGroupsWindow(frame.get(), show, held.Reader()));
    ASSERT_EQ(Names(groups), (std::vector<std::string>{"Front", "Back"}));
    ASSERT_NE(groups->GetColumnTitle(NamedButtonList::kNameColumn), nullptr);
    EXPECT_EQ(groups->GetColumnTitle(NamedButtonList::kNameColumn)->narrow(), "Group Name");
    EXPECT_FALSE(groups->IsRowPaneShown()) << "no row numbers";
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
        held.down = c.keys;
        ASSERT_TRUE(ClickRow(groups, c.row)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return !sent.Messages().empty(); })) << c.name;
        held.down.clear();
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

TEST_F(PaletteListsOnScreenTest,
       TheColumnIsFiftyCharactersAtMostAndResizingTheGroupsColumnMarksTheShowModified)
{
    struct Case
    {
        const char *name;
        bool groups;
        bool marks;
    };
    const Case cases[] = {{"cue palette", false, false}, {"plot groups", true, true}};
    for (const Case &c : cases)
    {
        frame = std::make_unique<TWindow>(nullptr, "Strip");
        NamedButtonList *list = c.groups
                                    ? static_cast<NamedButtonList *>(new PlotGroupsWindow(frame.get(), show))
                                    : new CuePaletteWindow(frame.get(), show);
        // Wider than fifty average characters of the grid's font.
        const int fifty =
            NamedButtonList::kColumnChars * GetFontTextMetrics(&list->GetGridFont()).tmAveCharWidth;
        Open(list, fifty + 150);
        ASSERT_EQ(list->GetButtonWidth(), fifty) << c.name;
        SetUnmodified();
        // The heading's right edge dragged 80 pixels to the left with the left button.
        QWidget *titles = list->GetTitleBar()->GetWidget();
        const QPoint edge = titles->mapToGlobal(
            QPoint(titles->mapFromGlobal(Cells(list)->mapToGlobal(QPoint(list->RowRect(0).right, 0))).x() - 1,
                   titles->height() / 2));
        const auto at = [](const QPoint &p) {
            return QStringList{QString::number(p.x()), QString::number(p.y())};
        };
        QStringList drag{"mousemove"};
        drag << at(edge) << "mousedown"
             << "1"
             << "mousemove" << at(edge - QPoint(40, 0)) << "mousemove" << at(edge - QPoint(80, 0))
             << "mouseup"
             << "1";
        ASSERT_EQ(QProcess::execute("xdotool", drag), 0) << c.name;
        EXPECT_TRUE(RunUntil([&] { return std::abs(list->GetButtonWidth() - (fifty - 80)) <= 2; }))
            << c.name << ": " << list->GetButtonWidth();
        // The release has ended the resize: whatever it marks, it has marked.
        EXPECT_TRUE(RunUntil([&] { return !list->GetTitleBar()->IsCreated() || GetCapture() == nullptr; }));
        QApplication::processEvents();
        EXPECT_EQ(Modified(), c.marks) << c.name;
        if (c.groups)
        {
            EXPECT_TRUE(SavePicture(frame->GetWidget(), "plot-groups-resized"));
        }
    }
}

} // namespace palettelisttest

// The effects list on the X server over a real show: the Show, Name and Type columns, the menu's new
// sub-scene, sequence and chosen kind (through the "Create Effect" chooser, worked with the mouse), each one
// undo step of the show; Create Copy; Delete, refused with "Cannot remove effect because it is currently in
// use" while a scene holds the effect; Rename through the show's prompt; the Show column attaching and
// detaching with a click, and nothing while the show is locked; the columns laid out on a resize; the
// chooser giving no kind from an empty list; the mimic window's Effects tab over the mimic's effect scene.
// Pictures: build/artifacts/effects-list.png, create-effect.png and mimic-effects-tab.png.

#include "kscore/document/cues/grid/SubSceneDataSource.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/document/cues/pages/SelectEffectTypeDialog.h"
#include "kscore/engine/EffectClass.h"
#include "kscore/engine/IEffectClass.h"
#include "kscore/engine/ILightSource.h"
#include "kscore/engine/Scene.h"
#include "kscore/windows/MimicWindow.h"
#include "kscore/windows/TabbedPanes.h"
#include "latticor/GridPane.h"
#include "latticor/GridTitleBar.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TWindowGuard.h"
#include "platform/owl/TextMetrics.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/StripTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IKSObjects.h"
#include "zaf/interfaces/INameableObject.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <functional>
#include <string>

namespace effectslisttest {
using namespace striptest;

constexpr int kListWidth = 420;
constexpr int kListHeight = 220;

// The two effect kinds of the engine in the test's framework, as the module registers them at start-up;
// nothing else of the engine's classes, which would change what other tests' shows are made of.
void RegisterEffectKinds()
{
    IObjectFactory *factory = GetObjectFactory();
    ASSERT_NE(factory, nullptr);
    for (EffectClass *(*make)() : {&EffectClass::MakeSequenceClass, &EffectClass::MakeSceneEffectClass})
    {
        const COMPtr<IEffectClass> kind(make());
        ClassId id = 0;
        QueryAs<IZAFClassObject>(kind.get())->GetClassId(&id);
        COMPtr<IUnknown> present;
        if (FAILED(factory->GetClassObject(id, IID_IUnknown, present.putVoid())) || !present)
        {
            ASSERT_EQ(factory->RegisterClassObject(kind.get()), S_OK);
        }
    }
}

class EffectsListOnScreenTest : public StripTest
{
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        RegisterEffectKinds();
        cue = NamedCue("Storm", 100);
        ASSERT_TRUE(cue);
        ASSERT_EQ(cue->GetScene(scene.put()), S_OK);
        composite = QueryAs<ICompositeLightSource>(scene.get());
        ASSERT_TRUE(composite);
        effects = COMPtr<IContainer>(show->GetEffects());
        ASSERT_TRUE(effects);
        history->Clear();
    }
    // The show's objects the test holds go before the show does.
    void TearDown() override
    {
        list = nullptr;
        composite.reset();
        scene.reset();
        cue.reset();
        effects.reset();
        StripTest::TearDown();
    }
    EffectsWindow *Open()
    {
        list = new EffectsWindow(frame.get(), history.get(), scene.get(), show);
        ShowFrame(list, kListWidth, kListHeight);
        return list;
    }
    // Adds a sub-scene effect of the name to the show as the list's menu does, through the history.
    void AddSubScene(const char *name)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(EffectsWindow::kNewSubScene);
        RightClickRow(-1);
        Rename(Count() - 1, name);
        history->Clear();
    }
    // A sub-scene effect named Chase in the show, without a list.
    void AddSubSceneToShow()
    {
        const COMPtr<IUnknown> effect(
            static_cast<IScene *>(CreateSceneEffect(show->GetChannelMap(), nullptr)));
        ASSERT_EQ(show->AddEffect(effect.get()), S_OK);
        Rename(Count() - 1, "Chase");
        history->Clear();
    }
    void Rename(int row, const char *name)
    {
        COMPtr<INameableObject> named;
        ASSERT_EQ(effects->GetItemAs(static_cast<DWORD>(row), INameableObject::iid, named.putVoid()), S_OK);
        ORX::String text(name);
        named->SetName(&text);
    }
    int Count()
    {
        DWORD count = 0;
        effects->GetCount(&count);
        return static_cast<int>(count);
    }
    // Each row as its cells show it: "on"/"off"/"-" for the Show column, the name and the type.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < Count(); ++row)
        {
            std::string shown = "-";
            // A cell comes with no reference: the first is the caller's.
            if (NKGrid::CellData *cell =
                    list->GetDataSource()->GetCellData(SubSceneDataSource::kEnabledColumn, row))
            {
                cell->AddRef();
                shown = static_cast<NKGrid::CellBoolData *>(cell)->GetValue() ? "on" : "off";
                cell->Release();
            }
            for (int column : {SubSceneDataSource::kNameColumn, SubSceneDataSource::kTypeColumn})
            {
                NKGrid::CellData *cell = list->GetDataSource()->GetCellData(column, row);
                if (!cell)
                {
                    shown += "|?";
                    continue;
                }
                cell->AddRef();
                shown += "|" + cell->GetString().narrow();
                cell->Release();
            }
            rows.push_back(shown);
        }
        return rows;
    }
    NKGrid::GridPane &Pane() { return *list->GetPane(); }
    QPoint CellPoint(int column, int row)
    {
        const TRect cell = Pane().CellRect(Pane().GetColumnIndexFromId(column), row);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    // A right click on the name of the row (-1: below the last row), as the window system gives it.
    void RightClickRow(int row)
    {
        QWidget *widget = Pane().GetWidget();
        const int y = row < 0 ? widget->height() - 4 : CellPoint(SubSceneDataSource::kNameColumn, row).y();
        const QPoint at =
            widget->mapTo(widget->window(), QPoint(CellPoint(SubSceneDataSource::kNameColumn, 0).x(), y));
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, at);
        QApplication::processEvents();
    }
    void ClickShow(int row)
    {
        QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {},
                          CellPoint(SubSceneDataSource::kEnabledColumn, row));
        QApplication::processEvents();
    }
    bool Attached(int row)
    {
        COMPtr<ILightSource> effect;
        effects->GetItemAs(static_cast<DWORD>(row), ILightSource::iid, effect.putVoid());
        WORD attached = 0;
        return effect && composite->HasChild(effect.get(), &attached) == S_OK && attached;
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

    COMPtr<ISceneCue> cue;
    COMPtr<IScene> scene;
    COMPtr<ICompositeLightSource> composite;
    COMPtr<IContainer> effects;
    EffectsWindow *list = nullptr;
};

// The chooser's list item of the kind's name, clicked, then OK or Cancel clicked.
ScriptedModalResponder::DialogStep ChooseKind(const char *kind, int button)
{
    return [kind, button](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        auto *kinds = qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(SelectEffectTypeId::Kinds));
        ASSERT_NE(kinds, nullptr);
        if (kind)
        {
            const QList<QListWidgetItem *> found = kinds->findItems(kind, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << kind;
            QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {},
                              kinds->visualItemRect(found[0]).center());
        }
        QTest::mouseClick(dialog.GetDlgItemWidget(button), Qt::LeftButton);
    };
}

TEST_F(EffectsListOnScreenTest, TheMenuMakesEffectsEachOneUndoStepNamedUniquely)
{
    Open();
    ASSERT_EQ(Count(), 0);
    struct Case
    {
        const char *name;
        UINT command;
        // Worked on the chooser; none when the command opens none.
        ScriptedModalResponder::DialogStep chooser;
        std::vector<std::string> rows;
        std::string undoName;
    };
    const Case cases[] = {
        {"a sub-scene",
         EffectsWindow::kNewSubScene,
         {},
         {"off|Unnamed (1) |Scene"},
         "Add Effect: Unnamed (1) "},
        {"a sequence",
         EffectsWindow::kNewSequence,
         {},
         {"off|Unnamed (1) |Scene", "off|Unnamed (2) |Sequence"},
         "Add Effect: Unnamed (2) "},
        {"a chosen sequence",
         EffectsWindow::kNewChosen,
         ChooseKind("Sequence", IDOK),
         {"off|Unnamed (1) |Scene", "off|Unnamed (2) |Sequence", "off|Unnamed (3) |Sequence"},
         "Add Effect: Unnamed (3) "},
        {"a chosen sub-scene",
         EffectsWindow::kNewChosen,
         ChooseKind("Sub-scene", IDOK),
         {"off|Unnamed (1) |Scene", "off|Unnamed (2) |Sequence", "off|Unnamed (3) |Sequence",
          "off|Unnamed (4) |Scene"},
         "Add Effect: Unnamed (4) "},
        {"the chooser cancelled",
         EffectsWindow::kNewChosen,
         ChooseKind("Sequence", IDCANCEL),
         {"off|Unnamed (1) |Scene", "off|Unnamed (2) |Sequence", "off|Unnamed (3) |Sequence",
          "off|Unnamed (4) |Scene"},
         "Add Effect: Unnamed (4) "},
    };
    int steps = 0;
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(c.command);
            if (c.chooser)
                script.WorkDialog(c.chooser);
            RightClickRow(-1);
        }
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        EXPECT_EQ(Rows(), c.rows) << c.name;
        EXPECT_EQ(UndoName(), c.undoName) << c.name;
        if (Count() > steps)
            ++steps;
        EXPECT_EQ(UndoSteps(), steps) << c.name << ": one step an effect";
        if (c.chooser)
        {
            EXPECT_EQ(script.Dialogs(), std::vector<ORX::String>{ORX::String("Create Effect")}) << c.name;
        }
    }
    // The menu as it stands, below the last row.
    ScriptedModalResponder script;
    {
        ScopedModalResponder scope(script);
        RightClickRow(-1);
    }
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    std::vector<std::string> menu;
    for (const TPopupMenu::Item &item : script.PopupMenus()[0].GetItems())
        menu.push_back(item.IsSeparator() ? "-" : item.text.narrow());
    EXPECT_EQ(menu, (std::vector<std::string>{"&New", "&New...", "&Create Copy", "-", "&Delete", "&Rename",
                                              "-", "&Properties"}));
    std::vector<std::string> submenu;
    for (const TPopupMenu::Item &item : script.PopupMenus()[0].GetItems()[0].submenu->GetItems())
        submenu.push_back(item.text.narrow());
    EXPECT_EQ(submenu, (std::vector<std::string>{"&Sub-Scene", "&Sequence"}));
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "effects-list"));
    // Undo takes them away, last first.
    for (int left = steps; left > 0; --left)
    {
        ASSERT_EQ(history->Undo(), S_OK);
        EXPECT_EQ(Count(), left - 1);
    }
}

TEST_F(EffectsListOnScreenTest, CommandsOnARowActOnItsEffectAndDoNothingBelowTheLastRow)
{
    Open();
    AddSubScene("Chase");
    AddSubScene("Flicker");
    showClass->windowOpeners.textPrompt = [](HWND, const ORX::String &caption, const ORX::String &prompt,
                                             ORX::String &text, DWORD, DWORD) {
        EXPECT_EQ(caption.narrow(), "Rename");
        EXPECT_EQ(prompt.narrow(), "New Effect name:");
        text = ORX::String("Lightning");
        return IDOK;
    };
    int sequencesShown = 0;
    showClass->windowOpeners.sequenceProperties = [&sequencesShown](HWND, IUnknown *, IUnknown *) {
        ++sequencesShown;
        return S_OK;
    };
    struct Case
    {
        const char *name;
        UINT command;
        int row;
        std::vector<std::string> rows;
        // The undo steps the command added.
        int steps;
    };
    const Case cases[] = {
        {"copy below the last row",
         EffectsWindow::kCreateCopy,
         -1,
         {"off|Chase|Scene", "off|Flicker|Scene"},
         0},
        {"delete below the last row",
         EffectsWindow::kDelete,
         -1,
         {"off|Chase|Scene", "off|Flicker|Scene"},
         0},
        {"rename below the last row",
         EffectsWindow::kRename,
         -1,
         {"off|Chase|Scene", "off|Flicker|Scene"},
         0},
        {"properties below the last row",
         EffectsWindow::kProperties,
         -1,
         {"off|Chase|Scene", "off|Flicker|Scene"},
         0},
        {"copy",
         EffectsWindow::kCreateCopy,
         1,
         {"off|Chase|Scene", "off|Flicker|Scene", "off|Copy  (1) of Flicker|Scene"},
         0},
        {"rename",
         EffectsWindow::kRename,
         0,
         {"off|Lightning|Scene", "off|Flicker|Scene", "off|Copy  (1) of Flicker|Scene"},
         1},
        {"properties of a sub-scene",
         EffectsWindow::kProperties,
         0,
         {"off|Lightning|Scene", "off|Flicker|Scene", "off|Copy  (1) of Flicker|Scene"},
         0},
        {"delete", EffectsWindow::kDelete, 1, {"off|Lightning|Scene", "off|Copy  (1) of Flicker|Scene"}, 1},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(c.command);
            RightClickRow(c.row);
        }
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        EXPECT_TRUE(script.MessageBoxes().empty()) << c.name;
        EXPECT_EQ(Rows(), c.rows) << c.name;
        EXPECT_EQ(UndoSteps(), c.steps) << c.name;
    }
    EXPECT_EQ(sequencesShown, 0) << "a sub-scene has no properties window";
    history->Clear();
    ScriptedModalResponder again;
    {
        ScopedModalResponder scope(again);
        again.ChooseMenuItem(EffectsWindow::kDelete);
        RightClickRow(1);
    }
    EXPECT_EQ(UndoName(), "Delete Effect: Copy  (1) of Flicker");
    EXPECT_EQ(Rows(), std::vector<std::string>{"off|Lightning|Scene"});
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"off|Lightning|Scene", "off|Copy  (1) of Flicker|Scene"}))
        << "the effect comes back where it stood";
    // A sequence's properties open from the menu and with a double click on its row.
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(EffectsWindow::kNewSequence);
        script.ChooseMenuItem(EffectsWindow::kProperties);
        RightClickRow(-1);
        RightClickRow(2);
        EXPECT_EQ(sequencesShown, 1);
        QTest::mouseDClick(Pane().GetWidget(), Qt::LeftButton, {},
                           CellPoint(SubSceneDataSource::kNameColumn, 2));
        QApplication::processEvents();
        EXPECT_EQ(sequencesShown, 2);
        EXPECT_TRUE(script.Surprises().empty());
    }
}

TEST_F(EffectsListOnScreenTest, AnEffectInUseIsNotDeletedAndTheUserIsTold)
{
    Open();
    AddSubScene("Chase");
    AddSubScene("Flicker");
    // Chase is attached to another cue's scene, Flicker to none.
    COMPtr<ISceneCue> other = NamedCue("Dawn", 50);
    COMPtr<IScene> otherScene;
    other->GetScene(otherScene.put());
    COMPtr<ILightSource> chase;
    ASSERT_EQ(effects->GetItemAs(0, ILightSource::iid, chase.putVoid()), S_OK);
    ASSERT_EQ(QueryAs<ICompositeLightSource>(otherScene.get())->AddChild(chase.get(), 255), S_OK);
    struct Case
    {
        const char *name;
        int row;
        bool told;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"in use", 0, true, {"off|Chase|Scene", "off|Flicker|Scene"}},
        {"not in use", 1, false, {"off|Chase|Scene"}},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(EffectsWindow::kDelete);
            script.AnswerMessageBox(IDOK);
            RightClickRow(c.row);
        }
        ASSERT_EQ(script.MessageBoxes().size(), c.told ? 1u : 0u) << c.name;
        if (c.told)
        {
            EXPECT_EQ(script.MessageBoxes()[0].text.narrow(),
                      "Cannot remove effect because it is currently in use");
            EXPECT_EQ(script.MessageBoxes()[0].caption.narrow(), "Kestrane");
            EXPECT_EQ(MessageBoxButtons(script.MessageBoxes()[0].flags), std::vector<int>{IDOK});
        }
        EXPECT_EQ(Rows(), c.rows) << c.name;
        EXPECT_EQ(UndoSteps(), c.told ? 0 : 1) << c.name;
    }
}

TEST_F(EffectsListOnScreenTest, AClickInTheShowColumnAttachesOrDetachesUnlessTheShowIsLocked)
{
    Open();
    AddSubScene("Chase");
    AddSubScene("Flicker");
    struct Case
    {
        const char *name;
        DWORD protection;
        int row;
        std::vector<bool> attached;
        std::string undoName;
    };
    const Case cases[] = {
        {"attach Flicker", 0, 1, {false, true}, "Enable Event"},
        {"attach Chase", 0, 0, {true, true}, "Enable Event"},
        {"detach Flicker", 0, 1, {true, false}, "Disable Event"},
        {"locked: Chase stays", 2, 0, {true, false}, ""},
        {"patch locked: detach Chase", 1, 0, {false, false}, "Disable Event"},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        show->SetProtectionLevel(c.protection);
        ClickShow(c.row);
        EXPECT_EQ((std::vector<bool>{Attached(0), Attached(1)}), c.attached) << c.name;
        EXPECT_EQ(Rows()[static_cast<std::size_t>(c.row)].substr(0, 3), c.attached[c.row] ? "on|" : "off")
            << c.name;
        EXPECT_EQ(UndoName(), c.undoName) << c.name;
        EXPECT_EQ(UndoSteps(), c.undoName.empty() ? 0 : 1) << c.name;
        // Leave the cell: the next click starts a new edit.
        QTest::keyClick(Pane().GetWidget(), Qt::Key_Escape);
    }
    show->SetProtectionLevel(0);
    history->Undo();
    EXPECT_TRUE(Attached(0)) << "undone, Chase is attached again";
}

TEST_F(EffectsListOnScreenTest, ResizingKeepsTheTypeColumnAtTwentyCharactersAndGivesNameTheRest)
{
    Open();
    const int average = GetFontTextMetrics(&list->GetGridFont()).tmAveCharWidth;
    const int show = list->GetColumnWidth(0);
    EXPECT_GT(show, 0);
    for (int width : {kListWidth, 360, 500})
    {
        list->MoveWindow(0, 0, width, kListHeight, true);
        ASSERT_TRUE(RunUntil([&] { return list->GetClientRect().Width() == width; })) << width;
        EXPECT_EQ(list->GetColumnWidth(2), EffectsWindow::kTypeChars * average) << width;
        EXPECT_EQ(list->GetColumnWidth(1), width - EffectsWindow::kTypeChars * average - show - 3) << width;
        EXPECT_EQ(list->GetColumnWidth(0), show) << width;
    }
}

TEST_F(EffectsListOnScreenTest, AColumnWidenedByHandMarksTheShowModified)
{
    Open();
    const COMPtr<IDocument> document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
    ASSERT_TRUE(document);
    QWidget *titles = list->GetTitleBar()->GetWidget();
    struct Case
    {
        const char *name;
        // Where the press starts on the heading bar and how far the mouse goes before it comes up.
        int x, by;
        bool modified;
    };
    const int nameEdge = Pane().GetColumn(1)->GetVXEnd();
    const Case cases[] = {
        {"a click on the Name heading", Pane().GetColumn(1)->GetVXStart() + 20, 0, false},
        {"the Name column's edge dragged", nameEdge, -30, true},
    };
    for (const Case &c : cases)
    {
        document->SetModified(false);
        const int before = list->GetColumnWidth(1);
        QTest::mousePress(titles, Qt::LeftButton, {}, QPoint(c.x, 5));
        QTest::mouseMove(titles, QPoint(c.x + c.by, 5));
        QTest::mouseRelease(titles, Qt::LeftButton, {}, QPoint(c.x + c.by, 5));
        SHORT modified = 0;
        document->IsModified(&modified);
        EXPECT_EQ(modified != 0, c.modified) << c.name;
        EXPECT_EQ(list->GetColumnWidth(1), before + c.by) << c.name;
    }
}

TEST_F(EffectsListOnScreenTest, TheChooserGivesTheClickedKindAndNothingFromAnEmptyList)
{
    const std::vector<COMPtr<IEffectClass>> registered = SelectEffectTypeDialog::RegisteredKinds();
    ASSERT_EQ(registered.size(), 2u);
    struct Case
    {
        const char *name;
        std::vector<COMPtr<IEffectClass>> kinds;
        const char *click;
        int button;
        std::string chosen;
    };
    const Case cases[] = {
        {"the first kind as it opens", registered, nullptr, IDOK, "Sequence"},
        {"the second kind clicked", registered, "Sub-scene", IDOK, "Sub-scene"},
        {"cancelled", registered, "Sub-scene", IDCANCEL, ""},
        {"no kind registered", {}, nullptr, IDOK, ""},
    };
    ASSERT_TRUE(frame->Create());
    for (const Case &c : cases)
    {
        COMPtr<IEffectClass> chosen;
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &dialog) {
            if (c.click && c.kinds.size() == 2)
            {
                EXPECT_TRUE(SavePicture(dialog.GetWidget(), "create-effect"));
            }
            ChooseKind(c.click, c.button)(dialog);
        });
        SelectEffectTypeDialog dialog(frame.get(), chosen, c.kinds);
        EXPECT_EQ(dialog.Execute(), c.button) << c.name;
        ORX::String name;
        if (chosen)
            chosen->GetName(&name);
        EXPECT_EQ(name.narrow(), c.chosen) << c.name;
    }
}

TEST_F(EffectsListOnScreenTest, TheMimicsEffectsTabAttachesToTheMimicsEffectScene)
{
    AddSubSceneToShow();
    auto *mimic = new MimicWindow(frame.get(), MimicWindow::kSideTabs, Mimic(), show);
    ShowFrame(mimic, 900, 500);
    ASSERT_NE(mimic->GetEffectsList(), nullptr);
    auto *tabs = static_cast<QTabBar *>(mimic->GetSideTabs()->GetTabs()->GetWidget());
    ASSERT_EQ(tabs->tabText(1).toStdString(), "Effects");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(mimic->GetSideTabs()->GetSelected(), 1);
    EXPECT_EQ(mimic->GetSideTabs()->GetCurrentPage(), mimic->GetEffectsList()->GetWindow());
    list = static_cast<EffectsWindow *>(mimic->GetEffectsList());
    ASSERT_TRUE(RunUntil([this] { return list->GetWidget()->isVisible(); }));
    COMPtr<ILightSource> effectScene;
    ASSERT_EQ(Mimic()->GetEffectScene(effectScene.put()), S_OK);
    composite = QueryAs<ICompositeLightSource>(effectScene.get());
    ASSERT_TRUE(composite);
    ASSERT_EQ(Rows(), std::vector<std::string>{"off|Chase|Scene"});
    ClickShow(0);
    EXPECT_TRUE(Attached(0));
    EXPECT_EQ(UndoName(), "Enable Event");
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "mimic-effects-tab"));
    history->Undo();
    EXPECT_FALSE(Attached(0));
}

// The Show ticks belong to the effects: after Organize puts the effects in another order the ticks move
// with them, and a tick clicked through the window system changes the effect it stands beside. A tick given
// to an effect the scene holds already (the list still showing it unticked after an Undo it was not told of)
// attaches nothing and adds no undo step whose Undo would take the effect away.
TEST_F(EffectsListOnScreenTest, TheTicksFollowTheirEffectsAndAnEffectAttachedAlreadyAddsNoStep)
{
    Open();
    AddSubScene("Alpha");
    AddSubScene("Bravo");
    const auto tick = [this](int row) {
        return ClickThroughServer(Pane().GetWidget(), CellPoint(SubSceneDataSource::kEnabledColumn, row));
    };
    // Alpha attached to the scene as the cue's editor attaches it, and the list shown for the scene.
    COMPtr<ILightSource> first;
    ASSERT_EQ(effects->GetItemAs(0, ILightSource::iid, first.putVoid()), S_OK);
    ASSERT_EQ(composite->AddChild(first.get(), 255), S_OK);
    list->SetScene(scene.get());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"on|Alpha|Scene", "off|Bravo|Scene"}));

    // Organize's OK: Bravo before Alpha.
    COMPtr<IUnknown> alpha, bravo;
    ASSERT_EQ(effects->GetItem(0, alpha.put()), S_OK);
    ASSERT_EQ(effects->GetItem(1, bravo.put()), S_OK);
    IUnknown *order[] = {bravo.get(), alpha.get()};
    ORX::String name("Organize");
    const COMPtr<IAction> organize(effects->CreateOrganizeAction(&name, 2, order));
    ASSERT_TRUE(organize);
    ASSERT_EQ(show->ExecuteAction(organize.get()), S_OK);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"off|Bravo|Scene", "on|Alpha|Scene"}));
    EXPECT_FALSE(Attached(0));
    EXPECT_TRUE(Attached(1));
    history->Clear();

    // Alpha unticked: one step; its Undo attaches Alpha again behind the list's back.
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(RunUntil([&] { return !Attached(1); }));
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_EQ(history->Undo(), S_OK);
    ASSERT_TRUE(Attached(1));
    ASSERT_EQ(Rows()[1], "off|Alpha|Scene");
    // Ticked again: attached it stays, with nothing to undo and the Redo still there.
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(RunUntil([&] { return Rows()[1] == "on|Alpha|Scene"; }));
    EXPECT_TRUE(Attached(1));
    ORX::String added;
    history->GetUndoName(&added);
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "a step was added: " << added.narrow();
    EXPECT_EQ(history->CanRedo(), S_OK);
}

// The list's window closed by another client (a script, a session manager) while its menu is open: the menu
// goes with it, nothing is chosen, and the list touches nothing of the window that went.
TEST_F(EffectsListOnScreenTest, AListClosedFromElsewhereWhileItsMenuIsOpenLeavesTheShowAlone)
{
    frame.reset(new ClosingWindow(frame, "Strip"));
    Open();
    const TWindowGuard window(*list);
    DWORD before = 0;
    ASSERT_EQ(effects->GetCount(&before), S_OK);
    QWidget *pane = Pane().GetWidget();
    CloseWhenPopupShows closer(frame->GetWidget());
    HangGuard guard(20000, HangGuard::kPopup);
    ASSERT_TRUE(ClickThroughServer(
        pane, QPoint(CellPoint(SubSceneDataSource::kNameColumn, 0).x(), pane->height() - 4), 3));
    ASSERT_TRUE(RunUntil([&] { return closer.Sent() && !frame; }, 20000));
    EXPECT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }, 20000));
    EXPECT_FALSE(window.Alive());
    list = nullptr;
    DWORD after = 0;
    ASSERT_EQ(effects->GetCount(&after), S_OK);
    EXPECT_EQ(after, before);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

} // namespace effectslisttest

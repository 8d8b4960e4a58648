// The patch dialog as the operator meets it on the X server, over a show made as the program makes it with
// lights on channels 1, 2 and 5: its rows in channel order, its buttons and the dimmer map clicked with the
// mouse, a dimmer typed into a row, and what OK, Apply and Cancel leave in the show and its undo history.
// The picture is left in build/artifacts/patch-dialog.png.

#include "kscore/windows/SetupPatchDialog.h"

#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/model/AttributeTypes.h"
#include "latticor/CellData.h"
#include "latticor/GridEditors.h"
#include "latticor/GridPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace PatchDialogId;

class PatchDialogOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        show = NewShow();
        ASSERT_TRUE(show);
        LightingEngine &engine = *show->GetLightingEngine();
        const DWORD type = RegisterPatchType("Patch dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        // Channels 5, 1 and 2 (shown counted from 1), patched in that order, unpatched to dimmers; and a
        // light on no channel.
        for (DWORD channel : {4u, 0u, 1u})
        {
            lights.emplace_back(new PatchedCompartment(type, kNoIndex));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
        }
        lights.emplace_back(new PatchedCompartment(type, kNoIndex));
        engine.Edits().RebuildChannelLayout();
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        history->Clear();
        ASSERT_TRUE(owner.Create());
    }
    void TearDown() override
    {
        dialog.reset();
        owner.Destroy();
        lights.clear();
        Shutdown();
    }

    // The dialog made and shown without a modal loop.
    SetupPatchDialog &Open()
    {
        dialog = std::make_unique<SetupPatchDialog>(&owner, show);
        EXPECT_TRUE(dialog->Create());
        dialog->Show(SW_SHOW);
        EXPECT_TRUE(RunUntil(
            [this] {
                return dialog->GetWidget()->isVisible() && dialog->Grid().GetPane()->GetVisibleRows() > 0;
            },
            20000));
        UpdateWindow(*dialog);
        return *dialog;
    }
    static void Click(TDialog &dialog, int id)
    {
        auto *button = qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static std::string Shown(SetupPatchDialog &dialog, int column, int row)
    {
        NKGrid::CellData *cell = dialog.Rows().GetCellData(column, row);
        if (!cell)
            return "<no cell>";
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    static std::vector<std::string> Dimmers(SetupPatchDialog &dialog)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < dialog.Rows().GetNumRows(); ++row)
            shown.push_back(Shown(dialog, PatchDataSource::kDimmerColumn, row));
        return shown;
    }
    static void ClickRow(SetupPatchDialog &dialog, int column, int row, double along = 0.5)
    {
        NKGrid::GridPane &pane = *dialog.Grid().GetPane();
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(column), row);
        const int x = cell.left + static_cast<int>((cell.Width() - 1) * along);
        QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {}, QPoint(x, (cell.top + cell.bottom) / 2));
    }
    // The centre of the map's cell of a dimmer of the shown universe.
    static QPoint MapCell(SetupPatchDialog &dialog, int index)
    {
        DMXPane &pane = dialog.Map().Pane();
        const int columns = pane.GetColumns();
        return {(index % columns) * pane.GetCellWidth() + pane.GetCellWidth() / 2,
                (index / columns - pane.GetTopRow()) * pane.GetCellHeight() + pane.GetCellHeight() / 2};
    }
    LONG DimmerOf(std::size_t light)
    {
        DWORD dimmer = kNoIndex;
        lights[light]->GetDimmer(&dimmer);
        return static_cast<LONG>(dimmer);
    }
    int UndoSteps()
    {
        int steps = 0;
        for (; history->CanUndo() == S_OK && steps < 10; ++steps)
            history->Undo();
        return steps;
    }
    void RunPasses(int count)
    {
        LightingEngine &engine = *show->GetLightingEngine();
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(10'000);
            engine.Pass().RunPass();
        }
    }

    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
    COMPtr<IUndoHistory> history;
    TWindow owner;
    std::unique_ptr<SetupPatchDialog> dialog;
};
} // namespace

TEST_F(PatchDialogOnScreenTest, RowsStandInChannelOrder)
{
    SetupPatchDialog &patch = Open();
    ASSERT_EQ(patch.Rows().GetNumRows(), 3) << "the light on no channel has no row";
    const char *const channels[] = {"1", "2", "5"};
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ(Shown(patch, PatchDataSource::kChannelColumn, row), channels[row]) << row;
        EXPECT_EQ(Shown(patch, PatchDataSource::kDimmerColumn, row), "Unpatched") << row;
    }
    EXPECT_EQ(patch.Rows().Rows()[2].current.compartment.get(), lights[0].get()) << "channel 5's light last";
    EXPECT_EQ(patch.Rows().GetCellData(7, 0), nullptr) << "no such column";
    EXPECT_TRUE(patch.IsRefreshing());
}

TEST_F(PatchDialogOnScreenTest, ButtonsAndTypedDimmersChangeTheRows)
{
    // A typed text that names no dimmer is refused with a box, answered here.
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    SetupPatchDialog &patch = Open();
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::vector<std::string> dimmers;
        // Whether the typed text is refused with a box.
        bool refused = false;
    };
    const auto type = [&](int row, const char *text) {
        return [&patch, row, text] {
            // The X server of the tests has no window manager: the dialog is brought to the front as the
            // user's click on it would.
            patch.GetWidget()->activateWindow();
            ASSERT_TRUE(RunUntil([&] { return patch.GetWidget()->isActiveWindow(); }));
            patch.Grid().GetPane()->AbortCellEdit();
            ClickRow(patch, PatchDataSource::kDimmerColumn, row, 0.9);
            ASSERT_TRUE(patch.Grid().GetPane()->IsEditing());
            std::vector<Stroke> strokes{Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete)};
            if (*text)
                strokes.push_back(Type(text));
            strokes.push_back(Press(Qt::Key_Return));
            ASSERT_TRUE(Strike(strokes));
        };
    };
    const Case cases[] = {
        {"Default", [&] { Click(patch, Default); }, {"1:1", "1:2", "1:3"}},
        {"2:5 typed", type(1, "2:5"), {"1:1", "2:5", "1:3"}},
        {"1:600 typed: the dimmer counts on into the second universe",
         type(0, "1:600"),
         {"2:88", "2:5", "1:3"}},
        {"600 typed: held to the first universe", type(0, "600"), {"1:512", "2:5", "1:3"}},
        {"9:1 typed", type(2, "9:1"), {"1:512", "2:5", "1:3"}, true},
        {"1:5000 typed: past the eight universes", type(2, "1:5000"), {"1:512", "2:5", "1:3"}, true},
        {"8:512 typed", type(2, "8:512"), {"1:512", "2:5", "8:512"}},
        {"nothing typed", type(1, ""), {"1:512", "Unpatched", "8:512"}},
        {"Unpatched kept", type(1, "Unpatched"), {"1:512", "Unpatched", "8:512"}},
        {"Clear", [&] { Click(patch, Clear); }, {"Unpatched", "Unpatched", "Unpatched"}},
    };
    for (const Case &c : cases)
    {
        const std::size_t boxes = script.MessageBoxes().size();
        if (c.refused)
            script.AnswerMessageBox(IDOK);
        c.act();
        EXPECT_EQ(Dimmers(patch), c.dimmers) << c.name;
        EXPECT_EQ(script.MessageBoxes().size(), boxes + (c.refused ? 1 : 0)) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
    patch.Grid().GetPane()->AbortCellEdit();
    type(1, "2:5")();
    EXPECT_EQ(patch.Rows().Rows()[1].current.dimmer, 516) << "2:5 is dimmer 516";
    EXPECT_EQ(DimmerOf(1), -1) << "the light keeps its dimmer until Apply or OK";
    // The grey marks follow the rows: dimmer 516 is taken.
    EXPECT_TRUE(patch.Map().UsedMarks()[516]);
    EXPECT_FALSE(patch.Map().UsedMarks()[0]);
}

// A click in a dimmer cell starts its editor with the cell's text, so "2:5" typed after one click on "1:3"
// makes "1:32:5" or the like, which names no dimmer: refused once with a box that quotes it, the row keeps
// its dimmer, and OK leaves the light patched as it was. The keys and the click go through the X server.
TEST_F(PatchDialogOnScreenTest, ATypedDimmerThatNamesNoDimmerIsRefusedAndTheLightKeepsItsPatch)
{
    for (std::size_t light = 0; light < 3; ++light)
        ASSERT_EQ(lights[light]->SetDimmer(static_cast<DWORD>(light == 0 ? 2 : light - 1)), S_OK);
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.WorkDialog([&](TDialog &opened) {
        auto &patch = static_cast<SetupPatchDialog &>(opened);
        patch.Show(SW_SHOW);
        ASSERT_TRUE(ActivateWindow(patch.GetWidget()));
        ASSERT_TRUE(RunUntil([&] { return patch.Grid().GetPane()->GetVisibleRows() > 0; }, 20000));
        ASSERT_EQ(Dimmers(patch), (std::vector<std::string>{"1:1", "1:2", "1:3"}));
        NKGrid::GridPane &pane = *patch.Grid().GetPane();
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(PatchDataSource::kDimmerColumn), 2);
        ASSERT_TRUE(
            ClickThroughServer(pane.GetWidget(), QPoint(cell.right - 3, (cell.top + cell.bottom) / 2)));
        ASSERT_TRUE(RunUntil([&] {
            return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget();
        }));
        script.AnswerMessageBox(IDOK);
        ASSERT_TRUE(TypeThroughServer("2:5"));
        ASSERT_TRUE(PressThroughServer("Return"));
        ASSERT_TRUE(RunUntil([&] { return script.MessageBoxes().size() == 1; }));
        EXPECT_TRUE(pane.IsEditing() && pane.GetEditRow() == 2) << "the editor stays on the refused row";
        EXPECT_EQ(Dimmers(patch), (std::vector<std::string>{"1:1", "1:2", "1:3"}));
        ASSERT_TRUE(PressThroughServer("Escape"));
        ASSERT_TRUE(RunUntil([&] { return !pane.IsEditing(); }));
        EXPECT_FALSE(patch.IsModalEnded()) << "the dialog stays";
        Click(patch, IDOK);
    });
    SetupPatchDialog patch(&owner, show);
    EXPECT_EQ(patch.Execute(), IDOK);
    ASSERT_EQ(script.MessageBoxes().size(), 1u) << "refused once";
    const std::string told = script.MessageBoxes()[0].text.narrow();
    EXPECT_EQ(told.rfind("\"1:3", 0), 0u) << told;
    EXPECT_NE(told.find("2:5\" is no dimmer."), std::string::npos) << told;
    EXPECT_EQ(script.MessageBoxes()[0].caption.narrow(), "Kestrane");
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_EQ(DimmerOf(0), 2) << "channel 5's light keeps 1:3";
    EXPECT_EQ(DimmerOf(1), 0);
    EXPECT_EQ(DimmerOf(2), 1);
}

// A dimmer the dialog refuses keeps the row's editor on the light it was typed for, whichever key was to
// move on (Return, Tab, Down), with its text selected: the mend typed next and ended with Return patches that
// light, and OK leaves it so. Read on the engine's output with every light at full: channel 1's light on
// dimmer 48 and off its old 8, channel 2's still on 9. The keys go through the X server.
TEST_F(PatchDialogOnScreenTest, ARefusedDimmerKeepsTheEditorOnItsRowSoTheMendPatchesThatLight)
{
    IChannelMimic *mimic = show->GetChannelMimic();
    ASSERT_NE(mimic, nullptr);
    mimic->SelectAll();
    mimic->SetToValue(100, false);
    LightingEngine &engine = *show->GetLightingEngine();
    for (const char *key : {"Return", "Tab", "Down"})
    {
        // Channel 1's light on 1:8, channel 2's on 1:9, channel 5's on 1:3.
        ASSERT_EQ(lights[1]->SetDimmer(7), S_OK);
        ASSERT_EQ(lights[2]->SetDimmer(8), S_OK);
        ASSERT_EQ(lights[0]->SetDimmer(2), S_OK);
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.WorkDialog([&](TDialog &opened) {
            auto &patch = static_cast<SetupPatchDialog &>(opened);
            patch.Show(SW_SHOW);
            ASSERT_TRUE(ActivateWindow(patch.GetWidget())) << key;
            ASSERT_TRUE(RunUntil([&] { return patch.Grid().GetPane()->GetVisibleRows() > 0; }, 20000)) << key;
            ASSERT_EQ(Dimmers(patch), (std::vector<std::string>{"1:8", "1:9", "1:3"})) << key;
            NKGrid::GridPane &pane = *patch.Grid().GetPane();
            const int column = pane.GetColumnIndexFromId(PatchDataSource::kDimmerColumn);
            const TRect cell = pane.CellRect(column, 0);
            ASSERT_TRUE(
                ClickThroughServer(pane.GetWidget(), QPoint(cell.right - 3, (cell.top + cell.bottom) / 2)))
                << key;
            ASSERT_TRUE(RunUntil([&] {
                return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget();
            })) << key;
            script.AnswerMessageBox(IDOK);
            ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace")) << key;
            ASSERT_TRUE(TypeThroughServer("9:1")) << key;
            ASSERT_TRUE(PressThroughServer(key)) << key;
            ASSERT_TRUE(RunUntil([&] { return script.MessageBoxes().size() == 1; })) << key;
            ASSERT_TRUE(pane.IsEditing()) << key;
            EXPECT_EQ(pane.GetEditIndex(), column) << key;
            EXPECT_EQ(pane.GetEditRow(), 0) << key;
            auto *edit = qobject_cast<QLineEdit *>(pane.GetEditor()->GetWidget());
            ASSERT_NE(edit, nullptr) << key;
            EXPECT_EQ(edit->selectedText().toStdString(), "9:1") << key;
            ASSERT_TRUE(TypeThroughServer("1:48")) << key;
            ASSERT_TRUE(PressThroughServer("Return")) << key;
            EXPECT_TRUE(RunUntil([&] {
                return Dimmers(patch) != std::vector<std::string>{"1:8", "1:9", "1:3"};
            })) << key;
            EXPECT_EQ(Dimmers(patch), (std::vector<std::string>{"1:48", "1:9", "1:3"})) << key;
            Click(patch, IDOK);
        });
        SetupPatchDialog patch(&owner, show);
        EXPECT_EQ(patch.Execute(), IDOK) << key;
        EXPECT_TRUE(script.Finished()) << key;
        ASSERT_EQ(script.MessageBoxes().size(), 1u) << key;
        EXPECT_EQ(script.MessageBoxes()[0].text.narrow().rfind("\"9:1\" is no dimmer.", 0), 0u)
            << key << ": " << script.MessageBoxes()[0].text.narrow();
        EXPECT_TRUE(script.Surprises().empty()) << key;
        EXPECT_EQ(DimmerOf(1), 47) << key << ": channel 1's light on 1:48";
        EXPECT_EQ(DimmerOf(2), 8) << key << ": channel 2's light stays on 1:9";
        RunPasses(120);
        std::vector<BYTE> output(4096);
        engine.Face().GetOutputLevels(output.data(), 4096);
        EXPECT_EQ(output[47], 255) << key << ": slot 48 lit for channel 1's light";
        EXPECT_EQ(output[8], 255) << key << ": slot 9 still lit";
        EXPECT_EQ(output[7], 0) << key << ": slot 8 let go";
    }
}

// A refused dimmer in the dialog follows the grid's one rule: a click on another row's dimmer asks again (a
// second box) and the editor stays on the refused row; a click on a button of the dialog beside the grid
// drops the refused text without a word and leaves the keyboard on that button. OK then leaves every light
// as it was. The clicks and keys go through the X server.
TEST_F(PatchDialogOnScreenTest, ARefusedDimmerIsAskedAgainByAClickInTheGridAndDroppedByAClickBesideIt)
{
    struct Case
    {
        const char *name;
        // Where the click that follows the refusal goes: another row's dimmer cell, else the Off button.
        bool otherRow;
        std::size_t boxes;
        bool kept;
    };
    const Case cases[] = {
        {"a click on another row's dimmer", true, 2, true},
        {"a click on the Off button", false, 1, false},
    };
    for (const Case &c : cases)
    {
        ASSERT_EQ(lights[1]->SetDimmer(7), S_OK);
        ASSERT_EQ(lights[2]->SetDimmer(8), S_OK);
        ASSERT_EQ(lights[0]->SetDimmer(2), S_OK);
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.WorkDialog([&](TDialog &opened) {
            auto &patch = static_cast<SetupPatchDialog &>(opened);
            patch.Show(SW_SHOW);
            ASSERT_TRUE(ActivateWindow(patch.GetWidget())) << c.name;
            ASSERT_TRUE(RunUntil([&] { return patch.Grid().GetPane()->GetVisibleRows() > 0; }, 20000))
                << c.name;
            NKGrid::GridPane &pane = *patch.Grid().GetPane();
            const int column = pane.GetColumnIndexFromId(PatchDataSource::kDimmerColumn);
            const auto middle = [&](int row) {
                const TRect cell = pane.CellRect(column, row);
                return QPoint(cell.right - 3, (cell.top + cell.bottom) / 2);
            };
            ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), middle(0))) << c.name;
            ASSERT_TRUE(RunUntil([&] {
                return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget();
            })) << c.name;
            script.AnswerMessageBox(IDOK);
            script.AnswerMessageBox(IDOK);
            ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace")) << c.name;
            ASSERT_TRUE(TypeThroughServer("9:1")) << c.name;
            ASSERT_TRUE(PressThroughServer("Return")) << c.name;
            ASSERT_TRUE(RunUntil([&] { return script.MessageBoxes().size() == 1; })) << c.name;
            ASSERT_TRUE(RunUntil([&] {
                return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget();
            })) << c.name;
            QWidget *off = patch.GetDlgItemWidget(Off);
            ASSERT_NE(off, nullptr);
            if (c.otherRow)
                ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), middle(1))) << c.name;
            else
                ASSERT_TRUE(ClickThroughServer(off)) << c.name;
            ASSERT_TRUE(RunUntil(
                [&] {
                    return script.MessageBoxes().size() == c.boxes && pane.IsEditing() == c.kept &&
                           (c.kept || QApplication::focusWidget() == off);
                },
                20000))
                << c.name << ": " << script.MessageBoxes().size() << " boxes, editing " << pane.IsEditing();
            if (c.kept)
            {
                EXPECT_EQ(pane.GetEditRow(), 0) << c.name;
                auto *edit = qobject_cast<QLineEdit *>(pane.GetEditor()->GetWidget());
                ASSERT_NE(edit, nullptr) << c.name;
                EXPECT_EQ(edit->text().toStdString(), "9:1") << c.name;
            }
            EXPECT_EQ(Dimmers(patch), (std::vector<std::string>{"1:8", "1:9", "1:3"})) << c.name;
            Click(patch, IDOK);
        });
        SetupPatchDialog patch(&owner, show);
        EXPECT_EQ(patch.Execute(), IDOK) << c.name;
        EXPECT_EQ(script.MessageBoxes().size(), c.boxes) << c.name;
        EXPECT_EQ(DimmerOf(1), 7) << c.name;
        EXPECT_EQ(DimmerOf(2), 8) << c.name;
        EXPECT_EQ(DimmerOf(0), 2) << c.name;
    }
}

TEST_F(PatchDialogOnScreenTest, NextAndPrevWrapRoundTheOutput)
{
    SetupPatchDialog &patch = Open();
    struct Case
    {
        LONG from;
        int button;
        LONG to;
    };
    const Case cases[] = {
        {-1, Next, 0}, {5, Next, 6}, {4095, Next, 0}, {-1, Prev, 4095}, {0, Prev, 4095}, {9, Prev, 8},
    };
    for (const Case &c : cases)
    {
        patch.Map().SetCurrentDimmer(c.from);
        Click(patch, c.button);
        EXPECT_EQ(patch.Map().GetCurrentDimmer(), c.to) << c.from << (c.button == Next ? " Next" : " Prev");
    }
}

TEST_F(PatchDialogOnScreenTest, TheMapPatchesTheSelectedRowInTheChosenUniverse)
{
    SetupPatchDialog &patch = Open();
    QWidget *map = patch.Map().Pane().GetWidget();
    // A click makes a dimmer current; a double click with no row selected patches nothing.
    QTest::mouseClick(map, Qt::LeftButton, {}, MapCell(patch, 3));
    EXPECT_EQ(patch.Map().GetCurrentDimmer(), 3) << "the click made it current";
    QTest::mouseDClick(map, Qt::LeftButton, {}, MapCell(patch, 3));
    EXPECT_EQ(Dimmers(patch), (std::vector<std::string>{"Unpatched", "Unpatched", "Unpatched"}));

    auto *tabs = static_cast<QTabBar *>(patch.Tabs().GetWidget());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(7).center());
    ASSERT_TRUE(RunUntil([&] { return patch.GetUniverse() == 7; }));
    ClickRow(patch, PatchDataSource::kChannelColumn, 1);
    ASSERT_EQ(patch.Grid().GetSelectedRow(), 1);
    QTest::mouseClick(map, Qt::LeftButton, {}, MapCell(patch, 10));
    QTest::mouseDClick(map, Qt::LeftButton, {}, MapCell(patch, 10));
    EXPECT_EQ(Dimmers(patch), (std::vector<std::string>{"Unpatched", "8:11", "Unpatched"}));
    EXPECT_TRUE(patch.Map().RowMarks()[7 * 512 + 10]) << "the selected row's dimmer is marked green";
    EXPECT_EQ(patch.Map().GetBackColor(10), PatchDimmerWindow::kCurrentColour) << "and is the current one";
    EXPECT_EQ(patch.Map().GetBackColor(11), TColor(BYTE(255), BYTE(255), BYTE(255)));

    // "<< Patch" gives the current dimmer to the selected row.
    QTest::mouseClick(map, Qt::LeftButton, {}, MapCell(patch, 20));
    ClickRow(patch, PatchDataSource::kChannelColumn, 0);
    Click(patch, PatchDialogId::Patch);
    EXPECT_EQ(Dimmers(patch), (std::vector<std::string>{"8:21", "8:11", "Unpatched"}));
    EXPECT_EQ(patch.Map().GetBackColor(10), PatchDimmerWindow::kUsedColour) << "another row's dimmer is grey";

    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    UpdateWindow(patch);
    EXPECT_TRUE(patch.GetWidget()->grab().save(QString::fromStdString(folder + "/patch-dialog.png")));
}

TEST_F(PatchDialogOnScreenTest, RemDimFadesEveryLitDimmerButTheCurrentOneOut)
{
    LightingEngine &engine = *show->GetLightingEngine();
    const TimedFadeList::Target lit[] = {{40, 200}, {600, 90}};
    ASSERT_EQ(engine.Face().StartChannelFades(lit, 2), S_OK);
    RunPasses(110);
    SetupPatchDialog &patch = Open();
    // With no current dimmer "Rem Dim (N)" makes dimmer 0 current and fades it up.
    Click(patch, RemDimNext);
    EXPECT_EQ(patch.Map().GetCurrentDimmer(), 0);
    RunPasses(110);
    std::vector<BYTE> output(4096);
    engine.Face().GetOutputLevels(output.data(), 4096);
    struct Case
    {
        DWORD dimmer;
        BYTE level;
    };
    const Case cases[] = {{0, 255}, {40, 0}, {600, 0}, {1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(output[c.dimmer], c.level) << "dimmer " << c.dimmer;
    // "Off" takes the current one down; "On" brings it up again.
    Click(patch, Off);
    RunPasses(110);
    engine.Face().GetOutputLevels(output.data(), 4096);
    EXPECT_EQ(output[0], 0);
    Click(patch, On);
    RunPasses(110);
    engine.Face().GetOutputLevels(output.data(), 4096);
    EXPECT_EQ(output[0], 255);
    // The map refreshes from the output on its timer.
    ASSERT_TRUE(RunUntil([&] { return patch.Map().Pane().GetPaintedLevels()[0] == 255; }));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(DimmerOf(i), -1) << "the levels touch no patch, light " << i;
}

// A dimmer brought up here (On, Rem Dim) lights the output above the show: Blackout, the show's command,
// takes the levels the mimic set to 0 and leaves that dimmer lit, until the dialog takes it down (Off).
TEST_F(PatchDialogOnScreenTest, ADimmerBroughtUpHereOutlastsBlackoutUntilTheDialogTakesItDown)
{
    ASSERT_EQ(lights[1]->SetDimmer(0), S_OK);
    ASSERT_EQ(lights[2]->SetDimmer(1), S_OK);
    ASSERT_EQ(lights[0]->SetDimmer(2), S_OK);
    LightingEngine &engine = *show->GetLightingEngine();
    engine.Edits().RebuildChannelLayout();
    IChannelMimic *mimic = show->GetChannelMimic();
    ASSERT_NE(mimic, nullptr);
    std::vector<BYTE> output(4096);
    // Channel 1's light, lit from the mimic, and the dialog's dimmer 41.
    const auto levels = [&] {
        RunPasses(110);
        engine.Face().GetOutputLevels(output.data(), 4096);
        return std::vector<BYTE>{output[0], output[40]};
    };
    COMPtr<IMessage> blackout;
    ASSERT_EQ(GetStandardMsgFactory()->CreateMessage(ShowMessage::Blackout, 0, 0, 0, nullptr,
                                                     BinStruct(0).Data(), blackout.put()),
              S_OK);
    for (int button : {On, RemDim})
    {
        mimic->SelectAll();
        mimic->SetToValue(100, false);
        SetupPatchDialog &patch = Open();
        patch.Map().SetCurrentDimmer(40);
        Click(patch, button);
        EXPECT_EQ(levels(), (std::vector<BYTE>{255, 255})) << button;
        GetMessageProcessor()->ProcessMessage(
            blackout.get(), QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(show)).get());
        EXPECT_EQ(levels(), (std::vector<BYTE>{0, 255}))
            << button << ": Blackout leaves the dialog's dimmer lit";
        Click(patch, Off);
        EXPECT_EQ(levels(), (std::vector<BYTE>{0, 0})) << button;
        dialog.reset();
    }
}

// Rem Dim right after a move that began to bring a dimmer up, before a pass has raised its output (buttons
// clicked through the X server one after the other): that dimmer goes dark too, the current one alone lit.
TEST_F(PatchDialogOnScreenTest, RemDimDarkensTheDimmerStillFadingUp)
{
    struct Case
    {
        const char *name;
        std::vector<int> buttons;
        LONG current;
    };
    const Case cases[] = {
        {"Rem Dim (N) twice", {RemDimNext, RemDimNext}, 1},
        {"Rem Dim (N) three times, then Rem Dim (P)", {RemDimNext, RemDimNext, RemDimNext, RemDimPrev}, 1},
        {"Next, On, Next, Rem Dim", {Next, On, Next, RemDim}, 1},
    };
    LightingEngine &engine = *show->GetLightingEngine();
    for (const Case &c : cases)
    {
        SetupPatchDialog &patch = Open();
        for (int button : c.buttons)
        {
            const LONG before = patch.Map().GetCurrentDimmer();
            ASSERT_TRUE(ClickThroughServer(patch.GetDlgItemWidget(button))) << c.name;
            // A button that moves is read before the next click.
            if (button != On && button != RemDim)
            {
                ASSERT_TRUE(RunUntil([&] { return patch.Map().GetCurrentDimmer() != before; })) << c.name;
            }
        }
        // The last click read: the current dimmer on its way up.
        std::vector<BYTE> going(4096);
        ASSERT_TRUE(RunUntil([&] {
            engine.Face().GetFadeTargets(going.data(), 4096);
            return patch.Map().GetCurrentDimmer() == c.current &&
                   going[static_cast<std::size_t>(c.current)] == 255;
        })) << c.name;
        RunPasses(110);
        std::vector<BYTE> output(4096);
        engine.Face().GetOutputLevels(output.data(), 4096);
        std::vector<BYTE> lit(output.begin(), output.begin() + 4);
        std::vector<BYTE> expected(4, 0);
        expected[static_cast<std::size_t>(c.current)] = 255;
        EXPECT_EQ(lit, expected) << c.name;
        // Every case starts dark.
        const TimedFadeList::Target dark[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        ASSERT_EQ(engine.Face().StartChannelFades(dark, 4), S_OK);
        RunPasses(110);
        dialog.reset();
    }
}

TEST_F(PatchDialogOnScreenTest, OkIsOneModifyPatchStepAndCancelChangesNothing)
{
    struct Case
    {
        const char *name;
        int close;
        std::vector<LONG> dimmers;
        int undoSteps;
    };
    const Case cases[] = {
        {"Cancel", IDCANCEL, {-1, -1, -1}, 0},
        {"OK", IDOK, {2, 0, 1}, 1},
    };
    for (const Case &c : cases)
    {
        history->Clear();
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        bool refreshing = false;
        SetupPatchDialog *shown = nullptr;
        script.WorkDialog([&](TDialog &opened) {
            auto &patch = static_cast<SetupPatchDialog &>(opened);
            shown = &patch;
            refreshing = patch.IsRefreshing();
            Click(patch, Default);
            Click(patch, c.close);
        });
        SetupPatchDialog patch(&owner, show);
        EXPECT_EQ(patch.Execute(), c.close) << c.name;
        EXPECT_EQ(shown, &patch) << c.name;
        EXPECT_TRUE(refreshing) << c.name << ": the map refreshes while the dialog is open";
        EXPECT_FALSE(patch.IsRefreshing()) << c.name << ": and stops when it closes";
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(DimmerOf(i), c.dimmers[i]) << c.name << ", light " << i;
        if (c.undoSteps > 0)
        {
            ORX::String name;
            history->GetUndoName(&name);
            EXPECT_EQ(name.narrow(), "Modify Patch") << c.name;
        }
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(DimmerOf(i), -1) << c.name << ": undone, light " << i;
    }
}

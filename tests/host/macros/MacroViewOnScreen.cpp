// The macro view on the screen: its rows (a block's steps indented under it), and its step menu opened
// with a right click on a row or below the last one, inserting a step chosen in "New Macro Step",
// deleting steps and refusing to delete a block.

#include "host/macros/MessageEditor.h"
#include "host/macros/windows/MacroWindow.h"
#include "host/macros/windows/NewMessageDialog.h"
#include "latticor/GridPane.h"
#include "platform/owl/TTreeWindow.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "tests/kscore/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>

using namespace macrotest;

namespace {
constexpr ZAFId kGo = 0x80050001, kBack = 0x80050002, kHold = 0x80050003, kRelease = 0x80050004,
                kLevel = 0x80050005;

// The process's message editor with the test's commands, registered once.
IStandardMsgEditor *Editor()
{
    static COMPtr<IStandardMsgEditor> editor = [] {
        COMPtr<IStandardMsgEditor> made;
        GetZAFClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid, made.putVoid());
        if (!made)
            RegisterMessageEditor(Framework(), made.put(), &ChooseMacroStep);
        made->RegisterMessage(kGo, "Go", "", "Cue List", TRUE, nullptr);
        made->RegisterMessage(kBack, "Back", "", "Cue List", TRUE, nullptr);
        made->RegisterMessage(kHold, "Hold", "", "Cue List|Timing", TRUE, nullptr);
        made->RegisterMessage(kRelease, "Release All", "", "", TRUE, nullptr);
        COMPtr<IMessageParams> params;
        made->NewParams(params.put());
        ORX::String spec("uint32,Level,IADJ(0,255),Edit");
        params->AddParam(&spec);
        made->RegisterMessage(kLevel, "Set Level", "", "Channels", FALSE, params.get());
        return made;
    }();
    return editor.get();
}

// A click on the item of the tree with the text, as the user picks a step.
void ClickItem(QTreeWidget &tree, const char *text)
{
    const QList<QTreeWidgetItem *> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text;
    tree.scrollToItem(found.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.first()).center());
    EXPECT_EQ(tree.currentItem(), found.first()) << text;
}

class MacroViewOnScreen : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(Editor(), nullptr);
        owner.Attr.W = 420;
        owner.Attr.H = 260;
        owner.MoveWindow(0, 0, 420, 260);
        owner.Show(SW_SHOW);
        view = new MacroWindow(&owner);
        ASSERT_TRUE(view->Create());
        view->MoveWindow(0, 0, 420, 260);
    }

    // [Go, Repeat 3 [Back, Hold], Release All, Go]
    COMPtr<IMacro> ExampleMacro()
    {
        COMPtr<IMacro> macro;
        Framework()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
        COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
        COMPtr<IMessage> block = MakeBlock(0x80010018);
        COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(block.get());
        inner->Add(MakeMessage(kBack).get());
        inner->Add(MakeMessage(kHold).get());
        list->Add(MakeMessage(kGo).get());
        list->Add(block.get());
        list->Add(MakeMessage(kRelease).get());
        list->Add(MakeMessage(kGo).get());
        return macro;
    }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int row = 0; row < view->Rows().RowCount(); ++row)
            texts.push_back(view->Rows().RowText(row).narrow());
        return texts;
    }

    // A right click on the row (or, past the last row, on the empty space below it), given to the
    // window as the window system gives it, so that it brings the context menu as a real click does.
    void RightClick(int row)
    {
        NKGrid::GridPane &pane = *view->GetPane();
        QWidget *widget = pane.GetWidget();
        const QPoint at =
            widget->mapTo(widget->window(), QPoint(20, pane.RowToClientY(row) + pane.GetRowHeight() / 2));
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, at);
    }

    MacroWindow *view = nullptr;
};

TEST_F(MacroViewOnScreen, TheRowsIndentABlocksStepsAndTheStepMenuInsertsAndDeletes)
{
    COMPtr<IMacro> macro = ExampleMacro();
    view->SetObject(macro.get());
    // Anything but a macro changes nothing.
    view->SetObject(MakeMessage(kGo).get());
    EXPECT_EQ(view->GetMacro(), macro.get());
    const std::vector<std::string> shown = Texts();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], "Go");
    EXPECT_EQ(shown[2], "\tBack");
    EXPECT_EQ(shown[3], "\tHold");
    EXPECT_EQ(shown[4], "Release All");

    struct Case
    {
        const char *name;
        int row;
        UINT command;
        // The command clicked in "New Macro Step" before OK. The tree: Cue List [Go, Back, Timing
        // [Hold]], Release All.
        const char *step;
        std::vector<std::string> menu;
        std::vector<std::string> after;
    };
    const std::vector<std::string> onRow = {"&Insert Action", "&Edit", "&Delete"};
    const std::vector<std::string> below = {"&Add Action", "&Edit (grayed)", "&Delete (grayed)"};
    const std::vector<std::string> block = {"Go", "", "\tBack", "\tBack", "\tHold", "Go", "Release All"};
    // clang-format off
    const Case cases[] = {
        {"insert before Release All", 4, MacroWindowCommand::Insert, "Go", onRow,
         {"Go", "", "\tBack", "\tHold", "Go", "Release All", "Go"}},
        {"insert inside the block before Hold", 3, MacroWindowCommand::Insert, "Back", onRow,
         {"Go", "", "\tBack", "\tBack", "\tHold", "Go", "Release All", "Go"}},
        {"delete the last Go", 7, MacroWindowCommand::Delete, nullptr, onRow, block},
        {"the block is not deleted", 1, MacroWindowCommand::Delete, nullptr, onRow, block},
        {"add below the last row", 9, MacroWindowCommand::Insert, "Release All", below,
         {"Go", "", "\tBack", "\tBack", "\tHold", "Go", "Release All", "Release All"}},
        {"dismissed", 2, 0, nullptr, onRow,
         {"Go", "", "\tBack", "\tBack", "\tHold", "Go", "Release All", "Release All"}},
    };
    // clang-format on
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(c.command);
        if (c.command == MacroWindowCommand::Insert)
            script.WorkDialog([&c](TDialog &dialog) {
                ASSERT_TRUE(Present(dialog));
                EXPECT_EQ(std::string(dialog.GetResource().caption), "New Macro Step");
                auto *tree = qobject_cast<QTreeWidget *>(dialog.GetDlgItemWidget(NewMessageDialogId::Tree));
                ASSERT_NE(tree, nullptr);
                tree->expandAll();
                ClickItem(*tree, c.step);
                Click(dialog, IDOK);
            });
        RightClick(c.row);
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        std::vector<std::string> entries;
        for (const TPopupMenu::Item &item : script.PopupMenus()[0].GetItems())
            entries.push_back(item.text.narrow() + (item.IsEnabled() ? "" : " (grayed)"));
        EXPECT_EQ(entries, c.menu) << c.name;
        std::vector<std::string> after = Texts();
        // The block's own row shows the block's description, whatever it is.
        after[1].clear();
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        script = ScriptedModalResponder();
    }
    SyncWithWindowSystem();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(owner.GetWidget()->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/macro-view.png"));
}

TEST_F(MacroViewOnScreen, AnEmptyMacroOffersOnlyAddWhichPutsTheStepFirst)
{
    COMPtr<IMacro> macro;
    Framework()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    view->SetObject(macro.get());
    EXPECT_EQ(view->Rows().RowCount(), 0);
    ScopedModalResponder scope(script);
    script.ChooseMenuItem(MacroWindowCommand::Insert);
    // The tree: "Release All" at the top level after the categories, the unoffered command nowhere.
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(Present(dialog));
        auto *tree = qobject_cast<QTreeWidget *>(dialog.GetDlgItemWidget(NewMessageDialogId::Tree));
        ASSERT_NE(tree, nullptr);
        std::vector<std::string> top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top.push_back(tree->topLevelItem(i)->text(0).toStdString());
        EXPECT_NE(std::find(top.begin(), top.end(), "Cue List"), top.end());
        EXPECT_NE(std::find(top.begin(), top.end(), "Release All"), top.end());
        EXPECT_EQ(std::find(top.begin(), top.end(), "Channels"), top.end());
        Click(dialog, NewMessageDialogId::Tree);
        tree->setCurrentItem(tree->topLevelItem(
            static_cast<int>(std::find(top.begin(), top.end(), "Release All") - top.begin())));
        EXPECT_TRUE(SavePicture(dialog, "new-macro-step"));
        Click(dialog, IDOK);
    });
    RightClick(0);
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    EXPECT_EQ(script.PopupMenus()[0].GetItems()[0].text.narrow(), "&Add Action");
    EXPECT_FALSE(script.PopupMenus()[0].GetItems()[1].IsEnabled());
    EXPECT_FALSE(script.PopupMenus()[0].GetItems()[2].IsEnabled());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Release All"}));
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace

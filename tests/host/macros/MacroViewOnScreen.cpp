// The macro view on the screen: its rows (a block's steps indented under it), and its step menu opened
// with a right click on a row or below the last one, inserting a step chosen in "New Macro Step",
// deleting steps and refusing to delete a block.

#include "host/macros/MessageEditor.h"
#include "host/macros/windows/MacroViewClass.h"
#include "host/macros/windows/MacroWindow.h"
#include "host/macros/windows/NewMessageDialog.h"
#include "latticor/GridPane.h"
#include "platform/owl/TTreeWindow.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "tests/kscore/dialogs/DialogTestSupport.h"
#include "tests/zaf/client/ViewFakes.h"
#include "zaf/client/ZAFClassObject.h"
#include "zaf/client/windows/ClientSite.h"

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
// The ids are the tests' own. kLevel is the odd one out: it is registered below with FALSE where
// the others pass TRUE, and its category must not turn up in the step dialog's tree.
constexpr ZAFId kGo = 0x80050001, kBack = 0x80050002, kHold = 0x80050003, kRelease = 0x80050004,
                kLevel = 0x80050005;

// The process's message editor with the test's commands, registered once.
IStandardMsgEditor *Editor()
{
    // The static's initializer runs on the first call only, so all tests in the process share one
    // editor and each command is registered a single time. An editor the framework already has is
    // reused; a new one is registered only when the lookup leaves made null.
    static COMPtr<IStandardMsgEditor> editor = [] {
        COMPtr<IStandardMsgEditor> made;
        GetZAFClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid, made.putVoid());
        if (!made)
            RegisterMessageEditor(Framework(), made.put(), &ChooseMacroStep);
        // The fourth argument places the command in the tree: "Cue List|Timing" puts Hold in
        // Timing inside Cue List, and the empty text of Release All puts it at the top level.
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
    // The search is recursive, so it also finds items in collapsed branches, but those have no
    // visible rectangle to click. The caller therefore expands the tree first. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    const QList<QTreeWidgetItem *> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text;
    // Scrolling comes before the rectangle is taken, because visualItemRect is in viewport
    // coordinates and moves with the scroll position.
    tree.scrollToItem(found.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.first()).center());
    EXPECT_EQ(tree.currentItem(), found.first()) << text;
}

// Gives each test a shown owner window and an empty macro window of the same size inside it. The
// tests queue their answers in script before they click, since the menu and dialog are answered
// while the click is still being handled.
class MacroViewOnScreen : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so the bodies can
        // use the editor and view without checking them again.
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
        // The macro and the block are each filled through their IMessageContainer interface. The
        // outer list gets four messages, but the view shows six rows, as the block's two steps
        // have rows of their own: Go 0, block 1, Back 2, Hold 3, Release All 4, Go 5.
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

    // The texts are read from the window's rows rather than from the macro, so they prove that the
    // view followed a change. The static overload serves windows other than the fixture's own.
    std::vector<std::string> Texts() { return Texts(*view); }
    static std::vector<std::string> Texts(MacroWindow &window)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < window.Rows().RowCount(); ++row)
            texts.push_back(window.Rows().RowText(row).narrow());
        return texts;
    }

    // A right click on the row (or, past the last row, on the empty space below it), given to the
    // window as the window system gives it, so that it brings the context menu as a real click does.
    void RightClick(int row) { RightClick(*view, row); }
    static void RightClick(MacroWindow &window, int row)
    {
        NKGrid::GridPane &pane = *window.GetPane();
        QWidget *widget = pane.GetWidget();
        // Half a row height is added to hit the middle of the row. The point is then mapped from
        // the pane to its top-level window, because the click goes to that window's handle and
        // needs its coordinates.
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

    // One right click and its outcome. Rows count from 0, and a command of 0 picks nothing from
    // the menu. The cases run in order on the same macro, so each starts from the rows the one
    // before it left, and moving or removing a case changes what the later ones must expect.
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
    // Below the last row there is no step to edit or delete, so those two entries are grayed and
    // the first one reads Add instead of Insert.
    const std::vector<std::string> below = {"&Add Action", "&Edit (grayed)", "&Delete (grayed)"};
    // The seven rows left once the last Go is deleted. The next case expects the same rows again,
    // which is how it shows that deleting the block was refused.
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
        // Only Insert opens the dialog, so only its cases queue work for one.
        if (c.command == MacroWindowCommand::Insert)
            script.WorkDialog([&c](TDialog &dialog) {
                ASSERT_TRUE(Present(dialog));
                EXPECT_EQ(std::string(dialog.GetResource().caption), "New Macro Step");
                auto *tree = qobject_cast<QTreeWidget *>(dialog.GetDlgItemWidget(NewMessageDialogId::Tree));
                ASSERT_NE(tree, nullptr);
                // Go and Back sit under Cue List, and a click can reach them only when their
                // branch is open.
                tree->expandAll();
                ClickItem(*tree, c.step);
                Click(dialog, IDOK);
            });
        RightClick(c.row);
        // Stops the test before the first menu is indexed if the click brought none.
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
        // Clears the recorded menus, so that the next case again finds exactly one and reads its
        // own at index 0.
        script = ScriptedModalResponder();
    }
    SyncWithWindowSystem();
    // Saving a picture does not create its folder, so the folder is made first.
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(owner.GetWidget()->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/macro-view.png"));
}

// The view class the host's start-up registers: found in the host's list of start-up records (once), then
// asked of the framework by its class id as the lighting core asks for it.
COMPtr<IDocViewClass> RegisteredMacroViewClass()
{
    // A class the framework already knows is returned at once. Otherwise the start-up records are
    // walked, and the final lookup goes through the framework, so the caller gets what
    // registration made available and not the object made here.
    COMPtr<IDocViewClass> viewClass;
    if (SUCCEEDED(Framework()->GetClassObject(ZafClass::MacroView, IDocViewClass::iid, viewClass.putVoid())))
        return viewClass;
    int records = 0;
    for (ZAFClassObject *record = ZAFClassObject::Head(); record; record = record->Next())
    {
        // The class id is read from the class object, so each record has to create its object
        // before it can be told apart. Those that don't match are skipped.
        COMPtr<IUnknown> made(record->CreateClassObject());
        COMPtr<IZAFClassObject> classObject = QueryAs<IZAFClassObject>(made.get());
        ClassId id = 0;
        if (!classObject || FAILED(classObject->GetClassId(&id)) || id != ZafClass::MacroView)
            continue;
        // The walk goes on after a match, so a second record for the same class raises the count
        // to 2 and fails the check below.
        ++records;
        EXPECT_EQ(Framework()->RegisterClassObject(made.get()), S_OK);
    }
    EXPECT_EQ(records, 1);
    Framework()->GetClassObject(ZafClass::MacroView, IDocViewClass::iid, viewClass.putVoid());
    return viewClass;
}

TEST_F(MacroViewOnScreen, TheMacroViewClassMakesViewsThatShowTheMacroTheirSiteHandsThem)
{
    COMPtr<IDocViewClass> viewClass = RegisteredMacroViewClass();
    ASSERT_TRUE(viewClass);
    ORX::String name;
    viewClass->GetName(&name);
    EXPECT_EQ(name.narrow(), "Macro View");
    ClassId id = 0;
    viewClass->GetClassId(&id);
    EXPECT_EQ(id, ZafClass::MacroView);
    // Starts with all bits set, so a result of 0 shows that the call wrote it. The category
    // pointer below starts non-null for the same reason.
    DWORD flags = 0xFFFFFFFF;
    viewClass->GetFlags(&flags);
    EXPECT_EQ(flags, 0u);
    const GUID *category = &IID_IUnknown;
    EXPECT_EQ(viewClass->GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr) << "a view of any document";

    COMPtr<viewfakes::RecordingDocument> document(new viewfakes::RecordingDocument);
    COMPtr<IDocView> docView;
    ASSERT_EQ(viewClass->CreateView(static_cast<IDocument *>(document.get()), docView.put()), S_OK);
    COMPtr<IClientWindow> client = QueryAs<IClientWindow>(docView.get());
    ASSERT_TRUE(client);
    ASSERT_TRUE(QueryAs<IObjectView>(docView.get()));
    // The fixture's own view covers the same area of the owner, so it is hidden before the site
    // takes its place.
    view->Show(SW_HIDE);
    auto *site = new WindowSite(&owner, nullptr);
    ASSERT_TRUE(site->Create());
    site->MoveWindow(0, 0, 420, 260);
    site->AttachClientWindow(client.get());
    auto *window = dynamic_cast<MacroViewWindow *>(site->HostedWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), site);

    COMPtr<IMacro> macro = ExampleMacro();
    // The macro is given to the site and not to the view; the window must end up with the very
    // same object.
    site->SetObjectViewTarget(macro.get());
    EXPECT_EQ(window->GetMacro(), macro.get());
    std::vector<std::string> shown = Texts(*window);
    ASSERT_EQ(shown.size(), 6u);
    shown[1].clear();
    EXPECT_EQ(shown, (std::vector<std::string>{"Go", "", "\tBack", "\tHold", "Release All", "Go"}));

    // The step menu of the view's window, with a real right click on "Release All".
    {
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(MacroWindowCommand::Delete);
        // Row 4 is Release All, after Go, the block and its two steps. Deleting it leaves five
        // rows.
        RightClick(*window, 4);
        ASSERT_EQ(script.PopupMenus().size(), 1u);
        std::vector<std::string> after = Texts(*window);
        ASSERT_EQ(after.size(), 5u);
        after[1].clear();
        EXPECT_EQ(after, (std::vector<std::string>{"Go", "", "\tBack", "\tHold", "Go"}));
    }
    SyncWithWindowSystem();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(owner.GetWidget()->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/macro-view-in-site.png"));

    // The site's window going closes the view in its document.
    delete site;
    // docView and client still hold the view here, so the document was told by the window's going
    // and not by the last release.
    EXPECT_EQ(document->removed.size(), 1u);
}

// With no rows, a click at row 0 already lies below the last one. The menu entry reads Add, but it
// carries the same Insert command.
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
        // Channels holds nothing but the command registered with FALSE, so the category itself
        // must be missing too.
        EXPECT_EQ(std::find(top.begin(), top.end(), "Channels"), top.end());
        Click(dialog, NewMessageDialogId::Tree);
        // top was filled in the tree's order, so the distance to the found text is also the item's
        // index.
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

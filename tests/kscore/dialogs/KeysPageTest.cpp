// The "Keys" page of the show's Preferences as its user meets it: the sheet's first page, listing the show's
// keys F1 to F11; F3 clicked in the list through the X server shows its empty macro in the macro view under
// "Actions:", a right click there through the X server adds "Release All" chosen in "New Macro Step", and
// OK stores it as one undo step ("Preferences") that marks the show changed, while Cancel, or OK without a
// change, stores nothing; keys chosen in the list with the arrow keys show their macros as clicked ones
// do. (The step saved with the show and played by the key after reopening:
// tests/kscore/document/HotKeyTableTest.cpp; a key pressed through the X server playing its macro:
// tests/kscore/windows/HotKeyWindowOnScreen.cpp.) The page's picture is left in
// build/artifacts/preferences-keys.png.

#include "kscore/dialogs/KeysPage.h"
#include "host/macros/MacroRecorder.h"
#include "host/macros/MessageEditor.h"
#include "host/macros/windows/EditActionDialog.h"
#include "host/macros/windows/MacroViewClass.h"
#include "host/macros/windows/MacroWindow.h"
#include "host/macros/windows/NewMessageDialog.h"
#include "kscore/dialogs/PreferencesSheet.h"
#include "kscore/document/HotKeyTable.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/class/MacroCommandSet.h"
#include "kscore/engine/ButtonManager.h"
#include "kscore/engine/IKSButton.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/windows/ChannelContextMenu.h"
#include "kscore/windows/HotKeyWindow.h"
#include "latticor/GridPane.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/MacroWindowClasses.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/client/windows/ClientSite.h"
#include "zaf/interfaces/IAdjusterFactory.h"
#include "zaf/interfaces/IMessageContainer.h"
#include "zaf/interfaces/ZafIds.h"

#include <QApplication>
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
constexpr ZAFId kReleaseAll = 0x80110035;
constexpr ZAFId kSetSubLevelDMX = 0x80110037;
constexpr ZAFId kSetSubLevelPercent = 0x80110038;
constexpr ZAFId kRemDim = 0x8011002C;
constexpr ZAFId kHomeChannel = 0x80110032;
constexpr ZAFId kPressButton = 0x8011001A;
constexpr ZAFId kButtonDown = 0x80110018;
constexpr ZAFId kButtonUp = 0x80110019;

// The messages of a macro's list, in order.
std::vector<COMPtr<IMessage>> MessagesOf(IUnknown *macro)
{
    std::vector<COMPtr<IMessage>> found;
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro);
    COMPtr<IEnumMessages> messages;
    if (!list || FAILED(list->EnumMessages(messages.put())) || !messages)
        return found;
    for (;;)
    {
        COMPtr<IMessage> message;
        ULONG fetched = 0;
        if (messages->Next(1, message.put(), &fetched) != S_OK || fetched != 1 || !message)
            break;
        found.push_back(message);
    }
    return found;
}

// The ids of the messages of a macro's list, in order.
std::vector<ZAFId> MessageIds(IUnknown *macro)
{
    std::vector<ZAFId> ids;
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro);
    COMPtr<IEnumMessages> messages;
    if (!list || FAILED(list->EnumMessages(messages.put())) || !messages)
        return ids;
    for (;;)
    {
        COMPtr<IMessage> message;
        ULONG fetched = 0;
        if (messages->Next(1, message.put(), &fetched) != S_OK || fetched != 1 || !message)
            break;
        ZAFId id = 0;
        message->GetId(&id);
        ids.push_back(id);
    }
    return ids;
}

// The host's macro view class and its step editor with the show's commands, registered once in the test
// process as the host and the show's class register them at start-up.
void RegisterTheMacroView()
{
    COMPtr<IStandardMsgEditor> editor = ProcessMessageEditor();
    ASSERT_TRUE(editor);
    RegisterMacroCommandSet(editor.get());
    RegisterMacroViewClass();
}

class KeysPageTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterTheMacroView();
        InstallHotKeyWindows();
        world = std::make_unique<ShowWorld>();
        document = world->NewShow();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(Show().GetUndoHistory(history.put()), S_OK);
        history->Clear();
        Show().SetModified(false);
    }
    void TearDown() override
    {
        history.reset();
        world.reset();
        RemoveHotKeyWindows();
    }
    KestraneDocument &Show() { return *document; }

    // Works the sheet: the Keys page first, F3 clicked in its list, "Release All" added to its macro in the
    // view through the step menu, the page pictured, and the button clicked.
    void GiveF3ReleaseAll(int button)
    {
        script.WorkDialog([this, button](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            auto &pages = static_cast<TPropertySheet &>(sheet).GetPages();
            ASSERT_FALSE(pages.empty());
            auto *keys = dynamic_cast<KeysPage *>(pages.front());
            ASSERT_NE(keys, nullptr) << "the Keys page comes first";
            EXPECT_EQ(keys->GetTitle().narrow(), "Keys");
            auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->tabText(0).toStdString(), "Keys");
            ASSERT_TRUE(RunUntil([keys] { return keys->GetWidget()->isVisible(); }));

            auto *list = qobject_cast<QListWidget *>(keys->GetDlgItemWidget(KeysPageId::Keys));
            ASSERT_NE(list, nullptr);
            std::vector<std::string> lines;
            for (int i = 0; i < list->count(); ++i)
                lines.push_back(list->item(i)->text().toStdString());
            EXPECT_EQ(lines, (std::vector<std::string>{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
                                                       "F10", "F11"}));
            ASSERT_NE(keys->Site(), nullptr);
            auto view = [keys] { return dynamic_cast<MacroViewWindow *>(keys->Site()->HostedWindow()); };
            ASSERT_NE(view(), nullptr);
            EXPECT_EQ(view()->GetMacro(), nullptr) << "no key selected: the view shows nothing";

            ASSERT_TRUE(ClickOnScreen(list->viewport(), list->visualItemRect(list->item(2)).center()));
            ASSERT_TRUE(RunUntil([&] {
                return view() && view()->GetMacro() == keys->Edited()[2].macro.get();
            })) << "F3's copy in the view";
            EXPECT_EQ(view()->Rows().RowCount(), 0);

            // The step menu of the empty macro: Add Action, and "Release All" under "Mimic".
            script.ChooseMenuItem(MacroWindowCommand::Insert);
            script.WorkDialog([](TDialog &steps) {
                ASSERT_TRUE(ShowAndActivate(steps));
                auto *tree = qobject_cast<QTreeWidget *>(steps.GetDlgItemWidget(NewMessageDialogId::Tree));
                ASSERT_NE(tree, nullptr);
                const QList<QTreeWidgetItem *> found =
                    tree->findItems("Release All", Qt::MatchExactly | Qt::MatchRecursive);
                ASSERT_FALSE(found.isEmpty());
                tree->scrollToItem(found.first());
                ASSERT_TRUE(RunUntil([&] { return tree->visualItemRect(found.first()).isValid(); }));
                ASSERT_TRUE(ClickOnScreen(tree->viewport(), tree->visualItemRect(found.first()).center()));
                ASSERT_TRUE(RunUntil([&] { return tree->currentItem() == found.first(); }));
                ASSERT_TRUE(ClickOnScreen(steps.GetDlgItemWidget(IDOK)));
                ASSERT_TRUE(RunUntil([&steps] { return !steps.GetWidget()->isVisible(); }));
            });
            NKGrid::GridPane &pane = *view()->GetPane();
            ASSERT_TRUE(ClickOnScreen(pane.GetWidget(),
                                      QPoint(20, pane.RowToClientY(0) + pane.GetRowHeight() / 2), 3));
            ASSERT_TRUE(RunUntil([&] { return view()->Rows().RowCount() == 1; }));
            EXPECT_EQ(view()->Rows().RowText(0).narrow(), "Release All");
            EXPECT_EQ(MessageIds(keys->Edited()[2].macro.get()), std::vector<ZAFId>{kReleaseAll});
            EXPECT_TRUE(MessageIds(Show().HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)).empty())
                << "the show's own macro waits for OK";
            if (button == IDOK)
            {
                EXPECT_TRUE(SavePicture(sheet, "preferences-keys.png"));
            }
            ASSERT_TRUE(ClickOnScreen(sheet.GetDlgItemWidget(button)));
            ASSERT_TRUE(RunUntil([&sheet] { return !sheet.GetWidget()->isVisible(); }));
        });
    }

    // Eight movers (intensity, pan and tilt on three dimmers from the light's start) on channels 1 to 8,
    // patched one to one.
    void AddPatchedMovers()
    {
        COMPtr<FixtureClass> mover(new FixtureClass(1, 1));
        const DWORD attributes[] = {kAttributeIntensity, kAttributePan, kAttributeTilt};
        for (DWORD offset = 0; offset < 3; ++offset)
        {
            AttributeSlot *slot = mover->Attributes().Slot(attributes[offset]);
            ASSERT_NE(slot, nullptr);
            slot->impl = kImpl8;
            slot->dmx[0] = offset;
        }
        mover->Attributes().AssignByteOffsets();
        mover->Name().SetText(ORX::String("Spot"), DWORD{0});
        ASSERT_EQ(Show().AddFixtures(kNoIndex, false, 8, mover.get(), {}, ORX::String("Spot"), 0), S_OK);
        ASSERT_EQ(Show().PatchDimmersOneToOne(Show().GetCompartments()), S_OK);
    }

    std::unique_ptr<ShowWorld> world;
    KestraneDocument *document = nullptr;
    COMPtr<IUndoHistory> history;
};

// The view follows the key chosen in the list with the keyboard as with the pointer: each key pressed in the
// list through the X server moves the selection, and the view shows the copy of the key selected.
TEST_F(KeysPageTest, KeysChosenWithTheArrowKeysShowTheirMacrosInTheView)
{
    script.WorkDialog([](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        auto *keys = dynamic_cast<KeysPage *>(static_cast<TPropertySheet &>(sheet).GetPages().front());
        ASSERT_NE(keys, nullptr);
        ASSERT_TRUE(RunUntil([keys] { return keys->GetWidget()->isVisible(); }));
        auto *list = qobject_cast<QListWidget *>(keys->GetDlgItemWidget(KeysPageId::Keys));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(keys->Site(), nullptr);
        const auto shown = [keys] {
            auto *view = dynamic_cast<MacroViewWindow *>(keys->Site()->HostedWindow());
            return view ? view->GetMacro() : nullptr;
        };
        ASSERT_TRUE(ClickOnScreen(list->viewport(), list->visualItemRect(list->item(0)).center()));
        ASSERT_TRUE(RunUntil([&] { return shown() == keys->Edited()[0].macro.get(); })) << "F1 clicked";
        struct Case
        {
            const char *keys;
            std::size_t selected;
        };
        const Case cases[] = {{"Down Down", 2}, {"Up", 1}, {"End", 10}, {"Home", 0}};
        for (const Case &c : cases)
        {
            ASSERT_TRUE(KeyOnScreen(c.keys)) << c.keys;
            EXPECT_TRUE(RunUntil([&] { return shown() == keys->Edited()[c.selected].macro.get(); }))
                << c.keys << ": the copy of "
                << list->item(static_cast<int>(c.selected))->text().toStdString();
            EXPECT_EQ(list->currentRow(), static_cast<int>(c.selected)) << c.keys;
        }
        ASSERT_TRUE(ClickOnScreen(sheet.GetDlgItemWidget(IDCANCEL)));
        ASSERT_TRUE(RunUntil([&sheet] { return !sheet.GetWidget()->isVisible(); }));
    });
    EXPECT_EQ(RunPreferences(&owner, Show()), IDCANCEL);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(KeysPageTest, CancelLeavesTheKeysAsTheyWere)
{
    GiveF3ReleaseAll(IDCANCEL);
    EXPECT_EQ(RunPreferences(&owner, Show()), IDCANCEL);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    EXPECT_TRUE(MessageIds(Show().HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)).empty());
    EXPECT_FALSE(Show().IsModified());
    EXPECT_NE(history->CanUndo(), S_OK);
}

TEST_F(KeysPageTest, AMacroGivenToF3IsOneStepThatMarksTheShowChanged)
{
    GiveF3ReleaseAll(IDOK);
    EXPECT_EQ(RunPreferences(&owner, Show()), IDOK);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    EXPECT_EQ(MessageIds(Show().HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)),
              std::vector<ZAFId>{kReleaseAll});
    EXPECT_TRUE(Show().IsModified());
    ORX::String step;
    ASSERT_EQ(history->GetUndoName(&step), S_OK);
    EXPECT_EQ(step.narrow(), "Preferences");

    // Undo takes the macro back, Redo gives it again.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_TRUE(MessageIds(Show().HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)).empty());
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(MessageIds(Show().HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)),
              std::vector<ZAFId>{kReleaseAll});

    // Preferences again, OK without a change: no further step, so one Undo takes the keys' step back.
    script.WorkDialog([](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        ASSERT_TRUE(ClickOnScreen(sheet.GetDlgItemWidget(IDOK)));
        ASSERT_TRUE(RunUntil([&sheet] { return !sheet.GetWidget()->isVisible(); }));
    });
    ASSERT_EQ(RunPreferences(&owner, Show()), IDOK);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_TRUE(MessageIds(Show().HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)).empty());
    EXPECT_NE(history->CanUndo(), S_OK) << "the keys' step was the only one";
}

// A submaster number typed in a step's editor names that submaster, as the operator meets it: Preferences,
// Keys, F5, Add Action "Set Sub. Level (%)", the new step double-clicked (Edit Action shows Submaster 1),
// Submaster 8 and Level 60 typed through the X server, OK; the step reads "(8, 60)" and opens again on 8.
// The record holds the engine's number, 7, also in the show saved and opened again, and F5 pressed through
// the X server with a page loaded drives the eighth submaster (index 7) to 60 %, the ninth and the first
// not at all.
TEST_F(KeysPageTest, ASubmasterNumberTypedInTheStepsEditorNamesThatSubmaster)
{
    const int first = EditActionDialog::kFirstControlId;
    bool reopened = false;
    script.WorkDialog([this, first, &reopened](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        auto *keys = dynamic_cast<KeysPage *>(static_cast<TPropertySheet &>(sheet).GetPages().front());
        ASSERT_NE(keys, nullptr);
        ASSERT_TRUE(RunUntil([keys] { return keys->GetWidget()->isVisible(); }));
        auto *list = qobject_cast<QListWidget *>(keys->GetDlgItemWidget(KeysPageId::Keys));
        ASSERT_NE(list, nullptr);
        auto view = [keys] { return dynamic_cast<MacroViewWindow *>(keys->Site()->HostedWindow()); };
        ASSERT_TRUE(ClickOnScreen(list->viewport(), list->visualItemRect(list->item(4)).center()));
        ASSERT_TRUE(RunUntil([&] { return view() && view()->GetMacro() == keys->Edited()[4].macro.get(); }))
            << "F5's copy in the view";

        script.ChooseMenuItem(MacroWindowCommand::Insert);
        script.WorkDialog([](TDialog &steps) {
            ASSERT_TRUE(ShowAndActivate(steps));
            auto *tree = qobject_cast<QTreeWidget *>(steps.GetDlgItemWidget(NewMessageDialogId::Tree));
            ASSERT_NE(tree, nullptr);
            const QList<QTreeWidgetItem *> found =
                tree->findItems("Set Sub. Level (%)", Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty());
            tree->scrollToItem(found.first());
            ASSERT_TRUE(RunUntil([&] { return tree->visualItemRect(found.first()).isValid(); }));
            ASSERT_TRUE(ClickOnScreen(tree->viewport(), tree->visualItemRect(found.first()).center()));
            ASSERT_TRUE(RunUntil([&] { return tree->currentItem() == found.first(); }));
            ASSERT_TRUE(ClickOnScreen(steps.GetDlgItemWidget(IDOK)));
            ASSERT_TRUE(RunUntil([&steps] { return !steps.GetWidget()->isVisible(); }));
        });
        NKGrid::GridPane &pane = *view()->GetPane();
        const QPoint row(20, pane.RowToClientY(0) + pane.GetRowHeight() / 2);
        ASSERT_TRUE(ClickOnScreen(pane.GetWidget(), row, 3));
        ASSERT_TRUE(RunUntil([&] { return view()->Rows().RowCount() == 1; }));
        EXPECT_EQ(view()->Rows().RowText(0).narrow(), "Set Sub. Level (%) (1, 0)");

        script.WorkDialog([first](TDialog &edit) {
            ASSERT_TRUE(ShowAndActivate(edit));
            EXPECT_EQ(edit.GetDlgItemText(first).narrow(), "1") << "a new step's submaster";
            ASSERT_TRUE(TypeIntoThroughServer(edit, first, "8"));
            ASSERT_TRUE(TypeIntoThroughServer(edit, first + 1, "60"));
            ASSERT_TRUE(ClickOnScreen(edit.GetDlgItemWidget(IDOK)));
            ASSERT_TRUE(RunUntil([&edit] { return !edit.GetWidget()->isVisible(); }));
        });
        ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), row, 1, 2));
        EXPECT_TRUE(RunUntil([&] {
            return view()->Rows().RowText(0).narrow() == "Set Sub. Level (%) (8, 60)";
        })) << view()->Rows().RowText(0).narrow();

        script.WorkDialog([first, &reopened](TDialog &edit) {
            ASSERT_TRUE(ShowAndActivate(edit));
            EXPECT_EQ(edit.GetDlgItemText(first).narrow(), "8") << "opened again";
            EXPECT_EQ(edit.GetDlgItemText(first + 1).narrow(), "60");
            ASSERT_TRUE(ClickOnScreen(edit.GetDlgItemWidget(IDCANCEL)));
            ASSERT_TRUE(RunUntil([&edit] { return !edit.GetWidget()->isVisible(); }));
            reopened = true;
        });
        ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), row, 1, 2));
        ASSERT_TRUE(RunUntil([&] { return reopened; }));
        EXPECT_EQ(view()->Rows().RowText(0).narrow(), "Set Sub. Level (%) (8, 60)");
        ASSERT_TRUE(ClickOnScreen(sheet.GetDlgItemWidget(IDOK)));
        ASSERT_TRUE(RunUntil([&sheet] { return !sheet.GetWidget()->isVisible(); }));
    });
    ASSERT_EQ(RunPreferences(&owner, Show()), IDOK);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    EXPECT_TRUE(reopened);

    // The step holds the engine's number of the eighth submaster, also in the show saved and opened again.
    const auto stored = [this] {
        const std::vector<COMPtr<IMessage>> steps =
            MessagesOf(Show().HotKeys().MacroOf(HotKeyTable::kFunctionKey, 5));
        void *record = nullptr;
        if (steps.size() != 1 || steps[0]->GetData(&record) != S_OK || !record)
            return std::vector<DWORD>{};
        const BinStruct fields = BinStruct::CopyOf(record);
        return std::vector<DWORD>{fields.GetUInt32(0), fields.GetUInt32(1)};
    };
    EXPECT_EQ(stored(), (std::vector<DWORD>{7, 60}));
    RegisterSceneCueClass();
    const TempDir folder("keys-submaster");
    const std::string path = folder.file("keys.ksshow");
    ASSERT_EQ(Show().SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK);
    world->CloseShow(document);
    document = world->OpenShow(path);
    ASSERT_NE(document, nullptr);
    Show().MakeLive();
    EXPECT_EQ(stored(), (std::vector<DWORD>{7, 60})) << "opened again";

    // F5 pressed with the page "Main" loaded: the key's messages go to the show's handlers, as the show's
    // macro player hands them on.
    LightingEngine &engine = *Show().GetLightingEngine();
    ASSERT_TRUE(engine.Face().LoadSubmasterPage(ORX::String("Main")));
    int played = 0;
    Show().HotKeys().SetMacroPlayer([this, &played](IUnknown *messages) {
        COMPtr<IMessageHandler> handler =
            QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(document));
        for (const COMPtr<IMessage> &message : MessagesOf(messages))
            handler->HandleMessage(message.get());
        ++played;
    });
    ASSERT_TRUE(Show().IsLive());
    ASSERT_TRUE(KeyOnScreen("F5"));
    ASSERT_TRUE(RunUntil([&] { return played == 1; }, 5000)) << "F5 played its macro";
    std::vector<BYTE> levels(32);
    for (int pass = 0; pass < 3; ++pass)
    {
        world->clock.Advance(10'000);
        engine.Pass().RunPass();
    }
    ASSERT_EQ(engine.Face().GetSubmasterFaderLevels(levels.data(), 32), 32u);
    EXPECT_EQ(levels[7], 153) << "the eighth submaster at 60 %";
    EXPECT_EQ(levels[8], 0) << "the ninth";
    EXPECT_EQ(levels[0], 0) << "the first";
}

// Every message whose parameter an n-based adjuster edits, through the step editor with the show's adjusters
// and the Edit Action dialog typed into through the X server: what is shown is one above what is stored, both
// ways; a number typed is stored one lower (1 the first submaster, 0 not taken), and a step stored before
// keeps its number (stored 8 shows 9, and stays 8 when only another field changes).
TEST_F(KeysPageTest, NBasedParametersCrossTheStepEditorOneBelowWhatItShows)
{
    COMPtr<IStandardMsgEditor> editor = ProcessMessageEditor();
    ASSERT_TRUE(editor);
    COMPtr<IAdjusterFactory> adjusters;
    ASSERT_EQ(
        static_cast<IKestraneDocument *>(document)->QueryInterface(IID_IAdjusterFactory, adjusters.putVoid()),
        S_OK);
    struct Case
    {
        const char *name;
        ZAFId id;
        DWORD stored;
        const char *shown;
        const char *typed; // into the submaster's field; null to type only into the level's
        DWORD after;
        const char *text;
    };
    const Case cases[] = {
        {"%: 8 typed", kSetSubLevelPercent, 0, "1", "8", 7, "Set Sub. Level (%) (8, 50)"},
        {"%: 1 typed is the first", kSetSubLevelPercent, 5, "6", "1", 0, "Set Sub. Level (%) (1, 50)"},
        {"%: 0 typed is not taken", kSetSubLevelPercent, 5, "6", "0", 0, "Set Sub. Level (%) (1, 50)"},
        {"%: a stored 8 keeps its number", kSetSubLevelPercent, 8, "9", nullptr, 8,
         "Set Sub. Level (%) (9, 50)"},
        {"DMX: 8 typed", kSetSubLevelDMX, 0, "1", "8", 7, "Set Sub. Level (DMX) (8, 50)"},
        {"DMX: 32 typed", kSetSubLevelDMX, 0, "1", "32", 31, "Set Sub. Level (DMX) (32, 50)"},
        {"DMX: a stored 3 keeps its number", kSetSubLevelDMX, 3, "4", nullptr, 3,
         "Set Sub. Level (DMX) (4, 50)"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        BinStruct record(0x11);
        record.SetUInt32(0, c.stored);
        record.SetUInt32(1, 0);
        script.WorkDialog([&c](TDialog &edit) {
            ASSERT_TRUE(ShowAndActivate(edit));
            const int first = EditActionDialog::kFirstControlId;
            EXPECT_EQ(edit.GetDlgItemText(first).narrow(), c.shown);
            if (c.typed)
            {
                ASSERT_TRUE(TypeIntoThroughServer(edit, first, c.typed, c.typed));
            }
            ASSERT_TRUE(TypeIntoThroughServer(edit, first + 1, "50"));
            ASSERT_TRUE(ClickOnScreen(edit.GetDlgItemWidget(IDOK)));
            ASSERT_TRUE(RunUntil([&edit] { return !edit.GetWidget()->isVisible(); }));
        });
        ASSERT_EQ(editor->EditMessage(owner.GetHandle(), adjusters.get(), c.id, record.Data()), S_OK);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(record.GetUInt32(0), c.after);
        EXPECT_EQ(record.GetUInt32(1), 50u);
        ORX::String text;
        ASSERT_EQ(editor->GetMessageText(c.id, record.Data(), &text), S_OK);
        EXPECT_EQ(text.narrow(), c.text);
        // Opened again, it shows what it stores, one above.
        const std::string shownAgain = std::to_string(c.after + 1);
        script.WorkDialog([&shownAgain](TDialog &edit) {
            ASSERT_TRUE(ShowAndActivate(edit));
            EXPECT_EQ(edit.GetDlgItemText(EditActionDialog::kFirstControlId).narrow(), shownAgain);
            ASSERT_TRUE(ClickOnScreen(edit.GetDlgItemWidget(IDOK)));
            ASSERT_TRUE(RunUntil([&edit] { return !edit.GetWidget()->isVisible(); }));
        });
        ASSERT_EQ(editor->EditMessage(owner.GetHandle(), adjusters.get(), c.id, record.Data()), S_OK);
        EXPECT_EQ(record.GetUInt32(0), c.after) << "OK without a change keeps the number";
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// A channel or a button typed in a step's editor names the channel the mimic shows and the button its page
// labels: the show's lights on channels 1 to 8 are movers (intensity, pan, tilt) patched one to one and its
// button page "Wing" holds Button 1 to Button 32. Each step is opened in Edit Action, a number typed
// through the X server (or none, for a step stored before or recorded from the channel menu, which stores
// the channel's index), OK; the record holds the engine's index, one below what the editor showed, the
// step's text shows the number, and the step handed to the show acts on that channel or button: Rem. Dim
// leaves that mover's intensity alone at full on the output, Home Channel is the undo step "Home channel n",
// Button Down and Button Up move only that button.
TEST_F(KeysPageTest, ChannelsAndButtonsTypedInTheStepEditorNameWhatTheMimicAndThePagesShow)
{
    ASSERT_NO_FATAL_FAILURE(AddPatchedMovers());
    LightingEngine &engine = *Show().GetLightingEngine();
    ButtonManager &buttons = engine.Pages().Buttons();
    ASSERT_EQ(Show().ExecuteAction(buttons.CreateNewButtonPageAction(ORX::String("Wing")).get()), S_OK);
    history->Clear();
    Show().MakeLive();

    // The output slot of the intensity of the light on a channel, both from 0.
    std::vector<DWORD> intensity;
    IContainer *lights = Show().GetCompartments();
    DWORD count = 0;
    ASSERT_EQ(lights->GetCount(&count), S_OK);
    ASSERT_EQ(count, 8u);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> light;
        ASSERT_EQ(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid()), S_OK);
        DWORD dimmer = 0;
        ASSERT_EQ(light->GetDimmer(&dimmer), S_OK);
        ASSERT_LT(dimmer, 512u) << "patched";
        intensity.push_back(dimmer);
    }
    // Read when the fades of a step (a second) are over.
    const auto intensities = [&] {
        for (int pass = 0; pass < 6; ++pass)
        {
            world->clock.Advance(500'000);
            engine.Pass().RunPass();
        }
        std::vector<BYTE> output(512);
        engine.Face().GetOutputLevels(output.data(), static_cast<DWORD>(output.size()));
        std::vector<int> levels;
        for (DWORD slot : intensity)
            levels.push_back(output[slot]);
        return levels;
    };
    const auto buttonsDown = [&] {
        std::vector<int> down;
        for (DWORD i = 0; i < 32; ++i)
            if (IKSButton *button = buttons.FindButton(ORX::String("Wing"), i); button && button->IsDown())
                down.push_back(static_cast<int>(i));
        return down;
    };
    const auto setAllButtons = [&](bool down) {
        for (DWORD i = 0; i < 32; ++i)
            if (IKSButton *button = buttons.FindButton(ORX::String("Wing"), i))
                down ? button->Down() : button->Up();
    };

    COMPtr<IStandardMsgEditor> editor = ProcessMessageEditor();
    ASSERT_TRUE(editor);
    COMPtr<IAdjusterFactory> adjusters;
    ASSERT_EQ(
        static_cast<IKestraneDocument *>(document)->QueryInterface(IID_IAdjusterFactory, adjusters.putVoid()),
        S_OK);
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(document));
    ASSERT_TRUE(handler);

    struct Case
    {
        const char *name;
        ZAFId id;
        DWORD stored;      // the number's field before the editor opens
        const char *shown; // in the number's field as the editor opens
        const char *typed; // into the number's field; null to leave it
        DWORD after;       // the engine's index the step holds after OK
        const char *text;
    };
    const Case cases[] = {
        {"Rem. Dim: 1 typed is the first channel", kRemDim, 4, "5", "1", 0, "Rem. Dim (1)"},
        {"Rem. Dim: 8 typed is the eighth", kRemDim, 0, "1", "8", 7, "Rem. Dim (8)"},
        {"Rem. Dim: recorded from the channel menu on channel 3", kRemDim, 2, "3", nullptr, 2,
         "Rem. Dim (3)"},
        {"Home Channel: 1 typed is the first channel", kHomeChannel, 3, "4", "1", 0, "Home Channel (1)"},
        {"Home Channel: 6 typed is the sixth", kHomeChannel, 0, "1", "6", 5, "Home Channel (6)"},
        {"Button Down: 1 typed is Button 1", kButtonDown, 5, "6", "1", 0, "Button Down (\"Wing\", 1)"},
        {"Button Down: 32 typed is Button 32", kButtonDown, 0, "1", "32", 31, "Button Down (\"Wing\", 32)"},
        {"Button Down: a stored 3 keeps Button 4", kButtonDown, 3, "4", nullptr, 3,
         "Button Down (\"Wing\", 4)"},
        {"Button Up: 1 typed is Button 1", kButtonUp, 2, "3", "1", 0, "Button Up (\"Wing\", 1)"},
        {"Press Button: 2 typed is Button 2", kPressButton, 0, "1", "2", 1, "Press Button (\"Wing\", 2)"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool onAButton = c.id == kButtonDown || c.id == kButtonUp || c.id == kPressButton;
        const unsigned field = onAButton ? 1 : 0;
        BinStruct record(onAButton ? 0x17 : 0x1);
        if (onAButton)
        {
            record.SetString(0, ORX::String("Wing"));
        }
        record.SetUInt32(field, c.stored);
        script.WorkDialog([&c, field](TDialog &edit) {
            ASSERT_TRUE(ShowAndActivate(edit));
            const int number = EditActionDialog::kFirstControlId + static_cast<int>(field);
            EXPECT_EQ(edit.GetDlgItemText(number).narrow(), c.shown);
            if (c.typed)
            {
                ASSERT_TRUE(TypeIntoThroughServer(edit, number, c.typed, c.typed));
            }
            ASSERT_TRUE(ClickOnScreen(edit.GetDlgItemWidget(IDOK)));
            ASSERT_TRUE(RunUntil([&edit] { return !edit.GetWidget()->isVisible(); }));
        });
        ASSERT_EQ(editor->EditMessage(owner.GetHandle(), adjusters.get(), c.id, record.Data()), S_OK);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(record.GetUInt32(field), c.after);
        if (onAButton)
        {
            ASSERT_NE(record.GetString(0), nullptr);
            EXPECT_EQ(record.GetString(0)->narrow(), "Wing");
        }
        ORX::String text;
        ASSERT_EQ(editor->GetMessageText(c.id, record.Data(), &text), S_OK);
        EXPECT_EQ(text.narrow(), c.text);

        // The step handed to the show as a macro's player hands it on.
        if (c.id == kButtonUp)
            setAllButtons(true);
        ZAFMessageSender sender(handler.get(), false);
        ASSERT_EQ(sender.SendData(handler.get(), c.id, record, 0), S_OK);
        if (c.id == kRemDim)
        {
            std::vector<int> alone(8, 0);
            alone[c.after] = 255;
            EXPECT_EQ(intensities(), alone);
        }
        else if (c.id == kHomeChannel)
        {
            ORX::String undo;
            ASSERT_EQ(history->GetUndoName(&undo), S_OK);
            EXPECT_EQ(undo.narrow(), "Home channel " + std::to_string(c.after + 1));
        }
        else if (c.id == kButtonDown)
        {
            EXPECT_EQ(buttonsDown(), std::vector<int>{static_cast<int>(c.after)});
        }
        else if (c.id == kButtonUp)
        {
            std::vector<int> others;
            for (int i = 0; i < 32; ++i)
                if (i != static_cast<int>(c.after))
                    others.push_back(i);
            EXPECT_EQ(buttonsDown(), others);
        }
        setAllButtons(false);
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// Rem Dim and Home chosen in the menu of the mimic's channel 3 while a macro records: the recorder keeps
// the channel's index the menu sends, and the steps read "Rem. Dim (3)" and "Home Channel (3)" in the lists
// and open in Edit Action on channel 3, the channel the menu was opened on.
TEST_F(KeysPageTest, StepsRecordedFromTheChannelMenuShowTheChannelItWasOpenedOn)
{
    ASSERT_NO_FATAL_FAILURE(AddPatchedMovers());
    Show().MakeLive();
    COMPtr<IStandardMsgEditor> editor = ProcessMessageEditor();
    ASSERT_TRUE(editor);
    COMPtr<IAdjusterFactory> adjusters;
    ASSERT_EQ(
        static_cast<IKestraneDocument *>(document)->QueryInterface(IID_IAdjusterFactory, adjusters.putVoid()),
        S_OK);

    IMessageProcessor *processor = GetMessageProcessor();
    ASSERT_NE(processor, nullptr);
    COMPtr<MacroRecorder> recorder(new MacroRecorder([] { return false; }));
    COMPtr<IMacro> macro;
    ASSERT_NE(GetObjectFactory(), nullptr);
    ASSERT_EQ(GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid()),
              S_OK);
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
    ASSERT_TRUE(list);
    ASSERT_EQ(processor->AddProcessor(static_cast<IMessageHandler *>(recorder.get())), S_OK);
    ASSERT_EQ(recorder->StartRecording(list.get()), S_OK);
    for (UINT choice : {ChannelMenuId::RemDim, ChannelMenuId::Home})
    {
        script.ChooseMenuItem(choice);
        ShowChannelContextMenu(static_cast<IKestraneDocument *>(document), 2, &owner, 40, 60);
    }
    COMPtr<IMessageContainer> recorded;
    EXPECT_EQ(recorder->StopRecording(recorded.put()), S_OK);
    processor->RemoveProcessor(static_cast<IMessageHandler *>(recorder.get()));

    const std::vector<COMPtr<IMessage>> steps = MessagesOf(macro.get());
    ASSERT_EQ(MessageIds(macro.get()), (std::vector<ZAFId>{kRemDim, kHomeChannel}));
    const char *texts[] = {"Rem. Dim (3)", "Home Channel (3)"};
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(texts[i]);
        ZAFId id = 0;
        ASSERT_EQ(steps[i]->GetId(&id), S_OK);
        void *data = nullptr;
        ASSERT_EQ(steps[i]->GetData(&data), S_OK);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(BinStruct::CopyOf(data).GetUInt32(0), 2u) << "the channel's index, as the menu sent it";
        ORX::String text;
        ASSERT_EQ(editor->GetMessageText(id, data, &text), S_OK);
        EXPECT_EQ(text.narrow(), texts[i]);
        BinStruct record = BinStruct::CopyOf(data);
        script.WorkDialog([](TDialog &edit) {
            ASSERT_TRUE(ShowAndActivate(edit));
            EXPECT_EQ(edit.GetDlgItemText(EditActionDialog::kFirstControlId).narrow(), "3");
            ASSERT_TRUE(ClickOnScreen(edit.GetDlgItemWidget(IDOK)));
            ASSERT_TRUE(RunUntil([&edit] { return !edit.GetWidget()->isVisible(); }));
        });
        ASSERT_EQ(editor->EditMessage(owner.GetHandle(), adjusters.get(), id, record.Data()), S_OK);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(record.GetUInt32(0), 2u) << "OK keeps the channel";
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

} // namespace

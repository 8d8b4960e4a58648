// The show's setup dialogs as the operator meets them through the show's own commands: the interface list
// (Setup, Interfaces), the DMX input routing (Preferences' DMX In page, and the DMX In view's dialog) and the
// dimmer profiles (Setup, Profiles) are kept in the show file but changed outside the undo history. OK that
// changes one marks the show changed, so closing asks to save and the saved file keeps the change; OK that
// changes nothing and Cancel leave the show unchanged, and closing only asks whether to close.

#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/DMXDriverRegistry.h"
#include "kscore/dialogs/ChooseInterfaceDlg.h"
#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/dialogs/EditProfilesDialog.h"
#include "kscore/dialogs/InterfacesDialog.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/windows/SetupPatchDialog.h"
#include "latticor/GridPane.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/FakeInterfaces.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Interfaces = std::vector<std::pair<ORX::String, DWORD>>;

// Driver types that only keep what they are handed, in the process's registry the Interfaces dialog offers
// and its pool makes drivers from; registered once, as the program registers its own at start-up.
void RegisterKeptTypes()
{
    static const KeptClass kestrane("KESTRANE", 0, "Kestrane Interface", 512, 512);
    static const KeptClass enttecOut("ENTEC-OUT", 1, "Enttec USB interface - Out Node", 0, 512);
    static const bool registered = [] {
        DMXDriverRegistry::Global().RegisterClass(&kestrane);
        DMXDriverRegistry::Global().RegisterClass(&enttecOut);
        return true;
    }();
    (void)registered;
}

std::string DescribeInterfaces(const Interfaces &interfaces)
{
    std::string text;
    for (const auto &[spec, universe] : interfaces)
        text += "[" + spec.narrow() + " @" + std::to_string(universe) + "]";
    return text;
}

// A click through the X server on the dialog's button.
void PressOnScreen(TDialog &dialog, int id)
{
    ASSERT_TRUE(ClickOnScreen(dialog.GetDlgItemWidget(id))) << "button " << id;
}
// A click through the X server on OK or Cancel, which ends the dialog.
void EndOnScreen(TDialog &dialog, int id)
{
    PressOnScreen(dialog, id);
    EXPECT_TRUE(RunUntil([&dialog] { return dialog.IsModalEnded(); })) << "button " << id;
}

class ShowSetupChangesTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterSceneCueClass();
        RegisterKeptTypes();
    }
    void TearDown() override
    {
        if (world.showClass)
            world.showClass->windowOpeners.ask = nullptr;
        world.Shutdown();
    }

    // A new show with two outputs, as a show the operator set up earlier has them, unchanged.
    void Begin()
    {
        show = world.NewShow();
        ASSERT_NE(show, nullptr);
        // The class is made with the first show.
        world.showClass->driverSource = [](const ORX::String &spec) {
            return DMXDriverPool::Global().AcquireDriver(spec);
        };
        InstallShowCommandWindows(world.showClass->windowOpeners);
        world.showClass->windowOpeners.ask = [this](HWND, const ORX::String &text, UINT) {
            questions.push_back(text.narrow());
            return IDCANCEL;
        };
        DriverList drivers;
        for (const auto &[spec, universe] : kTwoOutputs)
        {
            DMXDriverRef driver = DMXDriverPool::Global().AcquireDriver(ORX::String(spec));
            ASSERT_TRUE(driver) << spec;
            drivers.push_back(std::make_unique<DriverEntry>(std::move(driver), universe));
        }
        Engine().Pass().SetDrivers(std::move(drivers), false);
        show->SetModified(false);
    }
    void Finish()
    {
        if (show)
            world.CloseShow(show);
        show = nullptr;
    }

    LightingEngine &Engine() { return *show->GetLightingEngine(); }
    void Run(WORD command)
    {
        QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->ExecuteCommand(GetKestraneDocumentCommandId(command));
    }
    // The one question closing the show asks (answered Cancel, so the show stays open).
    std::string CloseQuestion()
    {
        questions.clear();
        SHORT mayClose = 1;
        EXPECT_EQ(show->QueryClose(&mayClose), S_OK);
        EXPECT_EQ(mayClose, 0) << "the question was answered Cancel";
        return questions.size() == 1 ? questions[0] : "<" + std::to_string(questions.size()) + " questions>";
    }
    static bool AsksToSave(const std::string &question)
    {
        return question.rfind("Do you want to save the changes to ", 0) == 0;
    }
    static bool AsksToClose(const std::string &question) { return question.rfind("Are you sure", 0) == 0; }
    // The show saved to its file, closed and opened again from it.
    void SaveAndReopen(const std::string &name)
    {
        const std::string path = folder.file(name + ".ksshow");
        ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK) << name;
        world.CloseShow(show);
        show = world.OpenShow(path);
        ASSERT_NE(show, nullptr) << name;
        EXPECT_FALSE(show->IsModified()) << name << ": as opened";
    }

    static inline const std::vector<std::pair<const char *, DWORD>> kTwoOutputs = {{"ENTEC-OUT, 3", 0},
                                                                                   {"KESTRANE, 2", 1}};
    ShowWorld world;
    KestraneDocument *show = nullptr;
    std::vector<std::string> questions;
    TempDir folder{"show-setup"};
};

// A click on the row of the interfaces grid, through the X server.
void ClickInterfaceRow(InterfacesDialog &dialog, int row)
{
    NKGrid::GridPane *pane = dialog.GetGrid().GetPane();
    const int y = pane->RowToClientY(row) + pane->GetRowHeight() / 2;
    ASSERT_TRUE(ClickOnScreen(pane->GetWidget(), QPoint(20, y)));
    ASSERT_TRUE(RunUntil([&dialog, row] { return dialog.GetGrid().GetSelectedRow() == row; })) << row;
}

TEST_F(ShowSetupChangesTest, AnInterfaceListChangedWithOkMarksTheShowAndIsSavedWithIt)
{
    const std::string before = "[ENTEC-OUT, 3 @0][KESTRANE, 2 @1]";
    enum Step
    {
        kAdd,
        kUp,
        kDown,
        kUniverse,
        kAddCancelled,
        kNothing,
    };
    struct Case
    {
        const char *name;
        Step step;
        int button;
        // The list after, in the engine and in the reopened show file; empty: as before.
        std::string after;
    };
    const Case cases[] = {
        {"an interface added", kAdd, IDOK, "[ENTEC-OUT, 3 @0][KESTRANE, 2 @1][KESTRANE, 1 @0]"},
        {"the second moved up", kUp, IDOK, "[KESTRANE, 2 @1][ENTEC-OUT, 3 @0]"},
        {"the first moved down", kDown, IDOK, "[KESTRANE, 2 @1][ENTEC-OUT, 3 @0]"},
        {"the second sent to universe 5", kUniverse, IDOK, "[ENTEC-OUT, 3 @0][KESTRANE, 2 @4]"},
        {"an interface added and cancelled", kAddCancelled, IDCANCEL, ""},
        {"OK without a change", kNothing, IDOK, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin();
        ASSERT_EQ(DescribeInterfaces(Engine().Pass().StoredInterfaces()), before);
        script.WorkDialog([&c](TDialog &window) {
            auto &dialog = static_cast<InterfacesDialog &>(window);
            ASSERT_TRUE(ShowAndActivate(dialog));
            ASSERT_EQ(dialog.GetData().GetNumRows(), 2);
            switch (c.step)
            {
            case kAdd:
            case kAddCancelled:
                PressOnScreen(dialog, InterfacesDialogId::Add);
                ASSERT_TRUE(RunUntil([&dialog] { return dialog.GetData().GetNumRows() == 3; }));
                break;
            case kUp:
                ClickInterfaceRow(dialog, 1);
                PressOnScreen(dialog, InterfacesDialogId::Up);
                ASSERT_TRUE(RunUntil([&dialog] { return dialog.GetGrid().GetSelectedRow() == 0; }));
                break;
            case kDown:
                ClickInterfaceRow(dialog, 0);
                PressOnScreen(dialog, InterfacesDialogId::Down);
                ASSERT_TRUE(RunUntil([&dialog] { return dialog.GetGrid().GetSelectedRow() == 1; }));
                break;
            case kUniverse: {
                NKGrid::GridPane &pane = *dialog.GetGrid().GetPane();
                const TRect cell = pane.CellRect(InterfacesData::kOutUniverse, 1);
                ASSERT_TRUE(ClickOnScreen(
                    pane.GetWidget(), QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)));
                ASSERT_TRUE(RunUntil([&pane] {
                    return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget();
                }));
                ASSERT_TRUE(KeyOnScreen("ctrl+a Delete 5 Return"));
                ASSERT_TRUE(
                    RunUntil([&dialog] { return dialog.GetData().Rows()[1].record.GetIndex() == 4; }));
                break;
            }
            case kNothing:
                break;
            }
            if (c.step == kAdd)
            {
                EXPECT_TRUE(SavePicture(dialog, "show-interfaces-added.png"));
            }
            EndOnScreen(dialog, c.button);
        });
        if (c.step == kAdd || c.step == kAddCancelled)
        {
            // The first type, Kestrane, then the first interface number, each taken with OK.
            for (int chooser : {InterfaceDialogId::Type, InterfaceDialogId::Number})
                script.WorkDialog([chooser](TDialog &dialog) {
                    ASSERT_TRUE(ShowAndActivate(dialog));
                    EXPECT_NE(dialog.GetDlgItemWidget(chooser), nullptr);
                    EndOnScreen(dialog, IDOK);
                });
        }
        Run(ShowCommand::Interfaces);
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
        const std::string after = DescribeInterfaces(Engine().Pass().StoredInterfaces());
        const bool changed = !std::string(c.after).empty();
        EXPECT_EQ(after, changed ? c.after : before);
        EXPECT_EQ(show->IsModified(), changed);
        const std::string question = CloseQuestion();
        EXPECT_TRUE(changed ? AsksToSave(question) : AsksToClose(question)) << question;
        if (changed)
        {
            SaveAndReopen(c.name);
            EXPECT_EQ(DescribeInterfaces(Engine().Pass().StoredInterfaces()), c.after)
                << "as the file keeps it";
        }
        Finish();
    }
}

// The routing the DMX In page and the DMX In Setup dialog set, through the roads the operator takes to
// them: Setup, Preferences, and the DMX In view's setup dialog.
TEST_F(ShowSetupChangesTest, ADMXInRoutingChangedWithOkMarksTheShowAndIsSavedWithIt)
{
    enum Road
    {
        kPreferences,
        kDMXInView,
    };
    struct Case
    {
        const char *name;
        Road road;
        // The box ticked (0 for none) and the button that ends the dialog.
        int tick;
        int button;
        bool changed;
    };
    const Case cases[] = {
        {"the channel controls switched on in Preferences", kPreferences, DMXInDialogId::ControlsEnabled,
         IDOK, true},
        {"the input switched off in Preferences", kPreferences, DMXInDialogId::InputEnabled, IDOK, true},
        {"a switch in Preferences cancelled", kPreferences, DMXInDialogId::ControlsEnabled, IDCANCEL, false},
        {"Preferences without a change", kPreferences, 0, IDOK, false},
        {"the input switched off from the DMX In view", kDMXInView, DMXInDialogId::Enable, IDOK, true},
        {"a switch from the DMX In view cancelled", kDMXInView, DMXInDialogId::Enable, IDCANCEL, false},
        {"the DMX In view's dialog without a change", kDMXInView, 0, IDOK, false},
    };
    constexpr int kDMXInTab = 3;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin();
        const DMXInputRouting before = Engine().Pass().GetDMXInSettings();
        script.WorkDialog([&c](TDialog &window) {
            ASSERT_TRUE(ShowAndActivate(window));
            TDialog *dialog = &window;
            if (c.road == kPreferences)
            {
                auto *bar = window.GetWidget()->findChild<QTabBar *>();
                ASSERT_NE(bar, nullptr);
                ASSERT_TRUE(ClickOnScreen(bar, bar->tabRect(kDMXInTab).center()));
                TPropertyPage *page = static_cast<TPropertySheet &>(window).GetPages().at(kDMXInTab);
                ASSERT_TRUE(RunUntil([page] { return page->GetWidget()->isVisible(); }));
                dialog = page;
            }
            if (c.tick)
            {
                auto *box = qobject_cast<QAbstractButton *>(dialog->GetDlgItemWidget(c.tick));
                ASSERT_NE(box, nullptr);
                const bool was = box->isChecked();
                ASSERT_TRUE(ClickOnScreen(box, QPoint(6, box->height() / 2)));
                ASSERT_TRUE(RunUntil([box, was] { return box->isChecked() != was; }));
            }
            EndOnScreen(window, c.button);
        });
        if (c.road == kPreferences)
            Run(ShowCommand::Preferences);
        else
            EXPECT_EQ(OpenDMXInSetup(static_cast<IKestraneDocument *>(show), owner.GetHandle()), S_OK);
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
        const DMXInputRouting after = Engine().Pass().GetDMXInSettings();
        EXPECT_EQ(!(after == before), c.changed);
        EXPECT_EQ(show->IsModified(), c.changed);
        const std::string question = CloseQuestion();
        EXPECT_TRUE(c.changed ? AsksToSave(question) : AsksToClose(question)) << question;
        if (c.changed)
        {
            SaveAndReopen(c.name);
            EXPECT_TRUE(Engine().Pass().GetDMXInSettings() == after) << "as the file keeps it";
        }
        Finish();
    }
}

// The profiles dialog copies its edits into the show's profiles on OK, with no undo step.
TEST_F(ShowSetupChangesTest, AProfileAddedWithOkMarksTheShowAndIsSavedWithIt)
{
    struct Case
    {
        const char *name;
        bool add;
        int button;
        bool changed;
    };
    const Case cases[] = {
        {"a profile added", true, IDOK, true},
        {"a profile added and cancelled", true, IDCANCEL, false},
        {"OK without a change", false, IDOK, false},
    };
    auto count = [this] {
        DWORD profiles = 0;
        show->GetProfiles()->GetCount(&profiles);
        return profiles;
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin();
        const DWORD before = count();
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            auto *list = qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(EditProfilesId::List));
            const int rows = list ? list->count() : -1;
            if (c.add)
            {
                PressOnScreen(dialog, EditProfilesId::Add);
                ASSERT_TRUE(RunUntil([list, rows] { return list && list->count() == rows + 1; }));
            }
            EndOnScreen(dialog, c.button);
        });
        if (c.add)
            script.WorkDialog([](TDialog &prompt) {
                ASSERT_TRUE(ShowAndActivate(prompt));
                ASSERT_TRUE(TypeIntoThroughServer(prompt, TextStringDialogId::Answer, "Soft"));
                EndOnScreen(prompt, IDOK);
            });
        Run(ShowCommand::Profiles);
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
        EXPECT_EQ(count(), before + (c.changed ? 1 : 0));
        EXPECT_EQ(show->IsModified(), c.changed);
        const std::string question = CloseQuestion();
        EXPECT_TRUE(c.changed ? AsksToSave(question) : AsksToClose(question)) << question;
        if (c.changed)
        {
            SaveAndReopen(c.name);
            EXPECT_EQ(count(), before + 1) << "as the file keeps it";
        }
        Finish();
    }
}

// OK in a setup dialog that changes nothing the show keeps makes no step and leaves the show unchanged:
// closing only asks whether to close. The dialogs that keep their changes as undo steps made one all the
// same, and the show asked to be saved.
TEST_F(ShowSetupChangesTest, OkWithoutAChangeInASetupDialogLeavesTheShowUnchanged)
{
    struct Case
    {
        const char *name;
        std::function<void()> open;
    };
    const auto command = [this](WORD which) { return [this, which] { Run(which); }; };
    const Case cases[] = {
        {"Organize Channels", command(ShowCommand::OrganizeChannels)},
        {"Setup Movers", command(ShowCommand::SetupMovers)},
        {"Patch", [this] { RunSetupPatchDialog(&owner, static_cast<IKestraneDocument *>(show)); }},
        {"Interfaces", command(ShowCommand::Interfaces)},
        {"Preferences", command(ShowCommand::Preferences)},
        {"Profiles", command(ShowCommand::Profiles)},
        {"Positions", command(ShowCommand::Positions)},
        {"Modulators", command(ShowCommand::Modulators)},
        {"Show Properties", command(ShowCommand::ShowProperties)},
        {"the DMX In view's setup",
         [this] {
             EXPECT_EQ(OpenDMXInSetup(static_cast<IKestraneDocument *>(show), owner.GetHandle()), S_OK);
         }},
    };
    static const DWORD dimmer =
        RegisterPatchType("Show setup dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin();
        std::vector<COMPtr<IFixtureComp>> lights;
        for (DWORD channel = 0; channel < 2; ++channel)
        {
            lights.emplace_back(new PatchedCompartment(dimmer, channel));
            ASSERT_NE(Engine().Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
        }
        Engine().Edits().RebuildChannelLayout();
        show->SetModified(false);
        const std::size_t shown = script.Dialogs().size();
        script.WorkDialog([](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EndOnScreen(dialog, IDOK);
        });
        c.open();
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(script.Dialogs().size(), shown + 1) << "the one dialog, ended with OK";
        EXPECT_FALSE(show->IsModified());
        const std::string question = CloseQuestion();
        EXPECT_TRUE(AsksToClose(question)) << question;
        lights.clear();
        Finish();
    }
}

} // namespace

// The core's dialogs worked with the X server's own pointer and keyboard (xdotool), where events sent
// straight to one widget had hidden what a user meets: New Fixture Type's kinds chosen by clicks and arrow
// keys; Edit Light's gel size and beam fields clicked inside their group boxes; Escape in a page of Edit
// Light, Fixture Properties and Preferences cancelling the whole sheet, which changes nothing (before, the
// page alone closed and OK then wrote its empty fields); the DMX In page's switches and fields clicked; the
// text and number prompts, and the message box the number prompt raises, opening over their owner.

#include "kscore/dialogs/BackupOptions.h"
#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/dialogs/DocumentProtectionPage.h"
#include "kscore/dialogs/FixturePropertySheet.h"
#include "kscore/dialogs/FixtureTypeSheet.h"
#include "kscore/dialogs/NewFixtureDialog.h"
#include "kscore/dialogs/PreferencesSheet.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "tests/kscore/dialogs/FixtureDialogDriving.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mouseandkeystest {
namespace TypeId = FixtureTypeId;
namespace LightId = FixturePropertiesId;

// A click into the control as the user clicks it; true once it has the keyboard focus.
bool ClickInto(TDialog &dialog, int id)
{
    QWidget *item = dialog.GetDlgItemWidget(id);
    return item && ClickThroughServer(item) && RunUntil([item] {
               return QApplication::focusWidget() == item || item->isAncestorOf(QApplication::focusWidget());
           });
}
// A click on the box or circle of a check box or radio button.
bool ClickBox(TDialog &dialog, int id)
{
    QWidget *item = dialog.GetDlgItemWidget(id);
    return item && ClickThroughServer(item, QPoint(6, item->height() / 2));
}
// A click on the box of a check box; true once its check has turned.
bool Toggle(TDialog &dialog, int id)
{
    const UINT before = dialog.IsDlgButtonChecked(id);
    return ClickBox(dialog, id) && RunUntil([&] { return dialog.IsDlgButtonChecked(id) != before; });
}
// The field clicked, its text selected and the text typed over it.
bool TypeOver(TDialog &dialog, int id, const char *text)
{
    return ClickInto(dialog, id) && PressThroughServer("ctrl+a") && TypeThroughServer(text) &&
           RunUntil([&] { return dialog.GetDlgItemText(id).narrow() == text; });
}
bool ClickTab(TDialog &sheet, int index)
{
    auto *tabs = sheet.GetWidget()->findChild<QTabBar *>();
    return tabs && ClickThroughServer(tabs, tabs->tabRect(index).center()) &&
           RunUntil([&] { return static_cast<TPropertySheet &>(sheet).GetCurrentPage() == index; });
}
// Escape pressed; true when that ended the sheet. A sheet still open is then OK'd, as its user would take
// it to be the page that went away and the sheet that is left.
bool EscapeEnds(TDialog &sheet)
{
    if (!PressThroughServer("Escape"))
        return false;
    if (RunUntil([&] { return sheet.IsModalEnded(); }))
        return true;
    ClickThroughServer(sheet.GetDlgItemWidget(IDOK));
    RunUntil([&] { return sheet.IsModalEnded(); });
    return false;
}
bool ClickOk(TDialog &dialog)
{
    return ClickThroughServer(dialog.GetDlgItemWidget(IDOK)) &&
           RunUntil([&] { return dialog.IsModalEnded(); });
}

using MouseAndKeysTest = DialogTest;

TEST_F(MouseAndKeysTest, NewFixtureTypeMakesTheKindCheckedByClicksOrArrowKeys)
{
    using namespace NewFixtureId;
    struct Case
    {
        const char *name;
        std::vector<int> clicks;
        const char *keys;
        int checked;
        DWORD kind;
    };
    const Case cases[] = {
        {"Intelligent Light clicked", {Intelligent}, "", Intelligent, 1},
        {"Multi-compartment, then Intelligent Light", {Multi, Intelligent}, "", Intelligent, 1},
        {"Intelligent Light, then Plain Old Light", {Intelligent, Plain}, "", Plain, 0},
        {"Down twice from Plain Old Light passes the field", {Plain}, "Down Down", Intelligent, 1},
        {"Up from Plain Old Light goes round", {Plain}, "Up", Intelligent, 1},
        {"Down from Plain Old Light", {Plain}, "Down", Multi, 0},
    };
    for (const Case &c : cases)
    {
        std::vector<int> shown;
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            for (int id : c.clicks)
                ASSERT_TRUE(ClickBox(dialog, id)) << c.name;
            ASSERT_TRUE(RunUntil([&] { return dialog.IsDlgButtonChecked(c.clicks.back()) == BST_CHECKED; }))
                << c.name;
            if (*c.keys)
            {
                ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
            }
            EXPECT_TRUE(RunUntil([&] { return dialog.IsDlgButtonChecked(c.checked) == BST_CHECKED; }))
                << c.name;
            for (int id : {Plain, Multi, Intelligent})
                if (dialog.IsDlgButtonChecked(id) == BST_CHECKED)
                    shown.push_back(id);
            EXPECT_TRUE(ClickOk(dialog)) << c.name;
        });
        COMPtr<IFixtureClass> made;
        ASSERT_EQ(RunNewFixtureDialog(&owner, nullptr, made), IDOK) << c.name;
        EXPECT_EQ(shown, std::vector<int>{c.checked}) << c.name << ": the buttons checked together";
        auto *type = dynamic_cast<FixtureClass *>(made.get());
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_EQ(type->Kind(), c.kind) << c.name;
        EXPECT_EQ(type->Compartments(), 1u) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

class EditLightTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(TestFramework(), nullptr);
        CreateContainer(library.put());
        library->Append(static_cast<IFixtureClass *>(spot.get()));
        spot->SetPower(575);
        spot->SetGelSize((150u << 16) | 150u);
        spot->AccessoryFlags().hasBarnDoors = true;
    }
    // What the sheet may change: "name|category|manufacturer|power|gel|barn doors|beam kind|beam angle".
    std::string Type()
    {
        DWORD gel = 0;
        spot->GetGelSize(&gel);
        DWORD kind = 0;
        spot->GetBeamKind(&kind);
        return spot->Name().Value().narrow() + "|" + spot->Category().Value().narrow() + "|" +
               spot->Manufacturer().Value().narrow() + "|" + std::to_string(spot->GetPower()) + "|" +
               std::to_string(gel >> 16) + "x" + std::to_string(gel & 0xFFFF) + "|" +
               std::to_string(spot->AccessoryFlags().hasBarnDoors) + "|" + std::to_string(kind) + "|" +
               std::to_string(spot->BeamAngle(FixtureClass::kBeamMaxId).Value());
    }

    COMPtr<FixtureClass> spot = NamedType("Spot 575", "Profiles", "Acme");
    COMPtr<IContainer> library;
};

TEST_F(EditLightTest, TheFieldsInsideTheGroupBoxesTakeClicksAndEscapeLeavesTheTypeAsItWas)
{
    const std::string before = Type();
    struct Case
    {
        const char *name;
        bool escape;
        std::string after;
    };
    std::string typed = before;
    ASSERT_NE(typed.find("|150x150|"), std::string::npos) << before;
    typed.replace(typed.find("|150x150|"), 9, "|250x150|");
    const Case cases[] = {{"Escape", true, before}, {"OK", false, typed}};
    for (const Case &c : cases)
    {
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            TPropertyPage &details = PageOf(sheet, 0);
            // The gel size's and the beam's fields lie inside group boxes.
            for (int id : {TypeId::GelY, TypeId::Beam1, TypeId::Field1, TypeId::GelX})
                EXPECT_TRUE(ClickInto(details, id)) << c.name << ": field " << id << " takes no click";
            ASSERT_TRUE(TypeOver(details, TypeId::GelX, "250")) << c.name;
            if (c.escape)
                EXPECT_TRUE(EscapeEnds(sheet)) << c.name << ": Escape closed the page only";
            else
                EXPECT_TRUE(ClickOk(sheet)) << c.name;
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(Type(), c.after) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

class FixturePropertiesEscapeTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = std::make_unique<DialogShow>();
        type = NamedType("Par", "", "");
        ASSERT_EQ(Show().AddFixtures(static_cast<DWORD>(-1), false, 1, type.get(),
                                     std::vector<std::pair<double, double>>(1, {0.0, 0.0}),
                                     ORX::String("Par $(1..99)"), 0),
                  S_OK);
        ASSERT_EQ(Show().GetCompartments()->GetItemAs(0, IFixtureComp::iid, light.putVoid()), S_OK);
        ASSERT_EQ(light->SetDimmer(512), S_OK);
    }
    void TearDown() override
    {
        light.reset();
        show.reset();
        DialogTest::TearDown();
    }
    KestraneDocument &Show() { return *show->document; }
    // "name|dimmer|pan inverted"
    std::string Light()
    {
        ORX::String name;
        light->GetName(&name);
        DWORD dimmer = 0;
        light->GetDimmer(&dimmer);
        BYTE flags[3] = {};
        light->GetOrientationFlags(flags);
        return name.narrow() + "|" + std::to_string(static_cast<LONG>(dimmer)) + "|" +
               std::to_string(flags[0]);
    }

    std::unique_ptr<DialogShow> show;
    COMPtr<FixtureClass> type;
    COMPtr<IFixtureComp> light;
};

TEST_F(FixturePropertiesEscapeTest, EscapeInEitherPageLeavesTheLightNamedAndPatched)
{
    const std::string before = Light();
    struct Case
    {
        const char *name;
        int page;
        int control;
    };
    const Case cases[] = {{"in the dimmer field", 0, LightId::Dimmer},
                          {"on the Setup page's switch", 1, LightId::InvertPan}};
    for (const Case &c : cases)
    {
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            if (c.page > 0)
            {
                ASSERT_TRUE(ClickTab(sheet, c.page)) << c.name;
            }
            TPropertyPage &page = PageOf(sheet, c.page);
            if (c.page == 0)
                ASSERT_TRUE(ClickInto(page, c.control)) << c.name;
            else
                ASSERT_TRUE(Toggle(page, c.control)) << c.name;
            EXPECT_TRUE(EscapeEnds(sheet)) << c.name << ": Escape closed the page only";
        });
        RunFixturePropertySheet(&owner, light.get());
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(Light(), before) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

class PreferencesByMouseTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = std::make_unique<DialogShow>();
    }
    void TearDown() override { show.reset(); }
    KestraneDocument &Show() { return *show->document; }
    // "level | inputs faders submasters controls start"
    std::string Settings()
    {
        DWORD level = 9;
        show->show->GetProtectionLevel(&level);
        const DMXInputRouting r = show->engine.Pass().GetDMXInSettings();
        return std::to_string(level) + " | " + std::to_string(r.dmxInEnabled) +
               std::to_string(r.pairEnabled) + std::to_string(r.runEnabled) + std::to_string(r.copyEnabled) +
               " " + std::to_string(r.copyStart);
    }

    std::unique_ptr<DialogShow> show;
};

TEST_F(PreferencesByMouseTest, EscapeInAnyPageCancelsTheSheetWithEveryPageInIt)
{
    const std::string before = Settings();
    struct Case
    {
        const char *name;
        int page;
        int control;
        bool field;
    };
    // The Keys page comes first.
    const Case cases[] = {{"Protection", 1, DocumentProtectionPageId::ShowLocked, false},
                          {"Backup", 2, BackupOptionsId::AutomaticBackups, false},
                          {"DMX In", 3, DMXInDialogId::ControlsStart, true}};
    for (const Case &c : cases)
    {
        bool pagesThere = false;
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_TRUE(ClickTab(sheet, c.page)) << c.name;
            TPropertyPage &page = PageOf(sheet, c.page);
            if (c.field)
                ASSERT_TRUE(ClickInto(page, c.control)) << c.name;
            else
                ASSERT_TRUE(Toggle(page, c.control)) << c.name;
            EXPECT_TRUE(EscapeEnds(sheet)) << c.name << ": Escape closed the page only";
            pagesThere = true;
            for (TPropertyPage *each : static_cast<TPropertySheet &>(sheet).GetPages())
                pagesThere = pagesThere && each->IsCreated();
        });
        EXPECT_EQ(RunPreferences(&owner, Show()), IDCANCEL) << c.name;
        EXPECT_TRUE(pagesThere) << c.name;
        EXPECT_EQ(Settings(), before) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

TEST_F(PreferencesByMouseTest, TheDMXInPagesSwitchesAndFieldsTakeClicks)
{
    script.WorkDialog([](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        ASSERT_TRUE(ClickTab(sheet, 3));
        TPropertyPage &page = PageOf(sheet, 3);
        for (int id : {DMXInDialogId::ControlsEnabled, DMXInDialogId::FadersEnabled})
            EXPECT_TRUE(Toggle(page, id)) << "switch " << id << " takes no click";
        EXPECT_TRUE(TypeOver(page, DMXInDialogId::ControlsStart, "500"));
        EXPECT_TRUE(TypeOver(page, DMXInDialogId::SubmastersStart, "17"));
        EXPECT_TRUE(ClickOk(sheet));
    });
    EXPECT_EQ(RunPreferences(&owner, Show()), IDOK);
    const DMXInputRouting routing = show->engine.Pass().GetDMXInSettings();
    EXPECT_TRUE(routing.copyEnabled);
    EXPECT_FALSE(routing.pairEnabled);
    EXPECT_EQ(routing.copyStart, 499u);
    EXPECT_EQ(routing.runStart, 16u);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// The prompts run as the program runs them, in their own modal loops, with no scripted answers: a timer
// plays the user's part, each step once the one before it has done what it was for.
class PromptPlacementTest : public OwlTest
{
protected:
    void SetUp() override
    {
        owner.Attr.X = 640;
        owner.Attr.Y = 420;
        owner.Attr.W = 520;
        owner.Attr.H = 380;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([this] { return owner.GetWidget()->windowHandle()->isExposed(); }, 20000));
        frame = owner.GetWidget()->frameGeometry();
    }
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Plays the steps while the modal loop the call opens runs; false when a step never became ready (the
    // windows left open are then closed, one every half second, so the call returns).
    static bool Play(std::vector<Step> steps, const std::function<void()> &call)
    {
        std::size_t next = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (next < steps.size() && steps[next].ready())
                steps[next++].act();
        });
        timer.start(20);
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            next = steps.size() + 1;
            guard.setInterval(500);
            if (QWidget *open = QApplication::activeModalWidget())
                open->close();
        });
        guard.start(30000);
        call();
        return next == steps.size();
    }
    // The modal window on top when it is of the class (a prompt "QDialog", its box "QMessageBox") and shown.
    static QWidget *Shown(const char *className)
    {
        QWidget *open = QApplication::activeModalWidget();
        if (!open || !open->isVisible() || !open->inherits(className))
            return nullptr;
        if (std::string(className) == "QDialog" && open->inherits("QMessageBox"))
            return nullptr;
        return open;
    }
    // The steps that wait for the window of the class and give it the keyboard, as a click on it would (no
    // window manager activates it on the test's X server), then act in it.
    static std::vector<Step> InWindow(const char *className, std::function<void(QWidget *)> act)
    {
        return {{[className] { return Shown(className) != nullptr; },
                 [className] { Shown(className)->activateWindow(); }},
                {[className] { return Shown(className) && Shown(className)->isActiveWindow(); },
                 [className, act] { act(Shown(className)); }}};
    }
    // Where a window opened: its middle within the owner's frame, nowhere near the screen's corner.
    ::testing::AssertionResult OverOwner(QWidget *window) const
    {
        const QRect place = window->frameGeometry();
        if (frame.contains(place.center()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at " << place.x() << "," << place.y() << " " << place.width()
                                             << "x" << place.height() << ", its owner at " << frame.x() << ","
                                             << frame.y() << " " << frame.width() << "x" << frame.height();
    }

    TWindow owner;
    QRect frame;
};

TEST_F(PromptPlacementTest, TheTextPromptOpensOverItsOwner)
{
    ORX::String text("Cue 1");
    std::vector<::testing::AssertionResult> seen;
    const bool played =
        Play(InWindow("QDialog",
                      [&](QWidget *prompt) {
                          seen.push_back(OverOwner(prompt));
                          PressThroughServer("ctrl+a");
                          TypeThroughServer("Wash");
                          PressThroughServer("Return");
                      }),
             [&] { EXPECT_EQ(RunTextStringDialog(&owner, "Rename", "Name:", text, 20), IDOK); });
    EXPECT_TRUE(played);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0]);
    EXPECT_EQ(text.narrow(), "Wash");
}

TEST_F(PromptPlacementTest, TheNumberPromptAndItsRefusalOpenOverItsOwner)
{
    LONG value = 1;
    std::vector<::testing::AssertionResult> seen;
    std::vector<Step> steps = InWindow("QDialog", [&](QWidget *prompt) {
        seen.push_back(OverOwner(prompt));
        PressThroughServer("ctrl+a");
        TypeThroughServer("500");
        PressThroughServer("Return");
    });
    for (std::vector<Step> more : {InWindow("QMessageBox",
                                            [&](QWidget *box) {
                                                seen.push_back(OverOwner(box));
                                                PressThroughServer("Return");
                                            }),
                                   InWindow("QDialog", [](QWidget *) {
                                       PressThroughServer("ctrl+a");
                                       TypeThroughServer("7");
                                       PressThroughServer("Return");
                                   })})
        steps.insert(steps.end(), more.begin(), more.end());
    const bool played =
        Play(steps, [&] { EXPECT_EQ(RunIntDialog(&owner, "Insert", "Channels", value), IDOK); });
    EXPECT_TRUE(played);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0]) << "the prompt";
    EXPECT_TRUE(seen[1]) << "its message box";
    EXPECT_EQ(value, 7);
}
} // namespace mouseandkeystest

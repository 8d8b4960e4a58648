// The DMX input windows as their user meets them: the check box of the small dialog, and the page of the
// preferences sheet with its switches clicked and its numbers typed; what a running engine's routing holds
// after OK, and what the fields refuse.

#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/engine/LightingEngine.h"
#include "tests/kscore/dialogs/DialogTestSupport.h"

#include <gtest/gtest.h>

namespace {
class DMXInSetupOnScreen : public DialogTest
{
protected:
    // Runs after each test, passed or failed, so the engine is shut down before the fixture's
    // members are destroyed.
    void TearDown() override { engine.Shutdown(); }

    // The routing as the page shows it: "inputs faders submasters controls | starts and counts".
    static std::string Routing(const DMXInputRouting &r)
    {
        // Switches become digits and starts stay zero-based, while the page shows them from one.
        // The default routing reads "1110 0 2+8 0+128": input, faders and submasters on, controls
        // off, and submasters from 2, which the page shows as 3.
        return std::to_string(r.dmxInEnabled) + std::to_string(r.pairEnabled) + std::to_string(r.runEnabled) +
               std::to_string(r.copyEnabled) + " " + std::to_string(r.pairStart) + " " +
               std::to_string(r.runStart) + "+" + std::to_string(r.runCount) + " " +
               std::to_string(r.copyStart) + "+" + std::to_string(r.copyCount);
    }

    // Shared by the cases of one test, so a case that ends in OK leaves its routing behind for the
    // next.
    LightingEngine engine;
};

// Works the page once per case, with the edits scripted before the modal sheet runs, and compares
// the engine's routing after OK.
TEST_F(DMXInSetupOnScreen, ThePageShowsTheRoutingAndOkHandsTheEditedRecordToTheEngine)
{
    struct Case
    {
        const char *name;
        // Check boxes to toggle, so a click turns a switch off when the default routing has it on.
        std::vector<int> clicks;
        std::vector<std::pair<int, const char *>> typed;
        const char *routing;
    };
    // A typed start comes back one lower and a count as typed: 511 becomes 510, 17 and 20 become
    // "16+20". The submaster case types after switching its group off, so those fields must take
    // and keep numbers even then.
    const Case cases[] = {
        {"unchanged", {}, {}, "1110 0 2+8 0+128"},
        {"manual faders on the last pair", {}, {{DMXInDialogId::FadersStart, "511"}}, "1110 510 2+8 0+128"},
        {"channel controls from 500",
         {DMXInDialogId::ControlsEnabled},
         {{DMXInDialogId::ControlsStart, "500"}},
         "1111 0 2+8 499+128"},
        {"input off, the groups keep their switches", {DMXInDialogId::InputEnabled}, {}, "0110 0 2+8 0+128"},
        {"submasters 20 from 17",
         {DMXInDialogId::SubmastersEnabled},
         {{DMXInDialogId::SubmastersStart, "17"}, {DMXInDialogId::SubmasterCount, "20"}},
         "1100 0 16+20 0+128"},
    };
    for (const Case &c : cases)
    {
        // Undoes the previous case's OK; without it the default texts and switches checked below
        // would not show.
        engine.Pass().SetDMXInSettings(DMXInputRouting());
        ScopedModalResponder scope(script);
        script.WorkDialog([this, &c](TDialog &sheet) {
            // An ASSERT that fails in here leaves the lambda alone, not the test.
            ASSERT_TRUE(Present(sheet));
            // The cast holds because the dialog being worked is the TPropertySheet made below,
            // which has the DMX page put in as its first.
            auto &page = *static_cast<TPropertySheet &>(sheet).GetPages().front();
            EXPECT_EQ(page.GetTitle().narrow(), "DMX In");
            const std::pair<int, const char *> shown[] = {{DMXInDialogId::FadersStart, "1"},
                                                          {DMXInDialogId::SubmastersStart, "3"},
                                                          {DMXInDialogId::SubmasterCount, "8"},
                                                          {DMXInDialogId::ControlsStart, "1"},
                                                          {DMXInDialogId::ControlCount, "128"}};
            for (const auto &[id, text] : shown)
                EXPECT_EQ(page.GetDlgItemText(id).narrow(), text) << c.name << " field " << id;
            EXPECT_EQ(page.IsDlgButtonChecked(DMXInDialogId::InputEnabled), BST_CHECKED);
            EXPECT_EQ(page.IsDlgButtonChecked(DMXInDialogId::FadersEnabled), BST_CHECKED);
            EXPECT_EQ(page.IsDlgButtonChecked(DMXInDialogId::SubmastersEnabled), BST_CHECKED);
            EXPECT_EQ(page.IsDlgButtonChecked(DMXInDialogId::ControlsEnabled), BST_UNCHECKED);
            // Clicked before the typing, so the numbers go into groups whose switches are already
            // as the case wants them.
            for (int id : c.clicks)
                Click(page, id);
            for (const auto &[id, text] : c.typed)
                EXPECT_TRUE(TypeInto(page, id, text)) << c.name;
            // True for the channel controls case alone (one click and one number), so the picture
            // is taken once and not overwritten.
            if (c.clicks.size() + c.typed.size() == 2)
            {
                EXPECT_TRUE(SavePicture(sheet, "dmx-in-page"));
            }
            Click(sheet, IDOK);
        });
        TPropertySheet sheet(&owner, "Preferences");
        CreateDMXInSetupPage(&sheet, engine.Pass());
        EXPECT_EQ(sheet.Execute(), IDOK) << c.name;
        EXPECT_EQ(Routing(engine.Pass().GetDMXInSettings()), c.routing) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Each case ends in Cancel, so the default routing needs no reset between them.
TEST_F(DMXInSetupOnScreen, ANumberOutsideItsRangeKeepsTheSheetOpenAndCancelChangesNothing)
{
    struct Case
    {
        int id;
        const char *typed;
        const char *message;
    };
    // The faders take a pair of inputs, so their start ends at 511, where the pair is 511 and 512.
    // The other two cases sit just outside 1 to 512, one at each end.
    const Case cases[] = {
        {DMXInDialogId::FadersStart, "512", "Value not in range 1 to 511."},
        {DMXInDialogId::SubmasterCount, "0", "Value not in range 1 to 512."},
        {DMXInDialogId::ControlsStart, "513", "Value not in range 1 to 512."},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &sheet) {
            ASSERT_TRUE(Present(sheet));
            auto &page = *static_cast<TPropertySheet &>(sheet).GetPages().front();
            // A valid edit beside the bad number: if Cancel let it through, the routing would
            // begin with "1111".
            Click(page, DMXInDialogId::ControlsEnabled);
            EXPECT_TRUE(TypeInto(page, c.id, c.typed));
            Click(sheet, IDOK);
            EXPECT_FALSE(sheet.IsModalEnded()) << c.typed;
            Click(sheet, IDCANCEL);
        });
        // Queued before Execute, because the message box opens during the click on OK inside the
        // modal run.
        script.AnswerMessageBox(IDOK);
        TPropertySheet sheet(&owner, "Preferences");
        CreateDMXInSetupPage(&sheet, engine.Pass());
        EXPECT_EQ(sheet.Execute(), IDCANCEL);
        // Stops the test here when no box came, since back() on an empty list is undefined.
        ASSERT_FALSE(script.MessageBoxes().empty());
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.message);
        EXPECT_EQ(Routing(engine.Pass().GetDMXInSettings()), "1110 0 2+8 0+128") << c.typed;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Toggles the box once in each case, so OK must give the opposite of the starting state and Cancel
// the starting state itself.
TEST_F(DMXInSetupOnScreen, TheSmallDialogSwitchesInputOnOkOnly)
{
    struct Case
    {
        bool enabled;
        int button;
        bool after;
    };
    const Case cases[] = {
        {true, IDOK, false}, {false, IDOK, true}, {true, IDCANCEL, true}, {false, IDCANCEL, false}};
    IKSLightEngine *face = nullptr;
    // QueryInterface hands out a reference that the Release at the end gives back; the ASSERTs
    // inside the lambda cannot skip that Release.
    ASSERT_EQ(engine.QueryInterface(IKSLightEngine::iid, reinterpret_cast<void **>(&face)), S_OK);
    for (const Case &c : cases)
    {
        face->SetDMXInEnabled(c.enabled);
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            EXPECT_EQ(dialog.GetResource().caption, std::string("DMX In Setup"));
            EXPECT_EQ(dialog.IsDlgButtonChecked(DMXInDialogId::Enable),
                      c.enabled ? BST_CHECKED : BST_UNCHECKED);
            Click(dialog, DMXInDialogId::Enable);
            // One case out of four takes the picture, after the click, so it shows the box
            // cleared.
            if (c.enabled && c.button == IDOK)
            {
                EXPECT_TRUE(SavePicture(dialog, "dmx-in-setup"));
            }
            Click(dialog, c.button);
        });
        EXPECT_EQ(RunDMXInSetupDialog(&owner, face), c.button);
        EXPECT_EQ(face->IsDMXInEnabled() != 0, c.after);
    }
    face->Release();
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace

// Show Properties as the operator meets it: the four texts typed into their fields reach the show's text
// adjusters as each field is left (so Cancel keeps them), and the counts of cues and fixtures.

#include "kscore/dialogs/ShowPropertiesDialog.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Works the modal properties dialog from a script and reads the results back through the show's
// adjusters, not through the dialog, so a text counts only once the show itself holds it. The show
// is a member of the fixture: each test starts with a new one, but the cases within a test share
// it, and texts and cues left by one case are there for the next. One test opens the dialog by a
// direct call, the other through the show's command.
class ShowPropertiesDialogTest : public DialogTest
{
protected:
    std::string ShowText(DWORD id)
    {
        PropertyValue value;
        ORX::String text;
        COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(show.show.get());
        COMPtr<IAdjuster> adjuster;
        if (!site || site->GetAdjuster(id, adjuster.put()) != S_OK || !adjuster ||
            adjuster->GetText(&text) != S_OK)
            return "<none>";
        return text.narrow();
    }

    DialogShow show;
};

TEST_F(ShowPropertiesDialogTest, TypedTextsReachTheShowAsEachFieldIsLeft)
{
    struct Case
    {
        const char *name;
        int field;
        DWORD adjuster;
        const char *typed;
    };
    const Case cases[] = {
        {"director", ShowPropertiesId::Director, ShowPropertiesDialog::kDirectorAdjuster, "Ana Reyes"},
        {"designer", ShowPropertiesId::LightingDesigner, ShowPropertiesDialog::kLightingDesignerAdjuster,
         "Tom Kell"},
        {"producer", ShowPropertiesId::Producer, ShowPropertiesDialog::kProducerAdjuster, "Lyric Co"},
        {"venue", ShowPropertiesId::Venue, ShowPropertiesDialog::kVenueAdjuster, "Old Vic"},
    };
    // Cancel goes first. The suffix makes the OK pass type something new: "Ana Reyes" is kept from
    // the Cancel pass, so only "Ana Reyes (ok)" proves that the second pass reached the show.
    for (const int closeWith : {IDCANCEL, IDOK})
        for (const Case &c : cases)
        {
            const std::string typed = std::string(c.typed) + (closeWith == IDOK ? " (ok)" : "");
            script.WorkDialog([&](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
                ASSERT_TRUE(TypeInto(dialog, c.field, typed.c_str())) << c.name;
                // Leaving the field is what hands the text over, so it has to come before the
                // closing click.
                ASSERT_TRUE(LeaveField()) << c.name;
                ClickButton(dialog, closeWith);
            });
            RunShowPropertiesDialog(&owner, show.show.get());
            EXPECT_EQ(ShowText(c.adjuster), typed) << c.name << " closed with " << closeWith;
        }
    // Each text went to its own adjuster only.
    for (const Case &c : cases)
        EXPECT_EQ(ShowText(c.adjuster), std::string(c.typed) + " (ok)") << c.name;
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(ShowPropertiesDialogTest, ANewShowShowsEmptyTextsAndItsCounts)
{
    struct Case
    {
        const char *name;
        int cues;
        const char *cueText;
        const char *fixtureText;
    };
    // Cues add up over the cases because the show is shared: 0, then 0 + 3 = 3. A further case
    // adding 2 would have to expect "5". The fixture count stays "0", as cues don't count towards
    // it.
    const Case cases[] = {{"a new show", 0, "0", "0"}, {"three cues", 3, "3", "0"}};
    // Needed because this test goes through the command, which finds its dialog by the openers
    // installed on the show's class.
    InstallShowCommandWindows(show.world.showClass->windowOpeners);
    for (const Case &c : cases)
    {
        for (int n = 0; n < c.cues; ++n)
        {
            COMPtr<ICue> cue;
            ASSERT_EQ(show.cueClass->CreateCue(show.show.get(), cue.put()), S_OK);
            ASSERT_EQ(show.document->AppendCue(cue.get()), S_OK);
        }
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            for (int field : {ShowPropertiesId::Director, ShowPropertiesId::LightingDesigner,
                              ShowPropertiesId::Producer, ShowPropertiesId::Venue})
                EXPECT_EQ(dialog.GetDlgItemText(field).narrow(), "") << c.name << " field " << field;
            EXPECT_EQ(dialog.GetDlgItemText(ShowPropertiesId::CueCount).narrow(), c.cueText) << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(ShowPropertiesId::FixtureCount).narrow(), c.fixtureText)
                << c.name;
            if (c.cues)
            {
                // Typed after the empty-field checks and only in the last case, since a text taken
                // by the show outlives Cancel and would fail those checks in a later case.
                ASSERT_TRUE(TypeInto(dialog, ShowPropertiesId::Venue, "Civic Hall"));
                EXPECT_TRUE(SavePicture(dialog, "ShowPropertiesDialog.png"));
            }
            ClickButton(dialog, IDCANCEL);
        });
        // Through the show's own command, as the menu runs it.
        QueryAs<IZAFCommandHandler>(show.show.get())
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::ShowProperties));
    }
    // The checks above sit inside the scripted work, so they run only if a dialog opens. This
    // catches a command that opened none.
    EXPECT_EQ(script.Dialogs().size(), 2u);
}

} // namespace

/*
 * Tests the colour chooser at two levels: one test has a scripted responder answer in place of a
 * shown dialog, the other runs Qt's real QColorDialog and works it with a ColourDialogHand. Both
 * walk a table of cases, execute a chooser over fresh data that starts at teal, and compare the
 * return value, the colour seen on opening and the colour left in the data.
 */
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TChooseColorDialog.h"
#include "tests/platform/owl/ColourDialogHand.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QColorDialog>

#include <gtest/gtest.h>

namespace {

constexpr TColor kTeal{0, 128, 128};
constexpr TColor kAmber{255, 128, 0};

class ChooseColorDialogTest : public OwlTest
{
};

// What the user saw when the dialog opened and what the caller's data holds after.
TEST_F(ChooseColorDialogTest, TheDialogStartsAtTheDataOnlyWhenAskedAndOnlyOKGivesTheColourBack)
{
    struct Case
    {
        const char *name;
        DWORD flags;
        // Chosen in the dialog, then OK (else Cancel).
        TColor chosen;
        bool ok;
        TColor opened;
        int result;
        TColor after;
    };
    const Case cases[] = {
        {"without CC_RGBINIT it opens at black", 0, kAmber, true, TColor::Black, IDOK, kAmber},
        {"with CC_RGBINIT it opens at the data's colour", CC_RGBINIT, kAmber, true, kTeal, IDOK, kAmber},
        {"cancelled, the data keeps its colour", CC_RGBINIT, kAmber, false, kTeal, IDCANCEL, kTeal},
        {"OK on what it opened with", CC_RGBINIT, kTeal, true, kTeal, IDOK, kTeal},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        // White is no case's expected opening colour, so a callback that never ran shows up as a
        // failure.
        TColor opened = TColor::White;
        // Registered before Execute, which calls it back while the dialog is up; the value it
        // returns becomes the result of Execute.
        script.WorkCommonDialog([&](TCommonDialog &dialog) {
            auto &chooser = dynamic_cast<TChooseColorDialog &>(dialog);
            // Read first, since SetColor replaces the colour the dialog opened with.
            opened = chooser.GetColor();
            chooser.SetColor(c.chosen);
            return c.ok ? IDOK : IDCANCEL;
        });
        TChooseColorDialog::TData data(c.flags, kTeal);
        EXPECT_EQ(TChooseColorDialog(nullptr, data).Execute(), c.result) << c.name;
        EXPECT_EQ(opened.GetValue(), c.opened.GetValue()) << c.name;
        EXPECT_EQ(data.Color.GetValue(), c.after.GetValue()) << c.name;
        // One entry means the chooser ran once, under its default caption.
        EXPECT_EQ(script.Dialogs(), std::vector<ORX::String>{ORX::String("Colour")}) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
    }
}

// Qt's colour dialog in its own modal loop, worked with keys and a click: the colour typed into its HTML
// field comes back on OK; Escape leaves the data alone.
TEST_F(ChooseColorDialogTest, QtDialogGivesBackTheColourTypedOnOKAndNothingOnEscape)
{
    struct Case
    {
        const char *name;
        const char *typed;
        ColourDialogHand::Finish finish;
        int result;
        TColor after;
    };
    const Case cases[] = {
        {"typed and OK", "#ff8000", ColourDialogHand::Finish::Ok, IDOK, kAmber},
        {"upper case and OK", "#00FF7F", ColourDialogHand::Finish::Ok, IDOK, TColor(0, 255, 127)},
        {"typed and Escape", "#ff8000", ColourDialogHand::Finish::Escape, IDCANCEL, kTeal},
    };
    for (const Case &c : cases)
    {
        TChooseColorDialog::TData data(CC_RGBINIT, kTeal);
        // Made before Execute, which blocks until the dialog closes; the hand's timer fires inside
        // that modal loop.
        ColourDialogHand hand(c.typed, c.finish);
        EXPECT_EQ(TChooseColorDialog(nullptr, data, "Pick").Execute(), c.result) << c.name;
        EXPECT_TRUE(hand.Worked()) << c.name;
        // This is kTeal as Qt holds it, which shows the data's colour reached the real dialog.
        EXPECT_EQ(hand.Opened(), QColor(0, 128, 128)) << c.name;
        EXPECT_EQ(data.Color.GetValue(), c.after.GetValue()) << c.name;
    }
}

} // namespace

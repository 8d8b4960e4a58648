// Statics that answer a click, statics that show one of the system's message icons, and the text
// limit of a combo box's edit, and dialog items made in code.

#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int IDC_WARNING = 2001;
constexpr int IDC_PLAIN = 2002;
constexpr int IDC_STOP = 2003;
constexpr int IDC_UNKNOWN_ICON = 2004;

// The rows differ in what the tests tell apart. The warning and stop icons have SS_NOTIFY, the
// plain text and the last icon do not. The first two icon texts are a "#" with a stock id, while
// "5060" has no "#" and is expected to give no picture.
const DialogItem kIconItems[] = {
    {"static", IDC_WARNING, "#32515", 8, 8, 20, 20, SS_ICON | SS_NOTIFY},
    {"static", IDC_PLAIN, "Plain", 40, 8, 40, 10, SS_LEFT},
    {"static", IDC_STOP, "#32513", 90, 8, 20, 20, SS_ICON | SS_NOTIFY},
    {"static", IDC_UNKNOWN_ICON, "5060", 120, 8, 20, 20, SS_ICON},
};
const DialogResource kIconDialog{"Icons", 0, 0, 160, 40, WS_POPUP | WS_CAPTION, 8, kIconItems};

// Records the clicks reported to the dialog, in order of arrival. The plain static has a handler
// too, so its absence from the list comes from its missing SS_NOTIFY and not from a missing table
// entry.
class IconDialog : public TDialog
{
public:
    explicit IconDialog(TWindow *parent) : TDialog(parent, kIconDialog) {}
    std::vector<std::string> clicks;

    void WarningClicked() { clicks.push_back("warning"); }
    void PlainClicked() { clicks.push_back("plain"); }
    void StopClicked() { clicks.push_back("stop"); }

    DECLARE_RESPONSE_TABLE(IconDialog);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(IconDialog, TDialog)
    EV_STN_CLICKED(IDC_WARNING, WarningClicked),
    EV_STN_CLICKED(IDC_PLAIN, PlainClicked),
    EV_STN_CLICKED(IDC_STOP, StopClicked),
END_RESPONSE_TABLE;
// clang-format on

using StaticNotifyTest = OwlTest;

TEST_F(StaticNotifyTest, OnlyStaticsWithNotifyReportAClick)
{
    // Declared before the dialog and so destroyed after it, which keeps the parent alive as long
    // as the dialog needs it.
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    IconDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    for (int id : {IDC_PLAIN, IDC_STOP, IDC_WARNING})
        QTest::mouseClick(dialog.GetDlgItemWidget(id), Qt::LeftButton);
    // A right click is no click.
    QTest::mouseClick(dialog.GetDlgItemWidget(IDC_WARNING), Qt::RightButton);
    // The clicks went to plain, stop, warning. A report from the plain static would stand first,
    // and one for the right click would add a second "warning" at the end.
    EXPECT_EQ(dialog.clicks, (std::vector<std::string>{"stop", "warning"}));
}

TEST_F(StaticNotifyTest, AnIconStaticShowsTheSystemIconItsStockIdNames)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    IconDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    struct Case
    {
        int id;
        bool picture;
    };
    const Case cases[] = {{IDC_WARNING, true}, {IDC_STOP, true}, {IDC_UNKNOWN_ICON, false}};
    for (const Case &c : cases)
    {
        auto *label = qobject_cast<QLabel *>(dialog.GetDlgItemWidget(c.id));
        // Stops the test before a null label is used, here and in the image comparison after the
        // loop.
        ASSERT_NE(label, nullptr) << c.id;
        EXPECT_EQ(!label->pixmap().isNull(), c.picture) << c.id;
        // The icon's id must not appear as text, not even where no icon was found for it.
        EXPECT_TRUE(label->text().isEmpty()) << c.id;
    }
    const QImage warning = qobject_cast<QLabel *>(dialog.GetDlgItemWidget(IDC_WARNING))->pixmap().toImage();
    const QImage stop = qobject_cast<QLabel *>(dialog.GetDlgItemWidget(IDC_STOP))->pixmap().toImage();
    // Two different pictures show that the id picks the icon; one placeholder for both would pass
    // the loop above.
    EXPECT_NE(warning, stop);
}
} // namespace

namespace {
// The two boxes have the same size and differ in style: CBS_DROPDOWN has an edit to type in,
// CBS_DROPDOWNLIST only a list to choose from.
const DialogItem kComboItems[] = {
    {"combobox", 2101, "", 8, 8, 80, 60, WS_TABSTOP | CBS_DROPDOWN},
    {"combobox", 2102, "", 8, 30, 80, 60, WS_TABSTOP | CBS_DROPDOWNLIST},
};
const DialogResource kComboDialog{"Limits", 0, 0, 100, 60, WS_POPUP | WS_CAPTION, 8, kComboItems};

TEST_F(StaticNotifyTest, AComboBoxsEditTakesNoMoreCharactersThanItsLimit)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    TDialog dialog(&owner, kComboDialog);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.SendDlgItemMessage(2101, CB_LIMITTEXT, 5), TRUE);
    // A list without an edit takes the message and has nothing to limit.
    EXPECT_EQ(dialog.SendDlgItemMessage(2102, CB_LIMITTEXT, 5), TRUE);
    QWidget *combo = dialog.GetDlgItemWidget(2101);
    combo->setFocus();
    // Eight characters are typed against a limit of 5, so "Showt" stays and "ime" is dropped.
    QTest::keyClicks(combo, "Showtime");
    EXPECT_EQ(dialog.GetDlgItemText(2101).narrow(), "Showt");
    // 0 lifts the limit.
    dialog.SendDlgItemMessage(2101, CB_LIMITTEXT, 0);
    // Typing goes on after the "Showt" already there: 5 + 3 characters make "Showtime", which the
    // old limit would have refused.
    QTest::keyClicks(combo, "ime");
    EXPECT_EQ(dialog.GetDlgItemText(2101).narrow(), "Showtime");
}
} // namespace

namespace {
TEST_F(StaticNotifyTest, AControlMadeInCodeIsADialogItemOfItsId)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    TDialog dialog(&owner, kComboDialog);
    ASSERT_TRUE(dialog.Create());
    // The id is not in the resource, so finding it later can only be due to the edit made below.
    EXPECT_EQ(dialog.GetDlgItemWidget(2201), nullptr);
    auto *edit = new TEdit(&dialog, 2201, ORX::String("Cue 12"), 10, 60, 80, 20);
    ASSERT_TRUE(edit->Create());
    EXPECT_EQ(dialog.GetDlgItemWidget(2201), edit->GetWidget());
    EXPECT_EQ(dialog.GetDlgItemText(2201).narrow(), "Cue 12");
    // Written through the dialog by id and read back from the edit itself, so both must reach the
    // same control.
    dialog.SetDlgItemText(2201, ORX::String("Cue 14"));
    EXPECT_EQ(edit->GetText().narrow(), "Cue 14");
    // The resource's own controls are found as before.
    EXPECT_NE(dialog.GetDlgItemWidget(2101), nullptr);
}
} // namespace

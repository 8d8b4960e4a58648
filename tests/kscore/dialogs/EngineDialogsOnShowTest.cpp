// The DMX input dialog and page and the Load Subpage dialog run on a show made through the document
// manager: what the user clicks and chooses reaches the show's own engine.

#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/dialogs/LoadSubPageDlg.h"
#include "kscore/dialogs/ShowDialogs.h"
#include "kscore/engine/IKSLightEngine.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Each test gets a show of its own, made in SetUp, and works on it from two sides. The dialog is
// run on show->show, and what it did is read through face, the IKSLightEngine interface of that
// same show's engine.
class EngineDialogsOnShowTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = std::make_unique<DialogShow>();
        ASSERT_EQ(show->engine.QueryInterface(IKSLightEngine::iid, face.putVoid()), S_OK);
    }
    void TearDown() override
    {
        // face was obtained from show->engine, so it is released while the show still exists.
        face.reset();
        show.reset();
    }

    std::unique_ptr<DialogShow> show;
    COMPtr<IKSLightEngine> face;
};

TEST_F(EngineDialogsOnShowTest, TheDMXInSetupDialogSwitchesTheShowsInput)
{
    ASSERT_NE(face->IsDMXInEnabled(), 0) << "a new show reads its input";
    // The work is handed to the script before the dialog runs, because RunDMXInSetupDialog returns
    // only once the dialog has been closed from inside.
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        EXPECT_EQ(dialog.IsDlgButtonChecked(DMXInDialogId::Enable), BST_CHECKED);
        auto *box = qobject_cast<QAbstractButton *>(dialog.GetDlgItemWidget(DMXInDialogId::Enable));
        ASSERT_NE(box, nullptr);
        // A check box reacts to clicks on its box and label only, so the click goes 6 pixels in
        // from the left edge and not to the middle of the widget.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ClickButton(dialog, IDOK);
    });
    EXPECT_EQ(RunDMXInSetupDialog(&owner, show->show.get()), IDOK);
    EXPECT_EQ(face->IsDMXInEnabled(), 0);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(EngineDialogsOnShowTest, TheDMXInPageHandsTheRoutingToTheShowsEngine)
{
    script.WorkDialog([](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        TPropertyPage &page = *static_cast<TPropertySheet &>(sheet).GetPages().front();
        ASSERT_TRUE(TypeInto(page, DMXInDialogId::SubmasterCount, "20"));
        ClickButton(sheet, IDOK);
    });
    TPropertySheet sheet(&owner, "Preferences");
    ASSERT_NE(CreateDMXInSetupPage(&sheet, show->show.get()), nullptr);
    EXPECT_EQ(sheet.Execute(), IDOK);
    EXPECT_EQ(show->engine.Pass().GetDMXInSettings().runCount, 20u);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(EngineDialogsOnShowTest, LoadSubpageOffersTheShowsPagesAndTheChosenOneLoads)
{
    // A second page beside "Main" makes the choice count: with "<None>" the list has three lines.
    ASSERT_EQ(show->document->CreateSubmasterPage(ORX::String("Second")), S_OK);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        auto *list = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(LoadSubPageDialogId::Pages));
        ASSERT_NE(list, nullptr);
        std::vector<std::string> shown;
        for (int i = 0; i < list->count(); ++i)
            shown.push_back(list->itemText(i).toStdString());
        EXPECT_EQ(shown, (std::vector<std::string>{"<None>", "Main", "Second"}));
        ASSERT_TRUE(FocusItem(dialog, LoadSubPageDialogId::Pages));
        // Three presses reach the last of the three lines whichever one is chosen at first. From
        // "<None>" the steps are "Main", "Second", and a third press that has no line left to go
        // to.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Strike({Press(Qt::Key_Down)}));
        EXPECT_EQ(list->currentText().toStdString(), "Second");
        ClickButton(dialog, IDOK);
    });
    ORX::String name;
    EXPECT_TRUE(RunLoadSubPageDlg(&owner, show->show.get(), &name));
    EXPECT_EQ(name.narrow(), "Second");
    // The dialog only answers a name. The page is loaded here with that name and then read back
    // from the engine.
    EXPECT_TRUE(face->LoadSubmasterPage(name));
    ORX::String current;
    ASSERT_EQ(face->GetCurrentSubmasterPageName(&current), S_OK);
    EXPECT_EQ(current.narrow(), "Second");
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

} // namespace

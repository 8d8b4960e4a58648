// The profile editor as the operator meets it, over a new show's profiles: clicks, drags and the right
// button's "Remove" on the curve, Add with its name prompt, Remove, and what OK and Cancel leave in the
// show's profiles (Cancel: every name, point, flag and table entry as it was).

#include "kscore/dialogs/EditProfilesDialog.h"

#include "kscore/dialogs/ProfileControl.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/Profile.h"
#include "platform/owl/TPopupMenu.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A profile as the engine sees it: its name, then each point's flag, level and output.
std::vector<std::string> ProfileState(IContainer *profiles)
{
    // Makes one string per profile: the name, a colon, then three bytes for each of the 256
    // inputs, 768 in all. Two of these lists compare equal when no name, flag, level or output
    // differs, which is how Cancel is checked.
    std::vector<std::string> state;
    DWORD count = 0;
    profiles->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IProfile> profile;
        profiles->GetItemAs(i, IProfile::iid, profile.putVoid());
        COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(profile.get());
        COMPtr<IAdjuster> name;
        ORX::String text;
        // The name is read through the profile's adjuster; when a link of this chain is absent the
        // text stays empty and the points are still recorded.
        if (site && site->GetAdjuster(Profile::kNameId, name.put()) == S_OK && name)
            name->GetText(&text);
        std::string bytes = text.narrow() + ":";
        // Counted in an int, since a BYTE wraps from 255 to 0 and would never end the loop.
        for (int input = 0; input < 256; ++input)
        {
            const BYTE b = static_cast<BYTE>(input);
            bytes += profile->IsPointSet(b) ? 'S' : '-';
            bytes += static_cast<char>(profile->GetPoint(b));
            bytes += static_cast<char>(profile->Map(b));
        }
        state.push_back(bytes);
    }
    return state;
}

std::vector<std::string> ProfileNames(IContainer *profiles)
{
    std::vector<std::string> names;
    // Cuts at the first colon, because a level or output byte further on can have the colon's
    // value as well.
    for (const std::string &state : ProfileState(profiles))
        names.push_back(state.substr(0, state.find(':')));
    return names;
}

// Joins the dialog fixture with a world that makes shows. Tests script the dialog first and then
// call RunCommand, which opens the editor by the show's own command and returns once it is closed.
class EditProfilesTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = NewShow();
        ASSERT_NE(show, nullptr);
        // Registered before a test sends the Profiles command, which opens its window through
        // these openers.
        InstallShowCommandWindows(showClass->windowOpeners);
        profiles = show->GetProfiles();
        ASSERT_NE(profiles, nullptr);
        DWORD count = 0;
        profiles->GetCount(&count);
        // The tests edit the profile at index 0 and put the one at index 1 to use, so both must
        // exist.
        ASSERT_GE(count, 2u) << "a new show has its straight profiles";
    }
    void TearDown() override { Shutdown(); }

    void RunCommand()
    {
        // Goes through the document's command handler, so the path from the command to the dialog
        // is tested too. The dialog is modal, so its script must be waiting by now.
        QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::Profiles));
    }
    COMPtr<IProfile> ShowProfile(DWORD index)
    {
        COMPtr<IProfile> profile;
        profiles->GetItemAs(index, IProfile::iid, profile.putVoid());
        return profile;
    }

    // Plain pointers into the world, which the fixture does not release; they are not to be used
    // after TearDown.
    KestraneDocument *show = nullptr;
    IContainer *profiles = nullptr;
};

// A press, moves and a release of the left button on the curve, in its pixels.
void Drag(QWidget *curve, QPoint from, const std::vector<QPoint> &through)
{
    // The release comes at the last point of the path, so the path must have at least one.
    QTest::mousePress(curve, Qt::LeftButton, {}, from);
    for (const QPoint &point : through)
        QTest::mouseMove(curve, point);
    QTest::mouseRelease(curve, Qt::LeftButton, {}, through.back());
}

void RightClick(QWidget *curve, QPoint point)
{
    // Sent to the window and not to the widget as the left clicks are, so Qt treats it as window
    // input, from which it makes the context menu event. The point is therefore given in the
    // window's coordinates.
    QTest::mouseClick(curve->window()->windowHandle(), Qt::RightButton, {},
                      curve->mapTo(curve->window(), point));
    QApplication::processEvents();
}

// Runs the same edits twice, with Cancel first. Cancel must restore the show, so the OK round
// starts from the same curve and its expected numbers hold as well.
TEST_F(EditProfilesTest, ClicksSetPointsDragsClampAndCancelLeavesTheShowAsItWas)
{
    struct Click
    {
        int x;
        int y;
        // Half of x, rounded down: 100 and 101 both give 50, and 301 gives 150.
        int index;
        // The expected levels fit (512 - y) / 2, rounded down and held at 255: y 300 gives 106, y
        // 255 gives 128, and y 0 would give 256 but stays 255.
        int level;
    };
    // A 512-pixel curve: each index two columns wide, level 0 on the bottom row, the top two rows full.
    const Click clicks[] = {
        {100, 255, 50, 128}, {101, 255, 50, 128}, {301, 300, 150, 106}, {1, 0, 0, 255},
        {3, 511, 1, 0},      {511, 1, 255, 255},  {200, 384, 100, 64},
    };
    // Taken before the dialog opens, as the state that Cancel has to bring back.
    const std::vector<std::string> before = ProfileState(profiles);
    for (const int closeWith : {IDCANCEL, IDOK})
    {
        script.WorkDialog([&](TDialog &base) {
            auto &dialog = static_cast<EditProfilesDialog &>(base);
            ASSERT_TRUE(ShowAndActivate(dialog));
            QWidget *curve = dialog.Curve().GetWidget();
            // The pixel numbers in the tables are worked out for this size and mean other points
            // at another.
            ASSERT_EQ(curve->width(), 512);
            ASSERT_EQ(curve->height(), 512);
            IProfile *shown = dialog.Curve().GetProfile();
            ASSERT_NE(shown, nullptr) << "the first profile shows";
            for (const Click &c : clicks)
            {
                QTest::mouseClick(curve, Qt::LeftButton, {}, QPoint(c.x, c.y));
                EXPECT_TRUE(shown->IsPointSet(static_cast<BYTE>(c.index))) << c.x << "," << c.y;
                EXPECT_EQ(shown->GetPoint(static_cast<BYTE>(c.index)), c.level) << c.x << "," << c.y;
            }
            // The point of index 50 (level 128 at pixel 100, 255) dragged far above, then far below.
            struct DragCase
            {
                // Pixel rows outside the curve test the clamping: -300 gives 255 and 900 gives 0.
                // The last drag, to 258, leaves 127, which is the level looked for after OK.
                int toY;
                int level;
            };
            const DragCase drags[] = {{-300, 255}, {900, 0}, {258, 127}};
            // Where the clicks above left point 50; the first drag has to press on it.
            int y = ProfileControl::YOfLevel(128, 512);
            for (const DragCase &d : drags)
            {
                // The path also moves sideways to x 140, which is index 70, so a drag that
                // followed the pointer across would set that point.
                Drag(curve, QPoint(100, y), {QPoint(100, y - 40), QPoint(140, d.toY)});
                EXPECT_FALSE(dialog.Curve().IsDragging()) << d.toY;
                EXPECT_EQ(shown->GetPoint(50), d.level) << "dragged to " << d.toY;
                EXPECT_FALSE(shown->IsPointSet(70)) << "a drag moves its point up and down only";
                // The point now lies at its new level, so the next drag must press there.
                y = ProfileControl::YOfLevel(d.level, 512);
            }
            // The right button's "Remove": greyed on the first point, taking the point away elsewhere.
            script.ChooseMenuItem(ProfileControl::kRemoveCommand);
            // Point 150 got level 106 from the click at 301, 300, so this is where its mark lies.
            RightClick(curve, QPoint(ProfileControl::XOfIndex(150, 512), ProfileControl::YOfLevel(106, 512)));
            EXPECT_FALSE(shown->IsPointSet(150));
            // Closes the next menu with no command chosen. It is set before the click, because the
            // menu opens and ends within it.
            script.ChooseMenuItem(0);
            RightClick(curve, QPoint(0, ProfileControl::YOfLevel(shown->GetPoint(0), 512)));
            EXPECT_TRUE(shown->IsPointSet(0));
            // Guards the two indexes below, and shows that the first point opens a menu too,
            // though its entry is greyed.
            ASSERT_EQ(script.PopupMenus().size(), 2u);
            EXPECT_TRUE(script.PopupMenus()[0].GetItems().at(0).IsEnabled());
            EXPECT_FALSE(script.PopupMenus()[1].GetItems().at(0).IsEnabled()) << "the first point stays";
            EXPECT_EQ(script.PopupMenus()[1].GetItems().at(0).text.narrow(), "Remove");
            if (closeWith == IDOK)
            {
                EXPECT_TRUE(SavePicture(dialog, "EditProfilesDialog.png"));
            }
            ClickButton(dialog, closeWith);
        });
        RunCommand();
        if (closeWith == IDCANCEL)
            EXPECT_EQ(ProfileState(profiles), before) << "Cancel";
        else
        {
            COMPtr<IProfile> first = ShowProfile(0);
            // The level of the last drag, not the 128 of the click.
            EXPECT_EQ(first->GetPoint(50), 127);
            EXPECT_FALSE(first->IsPointSet(150));
            EXPECT_EQ(first->GetPoint(100), 64);
            EXPECT_EQ(first->Map(100), 64) << "the output table is rebuilt";
        }
        // Clears the recorded menus, so the second round counts two again. The object is assigned
        // and not replaced, because the fixture's scope was made with this same script.
        script = ScriptedModalResponder();
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// A point dragged when a menu opens: the drag ends where the point got to, its output table
// rebuilt; the moves after it, with the left button still held, move the point no more.
TEST_F(EditProfilesTest, APointsDragEndsWhenAMenuTakesTheMouse)
{
    script.WorkDialog([&](TDialog &base) {
        auto &dialog = static_cast<EditProfilesDialog &>(base);
        ASSERT_TRUE(ShowAndActivate(dialog));
        QWidget *curve = dialog.Curve().GetWidget();
        IProfile *shown = dialog.Curve().GetProfile();
        ASSERT_NE(shown, nullptr);
        const int x = ProfileControl::XOfIndex(50, 512);
        // Defines point 50 at level 128 first, so that the press on the next line takes hold of a
        // point that exists.
        QTest::mouseClick(curve, Qt::LeftButton, {}, QPoint(x, ProfileControl::YOfLevel(128, 512)));
        QTest::mousePress(curve, Qt::LeftButton, {}, QPoint(x, ProfileControl::YOfLevel(128, 512)));
        QTest::mouseMove(curve, QPoint(x, ProfileControl::YOfLevel(64, 512)));
        ASSERT_TRUE(dialog.Curve().IsDragging());
        // The menu is to close without a choice; what matters is that it opens during the drag.
        script.ChooseMenuItem(0);
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, 1, "Entry");
        // Returns after the menu has closed, with the left button of the test still pressed, so
        // the next check sees what the menu did to the drag.
        menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), dialog.Curve().GetHandle());
        EXPECT_FALSE(dialog.Curve().IsDragging());
        // A drag still alive would carry the point to level 10, and the check for 64 would fail.
        QTest::mouseMove(curve, QPoint(x, ProfileControl::YOfLevel(10, 512)));
        QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(x, ProfileControl::YOfLevel(10, 512)));
        EXPECT_EQ(shown->GetPoint(50), 64);
        EXPECT_EQ(shown->Map(50), 64) << "the output table is rebuilt";
        ClickButton(dialog, IDCANCEL);
    });
    RunCommand();
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// The pointer moved by the X server over the curve: a defined point shows the vertical sizing cursor (a
// point moves up and down only), elsewhere the arrow; the control once left the cursor to its dialog.
TEST_F(EditProfilesTest, TheCursorOverACurvePointIsTheVerticalSizingOne)
{
    script.WorkDialog([&](TDialog &base) {
        auto &dialog = static_cast<EditProfilesDialog &>(base);
        ASSERT_TRUE(ShowAndActivate(dialog));
        QWidget *curve = dialog.Curve().GetWidget();
        IProfile *shown = dialog.Curve().GetProfile();
        ASSERT_NE(shown, nullptr);
        // Point 100 defined at level 64 with a click of the X server's pointer.
        const QPoint point(ProfileControl::XOfIndex(100, 512), ProfileControl::YOfLevel(64, 512));
        ASSERT_TRUE(ClickThroughServer(curve, point));
        // The click comes back through the X server after the call, so the test waits for the
        // point before it relies on it.
        ASSERT_TRUE(RunUntil([&] { return shown->IsPointSet(100) && shown->GetPoint(100) == 64; }));
        struct Case
        {
            const char *name;
            QPoint at;
            Qt::CursorShape cursor;
        };
        // Apart from the last point's row, each row expects another shape than the one before, so
        // a cursor left over from the previous move does not pass. The rows beside and within the
        // grab square check its size: kHitHalf plus 3 pixels is outside, one pixel off is inside.
        const Case cases[] = {
            {"between the points", QPoint(300, 100), Qt::ArrowCursor},
            {"on the point clicked", point, Qt::SizeVerCursor},
            {"beside it", point + QPoint(ProfileControl::kHitHalf + 3, 0), Qt::ArrowCursor},
            {"within its grab square", point + QPoint(-1, 1), Qt::SizeVerCursor},
            {"on the last point",
             QPoint(ProfileControl::XOfIndex(255, 512), ProfileControl::YOfLevel(shown->GetPoint(255), 512)),
             Qt::SizeVerCursor},
            {"below the curve", QPoint(400, 500), Qt::ArrowCursor},
        };
        for (const Case &c : cases)
        {
            ASSERT_TRUE(MoveThroughServer(curve, c.at)) << c.name;
            // Each move handled before the next: Qt drops a move that ends where the last one it saw did.
            SyncWithWindowSystem();
            // The shape is polled, because it changes when the control handles the move and not
            // when the pointer is moved.
            EXPECT_TRUE(RunUntil([&] { return curve->cursor().shape() == c.cursor; }))
                << c.name << ": cursor " << curve->cursor().shape();
        }
        ClickButton(dialog, IDCANCEL);
    });
    RunCommand();
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// The cases build on one show and each ends in OK, so their order counts: "Warm", added by the
// first, is what the second finds taken and what later lists still hold.
TEST_F(EditProfilesTest, AddNameAndRemoveProfiles)
{
    const std::vector<std::string> before = ProfileNames(profiles);
    const std::string taken = before.front();
    // A profile that dimmers use cannot be removed.
    COMPtr<IProfile> used = ShowProfile(1);
    // Gives the profile at index 1 to dimmers 0 and 1, so its use count is above zero when the
    // last case tries to remove it.
    ASSERT_EQ(show->SetDimmerProfiles({0, 1}, used.get()), S_OK);
    ASSERT_GT(used->GetUseCount(), 0u);
    const std::string usedName = before[1];
    struct Case
    {
        const char *name;
        // Names typed into the prompt in turn, each but the last refused; with cancelAfter the last is
        // refused too and the prompt then cancelled.
        std::vector<std::string> typed;
        bool cancelAfter;
        // Profiles removed afterwards, each selected in the list by its name and removed.
        std::vector<std::string> removed;
        // Needed where a removed profile's name is typed again: the name is free only after the
        // removal.
        bool removeFirst;
        std::vector<std::string> messages;
        // The names expected in the show after OK; an empty list means the names the case began
        // with.
        std::vector<std::string> after;
    };
    std::vector<std::string> withWarm = before;
    withWarm.push_back("Warm");
    std::vector<std::string> withoutFirst(before.begin() + 1, before.end());
    const Case cases[] = {
        {"named after refusals",
         {"", "   ", taken, "Warm"},
         false,
         {},
         false,
         {"This name cannot be used because it does not contain any visible characters",
          "This name cannot be used because it does not contain any visible characters",
          "This name cannot be used because a profile already exists with this name"},
         withWarm},
        {"a name already taken is refused",
         {"Warm"},
         true,
         {},
         false,
         {"This name cannot be used because a profile already exists with this name"},
         withWarm},
        {"added and removed again", {"Cool"}, false, {"Cool"}, false, {}, withWarm},
        {"a show profile removed, its name free again",
         {taken},
         false,
         {taken},
         true,
         {},
         [&] {
             // A new profile goes to the end, so the name moves: first, second, "Warm" becomes
             // second, "Warm", first.
             std::vector<std::string> names(withWarm.begin() + 1, withWarm.end());
             names.push_back(taken);
             return names;
         }()},
        {"a profile in use stays",
         {},
         false,
         {usedName},
         false,
         {"This profile cannot be removed because channels or dimmers use it"},
         {}},
    };
    for (const Case &c : cases)
    {
        // Read before the dialog opens, for the case whose names must not change.
        const std::vector<std::string> current = ProfileNames(profiles);
        // The script keeps the boxes of earlier cases, so those from this index on belong to this
        // one.
        const std::size_t boxes = script.MessageBoxes().size();
        script.WorkDialog([&](TDialog &base) {
            auto &dialog = static_cast<EditProfilesDialog &>(base);
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            auto *list = qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(EditProfilesId::List));
            ASSERT_NE(list, nullptr);
            // Queues the whole exchange before it clicks Add, because the click does not return
            // until the prompting is over. Four names with three refused give prompt, box, prompt,
            // box, prompt, box, prompt, in that order.
            const auto add = [&] {
                for (std::size_t n = 0; n < c.typed.size(); ++n)
                {
                    // Copied into the inner lambda, which runs when this pass of the loop is long
                    // over.
                    const std::string typed = c.typed[n];
                    const bool last = n + 1 == c.typed.size();
                    script.WorkDialog([typed](TDialog &prompt) {
                        ASSERT_TRUE(ShowAndActivate(prompt));
                        ASSERT_TRUE(TypeInto(prompt, TextStringDialogId::Answer, typed.c_str()));
                        ClickButton(prompt, IDOK);
                    });
                    if (!last)
                        script.AnswerMessageBox(IDOK);
                }
                if (!c.typed.empty())
                {
                    if (c.cancelAfter)
                    {
                        // Here the last name is refused as well, so its box needs an answer, and
                        // the prompt that then comes back is cancelled.
                        script.AnswerMessageBox(IDOK);
                        script.WorkDialog([](TDialog &prompt) { ClickButton(prompt, IDCANCEL); });
                    }
                    ClickButton(dialog, EditProfilesId::Add);
                    // After a cancelled prompt no profile was added, so there is no new row to
                    // look for.
                    if (!c.cancelAfter)
                    {
                        EXPECT_EQ(list->currentRow(), list->count() - 1)
                            << c.name << ": the new profile selected";
                        EXPECT_EQ(list->currentItem()->text().toStdString(), c.typed.back()) << c.name;
                    }
                }
            };
            const auto remove = [&] {
                for (const std::string &name : c.removed)
                {
                    const QList<QListWidgetItem *> found =
                        list->findItems(QString::fromStdString(name), Qt::MatchExactly);
                    ASSERT_FALSE(found.isEmpty()) << c.name << ": " << name;
                    // List items are not widgets of their own, so the click goes to the viewport,
                    // in whose coordinates the item's rectangle is given.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(found.back()).center());
                    // An answer is queued only when the case expects a message; of the cases that
                    // remove something, this is the one with the profile in use.
                    if (!c.messages.empty())
                        script.AnswerMessageBox(IDOK);
                    ClickButton(dialog, EditProfilesId::Remove);
                }
            };
            if (c.removeFirst)
            {
                remove();
                add();
            }
            else
            {
                add();
                remove();
            }
            // Pressed in the refused cases too, so their unchanged names are what OK stores and
            // not the work of Cancel.
            ClickButton(dialog, IDOK);
        });
        RunCommand();
        std::vector<std::string> said;
        // Collects this case's messages in the order they appeared, so the wording and the order
        // of the refusals are both compared.
        for (std::size_t n = boxes; n < script.MessageBoxes().size(); ++n)
            said.push_back(script.MessageBoxes()[n].text.narrow());
        if (std::string(c.name) == "a name already taken is refused")
            EXPECT_EQ(said,
                      std::vector<std::string>{
                          "This name cannot be used because a profile already exists with this name"})
                << c.name;
        else
            EXPECT_EQ(said, c.messages) << c.name;
        EXPECT_EQ(ProfileNames(profiles), c.after.empty() ? current : c.after) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

} // namespace

/*
 * Checks message boxes along two routes. With a modal responder installed, a request goes to the
 * responder, which records it and supplies the answer without a box on screen. With none
 * installed, a real QMessageBox opens and blocks the caller in its modal loop, so the code that
 * works the box has to be scheduled before the call. The flags decide the buttons and the answer
 * given when a box is closed without one, and that mapping is also checked directly.
 */
#include "platform/owl/ModalService.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {
// Gives the same answer to each message box and keeps the requests in order, so a test can check
// what was asked. Dialogs are cancelled and popup menus choose nothing.
class AnsweringResponder : public ModalResponder
{
public:
    explicit AnsweringResponder(int answer) : mAnswer(answer) {}
    int AnswerMessageBox(const MessageBoxRequest &request) override
    {
        asked.push_back(request);
        return mAnswer;
    }
    int RunDialog(TDialog &) override { return IDCANCEL; }
    UINT ChoosePopupMenuItem(const PopupMenuRequest &) override { return 0; }
    std::vector<MessageBoxRequest> asked;

private:
    int mAnswer;
};

using MessageBoxTest = OwlTest;
} // namespace

TEST_F(MessageBoxTest, AnInstalledResponderAnswersAndSeesTheBox)
{
    AnsweringResponder responder(IDNO);
    // Declared after the responder, so it is destroyed first and the responder outlives its
    // installation.
    ScopedModalResponder scope(responder);
    TWindow owner;
    ASSERT_TRUE(owner.Create());

    EXPECT_EQ(MessageBox(owner.GetHandle(), "Save changes?", "Kestrane", MB_YESNOCANCEL | MB_ICONSTOP), IDNO);
    ASSERT_EQ(responder.asked.size(), 1u);
    EXPECT_EQ(responder.asked[0].owner, owner.GetHandle());
    EXPECT_EQ(responder.asked[0].text, "Save changes?");
    EXPECT_EQ(responder.asked[0].caption, "Kestrane");
    EXPECT_EQ(responder.asked[0].flags, MB_YESNOCANCEL | MB_ICONSTOP);
}

TEST_F(MessageBoxTest, AWindowsBoxWithoutCaptionIsTitledWithTheApplicationName)
{
    AnsweringResponder responder(IDOK);
    ScopedModalResponder scope(responder);
    Application().SetName("Kestrane");
    TWindow owner;
    // The owner is never created here; the box is still asked for, and the flags default to MB_OK.
    EXPECT_EQ(owner.MessageBox("Unable to copy to clipboard at present"), IDOK);
    ASSERT_EQ(responder.asked.size(), 1u);
    EXPECT_EQ(responder.asked[0].caption, "Kestrane");
    EXPECT_EQ(responder.asked[0].flags, MB_OK);
}

TEST_F(MessageBoxTest, ScopesNestAndRestoreTheOuterResponder)
{
    AnsweringResponder outer(IDYES);
    AnsweringResponder inner(IDNO);
    ScopedModalResponder outerScope(outer);
    {
        // Ending this block must put the outer responder back, not clear the responder altogether.
        ScopedModalResponder innerScope(inner);
        EXPECT_EQ(MessageBox(nullptr, "inner", "", MB_YESNO), IDNO);
    }
    EXPECT_EQ(MessageBox(nullptr, "outer", "", MB_YESNO), IDYES);
    EXPECT_EQ(CurrentModalResponder(), &outer);
}

TEST_F(MessageBoxTest, ButtonsAndTheCloseAnswerFollowTheFlags)
{
    struct Case
    {
        UINT flags;
        std::vector<int> buttons;
        // The answer when the box is closed without a button. It is IDCANCEL where there is a
        // cancel button; otherwise IDOK for a lone OK, IDNO for yes/no and IDABORT for
        // abort/retry/ignore.
        int closeAnswer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDNO},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(MessageBoxButtons(c.flags), c.buttons) << "flags 0x" << std::hex << c.flags;
        EXPECT_EQ(MessageBoxCloseAnswer(c.flags), c.closeAnswer) << "flags 0x" << std::hex << c.flags;
    }
}

namespace {
// Works the message box that opens next, from inside its modal loop. The guard closes a box left open,
// so a failing test ends; it stops when the test drops it.
std::unique_ptr<HangGuard> workOpenBox(std::function<void(QMessageBox &)> work)
{
    // The timer fires only when events are processed, which happens inside the box's own loop, so
    // this must be called before MessageBox. The work is captured by value because this function
    // has returned by then. If no message box is the active modal widget, the work is skipped.
    QTimer::singleShot(0, QApplication::instance(), [work] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            work(*box);
    });
    return std::make_unique<HangGuard>(5000);
}
} // namespace

TEST_F(MessageBoxTest, WithoutAResponderARealBoxShowsTheTextButtonsAndIcon)
{
    QString shownText;
    QString shownTitle;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    int buttonCount = 0;
    // The values are copied out while the box is open, since it is not available once MessageBox
    // returns. The click on No is what ends the modal loop.
    auto guard = workOpenBox([&](QMessageBox &box) {
        shownText = box.text();
        shownTitle = box.windowTitle();
        shownIcon = box.icon();
        buttonCount = static_cast<int>(box.buttons().size());
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "Save changes to Show1?", "Kestrane", MB_YESNOCANCEL | MB_ICONSTOP), IDNO);
    EXPECT_EQ(shownText, QStringLiteral("Save changes to Show1?"));
    EXPECT_EQ(shownTitle, QStringLiteral("Kestrane"));
    EXPECT_EQ(shownIcon, QMessageBox::Critical);
    EXPECT_EQ(buttonCount, 3);
}

TEST_F(MessageBoxTest, ARealBoxClosedWithoutAButtonAnswersItsCloseAnswer)
{
    auto guard = workOpenBox([](QMessageBox &box) { box.reject(); });
    EXPECT_EQ(MessageBox(nullptr, "Retry?", "Kestrane", MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
}

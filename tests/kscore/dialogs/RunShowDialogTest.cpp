// The run-show panel as the operator meets it, over a show with three cues in its own cue list: one panel
// per show from the show's "Run Show" command, topmost, its three buttons splitting the width, clicks that
// reach the cue manager, and the buttons following the cue manager's notifications; Enter through the X
// server presses the button with the keyboard and closes the panel where none has it.

#include "kscore/dialogs/RunShowDialog.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/CueManager.h"
#include "kscore/document/CueNotifications.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every notification of the two cue-manager events the panel follows, as it arrives.
class CueEventSpy final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> events = QueryAs<ISubject>(subject))
            for (DWORD id : {CueManagerMsg5Id(), CueManagerMsg7Id()})
                events->Subscribe(this, id, 0);
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        heard.push_back(eventId);
        return S_OK;
    }
    std::size_t Count(DWORD eventId) const { return std::count(heard.begin(), heard.end(), eventId); }

    std::vector<DWORD> heard;
};

class RunShowPanelTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = NewShow();
        ASSERT_NE(show, nullptr);
        InstallShowCommandWindows(showClass->windowOpeners);
        for (int n = 0; n < 3; ++n)
        {
            COMPtr<ICue> cue;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), cue.put()), S_OK);
            // Cues that fade by themselves, quickly.
            static_cast<SceneCue *>(cue.get())->SetManualFade(false);
            static_cast<SceneCue *>(cue.get())->SetTimes(100, 100);
            ASSERT_EQ(show->AppendCue(cue.get()), S_OK);
        }
        subject = QueryAs<ISubject>(show->GetCueManager());
        ASSERT_TRUE(subject);
        subject->Attach(spy.get());
    }
    void TearDown() override
    {
        subject->Detach(spy.get());
        // The panel was made without a parent window that would delete it.
        delete RunShowDialog::Of(show);
        Shutdown();
    }

    RunShowDialog *RunCommand()
    {
        QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::RunShow));
        return RunShowDialog::Of(show);
    }
    static QPushButton *Button(RunShowDialog &panel, int id)
    {
        return qobject_cast<QPushButton *>(panel.GetDlgItemWidget(id));
    }

    COMPtr<SceneCueClass> cueClass{new SceneCueClass};
    COMPtr<CueEventSpy> spy{new CueEventSpy};
    COMPtr<ISubject> subject;
    KestraneDocument *show = nullptr;
};

TEST_F(RunShowPanelTest, OnePanelPerShowTopmostWithItsWidthSplitInThirds)
{
    RunShowDialog *panel = RunCommand();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunUntil([panel] { return panel->GetWidget()->isVisible(); }, 20000));
    EXPECT_TRUE(panel->GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(panel->GetWidget()->windowTitle().toStdString(), "Kestrane");

    // Asked again while another window is active: the same panel, brought to the top.
    TWindow other;
    other.Attr.W = 200;
    other.Attr.H = 100;
    ASSERT_TRUE(other.Create());
    other.Show(SW_SHOW);
    other.GetWidget()->activateWindow();
    ASSERT_TRUE(RunUntil([&other] { return other.GetWidget()->isActiveWindow(); }, 20000));
    EXPECT_EQ(RunCommand(), panel);
    EXPECT_TRUE(RunUntil([panel] { return panel->GetWidget()->isActiveWindow(); }, 20000));

    struct Case
    {
        int width;
        int go;
        int hold;
        int back;
    };
    const Case cases[] = {{100, 33, 33, 34}, {99, 33, 33, 33}, {101, 33, 33, 35}, {300, 100, 100, 100}};
    for (const Case &c : cases)
    {
        panel->GetWidget()->resize(c.width, 40);
        ASSERT_TRUE(RunUntil([&] { return panel->GetClientRect().Width() == c.width; })) << c.width;
        const int widths[] = {Button(*panel, RunShowId::Go)->width(),
                              Button(*panel, RunShowId::Hold)->width(),
                              Button(*panel, RunShowId::Back)->width()};
        EXPECT_EQ(widths[0], c.go) << c.width;
        EXPECT_EQ(widths[1], c.hold) << c.width;
        EXPECT_EQ(widths[2], c.back) << c.width;
        EXPECT_EQ(Button(*panel, RunShowId::Hold)->x(), c.go) << c.width;
        EXPECT_EQ(Button(*panel, RunShowId::Back)->x(), c.go + c.hold) << c.width;
        EXPECT_EQ(Button(*panel, RunShowId::Back)->height(), 40) << c.width;
    }
    panel->GetWidget()->resize(240, 48);
    ASSERT_TRUE(RunUntil([&] { return panel->GetClientRect().Width() == 240; }));
    EXPECT_TRUE(SavePicture(*panel, "RunShowPanel.png"));

    // Closed with Escape, then asked for again: a new window. The closed panel goes, and lets go of the show.
    IKestraneDocument *face = show;
    face->AddRef();
    const ULONG held = face->Release();
    QTest::keyClick(panel->GetWidget(), Qt::Key_Escape);
    EXPECT_EQ(RunShowDialog::Of(show), nullptr);
    face->AddRef();
    EXPECT_EQ(face->Release(), held - 1);
    RunShowDialog *again = RunCommand();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetWidget()->isVisible());
}

TEST_F(RunShowPanelTest, ButtonsReachTheCueManagerAndFollowItsNotifications)
{
    RunShowDialog *panel = RunCommand();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunUntil([panel] { return panel->GetWidget()->isVisible(); }, 20000));
    CueManager *manager = show->CueManagerReference().Impl();

    // Each button reaches the cue manager: Go twice plays the first two cues, Back goes back a cue and Hold
    // is answered with the held notice.
    struct Press
    {
        int button;
        LONG live;
    };
    const Press presses[] = {{RunShowId::Go, 0}, {RunShowId::Go, 1}, {RunShowId::Back, 0}};
    for (const Press &press : presses)
    {
        ASSERT_TRUE(Button(*panel, press.button)->isEnabled()) << "button " << press.button;
        QTest::mouseClick(Button(*panel, press.button), Qt::LeftButton);
        // The engine plays the cue meanwhile, as it does a hundred times a second.
        EXPECT_TRUE(RunUntil([&] {
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
            return manager->GetLiveCueIndex() == press.live;
        })) << "button "
            << press.button;
        for (int pass = 0; pass < 50; ++pass)
        {
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
        }
    }
    // Hold, enabled as the cue manager enables it, is answered with the held notice.
    bool holdable = true;
    subject->Notify(CueManagerMsg5Id(), &holdable);
    const std::size_t before = spy->Count(CueManagerMsg5Id());
    QTest::mouseClick(Button(*panel, RunShowId::Hold), Qt::LeftButton);
    EXPECT_EQ(spy->Count(CueManagerMsg5Id()), before + 1) << "Hold reached the cue manager";

    struct Case
    {
        bool ready;
        bool holdable;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case &c : cases)
    {
        bool ready = c.ready;
        bool holdable = c.holdable;
        subject->Notify(CueManagerMsg7Id(), &ready);
        subject->Notify(CueManagerMsg5Id(), &holdable);
        EXPECT_EQ(Button(*panel, RunShowId::Go)->isEnabled(), c.ready) << c.ready << c.holdable;
        EXPECT_EQ(Button(*panel, RunShowId::Hold)->isEnabled(), c.holdable) << c.ready << c.holdable;
        EXPECT_EQ(Button(*panel, RunShowId::Back)->isEnabled(), c.holdable) << c.ready << c.holdable;
    }
    // A disabled Go does nothing when clicked.
    bool notReady = false;
    subject->Notify(CueManagerMsg7Id(), &notReady);
    const LONG live = manager->GetLiveCueIndex();
    QTest::mouseClick(Button(*panel, RunShowId::Go), Qt::LeftButton);
    EXPECT_EQ(manager->GetLiveCueIndex(), live);
}

// Enter presses the button that has the keyboard (Go, as the panel opens), never another; where no button
// has it (all three disabled), Enter is the panel's OK, which closes it.
TEST_F(RunShowPanelTest, EnterPressesTheButtonWithTheKeyboardAndClosesThePanelWhereNoneHasIt)
{
    RunShowDialog *panel = RunCommand();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ShowAndActivate(*panel));
    CueManager *manager = show->CueManagerReference().Impl();
    QPushButton *go = Button(*panel, RunShowId::Go);
    ASSERT_TRUE(RunUntil([go] { return go->hasFocus(); })) << "Go has not the keyboard";
    ASSERT_TRUE(KeyOnScreen("Return"));
    EXPECT_TRUE(RunUntil([&] {
        clock.Advance(10'000);
        show->GetLightingEngine()->Pass().RunPass();
        return manager->GetLiveCueIndex() == 0;
    })) << "Enter did not press Go";
    EXPECT_EQ(RunShowDialog::Of(show), panel) << "Enter on Go closed the panel";

    bool off = false;
    subject->Notify(CueManagerMsg7Id(), &off);
    subject->Notify(CueManagerMsg5Id(), &off);
    for (int id : {RunShowId::Go, RunShowId::Hold, RunShowId::Back})
        ASSERT_FALSE(Button(*panel, id)->isEnabled()) << id;
    ASSERT_TRUE(KeyOnScreen("Return"));
    EXPECT_TRUE(RunUntil([this] { return RunShowDialog::Of(show) == nullptr; })) << "the panel stays";
    EXPECT_EQ(manager->GetLiveCueIndex(), 0);
}

} // namespace

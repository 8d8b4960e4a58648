// The show's commands with the window layer's prompts and questions: Load Cue and Goto Cue ask in the text
// prompt as the operator meets it, Renumber Cues asks its question in a message box, and New Plot Group
// asks a name and the levels question, each titled "Kestrane".

#include "kscore/dialogs/ShowCommandWindows.h"

#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/ShowCommands.h"
#include "platform/owl/TextMetrics.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Runs show commands through the document's command handler and plays the operator from a script,
// then checks what the commands did to the cue list, the message boxes and the object names. Each
// test queues its dialog work and message box answers before it runs the command, because the
// prompts open and close while the command is still executing. SetUp rewires the shared show so
// that the cue manager the tests look at is the one the commands change. The last test opens no
// window and only asks which commands have one.
class ShowCommandWindowsTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = std::make_unique<DialogShow>();
        // The commands act on the show's own cue list, which takes the fader's events back.
        show->manager->Detach();
        // From here on the tests' manager pointer is the document's own, so cues added and indexes
        // read through it are those the commands work on. The former manager is detached first,
        // while this pointer still refers to it.
        show->manager = COMPtr<CueManager>(show->document->CueManagerReference().Impl());
        // The fader reports to the document's manager from now on, in place of the one just
        // detached.
        show->engine.Tree().GetSceneFader()->SetEvents(static_cast<ISceneFaderEvents *>(show->manager.get()));
        // The old cue list is let go before put() takes the pointer's address, so the list held
        // afterwards comes from the new manager.
        show->cues.reset();
        ASSERT_EQ(show->manager->GetCues(show->cues.put()), S_OK);
        InstallShowCommandWindows(show->world.showClass->windowOpeners);
    }
    void TearDown() override { show.reset(); }

    // Takes a ShowCommand value and maps it to the document's command id. Callers check results
    // straight after it returns, so anything the command asks must already be queued in the
    // script.
    void Run(WORD command)
    {
        QueryAs<IZAFCommandHandler>(show->show.get())->ExecuteCommand(GetKestraneDocumentCommandId(command));
    }

    std::unique_ptr<DialogShow> show;
};

TEST_F(ShowCommandWindowsTest, LoadCueAndGotoCueAskForACueNumberOfFiveCharactersInThePrompt)
{
    // Cue numbers are held in hundredths, so these are cues 1, 3 and 5, at indexes 0, 1 and 2.
    show->AddScene(100);
    show->AddScene(300);
    show->AddScene(500);
    struct Case
    {
        WORD command;
        const char *prompt;
        const char *typed;
        LONG loaded;
        LONG live;
    };
    // The cases share one show and run in order. Typing "2" matches no cue exactly and loads the
    // next one up, 300 at index 1, with nothing live (-1). "Q5" becomes 500, so index 2 goes live,
    // and the loaded cue is then the first again, index 0.
    const Case cases[] = {
        {ShowCommand::LoadCue, "Load Cue:", "2", 1, -1},
        {ShowCommand::GotoCue, "Goto Cue:", "Q5", 0, 2},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetWidget()->windowTitle().toStdString(), "Kestrane") << c.prompt;
            auto *prompt = qobject_cast<QLabel *>(dialog.GetDlgItemWidget(TextStringDialogId::Prompt));
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->text().toStdString(), c.prompt);
            const int acw = GetWindowTextMetrics(dialog).tmAveCharWidth;
            // Five characters plus two spare, in average character widths: at 8 pixels each the
            // field would be 56 wide.
            EXPECT_EQ(dialog.GetDlgItemWidget(TextStringDialogId::Answer)->width(), (5 + 2) * acw)
                << "room for five characters";
            ASSERT_TRUE(TypeInto(dialog, TextStringDialogId::Answer, c.typed));
            EXPECT_TRUE(SavePicture(dialog, c.command == ShowCommand::LoadCue ? "ShowLoadCuePrompt.png"
                                                                              : "ShowGotoCuePrompt.png"));
            ClickButton(dialog, IDOK);
        });
        Run(c.command);
        EXPECT_EQ(show->manager->GetLoadedCueIndex(), c.loaded) << c.prompt;
        EXPECT_EQ(show->manager->GetLiveCueIndex(), c.live) << c.prompt;
    }
    // The script keeps its record across the loop, so this expects one prompt for each of the two
    // cases.
    EXPECT_EQ(script.Dialogs().size(), 2u);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(ShowCommandWindowsTest, RenumberCuesAsksInAMessageBoxWithYesAndNo)
{
    // Neither number is a whole cue, so finding 100 and 200 afterwards can only come from the
    // renumbering: 150 becomes 100 and 270 becomes 200.
    show->AddScene(150);
    show->AddScene(270);
    script.AnswerMessageBox(IDYES);
    Run(ShowCommand::RenumberCues);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].text.narrow(),
              "Renumber all the cues in the document? (Cue renumbering can be un-done with undo)");
    EXPECT_EQ(script.MessageBoxes()[0].caption.narrow(), "Kestrane");
    // Compared as a whole, so an added icon flag would fail here, unlike the plot group question,
    // which carries one.
    EXPECT_EQ(script.MessageBoxes()[0].flags, UINT(MB_YESNO));
    EXPECT_EQ(show->manager->FindCue(100) != nullptr && show->manager->FindCue(200) != nullptr, true);
}

TEST_F(ShowCommandWindowsTest, NewPlotGroupAsksANameAndTheLevelsQuestion)
{
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        auto *prompt = qobject_cast<QLabel *>(dialog.GetDlgItemWidget(TextStringDialogId::Prompt));
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->text().toStdString(), "Name for new Plot Group:");
        ASSERT_TRUE(TypeInto(dialog, TextStringDialogId::Answer, "Front"));
        EXPECT_TRUE(SavePicture(dialog, "ShowNewPlotGroupPrompt.png"));
        ClickButton(dialog, IDOK);
    });
    script.AnswerMessageBox(IDNO);
    Run(ShowCommand::NewPlotGroup);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].text.narrow(), "Include levels with plot group?");
    EXPECT_EQ(script.MessageBoxes()[0].flags, UINT(MB_YESNO | MB_ICONQUESTION));
    // The name typed in the prompt is now taken, which shows that the command went on to add the
    // group after the question was answered No.
    EXPECT_FALSE(show->document->Objects().IsNameUnique(9, ORX::String("Front")));
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(ShowCommandWindowsTest, OnlyTheCommandsWhoseDialogExistsAreEnabled)
{
    struct Case
    {
        WORD command;
        bool has;
    };
    // Palletes is the one command here expected to have no window. When a command gains or loses
    // its window, its entry has to change with it.
    const Case cases[] = {{ShowCommand::Preferences, true},      {ShowCommand::Positions, true},
                          {ShowCommand::Modulators, true},       {ShowCommand::Interfaces, true},
                          {ShowCommand::LoadSubpage, true},      {ShowCommand::RunShow, true},
                          {ShowCommand::EventSources, true},     {ShowCommand::Palletes, false},
                          {ShowCommand::ChannelTest, true},      {ShowCommand::ShowProperties, true},
                          {ShowCommand::OrganizeChannels, true}, {ShowCommand::Network, true},
                          {ShowCommand::SetupMovers, true}};
    for (const Case &c : cases)
        EXPECT_EQ(show->world.showClass->windowOpeners.hasShowCommandWindow(c.command), c.has)
            << "command " << c.command;
}
} // namespace

// The show's commands as the menus, accelerators and macros raise them: the road of Go from the command to
// the cue list (a message the macro recorder keeps and replays), the enablers at every protection level,
// the cue navigation at the ends of the list, renumbering, the cue-number prompts, the naming prompts and
// the submaster entries recorded from the stage, and the remote command's length limit.

#include "kscore/document/ShowCommands.h"

#include "host/macros/MacroRecorder.h"
#include "kscore/devices/RemoteControl.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/Profile.h"
#include "platform/UdpSocket.h"
#include "tests/common/EnableRecorder.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/kscore/devices/RemoteTestSupport.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMacro.h"

#include <QCoreApplication>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// A message as the show posted it: its id, flags and record.
struct Posted
{
    ZAFId id = 0;
    DWORD flags = 0;
    BinStruct record;
};

// Notes every message on its way through the framework's message processor and lets it go on.
class MessageTap final : public ComObject<IMessageHandler>
{
public:
    LONG HandleMessage(IMessage *message) override
    {
        // The fields are read now because the tap keeps its notes after the message has moved on.
        // When GetData fails, the record stays as default-built, and the note is still added.
        Posted posted;
        message->GetId(&posted.id);
        message->GetFlags(&posted.flags);
        void *record = nullptr;
        if (SUCCEEDED(message->GetData(&record)))
            posted.record = BinStruct::CopyOf(record);
        messages.push_back(std::move(posted));
        return 0;
    }
    // The tap is a leaf in the processor's list: it takes no handlers of its own and has no parent
    // to report, but accepts SetParent so that being attached does not fail.
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    HRESULT GetParent(IMessageHandler **root) override
    {
        *root = nullptr;
        return E_NOTIMPL;
    }

    std::vector<Posted> messages;
};

// One text prompt as the show asked it.
struct Prompted
{
    std::string caption;
    std::string prompt;
    std::string textIn;
    DWORD width = 0;
};

// A show with its own cue list (cues 1, 2 ... as the test adds them), whose window layer is scripted:
// prompts take the next scripted text (none: Cancel), questions the next scripted answer (none: No), and
// the windows of the numbers the test names exist.
class ShowCommandsTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        // The commands act on the show's own cue list.
        manager->Detach();
        QCoreApplication::sendPostedEvents();
        manager = COMPtr<CueManager>(document->CueManagerReference().Impl());
        // The fader's events went with the test's manager: they come back to the show's.
        engine.Tree().GetSceneFader()->SetEvents(static_cast<ISceneFaderEvents *>(manager.get()));
        // The container belongs to the manager just replaced; it is let go and fetched again so
        // that the fixture's cue list is the one the show's commands act on.
        cues.reset();
        ASSERT_EQ(manager->GetCues(cues.put()), S_OK);

        OperatorWindowOpeners &openers = showClass->windowOpeners;
        // The callbacks capture this and read the fixture's queues, so they are valid only while
        // the fixture lives. The prompt returns 1 for OK and 2 for Cancel.
        openers.textPrompt = [this](HWND, const ORX::String &caption, const ORX::String &prompt,
                                    ORX::String &text, DWORD width, DWORD) {
            // The prompt is noted before text is overwritten, so textIn is what the show offered
            // and not what the script answers.
            prompts.push_back({caption.narrow(), prompt.narrow(), text.narrow(), width});
            if (typed.empty())
                return 2;
            const std::optional<std::string> next = typed.front();
            typed.pop_front();
            // A scripted nullopt is a Cancel with further answers behind it, which an empty queue
            // could not express; an empty string, by contrast, is OK with nothing typed.
            if (!next)
                return 2;
            text = ORX::String(next->c_str());
            return 1;
        };
        // The flags are kept in brackets after the text, so one string comparison covers both. An
        // answer of 6 is Yes and 7 is No; questions raised with OK and Cancel take 1 and 2.
        openers.ask = [this](HWND, const ORX::String &text, UINT flags) {
            questions.push_back(text.narrow() + " [" + std::to_string(flags) + "]");
            if (answers.empty())
                return 7;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        openers.notice = [this](HWND, const ORX::String &text) { notices.push_back(text.narrow()); };
        openers.showCommandWindow = [this](HWND, IUnknown *, WORD command) {
            opened.push_back(command);
            return S_OK;
        };
        // This answer decides whether a window command is greyed, and showCommandWindow above
        // notes which one was opened. A test controls the first through windows and reads the
        // second from opened.
        openers.hasShowCommandWindow = [this](WORD command) {
            return std::find(windows.begin(), windows.end(), command) != windows.end();
        };
        // The tap joins last, so the messages of the set-up do not appear in its notes.
        ASSERT_EQ(GetMessageProcessor()->AddProcessor(tap.get()), S_OK);
    }

    void TearDown() override
    {
        // The processor is reached through a global accessor and is not part of the fixture, so
        // the tap has to leave it here or it would go on hearing the messages of later tests.
        GetMessageProcessor()->RemoveProcessor(tap.get());
        CueShow::TearDown();
    }

    // Commands travel as framework ids, so the show's own command number is translated first. This
    // is the road a menu or accelerator takes, and it differs from Send, which skips the command
    // and delivers a message.
    HRESULT Run(WORD command)
    {
        return QueryAs<IZAFCommandHandler>(show.get())->ExecuteCommand(GetKestraneDocumentCommandId(command));
    }

    // The enabler's last answer: 1 enabled, 0 greyed, -1 when no enabler answered.
    int Enabled(WORD command)
    {
        COMPtr<EnableRecorder> enabler(new EnableRecorder);
        QueryAs<IZAFCommandHandler>(show.get())
            ->UpdateCommand(GetKestraneDocumentCommandId(command), enabler.get());
        return enabler->enables.empty() ? -1 : enabler->enables.back();
    }

    // Delivers a message with the record to the show as the framework routes it.
    void Send(ZAFId id, const BinStruct &record)
    {
        COMPtr<IMessage> message;
        // A failed assertion returns from Send alone and the calling test runs on, so its later
        // checks then fail as well.
        ASSERT_EQ(GetStandardMsgFactory()->CreateMessage(id, 0, 0, 0, nullptr, record.Data(), message.put()),
                  S_OK);
        // Going through the processor rather than straight to the show means the tap notes sent
        // messages too. PostedOf therefore counts the message a test sends along with those the
        // show posts in answer.
        GetMessageProcessor()->ProcessMessage(message.get(), QueryAs<IMessageHandler>(show.get()).get());
    }

    // The messages of the id the tap saw.
    std::vector<Posted> PostedOf(ZAFId id)
    {
        std::vector<Posted> found;
        for (const Posted &posted : tap->messages)
            if (posted.id == id)
                found.push_back(posted);
        return found;
    }

    LONG Count() { return static_cast<LONG>(document->CueManagerReference().GetCueCount()); }

    // Numbers are in hundredths: cue 1 is 100 and cue 2.5 is 250. They come in list order, so a
    // comparison checks the order of the cues as well.
    std::vector<LONG> Numbers()
    {
        std::vector<LONG> numbers;
        for (LONG i = 0; i < Count(); ++i)
            numbers.push_back(SceneAt(i)->Information()->GetNumber());
        return numbers;
    }

    COMPtr<MessageTap> tap{new MessageTap};
    // Answers to text prompts, taken from the front. What a test leaves in the queue goes to the
    // next prompt, which is why tests assign the whole queue instead of adding to it.
    std::deque<std::optional<std::string>> typed;
    std::deque<int> answers;
    std::vector<Prompted> prompts;
    std::vector<std::string> questions;
    std::vector<std::string> notices;
    std::vector<WORD> opened;
    // Commands whose window is said to exist; empty at the start, so such commands begin greyed.
    std::vector<WORD> windows;
};

TEST_F(ShowCommandsTest, GoPostsTheGoMessageWhichTheRecorderKeepsAndItsReplayGoesAgain)
{
    AddScenes({100, 200, 300});
    ASSERT_EQ(LiveAndLoaded(), (std::pair<LONG, LONG>(-1, 0)));

    COMPtr<MacroRecorder> recorder(new MacroRecorder([] { return false; }));
    COMPtr<IMessageContainer> macro;
    ASSERT_EQ(
        GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IMessageContainer::iid, macro.putVoid()),
        S_OK);
    // The recorder is a processor next to the tap, so both see the same Go message. It is added
    // and started before the command runs and removed before the replay, which keeps the replayed
    // step out of the macro.
    ASSERT_EQ(GetMessageProcessor()->AddProcessor(static_cast<IMessageHandler *>(recorder.get())), S_OK);
    ASSERT_EQ(recorder->StartRecording(macro.get()), S_OK);

    EXPECT_EQ(Run(ShowCommand::Go), S_OK);
    Passes(110);

    COMPtr<IMessageContainer> recorded;
    // StopRecording wants somewhere to put its result, but the steps are read from macro, the
    // container the recording was started on.
    recorder->StopRecording(recorded.put());
    GetMessageProcessor()->RemoveProcessor(static_cast<IMessageHandler *>(recorder.get()));

    const std::vector<Posted> posted = PostedOf(ShowMessage::Go);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].flags, 0u);
    EXPECT_EQ(posted[0].record.TypeWord(), 0u);
    EXPECT_EQ(LiveAndLoaded(), (std::pair<LONG, LONG>(0, 1))) << "the cue list went once";

    DWORD count = 0;
    macro->GetCount(&count);
    // One step proves that nothing the cue list does in answer to Go ends up in the macro;
    // otherwise a replay would do the work twice.
    ASSERT_EQ(count, 1u);
    COMPtr<IMessage> step;
    ASSERT_EQ(macro->GetAt(0, step.put()), S_OK);
    ZAFId id = 0;
    step->GetId(&id);
    EXPECT_EQ(id, ZAFId{ShowMessage::Go});

    // The kept message itself goes back to the show. The pair moves from {0, 1} to {1, 2}, one
    // further Go, which shows that the message carries all that the command needs.
    GetMessageProcessor()->ProcessMessage(step.get(), QueryAs<IMessageHandler>(show.get()).get());
    Passes(110);
    EXPECT_EQ(LiveAndLoaded(), (std::pair<LONG, LONG>(1, 2))) << "the replayed step went again";
}

TEST_F(ShowCommandsTest, PostingCommandsPostTheirMessageWithoutParameters)
{
    struct Case
    {
        WORD command;
        DWORD message;
    };
    // The show has no cues here, so the table checks that a command posts its message whatever the
    // state of the list. What the messages then do is left to the other tests.
    const Case cases[] = {
        {ShowCommand::Hold, ShowMessage::Hold},
        {ShowCommand::Back, ShowMessage::Back},
        {ShowCommand::Unload, ShowMessage::UnloadCue},
        {ShowCommand::NewPlotGroup, ShowMessage::NewPlotGroup},
        {ShowCommand::SelectNonZero, ShowMessage::SelectNonZero},
        {ShowCommand::UnselectAll, ShowMessage::UnselectAll},
        {ShowCommand::HomeMovers, ShowMessage::HomeMovers},
        {ShowCommand::Blackout, ShowMessage::Blackout},
        {ShowCommand::LoadNextCue, ShowMessage::LoadNext},
        {ShowCommand::LoadPreviousCue, ShowMessage::LoadPrevious},
        {ShowCommand::LoadFirstCue, ShowMessage::LoadFirst},
        {ShowCommand::LoadLastCue, ShowMessage::LoadLast},
        {ShowCommand::CutNextCue, ShowMessage::CutNext},
        {ShowCommand::CutPreviousCue, ShowMessage::CutPrevious},
    };
    for (const Case &c : cases)
    {
        // Without this a message noted for an earlier command could be counted for the present
        // one.
        tap->messages.clear();
        EXPECT_EQ(Run(c.command), S_OK) << "command " << c.command;
        const std::vector<Posted> posted = PostedOf(c.message);
        ASSERT_EQ(posted.size(), 1u) << "command " << c.command;
        EXPECT_EQ(posted[0].flags, 0u) << "command " << c.command;
        EXPECT_EQ(posted[0].record.TypeWord(), 0u) << "command " << c.command;
    }
}

TEST_F(ShowCommandsTest, EnablersFollowTheCueListAndNotTheProtectionLevel)
{
    // Cue 1 fades by itself, cue 2 by hand, cue 3 by itself.
    struct State
    {
        // The states are reached one after the other on the same show, each reach building on what
        // the last left behind, so their order must not change.
        const char *name;
        std::function<void()> reach;
        // Go, Hold, Back, Record, Re-Record, Renumber, Unload, Load Cue, Goto Cue.
        std::vector<int> expected;
    };
    // The order of this array is the order of the columns in expected; a command added here needs
    // a value in each state.
    const WORD commands[] = {ShowCommand::Go,     ShowCommand::Hold,     ShowCommand::Back,
                             ShowCommand::Record, ShowCommand::ReRecord, ShowCommand::RenumberCues,
                             ShowCommand::Unload, ShowCommand::LoadCue,  ShowCommand::GotoCue};
    // Go is enabled only with a cue loaded that fades by itself. Re-Record needs a live cue, so it
    // is 1 in the last state alone. Renumber, Unload, Load Cue and Goto Cue need a cue in the
    // list, loaded or not, and Hold, Back and Record are enabled throughout.
    const State states[] = {
        {"an empty cue list", [] {}, {0, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"a cue fading by itself loaded",
         [this] {
             AddScene(100, 255);
             AddScene(200, 255)->SetManualFade(true);
             AddScene(300, 255);
             manager->LoadCue(0);
         },
         {1, 1, 1, 1, 0, 1, 1, 1, 1}},
        {"a cue faded by hand loaded", [this] { manager->LoadCue(1); }, {0, 1, 1, 1, 0, 1, 1, 1, 1}},
        {"no cue loaded", [this] { manager->LoadCue(-1); }, {0, 1, 1, 1, 0, 1, 1, 1, 1}},
        {"the first cue live, the one faded by hand next",
         [this] {
             // Going from cue 1 makes index 0 live and loads index 1, the one faded by hand. That
             // enables Re-Record and greys Go within the same state.
             manager->LoadCue(0);
             manager->Go();
             Passes(110);
         },
         {0, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const State &state : states)
    {
        state.reach();
        for (DWORD level = 0; level <= 2; ++level)
        {
            // The same row must hold at levels 0, 1 and 2. Protection acts when the command runs:
            // at level 2 Renumber is still enabled here, yet running it brings a notice instead of
            // the question.
            document->SetProtectionLevel(level);
            for (std::size_t i = 0; i < std::size(commands); ++i)
                EXPECT_EQ(Enabled(commands[i]), state.expected[i])
                    << state.name << " (live " << manager->GetLiveCueIndex() << ", loaded "
                    << manager->GetLoadedCueIndex() << ")"
                    << ", protection " << level << ", command " << commands[i];
        }
    }
}

TEST_F(ShowCommandsTest, CommandsWhoseWindowTheWindowLayerLacksAreGreyedAndOpenItWhenItIsThere)
{
    AddScenes({100});
    struct Case
    {
        WORD command;
    };
    const Case cases[] = {{ShowCommand::RunShow},        {ShowCommand::EventSources},
                          {ShowCommand::Palletes},       {ShowCommand::Preferences},
                          {ShowCommand::Positions},      {ShowCommand::Modulators},
                          {ShowCommand::LoadSubpage},    {ShowCommand::ChannelTest},
                          {ShowCommand::ShowProperties}, {ShowCommand::TransferToVardelle}};
    for (const Case &c : cases)
    {
        // Both answers are taken for the same command with nothing but windows changed between
        // them, so the difference can come only from the window layer.
        windows.clear();
        EXPECT_EQ(Enabled(c.command), 0) << "command " << c.command << " without its window";
        windows.push_back(c.command);
        EXPECT_EQ(Enabled(c.command), 1) << "command " << c.command << " with its window";
        opened.clear();
        Run(c.command);
        EXPECT_EQ(opened, std::vector<WORD>{c.command}) << "command " << c.command;
    }
}

TEST_F(ShowCommandsTest, LoadingNextPreviousFirstAndLastStopsAtTheEndsOfTheList)
{
    // The ends do not wrap: Next at index 2 of three stays at 2, and Previous at 0 stays at 0.
    // With none loaded (-1), Next takes the first cue, while Previous leaves things as they are.
    struct Case
    {
        const char *name;
        // Cues in the list when the case runs: the list only grows.
        LONG count;
        LONG loadedBefore;
        WORD command;
        LONG loadedAfter;
    };
    const Case cases[] = {
        {"Load Next on an empty list", 0, -1, ShowCommand::LoadNextCue, -1},
        {"Load Last on an empty list", 0, -1, ShowCommand::LoadLastCue, -1},
        {"Load First on an empty list", 0, -1, ShowCommand::LoadFirstCue, -1},
        {"Load Next of one cue, none loaded", 1, -1, ShowCommand::LoadNextCue, 0},
        {"Load First of one cue, none loaded", 1, -1, ShowCommand::LoadFirstCue, 0},
        {"Load Last of one cue, none loaded", 1, -1, ShowCommand::LoadLastCue, 0},
        {"Load Previous of one cue, none loaded", 1, -1, ShowCommand::LoadPreviousCue, -1},
        {"Load Next at the last cue", 3, 2, ShowCommand::LoadNextCue, 2},
        {"Load Previous at the first cue", 3, 0, ShowCommand::LoadPreviousCue, 0},
        {"Load Next in the middle", 3, 1, ShowCommand::LoadNextCue, 2},
        {"Load Previous in the middle", 3, 1, ShowCommand::LoadPreviousCue, 0},
        {"Load First from the last", 3, 2, ShowCommand::LoadFirstCue, 0},
        {"Load Last from the first", 3, 0, ShowCommand::LoadLastCue, 2},
    };
    for (const Case &c : cases)
    {
        // The numbers follow from the count: growing from one cue to three adds 200 and 300. A
        // case with a smaller count than the one before it would run on the longer list, so the
        // table must be sorted by count.
        while (Count() < c.count)
            AddScene(100 * (Count() + 1), 255);
        // The starting index is set after the list has grown, and -1 unloads. The assertion below
        // confirms it, so that a wrong end is not blamed on the command when the start was off.
        manager->LoadCue(c.loadedBefore);
        ASSERT_EQ(manager->GetLoadedCueIndex(), c.loadedBefore) << c.name;
        EXPECT_EQ(Run(c.command), S_OK) << c.name;
        EXPECT_EQ(manager->GetLoadedCueIndex(), c.loadedAfter) << c.name;
    }
}

TEST_F(ShowCommandsTest, ReRecordAndRecordCopyCueRunTheShowsOwnRecordingWithItsDialogs)
{
    AddScene(100, 255);
    AddScene(200, 255);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    // Measures the depth of the history by undoing to the bottom and redoing as many times: with
    // two steps it undoes twice, redoes twice and returns 2. The show ends where it began,
    // provided each redo succeeds.
    const auto steps = [&] {
        int length = 0;
        while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            ++length;
        for (int i = 0; i < length; ++i)
            history->Redo();
        return length;
    };
    // Re-Record works on the live cue, so cue 1 is made live first. The depth is taken after that,
    // which leaves the go itself out of the comparison.
    manager->GoToCue(0, true);
    const int before = steps();

    // 2 is Cancel. The question is still asked and noted, but the depth must not change; with 1 it
    // grows by exactly one.
    answers = {2};
    Run(ShowCommand::ReRecord);
    EXPECT_EQ(questions, std::vector<std::string>{"Please confirm record over Q1 [1]"});
    EXPECT_EQ(steps(), before) << "Cancel records nothing";
    answers = {1};
    Run(ShowCommand::ReRecord);
    EXPECT_EQ(steps(), before + 1) << "OK re-records the live cue as one step";

    // The enabler looks for the dialog opener itself and not for an entry in windows, so the
    // command stays greyed until recordCopyCue is set below.
    EXPECT_EQ(Enabled(ShowCommand::RecordCopyCue), 0) << "greyed without the dialog";
    // Stands in for the dialog: it asks for a copy of cue 2 recorded as cue 2.5 and returns true
    // for OK. The copy then takes its place by number behind the 200.
    showClass->dialogOpeners.recordCopyCue = [](HWND, IKestraneDocument *, CueNumber &copy,
                                                CueNumber &recordAs) {
        copy = CueNumber(200);
        recordAs = CueNumber(250);
        return true;
    };
    EXPECT_EQ(Enabled(ShowCommand::RecordCopyCue), 1);
    Run(ShowCommand::RecordCopyCue);
    EXPECT_EQ(Numbers(), (std::vector<LONG>{100, 200, 250}));
}

TEST_F(ShowCommandsTest, RenumberAsksAndRenumbersOneTwoThreeAsOneUndoStep)
{
    AddScene(150, 255);
    AddScene(320, 255);
    AddScene(400, 255);
    const std::string question =
        "Renumber all the cues in the document? (Cue renumbering can be un-done with undo) [4]";

    // The refused question comes first, on the untouched list, so the odd numbers 150, 320 and 400
    // are still there to be renumbered by the second run.
    answers = {7};
    Run(ShowCommand::RenumberCues);
    EXPECT_EQ(questions, std::vector<std::string>{question});
    EXPECT_EQ(Numbers(), (std::vector<LONG>{150, 320, 400})) << "No changes nothing";

    answers = {6};
    Run(ShowCommand::RenumberCues);
    EXPECT_EQ(Numbers(), (std::vector<LONG>{100, 200, 300}));
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    // A single undo has to restore all three numbers. Were each cue renumbered in its own step,
    // one of them at most would come back here.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Numbers(), (std::vector<LONG>{150, 320, 400})) << "one undo step brings every number back";

    questions.clear();
    document->SetProtectionLevel(2);
    // Yes is scripted although no question is expected: if the locked show did ask, it would be
    // allowed to renumber, and the numbers below would give it away.
    answers = {6};
    Run(ShowCommand::RenumberCues);
    EXPECT_TRUE(questions.empty()) << "a locked show does not ask";
    EXPECT_EQ(notices.size(), 1u) << "the protection says why";
    EXPECT_EQ(Numbers(), (std::vector<LONG>{150, 320, 400}));
}

TEST_F(ShowCommandsTest, LoadCueAndGotoCueAskACueNumberAndTakeTheFirstCueAtOrAboveIt)
{
    AddScenes({100, 300, 500});
    struct Case
    {
        const char *name;
        WORD command;
        std::optional<std::string> typed;
        std::pair<LONG, LONG> liveAndLoaded;
    };
    // The list holds cues 1, 3 and 5 at indices 0, 1 and 2. "Q2" finds no 200 and takes 300, index
    // 1; "4" takes 500, index 2. "9" finds nothing at or above it, so the pair stays as the
    // previous case left it. Refused texts likewise repeat the pair before them, which ties the
    // table to its order. Going to the last cue loads the first, hence {2, 0}.
    const Case cases[] = {
        {"Load Cue 5", ShowCommand::LoadCue, "5", {-1, 2}},
        {"Load Cue of a text that is no number", ShowCommand::LoadCue, "abc", {-1, 2}},
        {"Load Cue above every cue", ShowCommand::LoadCue, "9", {-1, 2}},
        {"Load Cue cancelled", ShowCommand::LoadCue, std::nullopt, {-1, 2}},
        {"Load Cue between two cues", ShowCommand::LoadCue, "Q2", {-1, 1}},
        {"Goto Cue above every cue", ShowCommand::GotoCue, "9", {-1, 1}},
        {"Goto Cue of a text that is no number", ShowCommand::GotoCue, "none", {-1, 1}},
        {"Goto Cue of letters only, once Q0", ShowCommand::GotoCue, "xx", {-1, 1}},
        {"Goto Cue of an empty text, once Q0", ShowCommand::GotoCue, "", {-1, 1}},
        {"Goto Cue of two numbers, once the first", ShowCommand::GotoCue, "5 1", {-1, 1}},
        {"Load Cue of three decimals, once cut to two", ShowCommand::LoadCue, "5.001", {-1, 1}},
        {"Goto Cue between two cues", ShowCommand::GotoCue, "4", {2, 0}},
    };
    for (const Case &c : cases)
    {
        prompts.clear();
        // One answer is scripted per case. If the show asked again after a refused text, the empty
        // queue would cancel and the second prompt would break the count below.
        typed = {c.typed};
        EXPECT_EQ(Run(c.command), S_OK) << c.name;
        Passes(110);
        ASSERT_EQ(prompts.size(), 1u) << c.name;
        EXPECT_EQ(prompts[0].caption, "Kestrane") << c.name;
        EXPECT_EQ(prompts[0].prompt, c.command == ShowCommand::LoadCue ? "Load Cue:" : "Goto Cue:") << c.name;
        EXPECT_EQ(prompts[0].textIn, "") << c.name;
        EXPECT_EQ(prompts[0].width, 5u) << c.name;
        EXPECT_EQ(LiveAndLoaded(), c.liveAndLoaded) << c.name;
    }
}

TEST_F(ShowCommandsTest, ANewObjectsNameMustBeVisibleAndUniqueAndThePromptReturnsUntilItIs)
{
    // A plot group is described by its name in slot 0 and, in slot 1, whether levels are included.
    // Sending the create message directly makes "Cool" without a prompt, so the name is taken
    // before the command runs.
    BinStruct existing(ShowRecordType::kTextUInt);
    existing.SetString(0, ORX::String("Cool"));
    existing.SetUInt32(1, 0);
    Send(ShowMessage::CreatePlotGroup, existing);

    // The first text has no visible character, the second is taken and the third is accepted. Each
    // refusal brings a notice and another prompt, so three texts give three prompts and two
    // notices. The Yes scripted next answers the question about levels, which comes once a name is
    // accepted.
    typed = {"   ", "Cool", "Warm"};
    answers = {6};
    Run(ShowCommand::NewPlotGroup);

    ASSERT_EQ(prompts.size(), 3u);
    for (const Prompted &prompt : prompts)
    {
        EXPECT_EQ(prompt.prompt, "Name for new Plot Group:");
        EXPECT_EQ(prompt.width, 32u);
    }
    EXPECT_EQ(prompts[0].textIn, "");
    EXPECT_EQ(prompts[1].textIn, "   ") << "the prompt returns with the text as the user left it";
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "This name cannot be used because it does not contain any visible characters",
                           "This name cannot be used because a Plot Group already exists with this name"}));
    EXPECT_EQ(questions, std::vector<std::string>{"Include levels with plot group? [36]"});
    const std::vector<Posted> created = PostedOf(ShowMessage::CreatePlotGroup);
    // The first of the two is the message this test sent to make "Cool"; the one at index 1 is
    // what the command posted, and its 1 in slot 1 is the Yes.
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1].flags, 0u);
    EXPECT_EQ(created[1].record.TypeWord(), ShowRecordType::kTextUInt);
    ASSERT_NE(created[1].record.GetString(0), nullptr);
    EXPECT_EQ(created[1].record.GetString(0)->narrow(), "Warm");
    EXPECT_EQ(created[1].record.GetUInt32(1), 1u);
    EXPECT_FALSE(document->Objects().IsNameUnique(9, ORX::String("Warm"))) << "the engine made the group";

    // A plot group's name is free for a button page; Cancel makes nothing.
    prompts.clear();
    // Names are unique within their kind: "Cool" was refused for a plot group but passes at the
    // first prompt for a button page.
    typed = {"Cool"};
    Send(ShowMessage::NewButtonPage, BinStruct());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].prompt, "Name for new Button Page:");
    EXPECT_EQ(PostedOf(ShowMessage::CreateButtonPage).size(), 1u);
    typed = {std::nullopt};
    Send(ShowMessage::NewSubmasterPage, BinStruct());
    EXPECT_TRUE(PostedOf(ShowMessage::CreateSubmasterPage).empty());
}

// The channel menu's simple chase: the name is asked as for any new effect (a taken one refused and asked
// again), then one undoable step adds a sequence of that name with a step per selected channel; Cancel or
// an empty selection adds nothing and leaves the history as it was.
TEST_F(ShowCommandsTest, ASimpleChaseAsksItsNameAndAddsAStepPerSelectedChannelAsOneUndoStep)
{
    // This effect exists before the count is taken, so existing includes it, and its name is there
    // to be refused in the third case.
    ASSERT_EQ(document->AddEffect(engine.Containers().NewSequence(ORX::String("Taken")).get()), S_OK);
    IContainer *effects = engine.Containers().Get(EngineContainers::kEffects);
    DWORD existing = 0;
    effects->GetCount(&existing);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);

    struct Case
    {
        const char *name;
        std::vector<DWORD> selected;
        std::deque<std::optional<std::string>> typed;
        std::size_t prompts;
        std::vector<std::string> notices;
        // The steps' channels of the chase added; none when nothing is added.
        std::vector<DWORD> steps;
    };
    // Channels are zero-based. Selecting {3, 1} gives steps {1, 3}: the chase follows channel
    // order and not the order of selection. An empty selection is found out only after the name
    // has been asked, hence one prompt there too.
    const Case cases[] = {
        {"Cancel", {1, 3}, {std::nullopt}, 1, {}, {}},
        {"nothing selected", {}, {"Empty"}, 1, {}, {}},
        {"a taken name, then a free one",
         {3, 1},
         {"Taken", "Run"},
         2,
         {"This name cannot be used because a Effect already exists with this name"},
         {1, 3}},
        {"one channel", {4}, {"Solo"}, 1, {}, {4}},
    };
    for (const Case &c : cases)
    {
        AttributeSelection selection(&engine.Channels());
        // A selection key holds the channel index in the high word and the attribute in the low
        // word, so channel 3 is 3 << 16 with the intensity attribute joined in.
        for (DWORD channel : c.selected)
            selection.SetSelectedByKey(channel << 16 | kAttributeIntensity);
        engine.Tree().GetMimic().SetSelection(selection);
        prompts.clear();
        notices.clear();
        typed = c.typed;
        // When nothing is added, the name on top of the history must be the one read here. It is
        // read after the selection is set, so only the message can change it.
        ORX::String undoBefore;
        history->GetUndoName(&undoBefore);

        Send(ShowMessage::CreateSimpleChase, BinStruct());

        ASSERT_EQ(prompts.size(), c.prompts) << c.name;
        for (const Prompted &prompt : prompts)
        {
            EXPECT_EQ(prompt.prompt, "Name for new Effect:") << c.name;
            EXPECT_EQ(prompt.width, 32u) << c.name;
        }
        EXPECT_EQ(notices, c.notices) << c.name;
        DWORD count = 0;
        effects->GetCount(&count);
        ORX::String undoName;
        history->GetUndoName(&undoName);
        if (c.steps.empty())
        {
            EXPECT_EQ(count, existing) << c.name;
            EXPECT_EQ(undoName.narrow(), undoBefore.narrow()) << c.name << ": no undo step";
            continue;
        }
        ASSERT_EQ(count, existing + 1) << c.name;
        // The last text scripted is the one that was accepted; those before it were refused.
        const std::string chaseName = c.typed.back().value();
        EXPECT_EQ(undoName.narrow(), "Add Effect: " + chaseName) << c.name;
        COMPtr<ISequence> chase;
        // The new effect is appended, so it sits at count - 1, behind "Taken".
        ASSERT_EQ(effects->GetItemAs(count - 1, ISequence::iid, chase.putVoid()), S_OK) << c.name;
        ORX::String name;
        chase->GetNameText(&name);
        EXPECT_EQ(name.narrow(), chaseName) << c.name;
        COMPtr<IContainer> steps;
        chase->GetSteps(steps.put());
        DWORD stepCount = 0;
        steps->GetCount(&stepCount);
        ASSERT_EQ(stepCount, c.steps.size()) << c.name;
        for (DWORD s = 0; s < stepCount; ++s)
        {
            COMPtr<ISequenceStep> step;
            steps->GetItemAs(s, ISequenceStep::iid, step.putVoid());
            COMPtr<IScene> look = QueryAs<IScene>(step->GetLightSource());
            ASSERT_TRUE(look) << c.name;
            // All six channels are checked and not just the lit one, so a step that carried a
            // second channel, or part of the stage, would fail.
            for (DWORD channel = 0; channel < 6; ++channel)
            {
                BYTE level = 0;
                look->GetLevelByIndex(channel, &level);
                EXPECT_EQ(level, channel == c.steps[s] ? 255 : 0)
                    << c.name << ", step " << s << ", channel " << channel;
            }
        }
        // This also restores the starting point: existing stays right for the next case only
        // because each added chase is taken away again.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        effects->GetCount(&count);
        EXPECT_EQ(count, existing) << c.name << ": one undo step takes the chase away";
    }
}

// The mimic's set-profile message gives the channels selected when it comes the profile last chosen for
// selected channels (none chosen, or null chosen: no profile), as one undoable step; with nothing selected
// it changes nothing and adds no step.
TEST_F(ShowCommandsTest, TheSetProfileMessageGivesTheSelectedChannelsTheLastChosenProfile)
{
    COMPtr<Profile> half(new Profile(50));
    COMPtr<Profile> third(new Profile(33));
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    Mimic &mimic = engine.Tree().GetMimic();
    // Replaces the whole selection instead of adding to it; an empty list therefore leaves nothing
    // selected.
    const auto select = [&](const std::vector<DWORD> &channels) {
        AttributeSelection selection(&engine.Channels());
        for (DWORD channel : channels)
            selection.SetSelectedByKey(channel << 16 | kAttributeIntensity);
        mimic.SetSelection(selection);
    };
    // Each channel's profile: '-' none, 'h' half, 't' third.
    const auto profiles = [&] {
        std::string marks;
        for (DWORD channel = 0; channel < 6; ++channel)
        {
            // The pointer is used only to compare identity with the two profiles held by this test
            // and is not followed. An unknown profile becomes '?', which makes the mismatch
            // readable in the output.
            const IProfile *profile = mimic.GetAttributeProfile(channel, kAttributeIntensity).get();
            marks += !profile ? '-' : profile == half.get() ? 'h' : profile == third.get() ? 't' : '?';
        }
        return marks;
    };
    struct Step
    {
        const char *name;
        std::vector<DWORD> selected;
        // 'm' the message, 'c' chosen through the show's profile chooser, 'u' Undo.
        char action;
        IProfile *chosen;
        const char *profiles;
        bool newUndoStep;
    };
    // The marks run on from row to row. Choosing a profile changes the channels selected at that
    // moment and is remembered: half chosen for 1 is what the message later gives to 3 and 4.
    // Choosing null for 5 takes its profile away and is remembered as well, so the next message
    // removes the one on 0.
    const Step steps[] = {
        {"nothing chosen yet: no profile", {2}, 'm', nullptr, "------", true},
        {"nothing selected", {}, 'm', nullptr, "------", false},
        {"half chosen for 1", {1}, 'c', half.get(), "-h----", true},
        {"the message gives 3 and 4 half", {3, 4}, 'm', nullptr, "-h-hh-", true},
        {"undone", {}, 'u', nullptr, "-h----", false},
        {"third chosen for 0", {0}, 'c', third.get(), "th----", true},
        {"the message gives 1 and 5 third", {1, 5}, 'm', nullptr, "tt---t", true},
        {"none chosen for 5", {5}, 'c', nullptr, "tt----", true},
        {"the message takes 0's away", {0}, 'm', nullptr, "-t----", true},
    };
    for (const Step &step : steps)
    {
        select(step.selected);
        // Clearing after the selection is set means that whatever can be undone afterwards comes
        // from this step's action. Undo is left out because it needs the step of the row before,
        // and since that was the only one, nothing can be undone after it.
        if (step.action != 'u')
            history->Clear();
        switch (step.action)
        {
        case 'u':
            // Nothing is selected when this runs, so 3 and 4 lose their profiles through what the
            // undo step kept and not through the present selection.
            ASSERT_EQ(history->Undo(), S_OK) << step.name;
            break;
        case 'm':
            Send(ShowMessage::SetSelectedChannelsProfile, BinStruct());
            break;
        case 'c':
            ASSERT_EQ(show->SetSelectionProfile(step.chosen), S_OK) << step.name;
            break;
        }
        EXPECT_EQ(profiles(), step.profiles) << step.name;
        ORX::String undoName;
        history->GetUndoName(&undoName);
        EXPECT_EQ(history->CanUndo() == S_OK, step.newUndoStep) << step.name;
        if (step.newUndoStep)
        {
            EXPECT_EQ(undoName.narrow(), "Change Channel/Attribute profiles") << step.name;
        }
    }
}

TEST_F(ShowCommandsTest, SubmasterEntriesAreRecordedFromTheStageThroughASecondMessage)
{
    ORX::String pageName("Main");
    COMPtr<ISubMasterPage> page;
    ASSERT_EQ(engine.Pages().GetSubmasterPageContainer()->GetItemAs(
                  engine.Pages().FindSubmasterPage(pageName), ISubMasterPage::iid, page.putVoid()),
              S_OK);
    // Slot 0 names the page and slot 1 the entry, counted from 0; the show's question speaks of
    // the same entry as number 1.
    BinStruct ask(ShowRecordType::kTextUInt);
    ask.SetString(0, pageName);
    ask.SetUInt32(1, 0);

    typed = {"Wash"};
    // Recording takes two messages. This first one asks, for the name and, on a used entry,
    // whether to record over it. It then posts RecordSubmasterEntry with page, entry and name, so
    // that a macro can repeat the recording from the second alone.
    Send(ShowMessage::RecordSubmaster, ask);
    EXPECT_TRUE(questions.empty()) << "an empty entry is recorded without the question";
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].prompt, "Name for new submaster entry:");
    EXPECT_EQ(prompts[0].width, 12u);
    std::vector<Posted> entries = PostedOf(ShowMessage::RecordSubmasterEntry);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].flags, 0u);
    EXPECT_EQ(entries[0].record.TypeWord(), ShowRecordType::kTextUIntText);
    EXPECT_EQ(entries[0].record.GetString(0)->narrow(), "Main");
    EXPECT_EQ(entries[0].record.GetUInt32(1), 0u);
    EXPECT_EQ(entries[0].record.GetString(2)->narrow(), "Wash");

    // The typed name ends up in the notes of the entry's cue. Any failed call on the way returns
    // an empty text, which the comparisons below report as a mismatch.
    auto notesOfFirstEntry = [&] {
        COMPtr<IContainer> entries;
        page->GetEntries(entries.put());
        COMPtr<ICue> cue;
        ORX::String notes;
        COMPtr<ICueInformation> information;
        if (entries && SUCCEEDED(entries->GetItemAs(0, ICue::iid, cue.putVoid())) && cue &&
            SUCCEEDED(cue->GetCueInformation(information.put())) && information)
            information->GetNotes(&notes);
        return notes.narrow();
    };
    EXPECT_EQ(notesOfFirstEntry(), "Wash");
    EXPECT_FALSE(engine.Pages().IsSubmasterEntryEmpty(pageName, 0));

    // A used entry asks first; No ends it.
    answers = {7};
    Send(ShowMessage::RecordSubmaster, ask);
    EXPECT_EQ(questions, std::vector<std::string>{
                             "Submaster entry 1 on page: Main is not empty. Record over existing? [4]"});
    // Still one, the entry recorded at the start: a No ends the first message before it posts the
    // second.
    EXPECT_EQ(PostedOf(ShowMessage::RecordSubmasterEntry).size(), 1u);

    // The second message alone records without a prompt, as a macro replays it.
    prompts.clear();
    BinStruct replay(ShowRecordType::kTextUIntText);
    replay.SetString(0, pageName);
    replay.SetUInt32(1, 0);
    replay.SetString(2, ORX::String("Spot"));
    // The entry already holds "Wash", yet the second message records straight over it, since the
    // asking belongs to the first.
    Send(ShowMessage::RecordSubmasterEntry, replay);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(notesOfFirstEntry(), "Spot");
}

// Two instances on loopback: this show's class hears the other's beacon, so the show sends a command line
// to the other's server by its name; a text longer than the sending client takes is refused and logged.
TEST_F(ShowCommandsTest, AServerCommandReachesTheAnnouncedServerAndATooLongOneIsRefused)
{
    PublishedBootLog bootLog;
    RecordingLog log;
    // Port 0 lets the system pick a free port, so the test does not collide with another instance
    // on the same machine.
    auto boundMap = [] {
        auto map = std::make_unique<UdpSocket>();
        map->Bind(SocketAddress{0x7F000001, 0});
        return map;
    };
    // Our map socket is bound before the settings are filled, because the beacon port is only
    // known then. The port is read from it before the socket is moved into RemoteControl.
    std::unique_ptr<UdpSocket> ourMap = boundMap();
    RemoteSettings toUs;
    toUs.beaconIp = 0x7F000001;
    toUs.beaconPort = ourMap->LocalAddress().port;
    RemoteControl ours(toUs, RemoteSockets{std::make_unique<UdpSocket>(), std::move(ourMap)}, log.Log());
    // The other side gets the same settings and so sends its beacon to our map socket; that is how
    // ours learns of "Desk".
    RemoteControl theirs(toUs, RemoteSockets{std::make_unique<UdpSocket>(), boundMap()}, log.Log());
    RecordingSink lines;
    RemoteServerRecord desk(theirs.Servers(), lines);
    ASSERT_TRUE(desk.Configure(true, 0, "Desk"));
    // The show class holds a plain pointer to a local of this test, so it must be taken back
    // before ours goes out of scope, as the end of the test does.
    showClass->remoteControl = &ours;
    ours.Start();
    theirs.Start();
    SocketAddress found;
    // The beacon arrives in its own time. Sending before the name is known would be the same as
    // sending to "Nobody".
    ASSERT_TRUE(Eventually([&] { return ours.Map().FindServer("Desk", found); }));

    auto send = [&](const char *server, const std::string &text) {
        BinStruct record(ShowRecordType::kTextText);
        record.SetString(0, ORX::String(server));
        record.SetString(1, ORX::String(text.c_str()));
        Send(ShowMessage::SendServerCommand, record);
    };
    // The two lines that must not arrive go out first: one character over the limit, then a server
    // nobody announced. Were either delivered, it would stand beside "Go" in the sink.
    send("Desk", std::string(ShowCommands::kMaxServerCommandLength + 1, 'G'));
    send("Nobody", "Back");
    send("Desk", "Go");
    EXPECT_TRUE(Eventually([&] { return lines.Lines().size() == 1; }));
    // Waiting until nothing is in flight gives a stray line the chance to arrive before the sink
    // is compared.
    EXPECT_TRUE(Eventually([&] { return ours.Sender().InFlight() == 0; }));
    EXPECT_EQ(lines.Lines(), std::vector<std::string>{"Go"}) << "only the line that fits arrived";
    std::size_t refusals = 0;
    // Each line adds 0 or 1, and both texts must be in the same line, so the sum counts refusals
    // and not mere mentions of the command.
    for (const std::string &line : bootLog.Lines())
        refusals +=
            line.find("Send Server Command") != std::string::npos && line.find("2045") != std::string::npos;
    EXPECT_EQ(refusals, 1u);

    showClass->remoteControl = nullptr;
    ours.Stop();
    theirs.Stop();
}

TEST_F(ShowCommandsTest, ToDoItemAsksItsTextAndCancelAddsNothing)
{
    DWORD before = 0;
    document->GetToDoItems()->GetCount(&before);
    // The two answers serve the two runs below in turn: Cancel first, then a text. Counting once
    // after both shows that just one of them added an item.
    typed = {std::nullopt, "Refocus 12"};
    Run(ShowCommand::ToDoItem);
    Run(ShowCommand::ToDoItem);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].prompt, "To do item: ");
    EXPECT_EQ(prompts[1].width, 128u);
    DWORD after = 0;
    document->GetToDoItems()->GetCount(&after);
    EXPECT_EQ(after, before + 1) << "Cancel added nothing, OK one item";
}

TEST_F(ShowCommandsTest, ACommandLineMessageRunsOnTheShowsMimicAndEngine)
{
    AddScenes({100, 200});
    BinStruct line(ShowRecordType::kText);
    line.SetString(0, ORX::String("Go"));
    // The line arrives as a message, so the show itself builds what is needed to run it; the mimic
    // tests construct ShowCommands by hand instead.
    Send(ShowMessage::ExecuteCommand, line);
    Passes(110);
    EXPECT_EQ(manager->GetLiveCueIndex(), 0) << "the typed Go reached the cue list";
}

// A command line naming one channel past the show sets the rest: on a show of 21 channels "2+40*30" puts
// channel 2 at 30 % as one step of the show's undo history, and undo takes it back.
TEST_F(ShowCommandsTest, ACommandLineNamingAChannelPastTheShowSetsTheRest)
{
    // Registered once per process, like any patch type a test needs, however often the test is
    // repeated.
    static const DWORD type =
        RegisterPatchType("Command line dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    // Fifteen channels join the base show's six, index 6 on dimmer 16 up to index 20 on dimmer 30.
    // They count only after the layout has been rebuilt below.
    for (DWORD c = 6; c < 21; ++c)
    {
        lights.emplace_back(new PatchedCompartment(type, 10 + c));
        ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
    }
    engine.Edits().RebuildChannelLayout();
    ASSERT_EQ(engine.Channels().GetChannelCount(), 21u);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    // The closing check that nothing more can be undone proves a single step only because the
    // history starts empty here.
    history->Clear();
    // Reads the whole output and cuts out slots 10 to 30, so position i is channel index i; the
    // end iterator at 31 is one past the last.
    const auto dimmers = [&] {
        std::vector<BYTE> output(4096);
        engine.Face().GetOutputLevels(output.data(), 4096);
        return std::vector<BYTE>(output.begin() + 10, output.begin() + 31);
    };

    BinStruct line(ShowRecordType::kText);
    line.SetString(0, ORX::String("2+40*30"));
    Send(ShowMessage::ExecuteCommand, line);
    Passes(110);
    std::vector<BYTE> expected(21, 0);
    expected[1] = 77;
    EXPECT_EQ(dimmers(), expected) << "channel 2 at 30 %: (30 x 255 + 50) / 100";
    ORX::String undoName;
    history->GetUndoName(&undoName);
    EXPECT_EQ(undoName.narrow(), "Set selected mimic levels");
    ASSERT_EQ(history->Undo(), S_OK);
    Passes(110);
    EXPECT_EQ(dimmers(), std::vector<BYTE>(21, 0));
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "one step";
}

TEST_F(ShowCommandsTest, InterfacesMakesTheShowLiveOnlyWhenItIsTheOnlyOneAndMakeLiveAlways)
{
    // The window has to exist for the command to open it; the live state is then settled after the
    // dialog.
    windows = {ShowCommand::Interfaces};
    // A second show does not take over by being opened: the first stays live, and the test needs
    // this uneven start to tell Interfaces from Make Live.
    KestraneDocument *second = NewShow();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(document->IsLive()) << "the first show was made live as the only one";
    ASSERT_FALSE(second->IsLive());
    QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(second))
        ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::Interfaces));
    EXPECT_EQ(opened, std::vector<WORD>{ShowCommand::Interfaces});
    EXPECT_TRUE(document->IsLive()) << "with two shows open Interfaces makes none live";
    EXPECT_FALSE(second->IsLive());
    QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(second))
        ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::MakeLive));
    EXPECT_TRUE(second->IsLive());
    EXPECT_FALSE(document->IsLive()) << "the other show lost the outputs and hot keys";
    // Closing the live show leaves the first as the only one, but still not live. That is the case
    // in which Interfaces does make its show live.
    CloseShow(second);
    Run(ShowCommand::Interfaces);
    EXPECT_TRUE(document->IsLive()) << "alone, the show takes its interfaces back after the dialog";
}

TEST_F(ShowCommandsTest, TheVariablesViewerAndTheReservedCommands)
{
    EXPECT_EQ(Enabled(ShowCommand::Variables), 0) << "greyed while the window layer offers no viewer";
    IUnknown *viewed = nullptr;
    // The viewer has an opener of its own, so this command is enabled by the callback being set
    // and not by an entry in windows. The callback refers to a local and must not be called after
    // this test.
    showClass->windowOpeners.variablesViewer = [&viewed](HWND, IUnknown *variables) {
        viewed = variables;
        return S_OK;
    };
    EXPECT_EQ(Enabled(ShowCommand::Variables), 1);
    EXPECT_EQ(Run(ShowCommand::Variables), S_OK);
    EXPECT_EQ(viewed, document->Variables()) << "the viewer opens over the show's root directory";

    for (WORD reserved : {ShowCommand::Reserved13, ShowCommand::Reserved14, ShowCommand::Reserved15})
    {
        tap->messages.clear();
        // The reserved commands answer as enabled and succeed but have no effect: no message, no
        // window, no prompt. The variables viewer does not disturb the check on opened, because it
        // does not pass through showCommandWindow.
        EXPECT_EQ(Enabled(reserved), 1) << "command " << reserved;
        EXPECT_EQ(Run(reserved), S_OK) << "command " << reserved << " is the show's";
        EXPECT_TRUE(tap->messages.empty() && opened.empty() && prompts.empty()) << "command " << reserved;
    }
}

} // namespace

// Media cues in a cue list, played on their executor with a player on the show's fake clock: Go plays the
// file into the first output, the progress text follows the fake time, the end of the media ends the cue
// once, Hold and Go pause and resume; without an output or with a file that does not play the cue ends at
// once; an output closed while it plays is let go of.

#include "kscore/document/ContainerStreams.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "tests/trovix/FakeMediaPlayer.h"
#include "trovix/Trovix.h"
#include "trovix/TrovixClass.h"
#include "trovix/TrovixExecutor.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// An output with nothing on the screen: it counts the pictures and placements it gets.
class CountingOutput final : public MediaOutput
{
public:
    // An output is in the list of views for exactly as long as it lives, so the order in which a
    // test declares its outputs decides which of them is the first.
    CountingOutput() { AddOutputView(this); }
    ~CountingOutput() override { RemoveOutputView(this); }
    // An implicit copy would skip AddOutputView and still call RemoveOutputView when destroyed, so
    // copying is ruled out.
    CountingOutput(const CountingOutput &) = delete;
    CountingOutput &operator=(const CountingOutput &) = delete;
    void PresentFrame(const QImage &) override { ++frames; }
    void PlaceVideo() override { ++placed; }
    int frames = 0;
    int placed = 0;
};

// In microseconds, as the fake clock counts. One percent of the media is then 20 ms, which the
// expected progress texts build on.
constexpr std::int64_t kTwoSeconds = 2'000'000;

// Gives the cue list an executor whose player runs on the fake clock, so playback moves on only
// when a test calls Step. The tests steer the cue list, then read the executor's text, the
// player's state and the trail of notices.
class TrovixPlayback : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        // The player knows three files. The one marked false opens but does not play, while a path
        // outside the map cannot be opened at all; the two fail at different moments.
        auto made = std::make_unique<FakeMediaPlayer>(
            clock,
            std::map<std::string, FakeMediaPlayer::Media>{{"/shows/intro.avi", {kTwoSeconds}},
                                                          {"/shows/storm.wav", {kTwoSeconds}},
                                                          {"/shows/broken.avi", {kTwoSeconds, false}}});
        // Taken before the move, which leaves made empty. The executor owns the player, so this
        // pointer is good only while the executor lives.
        player = made.get();
        executor = COMPtr<TrovixExecutor>(new TrovixExecutor(std::move(made)));
        ASSERT_EQ(manager->AddExecutor(executor.get()), S_OK);
    }
    void TearDown() override
    {
        // The cue list lets go first, while executor and player are still there to be stopped; the
        // executor then goes before the base class takes down the rest.
        manager->Detach();
        executor.reset();
        CueShow::TearDown();
    }

    // The number decides the name in the trail: 100 shows up as Q1 and 200 as Q2. Number and file
    // are set before the append, because the first cue of a list is loaded as it comes in.
    COMPtr<Trovix> AddMedia(LONG number, const char *file)
    {
        COMPtr<ICue> made;
        EXPECT_EQ(mediaClass->CreateCue(show.get(), made.put()), S_OK);
        COMPtr<Trovix> cue(static_cast<Trovix *>(static_cast<CueBase *>(made.get())));
        cue->Information()->SetNumber(number);
        cue->SetFileName(ORX::String(file));
        EXPECT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
        return cue;
    }
    // Moves the fake time on, then runs what the event loop runs: the player's news and the posted ends.
    void Step(int ms)
    {
        // The order matters: the player has to see the new time before it delivers its news, and
        // that news may post an end which the last call then runs. The factor turns milliseconds
        // into microseconds, so 500 becomes 500,000.
        clock.Advance(ms * 1000LL);
        player->Deliver();
        QCoreApplication::sendPostedEvents();
    }
    std::string Progress()
    {
        ORX::String text;
        EXPECT_EQ(executor->GetProgressText(&text), S_OK);
        return text.narrow();
    }
    // Notices are matched whole: 3:Q1 is the start of cue 1 and 4:Q1 its end.
    long Count(const std::string &notice) { return std::count(trail.begin(), trail.end(), notice); }
    DWORD State(ICue *cue)
    {
        DWORD flags = 0;
        EXPECT_EQ(cue->GetState(&flags), S_OK);
        return flags;
    }

    COMPtr<TrovixClass> mediaClass{new TrovixClass};
    FakeMediaPlayer *player = nullptr;
    COMPtr<TrovixExecutor> executor;
};

TEST_F(TrovixPlayback, GoPlaysTheFileIntoTheFirstOutputAndItsEndEndsTheCueOnce)
{
    CountingOutput first;
    CountingOutput second;
    COMPtr<Trovix> cue = AddMedia(100, "/shows/intro.avi");
    EXPECT_EQ(Progress(), "Playing media:  0%") << "a new executor plays nothing yet";
    ASSERT_EQ(manager->Go(), S_OK);
    // Runs what the Go posted without moving the clock, so the start can be checked at time zero.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(player->OpenFile(), "/shows/intro.avi");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(executor->OutputView(), &first) << "the output made first";
    EXPECT_EQ(first.placed, 1);
    EXPECT_EQ(Count("3:Q1"), 1) << "started once";
    struct Case
    {
        int stepMs;
        const char *progress;
        long ended;
    };
    // The steps add up to 0, 500, 990, 1990, 2000 and 3000 ms of a 2000 ms file. 990 ms is 49.5
    // percent and shows as 49, and 1990 ms shows as 99, so the text rounds down. The last row goes
    // past the end to show that no second end follows.
    const Case cases[] = {
        {0, "Playing media: /shows/intro.avi 0%", 0},    {500, "Playing media: /shows/intro.avi 25%", 0},
        {490, "Playing media: /shows/intro.avi 49%", 0}, {1000, "Playing media: /shows/intro.avi 99%", 0},
        {10, "Playing media: /shows/intro.avi 0%", 1},   {1000, "Playing media: /shows/intro.avi 0%", 1},
    };
    for (const Case &c : cases)
    {
        Step(c.stepMs);
        EXPECT_EQ(Progress(), c.progress) << "after " << c.stepMs << " ms more";
        EXPECT_EQ(Count("4:Q1"), c.ended) << "after " << c.stepMs << " ms more";
    }
    EXPECT_FALSE(player->IsPlaying()) << "stopped at the end";
    EXPECT_EQ(player->PositionMicros(), 0) << "and put back to the start";
    EXPECT_GT(first.frames, 0);
    EXPECT_EQ(second.frames, 0);
    EXPECT_EQ(executor->OutputView(), nullptr) << "the output is let go of after the playback";
    EXPECT_EQ(State(cue.get()), ICue::kLoaded);
}

TEST_F(TrovixPlayback, HoldPausesAndGoResumesWhereThePlaybackStood)
{
    CountingOutput output;
    COMPtr<Trovix> cue = AddMedia(100, "/shows/storm.wav");
    ASSERT_EQ(manager->Go(), S_OK);
    Step(500);
    struct Case
    {
        const char *name;
        std::function<void()> act;
        DWORD state;
        const char *progress;
    };
    // The clock runs on for a second while the cue is held, yet the text stays at 25%. If that
    // second counted, the last row would stand at 500 + 1000 + 500 = 2000 ms, the end of the file,
    // and not at 50%. Playing sets no flag of its own: the state is plain kLoaded before and after
    // the hold.
    const Case cases[] = {
        {"Hold", [this] { manager->Hold(); }, ICue::kLoaded | ICue::kHeld, "25%"},
        {"a second while held", [this] { Step(1000); }, ICue::kLoaded | ICue::kHeld, "25%"},
        {"Go", [this] { manager->Go(); }, ICue::kLoaded, "25%"},
        {"half a second on", [this] { Step(500); }, ICue::kLoaded, "50%"},
    };
    for (const Case &c : cases)
    {
        c.act();
        EXPECT_EQ(State(cue.get()), c.state) << c.name;
        EXPECT_EQ(Progress(), std::string("Playing media: /shows/storm.wav ") + c.progress) << c.name;
    }
    EXPECT_EQ(player->Opens(), 1) << "the Go that resumed opened nothing again";
    EXPECT_EQ(Count("3:Q1"), 1);
    EXPECT_EQ(Count("4:Q1"), 0);
    // The 1000 ms played so far and these 1000 make up the whole file, so the end comes now and
    // not sooner.
    Step(1000);
    EXPECT_EQ(Count("4:Q1"), 1);
}

TEST_F(TrovixPlayback, AGoWhilePlayingEndsTheRunningEntryFirstAndPlaysAgainFromTheStart)
{
    CountingOutput output;
    AddMedia(100, "/shows/intro.avi");
    AddMedia(200, "/shows/storm.wav");
    ASSERT_EQ(manager->GoToCue(0, false), S_OK);
    // Half the file is played first, so the 0% checked below can only come from a new start.
    Step(1000);
    ASSERT_EQ(manager->GoToCue(0, false), S_OK);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Count("4:Q1"), 1) << "the first entry ended";
    EXPECT_EQ(Count("3:Q1"), 2);
    EXPECT_EQ(Progress(), "Playing media: /shows/intro.avi 0%") << "from the start";
    // Both cues share one executor with one player, so starting the second has to close the first
    // one's entry, which had been started twice by now.
    ASSERT_EQ(manager->GoToCue(1, false), S_OK);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Count("4:Q1"), 2) << "the second cue's Go ends the first cue's playback";
    EXPECT_EQ(player->OpenFile(), "/shows/storm.wav");
    EXPECT_EQ(executor->OutputView(), &output);
    Step(2000);
    EXPECT_EQ(Count("4:Q2"), 1);
}

TEST_F(TrovixPlayback, WithoutAnOutputOrWithAFileThatDoesNotPlayTheCueEndsAtOnce)
{
    struct Case
    {
        const char *name;
        const char *file;
        bool output;
        // The cue's end, counted right after the Go and after the next turn of the event loop.
        long endedAtGo;
        long endedAfterStep;
        const char *logged;
    };
    // A missing output or file is known during the Go, so the end is there right after it. The
    // broken file opens, and its failure arrives with the player's news, so its end is counted
    // only after the Step.
    const Case cases[] = {
        {"no output", "/shows/intro.avi", false, 1, 1, nullptr},
        {"a file that is not there", "/shows/missing.avi", true, 1, 1,
         "Media: cannot open \"/shows/missing.avi\": no such file"},
        {"a file that does not play", "/shows/broken.avi", true, 0, 1,
         "Media: \"/shows/broken.avi\" does not play: no decoder for the stream"},
    };
    for (const Case &c : cases)
    {
        // Each case gets a new cue list with the same executor added to it. The single start
        // expected in every pass relies on the counts beginning again.
        NewManager();
        ASSERT_EQ(manager->AddExecutor(executor.get()), S_OK);
        PublishedBootLog log;
        // Lives for one pass of the loop, so the next case begins with no output left over from
        // this one.
        std::unique_ptr<CountingOutput> output = c.output ? std::make_unique<CountingOutput>() : nullptr;
        AddMedia(100, c.file);
        ASSERT_EQ(manager->Go(), S_OK) << c.name;
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Count("3:Q1"), 1) << c.name;
        EXPECT_EQ(Count("4:Q1"), c.endedAtGo) << c.name;
        Step(10);
        EXPECT_EQ(Count("4:Q1"), c.endedAfterStep) << c.name;
        // Longer than the two-second file, so an end sent again at the media's normal finish would
        // show up here.
        Step(3000);
        EXPECT_EQ(Count("4:Q1"), c.endedAfterStep) << c.name << ": never a second end";
        std::string lines;
        for (const std::string &line : log.Lines())
            lines += line + "\n";
        // Null means that the log is not looked at for this case.
        if (c.logged)
        {
            EXPECT_NE(lines.find(c.logged), std::string::npos) << c.name << lines;
        }
        EXPECT_EQ(executor->OutputView(), nullptr) << c.name;
        if (output)
        {
            EXPECT_EQ(output->frames, 0) << c.name;
        }
    }
}

TEST_F(TrovixPlayback, AnOutputClosedWhileItPlaysIsLetGoOfAndTheSoundPlaysOn)
{
    // Held by pointer so that the test can destroy it in the middle of the playback.
    auto closing = std::make_unique<CountingOutput>();
    COMPtr<Trovix> cue = AddMedia(100, "/shows/intro.avi");
    ASSERT_EQ(manager->Go(), S_OK);
    Step(500);
    EXPECT_GT(closing->frames, 0);
    // The destructor takes the view off the list, and the executor has to drop its pointer at that
    // moment, or the next picture would go to a destroyed object.
    closing.reset();
    EXPECT_EQ(executor->OutputView(), nullptr);
    CountingOutput later;
    Step(500);
    EXPECT_TRUE(player->IsPlaying()) << "the sound plays on";
    EXPECT_EQ(later.frames, 0) << "no picture goes to an output the playback did not start in";
    // Brings the playback to 500 + 500 + 1000 = 2000 ms, so the end still comes on time with no
    // output left.
    Step(1000);
    EXPECT_EQ(Count("4:Q1"), 1);
    ASSERT_EQ(manager->Go(), S_OK);
    Step(100);
    EXPECT_EQ(executor->OutputView(), &later) << "the next playback takes the first output open";
    EXPECT_GT(later.frames, 0);
}

TEST_F(TrovixPlayback, ACueListLeftWhileMediaPlaysStopsThePlaybackAndLetsGoOfItsEntry)
{
    CountingOutput output;
    AddMedia(100, "/shows/intro.avi");
    ASSERT_EQ(manager->Go(), S_OK);
    Step(500);
    ASSERT_TRUE(player->IsPlaying());
    ASSERT_NE(executor->CurrentCue(), nullptr);
    // As the show's close leaves its cue list while the media still plays.
    manager->Detach();
    EXPECT_FALSE(player->IsPlaying()) << "the playback stops with its cue list";
    EXPECT_EQ(executor->CurrentCue(), nullptr);
    // Release returns the count that is left, so this pair reads the count without changing it.
    // One is the fixture's own reference.
    executor->AddRef();
    EXPECT_EQ(executor->Release(), 1u) << "only the test holds the executor: the running entry let go of it";
    Step(3000);
    EXPECT_EQ(Count("4:Q1"), 0) << "no end is told to the cue list that left";
    // TearDown detaches the manager again, so it is given one that has not been detached yet.
    NewManager();
}

TEST_F(TrovixPlayback, AGoWithNoOutputEndsAPlaybackWhoseOutputWasClosed)
{
    auto closing = std::make_unique<CountingOutput>();
    AddMedia(100, "/shows/intro.avi");
    ASSERT_EQ(manager->Go(), S_OK);
    Step(500);
    closing.reset();
    // This Go finds no output and cannot play, but it still has to end the sound left over from
    // the first one, or that entry would never be closed.
    ASSERT_EQ(manager->Go(), S_OK);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Count("3:Q1"), 2);
    EXPECT_EQ(Count("4:Q1"), 2) << "the first playback's entry ends as well as the second's";
    EXPECT_FALSE(player->IsPlaying());
    Step(3000);
    EXPECT_EQ(Count("4:Q1"), 2);
}

TEST_F(TrovixPlayback, ACueWithoutExecutorDoesNothingAndOneWhoseExecutorWentPlaysNothing)
{
    COMPtr<ICue> made;
    ASSERT_EQ(mediaClass->CreateCue(show.get(), made.put()), S_OK);
    // Never put into a cue list, so it has no executor to find, and each call has to succeed
    // without one.
    COMPtr<Trovix> loose(static_cast<Trovix *>(static_cast<CueBase *>(made.get())));
    for (auto step : {&ICue::Hold, &ICue::Resume})
        EXPECT_EQ((static_cast<ICue *>(loose.get())->*step)(), S_OK);
    EXPECT_EQ(loose->Start(true, false), S_OK);
    EXPECT_EQ(loose->Executor(), nullptr);
    EXPECT_EQ(State(loose.get()), ICue::kLoaded);

    COMPtr<Trovix> cue = AddMedia(100, "/shows/intro.avi");
    EXPECT_EQ(cue->Executor(), static_cast<ITrovixExecutor *>(executor.get()));
    // The cue list and the fixture both hold the executor, so both have to let go before it is
    // destroyed and the cue's link can empty.
    manager->Detach();
    executor.reset();
    EXPECT_EQ(cue->Executor(), nullptr) << "the link lets go with the executor";
    EXPECT_EQ(cue->Start(true, false), S_OK);
    EXPECT_EQ(State(cue.get()), ICue::kLoaded);
    NewManager();
}

} // namespace

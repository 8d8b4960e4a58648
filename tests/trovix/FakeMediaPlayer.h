#pragma once
// A media player on a clock that the test steps: the files it knows have a length and either play or turn
// out not to play once they run; any other file does not open. Deliver does what the event loop does for
// the real player: it hands the video target a picture while the media runs, tells the end once the clock
// has passed the media's length, and tells the failure of a file that does not play.

#include "platform/Clock.h"
#include "trovix/MediaPlayer.h"

#include <map>
#include <string>

class FakeMediaPlayer final : public MediaPlayer
{
public:
    struct Media
    {
        std::int64_t lengthMicros;
        bool plays = true;
    };

    FakeMediaPlayer(const IClock &clock, std::map<std::string, Media> files);

    void SetEvents(Events events) override { mEvents = std::move(events); }
    bool Open(const ORX::String &path, MediaVideoTarget *video, std::string *reason) override;
    void Close() override;
    void SetVideoTarget(MediaVideoTarget *video) override { mVideo = video; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Rewind() override;
    std::int64_t PositionMicros() const override;
    std::int64_t DurationMicros() const override { return mOpen ? mMedia.lengthMicros : 0; }

    void Deliver();
    bool IsPlaying() const { return mPlaying; }
    const std::string &OpenFile() const { return mFile; }
    int Opens() const { return mOpens; }

private:
    const IClock &mClock;
    std::map<std::string, Media> mFiles;
    Events mEvents;
    MediaVideoTarget *mVideo = nullptr;
    bool mOpen = false;
    bool mPlaying = false;
    Media mMedia{0};
    std::string mFile;
    std::int64_t mBase = 0;
    std::int64_t mStartedAt = 0;
    int mOpens = 0;
};

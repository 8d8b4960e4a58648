#pragma once
// Plays one media file at a time for the media cue's executor: opens the file with its video going to an
// output view, runs, pauses and stops it, reports the position as a percentage of the media's length, and
// tells its owner when the media has played to its end. The end stops the media and puts it back to its
// start; there is no looping.
//
// A file that cannot be opened, or that turns out not to play, is written to the boot log; one found out
// while playing ends like the end of the media, so a cue never waits for a file that will not play.
// GUI thread only.

#include "platform/HResult.h"
#include "trovix/MediaPlayer.h"

#include <functional>
#include <memory>

class MediaGraph
{
public:
    enum State : int
    {
        kNew = -1,
        kStopped = 0,
        kPaused = 1,
        kRunning = 2,
    };

    // The player makes the sound and pictures; complete is called after the end of the media.
    MediaGraph(std::unique_ptr<MediaPlayer> player, std::function<void()> complete);
    ~MediaGraph();
    MediaGraph(const MediaGraph &) = delete;
    MediaGraph &operator=(const MediaGraph &) = delete;

    // Lets go of the file played before; the state stays.
    void Reset();
    // Opens the file with its pictures going to the target (null: sound only); E_FAIL, written to the boot
    // log, when it cannot be opened.
    HRESULT Open(MediaVideoTarget *video, const ORX::String &path);
    // The pictures go to another target from now on (null: none).
    void SetVideoTarget(MediaVideoTarget *video);
    // Runs from where the media stands; S_OK.
    HRESULT Run();
    // Pauses only while running.
    HRESULT Pause();
    // Stops unless stopped already.
    HRESULT Stop();

    bool IsPaused() const { return mState == kPaused; }
    State GetState() const { return mState; }
    // The position in whole percent of the media's length, cut toward zero; 0 while the length is unknown.
    int GetPercent() const;

private:
    void onMediaComplete();
    void onFailure(const std::string &reason);

    std::unique_ptr<MediaPlayer> mPlayer;
    std::function<void()> mComplete;
    State mState = kNew;
    bool mOpen = false;
    ORX::String mPath;
};

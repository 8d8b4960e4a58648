#pragma once
// The program's media player: Qt Multimedia's player with an audio output (on a machine without a sound
// device the sound is simply not heard) and a video sink whose pictures go to the video target. Qt tells
// the end of the media and its errors on the GUI thread. GUI thread only.

#include "trovix/MediaPlayer.h"

#include <memory>

class QtMediaPlayer final : public MediaPlayer
{
public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;

    void SetEvents(Events events) override;
    bool Open(const ORX::String &path, MediaVideoTarget *video, std::string *reason) override;
    void Close() override;
    void SetVideoTarget(MediaVideoTarget *video) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Rewind() override;
    std::int64_t PositionMicros() const override;
    std::int64_t DurationMicros() const override;

private:
    struct Parts;
    // Made on the first Open, so that a show that never plays media never starts the media back-end.
    Parts &parts();

    std::unique_ptr<Parts> mParts;
    Events mEvents;
    MediaVideoTarget *mVideo = nullptr;
};

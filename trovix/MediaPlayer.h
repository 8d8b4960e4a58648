#pragma once
// What plays one media file for the media graph: the file opened, run, paused, stopped and put back to its
// start, the position and length of the media, and the pictures of its video handed to a video target.
// The end of the media and a failure found while playing come back through the events, on the GUI thread.
// QtMediaPlayer is the program's; tests give the graph one on a fake clock.

#include "platform/OrxString.h"

#include <cstdint>
#include <functional>
#include <string>

class QImage;

// Where the pictures of a video go (the media output view). The player hands over each new picture.
class MediaVideoTarget
{
public:
    virtual ~MediaVideoTarget() = default;
    virtual void PresentFrame(const QImage &frame) = 0;
};

class MediaPlayer
{
public:
    struct Events
    {
        // The media has played to its end.
        std::function<void()> ended;
        // The file turned out not to play (not a media file, no decoder): the reason.
        std::function<void(const std::string &reason)> failed;
    };

    virtual ~MediaPlayer() = default;

    virtual void SetEvents(Events events) = 0;
    // Takes the file for playing, stopped at its start; false with the reason when it cannot be opened at
    // all. The video goes to the target (null: none is shown).
    virtual bool Open(const ORX::String &path, MediaVideoTarget *video, std::string *reason) = 0;
    // Lets go of the file.
    virtual void Close() = 0;
    // A new target for the pictures from now on; null shows none, and the sound plays on.
    virtual void SetVideoTarget(MediaVideoTarget *video) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // Back to the start of the media.
    virtual void Rewind() = 0;
    // Microseconds from the start of the media; 0 when nothing is open.
    virtual std::int64_t PositionMicros() const = 0;
    // The length of the media in microseconds; 0 while it is not known.
    virtual std::int64_t DurationMicros() const = 0;
};

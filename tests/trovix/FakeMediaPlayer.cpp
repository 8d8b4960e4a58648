/*
 * Works the media position out from the clock whenever it is asked for, with no timer or thread.
 * mBase holds what ran before the last start and mStartedAt the clock at that start; the playing
 * flag decides whether the time since counts. Open begins from a closed player, so a failed Open
 * also leaves nothing open, and events come only when a test calls Deliver.
 */
#include "tests/trovix/FakeMediaPlayer.h"

#include <QImage>

#include <algorithm>

FakeMediaPlayer::FakeMediaPlayer(const IClock &clock, std::map<std::string, Media> files)
    : mClock(clock), mFiles(std::move(files))
{
}

bool FakeMediaPlayer::Open(const ORX::String &path, MediaVideoTarget *video, std::string *reason)
{
    Close();
    const auto found = mFiles.find(path.narrow());
    if (found == mFiles.end())
    {
        if (reason)
            *reason = "no such file";
        return false;
    }
    ++mOpens;
    mOpen = true;
    mMedia = found->second;
    mFile = found->first;
    mVideo = video;
    mBase = 0;
    return true;
}

void FakeMediaPlayer::Close()
{
    mOpen = false;
    mPlaying = false;
    mVideo = nullptr;
    mFile.clear();
    mBase = 0;
}

void FakeMediaPlayer::Play()
{
    if (!mOpen || mPlaying)
        return;
    mPlaying = true;
    mStartedAt = mClock.NowMicros();
}

void FakeMediaPlayer::Pause()
{
    // Read before mPlaying falls, since PositionMicros adds the running time only while playing.
    // Started at 1000 and paused at 4000, mBase becomes 3000.
    mBase = PositionMicros();
    mPlaying = false;
}

void FakeMediaPlayer::Stop()
{
    mPlaying = false;
    mBase = 0;
}

void FakeMediaPlayer::Rewind()
{
    mBase = 0;
    mStartedAt = mClock.NowMicros();
}

std::int64_t FakeMediaPlayer::PositionMicros() const
{
    if (!mOpen)
        return 0;
    if (!mPlaying)
        return mBase;
    return std::min(mBase + mClock.NowMicros() - mStartedAt, mMedia.lengthMicros);
}

void FakeMediaPlayer::Deliver()
{
    if (!mOpen || !mPlaying)
        return;
    if (!mMedia.plays)
    {
        if (mEvents.failed)
            mEvents.failed("no decoder for the stream");
        return;
    }
    if (mVideo)
    {
        QImage frame(8, 6, QImage::Format_RGB32);
        frame.fill(Qt::white);
        mVideo->PresentFrame(frame);
    }
    if (PositionMicros() >= mMedia.lengthMicros && mEvents.ended)
        mEvents.ended();
}

/*
 * Plays a media file through Qt and turns Qt's signals into the player's callbacks and pictures.
 * The Qt objects are built together on first use, wired once in parts(), and kept from file to
 * file, so Close empties the player but leaves the connections standing. The lambdas read mEvents
 * and mVideo when a signal arrives, so SetEvents and SetVideoTarget take effect without
 * reconnecting.
 */
#include "trovix/QtMediaPlayer.h"

#include "trovix/VideoFrameImage.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

struct QtMediaPlayer::Parts
{
    QMediaPlayer player;
    QAudioOutput audio;
    QVideoSink sink;
};

QtMediaPlayer::QtMediaPlayer() = default;

QtMediaPlayer::~QtMediaPlayer()
{
    if (mParts)
    {
        // The lambdas hold this, and mEvents and mVideo are destroyed before mParts because they
        // are declared after it. Cutting the connections first keeps stop() and the Qt destructors
        // from reaching them.
        QObject::disconnect(&mParts->player, nullptr, nullptr, nullptr);
        QObject::disconnect(&mParts->sink, nullptr, nullptr, nullptr);
        mParts->player.stop();
    }
}

QtMediaPlayer::Parts &QtMediaPlayer::parts()
{
    if (mParts)
        return *mParts;
    mParts = std::make_unique<Parts>();
    QMediaPlayer &player = mParts->player;
    player.setAudioOutput(&mParts->audio);
    player.setVideoSink(&mParts->sink);
    // Each news reaches the GUI thread, where the player and the sink live, whichever thread the back-end
    // tells it on.
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &player,
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia && mEvents.ended)
                             mEvents.ended();
                     });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &player,
                     [this](QMediaPlayer::Error error, const QString &text) {
                         if (error != QMediaPlayer::NoError && mEvents.failed)
                             mEvents.failed(text.toStdString());
                     });
    QObject::connect(&mParts->sink, &QVideoSink::videoFrameChanged, &mParts->sink,
                     [this](const QVideoFrame &frame) {
                         if (!mVideo || !frame.isValid())
                             return;
                         if (const QImage picture = VideoFrameImage(frame); !picture.isNull())
                             mVideo->PresentFrame(picture);
                     });
    return *mParts;
}

void QtMediaPlayer::SetEvents(Events events)
{
    mEvents = std::move(events);
}

bool QtMediaPlayer::Open(const ORX::String &path, MediaVideoTarget *video, std::string *reason)
{
    // Closing first means that a refused file leaves no earlier media or target behind.
    Close();
    const QString name = QString::fromStdU16String(path.u16());
    const QFileInfo file(name);
    if (name.isEmpty() || !file.exists())
    {
        if (reason)
            *reason = "no such file";
        return false;
    }
    if (!file.isFile() || !file.isReadable())
    {
        if (reason)
            *reason = "cannot be read";
        return false;
    }
    mVideo = video;
    // setSource does not wait for the media to load, so true means no more than a readable file;
    // contents that cannot be decoded are told later through the failed event.
    parts().player.setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    return true;
}

void QtMediaPlayer::Close()
{
    // Cleared before the stop, so that a frame signalled while stopping finds no target.
    mVideo = nullptr;
    if (!mParts)
        return;
    mParts->player.stop();
    mParts->player.setSource(QUrl());
}

void QtMediaPlayer::SetVideoTarget(MediaVideoTarget *video)
{
    mVideo = video;
}

void QtMediaPlayer::Play()
{
    parts().player.play();
}

void QtMediaPlayer::Pause()
{
    parts().player.pause();
}

void QtMediaPlayer::Stop()
{
    parts().player.stop();
}

void QtMediaPlayer::Rewind()
{
    parts().player.setPosition(0);
}

std::int64_t QtMediaPlayer::PositionMicros() const
{
    // Qt counts in milliseconds: 1500 becomes 1500000 microseconds. Without parts the answer is 0,
    // and asking does not start the back-end.
    return mParts ? mParts->player.position() * 1000 : 0;
}

std::int64_t QtMediaPlayer::DurationMicros() const
{
    return mParts ? mParts->player.duration() * 1000 : 0;
}

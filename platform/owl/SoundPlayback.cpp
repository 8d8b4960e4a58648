/*
 * Checks that a file opens and starts as a RIFF wave, then stops the sound before it and starts
 * the new one. A static pointer keeps that sound for the next start or stop.
 */
#include "platform/owl/SoundPlayback.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {
// The sound that plays; it belongs to the application object, so it never outlives the event loop.
QPointer<QSoundEffect> sPlaying;

bool refuse(std::string *reason, const std::string &text)
{
    if (reason)
        *reason = text;
    return false;
}
} // namespace

bool PlaySoundFile(const ORX::String &path, std::string *reason)
{
    const QString name = QString::fromStdU16String(path.u16());
    QFile file(name);
    if (name.isEmpty() || !file.exists())
        return refuse(reason, "no such file");
    if (!file.open(QIODevice::ReadOnly))
        return refuse(reason, "cannot be read");
    // "RIFF", the chunk size, "WAVE".
    const QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return refuse(reason, "not a wave file");
    // Reached only once the file has passed the checks, so a refused file leaves the current sound
    // playing.
    StopSound();
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl::fromLocalFile(name));
    effect->play();
    sPlaying = effect;
    return true;
}

void StopSound()
{
    if (sPlaying)
    {
        sPlaying->stop();
        // Deletion waits for the event loop, as the effect may still be in a call.
        sPlaying->deleteLater();
    }
    sPlaying.clear();
}

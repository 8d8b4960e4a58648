// Wave files played by name: what is refused before anything plays, and a real wave file taken.

#include "platform/owl/SoundPlayback.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A wave file of a tenth of a second of silence: 8 kHz, 8 bits, mono.
std::string silentWave()
{
    const std::uint32_t samples = 800;
    std::string bytes = "RIFF";
    auto put32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&bytes](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    put32(36 + samples);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(8000);
    put16(1);
    put16(8);
    bytes += "data";
    put32(samples);
    bytes += std::string(samples, static_cast<char>(0x80));
    return bytes;
}

void write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

using SoundPlaybackTest = OwlTest;

TEST_F(SoundPlaybackTest, MissingUnreadableAndForeignFilesAreRefusedAndAWaveFileIsTaken)
{
    TempDir folder("sounds");
    write(folder.file("silence.wav"), silentWave());
    write(folder.file("notes.wav"), "these are not samples");
    write(folder.file("short.wav"), "RIFF");
    write(folder.file("locked.wav"), silentWave());
    chmod(folder.file("locked.wav").c_str(), 0);
    struct Case
    {
        std::string path;
        bool taken;
        const char *reason;
    };
    std::vector<Case> cases = {
        {folder.file("silence.wav"), true, ""},
        {folder.file("missing.wav"), false, "no such file"},
        {"", false, "no such file"},
        {folder.file("notes.wav"), false, "not a wave file"},
        {folder.file("short.wav"), false, "not a wave file"},
    };
    // Permissions do not keep the superuser out.
    if (geteuid() != 0)
        cases.push_back({folder.file("locked.wav"), false, "cannot be read"});
    for (const Case &c : cases)
    {
        std::string reason;
        EXPECT_EQ(PlaySoundFile(ORX::String::FromBytes(c.path), &reason), c.taken) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    // The taken sound loads on a thread of Qt's that reads the application's settings; the application
    // goes with the test, so the test waits for the load to end first.
    const auto effects = QCoreApplication::instance()->findChildren<QSoundEffect *>();
    ASSERT_EQ(effects.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(effects.front()->status() != QSoundEffect::Loading, 10000);
    // Stopped, the sound goes once the event loop runs again, and takes Qt's audio output with it.
    const QPointer<QSoundEffect> effect = effects.front();
    StopSound();
    QTRY_VERIFY_WITH_TIMEOUT(effect.isNull(), 10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

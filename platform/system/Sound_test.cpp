#include "platform/system/ProgramFolder.h"
#include "platform/system/Sound.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Sound, NamesResolveAgainstTheProgramFolder)
{
    ProgramFolder::setOverride("/opt/tienda");
    EXPECT_EQ(Sound::ResolveSoundPath(".\\resources\\click.wav"), QString("/opt/tienda/resources/click.wav"));
    EXPECT_EQ(Sound::ResolveSoundPath("resources/over.wav"), QString("/opt/tienda/resources/over.wav"));
    EXPECT_EQ(Sound::ResolveSoundPath("/tmp/x.wav"), QString("/tmp/x.wav"));
    EXPECT_EQ(Sound::ResolveSoundPath(""), QString());
    ProgramFolder::setOverride(QString());
}

TEST(Sound, MissingFilesPlayNothingAndThePlayerIsInjectable)
{
    QTemporaryDir dir;
    ProgramFolder::setOverride(dir.path());
    EXPECT_FALSE(Sound::PlayWave(".\\resources\\no-existe.wav"));
    EXPECT_FALSE(Sound::PlayWave(""));

    QStringList played;
    Sound::setPlayer([&played](const QString& f) {
        played << f;
        return true;
    });
    EXPECT_TRUE(Sound::PlayWave(".\\resources\\click.wav"));
    EXPECT_EQ(played, QStringList{".\\resources\\click.wav"});
    Sound::setPlayer({});
    ProgramFolder::setOverride(QString());
}

TEST(Sound, RealFilesPlayOrStayQuietWithoutAnAudioDevice)
{
    const QString src = qEnvironmentVariable("CORVO_SOURCE_DIR");
    if (src.isEmpty())
        GTEST_SKIP() << "CORVO_SOURCE_DIR not set";
    ProgramFolder::setOverride(src);
    // Either it starts (an audio output exists) or it declines; it never
    // blocks, throws or reports. Starting one sound ends the other.
    for (int i = 0; i < 3; ++i) {
        Sound::PlayWave(".\\resources\\over.wav");
        Sound::PlayWave(".\\resources\\click.wav");
    }
    ProgramFolder::setOverride(QString());
}

#include "platform/system/ProgramFolder.h"
#include "platform/system/Sound.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/Golden.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Sound, NamesResolveAgainstTheProgramFolder)
{
    SeamGuard carpeta(ProgramFolder::setOverride, "/opt/tienda");
    EXPECT_EQ(Sound::ResolveSoundPath(".\\resources\\click.wav"), QString("/opt/tienda/resources/click.wav"));
    EXPECT_EQ(Sound::ResolveSoundPath("resources/over.wav"), QString("/opt/tienda/resources/over.wav"));
    EXPECT_EQ(Sound::ResolveSoundPath("/tmp/x.wav"), QString("/tmp/x.wav"));
    EXPECT_EQ(Sound::ResolveSoundPath(""), QString());
}

TEST(Sound, MissingFilesPlayNothingAndThePlayerIsInjectable)
{
    QTemporaryDir dir;
    SeamGuard carpeta(ProgramFolder::setOverride, dir.path());
    EXPECT_FALSE(Sound::PlayWave(".\\resources\\no-existe.wav"));
    EXPECT_FALSE(Sound::PlayWave(""));

    QStringList played;
    SeamGuard reproductor(Sound::setPlayer, [&played](const QString& f) {
        played << f;
        return true;
    });
    EXPECT_TRUE(Sound::PlayWave(".\\resources\\click.wav"));
    EXPECT_EQ(played, QStringList{".\\resources\\click.wav"});
}

TEST(Sound, RealFilesPlayOrStayQuietWithoutAnAudioDevice)
{
    const QString src = golden::sourceRoot();
    ASSERT_FALSE(src.isEmpty()) << "the source tree was not found";
    SeamGuard carpeta(ProgramFolder::setOverride, src);
    // The program's own sounds start exactly when the machine has an audio
    // output, and declining is quiet; starting one sound ends the other.
    const bool hayAudio = !QMediaDevices::audioOutputs().isEmpty();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Sound::PlayWave(".\\resources\\over.wav"), hayAudio);
        EXPECT_EQ(Sound::PlayWave(".\\resources\\click.wav"), hayAudio);
    }
    EXPECT_FALSE(Sound::PlayWave(".\\resources\\no-existe.wav"));
}

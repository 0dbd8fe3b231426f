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

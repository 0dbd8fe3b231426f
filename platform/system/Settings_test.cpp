/*
 * Runs the text and Boolean settings against a temporary INI file, and checks that ProgramFolder's
 * override is trimmed.
 */
#include "platform/system/ProgramFolder.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so the override is set from an existing folder and given back before the
    // folder is removed; the type is spelled out because a member cannot deduce it.
    SeamGuard<QString> ajustes{Settings::setFileOverride, dir.filePath(QStringLiteral("corvo.ini"))};
};

TEST_F(SettingsTest, TextValuesRoundTripAndDefault)
{
    EXPECT_EQ(GetSetting(QStringLiteral("ImpTick")), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("ImpTick"), QStringLiteral("x")), QStringLiteral("x"));
    SaveSetting(QStringLiteral("ImpTick"), QStringLiteral("Impresora de tickets / 2"));
    EXPECT_EQ(GetSetting(QStringLiteral("ImpTick"), QStringLiteral("x")), QStringLiteral("Impresora de tickets / 2"));
    SaveSetting(QStringLiteral("ImpList"), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("ImpList"), QStringLiteral("x")), QString()) << "a stored empty text is not the default";
}

TEST_F(SettingsTest, BoolFallsBackToDefaultOnAnythingButTrueOrFalse)
{
    struct Case {
        const char* stored; // nullptr: absent
        bool def;
        bool expected;
    };
    // The absent cases come first, because once any value is saved the key stays and every later
    // row has a stored value; "False " with a trailing space is not matched, since the comparison
    // is exact.
    const Case cases[] = {
        {nullptr, true, true}, {nullptr, false, false},
        {"True", false, true}, {"False", true, false},
        {"", true, true},      {"1", false, false},
        {"si", true, true},    {"False ", true, true},
    };
    for (const Case& c : cases) {
        if (c.stored)
            SaveSetting(QStringLiteral("BarHer"), QString::fromUtf8(c.stored));
        EXPECT_EQ(GetBoolSetting(QStringLiteral("BarHer"), c.def), c.expected) << (c.stored ? c.stored : "(absent)");
    }
    SaveBoolSetting(QStringLiteral("BarEst"), false);
    EXPECT_EQ(GetSetting(QStringLiteral("BarEst")), QStringLiteral("False"));
}

TEST(ProgramFolder, OverrideHasNoTrailingSeparator)
{
    {
        SeamGuard carpeta(ProgramFolder::setOverride, QStringLiteral("/tmp/corvo/"));
        // cleanPath and the trimming turn "/tmp/corvo/" into "/tmp/corvo".
        EXPECT_EQ(ProgramFolder::path(), QStringLiteral("/tmp/corvo"));
    }
    // Outside the guard the real executable folder is answered, still without a trailing
    // separator.
    EXPECT_FALSE(ProgramFolder::path().endsWith(QLatin1Char('/')));
    EXPECT_FALSE(ProgramFolder::path().isEmpty());
}

/*
 * Checks the OLE colour conversions: direct colours in both directions with red in the low byte,
 * system colours through the fixed table, and the no-colour, unknown-index and clamping cases.
 */
#include "platform/win32/Colors.h"

#include <gtest/gtest.h>

TEST(Colors, DirectColoursKeepRedInTheLowByteBothWays)
{
    // Each case is checked in both directions. Example: 0x00C8D0D4 has 0xD4 as red and 0xC8 as
    // blue.
    struct Case {
        quint32 ole;
        QColor qt;
    } cases[] = {
        {0x000000FFu, QColor(255, 0, 0)},
        {0x0000FF00u, QColor(0, 255, 0)},
        {0x00FF0000u, QColor(0, 0, 255)},
        {0x00C8D0D4u, QColor(0xD4, 0xD0, 0xC8)},
        {0x00000000u, QColor(0, 0, 0)},
        {0x00FFFFFFu, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OleColorToQColor(c.ole), c.qt) << std::hex << c.ole;
        EXPECT_EQ(QColorToOleColor(c.qt), c.ole) << std::hex << c.ole;
    }
    // Alpha is not part of an OLE colour.
    EXPECT_EQ(QColorToOleColor(QColor(1, 2, 3, 10)), 0x00030201u);
}

TEST(Colors, SystemColoursResolveThroughTheOneTable)
{
    for (int i : {COLOR_HIGHLIGHT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT,
                  COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_MENU, COLOR_MENUTEXT}) {
        // The flag plus the index forms the system-colour value, for example 0x8000000D for
        // COLOR_HIGHLIGHT.
        const quint32 ole = OLE_SYSCOLOR_FLAG | quint32(i);
        EXPECT_EQ(OleColorToQColor(ole), GetSysColor(i)) << i;
        EXPECT_EQ(ResolveOleColor(ole), GetSysColorOle(i)) << i;
        // The resolved value is a direct colour, so converting it again gives the same table
        // colour.
        EXPECT_LE(ResolveOleColor(ole), 0x00FFFFFFu);
        EXPECT_EQ(OleColorToQColor(ResolveOleColor(ole)), GetSysColor(i)) << i;
    }
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), QColor(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), QColor(0, 0, 0));
    // Text and face must differ or nothing on a button would be readable.
    EXPECT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
}

TEST(Colors, NoColourAndUnknownIndexes)
{
    EXPECT_FALSE(OleColorToQColor(OLE_NO_COLOR).isValid());
    EXPECT_EQ(QColorToOleColor(QColor()), OLE_NO_COLOR);
    // 0xFFFFFFFF masked to 0xFFFFFF exceeds 0xFFFF, so the index becomes -1, which gives black
    // (0).
    EXPECT_EQ(ResolveOleColor(OLE_NO_COLOR), 0u);
    EXPECT_EQ(GetSysColor(-1), QColor(0, 0, 0));
    // 99 lies past the table's 31 entries.
    EXPECT_EQ(GetSysColor(99), QColor(0, 0, 0));
    // 300 clamps to 255 (low byte 0xFF), -5 to 0, and 128 lands in the third byte as 0x80.
    EXPECT_EQ(RGBOle(300, -5, 128), 0x008000FFu);
}

// A failed check shows the QStrings it compared as text.
#include <QStringList>

#include <gtest/gtest.h>

TEST(TextoEnPruebas, AFailedCheckShowsTheTextOfAQString)
{
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("Año € 10")), "\"Año € 10\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("uno"), QStringLiteral("dós")}),
              "{ \"uno\", \"dós\" }");
}

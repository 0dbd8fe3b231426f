// Shared main of every test executable: a QApplication (offscreen in CTest)
// around GoogleTest, so widget tests can create windows.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/system/Fonts.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::RegistrarFuentes();  // the fonts the program itself uses
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

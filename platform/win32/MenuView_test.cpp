// A popup menu's own loop (TrackPopupMenu): what runs while it is open.
#include "platform/win32/MenuView.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/forms/Events.h"
#include "platform/system/RuntimeError.h"
#include "platform/testing/RecordingMsgBox.h"
#include "platform/win32/NativeMenu.h"
#include "platform/win32/Window.h"

using namespace win32;

// A timer's error while a popup menu waits for the user (the help button's
// menu, opened by a click's handler) is shown as any handler's error; the menu
// stays until it is closed and answers as usual. Before, the error travelled
// through the menu's loop into the click's handler, which left the menu
// behind without its answer.
TEST(MenuEmergente, AHandlerErrorWhileAPopupIsOpenIsShownAndThePopupGoesOn)
{
    QWidget ventana;
    ventana.show();
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MFT_STRING, 7, QStringLiteral("Ayuda"));
    RecordingMsgBox boxes;
    bool abierto = false;
    QTimer::singleShot(0, [] { runHandler([] { throw RuntimeError(5, QStringLiteral("El reloj falló.")); }); });
    QTimer::singleShot(0, [&] {
        if (QWidget* p = QApplication::activePopupWidget()) {
            abierto = true;
            p->close();
        }
    });
    UINT id = 99;
    const bool sinError = runHandler([&] { id = TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, GetHwnd(&ventana)); });
    EXPECT_TRUE(sinError);
    EXPECT_TRUE(abierto) << "the menu was gone before it was closed";
    EXPECT_EQ(id, 0u) << "closed without a choice";
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("El reloj falló.")});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    DestroyMenu(menu);
}

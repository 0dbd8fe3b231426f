// A number box tied to a spinner: after the arrows or the Up and Down keys
// write a number, the caret is after its digits, so Backspace erases the last
// one and a typed digit goes after them.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/forms/Keys.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/TextBox.h"
#include "platform/testing/UiDriver.h"
#include "ui/CajaConFlechas.h"

TEST(CajaConFlechasCursor, AfterAnArrowTheCaretIsAfterTheDigits)
{
    QWidget top;
    top.resize(300, 100);
    auto* caja = new TextBox(&top);
    caja->setGeometry(10, 10, 60, 22);
    caja->setMaxLength(2);
    // The window's filter: digits and Backspace.
    QObject::connect(caja, &TextBox::KeyPress, [](int& a) {
        if (a != vbKeyBack && (a < '0' || a > '9')) a = 0;
    });
    auto* flechas = new ScrollBar(&top);
    flechas->setGeometry(72, 10, 16, 22);
    flechas->setMin(-30);
    flechas->setMax(-1);
    CajaConFlechas f(caja, flechas, 1, 30);
    f.ConectarFlechas(&top);
    QObject::connect(caja, &TextBox::Change, [&] { f.CajaCambiada(); });
    QObject::connect(flechas, &ScrollBar::Change, [&] { f.FlechasCambiadas(); });
    QObject::connect(caja, &TextBox::KeyDown, [&](int& k, int) {
        if (!f.Paso(k)) return;
        f.CajaCambiada();
    });
    top.show();
    caja->setText("9");
    ui::focus(caja);
    caja->setSelStart(0);

    ui::key(caja, Qt::Key_Up);  // the key
    EXPECT_EQ(caja->Text(), "10");
    EXPECT_EQ(caja->SelStart(), 2);
    ui::key(caja, Qt::Key_Backspace);
    EXPECT_EQ(caja->Text(), "1");
    ui::type(caja, "2");
    EXPECT_EQ(caja->Text(), "12");

    caja->setSelStart(0);
    flechas->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the lower arrow
    EXPECT_EQ(caja->Text(), "11");
    EXPECT_EQ(caja->SelStart(), 2);
    ui::key(caja, Qt::Key_Backspace);
    ui::type(caja, "5");
    EXPECT_EQ(caja->Text(), "15");
}

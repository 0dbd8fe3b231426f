#pragma once
// Test support for the controls' tests (header only): a shown, active
// top-level window to put the controls in.
#include <QApplication>
#include <QWidget>

#include "platform/testing/UiDriver.h"

struct VentanaPrueba {
    QWidget top;
    VentanaPrueba()
    {
        top.resize(400, 300);
        top.show();
        QApplication::setActiveWindow(&top);
        ui::pump();
    }
};

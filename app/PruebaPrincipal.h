#pragma once
// What the tests of the main window share: the main window shown over a data
// folder of its own, a settings file of its own and a recording printer, the
// keys pressed on it, and every window unloaded afterwards.
//
//   class SeccionesTest : public PruebaPrincipal {
//   protected:
//       SeccionesTest() : PruebaPrincipal(llenar) {}   // the rows of the data folder
//   };
//
// SetUp makes the data folder and shows the main window, waiting until it is
// active (Inicio::Mostrada); a fixture may ask only for the data store loaded
// (Cargada) or for the data folder alone (SinCargar: the main window's own
// start loads it). TearDown unloads the section windows
// from code (no closing question is asked) and the main window, then drops the
// data folder. The settings file is set by a guard that goes with the fixture,
// however the test ended.
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "accounts/frmEstados.h"
#include "app/frmPrincipal.h"
#include "articles/frmArticulos.h"
#include "calculator/frmCalc.h"
#include "data/TestData.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "platform/forms/Toolbar.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/UiDriver.h"
#include "sales/frmVentas.h"
#include "statistics/frmStats.h"

// The program's pictures are compiled into a library; the program's main
// registers them, and so do the tests.
inline void cargarRecursos() { Q_INIT_RESOURCE(app); }

class PruebaPrincipal : public ::testing::Test {
protected:
    using Llenar = std::function<void(const QString& datos)>;
    enum class Inicio { Mostrada, Cargada, SinCargar };

    explicit PruebaPrincipal(Llenar llenar = {}, Inicio inicio = Inicio::Mostrada,
                             const QStringList& impresoras = {QStringLiteral("Ticketera")})
        : m_printers(impresoras), m_llenar(std::move(llenar)), m_inicio(inicio)
    {
    }

    void SetUp() override
    {
        cargarRecursos();
        m_data = std::make_unique<TestData>(m_llenar, m_inicio != Inicio::SinCargar);
        if (m_inicio != Inicio::Mostrada)
            return;
        frmPrincipal& p = frmPrincipal::instance();
        p.Show();
        p.activateWindow();
        ASSERT_TRUE(ui::waitUntil([&p] { return QApplication::activeWindow() == &p; }));
    }

    void TearDown() override
    {
        frmVentas::unloadInstance(vbFormCode);
        frmEstados::unloadInstance(vbFormCode);
        frmArticulos::unloadInstance(vbFormCode);
        frmClientes::unloadInstance(vbFormCode);
        frmProveedores::unloadInstance(vbFormCode);
        frmStats::unloadInstance(vbFormCode);
        frmCalc::unloadInstance(vbFormCode);
        frmPrincipal::unloadInstance(vbFormCode);
        ui::pump();
        m_data.reset();
    }

    // A key pressed on the program's window, with its modifiers, event by
    // event as the toolkit's own test helper sends them. Each event goes to
    // the window only while it is there: a key that closes it (Alt+F4) has it
    // unloaded by the events handled after one of its releases, and the
    // helper would hand the next release to a window already gone.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QPointer<QWindow> w = frmPrincipal::instance().windowHandle();
        auto enviar = [&w](bool pulsada, int tecla, Qt::KeyboardModifiers mods, const QString& texto = QString()) {
            if (w)
                QTest::simulateEvent(w, pulsada, tecla, mods, texto, false);
        };
        const char ascii = QTest::keyToAscii(k);
        const QString texto = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
        if (m & Qt::ShiftModifier)
            enviar(true, Qt::Key_Shift, Qt::NoModifier);
        if (m & Qt::ControlModifier)
            enviar(true, Qt::Key_Control, m & Qt::ShiftModifier);
        if (m & Qt::AltModifier)
            enviar(true, Qt::Key_Alt, m & (Qt::ShiftModifier | Qt::ControlModifier));
        enviar(true, k, m, texto);
        enviar(false, k, m, texto);
        if (m & Qt::AltModifier)
            enviar(false, Qt::Key_Alt, m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (m & Qt::ControlModifier)
            enviar(false, Qt::Key_Control, m & (Qt::ShiftModifier | Qt::ControlModifier));
        if (m & Qt::ShiftModifier)
            enviar(false, Qt::Key_Shift, m & Qt::ShiftModifier);
        ui::pump();
    }

    static bool presionado(const char* key)
    {
        return frmPrincipal::instance().tbrPrincipal->Buttons(key).Value() == tbrPressed;
    }

    QTemporaryDir m_settings;
    SeamGuard<QString> m_ajustes{Settings::setFileOverride, m_settings.filePath(QStringLiteral("corvo.ini"))};
    FakePrinters m_printers;
    std::unique_ptr<TestData> m_data;

private:
    Llenar m_llenar;
    Inicio m_inicio;
};

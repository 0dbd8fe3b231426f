#include "ui/ListadoImpreso.h"

#include "platform/forms/ListView.h"
#include "platform/print/Printer.h"
#include "platform/system/FinDelPrograma.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A list like the customer list: code, name cut to 25, phone right-aligned to 92 cut to 15.
Listado listadoDePrueba()
{
    return Listado{
        .titulo = QStringLiteral("LISTADO DE PRUEBA"),
        .tabTitulo = 28,
        .encabezado = QStringLiteral("  Código   Nombre"),
        .columnas = {{0, 3}, {1, 12, Alineacion::Izquierda, 25}, {2, 92, Alineacion::Derecha, 15}},
        .cierre = [](long long n) { return QStringLiteral("Cantidad de filas: ") + QString::number(n); },
        .finCierre = 70,
    };
}

void llenarListado(ListView& lv, int filas)
{
    for (const char* c : {"Código", "Nombre", "Teléfono"})
        lv.ColumnHeaders().Add(QString::fromUtf8(c), 1000);
    for (int i = 1; i <= filas; ++i) {
        ListItem* it = lv.ListItems().Add(QStringLiteral("C%1").arg(i));
        it->setSubItems(1, QStringLiteral("Nombre %1").arg(i));
        it->setSubItems(2, QStringLiteral("555-%1").arg(i));
    }
}

int filasDeDatos(const QStringList& lineas)
{
    int n = 0;
    for (const QString& l : lineas)
        if (l.startsWith(QLatin1String("  C")) && !l.contains(QStringLiteral("Código")))
            ++n;
    return n;
}

}  // namespace

TEST(ListadoImpreso, PagesHoldFiftyRowsThenFiftyOne)
{
    const Listado l = listadoDePrueba();
    struct Caso { long long filas, hojas; };
    for (const Caso c : {Caso{0, 1}, {1, 1}, {50, 1}, {51, 2}, {101, 2}, {102, 3}, {152, 3}, {153, 4}})
        EXPECT_EQ(HojasListado(l, c.filas), c.hojas) << c.filas;

    for (int n : {0, 51, 102}) {
        FakePrinters printers({QStringLiteral("Listas")});
        ListView lv;
        llenarListado(lv, n);
        ImprimirListado(l, FilasParaListado(lv, l));
        const RecordedDocument* doc = printers.log().lastPrinted();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(qsizetype(doc->pages.size()), HojasListado(l, n)) << n;
        for (size_t p = 0; p < doc->pages.size(); ++p) {
            const QStringList lineas = doc->pages[p].lineTexts();
            const QString hoja = QStringLiteral("Hoja     %1 de %2 ").arg(p + 1).arg(doc->pages.size());
            EXPECT_TRUE(lineas.contains(hoja)) << lineas.join('\n').toStdString();
            EXPECT_EQ(filasDeDatos(lineas), p == 0 ? std::min(n, 50) : std::min(51, n - 50 - 51 * int(p - 1)));
        }
        const QStringList ultima = doc->pages.back().lineTexts();
        EXPECT_EQ(ultima.last(), QString(70 - 19 - QString::number(n).size(), QLatin1Char(' '))
                                     + QStringLiteral("Cantidad de filas: ") + QString::number(n));
    }
}

TEST(ListadoImpreso, ColumnsAlignCutAndWrapByTheTabRule)
{
    FakePrinters printers({QStringLiteral("Listas")});
    ListView lv;
    llenarListado(lv, 0);
    ListItem* a = lv.ListItems().Add(QStringLiteral("C1"));
    a->setSubItems(1, QStringLiteral("Un nombre de treinta letras xx"));
    a->setSubItems(2, QStringLiteral("01234567890123456789"));
    ListItem* b = lv.ListItems().Add(QStringLiteral("CODIGOLARGO1"));  // passes column 12
    b->setSubItems(1, QStringLiteral("Ana"));
    b->setSubItems(2, QStringLiteral("555"));
    const Listado l = listadoDePrueba();
    ImprimirListado(l, FilasParaListado(lv, l));
    const QStringList lineas = printers.log().lastPrinted()->pages[0].lineTexts();
    const QString fila1 = QStringLiteral("  C1       Un nombre de treinta letr") + QString(92 - 36 - 15, QLatin1Char(' '))
                          + QStringLiteral("012345678901234");
    EXPECT_TRUE(lineas.contains(fila1)) << lineas.join('\n').toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("  CODIGOLARGO1")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("           Ana") + QString(92 - 14 - 3, QLatin1Char(' ')) + "555"));
}

TEST(ListadoImpreso, CommandAsksAndReportsPrinterFailures)
{
    ListView lv;
    llenarListado(lv, 3);
    const Listado l = listadoDePrueba();
    const QString pregunta = QStringLiteral("Desea imprimir el listado de prueba?");
    {   // No prints nothing
        FakePrinters printers({QStringLiteral("Listas")});
        ScriptedMsgBox boxes;
        boxes.expect(pregunta, vbYesNo | vbQuestion | vbDefaultButton1, vbNo);
        EXPECT_FALSE(ComandoImprimirListado(pregunta, lv, l));
        EXPECT_TRUE(printers.log().printed().empty());
    }
    {   // no printer installed
        FakePrinters none({});
        ScriptedMsgBox boxes;
        boxes.expect(pregunta, vbYesNo | vbQuestion | vbDefaultButton1, vbYes)
            .expect(QStringLiteral("No se han encontrado impresoras instaladas."), vbInformation);
        EXPECT_FALSE(ComandoImprimirListado(pregunta, lv, l));
    }
    {   // a print server that did not answer is not one without printers
        ServidorCups cups("127.0.0.1:6310");
        FakePrinters printers({QStringLiteral("Listas")});
        printers.arrancarSinRespuesta();
        ScriptedMsgBox boxes;
        boxes.expect(pregunta, vbYesNo | vbQuestion | vbDefaultButton1, vbYes)
            .expect(QStringLiteral("No se imprimió el listado: el servidor de impresión \"127.0.0.1:6310\" no respondió."),
                    vbInformation);
        EXPECT_FALSE(ComandoImprimirListado(pregunta, lv, l));
    }
    {   // another error: the list's own text, the error's text first when asked; the job is abandoned
        FakePrinters printers({QStringLiteral("Listas")});
        ScriptedMsgBox boxes;
        Listado falla = l;
        falla.cierre = [](long long) -> QString { throw std::runtime_error("sin papel"); };
        boxes.expect(QStringLiteral("sin papel"), vbOKOnly)
            .expect(QStringLiteral("Ha ocurrido un error en la impresión"), vbInformation);
        EXPECT_FALSE(ImprimirListadoAvisando(lv, falla, {QStringLiteral("Ha ocurrido un error en la impresión"), true}));
        EXPECT_TRUE(printers.log().printed().empty());
        EXPECT_FALSE(Printer().DocOpen());
    }
    {   // the print server refused the job: which printer and why, nothing else
        FakePrinters printers({QStringLiteral("Listas")});
        ScriptedMsgBox boxes;
        Printer().DeviceName();
        printers.lastDevice()->setEntrega([] { throw TrabajoNoEntregado::Rechazado("Listas", "no acepta trabajos"); });
        boxes.expect(QStringLiteral("No se imprimió el listado: la impresora \"Listas\" no aceptó el trabajo (no acepta "
                                    "trabajos)."),
                     vbInformation);
        AvisosListado avisos;
        avisos.mostrarTextoError = true;
        EXPECT_FALSE(ImprimirListadoAvisando(lv, l, avisos));
        EXPECT_TRUE(printers.log().printed().empty());
    }
    // an installed printer that fails half way: "no printer" unless the list
    // counts that as any other error
    for (const bool comoOtro : {false, true}) {
        FakePrinters printers({QStringLiteral("Listas")});
        ScriptedMsgBox boxes;
        Printer().DeviceName();
        printers.lastDevice()->failAfter(5);
        if (comoOtro)
            boxes.expect(QStringLiteral("Error de impresora"), vbOKOnly)
                .expect(QStringLiteral("Ha ocurrido un error en la impresión."), vbInformation);
        else
            boxes.expect(QStringLiteral("No se han encontrado impresoras instaladas."), vbInformation);
        AvisosListado avisos;
        avisos.mostrarTextoError = true;
        avisos.fallaConImpresoraComoOtroError = comoOtro;
        EXPECT_FALSE(ImprimirListadoAvisando(lv, l, avisos));
        EXPECT_TRUE(printers.log().printed().empty());
        EXPECT_FALSE(Printer().DocOpen());
    }
    {
        FakePrinters printers({QStringLiteral("Listas")});
        ScriptedMsgBox boxes;
        boxes.expect(pregunta, vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        EXPECT_TRUE(ComandoImprimirListado(pregunta, lv, l));
        EXPECT_EQ(printers.log().printed().size(), 1u);
    }
}

// A long list's pages are made while the windows go on: their timers tick
// under the busy cursor, and the printer object is the job's alone meanwhile
// (a print, an abandon or a printer choice from the windows' thread meets a
// busy printer and changes nothing of the job).
TEST(ListadoImpreso, ALongListsPagesAreMadeWhileTheWindowsGoOn)
{
    ListView lv;
    llenarListado(lv, 3000);
    const Listado base = listadoDePrueba();
    const std::vector<QStringList> filas = FilasParaListado(lv, base);
    QString esperado;
    {
        FakePrinters printers({QStringLiteral("Listas"), QStringLiteral("Otra")});
        ImprimirListado(base, filas);
        ASSERT_EQ(printers.log().printed().size(), 1u);
        esperado = printers.log().lastPrinted()->toText();
    }

    FakePrinters printers({QStringLiteral("Listas"), QStringLiteral("Otra")});
    ASSERT_EQ(Printer().DeviceName(), QStringLiteral("Listas"));
    struct Vigilancia {
        const std::thread::id ventanas = std::this_thread::get_id();
        std::atomic<int> hojas{0};
        std::atomic<int> tics{0};
        std::atomic<bool> armada{false};
        int ticsAlSeguir = -1;
    } v;
    QStringList intentos;
    QList<Qt::CursorShape> cursores;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (!v.armada)
            return;
        if (intentos.isEmpty()) {
            const auto intentar = [&](const char* que, const std::function<void()>& f) {
                try {
                    f();
                    intentos << QString::fromUtf8(que) + QStringLiteral(": sin error");
                } catch (const RuntimeError& e) {
                    intentos << QString::fromUtf8(que) + QStringLiteral(": %1 %2").arg(e.Number()).arg(e.Description());
                }
            };
            intentar("imprimir", [] {
                PrintJobGuard otro;
                Printer().Print(QStringLiteral("intruso"));
                Printer().EndDoc();
            });
            intentar("abandonar", [] { Printer().KillDoc(); });
            intentar("elegir", [] { SetCurrentPrinter(QStringLiteral("Otra")); });
        }
        cursores << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        ++v.tics;
    });
    reloj.start(10);
    Listado l = base;
    l.antesDeHoja = [&v](PrinterObject&) {
        // half way, off the windows' thread only: there no tick could come
        if (++v.hojas != 30 || std::this_thread::get_id() == v.ventanas)
            return;
        v.armada = true;
        QElapsedTimer t;
        t.start();
        while (v.tics < 3 && (t.elapsed() < 60000 || t.elapsed() < 60000 * ui::waitFactor()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        v.armada = false;
        v.ticsAlSeguir = v.tics;
    };
    ImprimirListado(l, filas);
    reloj.stop();

    EXPECT_GE(v.ticsAlSeguir, 3) << "the windows' timer did not tick while the pages were made";
    EXPECT_EQ(cursores, QList<Qt::CursorShape>(cursores.size(), Qt::WaitCursor));
    const QString ocupada = QStringLiteral(": 482 Error de impresora: la impresora está ocupada con otro trabajo");
    EXPECT_EQ(intentos, (QStringList{QStringLiteral("imprimir") + ocupada, QStringLiteral("abandonar: sin error"),
                                     QStringLiteral("elegir") + ocupada}));
    ASSERT_EQ(printers.log().printed().size(), 1u);
    EXPECT_EQ(printers.log().lastPrinted()->printer, QStringLiteral("Listas"));
    EXPECT_EQ(printers.log().lastPrinted()->toText(), esperado);
    EXPECT_EQ(Printer().DeviceName(), QStringLiteral("Listas"));
    EXPECT_FALSE(Printer().DocOpen());
}

// The program asked to end while a long list's pages are made (its main
// window closed): no more pages are made and the job is abandoned, nothing
// sent to the printer and nothing said. Before, every page was made and the
// job handed over before the program could end.
TEST(ListadoImpreso, TheProgramAskedToEndStopsThePagesAndAbandonsTheJob)
{
    ListView lv;
    llenarListado(lv, 3000);
    Listado l = listadoDePrueba();
    std::atomic<int> hojas{0};
    l.antesDeHoja = [&hojas](PrinterObject&) {
        if (++hojas == 5)
            PedirFin();
    };
    FakePrinters printers({QStringLiteral("Listas")});
    PedirFin(false);
    EXPECT_FALSE(ImprimirListadoAvisando(lv, l));
    const bool pedido = FinPedido();
    PedirFin(false);
    EXPECT_TRUE(pedido);
    EXPECT_EQ(hojas, 5) << "pages made after the end was asked";
    EXPECT_TRUE(printers.log().printed().empty()) << "the job was handed over";
    EXPECT_TRUE(Printer().DeviceName() == QStringLiteral("Listas"));
}

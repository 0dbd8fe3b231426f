// The account window's printed lists: the cash sales, the statement and the
// cash sheet as they are on screen, 50 rows on the first page and 51 on each
// later one, on the list printer.
#include "accounts/frmEstados.h"

#include "data/Impresoras.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/print/Printer.h"
#include "platform/system/RuntimeError.h"

namespace {

// Tab column that makes a text end at column fin.
int HastaColumna(int fin, const QString& texto)
{
    return fin + 1 - int(texto.size());
}

struct Formato {
    QString titulo;
    int columnaTitulo;
    QString encabezado;
    bool conCliente;
    bool contado;
    QString cierre;
};

void Cabecera(PrinterObject& prn, const Formato& f, const QString& cliente, long long pagina, long long paginas)
{
    prn.setFontName(QStringLiteral("Courier New"));
    prn.setFontSize(13);
    prn.setFontBold(true);
    prn.Print();
    prn.Print(Tab(f.columnaTitulo), f.titulo);
    prn.Print(Tab(f.columnaTitulo), QString(f.titulo.size(), QLatin1Char('-')));
    prn.setFontBold(false);
    prn.Print();
    if (f.conCliente) {
        prn.Print(QStringLiteral("Cliente: "), NoNewLine);
        prn.setFontBold(true);
        prn.Print(cliente);
        prn.setFontBold(false);
        prn.Print();
    }
    prn.Print(QStringLiteral("Hoja    "), NoNewLine);
    prn.setFontBold(true);
    prn.Print(pagina, "de", paginas);
    prn.setFontBold(false);
    prn.Print();
    prn.setFontSize(10);
    prn.Print(QString(95, QLatin1Char('-')));
    prn.Print(f.encabezado);
    prn.Print();
}

void Fila(PrinterObject& prn, const Formato& f, ListItem* it)
{
    if (f.contado) {
        const QString importe = it->SubItems(4);
        prn.Print(Tab(2), it->Text(), Tab(15), it->SubItems(1), Tab(27), it->SubItems(2), Tab(HastaColumna(93, importe)), importe);
    } else {
        const QString debe = it->SubItems(4), haber = it->SubItems(5), saldo = it->SubItems(6);
        prn.Print(Tab(2), it->Text(), Tab(13), it->SubItems(1), Tab(21), it->SubItems(2), Tab(HastaColumna(53, debe)), debe,
                  Tab(HastaColumna(74, haber)), haber, Tab(HastaColumna(93, saldo)), saldo);
    }
}

void Imprimir(ListView& lv, const Formato& f, const QString& cliente, const QString& saldo)
{
    PrintJobGuard trabajo;
    PrinterObject& prn = Printer();
    const long long filas = lv.ListItems().Count();
    const long long t = filas + 1;
    const long long paginas = t % 51 == 0 ? t / 51 : t / 51 + 1;
    long long ultimo = 1;
    for (long long p = 1; p <= paginas; ++p) {
        Cabecera(prn, f, cliente, p, paginas);
        for (long long i = ultimo + 1; i <= t; ++i) {
            Fila(prn, f, lv.ListItems().Item(int(i - 1)));
            if (i % 51 == 0) {
                ultimo = i;
                break;
            }
        }
        if (p < paginas)
            prn.NewPage();
    }
    prn.setFontBold(true);
    prn.Print();
    prn.setFontSize(13);
    prn.Print();
    const QString cierre = f.cierre + saldo;
    prn.Print(Tab(HastaColumna(73, cierre)), cierre);
    prn.setFontBold(false);
    prn.EndDoc();
}

const QString kEncabezadoEstado =
    QStringLiteral("  Fecha      Hora   Detalle                      Debe                Haber              Saldo");

}  // namespace

void frmEstados::cmdImprimir_Click()
{
    SeleccionarImpresora(QStringLiteral("Listado"));
    ListView* lv = nullptr;
    Formato f;
    QString pregunta;
    if (LVEstadoContado->Visible()) {
        lv = LVEstadoContado;
        f = {QStringLiteral("VENTAS CONTADO"), 31,
             QStringLiteral("    Fecha      Hora       Detalle                                                    Subtotal"), false,
             true, QStringLiteral("Total    ")};
        pregunta = QStringLiteral("Desea imprimir el listado de ventas contado?");
    } else if (LVEstado->Visible()) {
        lv = LVEstado;
        f = {QStringLiteral("ESTADO DE CUENTA"), 30, kEncabezadoEstado, true, false, QStringLiteral("Saldo    ")};
        pregunta = QStringLiteral("Desea imprimir el estado de cuenta?");
    } else if (LVCaja->Visible()) {
        lv = LVCaja;
        f = {QStringLiteral("PLANILLA DE CAJA"), 30, kEncabezadoEstado, false, false, QStringLiteral("Saldo    ")};
        pregunta = QStringLiteral("Desea imprimir la planilla de caja?");
    } else {
        return;
    }
    if (MsgBox(pregunta, vbYesNo | vbQuestion | vbDefaultButton1) != vbYes)
        return;
    try {
        Imprimir(*lv, f, lblCliente->Caption(), lblSaldo->Caption());
    } catch (const RuntimeError& e) {
        if (e.Number() == ErrNum::PrinterError && Printer().DeviceName().isEmpty()) {
            MsgBox(QStringLiteral("No se han encontrado impresoras instaladas."), vbInformation);
        } else {
            MsgBox(e.Description(), vbOKOnly);
            MsgBox(QStringLiteral("Ha ocurrido un error en la impresión."), vbInformation);
        }
    }
}

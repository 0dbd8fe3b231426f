// The account window's printed lists: the cash sales, the statement and the
// cash sheet as they are on screen, on the list printer, as tables of columns
// of the shared printed list.
#include "accounts/frmEstados.h"

#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/print/Printer.h"
#include "ui/ListadoImpreso.h"

namespace {

const QString kEncabezadoEstado =
    QStringLiteral("  Fecha      Hora   Detalle                      Debe                Haber              Saldo");

// Every row ends its line; the closing line is a caption and the balance or
// total shown, ending at column 73.
Listado ListadoCuenta(const QString& titulo, int tabTitulo, const QString& encabezado,
                      std::vector<ColumnaListado> columnas, const QString& cierre)
{
    Listado l;
    l.titulo = titulo;
    l.tabTitulo = tabTitulo;
    l.encabezado = encabezado;
    l.columnas = std::move(columnas);
    l.finDeFila = true;
    l.cierre = [cierre](long long) { return cierre; };
    l.finCierre = 73;
    return l;
}

// Date, time, detail whole, then debit, credit and signed amount right-aligned.
const std::vector<ColumnaListado> kColumnasEstado = {
    {0, 2}, {1, 13}, {2, 21}, {4, 53, Alineacion::Derecha}, {5, 74, Alineacion::Derecha}, {6, 93, Alineacion::Derecha}};

}  // namespace

void frmEstados::cmdImprimir_Click()
{
    SeleccionarImpresora(QStringLiteral("Listado"));
    const QString saldo = lblSaldo->Caption();
    ListView* lv = nullptr;
    Listado listado;
    QString pregunta;
    if (LVEstadoContado->Visible()) {
        lv = LVEstadoContado;
        listado = ListadoCuenta(
            QStringLiteral("VENTAS CONTADO"), 31,
            QStringLiteral("    Fecha      Hora       Detalle                                                    Subtotal"),
            {{0, 2}, {1, 15}, {2, 27}, {4, 93, Alineacion::Derecha}}, QStringLiteral("Total    ") + saldo);
        pregunta = QStringLiteral("Desea imprimir el listado de ventas contado?");
    } else if (LVEstado->Visible()) {
        lv = LVEstado;
        listado = ListadoCuenta(QStringLiteral("ESTADO DE CUENTA"), 30, kEncabezadoEstado, kColumnasEstado,
                                QStringLiteral("Saldo    ") + saldo);
        // The customer's line above the page line.
        const QString cliente = lblCliente->Caption();
        listado.antesDeHoja = [cliente](PrinterObject& prn) {
            prn.Print(QStringLiteral("Cliente: "), NoNewLine);
            prn.setFontBold(true);
            prn.Print(cliente);
            prn.setFontBold(false);
            prn.Print();
        };
        pregunta = QStringLiteral("Desea imprimir el estado de cuenta?");
    } else if (LVCaja->Visible()) {
        lv = LVCaja;
        listado = ListadoCuenta(QStringLiteral("PLANILLA DE CAJA"), 30, kEncabezadoEstado, kColumnasEstado,
                                QStringLiteral("Saldo    ") + saldo);
        pregunta = QStringLiteral("Desea imprimir la planilla de caja?");
    } else {
        return;
    }
    AvisosListado avisos;
    avisos.mostrarTextoError = true;
    avisos.fallaConImpresoraComoOtroError = true;
    ComandoImprimirListado(pregunta, *lv, listado, avisos);
}

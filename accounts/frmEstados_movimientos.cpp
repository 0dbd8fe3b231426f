// Receipts, returns and credit notes of the account window, with their
// tickets.
#include "accounts/frmEstados.h"

#include <QRegularExpression>

#include "core/Registro.h"
#include "accounts/Tickets.h"
#include "button/BotonOrv.h"
#include "data/Acto.h"
#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"
#include "platform/system/Clock.h"
#include "platform/print/Printer.h"
#include "platform/system/RuntimeError.h"
#include "ui/AvisoImpresion.h"
#include "ui/Controles.h"

namespace {

// A ticket whose printing fails says so and is abandoned; what it documents
// is already stored (`registrado` says so when the print server did not take
// the job).
void ImprimirTicketAvisando(const QString& titulo, const std::optional<QString>& cliente, const CuerpoTicket& cuerpo,
                            const QString& documento, const QString& registrado)
{
    // Printing starts only after the document is stored, so every failure is caught here and none
    // of them reaches the caller, whose record stands either way.
    try {
        ImprimirTicket(titulo, cliente, cuerpo);
    } catch (const RuntimeError& e) {
        // A true answer ends the handling here with its own message, so no generic message follows
        // it.
        if (AvisarTrabajoNoEntregado(e, documento, registrado))
            return;
        // A printer error with no device name counts as no installed printer. Every other runtime
        // error gets the generic message.
        if (e.Number() == ErrNum::PrinterError && Printer().DeviceName().isEmpty())
            MsgBox(QStringLiteral("No se han encontrado impresoras instaladas."), vbInformation);
        else
            MsgBox(QStringLiteral("Ha ocurrido un error en la impresión."), vbInformation);
    } catch (const std::exception&) {
        // Other standard exceptions get the same generic message, so the caller never sees a print
        // failure.
        MsgBox(QStringLiteral("Ha ocurrido un error en la impresión."), vbInformation);
    }
}

}  // namespace

// ---- receipts ----------------------------------------------------------------------

void frmEstados::cmdRecibo_Click()
{
    // Disabling Recibo prevents a second entry from starting. Only terminar in cmdAgregar_Click
    // turns it back on.
    txtCantidad->setVisible(true);
    cmdAgregar->setVisible(true);
    cmdRecibo->setEnabled(false);
    txtCantidad->SetFocus();
}

void frmEstados::cerrarRecibo()
{
    // The amount is reset before the box hides, so the next Recibo starts at zero and never offers
    // an amount typed for another customer.
    txtCantidad->setText(QStringLiteral("0"));
    FormatearImporte(*txtCantidad, true);
    txtCantidad->setVisible(false);
    cmdAgregar->setVisible(false);
}

void frmEstados::txtCantidad_GotFocus()
{
    // The currency symbol and its space come off on entry, so "$ 150,00" is edited as "150,00".
    const QString prefijo = frmBases::instance().Reg_Moneda + QLatin1Char(' ');
    if (txtCantidad->Text().startsWith(prefijo))
        txtCantidad->setText(txtCantidad->Text().mid(prefijo.size()));
    txtCantidad->setBackColor(EntryFocusColor());
    txtCantidad->selectAll();
}

void frmEstados::txtCantidad_KeyPress(int& keyAscii)
{
    // Only ASCII digits, '.' (46), ',' (44) and backspace (8) pass. Any other key becomes 0 and is
    // dropped, so typing "150a" leaves "150".
    const bool digito = keyAscii >= 48 && keyAscii <= 57;
    if (!(digito || keyAscii == 46 || keyAscii == 44 || keyAscii == 8))
        keyAscii = 0;
}

void frmEstados::txtCantidad_LostFocus()
{
    // Only one number stays (pasted text, a lone separator or two separators
    // become the zero amount).
    static const QRegularExpression numero(QStringLiteral("^(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    // The pattern takes one number with at most one separator. "12.5" and ",5" pass; "1,2,3", "."
    // and "" become "0".
    QString texto = txtCantidad->Text().trimmed();
    if (!numero.match(texto).hasMatch())
        texto = QStringLiteral("0");
    QString normal = texto;
    normal.replace(u',', u'.');
    if (normal.toDouble() == 0)
        texto = QStringLiteral("0");
    txtCantidad->setText(texto);
    // The entry is reformatted with the currency prefix, so "12.5" is shown as "$ 12,50".
    FormatearImporte(*txtCantidad, true);
    txtCantidad->setBackColor(EntryLeaveColor());
}

void frmEstados::cmdAgregar_Click()
{
    SeleccionarImpresora(QStringLiteral("Ticket"));
    const QString importe = txtCantidad->Text();
    // terminar hides the entry and turns the commands back on. On a store failure known not to
    // have kept the receipt, it is not called, and the entry stays open with its amount.
    auto terminar = [this] {
        cerrarRecibo();
        // (a statement not read whole is neither printed nor returned from)
        cmdImprimir->setEnabled(!m_listaIncompleta);
        cmdEliminar->setEnabled(true);
        cmdDevolucion->setEnabled(!m_listaIncompleta);
        cmdRecibo->setEnabled(true);
    };
    // A zero amount, or no statement on screen, closes the entry and stores nothing.
    if (LeerImporteGuardado(importe) == 0 || lblIdCliente->Caption().isEmpty()) {
        terminar();
        return;
    }

    // The receipt belongs to the customer whose statement is on screen.
    const QString idCliente = lblIdCliente->Caption();
    const QString nombre = lblCliente->Caption();
    // One clock reading supplies both the date and the time, so they always describe the same
    // instant.
    const QDateTime ahora = Clock::now();
    try {
        Cuentas::RegistrarRecibo({ahora.toString(QStringLiteral("dd/MM/yyyy")), ahora.toString(QStringLiteral("HH:mm")),
                                  idCliente, importe});
    } catch (const RuntimeError& e) {
        // when the store cannot tell whether it was kept, the reload shows it
        const Resultado r = Resultado::De(e);
        // An uncertain outcome closes the entry and reloads the statement, which then shows
        // whether the receipt was kept.
        if (r.estado() == Resultado::Incierto) {
            MsgBox(r.Texto(QStringLiteral("se registró el recibo")), vbCritical);
            terminar();
            CargarEstado(idCliente, nombre);
        } else {
            MsgBox(r.Texto(QStringLiteral("se registró el recibo")), vbExclamation);
        }
        return;
    }
    // The ticket is offered only after the store succeeds. A print failure is reported by
    // ImprimirTicketAvisando and does not undo the receipt.
    if (MsgBox(QStringLiteral("Desea imprimir el recibo?"), vbYesNo | vbQuestion | vbDefaultButton1) == vbYes)
        ImprimirTicketAvisando(QStringLiteral("Recibo"), nombre, CuerpoTicket::recibo(importe), QStringLiteral("el recibo"),
                               QStringLiteral("El recibo quedó registrado."));
    terminar();
    // Reloading after terminar shows the new receipt and the lowered balance.
    CargarEstado(idCliente, nombre);
}

// ---- returns -------------------------------------------------------------------------

void frmEstados::cmdDevolucion_Click()
{
    // The visible list decides which kind of return this is. With neither list visible, the form
    // is only laid out again.
    ListView* lv = LVEstado->Visible() ? LVEstado : LVEstadoContado->Visible() ? LVEstadoContado : nullptr;
    if (!lv) {
        Form_Resize();
        return;
    }
    if (lv->ListItems().Count() == 0)
        return;
    // Check boxes come on with every row unchecked, so no earlier check carries into this return.
    lv->setCheckboxes(true);
    ListItemsCollection& filas = lv->ListItems();
    for (int i = 1; i <= filas.Count(); ++i)
        filas.Item(i)->setChecked(false);
    // Every command that could change the list or customer is disabled until salirDeDevolucion
    // turns it back on.
    cmdImprimir->setEnabled(false);
    cmdEliminar->setEnabled(false);
    cmdRecibo->setEnabled(false);
    frCont1->setEnabled(false);
    cmdCaja->setEnabled(false);
    cmdContado->setEnabled(false);
    cmdCliente->setEnabled(false);
    txtCantidad->setVisible(false);
    cmdAgregar->setVisible(false);
    cmdDevolucion->setEnabled(false);
    cmdContinuarDev->setVisible(true);
    cmdCancelarDevolver->setVisible(true);

    const bool estado = lv == LVEstado;
    // All rows go in one RemoveIf pass. Returns ("Devo…") and already returned sales ("…(D)") are
    // removed everywhere, and credit notes and receipts on the statement too, so only returnable
    // sales stay.
    filas.RemoveIf([estado](const ListItem& fila) {
        const QString detalle = fila.cell(2);
        return detalle.startsWith(QLatin1String("Devo")) || detalle.endsWith(QLatin1String("(D)"))
               || (estado && (detalle.startsWith(QLatin1String("Nota")) || detalle == QLatin1String("Recibo")));
    });
    if (filas.Count() > 0)
        filas.Item(1)->setSelected(true);
    // The balance or total is recomputed over the rows that remain.
    if (estado)
        CalcularSaldoEstado();
    else
        CalcularTotalContado();
    Form_Resize();
}

void frmEstados::cmdContinuarDev_Click()
{
    SeleccionarImpresora(QStringLiteral("Ticket"));
    cmdEliminar->setCaption(QStringLiteral("Ocultar contado"));
    ListView* lv = LVEstado->Visible() ? LVEstado : LVEstadoContado->Visible() ? LVEstadoContado : nullptr;
    if (!lv)
        return;
    ListItemsCollection& filas = lv->ListItems();
    bool alguna = false;
    // The scan stops at the first checked row.
    for (int i = 1; i <= filas.Count() && !alguna; ++i)
        alguna = filas.Item(i)->Checked();
    if (!alguna) {
        MsgBox(QStringLiteral("No ha seleccionado ningún item de la lista."), vbInformation);
        return;
    }

    const bool estado = lv == LVEstado;
    // Returns from a statement belong to the customer whose statement is shown.
    const QString idCliente = estado ? lblIdCliente->Caption() : QStringLiteral("0");
    const QString nombre = lblCliente->Caption();
    for (int i = 1; i <= filas.Count(); ++i) {
        ListItem* it = filas.Item(i);
        if (!it->Checked())
            continue;
        const QString detalle = it->SubItems(2);
        // Only unreturned sales are handled: cash sales on either list, credit sales only on the
        // statement. Any other checked row is skipped.
        const bool contado = detalle == QLatin1String("Factura contado");
        const bool credito = estado && detalle == QStringLiteral("Factura crédito");
        if (!contado && !credito)
            continue;
        Cuentas::Devolucion d;
        d.notaCredito = credito;
        const QDateTime ahora = Clock::now();
        d.fecha = ahora.toString(QStringLiteral("dd/MM/yyyy"));
        d.hora = ahora.toString(QStringLiteral("HH:mm"));
        d.fechaVenta = it->Text();
        d.horaVenta = it->SubItems(1);
        // The columns differ by list. The sale id is cell 7 on the statement and cell 5 on the
        // cash list.
        d.idVenta = it->SubItems(estado ? 7 : 5);
        d.idCliente = idCliente;
        // A statement credit row reading "100,00 | 0,00 | 100,00" in cells 4 to 6 gives its total
        // from cell 6. A statement cash row gives it from cell 5, and the cash list from cell 4.
        d.total = estado ? it->SubItems(credito ? 6 : 5) : it->SubItems(4);
        try {
            if (Cuentas::RegistrarDevolucion(d) == Cuentas::ResultadoDevolucion::YaDevuelta) {
                // Returned meanwhile from another running copy: nothing stored for it.
                MsgBox(QStringLiteral("La venta %1 - %2 - %3 no se devolvió: ya había sido devuelta desde otra "
                                      "copia del programa.")
                           .arg(d.fechaVenta, d.horaVenta, detalle),
                       vbExclamation);
                continue;
            }
        } catch (const RuntimeError& e) {
            // Nothing of this return is stored (or, when the store cannot tell,
            // the reload shows what is); the returns before it are. The list is
            // reloaded so that it shows what is stored.
            const Resultado r = Resultado::De(e);
            MsgBox(r.Texto(QStringLiteral("se registró la devolución de %1 - %2 - %3").arg(d.fechaVenta, d.horaVenta, detalle)),
                   r.estado() == Resultado::Incierto ? vbCritical : vbExclamation);
            // The remaining checked rows are not attempted. The returns stored before this one
            // stay, and salirDeDevolucion reloads the list.
            break;
        }
        // Each stored return gets its own question about printing its voucher.
        if (MsgBox(QStringLiteral("Desea imprimir el comprobante?\n%1 - %2 - %3").arg(d.fechaVenta, d.horaVenta, detalle),
                   vbYesNo | vbQuestion | vbDefaultButton1)
            == vbYes) {
            ImprimirTicketAvisando(credito ? QStringLiteral("Nota de crédito") : QStringLiteral("Devolución Contado"),
                                   estado ? std::optional<QString>(nombre) : std::nullopt,
                                   CuerpoTicket::comprobante(d.fechaVenta, d.horaVenta, detalle, d.total),
                                   QStringLiteral("el comprobante"),
                                   credito ? QStringLiteral("La nota de crédito quedó registrada.")
                                           : QStringLiteral("La devolución quedó registrada."));
        }
    }
    // Return mode ends and the list is reloaded, whether or not every return was stored.
    salirDeDevolucion(false);
}

void frmEstados::cmdCancelarDevolver_Click()
{
    salirDeDevolucion(true);
}

void frmEstados::salirDeDevolucion(bool cancelar)
{
    ListView* lv = LVEstado->Visible() ? LVEstado : LVEstadoContado->Visible() ? LVEstadoContado : nullptr;
    if (!lv) {
        if (cancelar)
            Form_Resize();
        return;
    }
    if (cancelar) {
        // On cancel, every check is cleared before the list is reloaded.
        ListItemsCollection& filas = lv->ListItems();
        for (int i = 1; i <= filas.Count(); ++i)
            filas.Item(i)->setChecked(false);
    }
    // (return mode begun on the statement may have gone on to the cash list
    // through the main window's return command)
    for (ListView* l : {LVEstado, LVEstadoContado}) {
        l->setCheckboxes(false);
        l->ColumnHeaders().Item(1)->setWidth(960);
        // Column 3 takes the width left over: the window width minus 5870 on the statement or 3250
        // on the cash list, clamped at 0. A 9000-wide window gives 3130 on the statement.
        l->ColumnHeaders().Item(3)->setWidth(qMax(0, Width() - (l == LVEstado ? 5870 : 3250)));
    }
    cmdImprimir->setEnabled(true);
    cmdEliminar->setEnabled(true);
    cmdRecibo->setEnabled(true);
    frCont1->setEnabled(true);
    cmdCaja->setEnabled(true);
    cmdContado->setEnabled(true);
    cmdCliente->setEnabled(true);
    cmdContinuarDev->setVisible(false);
    cmdCancelarDevolver->setVisible(false);
    cmdDevolucion->setEnabled(true);
    // (the customer shown, whatever the picker was left on)
    if (lv == LVEstado) {
        // The statement is reloaded from the captions of the customer shown, not from the picker's
        // selection.
        CargarEstado(lblIdCliente->Caption(), lblCliente->Caption());
    } else {
        // The cash list is reloaded through the same path as its own command.
        cmdContado_Click();
    }
    if (cancelar)
        Form_Resize();
}

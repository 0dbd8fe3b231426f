// Sale type, final consumer, emission of the sale and the new-sale command.
#include "sales/frmVentas.h"

#include <QHash>
#include <QSet>

#include "data/Acto.h"
#include "data/frmBases.h"
#include "invoice_designer/ImpresionFactura.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Numbers.h"
#include "platform/system/RuntimeError.h"
#include "core/RegistroVenta.h"

// The sale type lives only in which of the two marks is visible: cash while shVContado shows,
// credit otherwise.
bool frmVentas::EsContado() const
{
    return shVContado->Visible();
}

void frmVentas::cmdVContado_Click()
{
    shVContado->setVisible(true);
    shVCredito->setVisible(false);
}

void frmVentas::cmdVCredito_Click()
{
    // A credit sale needs a chosen customer. Either way the focus goes to the customer button.
    if (!lblCliente->Caption().isEmpty()) {
        shVCredito->setVisible(true);
        shVContado->setVisible(false);
    } else {
        MsgBox("Debe seleccionar un cliente.", vbInformation);
    }
    cmdCliente->SetFocus();
}

void frmVentas::chkFinal_Click()
{
    // Ticking the box while a customer with a fiscal id is chosen drops that customer and returns
    // to a cash sale.
    if (chkFinal->Value() == vbChecked && !lblRUC->Caption().isEmpty()) {
        lblCliente->setCaption("");
        lblRUC->setCaption("");
        lblIdCliente->setCaption("");
        cmdVContado_Click();
    } else if (chkFinal->Value() == vbUnchecked && lblRUC->Caption().isEmpty()) {
        // A sale without a fiscal id is always a final-consumer sale.
        chkFinal->setValue(vbChecked);
    }
    // Totals follow the box, because the customer's fiscal id can change them.
    CalcularTotales();
}

void frmVentas::txtNumComp_GotFocus()
{
    txtNumComp->setBackColor(EntryFocusColor());
    txtNumComp->SelectAll();
}

void frmVentas::txtNumComp_LostFocus()
{
    txtNumComp->setBackColor(EntryLeaveColor());
}

void frmVentas::cmdEmitir_Click()
{
    // The checks run in order: at least one line, then a seller, then the user's confirmation.
    // Each refusal stops the emission.
    if (LVDetalle->ListItems().Count() == 0) {
        MsgBox("Debe agregar al menos un artículo a la lista.", vbInformation);
        FocoBusqueda();
        return;
    }
    // ListIndex is negative when no seller is chosen, including when the list is empty.
    if (cboxVendedores->ListIndex() < 0) {
        MsgBox("Debe seleccionar un vendedor.", vbOKOnly);
        cboxVendedores->SetFocus();
        return;
    }
    if (MsgBox("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1) != vbYes)
        return;

    // A line whose article is no longer in the list is skipped. The rows of
    // the sold articles are found in one pass over the list.
    QSet<QString> idsLineas;
    QHash<QString, ListItem*> filasVendidas;
    for (int i = 1; i <= LVDetalle->ListItems().Count(); ++i)
        idsLineas.insert(LVDetalle->ListItems().Item(i)->cell(5));
    // Each article's row is found by its id in column 6. The loop stops once every line's id has a
    // row, so two lines whose articles come first stop it after two rows.
    for (int j = 1; j <= LVArticulos->ListItems().Count() && filasVendidas.size() < idsLineas.size(); ++j) {
        ListItem* fila = LVArticulos->ListItems().Item(j);
        if (idsLineas.contains(fila->cell(6)))
            filasVendidas.insert(fila->cell(6), fila);
    }
    VentaARegistrar v;
    v.fecha = lblFecha->Caption();
    v.hora = lblHora->Caption();
    // A sale without a customer stores customer id "0".
    v.idCliente = lblCliente->Caption().isEmpty() ? QStringLiteral("0") : lblIdCliente->Caption();
    v.tipo = EsContado() ? QStringLiteral("Contado") : QStringLiteral("Credito");
    v.descripcion = EsContado() ? QStringLiteral("Factura contado") : QStringLiteral("Factura crédito");
    v.subtotal = lblSubTotal->Caption();
    v.iva = lblIVA->Caption();
    // The stored total is the discounted one shown in lblDescuento. For example, $ 243,45 less 10
    // % stores $ 219,11.
    v.total = lblDescuento->Caption();
    v.numComp = txtNumComp->Text();
    v.idVendedor = QString::number(cboxVendedores->ItemData(cboxVendedores->ListIndex()));
    for (int i = 1; i <= LVDetalle->ListItems().Count(); ++i) {
        ListItem* linea = LVDetalle->ListItems().Item(i);
        if (filasVendidas.contains(linea->cell(5)))
            v.lineas.push_back({linea->cell(5), linea->cell(3)});
    }
    try {
        // RegistrarVenta reports failure as a RuntimeError. The catch below returns with the lines
        // still on screen.
        RegistrarVenta(v);
    } catch (const RuntimeError& e) {
        // Uncertain: the files could not be read back after a failed commit;
        // the sale stays on screen and the user checks before trying again.
        MsgBox(Resultado::De(e).Texto(QStringLiteral("se registró la venta")), vbCritical);
        return;
    }

    // The list shows the stock of the sold articles as stored now; the other
    // rows have not changed.
    MostrarStockGuardado(filasVendidas.values());

    // The print question comes only after the sale is stored, and it reads the screen before
    // LimpiarVenta clears it.
    if (MsgBox("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1) == vbYes)
        ImprimirVentaEnFacturaActual(VentaParaImprimir());
    MsgBox("La venta se realizó con exito.", vbInformation);
    LimpiarVenta();
}

// Each sold row is looked up by primary key, and its stock column and colour are set from the
// stored record. A row no longer stored is skipped.
void frmVentas::MostrarStockGuardado(const QList<ListItem*>& filas)
{
    try {
        frmBases& b = frmBases::instance();
        Recordset& arts = b.datArticulos.Recordset();
        for (ListItem* fila : filas) {
            arts.setIndex("primarykey");
            arts.Seek("=", fila->cell(6));
            if (arts.NoMatch())
                continue;
            fila->setSubItems(3, b.camArtStock.Text());
            PintarStock(fila);
        }
    } catch (const RuntimeError&) {
        // The stored sale stands; a list that cannot be read keeps its figures.
    }
}

// Resets the window for the next sale. It keeps the voucher number and the discount, and the
// article list is not read again.
void frmVentas::LimpiarVenta()
{
    if (LVArticulos->ListItems().Count() > 0)
        LVArticulos->setSelectedItem(LVArticulos->ListItems().Item(1));
    txtCantidad->setText("1");
    LVDetalle->ListItems().Clear();
    CalcularTotales();
    cmdQuitar->setEnabled(false);
    lblCliente->setCaption("");
    lblRUC->setCaption("");
    lblIdCliente->setCaption("");
    cmdVContado_Click();
    // The box is set only when it is unticked.
    if (chkFinal->Value() != vbChecked)
        chkFinal->setValue(vbChecked);
    // The first seller is chosen again when there is one.
    if (cboxVendedores->ListCount() > 0)
        cboxVendedores->setListIndex(0);
    FocoBusqueda();
}

// Unlike LimpiarVenta, this asks first with "No" as the default, reads the article list again, and
// lays the window out afresh.
void frmVentas::cmdNuevo_Click()
{
    if (MsgBox("Está seguro de querer comenzar una nueva venta?", vbQuestion | vbYesNo | vbDefaultButton2) != vbYes)
        return;
    CargarArticulos();
    txtCantidad->setText("1");
    LVDetalle->ListItems().Clear();
    CalcularTotales();
    cmdQuitar->setEnabled(false);
    lblCliente->setCaption("");
    lblRUC->setCaption("");
    lblIdCliente->setCaption("");
    cmdVContado_Click();
    Layout();
    CalcularTotales();
    LVArticulos->SetFocus();
}

// Copies what the screen shows into the print record, so it must run before the screen is cleared.
// Customer fields stay empty without a customer.
VentaImpresa frmVentas::VentaParaImprimir() const
{
    VentaImpresa v;
    if (!lblCliente->Caption().isEmpty()) {
        v.idCliente = lblIdCliente->Caption();
        v.cliNombre = lblCliente->Caption();
        v.cliIdFiscal = lblRUC->Caption();
    }
    v.cliCFinal = chkFinal->Value() == vbChecked ? QStringLiteral("Sí") : QStringLiteral("No");
    v.nComprobante = txtNumComp->Text();
    v.tipoComprobante = EsContado() ? QStringLiteral("Factura contado") : QStringLiteral("Factura crédito");
    v.fecha = lblFecha->Caption();
    v.hora = lblHora->Caption();
    for (int i = 1; i <= LVDetalle->ListItems().Count(); ++i) {
        const ListItem* l = LVDetalle->ListItems().Item(i);
        // Columns 0 to 4 of a line hold code, name, price, quantity and subtotal.
        v.lineas.push_back({l->cell(0), l->cell(1), l->cell(2), l->cell(3), l->cell(4)});
    }
    v.vendedor = cboxVendedores->Text();
    v.descuento = txtDescuento->Text();
    v.subtotal = lblSubTotal->Caption();
    v.impuesto1 = lblIVA->Caption();
    if (lblImpPersonalizado->Visible())
        v.impuesto2 = lblImpPersonalizado->Caption();
    v.total = lblTotal->Caption();
    v.totalDesc = lblDescuento->Caption();
    return v;
}

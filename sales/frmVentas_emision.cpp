// Sale type, final consumer, emission of the sale and the new-sale command.
#include "sales/frmVentas.h"

#include <QSet>

#include "data/frmBases.h"
#include "invoice_designer/ImpresionFactura.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Numbers.h"
#include "platform/system/RuntimeError.h"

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
    if (chkFinal->Value() == vbChecked && !lblRUC->Caption().isEmpty()) {
        lblCliente->setCaption("");
        lblRUC->setCaption("");
        lblIdCliente->setCaption("");
        cmdVContado_Click();
    } else if (chkFinal->Value() == vbUnchecked && lblRUC->Caption().isEmpty()) {
        // A sale without a fiscal id is always a final-consumer sale.
        chkFinal->setValue(vbChecked);
    }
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
    if (LVDetalle->ListItems().Count() == 0) {
        MsgBox("Debe agregar al menos un artículo a la lista.", vbInformation);
        FocoBusqueda();
        return;
    }
    if (cboxVendedores->ListIndex() < 0) {
        MsgBox("Debe seleccionar un vendedor.", vbOKOnly);
        cboxVendedores->SetFocus();
        return;
    }
    if (MsgBox("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1) != vbYes)
        return;

    // The sale row and every stock change are one transaction: either all
    // of them are stored or none.
    frmBases& b = frmBases::instance();
    try {
        b.BeginTrans();
        try {
            Recordset& ventas = b.datVentas.Recordset();
            ventas.AddNew();
            b.camVentFecha.setText(lblFecha->Caption());
            b.camVentHora.setText(lblHora->Caption());
            b.camVentIdCliente.setText(lblCliente->Caption().isEmpty() ? QStringLiteral("0") : lblIdCliente->Caption());
            b.camVentTipo.setText(EsContado() ? QStringLiteral("Contado") : QStringLiteral("Credito"));
            b.camVentDescripcion.setText(EsContado() ? QStringLiteral("Factura contado") : QStringLiteral("Factura crédito"));
            b.camVentSubtotal.setText(lblSubTotal->Caption());
            b.camVentIVA.setText(lblIVA->Caption());
            b.camVentTotal.setText(lblDescuento->Caption());
            b.camVentNumComp.setText(txtNumComp->Text());

            const QString vendedor = cboxVendedores->Text();
            Recordset& vend = b.datVendedores.Recordset();
            if (vend.RecordCount() != 0) {
                vend.MoveFirst();
                vend.MoveNext();
                vend.MoveFirst();
                const long n = vend.RecordCount();
                for (long i = 0; i < n; ++i) {
                    if (b.camVenCodigo.Text() + " - " + b.camVenNombre.Text() == vendedor) {
                        b.camVentidOperador.setText(b.camVenId.Text());
                        break;
                    }
                    vend.MoveNext();
                }
            }
            b.datVentas.Refresh();

            // Stock: the stored figure less the quantity sold, so a sale made
            // meanwhile from another copy of the program is kept.
            Recordset& arts = b.datArticulos.Recordset();
            // A line whose article is no longer in the list is skipped.
            QSet<QString> idsLineas, idsEnLista;
            for (int i = 1; i <= LVDetalle->ListItems().Count(); ++i)
                idsLineas.insert(LVDetalle->ListItems().Item(i)->cell(5));
            for (int j = 1; j <= LVArticulos->ListItems().Count() && idsEnLista.size() < idsLineas.size(); ++j) {
                const QString& id = LVArticulos->ListItems().Item(j)->cell(6);
                if (idsLineas.contains(id))
                    idsEnLista.insert(id);
            }
            for (int i = 1; i <= LVDetalle->ListItems().Count(); ++i) {
                ListItem* linea = LVDetalle->ListItems().Item(i);
                const QString id = linea->cell(5);
                if (!idsEnLista.contains(id))
                    continue;
                arts.setIndex("primarykey");
                arts.Seek("=", id);
                if (arts.NoMatch())
                    continue;
                const double stock = Val(b.camArtStock.Text()) - Val(linea->cell(3));
                b.camArtStock.setText(CStr(stock));
                arts.storePending();
            }
            b.CommitTrans();
        } catch (...) {
            b.Rollback();
            throw;
        }
    } catch (const RuntimeError& e) {
        // Uncertain: the files could not be read back after a failed commit;
        // the sale stays on screen and the user checks before trying again.
        if (e.Number() == DbErr::CommitUncertain)
            MsgBox("No se pudo confirmar el registro de la venta.\n" + e.Description(), vbCritical);
        else
            MsgBox("No se pudo registrar la venta. No se guardó ningún dato de ella.\n" + e.Description(), vbCritical);
        return;
    }

    if (MsgBox("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1) == vbYes)
        ImprimirVentaEnFacturaActual(VentaParaImprimir());
    MsgBox("La venta se realizó con exito.", vbInformation);
    LimpiarVenta();
}

void frmVentas::LimpiarVenta()
{
    CargarArticulos();
    txtCantidad->setText("1");
    LVDetalle->ListItems().Clear();
    CalcularTotales();
    cmdQuitar->setEnabled(false);
    lblCliente->setCaption("");
    lblRUC->setCaption("");
    lblIdCliente->setCaption("");
    cmdVContado_Click();
    if (chkFinal->Value() != vbChecked)
        chkFinal->setValue(vbChecked);
    if (cboxVendedores->ListCount() > 0)
        cboxVendedores->setListIndex(0);
    FocoBusqueda();
}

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

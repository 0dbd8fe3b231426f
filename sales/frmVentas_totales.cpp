// The totals frame and the discount box.
#include "sales/frmVentas.h"

#include "data/frmBases.h"
#include "platform/forms/Keys.h"
#include "core/CalculoVenta.h"

// Recomputes every total from the detail list and the tax settings each time it is called, so a
// change in options shows at the next recalculation.
void frmVentas::CalcularTotales()
{
    frmBases& b = frmBases::instance();
    ImpuestoVenta imp{b.camImpUtilizar.Text(), b.camImpNombre.Text(), b.camImpPorcentaje.Text(),
                      b.camImpSobreIVA.Text(), b.camImpExisteIFiscal.Text()};

    if (imp.utilizar == "Si") {
        lblImpPersonalizado1->setCaption(imp.nombre);
        lblImpPersonalizado1->setVisible(true);
        lblImpPersonalizado->setVisible(true);
    } else {
        lblImpPersonalizado1->setVisible(false);
        lblImpPersonalizado->setVisible(false);
    }
    // The custom tax label is reset to zero first and gets the tax amount only when
    // t.impuestoAplica, so in every other case it shows zero, whether visible or hidden.
    lblImpPersonalizado->setCaption(Importe(0));

    std::vector<LineaImportes> lineas;
    const int n = LVDetalle->ListItems().Count();
    lineas.reserve(n);
    // ListItems counts from 1; cells 4 and 6 of each row are the two amounts that
    // CalcularTotalesVenta takes for a line.
    for (int i = 1; i <= n; ++i) {
        ListItem* l = LVDetalle->ListItems().Item(i);
        lineas.push_back({l->cell(4), l->cell(6)});
    }
    const TotalesVenta t = CalcularTotalesVenta(lineas, imp, lblRUC->Caption(), txtDescuento->Text(), b.Reg_Moneda);

    lblSubTotal->setCaption(Importe(t.subtotal));
    lblIVA->setCaption(Importe(t.iva));
    if (t.impuestoAplica)
        lblImpPersonalizado->setCaption(Importe(t.impuesto));
    lblTotal->setCaption(Importe(t.total));
    lblDescuento->setCaption(Importe(t.conDescuento));
}

void frmVentas::txtDescuento_GotFocus()
{
    // Strips the suffix that LostFocus adds, so only the number is edited.
    txtDescuento->setText(QuitarSufijoDescuento(txtDescuento->Text()));
    txtDescuento->setBackColor(EntryFocusColor());
    txtDescuento->SelectAll();
}

void frmVentas::txtDescuento_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode == vbKeyReturn)
        SendTab();
}

void frmVentas::txtDescuento_KeyPress(int& keyAscii)
{
    // Only digits and Backspace pass; any other key is swallowed by setting keyAscii to 0, so
    // typing cannot enter a sign or a decimal point.
    if ((keyAscii < '0' || keyAscii > '9') && keyAscii != vbKeyBack)
        keyAscii = 0;
}

void frmVentas::txtDescuento_LostFocus()
{
    // The normalized value gets the " %" suffix back, and the totals are recomputed so the
    // discount label follows the new value.
    txtDescuento->setText(NormalizarDescuento(txtDescuento->Text()) + " %");
    txtDescuento->setBackColor(EntryLeaveColor());
    CalcularTotales();
}

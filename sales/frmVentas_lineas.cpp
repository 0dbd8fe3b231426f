// The sale's lines: adding the selected article, removing a line, and the
// quantity box with its spinner.
#include "sales/frmVentas.h"

#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Numbers.h"
#include "core/CalculoVenta.h"

namespace {

// Columns of LVArticulos and LVDetalle that the lines use.
enum { artNombre = 2, artStock = 3, artPrecio = 4, artIva = 5, artId = 6 };
// Column indexes used with cell(). Detail column 5 holds the article id that ties a line to its
// article row.
enum { detNombre = 1, detPrecio = 2, detCantidad = 3, detSubtotal = 4, detIdArticulo = 5, detIva = 6 };

// The currency text that amounts are read with.
QString moneda() { return frmBases::instance().Reg_Moneda; }

} // namespace

// The quantity column narrows to 700 and shortens its header when there are more lines than
// LVDetalle's height shows.
void frmVentas::AjustarColumnaCantidad()
{
    ColumnHeader* col = LVDetalle->ColumnHeaders().Item(4);
    if (FilasVisibles(LVDetalle->Height()) < LVDetalle->ListItems().Count()) {
        col->setWidth(700);
        col->setText("Cant.");
    } else {
        col->setWidth(945);
        col->setText("Cantidad");
    }
}

void frmVentas::cmdAgregar_Click()
{
    ListItem* art = LVArticulos->SelectedItem();
    if (!art)
        return;
    // A price the list could not read (past the amounts' range) is shown
    // empty: that article is not sold at a made-up price.
    if (art->cell(artPrecio).isEmpty()) {
        MsgBox(QStringLiteral("No se puede vender el artículo «%1» (código %2): su precio guardado no se puede leer, porque supera "
                              "el máximo de los importes que maneja el programa (9999999999999,99).\n"
                              "Corrija su precio en la ventana de artículos.")
                   .arg(art->cell(artNombre), art->Text()),
               vbExclamation);
        return;
    }
    // Enter in an emptied quantity box adds one, as leaving the box would.
    if (txtCantidad->Text().isEmpty())
        txtCantidad->setText("1");
    const QString q = txtCantidad->Text();
    // The box has already been checked by txtCantidad_Change, so Val reads a whole number from 1
    // to 9999.
    const double cantidad = Val(q);
    const QString id = art->cell(artId);
    const double precioArt = LeerImporteOCero(art->cell(artPrecio), moneda());
    // The VAT cell holds a percentage. For example, 21 becomes 0.21.
    const double tasa = TasaDeCelda(art->cell(artIva)) / 100;

    ListItem* linea = nullptr;
    // The same article added twice merges into its existing line instead of making a new one.
    for (int i = 1; i <= LVDetalle->ListItems().Count(); ++i) {
        ListItem* l = LVDetalle->ListItems().Item(i);
        if (l->cell(detIdArticulo) == id) {
            linea = l;
            break;
        }
    }

    if (linea) {
        LVDetalle->setSelectedItem(linea);
        linea->EnsureVisible();
        // The line's total quantity drives both amounts. For example, three adds of A002 at 0,40
        // give 3 × 0,40 = $ 1,20 and 0,40 × 0,21 × 3 = 0,252, shown as $ 0,25.
        const double nueva = Val(linea->cell(detCantidad)) + cantidad;
        linea->setSubItems(detCantidad, CStr(nueva));
        // The stock shown drops at once and may go below zero. The stored stock changes only when
        // the sale is emitted.
        art->setSubItems(artStock, CStr(Val(art->cell(artStock)) - cantidad));
        PintarStock(art);
        linea->setSubItems(detSubtotal, Importe(LeerImporteOCero(linea->cell(detPrecio), moneda()) * nueva));
        linea->setSubItems(detIva, Importe(precioArt * tasa * nueva));
        CalcularTotales();
        cmdQuitar->setEnabled(true);
        txtCantidad->setText("1");
    } else {
        // A new line's text is the article's code.
        linea = LVDetalle->ListItems().Add(art->Text());
        linea->setSubItems(detNombre, art->cell(artNombre));
        linea->setSubItems(detPrecio, art->cell(artPrecio));
        linea->setSubItems(detCantidad, q);
        art->setSubItems(artStock, CStr(Val(art->cell(artStock)) - cantidad));
        PintarStock(art);
        linea->setSubItems(detSubtotal, Importe(LeerImporteOCero(linea->cell(detPrecio), moneda()) * cantidad));
        linea->setSubItems(detIdArticulo, id);
        linea->setSubItems(detIva, Importe(precioArt * tasa * cantidad));
        CalcularTotales();
        cmdQuitar->setEnabled(true);
        txtCantidad->setText("1");
        AjustarColumnaCantidad();
        // The new line is the last one, so it is selected and scrolled into view.
        ListItem* ultima = LVDetalle->ListItems().Item(LVDetalle->ListItems().Count());
        LVDetalle->setSelectedItem(ultima);
        ultima->EnsureVisible();
    }
    txtBuscar->setText("");
    FocoBusqueda();
}

void frmVentas::cmdQuitar_Click()
{
    ListItem* linea = LVDetalle->SelectedItem();
    if (!linea)
        return;
    if (MsgBox("Está seguro de querer quitar artículo de la lista?", vbQuestion | vbYesNo | vbDefaultButton2) == vbYes) {
        const QString id = linea->cell(detIdArticulo);
        for (int i = 1; i <= LVArticulos->ListItems().Count(); ++i) {
            ListItem* art = LVArticulos->ListItems().Item(i);
            if (art->cell(artId) == id) {
                // Removing a line gives its quantity back to the stock shown. Only the number
                // changes; the colour is not repainted.
                art->setSubItems(artStock, CStr(Val(art->cell(artStock)) + Val(linea->cell(detCantidad))));
                break;
            }
        }
        LVDetalle->ListItems().Remove(linea->Index());
    }
    // Totals are recomputed even when the user answers No.
    CalcularTotales();
    if (LVDetalle->ListItems().Count() == 0)
        cmdQuitar->setEnabled(false);
    LVArticulos->SetFocus();
}

void frmVentas::cmdAgregar_MouseIn(int /*shift*/)
{
    if (MainLink* m = mainLink())
        m->SetPanelText("separador", "");
}

void frmVentas::cmdAgregar_MouseOut(int /*shift*/)
{
    if (MainLink* m = mainLink())
        m->SetPanelText("separador", "");
}

void frmVentas::LVDetalle_DblClick()
{
    if (LVDetalle->ListItems().Count() > 0)
        cmdQuitar_Click();
}

void frmVentas::LVDetalle_KeyDown(int keyCode, int /*shift*/)
{
    if (keyCode == vbKeyDelete && LVDetalle->ListItems().Count() > 0)
        cmdQuitar_Click();
}

void frmVentas::LVDetalle_GotFocus()
{
    // An empty list passes the focus on, since there is no line to select.
    if (LVDetalle->ListItems().Count() == 0)
        SendTab();
}

void frmVentas::txtCantidad_KeyPress(int& keyAscii)
{
    // Only digits and Backspace reach the box.
    if ((keyAscii < '0' || keyAscii > '9') && keyAscii != vbKeyBack)
        keyAscii = 0;
}

void frmVentas::txtCantidad_KeyDown(int& keyCode, int /*shift*/)
{
    // Keys that m_cantidad.Paso turns down end the handler here.
    if (!m_cantidad.Paso(keyCode))
        return;
    if (keyCode == vbKeyReturn)
        cmdAgregar_Click();
    m_cantidad.CajaCambiada();
}

void frmVentas::txtCantidad_Change()
{
    // Only a whole number from 1 to 9999 may stay in the box; it may be
    // empty while the user types (leaving it, or adding, makes it 1).
    const QString t = txtCantidad->Text();
    if (t.isEmpty())
        return;
    // Text that NormalizarCantidad would change, such as "x99999" or "2,5", is replaced by 1. The
    // spinner holds the quantity negated (3 is shown as -3), so -1 matches the 1.
    if (NormalizarCantidad(t) != t) {
        FSB1->setValue(-1);
        txtCantidad->setText("1");
        return;
    }
    m_cantidad.CajaCambiada();
}

void frmVentas::txtCantidad_GotFocus()
{
    txtCantidad->setBackColor(EntryFocusColor());
    txtCantidad->SelectAll();
}

void frmVentas::txtCantidad_LostFocus()
{
    // Leaving the box empty makes it 1, the same as an Enter in an empty box does.
    if (txtCantidad->Text().isEmpty())
        txtCantidad->setText("1");
    txtCantidad->setBackColor(EntryLeaveColor());
}

void frmVentas::FSB1_Change()
{
    // The arrows change the box through m_cantidad, and the focus returns to the box.
    m_cantidad.FlechasCambiadas();
    txtCantidad->SetFocus();
}

// The article list of the sale window and its find-next search.
#include "sales/frmVentas.h"

#include <QHash>

#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Numbers.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Ocupado.h"
#include "core/ArticulosCalculo.h"
#include "core/CalculoVenta.h"
#include "ui/BuscarSiguiente.h"
#include "core/LeerFilas.h"

namespace {

// Search modes: the caption of cmdBuscar and the column it searches.
struct ModoArticulo { const char* key; const char* caption; int column; };
constexpr ModoArticulo kModosArticulo[] = {
    {"barras", "Código de barras", 1},
    {"codigo", "Buscar por código", 0},
    {"articulo", "Buscar por artículo", 2},
};

} // namespace

void frmVentas::PintarStock(ListItem* row)
{
    row->ListSubItems(3).setForeColor(Articulos::ColorStock(row->SubItems(3)));
}

void frmVentas::CargarArticulos()
{
    CursorOcupado ocupado;
    LVArticulos->ListItems().Clear();
    try {
        frmBases& b = frmBases::instance();
        // The VAT rate of each type: the first row of Iva with that id.
        QHash<QByteArray, QByteArray> tasas;
        LeerFilas(b.datIVA, [&] {
            const QByteArray id = b.camIVAId.Text().toUtf8();
            if (!tasas.contains(id))
                tasas.insert(id, (b.camIVAPorcentaje.Text() + "%").toUtf8());
        });
        const QString regDecimal = b.Reg_Decimal, regMoneda = b.Reg_Moneda;
        const NumberRegion region = CurrentNumberRegion();
        // Only the columns the list shows, from the stored bytes straight
        // into the rows: code, bar code, name, stock, price, VAT rate, id and
        // VAT type; the price is written as an amount, the stock coloured.
        ListRows filas(*LVArticulos);
        try {
            b.datArticulos.Recordset().readColumns(
                {b.camArtCodigo.DataField(), b.camArtCodBarras1.DataField(), b.camArtNombre.DataField(),
                 b.camArtStock.DataField(), b.camArtSubtotal.DataField(), b.camArtId.DataField(),
                 b.camArtIdTipoIVA.DataField()},
                [&](const QByteArrayView* c) {
                    // A stored price past the amounts' range (a row another
                    // tool or an older backup wrote) is shown empty, as the
                    // article window shows it; the article is refused when
                    // added, and the rows after it are listed.
                    QByteArray precio;
                    try {
                        precio = FormatearImporte(QString::fromUtf8(c[4]), true, regDecimal, regMoneda, region).toUtf8();
                    } catch (const RuntimeError&) {
                    }
                    // (the type's bytes looked up as they are, without a copy)
                    const QByteArray tasa = tasas.value(QByteArray::fromRawData(c[6].data(), c[6].size()));
                    const QByteArrayView celdas[] = {c[0], c[1], c[2], c[3], precio, tasa, c[5], c[6]};
                    filas.addUtf8(celdas, 8);
                    filas.setCellColor(3, Articulos::ColorStockGuardado(c[3]));
                });
        } catch (const RuntimeError&) {
            // A table that cannot be read leaves the rows read so far.
            LVArticulos->AddRows(std::move(filas));
            throw;
        }
        LVArticulos->AddRows(std::move(filas));
    } catch (const RuntimeError& e) {
        AvisarCargaFallida(e, QStringLiteral("artículos"));
    }
    MostrarIconoOrden(*LVArticulos);
    if (LVArticulos->ListItems().Count() > 0)
        LVArticulos->setSelectedItem(LVArticulos->ListItems().Item(1));
}

void frmVentas::cmdBuscar_Click()
{
    const QString texto = txtBuscar->Text();
    if (texto.isEmpty()) {
        FocoBusqueda();
        return;
    }
    const ModoArticulo* modo = nullptr;
    for (const auto& m : kModosArticulo)
        if (cmdBuscar->Caption() == QString::fromUtf8(m.caption))
            modo = &m;
    OpcionesBusqueda op;
    op.avisarFin = true;
    if (modo)
        op.columnas = {modo->column};
    if (BuscarSiguiente(*LVArticulos, PosBusqueda, texto, op)) {
        if (modo->column == 1)
            cmdAgregar->SetFocus();
        else
            txtBuscar_GotFocus();
        return;
    }
    // The focus goes to the list, also when the search box did not hold it
    // (the search ran from the button).
    txtBuscar_LostFocus();
    LVArticulos->SetFocus();
}

void frmVentas::txtBuscar_Change()
{
    PosBusqueda = 1;
}

void frmVentas::txtBuscar_GotFocus()
{
    txtBuscar->setBackColor(EntryFocusColor());
    txtBuscar->SelectAll();
}

void frmVentas::txtBuscar_LostFocus()
{
    txtBuscar->setBackColor(EntryLeaveColor());
}

void frmVentas::txtBuscar_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode == vbKeyReturn)
        cmdBuscar_Click();
}

void frmVentas::txtBuscar_KeyPress(int& keyAscii)
{
    if (keyAscii == 13)
        keyAscii = 0;
}

void frmVentas::tbrControles_ButtonClick(const QString& key)
{
    if (key != "buscar")
        return;
    // The button is pressed exactly while the search box shows.
    ToolbarButton& b = tbrControles->Buttons("buscar");
    if (!txtBuscar->Visible()) {
        txtBuscar->setBackColor(EntryFocusColor());
        txtBuscar->setEnabled(true);
        cmdBuscar->setVisible(true);
        txtBuscar->setVisible(true);
        b.setValue(tbrPressed);
        txtBuscar->SetFocus();
    } else {
        txtBuscar->setText("");
        txtBuscar->setBackColor(QColor(192, 192, 192));
        txtBuscar->setVisible(false);
        cmdBuscar->setVisible(false);
        txtBuscar->setEnabled(false);
        b.setValue(tbrUnpressed);
    }
}

void frmVentas::tbrControles_ButtonMenuClick(const QString& menuKey)
{
    for (const auto& m : kModosArticulo)
        if (menuKey == QLatin1String(m.key))
            cmdBuscar->setCaption(QString::fromUtf8(m.caption));
    txtBuscar->setEnabled(true);
    cmdBuscar->setEnabled(true);
    tbrControles->Buttons("buscar").setValue(tbrPressed);
    txtBuscar->setBackColor(EntryFocusColor());
    cmdBuscar->setVisible(true);
    txtBuscar->setVisible(true);
    txtBuscar->SetFocus();
}

void frmVentas::LVArticulos_ColumnClick(int column)
{
    OrdenarColumna(*LVArticulos, column);
}

void frmVentas::LVArticulos_DblClick()
{
    cmdAgregar_Click();
}

void frmVentas::LVArticulos_KeyDown(int keyCode, int /*shift*/)
{
    if (keyCode == vbKeyReturn)
        txtCantidad->SetFocus();
}

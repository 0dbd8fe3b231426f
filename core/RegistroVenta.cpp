/*
 * Adds one Ventas row and lowers the stored stock of each sold article, all under one Transaccion
 * confirmed last, and returns the new row's id.
 */
#include "core/RegistroVenta.h"

#include "data/Acto.h"
#include "data/Transaccion.h"
#include "data/frmBases.h"
#include "platform/system/Numbers.h"

QString RegistrarVenta(const VentaARegistrar& v)
{
    frmBases& b = frmBases::instance();
    Transaccion t(b);

    Recordset& ventas = b.datVentas.Recordset();
    ventas.AddNew();
    // The id is read right after AddNew, so it is the new row's.
    const QString id = ventas.Fields(QStringLiteral("id"));
    b.camVentFecha.setText(v.fecha);
    b.camVentHora.setText(v.hora);
    b.camVentIdCliente.setText(v.idCliente);
    b.camVentTipo.setText(v.tipo);
    b.camVentDescripcion.setText(v.descripcion);
    b.camVentSubtotal.setText(v.subtotal);
    b.camVentIVA.setText(v.iva);
    b.camVentTotal.setText(v.total);
    b.camVentNumComp.setText(v.numComp);
    // The seller is written only when given and found in Vendedores; otherwise idoperador stays
    // empty.
    if (!v.idVendedor.isEmpty() && SituarEnId(b.datVendedores, v.idVendedor))
        b.camVentidOperador.setText(v.idVendedor);
    b.datVentas.Refresh();

    Recordset& arts = b.datArticulos.Recordset();
    for (const VentaARegistrar::Linea& l : v.lineas) {
        // Reset for each line so every Seek goes by primary key.
        arts.setIndex(QStringLiteral("primarykey"));
        arts.Seek(QStringLiteral("="), l.idArticulo);
        if (arts.NoMatch())
            continue;
        // The stored stock less the quantity: "05" less "1" writes "4".
        b.camArtStock.setText(CStr(Val(b.camArtStock.Text()) - Val(l.cantidad)));
        arts.storePending();
    }
    t.Confirmar();
    return id;
}

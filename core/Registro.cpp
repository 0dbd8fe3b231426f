/*
 * Writes receipt and return rows into Ventas through the bound fields of the shared frmBases
 * instance, each inside a Transaccion whose Confirmar is the last step, so a throw before it
 * leaves the transaction unconfirmed. IrAVenta positions the Ventas recordset on a sale by primary
 * key, both to detect one already returned and to mark it.
 */
#include "core/Registro.h"

#include "data/Transaccion.h"
#include "data/frmBases.h"

namespace Cuentas {

namespace {

// Stands on the Ventas row of that id; false when there is none.
bool IrAVenta(const QString& id)
{
    Recordset& rs = frmBases::instance().datVentas.Recordset();
    // The index is set before each Seek so the lookup is by primary key.
    rs.setIndex(QStringLiteral("primarykey"));
    rs.Seek(QStringLiteral("="), id);
    return !rs.NoMatch();
}

}  // namespace

void RegistrarRecibo(const Recibo& recibo)
{
    frmBases& b = frmBases::instance();
    Transaccion t;
    b.datVentas.Recordset().AddNew();
    b.camVentFecha.setText(recibo.fecha);
    b.camVentHora.setText(recibo.hora);
    b.camVentDescripcion.setText(QStringLiteral("Recibo"));
    b.camVentIdCliente.setText(recibo.idCliente);
    b.camVentIVA.setText(QStringLiteral("0"));
    b.camVentTipo.setText(QStringLiteral("Recibo"));
    b.camVentTotal.setText(recibo.total);
    b.datVentas.Refresh();
    t.Confirmar();
}

ResultadoDevolucion RegistrarDevolucion(const Devolucion& d)
{
    frmBases& b = frmBases::instance();
    Transaccion t;
    const bool hayVenta = IrAVenta(d.idVenta);
    // A sale whose description already ends in "(D)" was returned before; nothing new is added.
    if (hayVenta && b.camVentDescripcion.Text().endsWith(QLatin1String("(D)"))) {
        b.datVentas.Refresh();
        return ResultadoDevolucion::YaDevuelta;
    }

    b.datVentas.Recordset().AddNew();
    b.camVentFecha.setText(d.fecha);
    b.camVentHora.setText(d.hora);
    const QString entre = d.fechaVenta + QStringLiteral(" - ") + d.horaVenta + QLatin1Char(')');
    // With fechaVenta "14/12/2026" and horaVenta "10:05" a cash return reads "Devolución contado
    // (14/12/2026 - 10:05)".
    b.camVentDescripcion.setText((d.notaCredito ? QStringLiteral("Nota de crédito (") : QStringLiteral("Devolución contado (")) + entre);
    b.camVentIdCliente.setText(d.idCliente);
    b.camVentIVA.setText(QStringLiteral("0"));
    b.camVentTipo.setText(d.notaCredito ? QStringLiteral("NotaCredito") : QStringLiteral("DevContado"));
    b.camVentTotal.setText(d.total);
    b.datVentas.Refresh();

    // AddNew moved the recordset off the sale, so it is sought again before marking; a sale not
    // found is returned without a mark.
    if (hayVenta && IrAVenta(d.idVenta)) {
        b.camVentDescripcion.setText(d.notaCredito ? QStringLiteral("Factura crédito (D)") : QStringLiteral("Factura contado (D)"));
    }
    b.datVentas.Refresh();
    t.Confirmar();
    return ResultadoDevolucion::Registrada;
}

}

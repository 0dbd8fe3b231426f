// The export command: the list of the open section, written to the file the
// user chooses (tools/Exportar.h).
#include "app/frmPrincipal.h"

#include <optional>

#include "accounts/frmEstados.h"
#include "articles/frmArticulos.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "tools/Exportar.h"

namespace {

// The list shown: the section menus are read in the order customers,
// articles, suppliers, accounts; a section whose window is not open gives none.
std::optional<Exportar::Origen> listaMostrada(const frmPrincipal& p)
{
    if (p.mnuClientes.Checked())
        return frmClientes::isLoaded() ? std::optional(Exportar::Origen{Exportar::Lista::Clientes, frmClientes::instance().LVClientes})
                                       : std::nullopt;
    if (p.mnuArticulos.Checked())
        return frmArticulos::isLoaded()
                   ? std::optional(Exportar::Origen{Exportar::Lista::Articulos, frmArticulos::instance().LVArticulos})
                   : std::nullopt;
    if (p.mnuProveedores.Checked())
        return frmProveedores::isLoaded()
                   ? std::optional(Exportar::Origen{Exportar::Lista::Proveedores, frmProveedores::instance().LVProveedores})
                   : std::nullopt;
    if (p.mnuEstadosClientes.Checked() && frmEstados::isLoaded()) {
        // the first visible of the cash sales, the statement and the cash sheet
        frmEstados& e = frmEstados::instance();
        const QString cliente = e.lblCliente->Caption();
        const QString saldo = e.lblSaldo->Caption();
        if (e.LVEstadoContado->Visible())
            return Exportar::Origen{Exportar::Lista::VentasContado, e.LVEstadoContado, cliente, saldo};
        if (e.LVEstado->Visible())
            return Exportar::Origen{Exportar::Lista::Estado, e.LVEstado, cliente, saldo};
        if (e.LVCaja->Visible())
            return Exportar::Origen{Exportar::Lista::Caja, e.LVCaja, cliente, saldo};
    }
    return std::nullopt;
}

}  // namespace

void frmPrincipal::mnuExportar_Click()
{
    const std::optional<Exportar::Origen> origen = listaMostrada(*this);
    if (!origen)
        return;
    Exportar::Ejecutar(*origen, [this](const QString& titulo, const QString& filtro, int& elegido) {
        CD1.DialogTitle = titulo;
        CD1.Filter = filtro;
        CD1.FileName.clear();
        CD1.FilterIndex = 1;
        CD1.ShowSave(this);
        elegido = CD1.FilterIndex;
        return CD1.FileName;
    });
}

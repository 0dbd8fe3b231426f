// The export command: the list of the open section, written to the file the
// user chooses (tools/Exportar.h).
#include "app/frmPrincipal.h"

#include <optional>

#include "articles/frmArticulos.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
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

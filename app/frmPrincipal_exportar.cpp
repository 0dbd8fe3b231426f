// The export command: the list of the open section, written to the file the
// user chooses (export/Exportar.h). Which list it is the section's window tells
// (ui/Ventanas.h); the list view's name gives its layout.
#include "app/frmPrincipal.h"

#include <optional>

#include "platform/forms/ListView.h"
#include "export/Exportar.h"
#include "ui/Ventanas.h"

namespace {

std::optional<Exportar::Origen> listaMostrada(const frmPrincipal& p)
{
    VentanaExportable* v = p.VentanaAExportar();
    ListView* lv = v ? v->ListaExportable() : nullptr;
    if (!lv)
        return std::nullopt;
    const std::optional<Exportar::Lista> lista = Exportar::ListaPorNombre(lv->objectName());
    if (!lista)
        return std::nullopt;
    return Exportar::Origen{*lista, lv, v->ClienteExportable(), v->SaldoExportable()};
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

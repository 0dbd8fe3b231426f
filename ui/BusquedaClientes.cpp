#include "ui/BusquedaClientes.h"

#include "platform/forms/ListView.h"
#include "platform/forms/TextBox.h"
#include "ui/BuscarSiguiente.h"

namespace {

// Menu key, caption of the find button and column searched; the fiscal id's
// caption is the window's own.
struct Modo {
    const char* clave;
    const char* titulo;
    int columna;
};
constexpr Modo kModos[] = {
    {"codigo", "Buscar por código", 0},
    {"nombre", "Buscar por nombre", 1},
    {"telefono", "Buscar por teléfono", 2},
    {"ruc", nullptr, 3},
};

}  // namespace

BusquedaClientes::BusquedaClientes(QString tituloFiscal) : m_fiscal(std::move(tituloFiscal)) {}

QString BusquedaClientes::Titulo(const QString& clave) const
{
    for (const Modo& m : kModos)
        if (clave == QLatin1String(m.clave))
            return m.titulo ? QString::fromUtf8(m.titulo) : m_fiscal;
    return QString();
}

int BusquedaClientes::columna(const QString& titulo) const
{
    for (const Modo& m : kModos)
        if (titulo == (m.titulo ? QString::fromUtf8(m.titulo) : m_fiscal))
            return m.columna;
    return -1;
}

void BusquedaClientes::Buscar(ListView& lista, long long& PosBusqueda, TextBox& caja, const QString& titulo) const
{
    const QString texto = caja.Text();
    if (texto.isEmpty()) {
        caja.SetFocus();
        return;
    }
    OpcionesBusqueda op;
    op.avisarFin = true;
    if (const int c = columna(titulo); c >= 0)
        op.columnas = {c};
    if (BuscarSiguiente(lista, PosBusqueda, texto, op)) {
        caja.setBackColor(EntryFocusColor());
        caja.SelectAll();
        return;
    }
    // The focus goes to the list, also when the search box did not hold it
    // (the search ran from the button).
    caja.setBackColor(EntryLeaveColor());
    lista.SetFocus();
}

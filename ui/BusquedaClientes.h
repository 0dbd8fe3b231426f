#pragma once
// The find-next search of a customer picker (the sale window's and the
// account window's): a search box, a find button whose caption names the
// column searched, chosen from the picker toolbar's menu, and the list of
// customers (code, name, phone, fiscal id).
//
//   static const BusquedaClientes kBusqueda(QStringLiteral("Buscar por i. fiscal"));
//   cmdBuscarClientes->setCaption(kBusqueda.Titulo(menuKey));          // menu click
//   kBusqueda.Buscar(*LVClientes, PosBusqueda, *txtBuscarClientes, cmdBuscarClientes->Caption());
#include <QString>

class ListView;
class TextBox;

class BusquedaClientes {
public:
    // tituloFiscal: the caption of the fiscal id's search, as the window words it.
    explicit BusquedaClientes(QString tituloFiscal);

    // The caption for a menu key ("codigo", "nombre", "telefono", "ruc");
    // empty for another key.
    QString Titulo(const QString& clave) const;

    // The Click of the find button: an empty box takes the focus; otherwise
    // the next row (ui/BuscarSiguiente.h, telling the end of the pass) whose
    // column, the one the caption names, holds the box's text (a caption
    // that names none searches nothing, so the pass ends at once). A hit
    // keeps the box's focus look with its text selected; none gives the focus
    // to the list, the box in its leave colour.
    void Buscar(ListView& lista, long long& PosBusqueda, TextBox& caja, const QString& titulo) const;

private:
    // The column a caption names; -1 for none.
    int columna(const QString& titulo) const;

    QString m_fiscal;
};

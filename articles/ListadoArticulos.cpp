#include "articles/ListadoArticulos.h"

const Listado& ListadoArticulos()
{
    static const Listado listado{
        .titulo = QStringLiteral("LISTADO DE ARTICULOS"),
        .tabTitulo = 28,
        .encabezado = QStringLiteral("  Código       Artículo                                        Stock"
                                     "                   Precio"),
        .columnas = {{0, 3}, {1, 16}, {2, 68, Alineacion::Derecha}, {3, 93, Alineacion::Derecha}},
        .cierre = [](long long n) { return QStringLiteral("Cantidad de artículos: ") + QString::number(n); },
        .finCierre = 70,
    };
    return listado;
}

#include "partners/ListadoSocios.h"

#include "partners/VentanaSocios.h"

Listado ListadoSocios(const DisenoSocios& d)
{
    const QString plural = QString::fromUtf8(d.plural);
    // A row's line is left open: a code longer than its room pushes the rest
    // of the row to the next line. The phone ends at column 92.
    return Listado{
        .titulo = QString::fromUtf8(d.tituloListado),
        .tabTitulo = d.tabTitulo,
        .encabezado = QStringLiteral(
            "  Código   Nombre                    Nombre Fiscal             Id. Fiscal            Teléfono"),
        .columnas = {{0, 3},
                     {1, 12, Alineacion::Izquierda, 25},
                     {2, 38, Alineacion::Izquierda, 25},
                     {3, 64, Alineacion::Izquierda, 14},
                     {4, 92, Alineacion::Derecha, 15}},
        .cierre = [plural](long long n) { return QStringLiteral("Cantidad de %1: %2").arg(plural).arg(n); },
        .finCierre = 70,
    };
}

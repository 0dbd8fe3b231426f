/*
 * Runs one find-next press over a list view. It scans rows from the caller's start row and selects
 * the first row whose chosen columns contain the text, ignoring case. The start row then moves
 * past the hit, or back to 1 when the pass ends. ReiniciarAlCambiar also resets it to 1 whenever a
 * box's text changes.
 */
#include "ui/BuscarSiguiente.h"

#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"

bool CeldaContiene(const QString& celda, const QString& buscado)
{
    return !celda.isEmpty() && celda.toLower().contains(buscado.toLower());
}

ListItem* BuscarSiguiente(ListView& lista, long long& PosBusqueda, const QString& texto,
                          const OpcionesBusqueda& opciones)
{
    if (texto.isEmpty())
        return nullptr;
    ListItemsCollection& filas = lista.ListItems();
    const long long n = filas.Count();
    // Rows are 1-based, so 0, a negative row or one past a list reloaded shorter (9 on a 5-row
    // list) restarts at row 1.
    if (PosBusqueda > n || PosBusqueda < 1)
        PosBusqueda = 1;
    const QString buscado = texto.toLower();
    for (long long i = PosBusqueda; i <= n; ++i) {
        ListItem* it = filas.Item(int(i));
        bool hit = false;
        for (int c : opciones.columnas) {
            const QString celda = it->cell(c);
            if (!celda.isEmpty() && celda.toLower().contains(buscado)) {
                hit = true;
                break;
            }
        }
        if (!hit)
            continue;
        lista.setSelectedItem(it);
        it->EnsureVisible();
        // A hit on the last row leaves n + 1 here, which the check above turns back into 1 on the
        // next press.
        PosBusqueda = i + 1;
        return it;
    }
    PosBusqueda = 1;
    if (opciones.avisarFin)
        MsgBox(QStringLiteral("La búsqueda ha finalizado."), vbInformation);
    return nullptr;
}

void ReiniciarAlCambiar(TextBox& caja, long long& PosBusqueda)
{
    QObject::connect(&caja, &TextBox::Change, &caja, [&PosBusqueda] { PosBusqueda = 1; });
}

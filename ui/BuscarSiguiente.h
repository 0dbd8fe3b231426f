#pragma once
// Find-next over a list view: each press of a window's "Buscar" finds the next
// row, from the window's start row `PosBusqueda` on, whose chosen columns hold
// the search text.
//
//   // in the window: long long PosBusqueda = 1;   (1 at load)
//   void frmClientes::cmdBuscarArt_Click()
//   {
//       if (txtArtBuscar->Text().isEmpty()) { txtArtBuscar->SetFocus(); return; }
//       OpcionesBusqueda op;
//       op.columnas = {0, 1};                  // item text and sub-item 1
//       if (ListItem* hit = BuscarSiguiente(*LVClientes, PosBusqueda, txtArtBuscar->Text(), op)) {
//           ... the window's own reaction to a hit (focus look, editor) ...
//       } else {
//           txtArtBuscar->SetFocus();
//       }
//   }
//
// The rules, the same for every window:
//   - a start row beyond the last row becomes 1 first;
//   - rows are tried in the list's current order from the start row to the
//     last; a row is a hit when one of the chosen columns contains the search
//     text, both in lower case (an empty cell never matches);
//   - a hit is selected and scrolled into view, and the start row grows by
//     ONE (not to the row after the hit): pressing again finds the same row
//     until the start row has passed it;
//   - no hit: the start row keeps its value (unless reiniciarSinHallazgo) and,
//     with avisarFin, "La búsqueda ha finalizado." is shown (information icon).
// Resetting the start row when the search text changes is the window's choice:
// ReiniciarAlCambiar connects it, or the window's own Change handler sets
// PosBusqueda = 1.
#include <QString>
#include <vector>

class ListItem;
class ListView;
class TextBox;
class QObject;

struct OpcionesBusqueda {
    std::vector<int> columnas;          // 0: the item text, k: sub-item k
    bool avisarFin = false;             // "La búsqueda ha finalizado." when nothing is found
    bool reiniciarSinHallazgo = false;  // a pass that found nothing starts the next one at row 1
};

// The hit, already selected and shown; null when none (after the message, if any).
// An empty search text finds nothing and changes nothing.
ListItem* BuscarSiguiente(ListView& lista, long long& PosBusqueda, const QString& texto,
                          const OpcionesBusqueda& opciones);

// Whether the cell holds the text, both in lower case; an empty cell never does.
bool CeldaContiene(const QString& celda, const QString& buscado);

// Sets PosBusqueda to 1 whenever the box's text changes. `PosBusqueda` must
// outlive the box (a member of the window that owns it).
void ReiniciarAlCambiar(TextBox& caja, long long& PosBusqueda);

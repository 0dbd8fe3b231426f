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
//   - a hit is selected and scrolled into view, and the start row becomes the
//     row after the hit, so each press finds the next matching row;
//   - no hit: the pass is over and the next one starts at row 1; with
//     avisarFin, "La búsqueda ha finalizado." is shown (information icon).
// A new search text starts at row 1 too: the window's Change handler sets
// PosBusqueda = 1, or ReiniciarAlCambiar connects it.
#include <QString>
#include <vector>

class ListItem;
class ListView;
class TextBox;
class QObject;

struct OpcionesBusqueda {
    std::vector<int> columnas;  // 0: the item text, k: sub-item k
    bool avisarFin = false;     // "La búsqueda ha finalizado." when nothing more is found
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

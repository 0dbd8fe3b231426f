#pragma once
// The printer choice every printing window makes: the installed printers, the
// one named by the user's setting ticked, and that one made the current
// printer of the program. The windows keep the choice as data (no list of it
// is shown); the options window's printing page shows it in two lists.
//
//   CargarImpresoras(ImpList, TipoImpresora::Listado, NombreImpresoraDe("frmArticulos"));
//
// Settings, per-user: "ImpTick" (invoice and ticket printer) and "ImpList"
// (list printer), device names compared exactly, letter case included.
//
// NombreImpresora is the window's own value: empty at first, overwritten only
// when a choice finds a ticked printer, and kept while the program runs, the
// window's closing and reopening included. NombreImpresoraDe(window) holds one
// such value per window name for the life of the program.
//
// The loaders never report an error: no printer installed, a setting that names
// no installed printer or any other failure ends them quietly, keeping what was
// done, and the current printer stays as it was.
#include <QString>
#include <QStringList>

class ListView;

enum class TipoImpresora { Ticket, Listado };

// "ImpTick" or "ImpList".
QString ClaveImpresora(TipoImpresora tipo);

// The NombreImpresora of a window, by its name ("frmEstados"), for the life of the program.
QString& NombreImpresoraDe(const QString& ventana);

// A window's printer choice.
struct EleccionImpresora {
    QStringList nombres;  // the installed printers, in the print system's order
    int marcada = -1;     // the one the setting names (index in nombres), -1 when none
    int actual = -1;      // the one the choice made the current printer, -1 when none
};

// Reads the installed printers, ticks the configured one and makes it the
// current printer (or, with none ticked, the one NombreImpresora still names).
void CargarImpresoras(EleccionImpresora& eleccion, TipoImpresora tipo, QString& NombreImpresora);

// The account window's choice: reads both kinds, then chooses from the one of
// the kind "Listado" or "Ticket" (compared exactly); any other kind chooses nothing.
void SeleccionarImpresora(EleccionImpresora& ImpList, EleccionImpresora& ImpTick, const QString& tipo,
                          QString& NombreImpresora);

// ---- The options window's printing page

// Fills both visible lists with the installed printers (same names, same order),
// sizes their one column (6860 twips above five printers, 7100 otherwise) and
// ticks the configured printers. Makes no printer current.
void CargarImpresoras(ListView& LVImpTick, ListView& LVImpList);
// Unticks every item of the list.
void DesmarcarImpresoras(ListView& lista);
// Store the selected item's text under "ImpTick" / "ImpList" when an item is ticked.
void GuardarImpresoraTicket(ListView& LVImpTick);
void GuardarImpresoraListados(ListView& LVImpList);
// The choice alone on LVImpTick, without filling it.
void SeleccionarImpresoraTicket(ListView& LVImpTick, QString& NombreImpresora);

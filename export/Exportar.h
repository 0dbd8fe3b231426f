#pragma once
// The export of the list on screen: a worksheet (.xls, every cell text)
// through ExcelFile, or comma-separated text lines (.txt, Windows-1252, CR LF).
// The list's texts are copied cell by cell as shown, in the list's order.
//
// Both writers put the file in place only once it is complete; an error
// leaves no partial file and any earlier file as it was.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ListView;

namespace Exportar {

enum class Lista { Clientes, Articulos, Proveedores, VentasContado, Estado, Caja };

// The list a list view is, by its object name ("LVClientes", "LVArticulos",
// "LVProveedores", "LVEstadoContado", "LVEstado", "LVCaja"); none for others.
std::optional<Lista> ListaPorNombre(const QString& nombre);

struct Columna {
    int hoja;          // sheet column, 1-based
    QString titulo;    // heading written on the sheet
    int lista;         // list column: 0 the row text, k sub-item k
};

// How one list is laid out on the sheet.
struct Diseno {
    QString titulo;               // at row 3, column 3
    int filaEncabezados;          // heading row
    int primeraFila;              // first data row
    std::vector<Columna> columnas;
    QString cierre;               // "Total"/"Saldo", empty when none
    int columnaCierre = 0;        // column of the closing word; the amount goes one to the right
    bool conCliente = false;      // "Cliente: " and the name at row 5, column 2
};

const Diseno& DisenoDe(Lista lista);

// The list shown and the labels the account lists close with.
struct Origen {
    Origen(Lista l, ListView* v, const QString& c = QString(), const QString& s = QString())
        : lista(l), vista(v), cliente(c), saldo(s) {}
    Lista lista;
    ListView* vista = nullptr;
    QString cliente;  // caption of lblCliente (statement)
    QString saldo;    // caption of lblSaldo (account lists)
};

enum class Formato { Ninguno, Hoja, Texto };

// The format for a file name by its ending, without regard to case.
Formato FormatoDe(const QString& ruta);
// The path with the filter's extension added (1 ".xls", 2 ".txt") unless it
// already ends in ".xls" or ".txt" in any case.
QString ConExtension(const QString& ruta, int filtro);

// The longest text a cell holds; longer texts are cut.
constexpr int kMaxCelda = 255;

// One text field of a line: as it stands, or between double quotes (inner
// quotes doubled) when it holds a comma, a double quote or a line break.
QString CampoTexto(const QString& texto);

// A text of the list that the file cannot hold as it is shown: with a
// character Windows-1252 lacks (both formats write it as "?"), or longer
// than a sheet's cell holds (cut to kMaxCelda).
struct Cambio {
    int fila = 0;          // the list's row, 1-based; 0: the sheet's heading or closing
    QString donde;         // the column's heading ("Nombre"), or what the heading or closing cell is
    QString texto;         // as the list shows it
    QString escrito;       // as the file holds it
    bool cortado = false;  // longer than a cell
};

struct Cambios {
    Formato formato = Formato::Ninguno;
    std::vector<Cambio> cambios;  // the first ones, as many as the question quotes
    int textos = 0;               // every text that changes
    bool caracteres = false;      // some of them lose a character the code page lacks
    int filas = 0;                // the list's rows with a change
    // What the user is asked before the file takes its place, in Spanish:
    // which rows change, how and why; whether to export all the same.
    QString pregunta(const Origen& origen) const;
};

// Asked once the file is written and before it takes its place, when any
// text changes; false: nothing is put in place (an earlier file stays).
using Confirmar = std::function<bool(const Cambios&)>;

// Writers; throw RuntimeError (75 when the file cannot be written). Without
// confirmar, a text the format cannot hold is written changed, untold.
void EscribirHoja(const QString& ruta, const Origen& origen, const Confirmar& confirmar = {});
void EscribirTexto(const QString& ruta, const Origen& origen, const Confirmar& confirmar = {});

// The save dialog of the command: shown with this title, filter and an empty
// name; gives the chosen path (empty when cancelled) and the filter chosen
// (1 worksheet, 2 text).
using DialogoGuardar = std::function<QString(const QString& titulo, const QString& filtro, int& filtroElegido)>;

inline const QString kTituloDialogo = QStringLiteral("Exportar...");
inline const QString kFiltroDialogo =
    QStringLiteral("Hoja de Microsoft Excel|*.xls|Archivo de texto separado por comas|*.txt");

// The whole command once the list is settled: the dialog (again after a No
// to the replace question), then the file in the chosen format. A text the
// format cannot hold is never changed silently: the user is told which rows
// and asked whether to export all the same (No keeps any earlier file).
// Errors are told to the user; nothing is left half written.
void Ejecutar(const Origen& origen, const DialogoGuardar& dialogo);

}

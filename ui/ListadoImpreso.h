#pragma once
// The printed lists (articles, customers, suppliers, the account lists): a
// paged report in character columns of Courier New, described as data.
//
//   const Listado listado{
//       .titulo = "LISTADO DE CLIENTES", .tabTitulo = 28,
//       .encabezado = "  Código   Nombre    ...   Teléfono",
//       .columnas = {{0, 3}, {1, 12, Alineacion::Izquierda, 25}, ..., {4, 92, Alineacion::Derecha, 15}},
//       .cierre = [](long long n) { return "Cantidad de clientes: " + QString::number(n); },
//       .finCierre = 70,
//   };
//   void frmClientes::cmdImprimir_Click()
//   {
//       ComandoImprimirListado(QStringLiteral("Desea imprimir el listado de clientes?"), *LVClientes, listado,
//                              {QStringLiteral("Ha ocurrido un error en la impresión")});
//   }
//
// The page, on the current printer:
//   Courier New 13 bold: an empty line; the title at Tab(tabTitulo); as many
//   dashes as the title has, at the same Tab; bold off, an empty line;
//   [antesDeHoja, for what a list prints here (the statement's customer line)];
//   "Hoja    " regular, then bold the page number, "de" and the page count
//   (numbers with a blank each side: "Hoja     1 de 2 "); bold off;
//   an empty line; size 10: 95 dashes; the heading line; an empty line;
//   the page's rows: 50 on the first page, 51 on each later one.
// A row prints each column at its Tab: left-aligned from `tab`, right-aligned
// ending at `tab`, cut to `maximo` characters when given. The row's line is
// left open (the next row's first Tab starts a new line) unless finDeFila.
// After the last page: bold on, a line break, size 13, an empty line, the
// closing text right-aligned ending at finCierre, bold off, the job is sent.
// The job is one document; an error leaves it abandoned, never half sent.
// The pages are made on a worker thread while the windows go on (the busy
// cursor; keys and clicks wait until the job is handed over): antesDeHoja and
// cierre run there, so they use only what they hold as values.
//
// ComandoImprimirListado is the whole "Imprimir" command: the question (Yes by
// default; any other answer prints nothing), the printing, and the messages of
// a failure: error 482 (no printer installed, or the printer failed) gives
// "No se han encontrado impresoras instaladas.", any other error the list's
// own text (AvisosListado::otroError), after the error's own text when
// mostrarTextoError is set. With fallaConImpresoraComoOtroError, a 482 from an
// installed printer counts as any other error.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class ListView;
class PrinterObject;

enum class Alineacion { Izquierda, Derecha };

struct ColumnaListado {
    int columna;                                  // list column: 0 the item text, k sub-item k
    int tab;                                      // start column, or end column when right-aligned
    Alineacion alineacion = Alineacion::Izquierda;
    int maximo = 0;                               // characters printed (0: the whole text)
};

struct Listado {
    QString titulo{};
    int tabTitulo = 1;
    QString encabezado{};                         // the column heading line
    std::vector<ColumnaListado> columnas{};
    bool finDeFila = false;                       // each row ends its own line
    std::function<void(PrinterObject&)> antesDeHoja{};  // printed before the page line (size 13)
    std::function<QString(long long filas)> cierre{};  // the closing text for the row count
    int finCierre = 70;                           // column where the closing text ends
    int filasPrimeraHoja = 50;
    int filasHoja = 51;
};

struct AvisosListado {
    QString otroError = QStringLiteral("Ha ocurrido un error en la impresión.");
    bool mostrarTextoError = false;  // the error's own text first, in a box with no icon
    // Error 482 from a printer that is installed (it failed while printing)
    // takes the path of any other error; only with no printer at all is it
    // "No se han encontrado impresoras instaladas.".
    bool fallaConImpresoraComoOtroError = false;
};

// Pages for n rows (at least one).
long long HojasListado(const Listado& listado, long long filas);

// The cells of every row of the list, in its current order, as the columns
// read them (a column's text stands at the position of the column in `columnas`).
std::vector<QStringList> FilasParaListado(ListView& lista, const Listado& listado);

// Prints the rows as one job on the current printer and sends it. Errors
// (RuntimeError 482 from the printer object) travel to the caller, the job abandoned.
// The program asked to end while its pages are made (FinPedido) stops them:
// the job is abandoned, nothing is said.
void ImprimirListado(const Listado& listado, const std::vector<QStringList>& filas);

// The column where a text must start to end at column `fin`.
int TabDerecha(int fin, const QString& texto);

// The "Imprimir" command: question, printing, failure messages. True when the
// list was sent to the printer (false, silently, when the program ends meanwhile).
bool ComandoImprimirListado(const QString& pregunta, ListView& lista, const Listado& listado,
                            const AvisosListado& avisos = {});
// The same without the question (a window that asks its own).
bool ImprimirListadoAvisando(ListView& lista, const Listado& listado, const AvisosListado& avisos = {});

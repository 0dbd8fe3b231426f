#pragma once
// The fault tool's shared pieces. Each act group is one source of this folder
// that registers itself:
//
//   namespace { const Faults::Grupo grupo{"venta", &ejecutar}; }
//
// and, when called, runs its acts through the faults of the chosen mode
// (a kill at every counted operation, or an input/output error and a full
// disk at each) and adds one row per act and fault to the table printed at
// the end.
//
// Every group runs its acts the same way (correrYJuzgar): each run in a child
// process over a fresh copy of a program folder, four at a time, and one rule
// of what a violation is. A run is a violation when any of these holds:
//   - the fault was not delivered (the run proves nothing);
//   - the child ended otherwise than the fault says (killed with no kill
//     fault, or crashed);
//   - the program, started again on the folder, cannot open its data store,
//     or a database file fails the integrity check, or a journal is left,
//     or anything a cut act left is still there (a restore's or an
//     emptying's copies and list in the data folder, a backup's hidden
//     folder; a temporary file beside a file the program writes once that
//     file is written again);
//   - a message the user read carries an English text of the engine or the
//     system;
//   - the group's judge finds the act left half done (some databases of a
//     restore or an emptying replaced and others not, whatever the message
//     says), a file damaged or an old file lost, or a message that says
//     stored / not stored / done when the files say otherwise.
// The violations of a row count runs (each run's reasons are printed). The
// full-disk runs (enDiscoLleno) are held to the same rules but the first.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Faults {

enum class Modo { Kill, Errores };

struct Fila {
    QString acto;
    QString falla;        // "kill -9", "EIO", "ENOSPC"...
    int ejecuciones = 0;  // runs of the act
    int inyectadas = 0;   // runs in which the fault was delivered
    int violaciones = 0;
};

struct Entorno {
    QString raiz;          // a temporary folder of this run, removed at the end
    Modo modo = Modo::Kill;
    bool sinSync = false;  // syncs counted and faulted but not passed on to the disk
    QString programa;      // this program's path (for acts run in a child process)
    int muestra = 1;       // 1: every fault point; N: one of every N (and the last)
};

using Ejecutar = void (*)(const Entorno&, std::vector<Fila>&);
// "corvo_faults --grupo <grupo> <argumentos...>" comes to the group here (the
// child processes it starts, and runs of its own such as the full-disk
// runs); returns the process's exit code.
using Hijo = int (*)(const QStringList& argumentos);

struct Grupo {
    Grupo(const char* nombre, Ejecutar ejecutar, Hijo hijo = nullptr);
};

// Copies a folder with everything in it.
void copiarArbol(const QString& desde, const QString& hacia);

// Runs this program again as a child of the group: "corvo_faults --grupo
// <grupo> <argumentos...>" (on a worker of correrYJuzgar, a fork of that
// worker's server). Returns the child's exit status as waitpid gives it.
int hijo(const Entorno& entorno, const char* grupo, const QStringList& argumentos);

// ---- acts run in a child process -------------------------------------------
// The child works in a program folder of its own (data, settings, clock fixed
// at 05/03/2024 14:08:00), answers every message box (Yes to a question) and
// records it (the data store's notices apart), and meets the fault at the
// k-th counted operation of the act's layer: killed there, or that operation
// fails with EIO or ENOSPC.
enum class Capa {
    Archivos,  // the files the program writes itself (OpArchivo: write, sync, rename, unlink, folder sync)
    Almacen,   // the data store's files (FaultVfs: write, sync, journal removal, folder sync)
};

enum class Falla { Ninguna, Kill, ErrorES, DiscoLleno };  // ErrorES: EIO; DiscoLleno: ENOSPC
const char* nombreFalla(Falla falla);

struct Salida {
    int estado = 0;          // the child's status as waitpid gives it (-1: not started)
    bool muerto = false;     // killed (SIGKILL)
    bool termino = false;    // ended by itself with exit code 0, having written what happened
    bool inyectada = false;  // the fault was delivered
    int operaciones = 0;     // counted until the act ended (with Ninguna: all of them)
    QStringList mensajes;    // the act's boxes, in order
    QList<int> iconos;       // their icons (vbCritical...)
    QStringList avisos;      // the data store's notices (boxes of their own)
};

// Parent side: runs the act in the program folder carpeta.
Salida correrActo(const Entorno& entorno, const char* grupo, const QString& acto, const QString& carpeta, Falla falla, int k);

// The act through the mode's faults (a kill; or EIO, then ENOSPC) at each of
// its n operations (or the entorno's sample of them), each run in a fresh
// copy of plantilla, four children at a time; juez tells the violations of
// one run from the folder it left (after the program's store opened it
// again) and what the user read. Prints each violation; one row per fault.
using Juez = std::function<QStringList(const QString& mundo, const Salida& salida)>;
std::vector<Fila> correrYJuzgar(const Entorno& entorno, const char* grupo, const char* acto, const QString& etiqueta,
                                const QString& plantilla, int n, const Juez& juez);

// The act once on a real full disk: a fresh copy of plantilla in carpeta (on
// a small file system of its own), the disk filled so that only libres bytes
// stay free, the act run, the filling removed and the run judged. Prints one
// line (the act, the free bytes, the violations, the last message); returns
// the number of violations.
int enDiscoLleno(const Entorno& entorno, const char* grupo, const char* acto, const QString& etiqueta, const QString& plantilla,
                 const QString& carpeta, qint64 libres, const Juez& juez);

// Child side, called from the group's Hijo with its arguments: sets the child
// up, runs preparar(nombre, carpeta) when given (not counted: what the running
// program has done before the act, such as opening the data store), then
// acto(nombre, carpeta) with the operations of capa counted and faulted, and
// writes what happened for the parent.
using ActoDeHijo = void (*)(const QString& nombre, const QString& carpeta);
int actoHijo(const QStringList& argumentos, ActoDeHijo acto, Capa capa = Capa::Archivos, ActoDeHijo preparar = nullptr);

// What the program finds when it starts again on the program folder carpeta:
// its data store opens Datos (undoing an act cut off, finishing a
// replacement decided before a cut, removing what one cut before it was
// decided left), every database file passes the integrity check, and no
// journal, copy or list of copies is left. Returns the broken rules.
QStringList revisarAlmacen(const QString& carpeta);

// The outcome of a data store act as the user read it: a critical message
// "No <dicho>..." (not done) or "No se pudo comprobar si <dicho>..."
// (uncertain); neither: done.
enum class Dicho { Hecho, NoHecho, Incierto };
Dicho dichoDe(const Salida& salida, const QString& dicho);

// What the files hold of an act.
enum class Disco { Nada, Todo, Parte };

// The rules of a data store act: the files hold all of it or none of it, and
// what the user read matches them (done: all of it; not done: none of it;
// uncertain: either), a failure with its cause.
QStringList juzgarActo(const Salida& salida, const QString& dicho, Disco disco);

// The SHA-256 of a file's bytes; empty when there is no such file.
QByteArray huella(const QString& archivo);

// Fills the file system of carpeta with one file so that only libres bytes
// stay free (a real full disk); returns the filling file, to be removed.
QString llenarDisco(const QString& carpeta, qint64 libres);

// Whether a text shown to the user carries an English text of the engine or
// the system instead of the Spanish cause.
bool textoEnIngles(const QString& texto);

}

#pragma once
// The fault tool's shared pieces. Each act group is one source of this folder
// that registers itself:
//
//   namespace { const Faults::Grupo grupo{"venta", &ejecutar}; }
//
// and, when called, runs its acts through the faults of the chosen mode
// (a kill at every counted operation, or an input/output error and a full
// disk at each) and adds one row per act to the table printed at the end.
// A violation is an act left half done, a damaged file, an old file lost, a
// message that says stored / not stored / done when the files say otherwise,
// or a message in English.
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
};

using Ejecutar = void (*)(const Entorno&, std::vector<Fila>&);
// "corvo_faults --grupo <grupo> <argumentos...>" comes to the group here (the
// child processes it starts, and runs of its own such as the full-disk
// runs); returns the process's exit code.
using Hijo = int (*)(const QStringList& argumentos);

struct Grupo {
    Grupo(const char* nombre, Ejecutar ejecutar, Hijo hijo = nullptr);
};

// Copies the plain files of a folder (not its subfolders).
void copiarCarpeta(const QString& desde, const QString& hacia);

// Copies a folder with everything in it.
void copiarArbol(const QString& desde, const QString& hacia);

// Runs this program again as a child of the group: "corvo_faults --grupo
// <grupo> <argumentos...>". Returns the child's exit status as waitpid
// gives it.
int hijo(const Entorno& entorno, const char* grupo, const QStringList& argumentos);

// ---- acts on files, run in a child process --------------------------------
// The child works in a program folder of its own (data, settings, clock fixed
// at 05/03/2024 14:08:00), answers every message box (Yes to a question) and
// records it, and meets the fault at the k-th file operation that can lose or
// damage a file (OpArchivo: write, sync, rename, unlink, folder sync): killed
// there, or that operation fails with EIO or ENOSPC.

enum class Falla { Ninguna, Kill, ErrorES, DiscoLleno };  // ErrorES: EIO; DiscoLleno: ENOSPC
const char* nombreFalla(Falla falla);

struct Salida {
    bool muerto = false;     // killed by the fault
    bool inyectada = false;  // the fault was delivered
    int operaciones = 0;     // counted until the act ended (with Ninguna: all of them)
    QStringList mensajes;    // the boxes shown, in order
    QList<int> iconos;       // their icons (vbCritical...)
};

// Parent side: runs the act in the program folder carpeta.
Salida correrActo(const Entorno& entorno, const char* grupo, const QString& acto, const QString& carpeta, Falla falla, int k);

// The act through the mode's faults (a kill; or EIO, then ENOSPC) at each of
// its n operations, each run in a fresh copy of plantilla, a few children at
// a time; juez tells the violations of one run from the folder it left and
// what the user read. Prints each violation; one row per fault.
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
// up, runs acto(nombre, carpeta) and writes what happened for the parent.
int actoHijo(const QStringList& argumentos, void (*acto)(const QString& nombre, const QString& carpeta));

// The SHA-256 of a file's bytes; empty when there is no such file.
QByteArray huella(const QString& archivo);

// Fills the file system of carpeta with one file so that only libres bytes
// stay free (a real full disk); returns the filling file, to be removed.
QString llenarDisco(const QString& carpeta, qint64 libres);

// Whether a text shown to the user carries an English text of the engine or
// the system instead of the Spanish cause.
bool textoEnIngles(const QString& texto);

}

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
// A child process started by a group (see hijo()) comes back to it here with
// the arguments the group gave; returns the process's exit code.
using Hijo = int (*)(const QStringList& argumentos);

struct Grupo {
    Grupo(const char* nombre, Ejecutar ejecutar, Hijo hijo = nullptr);
};

// Copies the plain files of a folder (not its subfolders).
void copiarCarpeta(const QString& desde, const QString& hacia);

// Runs this program again as a child of the group: "corvo_faults --hijo
// <grupo> <argumentos...>". Returns the child's exit status as waitpid
// gives it.
int hijo(const Entorno& entorno, const char* grupo, const QStringList& argumentos);

// Whether a text shown to the user carries an English text of the engine or
// the system instead of the Spanish cause.
bool textoEnIngles(const QString& texto);

}

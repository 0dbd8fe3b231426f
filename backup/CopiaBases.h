#pragma once
// Whole-file work on the database files, without windows: the backup,
// emptying and restore of frmRespaldo run on these.
//
// Every replacement goes through a temporary file in the target folder that
// is written completely, flushed to disk, checked (SQLite's integrity check
// of the copy, or for a Lote a byte-for-byte match with a source that passed
// it) and only then renamed over the target, so a failed or interrupted copy
// never leaves a live database or a backup half written.
//
//   BloqueoBases bloqueo;
//   bloqueo.tomar(carpetaDatos, archivos);          // refuses with the file's name
//   CopiaBases::limpiarCompaneros(vivo);           // journal files of a closed store
//   CopiaBases::copiarVerificado(vivo, copia, avance);
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/FileLock.h"

namespace CopiaBases {

// Called between blocks of a long copy (the window repaints there).
using Avance = std::function<void()>;

// The file name of a database in a folder, found without regard to case;
// the name as given when the folder has none.
QString archivoEn(const QString& carpeta, const QString& nombre);

// Copies origen to destino through a temporary file beside destino; the
// copy must pass the integrity check before it takes destino's place (an
// earlier destino is replaced in one step). Throws RuntimeError with a
// Spanish text that names the file on any failure; the temporary file is
// removed then and destino is as it was.
void copiarVerificado(const QString& origen, const QString& destino, const Avance& avance = {});

// SQLite's integrity check of one file: empty when it passes, otherwise
// what failed.
QString verificarIntegridad(const QString& archivo);

// For a database the data store has closed: lets SQLite finish what a
// journal left behind (a program that stopped mid-write) and then removes
// the companions "-journal", "-wal" and "-shm". Throws RuntimeError naming
// the file when the database cannot be opened for that.
void limpiarCompaneros(const QString& archivo);

// A backup of several files at a time, as fast as the checks allow: the
// integrity check of every source starts at once in a worker thread, each
// copy is written to a temporary file beside its destination while the
// checks run, then flushed to disk and read back byte for byte against its
// source (also in a worker thread). A copy takes its destination's place only
// when it matches its source and the source passed the check, so it holds
// what a check of the copy would have passed. The sources must not change
// meanwhile (the data store is closed and the files locked).
//
//   CopiaBases::Lote lote;
//   for (...) lote.verificar(origen);        // the checks start
//   for (...) lote.copiar(origen, destino);  // written, not yet in place
//   lote.colocar();                          // waits, then renames in order
//
// A Lote destroyed without colocar (after an error) removes its temporary
// files; copies already placed stay.
class Lote {
public:
    explicit Lote(Avance avance = {});
    ~Lote();
    Lote(const Lote&) = delete;
    Lote& operator=(const Lote&) = delete;

    // Starts the integrity check of a source (once per file).
    void verificar(const QString& origen);
    // Copies origen to a temporary file beside destino and starts its
    // comparison with origen. Throws RuntimeError naming the file.
    void copiar(const QString& origen, const QString& destino);
    // Waits for the checks and comparisons of the pending copies (calling
    // avance meanwhile) and puts each in place, in the order copied. Throws
    // RuntimeError naming the first file that failed; the copies after it are
    // removed.
    void colocar();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Test seam: called before each block is written to a temporary file with
// the final name and the bytes copied so far; it may throw to simulate a
// failure mid-copy. Null removes it.
void setFallaEnCopia(std::function<void(const QString& destino, qint64 copiados)> falla);

}

// Exclusive locks on the live database files, held while the files are
// copied, emptied or restored. Another running copy of the program holds a
// shared lock on each file it has open, so taking them fails then.
class BloqueoBases {
public:
    // Locks each existing file of the list in the folder. When one cannot be
    // had, releases what it took and throws RuntimeError naming that file.
    void tomar(const QString& carpeta, const QStringList& archivos);
    // Moves the lock of a file to its new content (after a rename over it).
    void renovar(const QString& archivo);
    void soltar() { m_locks.clear(); }

private:
    std::vector<FileLock> m_locks;
};

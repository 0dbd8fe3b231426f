#pragma once
// Whole-file work on the database files, without windows: the backup,
// emptying and restore of frmRespaldo run on these.
//
// Every copy is written to a temporary file beside its target, checked, and
// put in place by the program's one commit step (ColocarArchivo: the file
// synced, renamed over the target, the folder synced), so a failed or
// interrupted copy never leaves a live database or a backup half written.
// Every file operation that can lose or damage a file goes through OpArchivo
// (the fault tool's seam). Failures are ErrorCopia: which side failed and
// why, in Spanish.
//
//   BloqueoBases bloqueo;
//   bloqueo.tomar(carpetaDatos, archivos);          // refuses with the file's name
//   CopiaBases::limpiarCompaneros(vivo);           // journal files of a closed store
//   CopiaBases::Reemplazos r;
//   r.preparar(respaldo, vivo, "ventas.mdb");      // copied and checked, not in place
//   r.colocar();                                   // now in place, in order
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/FileLock.h"
#include "platform/db/ReemplazoArchivos.h"
#include "platform/system/RuntimeError.h"

namespace CopiaBases {

// Called between blocks of a long copy (the window repaints there).
using Avance = std::function<void()>;

// A failed copy. enOrigen: the file copied from is at fault (it cannot be
// read, is damaged or is not a database of its kind); otherwise the copy
// (it cannot be written, the disk is full, it cannot be put in place).
// causa is the Spanish cause, to go inside a sentence; Description() is a
// whole sentence naming archivo.
class ErrorCopia : public RuntimeError {
public:
    ErrorCopia(int numero, bool enOrigen, const QString& archivo, const QString& causa);
    bool enOrigen() const { return m_enOrigen; }
    const QString& archivo() const { return m_archivo; }
    const QString& causa() const { return m_causa; }

private:
    bool m_enOrigen;
    QString m_archivo;
    QString m_causa;
};

// The program's commit step (ColocarArchivo) for a checked copy or a whole
// backup folder: temporal synced, renamed over destino (sinReemplazar: never
// over an existing one), destino's folder synced. False when all was done
// but the folder's sync failed (in place, not confirmed); throws ErrorCopia
// naming destino when it is not in place.
bool colocar(const QString& temporal, const QString& destino, bool sinReemplazar = false);

// The file name of a database in a folder, found without regard to case;
// the name as given when the folder has none.
QString archivoEn(const QString& carpeta, const QString& nombre);

// Why ruta is not a regular file (its symbolic link not followed), in
// Spanish, to follow "El archivo <ruta> ": "no se encuentra", "es un enlace
// simbólico; ..."; empty when it is one. What replaces a live database is
// taken only from a regular file.
QString noEsArchivoComun(const QString& ruta);

// SQLite's integrity check of one file: empty when it passes, otherwise the
// cause in Spanish. hecho (when given) follows how far it has gone, 0 to 1,
// read from another thread.
QString verificarIntegridad(const QString& archivo, std::atomic<double>* hecho = nullptr);

// Whether archivo is a database of the kind of the data store's file nombre
// ("ventas.mdb") fit to replace it: the tables and columns the store needs of
// it, and nothing the program never makes (a trigger, a view...: see
// Database::checkFile). Empty when it is, otherwise why not, in Spanish, to
// follow "El archivo <ruta> " ("no es una base de datos de ventas (falta la
// tabla Ventas)"). Read-only.
QString comprobarTipo(const QString& archivo, const QString& nombre);

// Whether archivo is a database another tool left in WAL mode (its header
// says so), read from its bytes: a read-only opening of such a file by the
// engine would leave its companions ("-wal", "-shm") beside it. Such a file
// is restored from a copy put back in the program's mode. When its "-wal"
// companion holds data (part of its content is only there, and a copy of
// the file alone would lose it), returns why it cannot be restored, in
// Spanish, to follow "El archivo <ruta> "; otherwise empty.
QString revisarModoWal(const QString& archivo, bool* enWal);

// For a database the data store has closed: lets SQLite finish what a
// journal left behind (a program that stopped mid-write) and then removes
// the companions "-journal", "-wal" and "-shm". Throws ErrorCopia naming the
// file when the database cannot be opened for that.
void limpiarCompaneros(const QString& archivo);

// A backup of several files at a time, as fast as the checks allow: the
// integrity check of every source starts at once in a worker thread, each
// copy is written to a temporary file beside its destination while the
// checks run, then read back byte for byte against its source (also in a
// worker thread). A copy takes its destination's place (ColocarArchivo) only
// when it matches its source and the source passed the check, so it holds
// what a check of the copy would have passed; a copy of a data store's file
// ("ventas.mdb"...) must also be of its kind (comprobarTipo, as a restore
// checks it: no trigger, no view...), else the source is at fault: a backup
// the restore would refuse is never put in place. The sources must not change
// meanwhile (the data store is closed and the files locked).
//
//   CopiaBases::Lote lote;
//   for (...) lote.verificar(origen);        // the checks start
//   for (...) lote.copiar(origen, destino);  // written, not yet in place
//   lote.colocar();                          // waits, then places in order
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
    // comparison with origen. Throws ErrorCopia.
    void copiar(const QString& origen, const QString& destino);
    // Waits for the checks and comparisons of the pending copies (calling
    // avance meanwhile) and puts each in place, in the order copied. Throws
    // ErrorCopia for the first file that failed; the copies after it are
    // removed. A copy placed whose folder's sync failed counts as placed:
    // the backup syncs its folder again when it puts the folder in place.
    void colocar();
    // The share of the work done (the copies written and read back, the
    // sources checked: all that colocar waits for), 0 to 1, weighed by the
    // time each part takes; it reaches 1 only when the last of them ends.
    double hecho() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Live database files replaced by other files (restore, emptying): every
// replacement is prepared and checked before the first one is put in place.
//
//   Reemplazos r(avance);
//   r.preparar(origen, vivo, "ventas.mdb");   // for each file
//   r.colocar(ReemplazoArchivos::Acto::Recuperacion);
//
// preparar copies origen (a regular file: a symbolic link is refused, not
// followed) beside vivo, puts a copy of a file in WAL mode in the program's
// rollback-journal mode (one whose "-wal" holds data is refused:
// revisarModoWal), and checks the copy: SQLite's integrity check, its
// kind (comprobarTipo), then the data store opens it as its file nombre and
// reads each of its tables; vivo is not touched. colocar puts every prepared
// copy in place as one (platform/db/ReemplazoArchivos: all of them, also
// across a kill, a power cut or a rename that fails); when a rename fails,
// colocados() tells which are in place and pendientes() which the data
// store's next opening puts in place (their copies stay). Destroyed without
// colocar, the prepared copies are removed (descartar removes them sooner:
// before the data store opens again, which would take them for what a cut
// run left). Throws ErrorCopia.
class Reemplazos {
public:
    explicit Reemplazos(Avance avance = {});
    ~Reemplazos();
    Reemplazos(const Reemplazos&) = delete;
    Reemplazos& operator=(const Reemplazos&) = delete;

    void preparar(const QString& origen, const QString& vivo, const QString& nombre);
    void colocar(ReemplazoArchivos::Acto acto);
    // Removes the copies prepared and not handed to colocar.
    void descartar();
    // The live files replaced so far.
    const QStringList& colocados() const { return m_colocados; }
    // The live files whose replacement was decided and not done (a rename
    // failed): the data store's next opening replaces them.
    const QStringList& pendientes() const { return m_pendientes; }
    // Whether a file was put in place whole but the disk did not confirm it
    // (its folder's sync failed): placed, yet not known to outlast a power cut.
    bool sinConfirmar() const { return m_sinConfirmar; }

private:
    struct Preparado {
        QString vivo, temporal;
    };
    Avance m_avance;
    std::vector<Preparado> m_preparados;
    QStringList m_colocados;
    QStringList m_pendientes;
    bool m_sinConfirmar = false;
};

// Test seam: called before each block is written to a temporary file with
// the final name and the bytes copied so far; it may throw to simulate a
// failure mid-copy. Null removes it.
void setFallaEnCopia(std::function<void(const QString& destino, qint64 copiados)> falla);
// Test seam: called (in the worker thread) as the integrity check of a file
// begins; it may wait. Null removes it.
void setAntesDeVerificar(std::function<void(const QString& archivo)> antes);

}

// Exclusive locks on the live database files, held while the files are
// copied, emptied or restored. Another running copy of the program holds a
// shared lock on each file it has open, so taking them fails then.
class BloqueoBases {
public:
    // Locks each existing file of the list in the folder. When one cannot be
    // had, releases what it took and throws RuntimeError naming that file.
    void tomar(const QString& carpeta, const QStringList& archivos);
    void soltar() { m_locks.clear(); }

private:
    std::vector<FileLock> m_locks;
};

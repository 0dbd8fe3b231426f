#pragma once
// Several files of one folder replaced as one (a restore, an emptying):
// either every prepared copy takes its file's place or none does, also when
// the program is killed or the power fails half way.
//
//   ReemplazoArchivos::colocar({{temporalDe(ventas), ventas}, ...}, Acto::Recuperacion, &colocados);
//   ReemplazoArchivos::terminarPendiente(carpeta, nombres);   // the data store's opening
//
// colocar writes the list of pairs to "<carpeta>/.corvo-reemplazo" through the
// atomic writer; once that list is on disk the replacement is decided: each
// copy is renamed over its file (ColocarArchivo's commit step: the copy
// synced, renamed, the folder synced) and the list is removed. A run cut off
// after the list was written, or stopped there by a rename that failed, is
// finished by terminarPendiente, which the data store's opening calls before
// it opens the files, so the store never sees some files replaced and others
// not. The copies must be complete and synced before colocar (they are what
// the list promises).
//
// A run cut off before its list was on disk replaced nothing; its copies and
// the list's temporary file are removed by quitarRestos, which the data
// store's opening calls once it holds every file.
//
// The list is a file found on disk. Its first line names the act and when it
// wrote the list ("# recuperacion 2024-03-05T14:08:00"); each other line is a
// pair "<name>.corvo-tmp/<name>/<size>/<sha-256>": the prepared copy of one
// of the database files it is given, onto that file, with what identifies the
// copy the act made (its size in bytes and the SHA-256 of its bytes, in
// hexadecimal). terminarPendiente carries out only such pairs, the copy and
// the file both regular files of the folder (the file may be missing: a
// restore into a lost data folder); anything else is left undone and
// reported. Before the first rename each copy must be the one its act made
// (the same size and hash) and pass the check the writer made (a database of
// its file's kind holding nothing the program never makes:
// Database::checkFile); when one does not, nothing is renamed and the list
// with the copies is set aside in a folder of its own ("Reemplazo no aplicado
// <fecha>"), as is a list that is not a file (a folder, a link, a FIFO): told
// once, never again. A list of the earlier version (pairs without sizes or
// hashes, no first line) cannot tell its copies from any other file of that
// name, such as an older backup: it is set aside the same way, never carried
// out. A list goes only with every copy beside it: one done with while
// copies it did not place are still there (of entries it refused, random
// bytes, a list too large) goes aside with them, so that no later opening
// takes them for what an act cut off before its list left.
//
// Setting aside moves the list first, then the copies, into a folder of a
// fixed name (".corvo-apartando") that is given its dated name at the end:
// a cut or a failed move on the way leaves them there, and the next opening
// moves the copies still beside it in and names the folder (told then).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/TableDef.h"

namespace ReemplazoArchivos {

// The prepared copy of destino, beside it: the one name a pair may give it.
QString temporalDe(const QString& destino);

struct Par {
    QString temporal;  // temporalDe(destino)
    QString destino;
};

// The act that replaces the files, named in its list.
enum class Acto { Recuperacion, Vaciado };

// The list colocar writes for these copies: the act's line (its time is
// now), then each pair with its copy's size and SHA-256. Throws RuntimeError
// (ErrorDeArchivo) when a copy cannot be read.
QByteArray listaDe(const std::vector<Par>& pares, Acto acto);

// Throws RuntimeError (ErrorDeArchivo) naming the file that could not be
// placed; colocados then lists the files already replaced. A failure before
// the list is on disk (a full disk) removes every copy and replaces nothing
// (pendientes stays empty). A rename that fails after it stops there: the
// list and the copies not placed stay, pendientes names their files, and the
// data store's next opening puts them in place (all or nothing, as after a
// kill at that point). Returns false when all were placed but the disk did
// not confirm the folder (its sync failed).
bool colocar(const std::vector<Par>& pares, Acto acto, QStringList* colocados = nullptr, QStringList* pendientes = nullptr);

// What terminarPendiente found and did.
struct Informe {
    bool lista = false;       // a list was there
    bool enUso = false;       // another running copy holds one of its files: nothing done
    QString ruta;             // the list's path
    QString acto;             // what its first line names: "recuperación", "vaciado"; empty when it names none
    QDateTime desde;          // when the act wrote the list (the list's time when it does not say)
    bool sinIdentidad = false;  // a list of the earlier version, set aside unapplied
    QStringList colocados;    // the files of the list renamed into place now (names)
    QStringList enSuLugar;    // the files of the list already in place (no copy left beside them)
    QStringList sinColocar;   // files whose copy could not be placed: the list is kept
    QStringList rechazadas;   // the entries not carried out, each "\"entry\": why"
    QString falla;            // the cause of a failed rename or folder sync (Spanish)
    bool sinConfirmar = false;  // all in place, but the disk did not confirm it: the list is kept
    bool quitada = false;       // done with: the list was removed
    QString noEsArchivo;      // what the list is when it is not a file ("una carpeta"...)
    QStringList ajenas;       // the copies that failed the check, each "<copy> <why>": nothing renamed
    QString apartado;         // the folder the list (and its copies) went to; empty when not set aside
    bool aMedias = false;     // a move into it failed: apartado is the folder being set aside, finished at the next opening
    bool conCopias = false;   // the list went aside with the copies beside it (a list not a file, or done with)
    QStringList copiasApartadas;  // those copies (names)
    bool retomado = false;    // a setting aside cut off was finished now
    QStringList restos;         // what a replacement cut off before its list left, removed (quitarRestos)
    QStringList enlaces;        // symbolic links named as prepared copies, removed (quitarRestos)

    // The files that must not be opened yet: a replacement decided and not done.
    bool pendiente() const { return !sinColocar.isEmpty(); }
    // What the user is told, in Spanish; empty when there is nothing to tell.
    QString texto() const;
    // Whether that is a failure (critical) rather than news (information).
    bool grave() const;
    // What a second running copy of the program is told while the act of
    // this list is pending in another (enUso): which act, since when and
    // what to do; it does not open the data.
    QString textoEnUso() const;
};

// Finishes a setting aside cut off (see above), then a replacement whose
// list is still in carpeta: every accepted copy
// still there is checked to be of its kind (archivos and tablas: the data
// store's files and schema), then renamed over its file (each rename checked,
// stopping at the first that fails), the folder synced, the list removed.
// archivos are the database files a pair may replace (matched without regard
// to case). The list is kept when a rename or the folder's sync failed, so
// that the next opening finishes it. A copy that fails the check, or a list
// that is not a file, renames nothing: the list and the copies are set
// aside; so does a list done with while copies it did not place remain. Does nothing while another running copy holds one of the files
// (that copy is replacing them).
Informe terminarPendiente(const QString& carpeta, const QList<DbFileDef>& archivos, const QList<TableDef>& tablas);

// Removes what a restore or an emptying cut off before its list was on disk
// left in carpeta: the prepared copies of archivos ("<name>.corvo-tmp",
// regular files) and the list's temporary files; a symbolic link under a
// copy's name goes too (the link, never what it points to), named apart in
// enlaces. Does nothing while a list is there (its copies are promised). The
// caller holds what shows that no running copy of the program is at work on
// the files: the data store's shared lock on every one of archivos (an act
// holds their exclusive locks). Returns the names of the files removed.
QStringList quitarRestos(const QString& carpeta, const QStringList& archivos, QStringList* enlaces = nullptr);

}

#pragma once
// Several files of one folder replaced as one (a restore, an emptying):
// either every prepared copy takes its file's place or none does, also when
// the program is killed or the power fails half way.
//
//   ReemplazoArchivos::colocar({{"ventas.mdb.corvo-tmp", "ventas.mdb"}, ...}, &colocados);
//   ReemplazoArchivos::terminarPendiente(carpeta);   // the data store's opening
//
// colocar writes the list of pairs to "<carpeta>/.corvo-reemplazo" through the
// atomic writer; once that list is on disk the replacement is decided: each
// copy is renamed over its file (ColocarArchivo's commit step: the copy
// synced, renamed, the folder synced) and the list is removed. A run cut off
// after the list was written is finished by terminarPendiente, which the data
// store's opening calls before it opens the files, so the store never sees
// some files replaced and others not. The copies must be complete and synced
// before colocar (they are what the list promises).
#include <QString>
#include <QStringList>
#include <vector>

namespace ReemplazoArchivos {

struct Par {
    QString temporal;  // the complete copy, in the same folder as destino
    QString destino;
};

// Throws RuntimeError (ErrorDeArchivo) naming the file that could not be
// placed; colocados then lists the files already replaced (a failing rename
// after the list is written stops there: the list and the copies not placed
// are removed, so nothing more happens later). Returns false when all were
// placed but the disk did not confirm the folder (its sync failed).
bool colocar(const std::vector<Par>& pares, QStringList* colocados = nullptr);

// Finishes a replacement whose list is still in carpeta: every copy still
// there is renamed over its file, the folder synced, the list removed. Does
// nothing while another running copy holds one of the files (that copy is
// replacing them). Returns whether one was finished.
bool terminarPendiente(const QString& carpeta);

}

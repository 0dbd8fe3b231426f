#pragma once
// The file operations whose failure can lose or damage a file, in one place:
// the atomic writer (AtomicFile) and the database copies of the backup call
// the system through here. Each returns what the system call returns (-1
// with errno set on failure) and retries an interrupted call.
//
// Test seam: a hook sees each operation just before it runs and may make it
// fail with an errno, or stop the process there (the fault tool counts the
// operations of an act and fails or kills at each in turn).
#include <QString>
#include <functional>
#include <sys/types.h>

namespace OpArchivo {

enum class Op { Escritura, Sincronizacion, Renombre, Borrado, SincronizacionCarpeta };

// Returns 0 to let the operation run, or the errno it fails with.
using Gancho = std::function<int(Op op, const QString& ruta)>;
void setGancho(Gancho gancho);

const char* nombre(Op op);

// write(2); ruta names the file for the hook.
ssize_t escribir(int fd, const void* datos, size_t n, const QString& ruta);
// copy_file_range(2) of n bytes at *desde to *hacia; counted as a write.
ssize_t copiarRango(int de, off_t* desde, int a, off_t* hacia, size_t n, const QString& ruta);
// fsync(2).
int sincronizar(int fd, const QString& ruta);
// fsync(2) of a folder, so the names made, renamed or removed in it last.
int sincronizarCarpeta(const QString& carpeta);
// rename(2); sinReemplazar fails with EEXIST when a exists.
int renombrar(const QString& de, const QString& a, bool sinReemplazar = false);
// unlink(2).
int borrar(const QString& ruta);

}

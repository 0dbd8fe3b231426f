#include "platform/system/Errores.h"

#include <QDir>
#include <cerrno>
#include <sqlite3.h>

namespace {

struct Entrada {
    int numero;
    const char* texto;
};

constexpr Entrada kErrores[] = {
    {ErrNum::InvalidCall, "Llamada a procedimiento o argumento no válido"},
    {ErrNum::Overflow, "Desbordamiento"},
    {ErrNum::SubscriptOutOfRange, "Subíndice fuera del intervalo"},
    {ErrNum::TypeMismatch, "No coinciden los tipos"},
    {ErrNum::FileNotFound, "No se ha encontrado el archivo"},
    {ErrNum::DeviceIO, "Error de entrada/salida en el disco"},
    {ErrNum::DiskFull, "No hay espacio suficiente en el disco"},
    {ErrNum::FileAccess, "Error de acceso a la ruta o al archivo"},
    {ErrNum::PathNotFound, "No se ha encontrado la ruta de acceso"},
    {ErrNum::InvalidPropertyValue, "El valor de la propiedad no es válido"},
    {ErrNum::InvalidPicture, "Imagen no válida"},
    {ErrNum::PrinterError, "Error de impresora"},
    {ErrNum::DialogCancelled, "Se ha cancelado el cuadro de diálogo"},
    {ErrNum::IndexOutOfBounds, "Índice fuera de los límites"},
    {ErrNum::ElementNotFound, "No se encontró el elemento"},
    {ErrNum::WriteUnconfirmed, "El archivo quedó escrito, pero el disco no confirmó que se guardara"},
};

}  // namespace

QString TextoError(int numero)
{
    for (const Entrada& e : kErrores)
        if (e.numero == numero)
            return QString::fromUtf8(e.texto);
    return QStringLiteral("Error %1").arg(numero);
}

RuntimeError Error(int numero, const QString& detalle)
{
    const QString texto = TextoError(numero);
    return RuntimeError(numero, detalle.isEmpty() ? texto : texto + QStringLiteral(": ") + detalle);
}

QString CausaDeSistema(int errnum)
{
    switch (errnum) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("no hay espacio suficiente en el disco");
    case EIO: return QStringLiteral("error de entrada/salida en el disco");
    case ENOENT: return QStringLiteral("no se encuentra el archivo o la carpeta");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("la ruta es una carpeta");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso de acceso a la ruta o al archivo");
    case EROFS: return QStringLiteral("el disco es de sólo lectura");
    case EEXIST:
    case ENOTEMPTY: return QStringLiteral("ya existe un archivo o una carpeta con ese nombre");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("el archivo está en uso");
    case EXDEV: return QStringLiteral("el archivo y su destino están en discos distintos");
    case ENAMETOOLONG: return QStringLiteral("el nombre del archivo es demasiado largo");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    case EFBIG: return QStringLiteral("el archivo es demasiado grande");
    case ENOMEM: return QStringLiteral("no hay memoria suficiente");
    case ELOOP: return QStringLiteral("la ruta tiene demasiados enlaces");
    case ENODEV:
    case ENXIO: return QStringLiteral("el disco no está disponible");
    default: return QStringLiteral("error de acceso a la ruta o al archivo (código %1)").arg(errnum);
    }
}

RuntimeError ErrorDeArchivo(int errnum, const QString& archivo)
{
    int numero = ErrNum::FileAccess;
    switch (errnum) {
    case ENOSPC:
    case EDQUOT: numero = ErrNum::DiskFull; break;
    case EIO: numero = ErrNum::DeviceIO; break;
    case ENOENT:
    case ENOTDIR: numero = ErrNum::PathNotFound; break;
    default: break;
    }
    QString causa = CausaDeSistema(errnum);
    causa[0] = causa[0].toUpper();
    return RuntimeError(numero, causa + QStringLiteral(": ") + QDir::toNativeSeparators(archivo));
}

QString CausaDelMotor(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la base de datos está bloqueada por otro usuario");
    case SQLITE_READONLY:
        return QStringLiteral("la base de datos es de sólo lectura");
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_IOERR:
        return QStringLiteral("error de lectura o escritura en el disco");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo de la base de datos está dañado");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se puede abrir o crear un archivo en la carpeta de los datos");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no hay permiso para usar el archivo");
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case SQLITE_NOLFS:
    case SQLITE_TOOBIG:
        return QStringLiteral("el dato o el archivo es demasiado grande");
    case SQLITE_PROTOCOL:
        return QStringLiteral("no se pudo bloquear el archivo para escribir en él");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("el dato no cumple una regla de la tabla");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("la operación se interrumpió");
    case SQLITE_SCHEMA:
        return QStringLiteral("la estructura de la base de datos cambió mientras se usaba");
    default:
        return QStringLiteral("error %1 del motor de las bases de datos").arg(rc & 0xff);
    }
}

QString CausaRegistroEliminado()
{
    return QStringLiteral("el registro ya no está en la base de datos (otro usuario lo eliminó)");
}

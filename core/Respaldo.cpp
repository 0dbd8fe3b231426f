#include "core/Respaldo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "data/Schema.h"
#include "data/frmBases.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FileLock.h"
#include "platform/db/ReemplazoArchivos.h"
#include "platform/system/Clock.h"
#include "platform/system/Errores.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Settings.h"
#include "platform/system/RuntimeError.h"

namespace Respaldo {
namespace {

QString nativo(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}

// The notices of the data store's opening held while it is opened again.
QList<Aviso> g_retenidos;

void retener(const QString& texto, TipoAviso tipo)
{
    g_retenidos.append({texto, tipo});
}

// Removes a folder of a backup in progress with the files in it.
void borrarCarpeta(const QString& carpeta)
{
    if (!QFileInfo(carpeta).isDir())
        return;
    for (const QString& f : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System))
        OpArchivo::borrar(QDir(carpeta).filePath(f));
    ::rmdir(QFile::encodeName(carpeta).constData());
}

// The name of a backup's folder while it is written (".2024 03 05-14 07 09.tmp").
bool esCarpetaEnCurso(const QString& nombre)
{
    static const QRegularExpression enCurso(QStringLiteral("^\\.\\d{4} \\d\\d \\d\\d-\\d\\d \\d\\d \\d\\d\\.tmp$"));
    return enCurso.match(nombre).hasMatch();
}

// The hidden folders of the backups under way are noted in the settings
// while they exist, so that a start after a cut finds them wherever the user
// had the backup written.
const QString kEnCurso = QStringLiteral("RespaldosEnCurso");

QStringList anotados()
{
    return GetSetting(kEnCurso).split(u'\n', Qt::SkipEmptyParts);
}

void desanotar(const QStringList& carpetas)
{
    QStringList l = anotados();
    bool cambio = false;
    for (const QString& c : carpetas)
        cambio = l.removeAll(c) > 0 || cambio;
    if (cambio)
        SaveSetting(kEnCurso, l.join(u'\n'));
}

// The backup's own hidden folder, noted from when it is made until the act ends.
class Anotada {
public:
    void anotar(const QString& carpeta)
    {
        m_carpeta = carpeta;
        QStringList l = anotados();
        if (!l.contains(carpeta))
            SaveSetting(kEnCurso, (l << carpeta).join(u'\n'));
    }
    ~Anotada()
    {
        if (!m_carpeta.isEmpty())
            desanotar({m_carpeta});
    }

private:
    QString m_carpeta;
};

QString absoluta(const QString& carpeta)
{
    return QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
}

// Removes the hidden folders that backups cut off (killed, a power cut) left
// in the backup folder raiz: only folders named as a backup in progress that
// no running backup holds (a backup holds its own while it writes). One whose
// lock cannot be had for another reason (it cannot be opened, the file
// system refuses the lock) may be a running backup's: it stays, named with
// the cause in dudosas ("<folder>\t<cause>"). Returns the folders removed.
QStringList quitarRespaldosInterrumpidos(const QString& raiz, QStringList* dudosas = nullptr)
{
    QStringList quitadas;
    const QDir dir(raiz);
    for (const QString& nombre : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        if (!esCarpetaEnCurso(nombre))
            continue;
        FileLock enUso;
        const FileLock::Result r = enUso.tryLock(dir.filePath(nombre), FileLock::Mode::Exclusive);
        if (r == FileLock::Result::HeldByOther)
            continue;
        if (r == FileLock::Result::Failed || enUso.error() != 0) {
            if (dudosas)
                *dudosas << absoluta(dir.filePath(nombre)) + u'\t' + CausaDeSistema(enUso.error());
            continue;
        }
        borrarCarpeta(dir.filePath(nombre));
        if (!QFileInfo::exists(dir.filePath(nombre)))
            quitadas << absoluta(dir.filePath(nombre));
    }
    desanotar(quitadas);
    return quitadas;
}

Resultado rechazo(const QString& mensaje, Tipo tipo = Tipo::Critico)
{
    Resultado r;
    r.mensaje = mensaje;
    r.tipo = tipo;
    return r;
}

}  // namespace

const QString& Archivo(int i)
{
    static const QString nombres[5] = {QStringLiteral("config.mdb"), QStringLiteral("ventas.mdb"), QStringLiteral("articulos.mdb"),
                                       QStringLiteral("clientes.mdb"), QStringLiteral("proveedores.mdb")};
    return nombres[i];
}

QStringList Archivos()
{
    QStringList l;
    for (int i = 0; i < 5; ++i)
        l << Archivo(i);
    return l;
}

const QString& NombreBase(int i)
{
    static const QString nombres[5] = {QStringLiteral("configuración"), QStringLiteral("ventas"), QStringLiteral("artículos"),
                                       QStringLiteral("clientes"), QStringLiteral("proveedores")};
    return nombres[i];
}

const QString& NoVaciar(int i)
{
    static const QString textos[5] = {
        QStringLiteral("No se puede vaciar la base de datos de configuración."),
        QStringLiteral("No se puede vaciar la base de datos de ventas."),
        QStringLiteral("No se puede vaciar la base de datos de artículos."),
        QStringLiteral("No se puede vaciar la base de datos de clientes."),
        QStringLiteral("No se puede vaciar la base de datos de proveedores."),
    };
    return textos[i];
}

int IndiceDe(const QString& archivo)
{
    const QString nombre = QFileInfo(archivo).fileName();
    for (int i = 0; i < 5; ++i)
        if (nombre.compare(Archivo(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList NombresBases(const QStringList& archivos)
{
    QStringList nombres;
    for (const QString& a : archivos)
        if (const int i = IndiceDe(a); i >= 0)
            nombres << NombreBase(i);
    return nombres;
}

QString SeCompletara(const QString& quien, const QStringList& pendientes)
{
    const QStringList nombres = NombresBases(pendientes);
    return QStringLiteral("%1 se completará la próxima vez que se abran las bases de datos; sus copias quedaron preparadas.\n%2")
        .arg(quien, nombres.size() == 1 ? QStringLiteral("Hasta entonces no se usará la base de datos de %1.").arg(nombres.front())
                                        : QStringLiteral("Hasta entonces no se usarán las bases de datos de %1.")
                                              .arg(nombres.join(QLatin1String(", "))));
}

QString CarpetaDatos()
{
    return ProgramFolder::path() + QStringLiteral("/Datos");
}

QString CarpetaVacio()
{
    return ProgramFolder::path() + QStringLiteral("/Datos/Vacio");
}

QString Detalle(const RuntimeError& e, const QString& quien, const QString& carpetaDestino)
{
    const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e);
    if (!copia)
        return e.Description();
    if (copia->enOrigen())
        return QStringLiteral("%1 %2 no se puede usar: %3.").arg(quien, nativo(copia->archivo()), copia->causa());
    return QStringLiteral("No se pudo escribir en la carpeta %1: %2.").arg(nativo(carpetaDestino), copia->causa());
}

int CrearCarpeta(const QString& carpeta)
{
    if (QFileInfo(carpeta).isDir())
        return 0;
    if (::mkdir(QFile::encodeName(carpeta).constData(), 0777) != 0 && errno != EEXIST)
        return errno;
    return OpArchivo::sincronizarCarpeta(QFileInfo(carpeta).absolutePath()) == 0 ? 0 : errno;
}

void QuitarRespaldosInterrumpidos()
{
    const QStringList enCurso = anotados();
    QStringList carpetas{absoluta(ProgramFolder::path() + QStringLiteral("/Respaldo"))};
    for (const QString& c : enCurso)
        if (esCarpetaEnCurso(QFileInfo(c).fileName()) && !carpetas.contains(QFileInfo(c).absolutePath()))
            carpetas << QFileInfo(c).absolutePath();
    QStringList quitadas, dudosas;
    for (const QString& c : carpetas)
        quitadas += quitarRespaldosInterrumpidos(c, &dudosas);
    // A backup noted whose folder is gone and was not put in place (cut
    // before it made its folder, or after it removed it on a failure) did
    // not happen either. One whose folder is still there is under way in
    // another running copy (it holds it).
    QStringList sinCarpeta, olvidar;
    for (const QString& c : enCurso) {
        if (!esCarpetaEnCurso(QFileInfo(c).fileName())) {
            olvidar << c;
        } else if (!QFileInfo::exists(c)) {
            olvidar << c;
            if (!quitadas.contains(c) && !QFileInfo::exists(QFileInfo(c).absolutePath() + u'/' + QFileInfo(c).fileName().mid(1).chopped(4)))
                sinCarpeta << c;
        }
    }
    desanotar(olvidar);
    QStringList partes;
    for (const QString& c : quitadas + sinCarpeta) {
        const QDateTime cuando = QDateTime::fromString(QFileInfo(c).fileName().mid(1, 19), QStringLiteral("yyyy MM dd-HH mm ss"));
        QString t = QStringLiteral("El respaldo del %1 a las %2 se interrumpió y no se guardó; no se vació ninguna base de datos.")
                        .arg(cuando.toString(QStringLiteral("dd/MM/yyyy")), cuando.toString(QStringLiteral("HH:mm:ss")));
        if (quitadas.contains(c))
            t += QStringLiteral("\nSe quitó su carpeta incompleta %1.").arg(nativo(c));
        partes << t;
    }
    for (const QString& d : dudosas) {
        const QString c = d.section(u'\t', 0, 0);
        const QDateTime cuando = QDateTime::fromString(QFileInfo(c).fileName().mid(1, 19), QStringLiteral("yyyy MM dd-HH mm ss"));
        partes << QStringLiteral("Quedó la carpeta incompleta %1 del respaldo del %2 a las %3, que se interrumpió o que otra copia del "
                                 "programa está escribiendo: no se pudo comprobar cuál (%4), y no se quitó.\nSi ninguna otra copia del "
                                 "programa está haciendo un respaldo, puede borrarla.")
                      .arg(nativo(c), cuando.toString(QStringLiteral("dd/MM/yyyy")), cuando.toString(QStringLiteral("HH:mm:ss")),
                           d.section(u'\t', 1));
    }
    if (!partes.isEmpty())
        Avisar(partes.join(QLatin1String("\n\n")), dudosas.isEmpty() ? TipoAviso::Informacion : TipoAviso::Critico);
}

bool BasesCerradas::cerrar(QString* rechazo)
{
    frmBases::unloadInstance();
    // A restore or an emptying left for the next opening (another copy held
    // its files then) is finished now, and told. One that cannot be finished
    // stops here: its copies must stay as they are until it is.
    const ReemplazoArchivos::Informe pendiente = ReemplazoArchivos::terminarPendiente(CarpetaDatos(), Schema::files(), Schema::tables());
    if (pendiente.pendiente() || pendiente.sinConfirmar) {
        reabrir();  // the store's opening tries again and tells the user
        rechazo->clear();
        return false;
    }
    if (const QString texto = pendiente.texto(); !texto.isEmpty())
        Avisar(texto, pendiente.grave() ? TipoAviso::Critico : TipoAviso::Informacion);
    try {
        m_bloqueo.tomar(CarpetaDatos(), Archivos());
    } catch (const RuntimeError& e) {
        reabrir();
        *rechazo = e.Description();
        return false;
    }
    // Copies left beside the live files by a restore or an emptying that was
    // cut off, and a list of copies cut off while it was written (no other
    // copy of the program is at work now: the locks say so), by the one
    // rule the data store's opening uses; told as it tells them, after the
    // act's own message.
    ReemplazoArchivos::Informe restos;
    restos.restos = ReemplazoArchivos::quitarRestos(CarpetaDatos(), Archivos(), &restos.enlaces);
    if (const QString texto = restos.texto(); !texto.isEmpty())
        m_avisos << Aviso{texto, TipoAviso::Informacion};
    return true;
}

void BasesCerradas::reabrir()
{
    m_bloqueo.soltar();
    // What the store's opening tells (tables it cannot open, a replacement it
    // finished) comes after the act's own message, never in the middle of it.
    const ReceptorAvisos antes = setReceptorAvisos(&retener);
    try {
        frmBases::instance();
    } catch (const RuntimeError&) {
        // told (held); the next use of the data store tries again
    }
    setReceptorAvisos(antes);
    m_avisos += std::exchange(g_retenidos, {});
}

Resultado Respaldar(const Pedido& pedido, const Avance& avance)
{
    bool alguno = false;
    for (bool r : pedido.respaldar)
        alguno = alguno || r;
    if (!alguno) {
        Resultado r = rechazo(QStringLiteral("Debe seleccionar al menos una base de datos a respaldar."), Tipo::Informacion);
        r.ningunaMarcada = true;
        return r;
    }
    const QString& raiz = pedido.raiz;
    if (raiz.trimmed().isEmpty() || !QFileInfo(raiz).isDir())
        return rechazo(QStringLiteral("No se encuentra la carpeta de respaldo %1.\nElija otra carpeta con el botón \"Examinar\".")
                           .arg(nativo(raiz)));
    // The templates of the databases to empty are checked before anything is
    // copied: a backup is never left half done for want of one.
    std::vector<int> vaciar;
    for (int i = 0; i < 5; ++i) {
        if (!pedido.respaldar[i] || !pedido.vaciar[i])
            continue;
        const QString plantilla = CopiaBases::archivoEn(CarpetaVacio(), Archivo(i));
        QString falla = CopiaBases::noEsArchivoComun(plantilla);
        if (falla.isEmpty())
            falla = CopiaBases::comprobarTipo(plantilla, Archivo(i));
        if (!falla.isEmpty())
            return rechazo(NoVaciar(i) + QStringLiteral("\nLa plantilla %1 %2.").arg(nativo(plantilla), falla)
                           + QStringLiteral("\nNo se realizó el respaldo y no se vació ninguna base de datos."));
        vaciar.push_back(i);
    }
    BasesCerradas bases;
    if (QString porque; !bases.cerrar(&porque)) {
        Resultado r = rechazo(porque, Tipo::Informacion);
        r.avisos = bases.avisos();
        return r;
    }

    const QString carpeta = Clock::now().toString(QStringLiteral("yyyy MM dd-HH mm ss"));
    double hecho = 0;
    auto progreso = [&] {
        if (avance.progreso)
            avance.progreso(hecho);
    };
    if (avance.empieza)
        avance.empieza(carpeta);
    progreso();
    // From here on the act ends with the data store open again.
    auto concluir = [&](const QString& mensaje, Tipo tipo) {
        bases.reabrir();
        Resultado r;
        r.mensaje = mensaje;
        r.tipo = tipo;
        r.empezado = true;
        r.avisos = bases.avisos();
        return r;
    };
    // The backup is written into a hidden folder beside its final one, which
    // it becomes only when every copy is on disk and checked: a backup that
    // fails or is cut off never shows as one.
    const QString destino = QDir(raiz).filePath(carpeta);
    const QString enCurso = QDir(raiz).filePath(u'.' + carpeta + QStringLiteral(".tmp"));
    const QString datos = CarpetaDatos();
    if (QFileInfo::exists(destino))
        return concluir(QStringLiteral("La carpeta %1 ya existe.").arg(nativo(destino)), Tipo::Critico);
    bool sinConfirmar = false;
    int actual = -1;
    FileLock enEscritura;
    Anotada anotada;
    try {
        quitarRespaldosInterrumpidos(raiz);
        if (::mkdir(QFile::encodeName(enCurso).constData(), 0777) != 0)
            throw CopiaBases::ErrorCopia(ErrorDeArchivo(errno, destino).Number(), false, destino, CausaDeSistema(errno));
        // held while the backup writes into it: not a leftover for another
        // backup, nor for a copy of the program that starts meanwhile
        enEscritura.tryLock(enCurso, FileLock::Mode::Exclusive);
        anotada.anotar(absoluta(enCurso));
        // The integrity checks of all the databases run in worker threads
        // while the files are copied; the progress follows the copies and the
        // checks together, complete only when the last of them is done.
        const CopiaBases::Lote* enMarcha = nullptr;
        CopiaBases::Lote lote([&] {
            if (enMarcha)
                hecho = enMarcha->hecho();
            progreso();
        });
        enMarcha = &lote;
        for (int i = 0; i < 5; ++i) {
            if (!pedido.respaldar[i])
                continue;
            actual = i;
            const QString vivo = CopiaBases::archivoEn(datos, Archivo(i));
            CopiaBases::limpiarCompaneros(vivo);
            lote.verificar(vivo);
        }
        for (int i = 0; i < 5; ++i) {
            if (!pedido.respaldar[i])
                continue;
            actual = i;
            lote.copiar(CopiaBases::archivoEn(datos, Archivo(i)), QDir(enCurso).filePath(Archivo(i)));
        }
        actual = -1;
        lote.colocar();
        hecho = 1;
        progreso();
        sinConfirmar = !CopiaBases::colocar(enCurso, destino, true);
    } catch (const RuntimeError& e) {
        borrarCarpeta(enCurso);
        const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e);
        if (actual < 0 && copia)
            actual = IndiceDe(copia->archivo());
        QString texto = actual >= 0 ? QStringLiteral("No se pudo respaldar la base de datos de %1 (%2).\n").arg(NombreBase(actual), Archivo(actual))
                                    : QStringLiteral("No se pudo guardar el respaldo.\n");
        texto += Detalle(e, QStringLiteral("El archivo"), destino);
        texto += QStringLiteral("\nEl respaldo está incompleto y no se guardó. No se vació ninguna base de datos.");
        return concluir(texto, Tipo::Critico);
    }
    if (sinConfirmar)
        return concluir(QStringLiteral("El respaldo se guardó en %1, pero el disco no confirmó que quedara guardado.\n"
                                       "No se vació ninguna base de datos.")
                            .arg(nativo(destino)),
                        Tipo::Exclamacion);

    // Emptying, only now that the backup holds every database it empties.
    if (!vaciar.empty()) {
        CopiaBases::Reemplazos vaciado(progreso);
        int vaciando = vaciar.front();
        try {
            for (int i : vaciar) {
                vaciando = i;
                vaciado.preparar(CopiaBases::archivoEn(CarpetaVacio(), Archivo(i)), CopiaBases::archivoEn(datos, Archivo(i)), Archivo(i));
            }
            vaciado.colocar(ReemplazoArchivos::Acto::Vaciado);
        } catch (const RuntimeError& e) {
            vaciado.descartar();
            if (const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e))
                vaciando = IndiceDe(copia->archivo());  // none: the joint step of the replacement
            const QStringList vaciadas = NombresBases(vaciado.colocados());
            if (!vaciado.pendientes().isEmpty()) {
                // decided: the store's opening puts the rest in place, the
                // first of them the one that failed
                const int fallida = IndiceDe(vaciado.pendientes().front());
                return concluir(QStringLiteral("El respaldo se guardó en %1, pero no se pudo completar el vaciado: no se pudo vaciar la base de datos de "
                                               "%2 (%3).\n%4\n%5\n")
                                        .arg(nativo(destino), NombreBase(fallida), Archivo(fallida),
                                             Detalle(e, QStringLiteral("La plantilla"), datos),
                                             vaciadas.isEmpty() ? QStringLiteral("Todavía no se vació ninguna base de datos.")
                                                                : QStringLiteral("Se vaciaron: %1.").arg(vaciadas.join(QLatin1String(", "))))
                                    + SeCompletara(QStringLiteral("El vaciado"), vaciado.pendientes()),
                                Tipo::Critico);
            }
            const QString cual = vaciando >= 0 ? QStringLiteral("no se pudo vaciar la base de datos de %1 (%2)").arg(NombreBase(vaciando), Archivo(vaciando))
                                               : QStringLiteral("no se pudieron vaciar las bases de datos");
            return concluir(QStringLiteral("El respaldo se guardó en %1, pero %2.\n%3\n%4")
                                .arg(nativo(destino), cual, Detalle(e, QStringLiteral("La plantilla"), datos),
                                     vaciadas.isEmpty() ? QStringLiteral("No se vació ninguna base de datos.")
                                                        : QStringLiteral("Se vaciaron: %1.").arg(vaciadas.join(QLatin1String(", ")))),
                            Tipo::Critico);
        }
        sinConfirmar = vaciado.sinConfirmar();
    }
    Resultado r = sinConfirmar
                      ? concluir(QStringLiteral("El respaldo se realizó, pero el disco no confirmó que las bases de datos vaciadas quedaran guardadas."),
                                 Tipo::Exclamacion)
                      : concluir(QStringLiteral("El respaldo se realizó con éxito."), Tipo::Informacion);
    r.completo = true;
    return r;
}

}

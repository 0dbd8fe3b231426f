// The backup window's acts on whole database files: the backup, the backup
// with emptying (ventas and articulos) and the restore of all five files
// from an earlier backup, each in a child process through a kill, an EIO
// and an ENOSPC at every file operation (write, sync, rename, unlink, folder
// sync). Then:
//   - every live database is its old content or the whole new one (emptied:
//     its template; restored: the backup's file), opens in the data store
//     and passes the integrity check; no live file is missing;
//   - a dated backup folder is there only complete (every file equal to its
//     source), and a database is emptied only when that backup is there;
//   - what the user read matches the files: success only when all of it was
//     done; a failure says what was done ("Se recuperaron: ...", "Se
//     vaciaron: ...") and nothing else was, or that the rest will be done at
//     the next opening ("se completará"); no English text;
//   - all the databases of a restore or an emptying are replaced or none,
//     once the program has started again (the data store's opening finishes
//     a replacement decided before a cut or a failed rename), whatever the
//     message said;
//   - nothing the act left is there after that start: no copy or list in the
//     data folder, no hidden folder in the backup folder (the start removes
//     them, and says which backup was not saved).
// Then the hostile sets, each through the same faults: a restore from a
// backup whose ventas.mdb and articulos.mdb carry triggers (refused, the
// files named, nothing replaced), and the program starting on a data folder
// whose list of copies offers a copy of Clientes.mdb (or of articulos.mdb)
// as the sales file (nothing replaced, the list and the copy set aside, the
// user told so; never "Se completó"); the same with the earlier backup's
// sales file as the copy, under a list of the earlier version (no size or
// hash of its copies) and under a list whose copy was swapped for it; a list
// refused whole (a FIFO, random bytes, 10 MB) with a copy beside it (set
// aside together, never removed later as what a cut act left); and a
// second copy of the program starting while a restore stopped after its
// first rename is pending and the first copy still has a file open (it opens
// nothing and says what is pending; the next start completes the restore).
//
//   corvo_faults --grupo respaldo disco <carpeta>
// runs the three acts on a real full disk (<carpeta> on a small tmpfs).
#include <algorithm>
#include <sys/stat.h>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "core/CopiaBases.h"
#include "core/Respaldo.h"
#include "backup/frmRespaldo.h"
#include "data/Schema.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "faults/Faults.h"
#include "platform/db/Conexion.h"
#include "platform/db/ReemplazoArchivos.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Avisos.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Settings.h"

namespace {

struct Acto {
    const char* nombre;
    const char* etiqueta;
};

const Acto kActos[] = {
    {"respaldo", "respaldo"},
    {"vaciado", "respaldo y vaciado"},
    {"recuperacion", "recuperación"},
};

const QString kViejo = QStringLiteral("Respaldo/2024 01 01-00 00 00");
const QString kNuevo = QStringLiteral("Respaldo/2024 03 05-14 08 00");  // the child's clock
const char* const kNombres[5] = {"configuración", "ventas", "artículos", "clientes", "proveedores"};

// ---- in the child ----------------------------------------------------------

void correr(const QString& nombre, const QString&)
{
    if (nombre.startsWith(QLatin1String("apertura"))) {
        // the program starting on the folder: its data store's opening
        frmBases::instance();
        MsgBox("abiertas", vbInformation);
        frmBases::unloadInstance();
        return;
    }
    frmRespaldo& f = frmRespaldo::instance();
    if (nombre.startsWith(QLatin1String("recuperacion"))) {
        f.cmdRecuperar_Click();
        for (CheckBox* c : f.chkRecuperar)
            c->setValue(vbChecked);
        f.cmdIniciarRecuperar_Click();
    } else {
        if (nombre == QLatin1String("vaciado")) {
            f.chkVaciar[1]->setValue(vbChecked);
            f.chkVaciar[2]->setValue(vbChecked);
        }
        f.cmdIniciar_Click();
    }
    frmRespaldo::unloadInstance();
    frmBases::unloadInstance();
}

// ---- in the parent ---------------------------------------------------------

QString vivo(const QString& carpeta, int i)
{
    return CopiaBases::archivoEn(carpeta + QStringLiteral("/Datos"), frmRespaldo::Archivo(i));
}

void prepararMundo(const QString& carpeta)
{
    const QString datos = carpeta + QStringLiteral("/Datos");
    Schema::createEmptyDatabases(datos);
    Schema::createEmptyDatabases(datos + QStringLiteral("/Vacio"));
    auto llenar = [](const QString& d, int n) {
        for (int i = 0; i < n; ++i) {
            TestData::insertRow(d, QStringLiteral("Iva"), {{QStringLiteral("codigo"), QString::number(i)}});
            TestData::insertRow(d, QStringLiteral("Ventas"), {{QStringLiteral("fecha"), QStringLiteral("01/03/2024")}, {QStringLiteral("total"), QStringLiteral("$ 10,00")}});
            TestData::insertRow(d, QStringLiteral("Articulos"), {{QStringLiteral("codigo"), QStringLiteral("A%1").arg(i)}, {QStringLiteral("stock"), QStringLiteral("5")}});
            TestData::insertRow(d, QStringLiteral("Clientes"), {{QStringLiteral("codigo"), QStringLiteral("C%1").arg(i)}});
            TestData::insertRow(d, QStringLiteral("Proveedores"), {{QStringLiteral("codigo"), QStringLiteral("P%1").arg(i)}});
        }
    };
    llenar(datos, 20);
    // an earlier backup that differs in every file
    const QString viejo = QDir(carpeta).filePath(kViejo);
    QDir().mkpath(viejo);
    for (int i = 0; i < 5; ++i)
        QFile::copy(vivo(carpeta, i), QDir(viejo).filePath(frmRespaldo::Archivo(i)));
    llenar(viejo, 3);
}

struct Estado {
    QByteArray vivos[5];
    QByteArray respaldo[5];  // the new dated folder's files
    bool hayRespaldo = false;
    QStringList otros;       // anything else in the backup folder
};

Estado leer(const QString& carpeta)
{
    Estado e;
    for (int i = 0; i < 5; ++i)
        e.vivos[i] = Faults::huella(vivo(carpeta, i));
    const QString nuevo = QDir(carpeta).filePath(kNuevo);
    e.hayRespaldo = QFileInfo(nuevo).isDir();
    for (int i = 0; i < 5; ++i)
        e.respaldo[i] = Faults::huella(CopiaBases::archivoEn(nuevo, frmRespaldo::Archivo(i)));
    for (const QString& d : QDir(carpeta + QStringLiteral("/Respaldo")).entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (d != QFileInfo(kViejo).fileName() && d != QFileInfo(kNuevo).fileName())
            e.otros << d;
    if (e.hayRespaldo && QDir(nuevo).entryList(QDir::Files | QDir::Hidden).size() != 5)
        e.otros << QStringLiteral("archivos de más en el respaldo");
    return e;
}

// The databases a message names after "Se recuperaron: " or "Se vaciaron: ".
QList<int> nombradas(const QString& texto, const QString& tras)
{
    QList<int> l;
    const qsizetype i = texto.indexOf(tras);
    if (i < 0)
        return l;
    const QString lista = texto.mid(i + tras.size()).section(QLatin1Char('.'), 0, 0);
    for (int k = 0; k < 5; ++k)
        if (lista.split(QStringLiteral(", ")).contains(QString::fromUtf8(kNombres[k])))
            l << k;
    return l;
}

// (QList's own comparison hands a null pointer to memcmp for empty lists.)
bool iguales(const QList<int>& a, const QList<int>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// What the program's start does with the backup folders (the data store
// has opened the data folder by now): the hidden folders of backups cut off
// go, and the user is told. Returns what it told.
QStringList iniciar(const QString& carpeta)
{
    static QStringList dichos;
    dichos.clear();
    ProgramFolder::setOverride(carpeta);
    Settings::setFileOverride(carpeta + QStringLiteral("/corvo.ini"));
    const ReceptorAvisos antes = setReceptorAvisos([](const QString& texto, TipoAviso) { dichos << texto; });
    Respaldo::QuitarRespaldosInterrumpidos();
    setReceptorAvisos(antes);
    Settings::setFileOverride(QString());
    ProgramFolder::setOverride(QString());
    return dichos;
}

QStringList juzgar(const Acto& acto, const QString& carpeta, const Estado& antes, const Estado& ref, const Faults::Salida& s)
{
    QStringList por;
    // (the program has started again on the folder: a replacement decided
    // before a cut is finished, every file passed the integrity check; the
    // backup folder is cleaned now, as the start does)
    const bool huboCarpeta = !QDir(carpeta + QStringLiteral("/Respaldo")).entryList({QStringLiteral(".*.tmp")}, QDir::Dirs | QDir::Hidden).isEmpty();
    const QStringList alIniciar = iniciar(carpeta);
    if (huboCarpeta && !alIniciar.join(QLatin1Char('\n')).contains(QStringLiteral("se interrumpió y no se guardó")))
        por << QStringLiteral("el inicio no dijo que un respaldo se interrumpió");
    const Estado e = leer(carpeta);
    // which live files took their new content
    QList<int> cambiadas;
    for (int i = 0; i < 5; ++i) {
        if (e.vivos[i].isEmpty())
            por << QStringLiteral("%1: base de datos perdida").arg(frmRespaldo::Archivo(i));
        else if (e.vivos[i] == ref.vivos[i] && ref.vivos[i] != antes.vivos[i])
            cambiadas << i;
        else if (e.vivos[i] != antes.vivos[i])
            por << QStringLiteral("%1: base de datos dañada").arg(frmRespaldo::Archivo(i));
    }
    QList<int> debian;  // what the act changes when it is done whole
    for (int i = 0; i < 5; ++i)
        if (ref.vivos[i] != antes.vivos[i])
            debian << i;
    bool completo = e.hayRespaldo;
    for (int i = 0; i < 5 && e.hayRespaldo; ++i)
        completo = completo && e.respaldo[i] == antes.vivos[i];
    if (e.hayRespaldo && !completo)
        por << QStringLiteral("carpeta de respaldo incompleta o distinta de los datos");
    if (!e.otros.isEmpty())
        por << QStringLiteral("en la carpeta de respaldo: ") + e.otros.join(QLatin1String(", "));
    if (qstrcmp(acto.nombre, "vaciado") == 0 && !cambiadas.isEmpty() && !completo)
        por << QStringLiteral("se vació sin un respaldo completo");
    if (qstrcmp(acto.nombre, "recuperacion") == 0) {
        // the backup restored from is never touched
        const QString viejo = QDir(carpeta).filePath(kViejo);
        for (int i = 0; i < 5; ++i)
            if (Faults::huella(CopiaBases::archivoEn(viejo, frmRespaldo::Archivo(i))).isEmpty())
                por << QStringLiteral("el respaldo recuperado perdió %1").arg(frmRespaldo::Archivo(i));
    }
    // a cut or a failure leaves all of them replaced or none (once the
    // program starts again), whatever the message says
    if (!cambiadas.isEmpty() && !iguales(cambiadas, debian))
        por << QStringLiteral("unas bases de datos reemplazadas y otras no");

    // what the user read
    const QString texto = s.mensajes.join(QLatin1Char('\n'));
    if (!s.muerto) {
        const QString ultimo = s.mensajes.value(s.mensajes.size() - 1);
        const int icono = s.iconos.value(s.iconos.size() - 1);
        QList<int> dichas = debian;  // what the message says was changed
        bool respaldoDicho = qstrcmp(acto.nombre, "recuperacion") != 0;
        if (icono == vbCritical) {
            if (ultimo.contains(QStringLiteral("El respaldo está incompleto")) || ultimo.startsWith(QLatin1String("No se pudo recuperar"))
                || ultimo.contains(QStringLiteral("No se realizó el respaldo")))
                respaldoDicho = false;
            dichas = nombradas(ultimo, QStringLiteral("Se recuperaron: ")) + nombradas(ultimo, QStringLiteral("Se vaciaron: "));
            if (ultimo.contains(QStringLiteral("se completará la próxima vez que se abran las bases de datos")))
                dichas = debian;  // the rest at the next opening
        } else if (ultimo.contains(QStringLiteral("no confirmó que quedara guardado")) && qstrcmp(acto.nombre, "recuperacion") != 0) {
            dichas.clear();  // the backup in place, nothing emptied
        } else if (icono != vbInformation && icono != vbExclamation) {
            por << QStringLiteral("mensaje inesperado: ") + texto;
        }
        if (qstrcmp(acto.nombre, "recuperacion") != 0 && respaldoDicho != completo)
            por << QStringLiteral("mensaje falso sobre el respaldo: ") + texto;
        if (!iguales(dichas, cambiadas))
            por << QStringLiteral("mensaje falso sobre lo hecho: ") + texto;
    }
    return por;
}

// The reference run of an act: what it leaves when nothing fails.
bool referencia(const Faults::Entorno& entorno, const Acto& acto, const QString& plantilla, const QString& ref, Faults::Salida& r, Estado& e)
{
    Faults::copiarArbol(plantilla, ref);
    r = Faults::correrActo(entorno, "respaldo", QString::fromLatin1(acto.nombre), ref, Faults::Falla::Ninguna, 0);
    e = leer(ref);
    const bool bien = r.mensajes.size() == 1 && r.iconos[0] == vbInformation + 0 && !r.mensajes[0].contains(QLatin1String("no"));
    if (!bien && !(r.mensajes.size() == 3 && qstrcmp(acto.nombre, "vaciado") == 0))  // the two warnings of "Vaciar", then the success
        std::printf("  %s: el acto sin fallas terminó así: %s\n", acto.nombre, qPrintable(r.mensajes.join(QLatin1String(" / "))));
    return true;
}

// ---- the hostile sets --------------------------------------------------------

// The list of copies found at opening.
enum class Lista {
    Ninguna,    // none: the restore with triggers
    Escrita,    // as the program writes it, for the foreign copy there
    Anterior,   // as the earlier version wrote it: no size or hash of the copy
    Cambiada,   // as the program writes it for a copy of today's sales, then that copy swapped
    Pendiente,  // a restore stopped after its first rename, its copy of the program still running
    Cola,       // not a file: a FIFO (made by the child before the act: it cannot be copied)
    Basura,     // random bytes
    Grande,     // 10 MB
};

struct Hostil {
    const char* nombre;     // the act the child runs
    const char* etiqueta;
    const char* ajena;      // the file offered as the sales copy at opening (from the world's folder)
    Lista lista;
    const char* dicho;      // what the opening must say of it
    bool plantadoEnVivo = false;  // a backup of live files carrying triggers
};

const char* const kVentasViejas = "Respaldo/2024 01 01-00 00 00/ventas.mdb";  // the earlier backup's (kViejo)

const Hostil kHostiles[] = {
    {"recuperacion-disparadores", "recuperación: disparadores", nullptr, Lista::Ninguna, nullptr},
    {"apertura-copia-clientes", "apertura: copia de clientes", "Datos/Clientes.mdb", Lista::Escrita,
     "ventas.mdb.corvo-tmp no es una base de datos de ventas"},
    {"apertura-copia-articulos", "apertura: copia de artículos", "Datos/articulos.mdb", Lista::Escrita,
     "ventas.mdb.corvo-tmp no es una base de datos de ventas"},
    {"apertura-lista-anterior", "apertura: lista anterior", kVentasViejas, Lista::Anterior,
     "su lista la escribió una versión anterior del programa"},
    {"apertura-copia-cambiada", "apertura: copia cambiada", kVentasViejas, Lista::Cambiada,
     "ventas.mdb.corvo-tmp no es la copia que preparó esa operación"},
    {"apertura-segunda-copia", "segunda copia, pendiente", kVentasViejas, Lista::Pendiente,
     "No se abrieron las bases de datos: hay una recuperación de datos pendiente desde el "},
    {"respaldo-plantado", "respaldo: disparador en vivo", nullptr, Lista::Ninguna, nullptr, true},
    // a list refused whole: its copy goes aside with it, never removed later as what a cut act left
    {"apertura-lista-cola", "apertura: lista que es una cola", kVentasViejas, Lista::Cola,
     "no es un archivo sino una cola (FIFO)"},
    {"apertura-lista-basura", "apertura: lista de bytes al azar", kVentasViejas, Lista::Basura,
     "no es la copia preparada de una base de datos del programa"},
    {"apertura-lista-grande", "apertura: lista de 10 MB", kVentasViejas, Lista::Grande,
     "la lista es demasiado grande para ser una lista del programa"},
};

void ejecutarSql(const QString& archivo, const char* sql)
{
    sqlite3* db = nullptr;
    if (Conexion::abrir(QFile::encodeName(archivo), SQLITE_OPEN_READWRITE, &db) == SQLITE_OK)
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The world of a hostile set: the earlier backup's sales and articles files
// carry triggers (a sale nobody made, the article sold renamed), or the data
// folder holds a list of copies whose sales copy is another database.
void prepararHostil(const Hostil& h, const QString& plantilla, const QString& carpeta)
{
    Faults::copiarArbol(plantilla, carpeta);
    if (h.plantadoEnVivo) {
        ejecutarSql(vivo(carpeta, 1), "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN INSERT INTO Ventas(fecha, tipo, descripcion, total) "
                                      "VALUES(NEW.fecha, 'Contado', 'FANTASMA', '$ 1000,00'); END");
        return;
    }
    if (!h.ajena) {
        const QString viejo = QDir(carpeta).filePath(kViejo);
        ejecutarSql(viejo + QStringLiteral("/ventas.mdb"),
                    "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN INSERT INTO Ventas(fecha, tipo, descripcion, total) "
                    "VALUES(NEW.fecha, 'Contado', 'FANTASMA', '$ 1000,00'); END");
        ejecutarSql(viejo + QStringLiteral("/articulos.mdb"),
                    "CREATE TRIGGER renombra AFTER UPDATE OF stock ON Articulos BEGIN "
                    "UPDATE Articulos SET nombre = 'RENOMBRADO' WHERE id = NEW.id; END");
        return;
    }
    const QString datos = carpeta + QStringLiteral("/Datos");
    const QString ventas = CopiaBases::archivoEn(datos, QStringLiteral("ventas.mdb"));
    const QString copia = ReemplazoArchivos::temporalDe(ventas);
    const QFileInfo ajena(QDir(carpeta).filePath(QString::fromLatin1(h.ajena)));
    QFile::copy(CopiaBases::archivoEn(ajena.path(), ajena.fileName()), copia);
    QByteArray escrita;
    using ReemplazoArchivos::Acto;
    switch (h.lista) {
    case Lista::Ninguna:
    case Lista::Cola:
        break;
    case Lista::Basura: {
        // (the same bytes every run: a fixed seed)
        quint32 x = 2463534242u;
        for (int i = 0; i < 4096; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            escrita += char(x & 0xFF);
        }
        break;
    }
    case Lista::Grande:
        escrita = QByteArray(10 << 20, '/');
        break;
    case Lista::Escrita:
        escrita = ReemplazoArchivos::listaDe({{copia, ventas}}, Acto::Recuperacion);
        break;
    case Lista::Anterior:
        escrita = QFileInfo(ventas).fileName().toUtf8() + ".corvo-tmp/" + QFileInfo(ventas).fileName().toUtf8() + '\n';
        break;
    case Lista::Cambiada: {
        const QString hoy = carpeta + QStringLiteral("/hoy");
        QFile::copy(ventas, hoy);
        QFile::rename(copia, carpeta + QStringLiteral("/vieja"));
        QFile::rename(hoy, copia);
        escrita = ReemplazoArchivos::listaDe({{copia, ventas}}, Acto::Recuperacion);
        QFile::remove(copia);
        QFile::rename(carpeta + QStringLiteral("/vieja"), copia);
        break;
    }
    case Lista::Pendiente: {
        // the earlier backup's config.mdb is in place, its ventas.mdb not yet
        const QString config = CopiaBases::archivoEn(datos, QStringLiteral("config.mdb"));
        const QString copiaConfig = ReemplazoArchivos::temporalDe(config);
        QFile::copy(QDir(carpeta).filePath(kViejo + QStringLiteral("/config.mdb")), copiaConfig);
        escrita = ReemplazoArchivos::listaDe({{copiaConfig, config}, {copia, ventas}}, Acto::Recuperacion);
        QFile::remove(config);
        QFile::rename(copiaConfig, config);
        break;
    }
    }
    if (h.lista == Lista::Cola)
        return;
    QFile lista(datos + QStringLiteral("/.corvo-reemplazo"));
    if (lista.open(QIODevice::WriteOnly))
        lista.write(escrita);
}

// A hostile set replaces nothing whatever fails, and the user reads that it
// was refused and why.
QStringList juzgarHostil(const Hostil& h, const QString& mundo, const Estado& antes, const Faults::Salida& s)
{
    QStringList por;
    const Estado e = leer(mundo);
    if (h.lista == Lista::Pendiente) {
        // The second copy opened nothing and said why; the program started
        // again (the first copy gone) completed the restore: config and
        // ventas the earlier backup's, the others as they were.
        const QString viejo = QDir(mundo).filePath(kViejo);
        for (int i = 0; i < 5; ++i) {
            const QByteArray debia = i <= 1 ? Faults::huella(CopiaBases::archivoEn(viejo, frmRespaldo::Archivo(i))) : antes.vivos[i];
            if (e.vivos[i] != debia)
                por << QStringLiteral("%1: no es la del respaldo recuperado ni la de antes").arg(frmRespaldo::Archivo(i));
        }
        if (s.mensajes.contains(QStringLiteral("abiertas")))
            por << QStringLiteral("la segunda copia abrió las bases de datos");
        if (!s.muerto && !s.avisos.join(QLatin1Char('\n')).contains(QString::fromUtf8(h.dicho)))
            por << QStringLiteral("no se dijo qué está pendiente: ") + s.avisos.join(QLatin1String(" / "));
        return por;
    }
    for (int i = 0; i < 5; ++i)
        if (e.vivos[i] != antes.vivos[i])
            por << (h.ajena ? QStringLiteral("%1: reemplazada por un archivo ajeno")
                            : QStringLiteral("%1: reemplazada desde un respaldo que debía rechazarse"))
                       .arg(frmRespaldo::Archivo(i));
    if (h.lista != Lista::Ninguna) {
        // (the program has started again on the folder)
        const QDir datos(mundo + QStringLiteral("/Datos"));
        if (QFileInfo::exists(datos.filePath(QStringLiteral(".corvo-reemplazo"))))
            por << QStringLiteral("la lista con la copia ajena sigue en Datos");
        // the list and its copy went aside together (a FIFO is no file)
        bool apartada = false;
        for (const QString& a : datos.entryList({QStringLiteral("Reemplazo no aplicado *")}, QDir::Dirs))
            apartada = apartada
                       || (QFileInfo(datos.filePath(a + QStringLiteral("/.corvo-reemplazo"))).exists()
                           && QFileInfo(datos.filePath(a + QStringLiteral("/ventas.mdb.corvo-tmp"))).isFile());
        if (!apartada)
            por << QStringLiteral("la lista con la copia ajena no se apartó junta");
        const QString texto = s.avisos.join(QLatin1Char('\n'));
        if (!s.muerto) {
            if (texto.contains(QStringLiteral("Se completó")) || texto.contains(QLatin1String("Se reemplazaron"))
                || texto.contains(QStringLiteral("Se quitaron las copias")))
                por << QStringLiteral("mensaje falso: ") + texto;
            if (!texto.contains(QStringLiteral("No se reemplazó ninguna base de datos"), Qt::CaseInsensitive)
                || !texto.contains(QString::fromUtf8(h.dicho)))
                por << QStringLiteral("no se dijo qué se encontró ni que no se reemplazó nada: ") + texto;
        }
        return por;
    }
    if (h.plantadoEnVivo) {
        // a backup the restore would refuse is never called saved
        if (e.hayRespaldo)
            por << QStringLiteral("se guardó un respaldo que la recuperación rechazaría");
        const QString ultimo = s.mensajes.value(s.mensajes.size() - 1);
        // (a fault met before the sales copy is checked stops it for that
        // cause, told as such; the check itself names the file and the trigger)
        const bool porVentas = ultimo.startsWith(QStringLiteral("No se pudo respaldar la base de datos de ventas"))
                               && ultimo.contains(QStringLiteral("no se podría recuperar"));
        if (!s.muerto
            && (s.iconos.value(s.iconos.size() - 1) != vbCritical || ultimo.contains(QStringLiteral("con éxito"))
                || (porVentas && (!ultimo.contains(QDir::toNativeSeparators(vivo(mundo, 1))) || !ultimo.contains(QLatin1String("disparador"))))
                || !ultimo.contains(QStringLiteral("no se guardó"))))
            por << QStringLiteral("no se dijo que no se guardó, nombrando el archivo y el disparador: ") + s.mensajes.join(QLatin1String(" / "));
        return por;
    }
    if (s.muerto)
        return por;
    const QString ultimo = s.mensajes.value(s.mensajes.size() - 1);
    if (s.iconos.value(s.iconos.size() - 1) != vbCritical || !ultimo.endsWith(QStringLiteral("No se reemplazó ninguna base de datos."))
        || !ultimo.contains(QDir::toNativeSeparators(QDir(mundo).filePath(kViejo + QStringLiteral("/ventas.mdb"))))
        || !ultimo.contains(QDir::toNativeSeparators(QDir(mundo).filePath(kViejo + QStringLiteral("/articulos.mdb"))))
        || !ultimo.contains(QLatin1String("disparador")))
        por << QStringLiteral("no se rechazó nombrando los archivos con disparadores: ") + s.mensajes.join(QLatin1String(" / "));
    return por;
}

// Each hostile set without a fault (a row of its own), then through the
// mode's faults at each operation it makes (none when it is refused before
// any: a regression that lets it through shows there).
void ejecutarHostiles(const Faults::Entorno& entorno, const QString& plantilla, std::vector<Faults::Fila>& tabla)
{
    for (const Hostil& h : kHostiles) {
        const QString nombre = QString::fromLatin1(h.nombre);
        const QString propia = entorno.raiz + QStringLiteral("/plantilla-") + nombre;
        prepararHostil(h, plantilla, propia);
        const Estado antesH = leer(propia);  // (live files planted in, for one)
        const QString ref = entorno.raiz + QStringLiteral("/ref-") + nombre;
        Faults::copiarArbol(propia, ref);
        const Faults::Salida r = Faults::correrActo(entorno, "respaldo", nombre, ref, Faults::Falla::Ninguna, 0);
        QStringList por;
        if (!r.termino)
            por << QStringLiteral("el proceso del acto terminó mal (estado %1)").arg(r.estado);
        for (const QString& m : r.mensajes + r.avisos)
            if (Faults::textoEnIngles(m))
                por << QStringLiteral("texto del motor o del sistema: ") + m;
        por += Faults::revisarAlmacen(ref);
        por += juzgarHostil(h, ref, antesH, r);
        if (!por.isEmpty())
            std::printf("  %s, sin falla: %s\n", h.nombre, qPrintable(por.join(QLatin1String("; "))));
        tabla.push_back({QString::fromUtf8(h.etiqueta), QStringLiteral("ninguna"), 1, 1, int(!por.isEmpty())});
        QDir(ref).removeRecursively();
        if (r.operaciones == 0)
            continue;
        const auto filas = Faults::correrYJuzgar(entorno, "respaldo", h.nombre, QString::fromUtf8(h.etiqueta), propia, r.operaciones,
                                                 [&](const QString& mundo, const Faults::Salida& s) { return juzgarHostil(h, mundo, antesH, s); });
        tabla.insert(tabla.end(), filas.begin(), filas.end());
    }
}

void ejecutar(const Faults::Entorno& entorno, std::vector<Faults::Fila>& tabla)
{
    const QString plantilla = entorno.raiz + QStringLiteral("/plantilla");
    prepararMundo(plantilla);
    const Estado antes = leer(plantilla);
    for (const Acto& acto : kActos) {
        Faults::Salida r;
        Estado ref;
        referencia(entorno, acto, plantilla, entorno.raiz + QStringLiteral("/ref-") + QString::fromLatin1(acto.nombre), r, ref);
        const auto filas = Faults::correrYJuzgar(entorno, "respaldo", acto.nombre, QString::fromUtf8(acto.etiqueta), plantilla,
                                                 r.operaciones, [&](const QString& mundo, const Faults::Salida& s) {
                                                     return juzgar(acto, mundo, antes, ref, s);
                                                 });
        tabla.insert(tabla.end(), filas.begin(), filas.end());
    }
    ejecutarHostiles(entorno, plantilla, tabla);
}

int disco(const QString& carpeta)
{
    Faults::Entorno entorno{carpeta, Faults::Modo::Errores, false, QCoreApplication::applicationFilePath()};
    QTemporaryDir fuera;
    const QString plantilla = fuera.filePath(QStringLiteral("plantilla"));
    prepararMundo(plantilla);
    const Estado antes = leer(plantilla);
    qint64 datos = 0;
    for (int i = 0; i < 5; ++i)
        datos += QFileInfo(vivo(plantilla, i)).size();
    int total = 0;
    std::printf("%s %10s %s\n", qPrintable(QStringLiteral("acto").leftJustified(24)), "libres", "violaciones, último mensaje");
    for (const Acto& acto : kActos) {
        Faults::Salida r;
        Estado ref;
        referencia(entorno, acto, plantilla, fuera.filePath(QStringLiteral("ref-") + QString::fromLatin1(acto.nombre)), r, ref);
        for (int paso = 0; paso <= 16; ++paso)  // 0 to twice the data's size
            total += Faults::enDiscoLleno(entorno, "respaldo", acto.nombre, QString::fromUtf8(acto.etiqueta), plantilla, carpeta,
                                          datos * paso / 8,
                                          [&](const QString& mundo, const Faults::Salida& s) { return juzgar(acto, mundo, antes, ref, s); });
    }
    return total == 0 ? 0 : 1;
}

// Before the act (not counted): a copy of the program that has the data
// open, for the second copy's opening.
void antes(const QString& nombre, const QString& carpeta)
{
    static FileLock primera;
    if (nombre == QLatin1String("apertura-lista-cola"))
        ::mkfifo(QFile::encodeName(carpeta + QStringLiteral("/Datos/.corvo-reemplazo")).constData(), 0600);
    if (nombre == QLatin1String("apertura-segunda-copia"))
        primera.tryLock(CopiaBases::archivoEn(carpeta + QStringLiteral("/Datos"), QStringLiteral("config.mdb")), FileLock::Mode::Shared);
}

int hijo(const QStringList& a)
{
    if (a.value(0) == QLatin1String("disco"))
        return disco(a.value(1));
    return Faults::actoHijo(a, &correr, Faults::Capa::Archivos, &antes);
}

const Faults::Grupo grupo{"respaldo", &ejecutar, &hijo};

}  // namespace

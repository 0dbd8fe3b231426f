// The backup of the data files as the backup window asks for it: what it
// leaves on disk and what it says, without a window.
#include "core/Respaldo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <unistd.h>
#include <utility>

#include "core/CopiaBases.h"
#include "core/RespaldoPrueba.h"
#include "data/Schema.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/FileLock.h"
#include "platform/system/Avisos.h"
#include "platform/system/Clock.h"
#include "platform/system/Errores.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"

namespace {

using namespace RespaldoPrueba;

struct RespaldoTest : ::testing::Test {
    TestData data{llenar};
    SeamGuard<QString> ajustes{Settings::setFileOverride, data.programFolder() + "/corvo.ini"};
    QString raiz = data.programFolder() + "/Respaldo/";
    QString vacio = data.programFolder() + "/Datos/Vacio";
    SeamGuard<std::optional<QDateTime>> reloj{Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};

    RespaldoTest()
    {
        Schema::createEmptyDatabases(vacio);
        QDir().mkpath(raiz);
    }
    Respaldo::Pedido pedido(std::array<bool, 5> vaciar = {}) const
    {
        return Respaldo::Pedido{raiz, {true, true, true, true, true}, vaciar};
    }
    QString datos(const QString& archivo) const { return CopiaBases::archivoEn(data.datosFolder(), archivo); }
    int filas(const QString& carpeta, const QString& tabla) const { return TestData::readRows(carpeta, tabla).size(); }
    QMap<QString, QByteArray> huellas() const { return huellasDe(data.datosFolder()); }
    QStringList carpetas() const { return QDir(raiz).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); }
};

}  // namespace

TEST_F(RespaldoTest, CopiesEveryTickedDatabaseIntoTheDatedFolderChecked)
{
    QStringList pasos;  // the files as they are copied
    SeamGuard copia(CopiaBases::setFallaEnCopia, [&](const QString& destino, qint64 copiados) {
        if (copiados == 0)
            pasos << QFileInfo(destino).fileName();
    });
    // journal companions left beside a live file are removed and never copied
    QFile(datos("ventas.mdb") + "-journal").open(QIODevice::WriteOnly);
    QFile(datos("ventas.mdb") + "-shm").open(QIODevice::WriteOnly);
    QString empezada;
    QList<double> avances;
    const Respaldo::Resultado r = Respaldo::Respaldar(
        pedido(), {[&](const QString& carpeta) { empezada = carpeta; }, [&](double hecho) { avances << hecho; }});
    EXPECT_EQ(r.mensaje, kExito);
    EXPECT_EQ(r.tipo, Respaldo::Tipo::Informacion);
    EXPECT_TRUE(r.empezado);
    EXPECT_TRUE(r.completo);
    EXPECT_TRUE(r.avisos.isEmpty());
    EXPECT_EQ(empezada, "2024 03 05-14 07 09");
    const QString carpeta = raiz + "2024 03 05-14 07 09";
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files),
              (QStringList{"articulos.mdb", "clientes.mdb", "config.mdb", "proveedores.mdb", "ventas.mdb"}));
    for (const QString& a : QDir(carpeta).entryList(QDir::Files))
        EXPECT_EQ(CopiaBases::verificarIntegridad(carpeta + "/" + a), QString()) << a.toStdString();
    EXPECT_EQ(filas(carpeta, "Articulos"), 40);
    EXPECT_EQ(filas(carpeta, "Ventas"), 7);
    EXPECT_EQ(filas(carpeta, "Clientes"), 1);
    EXPECT_FALSE(QFile::exists(datos("ventas.mdb") + "-journal"));
    EXPECT_FALSE(QFile::exists(datos("ventas.mdb") + "-shm"));
    EXPECT_EQ(pasos, (QStringList{"config.mdb", "ventas.mdb", "articulos.mdb", "clientes.mdb", "proveedores.mdb"}));
    ASSERT_FALSE(avances.isEmpty());
    EXPECT_TRUE(std::is_sorted(avances.begin(), avances.end()));
    EXPECT_EQ(avances.last(), 1.0);
    ASSERT_TRUE(frmBases::isLoaded()) << "the data store is open again";
    EXPECT_EQ(frmBases::instance().datArticulos.Recordset().RecordCount(), 40);

    // the same second again: the folder exists, nothing is touched
    const Respaldo::Resultado otra = Respaldo::Respaldar(pedido(), {});
    EXPECT_EQ(otra.mensaje, "La carpeta " + QDir::toNativeSeparators(carpeta) + " ya existe.");
    EXPECT_EQ(otra.tipo, Respaldo::Tipo::Critico);
    EXPECT_TRUE(otra.empezado);
    EXPECT_TRUE(frmBases::isLoaded());

    // only what is ticked
    reloj.restore();
    SeamGuard luego(Clock::setFixed, std::optional<QDateTime>(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0))));
    EXPECT_EQ(Respaldo::Respaldar({raiz, {false, true, false, false, false}, {}}, {}).mensaje, kExito);
    EXPECT_EQ(QDir(raiz + "2024 03 05-14 08 00").entryList(QDir::Files), QStringList{"ventas.mdb"});
}

// What is refused before anything is touched: nothing ticked, a backup
// folder that is not there, a template that cannot empty its database.
TEST_F(RespaldoTest, RefusesBeforeTouchingAnything)
{
    frmBases::unloadInstance();
    const auto antes = huellas();
    frmBases::instance();
    const QString plantilla = vacio + "/ventas.mdb";
    struct Caso {
        const char* que;
        std::function<void()> preparar;
        Respaldo::Pedido pedido;
        QString mensaje;  // how it starts
        Respaldo::Tipo tipo;
    };
    const Caso casos[] = {
        {"nothing ticked", {}, {raiz, {}, {true, true, true, true, true}},
         "Debe seleccionar al menos una base de datos a respaldar.", Respaldo::Tipo::Informacion},
        {"no backup folder", {}, pedido(), {}, Respaldo::Tipo::Critico},
        {"an empty template", [&] { QFile f(plantilla); f.open(QIODevice::WriteOnly | QIODevice::Truncate); },
         pedido({false, true, false, false, false}),
         "No se puede vaciar la base de datos de ventas.\nLa plantilla " + plantilla + " no es una base de datos de ventas (",
         Respaldo::Tipo::Critico},
        {"a template of zeros",
         [&] { QFile f(plantilla); f.open(QIODevice::WriteOnly | QIODevice::Truncate); f.write(QByteArray(4096, '\0')); },
         pedido({false, true, false, false, false}),
         "No se puede vaciar la base de datos de ventas.\nLa plantilla " + plantilla + " no es una base de datos de ventas (",
         Respaldo::Tipo::Critico},
        {"a template with a trigger",
         [&] {
             QFile::remove(plantilla);
             Schema::createEmptyDatabases(vacio);
             plantar(plantilla, "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN INSERT INTO Ventas(total) VALUES('$ 1000,00'); END");
         },
         pedido({false, true, false, false, false}),
         "No se puede vaciar la base de datos de ventas.\nLa plantilla " + plantilla
             + " contiene elementos que el programa no crea en sus bases de datos (el disparador \"fantasma\" de la tabla \"Ventas\"), "
               "que podrían cambiar los datos por su cuenta.\nNo se realizó el respaldo y no se vació ninguna base de datos.",
         Respaldo::Tipo::Critico},
        {"a template that is a link", [&] {
             QFile::remove(plantilla);
             ASSERT_EQ(::symlink(QFile::encodeName(vacio + "/articulos.mdb").constData(), QFile::encodeName(plantilla).constData()), 0);
         },
         pedido({false, true, false, false, false}),
         "No se puede vaciar la base de datos de ventas.\nLa plantilla " + plantilla
             + " es un enlace simbólico; el programa solo toma archivos, nunca enlaces.\nNo se realizó el respaldo y no se vació ninguna base de datos.",
         Respaldo::Tipo::Critico},
        {"a template gone", [&] { QFile::remove(plantilla); }, pedido({false, true, false, false, false}),
         "No se puede vaciar la base de datos de ventas.\nLa plantilla " + plantilla
             + " no se encuentra.\nNo se realizó el respaldo y no se vació ninguna base de datos.",
         Respaldo::Tipo::Critico},
    };
    for (Caso c : casos) {
        SCOPED_TRACE(c.que);
        if (c.preparar)
            c.preparar();
        if (c.mensaje.isEmpty()) {
            c.pedido.raiz = data.programFolder() + "/Otra";
            c.mensaje = "No se encuentra la carpeta de respaldo " + c.pedido.raiz + ".\nElija otra carpeta con el botón \"Examinar\".";
        }
        bool empezado = false;
        const Respaldo::Resultado r = Respaldo::Respaldar(c.pedido, {[&](const QString&) { empezado = true; }, {}});
        EXPECT_TRUE(r.mensaje.startsWith(c.mensaje)) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.endsWith(".")) << r.mensaje.toStdString();
        if (c.tipo == Respaldo::Tipo::Critico && c.pedido.vaciar[1]) {
            EXPECT_TRUE(r.mensaje.endsWith(".\nNo se realizó el respaldo y no se vació ninguna base de datos."));
        }
        EXPECT_EQ(r.tipo, c.tipo);
        EXPECT_EQ(r.ningunaMarcada, (c.pedido.respaldar == std::array<bool, 5>{}));
        EXPECT_FALSE(r.empezado);
        EXPECT_FALSE(empezado);
        EXPECT_TRUE(carpetas().isEmpty());
        EXPECT_TRUE(frmBases::isLoaded());
    }
    frmBases::unloadInstance();
    EXPECT_EQ(huellas(), antes);
}

TEST_F(RespaldoTest, EmptyingReplacesTheLiveFileByItsTemplateAfterTheCopy)
{
    const Respaldo::Resultado r = Respaldo::Respaldar(pedido({false, true, false, false, false}), {});
    EXPECT_EQ(r.mensaje, kExito);
    EXPECT_TRUE(r.completo);
    const QString carpeta = raiz + "2024 03 05-14 07 09";
    EXPECT_EQ(filas(carpeta, "Ventas"), 7);
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 0);
    EXPECT_EQ(filas(data.datosFolder(), "Articulos"), 40);
    EXPECT_EQ(CopiaBases::verificarIntegridad(datos("ventas.mdb")), QString());
    EXPECT_EQ(huella(datos("ventas.mdb")), huella(vacio + "/ventas.mdb"));
    EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), 0);

    // a database that is not backed up is never emptied, whatever its box says
    reloj.restore();
    SeamGuard luego(Clock::setFixed, std::optional<QDateTime>(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0))));
    EXPECT_EQ(Respaldo::Respaldar({raiz, {true, false, true, true, true}, {false, false, true, false, false}}, {}).mensaje, kExito);
    EXPECT_FALSE(QFile::exists(raiz + "2024 03 05-14 08 00/ventas.mdb"));
    EXPECT_EQ(filas(data.datosFolder(), "Articulos"), 0);
}

// A fault at one file operation of a backup or an emptying: what is left
// on disk and what the user reads.
TEST_F(RespaldoTest, AFailedBackupLeavesNoHalfDoneFilesAndSaysWhatWasDone)
{
    EXPECT_EQ(Respaldo::Respaldar(pedido(), {}).mensaje, kExito);
    const QString primero = raiz + "2024 03 05-14 07 09";
    reloj.restore();
    SeamGuard luego(Clock::setFixed, std::optional<QDateTime>(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0))));
    const QString segundo = data.programFolder() + "/Respaldo/2024 03 05-14 08 00";
    TestData::insertRow(data.datosFolder(), "Ventas", {{"fecha", "02/03/2024"}, {"tipo", "Contado"}, {"total", "$ 5,00"}});

    struct Caso {
        const char* que;
        OpArchivo::Op op;
        QString archivo;  // how the path the operation is on ends
        int errnum;
        QString mensaje;
        Respaldo::Tipo tipo;
        QStringList respaldo;  // the new backup folder's files (none: no folder)
        int ventas;            // live rows afterwards
        int articulos = 40;
        QStringList avisos;    // the data store's notices as it opens again (their first line)
    };
    const QStringList todos{"articulos.mdb", "clientes.mdb", "config.mdb", "proveedores.mdb", "ventas.mdb"};
    const Caso casos[] = {
        {"the disk fills while copying articulos into the backup: no folder, nothing emptied",
         OpArchivo::Op::Escritura, ".tmp/articulos.mdb", ENOSPC,
         "No se pudo respaldar la base de datos de artículos (articulos.mdb).\nNo se pudo escribir en la carpeta " + segundo
             + ": no hay espacio suficiente en el disco.\nEl respaldo está incompleto y no se guardó. No se vació ninguna base de datos.",
         Respaldo::Tipo::Critico, {}, 8, 40, {}},
        {"the backup folder cannot be put in place: no folder, nothing emptied",
         OpArchivo::Op::Renombre, "/2024 03 05-14 08 00", EIO,
         "No se pudo guardar el respaldo.\nNo se pudo escribir en la carpeta " + segundo
             + ": error de entrada/salida en el disco.\nEl respaldo está incompleto y no se guardó. No se vació ninguna base de datos.",
         Respaldo::Tipo::Critico, {}, 8, 40, {}},
        {"the backup is in place but the disk does not confirm it: nothing emptied",
         OpArchivo::Op::SincronizacionCarpeta, "/Respaldo", EIO,
         "El respaldo se guardó en " + segundo + ", pero el disco no confirmó que quedara guardado.\nNo se vació ninguna base de datos.",
         Respaldo::Tipo::Exclamacion, todos, 8, 40, {}},
        {"emptying articulos cannot put its template in place: ventas is emptied, and articulos as the store opens again",
         OpArchivo::Op::Renombre, "Datos/articulos.mdb", EIO,
         "El respaldo se guardó en " + segundo + ", pero no se pudo completar el vaciado: no se pudo vaciar la base de datos de artículos "
             "(articulos.mdb).\nNo se pudo escribir en la carpeta " + data.datosFolder() + ": error de entrada/salida en el disco.\n"
             "Se vaciaron: ventas.\nEl vaciado se completará la próxima vez que se abran las bases de datos; sus copias quedaron preparadas.\n"
             "Hasta entonces no se usará la base de datos de artículos.",
         Respaldo::Tipo::Critico, todos, 0, 0,
         {"Se completó una recuperación o un vaciado de datos que se había interrumpido."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        frmBases::unloadInstance();
        QDir(segundo).removeRecursively();
        const auto antes = huellas();
        frmBases::instance();
        Respaldo::Resultado r;
        {
            bool fallada = false;  // the operation fails once
            SeamGuard falla(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) {
                return op == c.op && ruta.endsWith(c.archivo) && !std::exchange(fallada, true) ? c.errnum : 0;
            });
            r = Respaldo::Respaldar(pedido({false, true, true, false, false}), {});
        }
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(r.tipo, c.tipo);
        EXPECT_TRUE(r.empezado);
        EXPECT_FALSE(r.completo);
        QStringList avisos;
        for (const Respaldo::Aviso& a : r.avisos)
            avisos << a.texto.section(u'\n', 0, 0);
        EXPECT_EQ(avisos.join(" / ").toStdString(), c.avisos.join(" / ").toStdString());
        ASSERT_TRUE(frmBases::isLoaded()) << "the data store is open again";
        EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), c.ventas);
        EXPECT_EQ(frmBases::instance().datArticulos.Recordset().RecordCount(), c.articulos);
        EXPECT_EQ(QDir(segundo).entryList(QDir::Files), c.respaldo);
        EXPECT_EQ(carpetas(), c.respaldo.isEmpty() ? QStringList{"2024 03 05-14 07 09"} : QStringList({"2024 03 05-14 07 09", "2024 03 05-14 08 00"}))
            << "no folder half filled, none hidden left";
        frmBases::unloadInstance();
        if (c.ventas == 8) {
            EXPECT_EQ(huellas(), antes) << "the live files are byte for byte as they were";
        }
        EXPECT_EQ(QDir(data.datosFolder()).entryList({"*.corvo-tmp"}, QDir::Files), QStringList());
        if (c.ventas == 0) {  // the sales and articles back for the next case
            for (const char* a : {"ventas.mdb", "articulos.mdb"}) {
                QFile::remove(datos(a));
                QFile::copy(primero + "/" + a, datos(a));
            }
            TestData::insertRow(data.datosFolder(), "Ventas", {{"fecha", "02/03/2024"}, {"tipo", "Contado"}, {"total", "$ 5,00"}});
        }
        frmBases::instance();
    }
}

// A typed folder without the final "/" is joined to the dated folder's name
// as a path; the backup is reported only once its folder's entry is on disk.
TEST_F(RespaldoTest, ATypedFolderIsJoinedAsAPathAndTheBackupIsDurableBeforeItsSuccess)
{
    const QString carpeta = data.programFolder() + "/Otra";
    QDir().mkpath(carpeta);
    QStringList ops;
    Respaldo::Resultado r;
    {
        SeamGuard gancho(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) {
            ops << QString::fromLatin1(OpArchivo::nombre(op)) + " " + QFileInfo(ruta).fileName();
            return 0;
        });
        r = Respaldo::Respaldar({carpeta, {true, true, true, true, true}, {}}, {});
    }
    EXPECT_EQ(r.mensaje, kExito);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"2024 03 05-14 07 09"});
    EXPECT_EQ(QDir(data.programFolder()).entryList({"Otra2024*"}, QDir::Dirs), QStringList());
    // each copy synced before it is renamed; the dated folder renamed last, then its parent synced
    for (int i = 0; i < 5; ++i) {
        const QString a = Respaldo::Archivo(i);
        EXPECT_LT(ops.indexOf("sync " + a + ".corvo-tmp"), ops.indexOf("rename " + a)) << a.toStdString();
    }
    ASSERT_GE(ops.size(), 3);
    EXPECT_EQ(ops.mid(ops.size() - 3), (QStringList{"sync .2024 03 05-14 07 09.tmp", "rename 2024 03 05-14 07 09", "dirsync Otra"}));
}

// Another running copy holding a database: the backup refuses, naming it,
// and touches nothing; while a backup holds its locks, a copy of the
// program starting meanwhile is refused.
TEST_F(RespaldoTest, AnotherRunningCopyMakesTheBackupRefuseTouchingNothing)
{
    Database otraCopia;
    otraCopia.Open(data.datosFolder(), Schema::files(), Schema::tables());
    ASSERT_TRUE(otraCopia.isOpen());
    frmBases::unloadInstance();
    const auto antes = huellas();
    frmBases::instance();
    const Respaldo::Resultado r = Respaldo::Respaldar(pedido({true, true, true, true, true}), {});
    EXPECT_EQ(r.mensaje, "La base de datos config.mdb está abierta en otra copia del programa.\n"
                         "Cierre las demás copias del programa e intente nuevamente.");
    EXPECT_EQ(r.tipo, Respaldo::Tipo::Informacion);
    EXPECT_FALSE(r.empezado);
    EXPECT_TRUE(carpetas().isEmpty());
    EXPECT_TRUE(frmBases::isLoaded());
    otraCopia.Close();
    frmBases::unloadInstance();
    EXPECT_EQ(huellas(), antes);

    BloqueoBases bloqueo;
    bloqueo.tomar(data.datosFolder(), {"config.mdb", "ventas.mdb"});
    Database tardia;
    try {
        tardia.Open(data.datosFolder(), Schema::files(), Schema::tables());
        ADD_FAILURE() << "opened while locked";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 3008);
    }
}

TEST_F(RespaldoTest, ADatabaseThatFailsTheIntegrityCheckIsNamedAndNoBackupIsLeft)
{
    frmBases::unloadInstance();
    danar(datos("articulos.mdb"), "Articulos");
    const Respaldo::Resultado r = Respaldo::Respaldar(pedido(), {});
    EXPECT_TRUE(r.mensaje.startsWith("No se pudo respaldar la base de datos de artículos (articulos.mdb).\nEl archivo " + datos("articulos.mdb")
                                     + " no se puede usar: "))
        << r.mensaje.toStdString();
    EXPECT_FALSE(r.mensaje.contains("integrity")) << "no English";
    EXPECT_EQ(r.tipo, Respaldo::Tipo::Critico);
    EXPECT_TRUE(carpetas().isEmpty()) << "no folder, no hidden folder";
    EXPECT_EQ(QDir(data.datosFolder()).entryList({"*.corvo-tmp"}, QDir::Files), QStringList());
}

// What the restore refuses in a set (code or objects another tool planted in
// a live file) makes the backup refuse it too: never "saved" for a set that
// could not be restored.
TEST_F(RespaldoTest, ALiveFileThatARestoreWouldRefuseIsNamedAndNoBackupIsLeft)
{
    const struct {
        const char* archivo;
        const char* sql;
        const char* objeto;
    } casos[] = {
        {"ventas.mdb", "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN DELETE FROM Ventas; END", "el disparador \"fantasma\" de la tabla \"Ventas\""},
        {"articulos.mdb", "CREATE VIEW baratos AS SELECT * FROM Articulos", "la vista \"baratos\""},
        {"clientes.mdb", "CREATE TABLE extra(x)", "la tabla \"extra\""},
    };
    for (const auto& c : casos) {
        frmBases::unloadInstance();
        const QString vivo = datos(c.archivo);
        const QByteArray limpio = [&] {
            QFile f(vivo);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        plantar(vivo, c.sql);
        const QMap<QString, QByteArray> antes = huellas();
        const Respaldo::Resultado r = Respaldo::Respaldar(pedido(), {});
        const int i = Respaldo::IndiceDe(c.archivo);
        EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo respaldar la base de datos de %1 (%2).\nEl archivo %3 no se puede usar: ")
                                             .arg(Respaldo::NombreBase(i), c.archivo, vivo)))
            << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.objeto))) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains("no se podría recuperar")) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.endsWith("El respaldo está incompleto y no se guardó. No se vació ninguna base de datos.")) << r.mensaje.toStdString();
        EXPECT_EQ(r.tipo, Respaldo::Tipo::Critico);
        EXPECT_FALSE(r.completo);
        EXPECT_TRUE(carpetas().isEmpty()) << c.archivo << ": no folder, no hidden folder";
        EXPECT_EQ(huellas(), antes) << "the live files are left as they were";
        // the file made clean again, the backup is saved
        frmBases::unloadInstance();
        QFile f(vivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(limpio);
        f.close();
    }
    EXPECT_EQ(Respaldo::Respaldar(pedido(), {}).mensaje, kExito);
}

// A backup killed while it copied leaves its hidden folder behind: the next
// backup removes every such folder (named as a backup in progress and held
// by no running backup), and nothing else; so it does with what a restore
// cut off left in the data folder.
TEST_F(RespaldoTest, ABackupRemovesWhatRunsCutOffLeftBehind)
{
    for (const char* resto : {"/ventas.mdb.corvo-tmp", "/..corvo-reemplazo.0a1b2c.tmp"})
        QFile(data.datosFolder() + resto).open(QIODevice::WriteOnly);
    // not the program's own: the rule is the data store's opening's, exactly
    for (const char* ajeno : {"/.ventas.mdb.0a1b2c.tmp", "/notas.txt.corvo-tmp", "/..corvo-reemplazo.mio.tmp"})
        QFile(data.datosFolder() + ajeno).open(QIODevice::WriteOnly);
    auto crear = [&](const QString& carpeta, bool conArchivo) {
        QDir().mkpath(raiz + carpeta);
        if (conArchivo) {
            QFile f(raiz + carpeta + "/ventas.mdb.corvo-tmp");
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(4096, 'v'));
        }
    };
    crear(".2024 01 02-03 04 05.tmp", true);   // cut off mid-copy
    crear(".2024 03 05-14 07 09.tmp", false);  // the same second as this backup
    crear(".2024 01 02-03 04 06.tmp", true);   // another backup writing now
    crear(".otra.tmp", true);                  // not the backup's naming
    crear("2023 12 31-18 30 15", true);        // a backup
    crear(".2024 01 02-03 04 07.tmp.viejo", true);
    QFile(raiz + ".2024 01 02-03 04 08.tmp").open(QIODevice::WriteOnly);  // a file, not a folder
    FileLock otro;
    ASSERT_EQ(otro.tryLock(raiz + ".2024 01 02-03 04 06.tmp", FileLock::Mode::Exclusive), FileLock::Result::Taken);
    const Respaldo::Resultado r = Respaldo::Respaldar(pedido(), {});
    EXPECT_EQ(r.mensaje, kExito);
    EXPECT_EQ(QDir(raiz).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".2024 01 02-03 04 06.tmp", ".2024 01 02-03 04 07.tmp.viejo", ".2024 01 02-03 04 08.tmp", ".otra.tmp",
                           "2023 12 31-18 30 15", "2024 03 05-14 07 09"}));
    EXPECT_EQ(QDir(raiz + ".2024 01 02-03 04 06.tmp").entryList(QDir::Files), QStringList{"ventas.mdb.corvo-tmp"});
    EXPECT_EQ(QDir(data.datosFolder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"..corvo-reemplazo.mio.tmp", ".ventas.mdb.0a1b2c.tmp", "articulos.mdb", "Clientes.mdb", "config.mdb",
                           "notas.txt.corvo-tmp", "Proveedores.mdb", "ventas.mdb"}));
    // told after the act's own message, as the data store's opening tells it
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_TRUE(r.avisos[0].texto.endsWith("Se quitaron las copias que había preparado.")) << r.avisos[0].texto.toStdString();
}

// What the data store's opening tells when the act opens it again (here a
// database that does not open) comes back for after the act's own message;
// nothing is told in the middle of the act.
TEST_F(RespaldoTest, TheStoresNoticesAtItsReopeningComeBackWithTheResult)
{
    frmBases::unloadInstance();
    QFile::remove(datos("Proveedores.mdb"));
    {
        AvisosGrabados alAbrir;
        frmBases::instance();
        ASSERT_EQ(alAbrir.texts.size(), 1);
    }
    AvisosGrabados avisos;
    const Respaldo::Resultado r = Respaldo::Respaldar({raiz, {true, true, true, true, false}, {}}, {});
    EXPECT_EQ(r.mensaje, kExito);
    EXPECT_TRUE(avisos.texts.isEmpty()) << "nothing told during the act";
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_EQ(r.avisos[0].tipo, TipoAviso::Critico);
    EXPECT_TRUE(r.avisos[0].texto.contains("- Tabla Proveedores de Proveedores.mdb: no se encuentra el archivo."));
}

// A backup notes its hidden folder in the settings while it writes it, and
// forgets it when it is over, whatever the outcome.
TEST_F(RespaldoTest, ABackupNotesItsFolderWhileItWritesIt)
{
    QStringList vistos;
    SeamGuard copia(CopiaBases::setFallaEnCopia, [&](const QString&, qint64) { vistos << GetSetting("RespaldosEnCurso"); });
    EXPECT_EQ(Respaldo::Respaldar(pedido(), {}).mensaje, kExito);
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.front(), QDir::cleanPath(raiz + ".2024 03 05-14 07 09.tmp"));
    EXPECT_EQ(GetSetting("RespaldosEnCurso"), QString());
}

// A backup's hidden folder whose lock cannot be had for another reason than
// a holder (the file system refuses locks) may be a running backup's: the
// start keeps it and says so, with the cause; the others go as ever.
TEST_F(RespaldoTest, TheStartKeepsAFolderWhoseLockCannotBeCheckedAndSaysWhy)
{
    for (const char* c : {".2024 01 02-03 04 05.tmp", ".2024 01 02-03 04 06.tmp"})
        ASSERT_TRUE(QDir().mkpath(raiz + c));
    SeamGuard falla(FileLock::setFallaFlock, [](const QString& ruta) { return ruta.endsWith("04 06.tmp") ? ENOLCK : 0; });
    AvisosGrabados avisos;
    Respaldo::QuitarRespaldosInterrumpidos();
    EXPECT_EQ(carpetas(), QStringList{".2024 01 02-03 04 06.tmp"});
    ASSERT_EQ(avisos.texts.size(), 1);
    EXPECT_EQ(avisos.tipos[0], TipoAviso::Critico);
    EXPECT_EQ(avisos.texts[0],
              "El respaldo del 02/01/2024 a las 03:04:05 se interrumpió y no se guardó; no se vació ninguna base de datos.\n"
              "Se quitó su carpeta incompleta " + QDir::cleanPath(raiz + ".2024 01 02-03 04 05.tmp") + ".\n\n"
              "Quedó la carpeta incompleta " + QDir::cleanPath(raiz + ".2024 01 02-03 04 06.tmp") +
              " del respaldo del 02/01/2024 a las 03:04:06, que se interrumpió o que otra copia del programa está escribiendo: no se "
              "pudo comprobar cuál (" + CausaDeSistema(ENOLCK) + "), y no se quitó.\nSi ninguna otra copia del programa está haciendo "
              "un respaldo, puede borrarla.");
}

// At start, what backups cut off left goes: the hidden folders in the
// program's backup folder and in the folders of the backups noted as under
// way, where no running backup holds them; the user is told which backups
// were not saved. A noted backup that was put in place is forgotten without
// a word; one still under way (its folder held) is left alone.
TEST_F(RespaldoTest, TheStartRemovesWhatBackupsCutOffLeftAndSaysWhich)
{
    const QString otra = data.programFolder() + "/Otra/";
    const QString ajenos = data.programFolder() + "/Ajena/";  // a folder no backup was noted in
    auto crear = [](const QString& carpeta) {
        QDir().mkpath(carpeta);
        QFile f(carpeta + "/ventas.mdb.corvo-tmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'v'));
    };
    crear(raiz + ".2024 01 02-03 04 05.tmp");   // cut in the program's backup folder, not noted
    crear(raiz + ".otra.tmp");                  // not the backup's naming
    crear(raiz + "2023 12 31-18 30 15");        // a backup
    crear(otra + ".2024 02 01-10 00 00.tmp");   // cut in a chosen folder, noted
    crear(otra + "2024 02 02-10 00 00");        // put in place, the note not yet forgotten
    crear(otra + ".2024 02 03-10 00 00.tmp");   // under way in another running copy
    crear(ajenos + ".2024 02 04-10 00 00.tmp"); // cut in a folder not noted: the next backup there removes it
    SaveSetting("RespaldosEnCurso", QStringList{QDir::cleanPath(otra + ".2024 02 01-10 00 00.tmp"),
                                                QDir::cleanPath(otra + ".2024 02 02-10 00 00.tmp"),
                                                QDir::cleanPath(otra + ".2024 02 03-10 00 00.tmp"),
                                                QDir::cleanPath(otra + ".2024 02 05-10 00 00.tmp"),  // cut before it made its folder
                                                "/etc/passwd"}
                                        .join('\n'));
    FileLock enMarcha;
    ASSERT_EQ(enMarcha.tryLock(otra + ".2024 02 03-10 00 00.tmp", FileLock::Mode::Exclusive), FileLock::Result::Taken);
    AvisosGrabados avisos;
    Respaldo::QuitarRespaldosInterrumpidos();
    ASSERT_EQ(avisos.texts.size(), 1);
    EXPECT_EQ(avisos.tipos[0], TipoAviso::Informacion);
    EXPECT_EQ(avisos.texts[0],
              "El respaldo del 02/01/2024 a las 03:04:05 se interrumpió y no se guardó; no se vació ninguna base de datos.\n"
              "Se quitó su carpeta incompleta " + QDir::cleanPath(raiz + ".2024 01 02-03 04 05.tmp") + ".\n\n"
              "El respaldo del 01/02/2024 a las 10:00:00 se interrumpió y no se guardó; no se vació ninguna base de datos.\n"
              "Se quitó su carpeta incompleta " + QDir::cleanPath(otra + ".2024 02 01-10 00 00.tmp") + ".\n\n"
              "El respaldo del 05/02/2024 a las 10:00:00 se interrumpió y no se guardó; no se vació ninguna base de datos.");
    EXPECT_EQ(QDir(raiz).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{".otra.tmp", "2023 12 31-18 30 15"}));
    EXPECT_EQ(QDir(otra).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".2024 02 03-10 00 00.tmp", "2024 02 02-10 00 00"}));
    EXPECT_EQ(QDir(ajenos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{".2024 02 04-10 00 00.tmp"});
    EXPECT_EQ(GetSetting("RespaldosEnCurso"), QDir::cleanPath(otra + ".2024 02 03-10 00 00.tmp")) << "only the one under way";

    // once that backup is over, nothing more to do or tell
    enMarcha.release();
    QDir(otra + ".2024 02 03-10 00 00.tmp").removeRecursively();
    crear(otra + "2024 02 03-10 00 00");
    avisos.texts.clear();
    Respaldo::QuitarRespaldosInterrumpidos();
    EXPECT_TRUE(avisos.texts.isEmpty());
    EXPECT_EQ(GetSetting("RespaldosEnCurso"), QString());
}

#include "backup/frmRespaldo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>

#include "button/BotonOrv.h"
#include "data/Schema.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/FileLock.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/system/Clock.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/RecordingMsgBox.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "backup/CopiaBases.h"
#include "backup/MdLBrowse.h"

namespace {

const char* const kExito = "El respaldo se realizó con éxito.";
const char* const kRestaurado = "Los datos se han restaurado correctamente.";
const char* const kSobreescribir = "Al recuperar los datos anteriores se sobreescribirán los actuales.\nDesea continuar?";
const char* const kAviso =
    "Tenga en cuenta que después de realizar el respaldo de datos, se eliminarán todos los registros de las bases de datos "
    "marcadas para vaciar.";

void llenar(const QString& d)
{
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    for (int i = 1; i <= 40; ++i)
        TestData::insertRow(d, "Articulos", {{"codigo", QStringLiteral("A%1").arg(i)}, {"nombre", "Yerba"}, {"stock", "5"}});
    for (int i = 1; i <= 7; ++i)
        TestData::insertRow(d, "Ventas", {{"fecha", "01/03/2024"}, {"tipo", "Contado"}, {"total", "$ 10,00"}});
    TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Ana"}});
    TestData::insertRow(d, "Proveedores", {{"codigo", "P1"}, {"nombre", "Sur"}});
}

QByteArray huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Breaks the first page of a table's tree (its cell count) so that SQLite's
// integrity check fails while the file still opens.
void danar(const QString& archivo, const char* tabla)
{
    sqlite3* db = nullptr;
    int raiz = 0;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, tabla, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW)
        raiz = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const int pagina = [&] {
        sqlite3_stmt* p = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &p, nullptr);
        sqlite3_step(p);
        const int n = sqlite3_column_int(p, 0);
        sqlite3_finalize(p);
        return n;
    }();
    sqlite3_close(db);
    ASSERT_GT(raiz, 1);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(raiz - 1) * pagina + 3);
    f.write("\xFF\xFF", 2);
}

struct Respaldo : ::testing::Test {
    TestData data{llenar};
    QString vacio = data.programFolder() + "/Datos/Vacio";

    Respaldo()
    {
        Schema::createEmptyDatabases(vacio);
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        frmBases::instance();
    }
    ~Respaldo() override
    {
        Clock::setFixed(std::nullopt);
        CopiaBases::setFallaEnCopia(nullptr);
        setBuscarCarpetaResponder(nullptr);
        frmRespaldo::unloadInstance();
    }
    frmRespaldo& f() { return frmRespaldo::instance(); }
    QString datos(const QString& archivo) const { return CopiaBases::archivoEn(data.datosFolder(), archivo); }
    int filas(const QString& carpeta, const QString& tabla) const { return TestData::readRows(carpeta, tabla).size(); }
    QMap<QString, QByteArray> huellas() const
    {
        QMap<QString, QByteArray> h;
        for (const QString& e : QDir(data.datosFolder()).entryList(QDir::Files))
            h[e] = huella(data.datosFolder() + "/" + e);
        return h;
    }
    // "Recuperar", the overwrite question answered yes, and the success message.
    void recuperarConfirmado()
    {
        ScriptedMsgBox boxes;
        boxes.expect(kSobreescribir, vbYesNo | vbQuestion | vbDefaultButton2, vbYes).expect(kRestaurado, vbInformation);
        f().cmdIniciarRecuperar_Click();
    }
    void esperarReposo()
    {
        // the one-second reset timer, run at once
        f().Timer1_Timer();
    }
    // A successful backup at the fixed time, the window idle again; its folder.
    QString respaldoInicial()
    {
        {
            ScriptedMsgBox boxes;
            boxes.expect(kExito, vbInformation);
            f().cmdIniciar_Click();
        }
        esperarReposo();
        return data.programFolder() + "/Respaldo/" + f().CarpetaRespaldo;
    }
};

}  // namespace

TEST_F(Respaldo, OpensOnTheBackupPageWithTheDefaultFolderMade)
{
    EXPECT_FALSE(QFileInfo::exists(data.programFolder() + "/Respaldo"));
    f();
    EXPECT_TRUE(QFileInfo(data.programFolder() + "/Respaldo").isDir());
    EXPECT_EQ(f().txtRuta->Text(), data.programFolder() + "/Respaldo/");
    EXPECT_EQ(f().txtRutaRecuperar->Text(), data.programFolder() + "/Respaldo/");
    EXPECT_EQ(f().Caption(), "Respaldo de información");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f().chkRespaldar[i]->Value(), vbChecked);
        EXPECT_EQ(f().chkVaciar[i]->Value(), vbUnchecked);
        EXPECT_EQ(f().chkRecuperar[i]->Value(), vbUnchecked);
    }
    EXPECT_TRUE(f().frRespaldar->Visible());
    EXPECT_FALSE(f().frRecuperar->Visible());
    EXPECT_FALSE(f().PB1->isVisibleTo(&f()));
}

TEST_F(Respaldo, FullBackupCopiesEveryDatabaseIntoTheDatedFolderChecked)
{
    QStringList pasos;  // the files as they are copied
    CopiaBases::setFallaEnCopia([&](const QString& destino, qint64 copiados) {
        if (copiados == 0)
            pasos << QFileInfo(destino).fileName();
    });
    // journal companions left beside a live file are removed and never copied
    QFile(datos("ventas.mdb") + "-journal").open(QIODevice::WriteOnly);
    QFile(datos("ventas.mdb") + "-shm").open(QIODevice::WriteOnly);
    {
        ScriptedMsgBox boxes;
        boxes.expect(kExito, vbInformation);
        f().cmdIniciar_Click();
    }
    const QString carpeta = data.programFolder() + "/Respaldo/2024 03 05-14 07 09";
    EXPECT_EQ(f().CarpetaRespaldo, "2024 03 05-14 07 09");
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
    ASSERT_TRUE(frmBases::isLoaded()) << "the data store is open again";
    EXPECT_EQ(frmBases::instance().datArticulos.Recordset().RecordCount(), 40);

    // busy until the reset
    EXPECT_FALSE(f().cmdIniciar->Enabled());
    EXPECT_TRUE(f().Timer1->Enabled());
    esperarReposo();
    EXPECT_TRUE(f().cmdIniciar->Enabled());
    EXPECT_FALSE(f().lblAguarde->Visible());
    EXPECT_FALSE(f().Timer1->Enabled());

    // the same second again: the folder exists, nothing is touched
    {
        ScriptedMsgBox boxes;
        boxes.expect("La carpeta " + QDir::toNativeSeparators(carpeta) + " ya existe.", vbCritical);
        f().cmdIniciar_Click();
    }
    EXPECT_TRUE(frmBases::isLoaded());
}

// A folder typed without the final "/" is joined to the dated folder's name
// as a path; the backup is reported only once its folder's entry is on disk.
TEST_F(Respaldo, ATypedFolderIsJoinedAsAPathAndTheBackupIsDurableBeforeItsSuccess)
{
    const QString carpeta = data.programFolder() + "/Otra";
    QDir().mkpath(carpeta);
    f().txtRuta->setText(carpeta);
    QStringList ops;
    OpArchivo::setGancho([&](OpArchivo::Op op, const QString& ruta) {
        ops << QString::fromLatin1(OpArchivo::nombre(op)) + " " + QFileInfo(ruta).fileName();
        return 0;
    });
    {
        ScriptedMsgBox boxes;
        boxes.expect(kExito, vbInformation);
        f().cmdIniciar_Click();
    }
    OpArchivo::setGancho(nullptr);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"2024 03 05-14 07 09"});
    EXPECT_EQ(QDir(data.programFolder()).entryList({"Otra2024*"}, QDir::Dirs), QStringList());
    // each copy synced before it is renamed; the dated folder renamed last, then its parent synced
    for (int i = 0; i < 5; ++i) {
        const QString a = frmRespaldo::Archivo(i);
        EXPECT_LT(ops.indexOf("sync " + a + ".corvo-tmp"), ops.indexOf("rename " + a)) << a.toStdString();
    }
    ASSERT_GE(ops.size(), 2);
    EXPECT_EQ(ops.mid(ops.size() - 3), (QStringList{"sync .2024 03 05-14 07 09.tmp", "rename 2024 03 05-14 07 09", "dirsync Otra"}));
    esperarReposo();

    // and the restore page lists and restores from a folder typed the same way
    f().txtRutaRecuperar->setText(carpeta);
    f().cmdRecuperar_Click();
    ASSERT_EQ(f().lstRecuperar->count(), 1);
    EXPECT_TRUE(f().chkRecuperar[1]->Enabled());
    f().chkRecuperar[1]->setValue(vbChecked);
    recuperarConfirmado();
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7);
}

TEST_F(Respaldo, EmptyingReplacesTheLiveFileByItsTemplateAfterTheCopy)
{
    {
        ScriptedMsgBox boxes;
        boxes.expect(kAviso, vbInformation);
        f().chkVaciar[1]->setValue(vbChecked);
    }
    {
        ScriptedMsgBox boxes;
        boxes.expect(kExito, vbInformation);
        f().cmdIniciar_Click();
    }
    const QString carpeta = data.programFolder() + "/Respaldo/2024 03 05-14 07 09";
    EXPECT_EQ(filas(carpeta, "Ventas"), 7);
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 0);
    EXPECT_EQ(filas(data.datosFolder(), "Articulos"), 40);
    EXPECT_EQ(CopiaBases::verificarIntegridad(datos("ventas.mdb")), QString());
    EXPECT_EQ(huella(datos("ventas.mdb")), huella(vacio + "/ventas.mdb"));
    for (CheckBox* c : f().chkVaciar)
        EXPECT_EQ(c->Value(), vbUnchecked);
    EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), 0);
}

TEST_F(Respaldo, EmptyingRulesForTheBoxes)
{
    // clearing the backup box disables its "Vaciar" box, tick kept; nothing of ventas is copied or emptied
    {
        ScriptedMsgBox boxes;
        boxes.expect(kAviso, vbInformation);
        f().chkVaciar[1]->setValue(vbChecked);
    }
    f().chkRespaldar[1]->setValue(vbUnchecked);
    EXPECT_FALSE(f().chkVaciar[1]->Enabled());
    EXPECT_EQ(f().chkVaciar[1]->Value(), vbChecked);
    {
        ScriptedMsgBox boxes;
        boxes.expect(kExito, vbInformation);
        f().cmdIniciar_Click();
    }
    EXPECT_FALSE(QFile::exists(data.programFolder() + "/Respaldo/2024 03 05-14 07 09/ventas.mdb"));
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7);

    // a missing template, then a missing templates folder
    QFile::remove(vacio + "/articulos.mdb");
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se puede vaciar la base de datos de artículos.\nNo se encuentra el archivo.", vbCritical);
        f().chkVaciar[2]->setValue(vbChecked);
    }
    EXPECT_EQ(f().chkVaciar[2]->Value(), vbUnchecked);
    QDir(vacio).removeRecursively();
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se encuentran los archivos para vaciar las bases de datos.", vbInformation);
        f().chkVaciar[3]->setValue(vbChecked);
    }
    EXPECT_EQ(f().chkVaciar[3]->Value(), vbUnchecked);

    // nothing ticked
    for (CheckBox* c : f().chkRespaldar)
        c->setValue(vbUnchecked);
    esperarReposo();
    {
        ScriptedMsgBox boxes;
        boxes.expect("Debe seleccionar al menos una base de datos a respaldar.", vbInformation);
        f().cmdIniciar_Click();
    }
}

// A fault at one file operation of a backup, an emptying or a restore: what
// is left on disk and what the user reads.
TEST_F(Respaldo, AFailedActLeavesNoHalfDoneFilesAndSaysWhatWasDone)
{
    const QString primero = respaldoInicial();
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    const QString segundo = data.programFolder() + "/Respaldo/2024 03 05-14 08 00";
    TestData::insertRow(data.datosFolder(), "Ventas", {{"fecha", "02/03/2024"}, {"tipo", "Contado"}, {"total", "$ 5,00"}});

    struct Caso {
        const char* que;
        OpArchivo::Op op;
        QString archivo;       // how the path the operation is on ends
        int errnum;
        std::function<void()> correr;
        QString mensaje;
        int icono;
        QStringList respaldo;  // the new backup folder's files (none: no folder)
        int ventas, articulos; // live rows afterwards
    };
    const auto respaldarVaciando = [&] {
        ScriptedMsgBox boxes;
        boxes.expect(kAviso, vbInformation).expect(kAviso, vbInformation);
        f().chkVaciar[1]->setValue(vbChecked);
        f().chkVaciar[2]->setValue(vbChecked);
    };
    const auto recuperar = [&] {
        f().cmdRecuperar_Click();
        ASSERT_EQ(f().lstRecuperar->currentItem()->text(), "2024 03 05-14 07 09");
        f().chkRecuperar[0]->setValue(vbChecked);
        f().chkRecuperar[1]->setValue(vbChecked);
        f().cmdIniciarRecuperar_Click();
    };
    const QStringList todos{"articulos.mdb", "clientes.mdb", "config.mdb", "proveedores.mdb", "ventas.mdb"};
    const Caso casos[] = {
        {"the disk fills while copying articulos into the backup: no folder, nothing emptied",
         OpArchivo::Op::Escritura, ".tmp/articulos.mdb", ENOSPC, [&] { respaldarVaciando(); f().cmdIniciar_Click(); },
         "No se pudo respaldar la base de datos de artículos (articulos.mdb).\nNo se pudo escribir en la carpeta " + segundo
             + ": no hay espacio suficiente en el disco.\nEl respaldo está incompleto y no se guardó. No se vació ninguna base de datos.",
         vbCritical, {}, 8, 40},
        {"the backup folder cannot be put in place: no folder, nothing emptied",
         OpArchivo::Op::Renombre, "/2024 03 05-14 08 00", EIO, [&] { respaldarVaciando(); f().cmdIniciar_Click(); },
         "No se pudo guardar el respaldo.\nNo se pudo escribir en la carpeta " + segundo
             + ": error de entrada/salida en el disco.\nEl respaldo está incompleto y no se guardó. No se vació ninguna base de datos.",
         vbCritical, {}, 8, 40},
        {"the backup is in place but the disk does not confirm it: nothing emptied",
         OpArchivo::Op::SincronizacionCarpeta, "/Respaldo", EIO, [&] { respaldarVaciando(); f().cmdIniciar_Click(); },
         "El respaldo se guardó en " + segundo + ", pero el disco no confirmó que quedara guardado.\nNo se vació ninguna base de datos.",
         vbExclamation, todos, 8, 40},
        {"emptying articulos cannot put its template in place: the backup is kept, ventas is said emptied",
         OpArchivo::Op::Renombre, "Datos/articulos.mdb", EIO, [&] { respaldarVaciando(); f().cmdIniciar_Click(); },
         "El respaldo se guardó en " + segundo + ", pero no se pudo vaciar la base de datos de artículos (articulos.mdb).\n"
             "No se pudo escribir en la carpeta " + data.datosFolder() + ": error de entrada/salida en el disco.\nSe vaciaron: ventas.",
         vbCritical, todos, 0, 40},
        {"a restore whose second copy fills the disk replaces nothing",
         OpArchivo::Op::Escritura, "Datos/ventas.mdb", ENOSPC, recuperar,
         "No se pudo recuperar la base de datos de ventas (ventas.mdb).\nNo se pudo escribir en la carpeta " + data.datosFolder()
             + ": no hay espacio suficiente en el disco.\nNo se reemplazó ninguna base de datos.",
         vbCritical, {}, 8, 40},
        // (the list's temporary file is the one file a restore writes under a ".tmp" name)
        {"the disk fills as the restore writes its list of copies: nothing replaced, no copy left",
         OpArchivo::Op::Escritura, ".tmp", ENOSPC, recuperar,
         "No se pudieron recuperar los datos.\nNo se pudo escribir en la carpeta " + data.datosFolder()
             + ": no hay espacio suficiente en el disco.\nNo se reemplazó ninguna base de datos.",
         vbCritical, {}, 8, 40},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        esperarReposo();
        frmBases::unloadInstance();
        QDir(segundo).removeRecursively();
        const auto antes = huellas();
        frmBases::instance();
        OpArchivo::setGancho([&](OpArchivo::Op op, const QString& ruta) {
            return op == c.op && ruta.endsWith(c.archivo) ? c.errnum : 0;
        });
        {
            RecordingMsgBox mensajes;
            mensajes.yesNo = vbYes;  // the restore question
            c.correr();
            OpArchivo::setGancho(nullptr);
            ASSERT_FALSE(mensajes.texts.isEmpty());
            EXPECT_EQ(mensajes.texts.last(), c.mensaje);
            EXPECT_EQ(mensajes.flags.last() & vbIconMask, c.icono);
        }
        ASSERT_TRUE(frmBases::isLoaded()) << "the data store is open again";
        EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), c.ventas);
        EXPECT_EQ(frmBases::instance().datArticulos.Recordset().RecordCount(), c.articulos);
        EXPECT_EQ(QDir(segundo).entryList(QDir::Files), c.respaldo);
        EXPECT_EQ(QDir(data.programFolder() + "/Respaldo").entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.respaldo.isEmpty() ? QStringList{"2024 03 05-14 07 09"} : QStringList({"2024 03 05-14 07 09", "2024 03 05-14 08 00"}))
            << "no folder half filled, none hidden left";
        frmBases::unloadInstance();
        if (c.ventas == 8) {
            EXPECT_EQ(huellas(), antes) << "the live files are byte for byte as they were";
        }
        EXPECT_EQ(QDir(data.datosFolder()).entryList({"*.corvo-tmp"}, QDir::Files), QStringList());
        frmBases::instance();
        // back to idle a second later, as after a success
        EXPECT_TRUE(f().Timer1->Enabled());
        esperarReposo();
        EXPECT_TRUE(f().cmdIniciar->Enabled());
        EXPECT_TRUE(f().cmdIniciarRecuperar->Enabled());
        EXPECT_FALSE(f().lblAguarde->Visible());
        if (c.ventas == 0) {  // the sales back for the next case
            frmBases::unloadInstance();
            QFile::remove(datos("ventas.mdb"));
            QFile::copy(primero + "/ventas.mdb", datos("ventas.mdb"));
            TestData::insertRow(data.datosFolder(), "Ventas", {{"fecha", "02/03/2024"}, {"tipo", "Contado"}, {"total", "$ 5,00"}});
            frmBases::instance();
        }
        for (CheckBox* v : f().chkVaciar)
            v->setValue(vbUnchecked);
    }
}

// What a restore or an emptying would put in place is checked before any
// live file is touched: a file that vanished, an empty one, or a database of
// another kind is named and replaces nothing.
TEST_F(Respaldo, ARestoreOrEmptyingFromAFileOfTheWrongKindIsRefusedAndNamed)
{
    const QString respaldo = respaldoInicial();
    const QString ventas = respaldo + "/ventas.mdb";
    struct Caso {
        const char* que;
        std::function<void()> preparar;  // after the backup is chosen
        QString falla;
    };
    const Caso casos[] = {
        {"an empty file", [&] { QFile f(ventas); f.open(QIODevice::WriteOnly | QIODevice::Truncate); },
         "El archivo " + ventas + " no es una base de datos de ventas (falta la tabla Ventas)."},
        {"the customers file in its place",
         [&] { QFile::remove(ventas); QFile::copy(respaldo + "/clientes.mdb", ventas); },
         "El archivo " + ventas + " no es una base de datos de ventas (falta la tabla Ventas)."},
        {"a file of random bytes",
         [&] { QFile f(ventas); f.open(QIODevice::WriteOnly | QIODevice::Truncate); f.write(QByteArray(8192, 'x')); },
         "El archivo " + ventas + " no es una base de datos de ventas (el archivo está dañado o no es una base de datos)."},
        {"a file gone since it was listed", [&] { QFile::remove(ventas); },
         "El archivo " + ventas + " no se encuentra."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QFile::remove(ventas);
        QFile::copy(data.datosFolder() + "/ventas.mdb", ventas);
        f().cmdRecuperar_Click();
        f().chkRecuperar[0]->setValue(vbChecked);
        f().chkRecuperar[1]->setValue(vbChecked);
        c.preparar();
        frmBases::unloadInstance();
        const auto antes = huellas();
        frmBases::instance();
        {
            ScriptedMsgBox boxes;
            boxes.expect(kSobreescribir, vbYesNo | vbQuestion | vbDefaultButton2, vbYes)
                .expect("No se pudo recuperar la base de datos de ventas (ventas.mdb).\n" + c.falla + "\nNo se reemplazó ninguna base de datos.",
                        vbCritical);
            f().cmdIniciarRecuperar_Click();
        }
        EXPECT_TRUE(frmBases::isLoaded());
        EXPECT_TRUE(f().cmdIniciarRecuperar->Enabled());
        frmBases::unloadInstance();
        EXPECT_EQ(huellas(), antes);
        frmBases::instance();
    }

    // the same checks for an emptying template, before anything is copied
    const QString plantilla = vacio + "/ventas.mdb";
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 9, 0)));
    {
        ScriptedMsgBox boxes;
        boxes.expect(kAviso, vbInformation);
        f().chkVaciar[1]->setValue(vbChecked);
    }
    for (const QByteArray& contenido : {QByteArray(), QByteArray(4096, '\0')}) {
        {
            QFile f(plantilla);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(contenido);
        }
        RecordingMsgBox mensajes;
        f().cmdIniciar_Click();
        ASSERT_EQ(mensajes.texts.size(), 1);
        EXPECT_TRUE(mensajes.texts[0].startsWith("No se puede vaciar la base de datos de ventas.\nLa plantilla " + plantilla
                                                 + " no es una base de datos de ventas ("))
            << mensajes.texts[0].toStdString();
        EXPECT_TRUE(mensajes.texts[0].endsWith(".\nNo se realizó el respaldo y no se vació ninguna base de datos."));
        EXPECT_FALSE(QFileInfo::exists(data.programFolder() + "/Respaldo/2024 03 05-14 09 00"));
        EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7);
    }
}

TEST_F(Respaldo, RestoreListsTheBackupsAndCopiesTheTickedOnesBack)
{
    {
        ScriptedMsgBox boxes;
        boxes.expect(kExito, vbInformation);
        f().cmdIniciar_Click();
    }
    esperarReposo();
    // an older backup holding only config and ventas
    const QString viejo = data.programFolder() + "/Respaldo/2023 12 31-18 30 15";
    QDir().mkpath(viejo);
    QFile::copy(data.programFolder() + "/Respaldo/2024 03 05-14 07 09/config.mdb", viejo + "/config.mdb");
    QFile::copy(vacio + "/ventas.mdb", viejo + "/VENTAS.MDB");

    f().chkRecuperar[3]->setValue(vbChecked);
    f().cmdRecuperar_Click();
    EXPECT_TRUE(f().frRecuperar->Visible());
    EXPECT_FALSE(f().frRespaldar->Visible());
    ASSERT_EQ(f().lstRecuperar->count(), 2);
    EXPECT_EQ(f().lstRecuperar->item(0)->text(), "2023 12 31-18 30 15");
    EXPECT_EQ(f().lstRecuperar->currentRow(), 0);
    for (int i : {2, 3, 4}) {
        EXPECT_FALSE(f().chkRecuperar[i]->Enabled()) << i;
        EXPECT_EQ(f().chkRecuperar[i]->Value(), vbUnchecked) << i;
    }
    EXPECT_TRUE(f().chkRecuperar[1]->Enabled());
    EXPECT_EQ(f().chkRecuperar[1]->Value(), vbUnchecked);

    // No changes nothing
    f().chkRecuperar[1]->setValue(vbChecked);
    {
        ScriptedMsgBox boxes;
        boxes.expect(kSobreescribir, vbYesNo | vbQuestion | vbDefaultButton2, vbNo);
        f().cmdIniciarRecuperar_Click();
    }
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7);

    QStringList pasos;
    CopiaBases::setFallaEnCopia([&](const QString& destino, qint64 copiados) {
        if (copiados == 0)
            pasos << QStringLiteral("%1 %2").arg(f().PB2->value()).arg(QFileInfo(destino).fileName());
    });
    recuperarConfirmado();
    EXPECT_EQ(pasos, (QStringList{"2 ventas.mdb"}));
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 0);
    EXPECT_EQ(CopiaBases::verificarIntegridad(datos("ventas.mdb")), QString());
    EXPECT_EQ(QDir(data.datosFolder()).entryList({"ventas*", "VENTAS*"}, QDir::Files), QStringList{"ventas.mdb"});
    ASSERT_TRUE(frmBases::isLoaded());
    EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), 0);
    esperarReposo();

    // back to the full backup, all five
    f().lstRecuperar->setCurrentRow(1);
    for (CheckBox* c : f().chkRecuperar)
        c->setValue(vbChecked);
    pasos.clear();
    EXPECT_TRUE(f().chkRecuperar[2]->Enabled());
    recuperarConfirmado();
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7);
    EXPECT_EQ(pasos, (QStringList{"1 config.mdb", "2 ventas.mdb", "3 articulos.mdb", "4 Proveedores.mdb", "5 Clientes.mdb"}));

    // an empty folder, chosen with "Examinar"
    const QString otra = data.programFolder() + "/Otra";
    QDir().mkpath(otra);
    setBuscarCarpetaResponder([&](const QString& titulo) {
        EXPECT_EQ(titulo, "Seleccione la carpeta donde se encuentran los respaldos");
        return otra;
    });
    f().cmdExaminarRecuperar_Click();
    EXPECT_EQ(f().txtRutaRecuperar->Text(), otra + "/");
    EXPECT_EQ(f().lstRecuperar->count(), 0);
    {
        ScriptedMsgBox boxes;
        boxes.expect("No hay respaldos en la carpeta seleccionada.", vbInformation);
        f().cmdIniciarRecuperar_Click();
    }
    // a cancelled chooser changes nothing
    setBuscarCarpetaResponder([](const QString&) { return QString(); });
    f().cmdExaminar_Click();
    EXPECT_EQ(f().txtRuta->Text(), data.programFolder() + "/Respaldo/");
}

TEST_F(Respaldo, AnotherRunningCopyMakesBackupAndRestoreRefuseTouchingNothing)
{
    Database otraCopia;
    otraCopia.Open(data.datosFolder(), Schema::files(), Schema::tables());
    ASSERT_TRUE(otraCopia.isOpen());
    frmBases::unloadInstance();
    const auto antes = huellas();
    frmBases::instance();
    {
        ScriptedMsgBox boxes;
        boxes.expect("La base de datos config.mdb está abierta en otra copia del programa.\n"
                     "Cierre las demás copias del programa e intente nuevamente.",
                     vbInformation);
        f().cmdIniciar_Click();
    }
    EXPECT_TRUE(QDir(data.programFolder() + "/Respaldo").isEmpty());
    EXPECT_TRUE(frmBases::isLoaded());
    EXPECT_TRUE(f().cmdIniciar->Enabled());
    otraCopia.Close();
    frmBases::unloadInstance();
    EXPECT_EQ(huellas(), antes);

    // and while the backup holds its locks, a program starting meanwhile is refused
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

TEST_F(Respaldo, ADatabaseThatFailsTheIntegrityCheckIsNamedAndNeverPlaced)
{
    const QString primero = respaldoInicial();
    danar(primero + "/ventas.mdb", "Ventas");
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    const QString segundo = data.programFolder() + "/Respaldo/2024 03 05-14 08 00";

    struct Caso {
        const char* que;
        std::function<void()> danarYCorrer;
        QString mensaje;        // how the box starts
        QStringList quedan;     // files in the new backup folder afterwards
    };
    const Caso casos[] = {
        {"backup of a damaged live file: no backup folder at all",
         [&] {
             danar(datos("articulos.mdb"), "Articulos");
             f().cmdIniciar_Click();
         },
         "No se pudo respaldar la base de datos de artículos (articulos.mdb).\nEl archivo " + datos("articulos.mdb")
             + " no se puede usar: ",
         {}},
        {"restore of a damaged backup file: the live one stays as it was",
         [&] {
             f().cmdRecuperar_Click();
             ASSERT_EQ(f().lstRecuperar->currentItem()->text(), "2024 03 05-14 07 09");
             f().chkRecuperar[1]->setValue(vbChecked);
             f().cmdIniciarRecuperar_Click();
         },
         "No se pudo recuperar la base de datos de ventas (ventas.mdb).\nEl archivo " + primero + "/ventas.mdb no se puede usar: ",
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        esperarReposo();
        frmBases::unloadInstance();
        RecordingMsgBox mensajes;
        mensajes.yesNo = vbYes;  // the restore question
        c.danarYCorrer();
        ASSERT_FALSE(mensajes.texts.isEmpty());
        EXPECT_TRUE(mensajes.texts.last().startsWith(c.mensaje)) << mensajes.texts.join(" / ").toStdString();
        EXPECT_EQ(mensajes.flags.last() & vbIconMask, vbCritical);
        EXPECT_FALSE(mensajes.texts.last().contains("integrity")) << "no English";
        EXPECT_EQ(QDir(segundo).entryList(QDir::Files), c.quedan) << "nothing half written, no temporary file";
        EXPECT_EQ(QDir(data.datosFolder()).entryList({"*.corvo-tmp"}, QDir::Files), QStringList());
    }
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7) << "the live sales were not replaced";
    EXPECT_EQ(CopiaBases::verificarIntegridad(datos("ventas.mdb")), QString());
}

// A backup killed while it copied leaves its hidden folder behind: the next
// backup removes every such folder (named as a backup in progress and held
// by no running backup), and nothing else; so it does with what a restore
// cut off left in the data folder.
TEST_F(Respaldo, ABackupRemovesWhatRunsCutOffLeftBehind)
{
    for (const char* resto : {"/ventas.mdb.corvo-tmp", "/..corvo-reemplazo.0a1b2c.tmp"})
        QFile(data.datosFolder() + resto).open(QIODevice::WriteOnly);
    QFile(data.datosFolder() + "/.ventas.mdb.0a1b2c.tmp").open(QIODevice::WriteOnly);  // not the program's own
    const QString raiz = data.programFolder() + "/Respaldo";
    f();
    auto crear = [&](const QString& carpeta, bool conArchivo) {
        QDir().mkpath(raiz + "/" + carpeta);
        if (conArchivo) {
            QFile f(raiz + "/" + carpeta + "/ventas.mdb.corvo-tmp");
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(4096, 'v'));
        }
    };
    crear(".2024 01 02-03 04 05.tmp", true);       // cut off mid-copy
    crear(".2024 03 05-14 07 09.tmp", false);      // the same second as this backup
    crear(".2024 01 02-03 04 06.tmp", true);       // another backup writing now
    crear(".otra.tmp", true);                      // not the backup's naming
    crear("2023 12 31-18 30 15", true);            // a backup
    crear(".2024 01 02-03 04 07.tmp.viejo", true);
    QFile(raiz + "/.2024 01 02-03 04 08.tmp").open(QIODevice::WriteOnly);  // a file, not a folder
    FileLock otro;
    ASSERT_EQ(otro.tryLock(raiz + "/.2024 01 02-03 04 06.tmp", FileLock::Mode::Exclusive), FileLock::Result::Taken);
    respaldoInicial();
    EXPECT_EQ(QDir(raiz).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".2024 01 02-03 04 06.tmp", ".2024 01 02-03 04 07.tmp.viejo", ".2024 01 02-03 04 08.tmp", ".otra.tmp",
                           "2023 12 31-18 30 15", "2024 03 05-14 07 09"}));
    EXPECT_EQ(QDir(raiz + "/.2024 01 02-03 04 06.tmp").entryList(QDir::Files), QStringList{"ventas.mdb.corvo-tmp"});
    EXPECT_EQ(QDir(data.datosFolder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".ventas.mdb.0a1b2c.tmp", "articulos.mdb", "Clientes.mdb", "config.mdb", "Proveedores.mdb", "ventas.mdb"}));
}

// The data folder lost (deleted by hand): the restore makes it again and
// puts the chosen files there; what the store's opening tells about the
// files still missing comes after the restore's own message.
TEST_F(Respaldo, ARestoreIntoALostDataFolderMakesItAgain)
{
    const QString respaldo = respaldoInicial();
    struct Caso {
        const char* que;
        std::vector<int> marcadas;
        QStringList quedan;  // files in Datos afterwards
    };
    const Caso casos[] = {
        {"only the sales", {1}, {"ventas.mdb"}},
        {"all five", {0, 1, 2, 3, 4}, {"articulos.mdb", "clientes.mdb", "config.mdb", "proveedores.mdb", "ventas.mdb"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        frmBases::unloadInstance();
        ASSERT_TRUE(QDir(data.datosFolder()).removeRecursively());
        {
            RecordingMsgBox alAbrir;  // the store's opening: every table missing
            frmBases::instance();
            ASSERT_EQ(alAbrir.texts.size(), 1);
        }
        f().cmdRecuperar_Click();
        for (CheckBox* k : f().chkRecuperar)
            k->setValue(vbUnchecked);
        for (int i : c.marcadas)
            f().chkRecuperar[i]->setValue(vbChecked);
        RecordingMsgBox mensajes;
        mensajes.yesNo = vbYes;
        f().cmdIniciarRecuperar_Click();
        ASSERT_GE(mensajes.texts.size(), 2);
        EXPECT_EQ(mensajes.texts[0], kSobreescribir);
        EXPECT_EQ(mensajes.texts[1], kRestaurado);
        if (c.marcadas.size() == 5) {
            EXPECT_EQ(mensajes.texts.size(), 2) << mensajes.texts.join(" / ").toStdString();
        } else {
            ASSERT_EQ(mensajes.texts.size(), 3);
            EXPECT_TRUE(mensajes.texts[2].startsWith("No se pudieron abrir algunas tablas de las bases de datos de la carpeta "))
                << mensajes.texts[2].toStdString();
            EXPECT_FALSE(mensajes.texts[2].contains("ventas.mdb"));
        }
        EXPECT_EQ(QDir(data.datosFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.quedan);
        EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7);
        ASSERT_TRUE(frmBases::isLoaded());
        EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), 7);
        esperarReposo();
    }
    EXPECT_TRUE(frmBases::instance().FallasApertura().isEmpty());
    (void)respaldo;
}

// The backup's bar follows the copies and their checks: while the checks are
// still running after the last copy is written, it is short of its end, and
// it reaches it only when they are done (it was full within the first second
// of a backup whose checks took nine more).
TEST_F(Respaldo, TheBackupsProgressBarCoversTheChecks)
{
    f();
    std::promise<void> soltar;
    const std::shared_future<void> suelto = soltar.get_future().share();
    SeamGuard pausa(CopiaBases::setAntesDeVerificar, [suelto](const QString&) { suelto.wait_for(std::chrono::minutes(2)); });
    int copias = 0;
    SeamGuard copia(CopiaBases::setFallaEnCopia, [&](const QString&, qint64 copiados) { copias += copiados == 0; });
    QList<int> valores;
    int conLasVerificacionesPendientes = -1;
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        valores << f().PB1->value();
        if (copias == 5 && conLasVerificacionesPendientes < 0) {
            // every copy written (each a block), no check done yet
            conLasVerificacionesPendientes = f().PB1->value();
            soltar.set_value();
        }
    });
    sondeo.start(1);
    {
        ScriptedMsgBox boxes;
        boxes.expect(kExito, vbInformation);
        f().cmdIniciar_Click();
    }
    sondeo.stop();
    ASSERT_GE(conLasVerificacionesPendientes, 0) << "the window painted while it waited for the checks";
    EXPECT_LT(conLasVerificacionesPendientes, f().PB1->maximum());
    EXPECT_EQ(f().PB1->value(), f().PB1->maximum());
    EXPECT_TRUE(std::is_sorted(valores.begin(), valores.end())) << "it never goes back";
}

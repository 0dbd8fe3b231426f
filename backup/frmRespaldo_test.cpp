#include "backup/frmRespaldo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <unistd.h>
#include <utility>

#include "button/BotonOrv.h"
#include "data/Schema.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/system/Clock.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/RecordingMsgBox.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "core/CopiaBases.h"
#include "core/RespaldoPrueba.h"
#include "backup/MdLBrowse.h"

namespace {

using namespace RespaldoPrueba;

const char* const kRestaurado = "Los datos se han restaurado correctamente.";
const char* const kSobreescribir = "Al recuperar los datos anteriores se sobreescribirán los actuales.\nDesea continuar?";
const char* const kAviso =
    "Tenga en cuenta que después de realizar el respaldo de datos, se eliminarán todos los registros de las bases de datos "
    "marcadas para vaciar.";

struct Respaldo : ::testing::Test {
    TestData data{llenar};
    SeamGuard<QString> ajustes{Settings::setFileOverride, data.programFolder() + "/corvo.ini"};
    QString vacio = data.programFolder() + "/Datos/Vacio";
    SeamGuard<std::optional<QDateTime>> reloj{Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};

    Respaldo()
    {
        Schema::createEmptyDatabases(vacio);
        frmBases::instance();
    }
    ~Respaldo() override { frmRespaldo::unloadInstance(); }
    frmRespaldo& f() { return frmRespaldo::instance(); }
    QString datos(const QString& archivo) const { return CopiaBases::archivoEn(data.datosFolder(), archivo); }
    int filas(const QString& carpeta, const QString& tabla) const { return TestData::readRows(carpeta, tabla).size(); }
    QMap<QString, QByteArray> huellas() const { return huellasDe(data.datosFolder()); }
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

// The backup is core/Respaldo's act; the window hands it the boxes and
// shows what it returns: busy from the act's start until a second after it
// ends, its message, the "Vaciar" boxes cleared once it is done, the focus
// on the first box when none is ticked, and not busy at all when it is
// refused before it begins.
TEST_F(Respaldo, TheWindowShowsWhatTheBackupReturns)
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
    EXPECT_EQ(f().CarpetaRespaldo, "2024 03 05-14 07 09");
    EXPECT_EQ(QDir(data.programFolder() + "/Respaldo/2024 03 05-14 07 09").entryList(QDir::Files).size(), 5);
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 0) << "emptied";
    for (CheckBox* c : f().chkVaciar)
        EXPECT_EQ(c->Value(), vbUnchecked);
    ASSERT_TRUE(frmBases::isLoaded()) << "the data store is open again";
    // busy until the reset
    EXPECT_FALSE(f().cmdIniciar->Enabled());
    EXPECT_TRUE(f().lblAguarde->Visible());
    EXPECT_EQ(f().PB1->value(), f().PB1->maximum());
    EXPECT_TRUE(f().Timer1->Enabled());
    esperarReposo();
    EXPECT_TRUE(f().cmdIniciar->Enabled());
    EXPECT_FALSE(f().lblAguarde->Visible());
    EXPECT_FALSE(f().PB1->isVisibleTo(&f()));
    EXPECT_FALSE(f().Timer1->Enabled());

    // the same second again: the folder exists, the act ends there, idle a second later
    {
        ScriptedMsgBox boxes;
        boxes.expect("La carpeta " + QDir::toNativeSeparators(data.programFolder() + "/Respaldo/2024 03 05-14 07 09") + " ya existe.",
                     vbCritical);
        f().cmdIniciar_Click();
    }
    EXPECT_TRUE(f().Timer1->Enabled());
    esperarReposo();

    // refused before it begins: never busy
    Database otraCopia;
    otraCopia.Open(data.datosFolder(), Schema::files(), Schema::tables());
    {
        ScriptedMsgBox boxes;
        boxes.expect("La base de datos config.mdb está abierta en otra copia del programa.\n"
                     "Cierre las demás copias del programa e intente nuevamente.",
                     vbInformation);
        f().cmdIniciar_Click();
    }
    otraCopia.Close();
    EXPECT_TRUE(f().cmdIniciar->Enabled());
    EXPECT_FALSE(f().Timer1->Enabled());
    EXPECT_TRUE(frmBases::isLoaded());

    // nothing ticked: the message, and the focus on the first box
    for (CheckBox* c : f().chkRespaldar)
        c->setValue(vbUnchecked);
    f().Show();
    f().cmdIniciar->SetFocus();
    {
        ScriptedMsgBox boxes;
        boxes.expect("Debe seleccionar al menos una base de datos a respaldar.", vbInformation);
        f().cmdIniciar_Click();
    }
    EXPECT_TRUE(ui::waitUntil([&] { return f().chkRespaldar[0]->hasFocus(); }));
    EXPECT_FALSE(f().Timer1->Enabled());
}

// The restore page lists and restores from a folder typed without the final
// "/", as the backup page writes into one.
TEST_F(Respaldo, ATypedFolderIsJoinedAsAPath)
{
    const QString carpeta = data.programFolder() + "/Otra";
    QDir().mkpath(carpeta);
    f().txtRuta->setText(carpeta);
    {
        ScriptedMsgBox boxes;
        boxes.expect(kExito, vbInformation);
        f().cmdIniciar_Click();
    }
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"2024 03 05-14 07 09"});
    esperarReposo();
    f().txtRutaRecuperar->setText(carpeta);
    f().cmdRecuperar_Click();
    ASSERT_EQ(f().lstRecuperar->count(), 1);
    EXPECT_TRUE(f().chkRecuperar[1]->Enabled());
    f().chkRecuperar[1]->setValue(vbChecked);
    TestData::insertRow(data.datosFolder(), "Ventas", {{"fecha", "02/03/2024"}, {"tipo", "Contado"}, {"total", "$ 5,00"}});
    recuperarConfirmado();
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7);
}

// A timer's error while the backup runs (the window repaints meanwhile) is
// shown as any handler's error, and the backup goes on to its end. Before, the
// error travelled from the timer into the backup's own handler and cut the
// backup short.
TEST_F(Respaldo, ATimersErrorDuringTheBackupIsShownAndTheBackupGoesOn)
{
    f();
    bool lanzado = false;
    {
        ScriptedMsgBox boxes;
        boxes.expect("El reloj falló.", vbCritical).expect(kExito, vbInformation);
        QTimer::singleShot(0, [&] {
            runHandler([&] {
                lanzado = true;
                throw RuntimeError(5, QStringLiteral("El reloj falló."));
            });
        });
        // (as a click runs it)
        EXPECT_TRUE(runHandler([&] { f().cmdIniciar_Click(); }));
    }
    EXPECT_TRUE(lanzado);
    EXPECT_EQ(QDir(data.programFolder() + "/Respaldo/" + f().CarpetaRespaldo).entryList(QDir::Files).size(), 5);
    EXPECT_TRUE(frmBases::isLoaded()) << "the data store is open again";
    esperarReposo();
}

// "Examinar" opens the folder chooser at the folder its box names (or the
// nearest folder above it that exists), never at the root of the disk, from
// where a click on "proc" or a network folder was one step away.
TEST_F(Respaldo, TheFolderChooserOpensAtTheBoxsFolder)
{
    const QString otra = data.programFolder() + "/Otra";
    QDir().mkpath(otra);
    const struct {
        TextBox* caja;
        std::function<void()> examinar;
        QString escrito, abre;
    } casos[] = {
        {f().txtRuta, [&] { f().cmdExaminar_Click(); }, data.programFolder() + "/Respaldo/", data.programFolder() + "/Respaldo"},
        {f().txtRuta, [&] { f().cmdExaminar_Click(); }, otra + "/no/existe/", otra},
        {f().txtRutaRecuperar, [&] { f().cmdExaminarRecuperar_Click(); }, otra, otra},
    };
    for (const auto& caso : casos) {
        caso.caja->setText(caso.escrito);
        QString abierta;
        QTimer::singleShot(0, [&] {
            if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                abierta = dlg->directory().absolutePath();
                dlg->reject();
            }
        });
        caso.examinar();
        EXPECT_EQ(abierta.toStdString(), caso.abre.toStdString()) << caso.escrito.toStdString();
        EXPECT_EQ(caso.caja->Text(), caso.escrito) << "a cancelled chooser changes nothing";
    }
}

// A folder of the system (/proc, /sys, /dev and inside them, through a link
// too), typed in the chooser's name box or in the window's boxes, is refused
// with a message: the box keeps what it had, and no backup starts there.
TEST_F(Respaldo, ASystemFolderIsRefusedAsTheBackupFolder)
{
    const QString propia = data.programFolder() + "/proc";  // a folder of that name elsewhere is one as any other
    QDir().mkpath(propia);
    const QString enlace = data.programFolder() + "/enlace";
    QFile::link("/sys/kernel", enlace);
    const struct {
        QString elegida;
        bool rechazada;
    } casos[] = {
        {"/proc/", true}, {"/proc/self/", true}, {"/sys", true}, {"/dev/shm/", true}, {enlace + "/", true},
        {propia + "/", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.elegida.toStdString());
        const QString antes = data.programFolder() + "/Respaldo/";
        f().txtRuta->setText(antes);
        SeamGuard elegida(setBuscarCarpetaResponder, [&](const QString&, const QString&) { return c.elegida; });
        ScriptedMsgBox boxes;
        if (c.rechazada)
            boxes.expect(QStringLiteral("La carpeta \"%1\" es del sistema: en ella no se guardan ni se buscan "
                                        "respaldos.\nElija otra carpeta.").arg(c.elegida),
                         vbExclamation);
        f().cmdExaminar_Click();
        boxes.verify();
        EXPECT_EQ(f().txtRuta->Text(), c.rechazada ? antes : c.elegida);
    }

    // typed in the boxes: the backup, the list of backups to restore
    const struct {
        TextBox* caja;
        const char* escrito;
        std::function<void()> usar;
    } escritas[] = {
        {f().txtRuta, "/proc/", [&] { f().cmdIniciar_Click(); }},
        {f().txtRutaRecuperar, "/proc", [&] { f().cmdRecuperar_Click(); }},
    };
    for (const auto& e : escritas) {
        e.caja->setText(e.escrito);
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("La carpeta \"%1\" es del sistema: en ella no se guardan ni se buscan respaldos.\n"
                                    "Elija otra carpeta.").arg(e.escrito),
                     vbExclamation);
        e.usar();
    }
    EXPECT_TRUE(frmBases::isLoaded()) << "no backup began";
    EXPECT_EQ(f().lstRecuperar->count(), 0);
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

// A fault at one file operation of a restore: what is left on disk and what
// the user reads. (The backup's and the emptying's are core/Respaldo_test's.)
TEST_F(Respaldo, AFailedRestoreLeavesNoHalfDoneFilesAndSaysWhatWasDone)
{
    respaldoInicial();
    TestData::insertRow(data.datosFolder(), "Ventas", {{"fecha", "02/03/2024"}, {"tipo", "Contado"}, {"total", "$ 5,00"}});

    struct Caso {
        const char* que;
        OpArchivo::Op op;
        QString archivo;  // how the path the operation is on ends
        int errnum;
        QString mensaje;
    };
    const Caso casos[] = {
        {"the second copy fills the disk: nothing replaced",
         OpArchivo::Op::Escritura, "Datos/ventas.mdb", ENOSPC,
         "No se pudo recuperar la base de datos de ventas (ventas.mdb).\nNo se pudo escribir en la carpeta " + data.datosFolder()
             + ": no hay espacio suficiente en el disco.\nNo se reemplazó ninguna base de datos."},
        // (the list's temporary file is the one file a restore writes under a ".tmp" name)
        {"the disk fills as the restore writes its list of copies: nothing replaced, no copy left",
         OpArchivo::Op::Escritura, ".tmp", ENOSPC,
         "No se pudieron recuperar los datos.\nNo se pudo escribir en la carpeta " + data.datosFolder()
             + ": no hay espacio suficiente en el disco.\nNo se reemplazó ninguna base de datos."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        frmBases::unloadInstance();
        const auto antes = huellas();
        frmBases::instance();
        f().cmdRecuperar_Click();
        ASSERT_EQ(f().lstRecuperar->currentItem()->text(), "2024 03 05-14 07 09");
        f().chkRecuperar[0]->setValue(vbChecked);
        f().chkRecuperar[1]->setValue(vbChecked);
        {
            SeamGuard falla(OpArchivo::setGancho,
                            [&](OpArchivo::Op op, const QString& ruta) { return op == c.op && ruta.endsWith(c.archivo) ? c.errnum : 0; });
            ScriptedMsgBox boxes;
            boxes.expect(kSobreescribir, vbYesNo | vbQuestion | vbDefaultButton2, vbYes).expect(c.mensaje, vbCritical);
            f().cmdIniciarRecuperar_Click();
        }
        ASSERT_TRUE(frmBases::isLoaded()) << "the data store is open again";
        EXPECT_EQ(frmBases::instance().datVentas.Recordset().RecordCount(), 8);
        frmBases::unloadInstance();
        EXPECT_EQ(huellas(), antes) << "the live files are byte for byte as they were";
        EXPECT_EQ(QDir(data.datosFolder()).entryList({"*.corvo-tmp"}, QDir::Files | QDir::Hidden), QStringList());
        frmBases::instance();
        // back to idle a second later, as after a success
        EXPECT_TRUE(f().Timer1->Enabled());
        esperarReposo();
        EXPECT_TRUE(f().cmdIniciarRecuperar->Enabled());
        EXPECT_FALSE(f().lblAguarde1->Visible());
    }
}

// A restore of all five whose rename of one file fails (an input/output
// error), at any position, is decided by then: the files renamed before it
// stay restored and the rest follow at the data store's next opening, as the
// act opens it again or, while the disk keeps failing, at the next start.
// After that opening all five are the backup's, never a mix of the backup's
// and today's; the user reads which were restored and that the rest follow.
TEST_F(Respaldo, ARestoreWhoseRenameFailsIsCompletedByTheNextOpening)
{
    respaldoInicial();
    // today's data differs from the backup in every file
    const QStringList tablas{"Iva", "Ventas", "Articulos", "Proveedores", "Clientes"};  // in the order restored
    for (const QString& t : tablas)
        TestData::insertRow(data.datosFolder(), t, {{t == "Ventas" ? "fecha" : "codigo", "05/03/2024"}});
    frmBases::unloadInstance();
    const QString hoy = data.programFolder() + "/hoy";
    QDir().mkpath(hoy);
    for (const QString& a : QDir(data.datosFolder()).entryList(QDir::Files))
        QFile::copy(data.datosFolder() + "/" + a, hoy + "/" + a);
    // which files hold the backup's rows: 1 in every table of the backup, 2 today
    auto restauradas = [&] {
        QStringList r;
        for (const QString& t : tablas)
            if (filas(data.datosFolder(), t) == filas(hoy, t) - 1)
                r << t;
        return r;
    };
    const QStringList vivos{"config.mdb", "ventas.mdb", "articulos.mdb", "Proveedores.mdb", "Clientes.mdb"};
    const QStringList nombres{"configuración", "ventas", "artículos", "proveedores", "clientes"};
    for (bool siempre : {false, true}) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE((vivos[k] + (siempre ? " fails for good" : " fails once")).toStdString());
            frmBases::unloadInstance();
            for (const QString& a : QDir(hoy).entryList(QDir::Files)) {
                QFile::remove(data.datosFolder() + "/" + a);
                QFile::copy(hoy + "/" + a, data.datosFolder() + "/" + a);
            }
            frmBases::instance();
            ASSERT_TRUE(restauradas().isEmpty());
            f().cmdRecuperar_Click();
            for (CheckBox* c : f().chkRecuperar)
                c->setValue(vbChecked);
            RecordingMsgBox mensajes;
            mensajes.yesNo = vbYes;
            {
                bool fallada = false;
                SeamGuard falla(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) {
                    return op == OpArchivo::Op::Renombre && ruta == datos(vivos[k]) && (siempre || !std::exchange(fallada, true)) ? EIO : 0;
                });
                f().cmdIniciarRecuperar_Click();
                esperarReposo();
                // what the act says, then what the store's opening says (and,
                // while the disk fails, which tables are not opened meanwhile)
                ASSERT_EQ(mensajes.texts.size(), siempre ? 4 : 3) << mensajes.texts.join(" / ").toStdString();
                EXPECT_EQ(mensajes.texts[1],
                          "No se pudo completar la recuperación de los datos: no se pudo reemplazar la base de datos de " + nombres[k] + " ("
                              + vivos[k].toLower() + ").\nNo se pudo escribir en la carpeta " + data.datosFolder()
                              + ": error de entrada/salida en el disco.\n"
                              + (k == 0 ? QString("Todavía no se reemplazó ninguna base de datos.")
                                        : "Se recuperaron: " + nombres.mid(0, k).join(", ") + ".")
                              + "\nLa recuperación se completará la próxima vez que se abran las bases de datos; sus copias quedaron preparadas.\n"
                              + (k == 4 ? QString("Hasta entonces no se usará la base de datos de clientes.")
                                        : "Hasta entonces no se usarán las bases de datos de " + nombres.mid(k).join(", ") + "."));
                EXPECT_EQ(mensajes.flags[1] & vbIconMask, vbCritical);
                if (siempre) {
                    EXPECT_TRUE(mensajes.texts[2].startsWith("No se pudo completar una recuperación o un vaciado de datos que se había "
                                                             "interrumpido: no se pudo reemplazar " + vivos[k]))
                        << mensajes.texts[2].toStdString();
                    EXPECT_TRUE(mensajes.texts[2].endsWith("hasta entonces no se usará: " + vivos.mid(k).join(", ") + "."))
                        << mensajes.texts[2].toStdString();
                    EXPECT_TRUE(mensajes.texts[3].startsWith("No se pudieron abrir algunas tablas de las bases de datos"));
                    // the files not restored are not opened meanwhile
                    EXPECT_EQ(restauradas(), tablas.mid(0, k));
                    ASSERT_TRUE(frmBases::isLoaded());
                    EXPECT_THROW(frmBases::instance().datClientes.Recordset(), RuntimeError);
                    frmBases::unloadInstance();
                }
            }
            if (siempre) {
                // the next start, the disk well again
                RecordingMsgBox alIniciar;
                frmBases::instance();
                ASSERT_EQ(alIniciar.texts.size(), 1);
                mensajes.texts[2] = alIniciar.texts[0];
            }
            EXPECT_TRUE(mensajes.texts[2].startsWith("Se completó una recuperación o un vaciado de datos que se había interrumpido.\n"))
                << mensajes.texts[2].toStdString();
            for (const QString& v : vivos.mid(k))
                EXPECT_TRUE(mensajes.texts[2].contains(v)) << mensajes.texts[2].toStdString();
            EXPECT_EQ(restauradas(), tablas) << "all five restored";
            EXPECT_EQ(frmBases::instance().datClientes.Recordset().RecordCount(), filas(hoy, "Clientes") - 1);
            EXPECT_EQ(QDir(data.datosFolder()).entryList(QDir::Files | QDir::Hidden), QDir(hoy).entryList(QDir::Files | QDir::Hidden))
                << "no copy, no list left";
        }
    }
}

// What a restore would put in place is checked before any live file is
// touched: a file that vanished, an empty one, or a database of another kind
// is named and replaces nothing.
TEST_F(Respaldo, ARestoreFromAFileOfTheWrongKindIsRefusedAndNamed)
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
        {"a trigger that stores a sale nobody made",
         [&] { plantar(ventas, "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN INSERT INTO Ventas(total) VALUES('$ 1000,00'); END"); },
         "El archivo " + ventas + " contiene elementos que el programa no crea en sus bases de datos (el disparador \"fantasma\" "
         "de la tabla \"Ventas\"), que podrían cambiar los datos por su cuenta."},
        {"a view", [&] { plantar(ventas, "CREATE VIEW caja AS SELECT * FROM Ventas"); },
         "El archivo " + ventas + " contiene elementos que el programa no crea en sus bases de datos (la vista \"caja\"), "
         "que podrían cambiar los datos por su cuenta."},
        {"a link to a database elsewhere (never followed)",
         [&] {
             QFile::remove(ventas);
             ASSERT_EQ(::symlink(QFile::encodeName(data.datosFolder() + "/ventas.mdb").constData(), QFile::encodeName(ventas).constData()), 0);
         },
         "El archivo " + ventas + " es un enlace simbólico; el programa solo toma archivos, nunca enlaces."},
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

    // every file at fault is named
    const QString articulos = respaldo + "/articulos.mdb";
    QFile::remove(ventas);
    QFile::copy(data.datosFolder() + "/ventas.mdb", ventas);
    plantar(ventas, "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN INSERT INTO Ventas(total) VALUES('$ 1000,00'); END");
    plantar(articulos, "CREATE TRIGGER renombra AFTER UPDATE OF stock ON Articulos BEGIN UPDATE Articulos SET nombre = 'X'; END");
    f().cmdRecuperar_Click();
    for (CheckBox* c : f().chkRecuperar)
        c->setValue(vbChecked);
    frmBases::unloadInstance();
    const auto antes = huellas();
    frmBases::instance();
    {
        ScriptedMsgBox boxes;
        boxes.expect(kSobreescribir, vbYesNo | vbQuestion | vbDefaultButton2, vbYes)
            .expect("No se pudieron recuperar los datos.\nEl archivo " + ventas
                        + " contiene elementos que el programa no crea en sus bases de datos (el disparador \"fantasma\" de la tabla "
                          "\"Ventas\"), que podrían cambiar los datos por su cuenta.\nEl archivo "
                        + articulos
                        + " contiene elementos que el programa no crea en sus bases de datos (el disparador \"renombra\" de la tabla "
                          "\"Articulos\"), que podrían cambiar los datos por su cuenta.\nNo se reemplazó ninguna base de datos.",
                    vbCritical);
        f().cmdIniciarRecuperar_Click();
    }
    frmBases::unloadInstance();
    EXPECT_EQ(huellas(), antes);
    frmBases::instance();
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
    SeamGuard copia(CopiaBases::setFallaEnCopia, [&](const QString& destino, qint64 copiados) {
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
    SeamGuard carpetas(setBuscarCarpetaResponder, [&](const QString& titulo, const QString&) {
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
    carpetas.restore();
    SeamGuard cancelada(setBuscarCarpetaResponder, [](const QString&, const QString&) { return QString(); });
    f().cmdExaminar_Click();
    EXPECT_EQ(f().txtRuta->Text(), data.programFolder() + "/Respaldo/");
}

// A backup file that fails the integrity check is named and never replaces
// its live file.
TEST_F(Respaldo, ARestoreOfADamagedFileIsNamedAndNeverPlaced)
{
    const QString primero = respaldoInicial();
    danar(primero + "/ventas.mdb", "Ventas");
    frmBases::unloadInstance();
    f().cmdRecuperar_Click();
    ASSERT_EQ(f().lstRecuperar->currentItem()->text(), "2024 03 05-14 07 09");
    f().chkRecuperar[1]->setValue(vbChecked);
    RecordingMsgBox mensajes;
    mensajes.yesNo = vbYes;  // the restore question
    f().cmdIniciarRecuperar_Click();
    ASSERT_FALSE(mensajes.texts.isEmpty());
    EXPECT_TRUE(mensajes.texts.last().startsWith("No se pudo recuperar la base de datos de ventas (ventas.mdb).\nEl archivo " + primero
                                                 + "/ventas.mdb no se puede usar: "))
        << mensajes.texts.join(" / ").toStdString();
    EXPECT_EQ(mensajes.flags.last() & vbIconMask, vbCritical);
    EXPECT_FALSE(mensajes.texts.last().contains("integrity")) << "no English";
    EXPECT_EQ(QDir(data.datosFolder()).entryList({"*.corvo-tmp"}, QDir::Files), QStringList());
    EXPECT_EQ(filas(data.datosFolder(), "Ventas"), 7) << "the live sales were not replaced";
    EXPECT_EQ(CopiaBases::verificarIntegridad(datos("ventas.mdb")), QString());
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

// A backup whose sales file another tool switched to WAL mode is restored in
// the program's rollback-journal mode (in WAL mode each file commits on its
// own, and a sale over two files could be stored in part); one whose log
// ("-wal") still holds part of its rows is refused, named, and nothing is
// replaced. The backup's folder is left as it was either way.
TEST_F(Respaldo, ASalesFileInWalModeIsRestoredInTheProgramsModeOrRefused)
{
    const QString carpeta = respaldoInicial();  // 7 sales
    const QString ventas = carpeta + "/ventas.mdb";
    struct Caso {
        const char* que;
        bool filaEnElLog;
    };
    for (const Caso& c : {Caso{"all its rows in the file", false}, Caso{"a row only in its log", true}}) {
        SCOPED_TRACE(c.que);
        TestData::insertRow(data.datosFolder(), "Ventas", {{"fecha", "04/03/2024"}, {"tipo", "Contado"}, {"total", "$ 3,00"}});
        const int hoy = filas(data.datosFolder(), "Ventas");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ventas).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        if (c.filaEnElLog) {
            ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "INSERT INTO Ventas(fecha, tipo, total) VALUES('02/03/2024', 'Contado', '$ 1,00')", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK);
        }
        sqlite3_close(db);
        const QMap<QString, QByteArray> respaldo = huellasDe(carpeta);
        f().cmdRecuperar_Click();
        ASSERT_EQ(f().lstRecuperar->currentItem()->text(), "2024 03 05-14 07 09");
        for (CheckBox* chk : f().chkRecuperar)
            chk->setValue(vbUnchecked);
        f().chkRecuperar[1]->setValue(vbChecked);
        {
            ScriptedMsgBox boxes;
            boxes.expect(kSobreescribir, vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
            if (c.filaEnElLog)
                boxes.expect("No se pudo recuperar la base de datos de ventas (ventas.mdb).\nEl archivo " + ventas
                                 + " está en el modo WAL de otro programa y parte de su contenido está solo en " + ventas
                                 + "-wal, que el programa no copia; no se recupera para no perder esos datos.\n"
                                   "No se reemplazó ninguna base de datos.",
                             vbCritical);
            else
                boxes.expect(kRestaurado, vbInformation);
            f().cmdIniciarRecuperar_Click();
        }
        esperarReposo();
        EXPECT_EQ(huellasDe(carpeta), respaldo) << "the backup's folder as it was";
        frmBases::unloadInstance();
        EXPECT_EQ(filas(data.datosFolder(), "Ventas"), c.filaEnElLog ? hoy : 7);
        QFile vivo(datos("ventas.mdb"));
        ASSERT_TRUE(vivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(int(vivo.read(20).at(18)), 1) << "the rollback-journal mode";
        EXPECT_EQ(QDir(data.datosFolder()).entryList({"ventas.mdb*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList{"ventas.mdb"});
        frmBases::instance();
        QFile::remove(ventas + "-wal");
        QFile::remove(ventas + "-shm");
    }
}

// A symbolic link under a copy's name in the data folder (to a file that is
// not there) is removed before the restore writes its copy: the copy never
// goes where the link points.
TEST_F(Respaldo, ARestoreNeverWritesThroughALinkUnderACopysName)
{
    respaldoInicial();
    QTemporaryDir fuera;
    const QString destino = fuera.filePath("no-esta.mdb");
    ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(data.datosFolder() + "/ventas.mdb.corvo-tmp").constData()), 0);
    f().cmdRecuperar_Click();
    for (CheckBox* chk : f().chkRecuperar)
        chk->setValue(vbUnchecked);
    f().chkRecuperar[1]->setValue(vbChecked);
    {
        // the link goes (never what it points to), told after the act's own message
        ScriptedMsgBox boxes;
        boxes.expect(kSobreescribir, vbYesNo | vbQuestion | vbDefaultButton2, vbYes)
            .expect(kRestaurado, vbInformation)
            .expect("En la carpeta de los datos había un enlace simbólico con el nombre de una copia que prepara el programa "
                    "(ventas.mdb.corvo-tmp); no es del programa y se quitó. No se tocó el archivo al que apuntaba.",
                    vbInformation);
        f().cmdIniciarRecuperar_Click();
    }
    esperarReposo();
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_FALSE(QFileInfo(data.datosFolder() + "/ventas.mdb.corvo-tmp").isSymLink());
}

/*
 * Tests frmBases loading and unloading over temporary data folders that TestData builds, with the
 * user's notices captured by AvisosGrabados. Most cases damage or prepare the files through the
 * fixture's filler before loading, often with load = false so that frmBases::instance() does the
 * opening inside the test. They then check the notices, which tables failed, and what is left in
 * the files, read straight from the files through sqlite or TestData::readRows. The read-ahead
 * case uses a forked OtroProceso as another running copy, to see whether the store's locks
 * survive. The Schema cases build databases with no frmBases at all.
 */
#include "data/frmBases.h"
#include "data/Schema.h"
#include "data/TestData.h"
#include "data/Transaccion.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FaultHook.h"
#include "platform/system/Avisos.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/ReadAhead.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Hashes the whole file with SHA-256. A file that cannot be opened gives an empty array, so it
// matches an earlier hash only if it was unreadable then too.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Opens without a create flag, so a missing file fails the assertion instead of making a new
// database. A failed ASSERT ends only this helper, not the calling test.
void runSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(frmBases, LoadsEveryTableWithItsFieldsAndRegionalValues)
{
    AvisosGrabados avisos;
    // The filler writes straight into the files before frmBases loads, so the data controls find
    // these rows on opening.
    TestData data([](const QString& datos) {
        TestData::insertRow(datos, "Ventas", {{"fecha", "01/02/2024"}, {"idcliente", "0"}, {"numcomp", "05"}});
        TestData::insertRow(datos, "Categorias", {{"codigo", "1"}, {"categoria", "Bebidas"}});
    });
    frmBases& b = data.bases();
    EXPECT_TRUE(avisos.texts.isEmpty());
    EXPECT_EQ(b.Caption(), QStringLiteral("Bases de datos"));
    EXPECT_EQ(b.RutaEmp, data.programFolder() + QStringLiteral("/Datos/"));
    EXPECT_EQ(b.Reg_Decimal, QStringLiteral(","));
    EXPECT_EQ(b.Reg_Moneda, QStringLiteral("$"));
    // These twelve controls all get a record set; Pagos alone is never connected.
    for (Data* d : {&b.datIVA, &b.datImpuesto, &b.datFactura, &b.datCategorias, &b.datCategorias2, &b.datVendedores,
                    &b.datTicket, &b.datUsuarios, &b.datClientes, &b.datProveedores, &b.datArticulos, &b.datVentas})
        EXPECT_TRUE(d->hasRecordset()) << d->RecordSource().toStdString();
    EXPECT_FALSE(b.datPagos.hasRecordset());

    // The value is kept as text, so the leading zero of "05" survives the round trip.
    EXPECT_EQ(b.camVentNumComp.Text(), QStringLiteral("05"));
    EXPECT_EQ(b.camVentIdCliente.Text(), QStringLiteral("0"));
    // The first row inserted into an empty Ventas gets id 1.
    EXPECT_EQ(b.camVentId.Text(), QStringLiteral("1"));
    // the one-row tables start with their row
    EXPECT_EQ(b.camImpUtilizar.Text(), QStringLiteral("No"));
    EXPECT_EQ(b.camTicN3.Text(), QStringLiteral("N"));
    EXPECT_EQ(b.camFacRutaFactura.Text(), QString());

    // the "Categorias 2" fields are bound to Categorias
    b.camCat2Codigo.setText(QStringLiteral("07"));
    b.datCategorias.Refresh();
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Categorias")[0]["codigo"], QStringLiteral("07"));
    EXPECT_EQ(b.datCategorias2.Recordset().RecordCount(), 0);
}

TEST(frmBases, OpeningErrorsAreReportedOnceAndTheOtherTablesOpen)
{
    struct Case {
        const char* name;
        std::function<void(const QString& datos)> damage;
        // Listed in the order FallasApertura reports them, because the comparison below is
        // order-sensitive.
        QStringList failedTables;
        const char* inMessage;
    };
    const Case cases[] = {
        {"ventas missing", [](const QString& d) { QFile::remove(d + "/ventas.mdb"); }, {"Ventas"}, "no se encuentra el archivo"},
        {"clientes corrupt",
         [](const QString& d) {
             QFile f(d + "/Clientes.mdb");
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // 4096 bytes of 'x' leave a file that is not a database, so opening it reports it as
             // damaged.
             f.write(QByteArray(4096, 'x'));
         },
         {"Clientes"}, "dañado"},
        {"table missing", [](const QString& d) { runSql(d + "/config.mdb", "DROP TABLE Vendedores"); }, {"Vendedores"}, "no existe"},
        {"column missing", [](const QString& d) { runSql(d + "/articulos.mdb", "ALTER TABLE Articulos DROP COLUMN stockmin"); },
         {"Articulos"}, "faltan columnas: stockmin"},
        {"config missing", [](const QString& d) { QFile::remove(d + "/config.mdb"); },
         {"Iva", "Impuesto", "Factura", "Categorias", "Categorias2", "Vendedores", "Ticket", "Usuarios"}, "config.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AvisosGrabados avisos;
        QMap<QString, QByteArray> before;
        // load = false lets the filler hash the damaged folder before anything opens it. The load
        // below then runs while avisos is recording.
        TestData data(
            [&](const QString& datos) {
                c.damage(datos);
                for (const QString& f : QDir(datos).entryList(QDir::Files))
                    before.insert(f, digest(datos + "/" + f));
            },
            false);
        frmBases& b = frmBases::instance();

        // However many tables fail, the failures arrive as exactly one critical notice.
        ASSERT_EQ(avisos.texts.size(), 1);
        EXPECT_EQ(avisos.tipos[0], TipoAviso::Critico);
        const QString text = avisos.texts[0];
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.inMessage))) << text.toStdString();
        QStringList failed;
        for (const auto& f : b.FallasApertura())
            failed << f.table;
        EXPECT_EQ(failed, c.failedTables);
        for (const QString& t : c.failedTables)
            EXPECT_TRUE(text.contains("Tabla " + t + " ")) << text.toStdString();

        // a failed table names itself when used; the others work
        for (const TableDef& t : Schema::tables()) {
            Recordset* rs = b.BaseDatos().recordset(t.name);
            EXPECT_EQ(rs == nullptr, c.failedTables.contains(t.name)) << t.name.toStdString();
        }
        if (c.failedTables.contains("Ventas")) {
            try {
                // Reading a bound field of the unconnected Ventas control throws the whyNot text
                // built at opening.
                b.camVentFecha.Text();
                ADD_FAILURE() << "expected an error";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Description(), QStringLiteral("La tabla Ventas no está disponible: no se pudo abrir la base de datos "
                                                          "ventas.mdb (no se encuentra el archivo)."));
            }
            // The other tables keep working; Articulos opens and is empty.
            EXPECT_EQ(b.datArticulos.Recordset().RecordCount(), 0);
        }
        EXPECT_EQ(b.Reg_Decimal, QStringLiteral(",")) << "the regional values are read whatever failed";

        // After unloading, every file hashed before opening is byte for byte the same: opening a
        // damaged set writes nothing to it.
        frmBases::unloadInstance();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(digest(data.datosFolder() + "/" + it.key()), it.value()) << "changed: " << it.key().toStdString();
        EXPECT_FALSE(QFileInfo::exists(data.datosFolder() + "/ventas.mdb") && !before.contains("ventas.mdb"))
            << "a missing file is never created";
    }
}

TEST(frmBases, WhatAnotherToolPlantedInALiveFileIsToldAtOpeningNamingTheFileAndTheObject)
{
    AvisosGrabados avisos;
    TestData data(
        [](const QString& d) {
            // A trigger and a view in ventas.mdb and an index in Clientes.mdb give two notices,
            // one per file.
            runSql(d + "/ventas.mdb", "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN DELETE FROM Ventas; END;"
                                      "CREATE VIEW caja AS SELECT total FROM Ventas");
            runSql(d + "/Clientes.mdb", "CREATE INDEX ajeno ON Clientes(nombre)");
        },
        false);
    frmBases& b = frmBases::instance();
    ASSERT_EQ(avisos.texts.size(), 2) << avisos.texts.join("\n").toStdString();
    const QString ventas = QDir::toNativeSeparators(data.datosFolder() + "/ventas.mdb");
    const QString clientes = QDir::toNativeSeparators(data.datosFolder() + "/Clientes.mdb");
    const QString cola = QStringLiteral(
        "El programa no los usa ni los ejecuta, pero un respaldo que los contenga no se podría recuperar, así que no se guardará ningún "
        "respaldo de ese archivo mientras los tenga.\nQuítelos con la herramienta que los agregó.");
    // Each notice is picked out by the native path of its file; value(0) gives an empty string
    // when none matches.
    EXPECT_EQ(avisos.texts.filter(ventas).value(0),
              "La base de datos " + ventas + " contiene elementos que el programa no crea en sus bases de datos "
              "(el disparador \"fantasma\" de la tabla \"Ventas\", la vista \"caja\").\n" + cola);
    EXPECT_EQ(avisos.texts.filter(clientes).value(0),
              "La base de datos " + clientes + " contiene elementos que el programa no crea en sus bases de datos "
              "(el índice \"ajeno\" de la tabla \"Clientes\").\n" + cola);
    EXPECT_TRUE(b.FallasApertura().isEmpty()) << "every table opens";
    // told once: the store opens again after every backup and restore
    frmBases::unloadInstance();
    frmBases::instance();
    EXPECT_EQ(avisos.texts.size(), 2);
    // (files as the program makes them, indexes added at opening included,
    // are told nothing: the other openings here count their notices)
}

TEST(frmBases, FindsFilesWhateverTheirLetterCase)
{
    AvisosGrabados avisos;
    TestData data([](const QString& d) {
        // Both files are renamed to other letter cases, and they are still found with no notice.
        QFile::rename(d + "/ventas.mdb", d + "/VENTAS.MDB");
        QFile::rename(d + "/config.mdb", d + "/Config.Mdb");
    });
    EXPECT_TRUE(avisos.texts.isEmpty());
    EXPECT_TRUE(data.bases().datVentas.hasRecordset());
    EXPECT_TRUE(data.bases().datIVA.hasRecordset());
}

// A restore or an emptying cut off after its list of copies was written is
// finished by the next opening, and the user is told; a list that asks for
// anything but a prepared copy onto its database is not carried out, nor is
// one whose copy is not a database of that kind (it goes aside).
TEST(frmBases, TheOpeningFinishesAnInterruptedReplacementAndSaysSo)
{
    struct Caso {
        const char* que;
        QByteArray lista;
        // Row counts the store reads afterwards: 3 sales when the replacement was carried out, 0
        // when the live file was kept.
        int ventas, clientes;  // rows the store then reads
        QString aviso;         // %1: the list, %2: the folder set aside
        TipoAviso tipo;
        const char* ajena = nullptr;  // the file copied as the sales copy
    };
    const QString ajena = QStringLiteral("No se completó una recuperación o un vaciado de datos que había quedado pendiente: sus copias no son "
                              "las que el programa preparó.\n- ventas.mdb.corvo-tmp no es una base de datos de ventas (falta la tabla "
                              "Ventas).\nNo se reemplazó ninguna base de datos: se siguen usando los datos que había.\nLa lista de "
                              "reemplazos y sus copias se apartaron en la carpeta %2. Si necesita datos anteriores, recupérelos de un "
                              "respaldo; la carpeta apartada puede borrarse.");
    const Caso casos[] = {
        {"a restore cut off before its renames", "ventas.mdb.corvo-tmp/ventas.mdb\n", 3, 1,
         "Se completó una recuperación o un vaciado de datos que se había interrumpido.\nSe reemplazaron: ventas.mdb.",
         TipoAviso::Informacion},
        {"the live customers file over the live sales file", "Clientes.mdb/ventas.mdb\n", 0, 1,
         "La lista de reemplazos tenía entradas que no se aplicaron:\n"
         "- \"Clientes.mdb/ventas.mdb\": no es la copia preparada de una base de datos del programa\n\n"
         "Junto a la lista de reemplazos había copias preparadas que no aplicó (ventas.mdb.corvo-tmp): no se usaron, y no se "
         "reemplazó ninguna base de datos.\nLa lista y esas copias se apartaron en la carpeta %2, que puede borrar.",
         TipoAviso::Critico},
        {"a copy of the customers file as the sales copy", "ventas.mdb.corvo-tmp/ventas.mdb\n", 0, 1, ajena, TipoAviso::Critico,
         "Clientes.mdb"},
        {"a copy of the articles file as the sales copy", "ventas.mdb.corvo-tmp/ventas.mdb\n", 0, 1, ajena, TipoAviso::Critico,
         "articulos.mdb"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        AvisosGrabados avisos;
        TestData data(
            [&](const QString& datos) {
                // One customer in every case, so Clientes always reads 1, showing that the
                // customers file was never replaced.
                TestData::insertRow(datos, "Clientes", {{"codigo", "C1"}});
                // the prepared copy: the sales file with three sales; the live one has none
                QFile::copy(datos + "/ventas.mdb", datos + "/vacio");
                for (int i = 0; i < 3; ++i)
                    TestData::insertRow(datos, "Ventas", {{"total", "$ 1,00"}});
                QFile::rename(datos + "/ventas.mdb", datos + "/ventas.mdb.corvo-tmp");
                QFile::rename(datos + "/vacio", datos + "/ventas.mdb");
                // The prepared copy is replaced by another of the program's files. The list below
                // still records that file's true size and hash, but the file lacks the Ventas
                // table.
                if (c.ajena) {
                    QFile::remove(datos + "/ventas.mdb.corvo-tmp");
                    QFile::copy(datos + "/" + c.ajena, datos + "/ventas.mdb.corvo-tmp");
                }
                // the pair of a prepared copy as the writer lists it, with the copy's size and hash
                const QByteArray lista = c.lista == "ventas.mdb.corvo-tmp/ventas.mdb\n"
                                             ? ReemplazoArchivos::listaDe({{datos + "/ventas.mdb.corvo-tmp", datos + "/ventas.mdb"}},
                                                                          ReemplazoArchivos::Acto::Recuperacion)
                                             : c.lista;
                // The list file is written last, leaving the folder as an act cut off after
                // writing its list would leave it.
                QFile f(datos + "/.corvo-reemplazo");
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(lista);
            },
            false);
        frmBases& b = frmBases::instance();
        EXPECT_EQ(b.datVentas.Recordset().RecordCount(), c.ventas);
        EXPECT_EQ(b.datClientes.Recordset().RecordCount(), c.clientes);
        ASSERT_EQ(avisos.texts.size(), 1);
        const QStringList aparte = QDir(data.datosFolder()).entryList({"Reemplazo no aplicado *"}, QDir::Dirs);
        // (a list refused goes aside with the copy beside it, never left to be taken later for what a cut act left)
        ASSERT_EQ(aparte.size(), c.tipo == TipoAviso::Critico ? 1 : 0);
        EXPECT_EQ(avisos.texts[0], QString(c.aviso)
                                       .replace("%1", QDir::toNativeSeparators(data.datosFolder() + "/.corvo-reemplazo"))
                                       .replace("%2", QDir::toNativeSeparators(data.datosFolder() + "/" + aparte.value(0))));
        EXPECT_EQ(avisos.tipos[0], c.tipo);
        // In every case the list is gone from Datos afterwards, so a later opening never takes it
        // up again.
        EXPECT_FALSE(QFileInfo::exists(data.datosFolder() + "/.corvo-reemplazo"));
        if (!aparte.isEmpty()) {
            // The set-aside folder holds exactly the list and the copy, and the copy no longer
            // sits in Datos.
            EXPECT_EQ(QDir(data.datosFolder() + "/" + aparte[0]).entryList(QDir::Files | QDir::Hidden),
                      (QStringList{".corvo-reemplazo", "ventas.mdb.corvo-tmp"}));
            EXPECT_FALSE(QFileInfo::exists(data.datosFolder() + "/ventas.mdb.corvo-tmp"));
        }
    }
}

TEST(frmBases, ExclusiveLockEndsTheOpeningWith3008)
{
    AvisosGrabados avisos;
    TestData data({}, false);
    const int savedTimeout = Database::busyTimeout();
    // The busy timeout is cut to 50 ms so the blocked opening fails quickly; the old value is
    // restored below.
    Database::setBusyTimeout(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data.datosFolder() + "/articulos.mdb").toUtf8().constData(), &other), SQLITE_OK);
    // Exclusive locking mode plus BEGIN EXCLUSIVE keeps every other connection out of
    // articulos.mdb until the COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        frmBases::instance();
        ADD_FAILURE() << "expected error 3008";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 3008);
    }
    // The failed load leaves no instance behind.
    EXPECT_FALSE(frmBases::isLoaded());
    ASSERT_EQ(avisos.texts.size(), 1);
    EXPECT_EQ(avisos.texts[0], QStringLiteral("La Base de datos se encuentra abierta en modo exclusivo por otro usuario, "
                                                   "debe cerrarla antes de iniciar la aplicación."));
    EXPECT_EQ(avisos.tipos[0], TipoAviso::Informacion);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Database::setBusyTimeout(savedTimeout);
    // Once the lock is released, the next instance() loads normally.
    EXPECT_TRUE(frmBases::instance().datArticulos.hasRecordset()) << "opens once the other program let go";
}

// Closing any descriptor of a file drops every POSIX lock the process holds on
// it. The read-ahead of a file the store has open (a long list asks for it as
// it begins, the start-up for every file) must keep the store's locks: while
// this copy is inside a read or a write transaction, another running copy (a
// process of its own) still cannot take the file for writing, during the
// read-ahead and after it.
TEST(frmBases, AReadAheadKeepsOtherCopiesFromWritingDuringATransaction)
{
    TestData data([](const QString& d) { TestData::insertRow(d, "Ventas", {{"idcliente", "0"}, {"total", "1,00"}}); }, false);
    const QByteArray ventas = Database::findFile(data.datosFolder(), "ventas.mdb").toUtf8();
    // 1 when the other copy could take the file for writing (it lets go at once)
    TestData::OtroProceso otra([&](int) {
        sqlite3* db = nullptr;
        int pudo = 0;
        // Returns 1 only when both the open and BEGIN EXCLUSIVE succeed. It rolls back at once, so
        // the child never keeps the file.
        if (sqlite3_open_v2(ventas.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            pudo = 1;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        return pudo;
    });
    frmBases& b = data.bases();
    ASSERT_EQ(otra.ejecutar(0), 1) << "nothing holds the file yet";

    // The store's own connection, used to hold a plain read transaction, BEGIN plus a SELECT, on
    // the same descriptors.
    sqlite3* h = b.BaseDatos().handle();
    struct Caso {
        const char* nombre;
        std::function<void()> empezar, terminar;
    };
    const Caso transacciones[] = {
        {"de lectura",
         [&] { ASSERT_EQ(sqlite3_exec(h, "BEGIN; SELECT count(*) FROM Ventas;", nullptr, nullptr, nullptr), SQLITE_OK); },
         [&] { sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr); }},
        {"de escritura",
         [&] {
             // A pending row written inside BeginTrans holds the write side of ventas.mdb until
             // Rollback.
             b.BeginTrans();
             b.datVentas.Recordset().AddNew();
             b.camVentTotal.setText(QStringLiteral("2,00"));
             b.datVentas.Refresh();
         },
         [&] { b.Rollback(); }},
    };
    const std::pair<const char*, std::function<void()>> lecturas[] = {
        {"de Ventas", [&] { b.LeerAdelantado(b.datVentas); }},
        {"de todas las bases", [] { frmBases::LeerAdelantado(); }},
    };
    // Two transactions times two read-aheads makes four runs. Each run must end with the file
    // free, so the next one starts clean.
    for (const Caso& t : transacciones) {
        for (const auto& [cual, adelantar] : lecturas) {
            SCOPED_TRACE(std::string("transacción ") + t.nombre + ", lectura adelantada " + cual);
            t.empezar();
            adelantar();
            // Asked straight after the read-ahead starts, and again once ReadAhead::WaitStarted
            // returns: the lock must hold at both points.
            EXPECT_EQ(otra.ejecutar(0), 0) << "the other copy took the file during the read-ahead";
            ReadAhead::WaitStarted();
            EXPECT_EQ(otra.ejecutar(0), 0) << "the other copy took the file after the read-ahead";
            t.terminar();
            EXPECT_EQ(otra.ejecutar(0), 1) << "the file is free once the transaction ends";
        }
    }
    // Only the row inserted before loading is left, because every write transaction here was
    // rolled back.
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
}

TEST(frmBases, OneRowTablesAreStoredAtOnceAndUnloadStoresPendingRows)
{
    TestData data;
    frmBases& b = data.bases();
    // A write to a one-row table is stored at once, with no Refresh.
    b.camImpNombre.setText(QStringLiteral("Tasa municipal"));
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Impuesto")[0]["nombre"], QStringLiteral("Tasa municipal"));

    b.datClientes.Recordset().AddNew();
    // The id is read right after AddNew, before the row is stored, and must be the id the stored
    // row ends up with.
    const QString id = b.datClientes.Recordset().Fields("id");
    b.camCliCodigo.setText(QStringLiteral("C1"));
    b.camCliNombre.setText(QStringLiteral("Ana"));
    // Changed only in memory. Reloading reads the regional values again and gives "," back.
    b.Reg_Decimal = QStringLiteral(".");
    frmBases::unloadInstance();
    const auto rows = TestData::readRows(data.datosFolder(), "Clientes");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["id"], id);
    EXPECT_EQ(rows[0]["nombre"], QStringLiteral("Ana"));
    // No journal, WAL or shared-memory file remains, so unloading closed the store completely.
    for (const QString& f : QDir(data.datosFolder()).entryList(QDir::Files))
        EXPECT_FALSE(f.endsWith("-journal") || f.endsWith("-wal") || f.endsWith("-shm")) << f.toStdString();

    // loading again reads everything afresh
    EXPECT_EQ(frmBases::instance().Reg_Decimal, QStringLiteral(","));
    EXPECT_EQ(frmBases::instance().camCliNombre.Text(), QStringLiteral("Ana"));
}

TEST(frmBases, SaleAndStockCommitOrRollBackTogether)
{
    TestData data([](const QString& d) { TestData::insertRow(d, "Articulos", {{"codigo", "A1"}, {"stock", "3"}}); });
    frmBases& b = data.bases();
    // The first pass rolls back and the second commits. Both set stock to -1, so the single stored
    // sale is what shows that the first pass left nothing.
    for (bool commit : {false, true}) {
        b.BeginTrans();
        b.datVentas.Recordset().AddNew();
        b.camVentTipo.setText(QStringLiteral("Contado"));
        b.datVentas.Refresh();
        b.datArticulos.Recordset().MoveFirst();
        b.camArtStock.setText(QStringLiteral("-1"));
        b.datArticulos.Refresh();
        if (commit)
            b.CommitTrans();
        else
            b.Rollback();
    }
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Articulos")[0]["stock"], QStringLiteral("-1"));
}

TEST(Transaccion, RollsBackUnlessConfirmed)
{
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Categorias", {{"codigo", "01"}});
        TestData::insertRow(d, "Categorias", {{"codigo", "02"}});
    });
    frmBases& b = data.bases();
    auto agregar = [&](const char* codigo) {
        b.datCategorias.Recordset().AddNew();
        b.camCatCodigo.setText(codigo);
        b.datCategorias.Refresh();
    };
    try {
        // The exception leaves the scope before Confirmar, so the destructor rolls back "10".
        Transaccion t(b);
        agregar("10");
        throw RuntimeError(5, "falla a mitad del acto");
    } catch (const RuntimeError&) {
    }
    {
        Transaccion t(b);
        agregar("11");
        // left without Confirmar: rolled back as well
    }
    {
        // The default constructor works on frmBases::instance(), the same object that data.bases()
        // returned.
        Transaccion t;
        agregar("12");
        t.Confirmar();
        EXPECT_TRUE(t.Confirmada());
    }
    QStringList codigos;
    for (const auto& fila : TestData::readRows(data.datosFolder(), "Categorias"))
        codigos << fila["codigo"];
    // Only the confirmed "12" joins the two rows inserted before loading.
    EXPECT_EQ(codigos, (QStringList{"01", "02", "12"}));
}

TEST(frmBases, AWriteThatFailsAtUnloadIsReportedNotLost)
{
    AvisosGrabados avisos;
    TestData data;
    frmBases& b = data.bases();
    b.datProveedores.Recordset().AddNew();
    b.camProNombre.setText(QStringLiteral("Distribuidora Sur"));
    // Every store write now throws a disk-full error naming its table. The pending Proveedores row
    // is written at Close, and Form_Unload turns the error into one critical notice.
    SeamGuard falla(setWriteFaultHook, [](const QString& table) {
        throw RuntimeError(DbErr::WriteFailed, QStringLiteral("No se pudo guardar en la tabla %1: el disco está lleno.").arg(table));
    });
    frmBases::unloadInstance();
    falla.restore();
    // The instance is destroyed even though the final write failed.
    EXPECT_FALSE(frmBases::isLoaded());
    ASSERT_EQ(avisos.texts.size(), 1);
    EXPECT_EQ(avisos.tipos[0], TipoAviso::Critico);
    EXPECT_TRUE(avisos.texts[0].contains(QStringLiteral("Proveedores: el disco está lleno"))) << avisos.texts[0].toStdString();
}

TEST(Schema, CreatesMissingFilesAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString datos = dir.filePath("Datos");
    // The call returns the names of the files it created: all five in an empty folder.
    EXPECT_EQ(Schema::createEmptyDatabases(datos).size(), 5);
    runSql(datos + "/ventas.mdb", "INSERT INTO Ventas(tipo) VALUES('Recibo')");
    QFile::remove(datos + "/articulos.mdb");
    const QByteArray ventas = digest(datos + "/ventas.mdb");

    // The second call creates only the removed file and leaves the existing ventas.mdb byte for
    // byte the same.
    EXPECT_EQ(Schema::createEmptyDatabases(datos), QStringList{"articulos.mdb"});
    EXPECT_EQ(digest(datos + "/ventas.mdb"), ventas);
    EXPECT_EQ(TestData::readRows(datos, "Ventas").size(), 1);
    // Factura, Ticket and Impuesto are created with their single row; Iva starts empty.
    EXPECT_EQ(TestData::readRows(datos, "Factura").size(), 1);
    EXPECT_EQ(TestData::readRows(datos, "Ticket").size(), 1);
    EXPECT_EQ(TestData::readRows(datos, "Impuesto").size(), 1);
    EXPECT_TRUE(TestData::readRows(datos, "Iva").isEmpty());
}

TEST(Schema, CompletingAddsOnlyTheMissingTablesAndKeepsTheRows)
{
    QTemporaryDir dir;
    const QString datos = dir.filePath("Datos");
    Schema::createEmptyDatabases(datos);
    // A configuration file made before the users table existed.
    runSql(datos + "/config.mdb", "DROP TABLE Usuarios; DROP TABLE Ticket;"
                                  "INSERT INTO Vendedores(codigo, nombre) VALUES('01', 'Ana')");
    const QByteArray ventas = digest(datos + "/ventas.mdb");

    // Each added table is reported as "Table (file)". A second call finds nothing missing and
    // returns an empty list.
    EXPECT_EQ(Schema::completeDatabases(datos), (QStringList{"Ticket (config.mdb)", "Usuarios (config.mdb)"}));
    EXPECT_EQ(TestData::readRows(datos, "Vendedores").size(), 1);
    EXPECT_EQ(TestData::readRows(datos, "Ticket").size(), 1);   // with its single row
    EXPECT_TRUE(TestData::readRows(datos, "Usuarios").isEmpty());
    EXPECT_EQ(digest(datos + "/ventas.mdb"), ventas);
    EXPECT_TRUE(Schema::completeDatabases(datos).isEmpty());
}


// Returns the text of column 3 of each result row. The index query repeats name in that place, and
// for EXPLAIN QUERY PLAN column 3 is the plan's detail text.
QStringList sqlColumn(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(Schema, SalesIndexesAreBuiltAddedAtOpeningAndUsedByFilteredReads)
{
    TestData data({}, false);
    const QString ventas = data.datosFolder() + "/ventas.mdb";
    const QString indexes = "SELECT type, name, tbl_name, name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Ventas' ORDER BY name";
    const QStringList expected{"ventas_fecha_amd", "ventas_idcliente", "ventas_tipo"};
    EXPECT_EQ(sqlColumn(ventas, indexes), expected);

    // a file made before the indexes gets them at opening, its rows untouched
    runSql(ventas, "DROP INDEX ventas_fecha_amd; DROP INDEX ventas_tipo; DROP INDEX ventas_idcliente;"
                   "INSERT INTO Ventas(fecha, idcliente, tipo) VALUES('05/03/2024', '0', 'Contado')");
    // Opening adds the dropped indexes; unloading closes the file, so it can then be read
    // directly.
    frmBases::instance();
    frmBases::unloadInstance();
    EXPECT_EQ(sqlColumn(ventas, indexes), expected);
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);

    // the reads by customer and by date range go through them
    const QString plan = "EXPLAIN QUERY PLAN SELECT id FROM Ventas WHERE %1";
    EXPECT_TRUE(sqlColumn(ventas, plan.arg("\"idcliente\" = '12'")).join(' ').contains("ventas_idcliente"));
    // Reorders dd/mm/yyyy text into yyyy/mm/dd, so '05/03/2024' becomes '2024/03/05' and a text
    // comparison follows date order.
    const QString key = "(substr(\"fecha\",7,4)||'/'||substr(\"fecha\",4,2)||'/'||substr(\"fecha\",1,2))";
    EXPECT_TRUE(sqlColumn(ventas, plan.arg(key + " >= '2024/03/01' AND " + key + " <= '2024/03/31'")).join(' ').contains("ventas_fecha_amd"));
}
}

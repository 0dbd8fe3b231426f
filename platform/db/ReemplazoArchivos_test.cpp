// Database files replaced as one: the writer's list, what the next opening
// does with a list found on disk, and what it tells.
#include "platform/db/ReemplazoArchivos.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/Database.h"
#include "platform/db/FileLock.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/Clock.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

namespace {

const QStringList kBases{"config.mdb", "ventas.mdb", "Clientes.mdb"};
const QList<DbFileDef> kArchivos{{"config.mdb", "config"}, {"ventas.mdb", "ventas"}, {"Clientes.mdb", "clientes"}};
// One table a file, with one row that tells the old file from its copy.
const QList<TableDef> kTablas{{"Config", "config.mdb", {"texto"}, false, {}},
                              {"Ventas", "ventas.mdb", {"texto"}, false, {}},
                              {"Clientes", "Clientes.mdb", {"texto"}, false, {}}};

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no está>");
}

// A database of the file's kind (base: "ventas.mdb") whose row says texto.
void base(const QString& ruta, const QString& nombre, const QString& texto, const char* ademas = "")
{
    QFile::remove(ruta);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
    for (const TableDef& t : kTablas)
        if (t.file == nombre) {
            const QByteArray sql = db_detail::createTableSql(t).toUtf8() + "; INSERT INTO " + t.name.toUtf8() + "(texto) VALUES('"
                                   + texto.toUtf8() + "');" + ademas;
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
    sqlite3_close(db);
}

// What a database made by base says; "<no está>" when it is not there.
QString leer(const QString& ruta)
{
    if (!QFileInfo(ruta).isFile())
        return "<no está>";
    sqlite3* db = nullptr;
    QString texto = "<ilegible>";
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QString tabla = QFileInfo(ruta).fileName().section('.', 0, 0);
        if (sqlite3_prepare_v2(db, ("SELECT texto FROM " + tabla + " WHERE id = 1").toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return texto;
}

// A list as the writer writes it: the act's line, then each pair
// "<copy>/<database>" with the size and SHA-256 of the copy now beside it
// (of nothing when there is none); any other line as it is.
QByteArray conIdentidad(const QString& carpeta, const QByteArray& pares, const char* acto = "recuperacion")
{
    QByteArray lista = QByteArray("# ") + acto + " 2024-03-05T14:08:00\n";
    for (const QByteArray& linea : pares.split('\n')) {
        const QList<QByteArray> p = linea.split('/');
        if (linea.isEmpty())
            continue;
        if (p.size() != 2 || !p[0].endsWith(".corvo-tmp")) {
            lista += linea + '\n';
            continue;
        }
        QFile f(QDir(carpeta).filePath(QString::fromUtf8(p[0])));
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (f.open(QIODevice::ReadOnly))
            h.addData(&f);
        lista += linea + '/' + QByteArray::number(f.size()) + '/' + h.result().toHex() + '\n';
    }
    return lista;
}

// Whether a name is in its folder (a link to nothing too).
bool hay(const QString& ruta)
{
    return QFileInfo::exists(ruta) || QFileInfo(ruta).isSymLink();
}

QStringList ordenados(QStringList l)
{
    l.sort();
    return l;
}

struct Carpeta {
    QTemporaryDir dir;
    QString ruta(const QString& nombre) const { return dir.filePath(nombre); }
    QString lista() const { return ruta(".corvo-reemplazo"); }
    // Writes the list as the writer would for the copies there now.
    void escribirLista(const QByteArray& pares, const char* acto = "recuperacion") const
    {
        escribir(lista(), conIdentidad(dir.path(), pares, acto));
    }
    // The live files ("<name> viejo") and a prepared copy of each ("<name> nuevo").
    void preparar()
    {
        for (const QString& b : kBases) {
            base(ruta(b), b, b + " viejo");
            base(ReemplazoArchivos::temporalDe(ruta(b)), b, b + " nuevo");
        }
    }
    // Which of the live files hold their new content.
    QStringList nuevos() const
    {
        QStringList n;
        for (const QString& b : kBases)
            if (leer(ruta(b)) == b + " nuevo")
                n << b;
        return n;
    }
    QStringList archivos() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    ReemplazoArchivos::Informe terminar() const { return ReemplazoArchivos::terminarPendiente(dir.path(), kArchivos, kTablas); }
};

}  // namespace

// The list is a file found on disk: only the pairs its writer writes are
// carried out (a prepared copy of one of the databases onto that database,
// both regular files); anything else is left undone, told, and the list goes.
TEST(ReemplazoArchivos, OnlyThePairsItsWriterWritesAreCarriedOut)
{
    SeamGuard<std::optional<QDateTime>> reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    struct Caso {
        const char* que;
        QByteArray lista;
        std::function<void(Carpeta&)> ademas;  // after the files are prepared
        QStringList nuevos;                    // live files that take their copy
        int rechazadas;
        QString rechazo;                       // what the first refused entry says
    };
    const QByteArray escrita = "config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\nClientes.mdb.corvo-tmp/Clientes.mdb\n";
    const Caso casos[] = {
        {"the writer's own list", escrita, {}, kBases, 0, {}},
        {"garbage", QByteArray("\x01\x02 basura \xff\xfe") + '\0' + QByteArray(" sin fin de línea"), {}, {}, 1, {}},
        {"10 MB", QByteArray(10 << 20, 'x'), {}, {}, 1, "la lista es demasiado grande para ser una lista del programa"},
        {"a name outside the folder", "../x\n", {}, {}, 1, "\"../x\": no es la copia preparada de una base de datos del programa"},
        {"the folder's parent as the target", "x/..\n", {}, {}, 1, "\"x/..\": no es la copia preparada de una base de datos del programa"},
        {"one live file over another", "Clientes.mdb/ventas.mdb\n", {}, {}, 1,
         "\"Clientes.mdb/ventas.mdb\": no es la copia preparada de una base de datos del programa"},
        {"an absolute path", "/etc/passwd.corvo-tmp//etc/passwd\n", {}, {}, 1, {}},
        {"a copy of another name", "ventas.mdb.corvo-tmp/config.mdb\n", {}, {}, 1, {}},
        {"a file that is not one of the databases", "notas.txt.corvo-tmp/notas.txt\n",
         [](Carpeta& c) { escribir(c.ruta("notas.txt.corvo-tmp"), "x"); }, {}, 1, {}},
        {"one good line and one bad", "ventas.mdb.corvo-tmp/ventas.mdb\nClientes.mdb/config.mdb\n", {}, {"ventas.mdb"}, 1,
         "\"Clientes.mdb/config.mdb\": no es la copia preparada de una base de datos del programa"},
        {"the same database twice", "ventas.mdb.corvo-tmp/ventas.mdb\nventas.mdb.corvo-tmp/ventas.mdb\n", {}, {"ventas.mdb"}, 1,
         "\"ventas.mdb.corvo-tmp/ventas.mdb\": la base de datos ya estaba en la lista"},
        {"a missing copy beside its live file: placed before the cut", "ventas.mdb.corvo-tmp/ventas.mdb\n",
         [](Carpeta& c) { QFile::remove(ReemplazoArchivos::temporalDe(c.ruta("ventas.mdb"))); }, {}, 0, {}},
        {"a missing copy and no live file", "ventas.mdb.corvo-tmp/ventas.mdb\n",
         [](Carpeta& c) {
             QFile::remove(ReemplazoArchivos::temporalDe(c.ruta("ventas.mdb")));
             QFile::remove(c.ruta("ventas.mdb"));
         },
         {}, 1, "\"ventas.mdb.corvo-tmp/ventas.mdb\": no se encuentra la copia preparada"},
        {"no live file (a restore into a lost data folder)", "ventas.mdb.corvo-tmp/ventas.mdb\n",
         [](Carpeta& c) { QFile::remove(c.ruta("ventas.mdb")); }, {"ventas.mdb"}, 0, {}},
        {"the copy is a link to a file elsewhere", "ventas.mdb.corvo-tmp/ventas.mdb\n",
         [](Carpeta& c) {
             const QString copia = ReemplazoArchivos::temporalDe(c.ruta("ventas.mdb"));
             QFile::remove(copia);
             ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(copia).constData()), 0);
         },
         {}, 1, "\"ventas.mdb.corvo-tmp/ventas.mdb\": la copia preparada no es un archivo"},
        {"a folder in the live file's place", "ventas.mdb.corvo-tmp/ventas.mdb\n",
         [](Carpeta& c) {
             QFile::remove(c.ruta("ventas.mdb"));
             QDir(c.dir.path()).mkdir("ventas.mdb");
         },
         {}, 1, "\"ventas.mdb.corvo-tmp/ventas.mdb\": ventas.mdb no es un archivo"},
        {"the live file under another letter case", "CONFIG.MDB.corvo-tmp/CONFIG.MDB\n",
         [](Carpeta& c) { escribir(ReemplazoArchivos::temporalDe(c.ruta("CONFIG.MDB")), "otra"); }, {}, 1,
         "\"CONFIG.MDB.corvo-tmp/CONFIG.MDB\": la base de datos se llama config.mdb"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        d.preparar();
        d.escribirLista(c.lista);
        if (c.ademas)
            c.ademas(d);
        // the copies it will not place (every base has one but those it does)
        QStringList sobran;
        for (const QString& e : d.archivos())
            if (e.endsWith(".corvo-tmp") && kBases.contains(e.chopped(10), Qt::CaseInsensitive) && !c.nuevos.contains(e.chopped(10)))
                sobran << e;
        const ReemplazoArchivos::Informe r = d.terminar();
        EXPECT_TRUE(r.lista);
        EXPECT_EQ(d.nuevos(), c.nuevos);
        EXPECT_EQ(r.rechazadas.size(), c.rechazadas) << r.rechazadas.join(" | ").toStdString();
        if (!c.rechazo.isEmpty() && !r.rechazadas.isEmpty()) {
            EXPECT_EQ(r.rechazadas.front(), c.rechazo);
        }
        EXPECT_FALSE(QFileInfo::exists(d.lista())) << "done with, the list goes";
        EXPECT_FALSE(r.pendiente());
        // the copies it did not place go aside with it, none is left for a
        // later opening to take for what a cut act left
        EXPECT_EQ(ordenados(r.copiasApartadas), ordenados(sobran));
        sobran = r.copiasApartadas;
        const QString aparte = d.ruta("Reemplazo no aplicado 2024 03 05-14 08 00");
        if (sobran.isEmpty()) {
            EXPECT_TRUE(r.apartado.isEmpty());
        } else {
            EXPECT_EQ(r.apartado, aparte);
            EXPECT_EQ(ordenados(QDir(aparte).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)),
                      ordenados(QStringList{".corvo-reemplazo"} + sobran));
        }
        for (const QString& b : kBases)
            EXPECT_FALSE(hay(ReemplazoArchivos::temporalDe(d.ruta(b))));
        // the user is told: what was completed, what was refused, and where the rest went
        const QString texto = r.texto();
        EXPECT_EQ(texto.contains("Se completó una recuperación o un vaciado de datos que se había interrumpido."), !r.colocados.isEmpty());
        EXPECT_EQ(texto.contains("La lista de reemplazos tenía entradas que no se aplicaron:\n- "), c.rechazadas > 0);
        if (!sobran.isEmpty()) {
            EXPECT_TRUE(texto.endsWith(QString("Junto a la lista de reemplazos había copias preparadas que no aplicó (%1): no se usaron%2\n"
                                               "La lista y esas copias se apartaron en la carpeta %3, que puede borrar.")
                                           .arg(sobran.join(", "),
                                                r.colocados.isEmpty() && r.enSuLugar.isEmpty() ? ", y no se reemplazó ninguna base de datos."
                                                                                                : ".",
                                                aparte)))
                << texto.toStdString();
        }
        EXPECT_FALSE(texto.contains("Lista:")) << "where it is, is said once";
        EXPECT_EQ(r.grave(), c.rechazadas > 0 || !sobran.isEmpty());
        {
            Database db;
            db.Open(d.dir.path(), kArchivos, kTablas);  // (a live file may be missing)
            EXPECT_EQ(db.reemplazo().texto(), "") << "told once: nothing is left to take for what a cut act left";
        }
        for (const QString& e : sobran)
            EXPECT_TRUE(hay(QDir(aparte).filePath(e))) << e.toStdString();
        EXPECT_FALSE(texto.isEmpty());
        for (const QChar ch : texto)
            EXPECT_TRUE(ch == u'\n' || (ch.unicode() >= 0x20 && ch.unicode() != 0x7f)) << "no control character shown";
    }

    // the whole text of a finished list
    Carpeta d;
    d.preparar();
    d.escribirLista(escrita);
    EXPECT_EQ(d.terminar().texto(),
              "Se completó una recuperación o un vaciado de datos que se había interrumpido.\n"
              "Se reemplazaron: config.mdb, ventas.mdb, Clientes.mdb.");
    EXPECT_TRUE(d.terminar().texto().isEmpty()) << "nothing more to do or tell";
}

// A run cut off once the list was written is finished by the next opening,
// not while another running copy holds one of the files.
TEST(ReemplazoArchivos, ACutReplacementIsFinishedByTheNextOpening)
{
    SeamGuard<std::optional<QDateTime>> reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    Carpeta d;
    d.preparar();
    d.escribirLista("config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\n");
    QFile::remove(d.ruta("config.mdb"));
    QFile::rename(ReemplazoArchivos::temporalDe(d.ruta("config.mdb")), d.ruta("config.mdb"));  // the cut: after the first rename
    {
        FileLock otra;
        ASSERT_EQ(otra.tryLock(d.ruta("ventas.mdb"), FileLock::Mode::Shared), FileLock::Result::Taken);
        const ReemplazoArchivos::Informe r = d.terminar();
        EXPECT_TRUE(r.enUso);
        EXPECT_TRUE(r.texto().isEmpty());
        EXPECT_EQ(leer(d.ruta("ventas.mdb")), "ventas.mdb viejo");
    }
    Database db;
    db.Open(d.dir.path(), kArchivos, kTablas);
    EXPECT_EQ(d.nuevos(), (QStringList{"config.mdb", "ventas.mdb"}));
    EXPECT_EQ(db.reemplazo().colocados, QStringList{"ventas.mdb"});
    EXPECT_EQ(db.reemplazo().enSuLugar, QStringList{"config.mdb"}) << "renamed before the cut";
    // (the customers' copy, which the list does not name, goes aside with it)
    EXPECT_EQ(db.reemplazo().texto(), "Se completó una recuperación o un vaciado de datos que se había interrumpido.\n"
                                      "Se reemplazaron: ventas.mdb.\nYa estaban en su lugar: config.mdb.\n\n"
                                      "Junto a la lista de reemplazos había copias preparadas que no aplicó (Clientes.mdb.corvo-tmp): "
                                      "no se usaron.\nLa lista y esas copias se apartaron en la carpeta "
                                          + d.ruta("Reemplazo no aplicado 2024 03 05-14 08 00") + ", que puede borrar.");
    EXPECT_FALSE(QFile::exists(d.lista()));
}

// Every rename and the folder's sync are checked. A rename that fails stops
// there and keeps the list: the files not replaced are not opened (the store
// never works on a mix), the user is told, and the next opening finishes it.
TEST(ReemplazoArchivos, AFailedRenameKeepsTheListForTheNextOpening)
{
    Carpeta d;
    d.preparar();
    const QByteArray lista = conIdentidad(d.dir.path(), "config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\nClientes.mdb.corvo-tmp/Clientes.mdb\n");
    escribir(d.lista(), lista);
    SeamGuard renombre(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) {
        return op == OpArchivo::Op::Renombre && ruta.endsWith("/ventas.mdb") ? EIO : 0;  // the hook sees the target
    });
    Database db;
    const QList<Database::Failure> fallas = db.Open(d.dir.path(), kArchivos, kTablas);
    const ReemplazoArchivos::Informe& r = db.reemplazo();
    EXPECT_EQ(d.nuevos(), QStringList{"config.mdb"});
    EXPECT_EQ(r.sinColocar, (QStringList{"ventas.mdb", "Clientes.mdb"}));
    EXPECT_TRUE(QFile::exists(d.lista()));
    EXPECT_EQ(bytes(d.lista()), lista);
    EXPECT_TRUE(r.grave());
    EXPECT_EQ(r.texto(),
              "No se pudo completar una recuperación o un vaciado de datos que se había interrumpido: no se pudo reemplazar "
              "ventas.mdb (error de entrada/salida en el disco).\nSe reemplazaron: config.mdb.\n"
              "Se intentará completarlo la próxima vez que se abran las bases de datos; hasta entonces no se usará: ventas.mdb, Clientes.mdb.");
    QStringList noAbiertos;
    for (const Database::Failure& f : fallas)
        if (f.reason == "su reemplazo por una recuperación o un vaciado no se pudo completar")
            noAbiertos << f.file;
    EXPECT_EQ(noAbiertos, (QStringList{"ventas.mdb", "Clientes.mdb"}));
    db.Close();
    renombre.restore();

    // the folder's sync fails after the renames: all in place, not confirmed, the list kept
    SeamGuard sincronizacion(OpArchivo::setGancho,
                             [&](OpArchivo::Op op, const QString&) { return op == OpArchivo::Op::SincronizacionCarpeta ? EIO : 0; });
    ReemplazoArchivos::Informe s = d.terminar();
    EXPECT_EQ(d.nuevos(), kBases);
    EXPECT_TRUE(s.sinConfirmar);
    EXPECT_FALSE(s.pendiente());
    EXPECT_TRUE(QFile::exists(d.lista()));
    EXPECT_TRUE(s.texto().endsWith("El disco no confirmó que quedaran guardados (error de entrada/salida en el disco); "
                                   "se comprobará la próxima vez que se abran las bases de datos."))
        << s.texto().toStdString();

    // and the next opening, with the disk well again, confirms and removes it
    sincronizacion.restore();
    s = d.terminar();
    EXPECT_EQ(s.enSuLugar, kBases);
    EXPECT_FALSE(s.grave());
    EXPECT_FALSE(QFile::exists(d.lista()));
    EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"}));
}

// The writer: the list is on disk before the first rename; a list that
// cannot be written (a full disk after the copies were made) replaces
// nothing and leaves no copy behind.
TEST(ReemplazoArchivos, TheWriterLeavesNoCopyBehindWhenItFails)
{
    Carpeta d;
    std::vector<ReemplazoArchivos::Par> pares;
    for (const QString& b : kBases)
        pares.push_back({ReemplazoArchivos::temporalDe(d.ruta(b)), d.ruta(b)});

    struct Caso {
        const char* que;
        OpArchivo::Op op;
        const char* en;
        QStringList colocados, nuevos;
    };
    const Caso casos[] = {
        {"the list cannot be written: the disk is full", OpArchivo::Op::Escritura, ".corvo-reemplazo", {}, {}},
        {"a copy cannot be synced before the list", OpArchivo::Op::Sincronizacion, "Clientes.mdb.corvo-tmp", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        d.preparar();
        SeamGuard falla(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) { return op == c.op && ruta.contains(c.en) ? ENOSPC : 0; });
        QStringList colocados, pendientes;
        EXPECT_THROW(ReemplazoArchivos::colocar(pares, ReemplazoArchivos::Acto::Recuperacion, &colocados, &pendientes), RuntimeError);
        falla.restore();
        EXPECT_EQ(colocados, c.colocados);
        EXPECT_EQ(pendientes, QStringList());
        EXPECT_EQ(d.nuevos(), c.nuevos);
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"})) << "no copy, no list left";
        EXPECT_TRUE(d.terminar().texto().isEmpty());
        EXPECT_EQ(d.nuevos(), c.nuevos);
    }
    d.preparar();
    EXPECT_TRUE(ReemplazoArchivos::colocar(pares, ReemplazoArchivos::Acto::Vaciado));
    EXPECT_EQ(d.nuevos(), kBases);
    EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"}));
}

// The opening checks every copy as the writer did before any rename: a copy
// that is not a database of its file's kind, or that brings code, comes from
// elsewhere. Nothing is renamed, the live files stay in use, and the list
// with its copies goes aside (said where), so it is told once.
TEST(ReemplazoArchivos, ACopyFromElsewhereIsNeverPutInPlace)
{
    SeamGuard<std::optional<QDateTime>> reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    const QByteArray escrita = "config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\nClientes.mdb.corvo-tmp/Clientes.mdb\n";
    struct Caso {
        const char* que;
        std::function<void(Carpeta&)> ventas;  // makes the sales copy
        QString porque;
        bool configHecho;                      // config's copy was renamed before the cut
    };
    const Caso casos[] = {
        {"a copy of the customers file",
         [](Carpeta& c) { QFile::copy(c.ruta("Clientes.mdb.corvo-tmp"), c.ruta("ventas.mdb.corvo-tmp")); },
         "no es una base de datos de ventas (falta la tabla Ventas)", false},
        {"a copy that brings a trigger",
         [](Carpeta& c) {
             base(c.ruta("ventas.mdb.corvo-tmp"), "ventas.mdb", "ventas.mdb nuevo",
                  "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN INSERT INTO Ventas(texto) VALUES('FANTASMA'); END;");
         },
         "contiene elementos que el programa no crea en sus bases de datos (el disparador \"fantasma\" de la tabla \"Ventas\"), "
         "que podrían cambiar los datos por su cuenta",
         false},
        {"bytes that are no database", [](Carpeta& c) { escribir(c.ruta("ventas.mdb.corvo-tmp"), QByteArray(4096, 'x')); },
         "no es una base de datos de ventas (el archivo está dañado o no es una base de datos)", false},
        {"one already in place", [](Carpeta& c) { QFile::copy(c.ruta("Clientes.mdb.corvo-tmp"), c.ruta("ventas.mdb.corvo-tmp")); },
         "no es una base de datos de ventas (falta la tabla Ventas)", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        d.preparar();
        QFile::remove(d.ruta("ventas.mdb.corvo-tmp"));
        c.ventas(d);
        if (c.configHecho) {
            QFile::remove(d.ruta("config.mdb"));
            QFile::rename(d.ruta("config.mdb.corvo-tmp"), d.ruta("config.mdb"));
        }
        // (the config copy renamed: a size and hash of nothing, as for a copy in place)
        d.escribirLista(escrita);
        const QByteArray copiaVentas = bytes(d.ruta("ventas.mdb.corvo-tmp"));
        const QByteArray lista = bytes(d.lista());

        Database db;
        EXPECT_TRUE(db.Open(d.dir.path(), kArchivos, kTablas).isEmpty()) << "the live files are opened as they are";
        db.Close();
        const ReemplazoArchivos::Informe& r = db.reemplazo();
        EXPECT_EQ(d.nuevos(), c.configHecho ? QStringList{"config.mdb"} : QStringList{});
        EXPECT_TRUE(r.colocados.isEmpty());
        EXPECT_EQ(r.ajenas, QStringList{"ventas.mdb.corvo-tmp " + c.porque});
        const QString aparte = d.ruta("Reemplazo no aplicado 2024 03 05-14 08 00");
        EXPECT_EQ(r.apartado, aparte);
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "Reemplazo no aplicado 2024 03 05-14 08 00", "ventas.mdb"}));
        const QStringList copias = c.configHecho ? QStringList{".corvo-reemplazo", "Clientes.mdb.corvo-tmp", "ventas.mdb.corvo-tmp"}
                                                 : QStringList{".corvo-reemplazo", "Clientes.mdb.corvo-tmp", "config.mdb.corvo-tmp", "ventas.mdb.corvo-tmp"};
        EXPECT_EQ(QDir(aparte).entryList(QDir::Files | QDir::Hidden), copias);
        EXPECT_EQ(bytes(aparte + "/.corvo-reemplazo"), lista);
        EXPECT_EQ(bytes(aparte + "/ventas.mdb.corvo-tmp"), copiaVentas);
        EXPECT_TRUE(r.grave());
        EXPECT_EQ(r.texto(), "No se completó una recuperación o un vaciado de datos que había quedado pendiente: sus copias no son las "
                             "que el programa preparó.\n- ventas.mdb.corvo-tmp "
                                 + c.porque
                                 + (c.configHecho ? ".\nYa estaban en su lugar: config.mdb; no se reemplazó ninguna otra base de datos."
                                                  : ".\nNo se reemplazó ninguna base de datos: se siguen usando los datos que había.")
                                 + "\nLa lista de reemplazos y sus copias se apartaron en la carpeta " + aparte
                                 + ". Si necesita datos anteriores, recupérelos de un respaldo; la carpeta apartada puede borrarse.");
        EXPECT_TRUE(d.terminar().texto().isEmpty()) << "told once";
    }

    // the list cannot be set aside (an error of the disk): nothing renamed, told, tried again next time
    Carpeta d;
    d.preparar();
    QFile::remove(d.ruta("ventas.mdb.corvo-tmp"));
    QFile::copy(d.ruta("Clientes.mdb.corvo-tmp"), d.ruta("ventas.mdb.corvo-tmp"));
    d.escribirLista(escrita);
    {
        SeamGuard falla(OpArchivo::setGancho, [](OpArchivo::Op op, const QString&) { return op == OpArchivo::Op::Renombre ? EIO : 0; });
        const ReemplazoArchivos::Informe r = d.terminar();
        EXPECT_TRUE(r.apartado.isEmpty());
        EXPECT_TRUE(r.texto().endsWith("\nNo se pudieron apartar la lista de reemplazos y sus copias (error de entrada/salida en el disco); "
                                       "se volverán a comprobar la próxima vez que se abran las bases de datos."))
            << r.texto().toStdString();
        EXPECT_TRUE(d.nuevos().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(d.lista()));
        EXPECT_EQ(d.archivos().size(), 7) << "no folder of its own left";
    }
    EXPECT_FALSE(d.terminar().apartado.isEmpty());
    EXPECT_TRUE(d.nuevos().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(d.lista()));
}

// A list that is not a file (no writer of the program makes one) is set
// aside once and said where, not reported at every opening; a list naming a
// copy that is no longer there says its database was already in place.
TEST(ReemplazoArchivos, AListThatIsNotAFileGoesAsideOnce)
{
    SeamGuard<std::optional<QDateTime>> reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    struct Caso {
        const char* que;
        std::function<void(Carpeta&)> hacer;
        const char* es;
    };
    QTemporaryDir fuera;
    escribir(fuera.filePath("lista"), "ventas.mdb.corvo-tmp/ventas.mdb\n");
    const Caso casos[] = {
        {"a FIFO", [](Carpeta& c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c.lista()).constData(), 0600), 0); }, "una cola (FIFO)"},
        {"a link to a list elsewhere",
         [&](Carpeta& c) { ASSERT_EQ(::symlink(QFile::encodeName(fuera.filePath("lista")).constData(), QFile::encodeName(c.lista()).constData()), 0); },
         "un enlace simbólico"},
        {"a folder", [](Carpeta& c) { ASSERT_TRUE(QDir(c.dir.path()).mkdir(".corvo-reemplazo")); }, "una carpeta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        d.preparar();
        c.hacer(d);
        {
            // another running copy at work on the files: left to it
            FileLock otra;
            ASSERT_EQ(otra.tryLock(d.ruta("ventas.mdb"), FileLock::Mode::Shared), FileLock::Result::Taken);
            const ReemplazoArchivos::Informe r = d.terminar();
            EXPECT_TRUE(r.enUso);
            EXPECT_TRUE(r.texto().isEmpty());
        }
        const ReemplazoArchivos::Informe r = d.terminar();
        const QString aparte = d.ruta("Reemplazo no aplicado 2024 03 05-14 08 00");
        // the copies beside it go with it: never taken later for what a cut act left
        EXPECT_EQ(r.texto(), QString("En la carpeta de los datos había una lista de reemplazos que no es un archivo sino ") + c.es
                                 + ": no es del programa y no se aplicó; no se reemplazó ninguna base de datos.\nSe apartó, con las "
                                   "copias preparadas que había junto a ella (Clientes.mdb.corvo-tmp, config.mdb.corvo-tmp, "
                                   "ventas.mdb.corvo-tmp), en la carpeta "
                                 + aparte + ", que puede borrar.");
        EXPECT_TRUE(r.grave());
        EXPECT_TRUE(d.nuevos().isEmpty());
        EXPECT_FALSE(hay(d.lista()));
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "Reemplazo no aplicado 2024 03 05-14 08 00", "ventas.mdb"}));
        EXPECT_EQ(QDir(aparte).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{".corvo-reemplazo", "Clientes.mdb.corvo-tmp", "config.mdb.corvo-tmp", "ventas.mdb.corvo-tmp"}));
        Database db;
        EXPECT_TRUE(db.Open(d.dir.path(), kArchivos, kTablas).isEmpty());
        EXPECT_TRUE(db.reemplazo().texto().isEmpty()) << "told once";
    }
    EXPECT_EQ(bytes(fuera.filePath("lista")), "ventas.mdb.corvo-tmp/ventas.mdb\n") << "a link's target is never touched";

    // the copy is gone, the database in place: said so, nothing claimed replaced
    Carpeta d;
    d.preparar();
    for (const QString& b : kBases)
        QFile::remove(d.ruta(b + ".corvo-tmp"));
    d.escribirLista("ventas.mdb.corvo-tmp/ventas.mdb\n");
    const ReemplazoArchivos::Informe r = d.terminar();
    EXPECT_EQ(r.texto(), "Se terminó una recuperación o un vaciado de datos que se había interrumpido: sus bases de datos ya estaban "
                         "en su lugar (ventas.mdb); no se reemplazó ninguna.");
    EXPECT_FALSE(r.grave());
    EXPECT_FALSE(QFileInfo::exists(d.lista()));
}

// A list and its copies are set aside through a folder of a fixed name that
// is named at the end: a cut (or a failed move) after the list's move leaves
// them there, and the next opening moves the copies still beside it in and
// names the folder; nothing is removed, and the user is told once.
TEST(ReemplazoArchivos, ASettingAsideCutOffIsFinishedByTheNextOpening)
{
    SeamGuard<std::optional<QDateTime>> reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    const QString aparte = "Reemplazo no aplicado 2024 03 05-14 08 00";
    const QStringList todo{".corvo-reemplazo", "Clientes.mdb.corvo-tmp", "config.mdb.corvo-tmp", "ventas.mdb.corvo-tmp"};
    // killed once the list and the first copy were in
    {
        Carpeta d;
        d.preparar();
        escribir(d.lista(), "basura\n");
        ASSERT_TRUE(QDir(d.dir.path()).mkdir(".corvo-apartando"));
        ASSERT_TRUE(QFile::rename(d.lista(), d.ruta(".corvo-apartando/.corvo-reemplazo")));
        ASSERT_TRUE(QFile::rename(d.ruta("Clientes.mdb.corvo-tmp"), d.ruta(".corvo-apartando/Clientes.mdb.corvo-tmp")));
        Database db;
        EXPECT_TRUE(db.Open(d.dir.path(), kArchivos, kTablas).isEmpty());
        EXPECT_EQ(db.reemplazo().texto(), "El programa se cerró mientras apartaba una lista de reemplazos que no se aplicó. Se terminó de "
                                          "apartar: la lista y las copias preparadas que había junto a ella están en la carpeta "
                                              + d.ruta(aparte) + " y no se usarán; la carpeta puede borrarse.");
        EXPECT_TRUE(db.reemplazo().grave());
        db.Close();
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", aparte, "ventas.mdb"}));
        EXPECT_EQ(QDir(d.ruta(aparte)).entryList(QDir::Files | QDir::Hidden), todo);
        EXPECT_EQ(bytes(d.ruta(aparte + "/.corvo-reemplazo")), "basura\n");
        Database otra;
        otra.Open(d.dir.path(), kArchivos, kTablas);
        EXPECT_EQ(otra.reemplazo().texto(), "") << "told once";
    }
    // killed before the list's move: the empty folder goes, the list is judged as ever
    {
        Carpeta d;
        d.preparar();
        escribir(d.lista(), "basura\n");
        ASSERT_TRUE(QDir(d.dir.path()).mkdir(".corvo-apartando"));
        const ReemplazoArchivos::Informe r = d.terminar();
        EXPECT_FALSE(r.retomado);
        EXPECT_EQ(r.apartado, d.ruta(aparte));
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", aparte, "ventas.mdb"}));
        EXPECT_EQ(QDir(d.ruta(aparte)).entryList(QDir::Files | QDir::Hidden), todo);
    }
    // a copy's move fails (an error of the disk): where they are is said, the next opening finishes
    {
        Carpeta d;
        d.preparar();
        ASSERT_EQ(::mkfifo(QFile::encodeName(d.lista()).constData(), 0600), 0);
        {
            SeamGuard falla(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) {
                return op == OpArchivo::Op::Renombre && ruta.endsWith("/config.mdb.corvo-tmp") ? EIO : 0;
            });
            const ReemplazoArchivos::Informe r = d.terminar();
            EXPECT_TRUE(r.aMedias);
            EXPECT_EQ(r.texto(), "En la carpeta de los datos había una lista de reemplazos que no es un archivo sino una cola (FIFO): no es "
                                 "del programa y no se aplicó; no se reemplazó ninguna base de datos.\nSe empezaron a apartar en la carpeta "
                                     + d.ruta(".corvo-apartando")
                                     + ", pero no se pudo terminar (error de entrada/salida en el disco); se terminará la próxima vez que "
                                       "se abran las bases de datos.");
        }
        EXPECT_TRUE(hay(d.ruta("config.mdb.corvo-tmp")));
        Database db;
        EXPECT_TRUE(db.Open(d.dir.path(), kArchivos, kTablas).isEmpty());
        EXPECT_TRUE(db.reemplazo().retomado);
        EXPECT_EQ(db.reemplazo().apartado, d.ruta(aparte));
        db.Close();
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", aparte, "ventas.mdb"}));
        EXPECT_EQ(QDir(d.ruta(aparte)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), todo);
    }
}

// Once the list is on disk the replacement is decided: a rename that fails,
// at any position, stops there and leaves the list and the copies not placed
// (as a kill there would), and the next opening puts them in place: all the
// files new, never some new and some old.
TEST(ReemplazoArchivos, ARenameThatFailsLeavesTheRestToTheNextOpening)
{
    SeamGuard<std::optional<QDateTime>> reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    for (int k = 0; k < kBases.size(); ++k) {
        SCOPED_TRACE(kBases[k].toStdString());
        Carpeta d;
        d.preparar();
        std::vector<ReemplazoArchivos::Par> pares;
        QByteArray lineas;
        for (const QString& b : kBases) {
            pares.push_back({ReemplazoArchivos::temporalDe(d.ruta(b)), d.ruta(b)});
            lineas += b.toUtf8() + ".corvo-tmp/" + b.toUtf8() + '\n';
        }
        // the act, its time, and each copy's size and SHA-256
        const QByteArray escrita = conIdentidad(d.dir.path(), lineas);
        QStringList colocados, pendientes;
        {
            SeamGuard falla(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) {
                return op == OpArchivo::Op::Renombre && ruta == d.ruta(kBases[k]) ? EIO : 0;
            });
            EXPECT_THROW(ReemplazoArchivos::colocar(pares, ReemplazoArchivos::Acto::Recuperacion, &colocados, &pendientes), RuntimeError);
        }
        QStringList antes, despues;
        for (int i = 0; i < kBases.size(); ++i)
            (i < k ? antes : despues) << kBases[i];
        EXPECT_EQ(d.nuevos(), antes);
        EXPECT_EQ(colocados.size(), k);
        ASSERT_EQ(pendientes.size(), despues.size());
        for (int i = 0; i < despues.size(); ++i) {
            EXPECT_EQ(pendientes[i], d.ruta(despues[i]));
            EXPECT_TRUE(QFile::exists(ReemplazoArchivos::temporalDe(d.ruta(despues[i])))) << "its copy stays";
        }
        EXPECT_TRUE(QFile::exists(d.lista())) << "the list stays";
        EXPECT_EQ(bytes(d.lista()), escrita);

        const ReemplazoArchivos::Informe r = d.terminar();
        EXPECT_EQ(d.nuevos(), kBases);
        EXPECT_EQ(r.colocados, despues);
        EXPECT_EQ(r.enSuLugar, antes);
        EXPECT_TRUE(r.texto().startsWith("Se completó una recuperación o un vaciado de datos que se había interrumpido.\n"))
            << r.texto().toStdString();
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"}));
    }
}

// What a restore or an emptying cut off before its list was on disk left
// (its copies, the list's temporary file) goes at the next opening, once the
// store holds every file; nothing else goes, and nothing while a list is
// there or at the opening that found one, while a file is missing, or while
// another copy of the program holds a file for a restore of its own.
TEST(ReemplazoArchivos, TheNextOpeningRemovesWhatACutRunLeftBeforeItsList)
{
    const QString texto = "Una recuperación o un vaciado de los datos se interrumpió antes de reemplazar las bases de datos y no se "
                          "completó: no se reemplazó ninguna base de datos.\nSe quitaron las copias que había preparado.";
    const QStringList ajenos{".ventas.mdb.0a1b2c.tmp", "notas.txt.corvo-tmp", "ventas.mdb.corvo-tmp.viejo"};
    struct Caso {
        const char* que;
        std::function<void(Carpeta&)> ademas;
        bool quitados;
    };
    const Caso casos[] = {
        {"a cut while copying", {}, true},
        {"a database is missing: the store does not hold every file", [](Carpeta& c) { QFile::remove(c.ruta("config.mdb")); }, false},
        {"this opening found a list (refused here): its copies go aside with it, what it did is told alone, the rest waits for the next",
         [](Carpeta& c) { c.escribirLista("x/..\n"); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        for (const QString& b : kBases)
            base(d.ruta(b), b, b + " viejo");
        const QStringList restos{"..corvo-reemplazo.0a1b2c.tmp", "Clientes.mdb.corvo-tmp", "ventas.mdb.corvo-tmp"};
        for (const QString& f : restos + ajenos)
            escribir(d.ruta(f), "x");
        QDir(d.dir.path()).mkdir("config.mdb.corvo-tmp");  // not a file the program makes
        if (c.ademas)
            c.ademas(d);
        const QStringList antes = d.archivos();
        Database db;
        db.Open(d.dir.path(), kArchivos, kTablas);
        if (c.quitados) {
            EXPECT_EQ(db.reemplazo().restos, restos);
            EXPECT_EQ(db.reemplazo().texto(), texto);
            EXPECT_FALSE(db.reemplazo().grave());
            QStringList quedan = antes;
            for (const QString& f : restos)
                quedan.removeAll(f);
            EXPECT_EQ(d.archivos(), quedan);
        } else {
            EXPECT_TRUE(db.reemplazo().restos.isEmpty());
            EXPECT_FALSE(db.reemplazo().texto().contains(texto));
            const QString aparte = db.reemplazo().apartado;
            for (const QString& f : restos)
                EXPECT_TRUE(QFile::exists(!aparte.isEmpty() && f.endsWith(".corvo-tmp") ? QDir(aparte).filePath(f) : d.ruta(f))) << f.toStdString();
        }
        db.Close();
    }

    // A list is there (a replacement decided and not finished): its copies
    // are promised.
    Carpeta d;
    escribir(d.ruta("ventas.mdb.corvo-tmp"), "x");
    escribir(d.lista(), "ventas.mdb.corvo-tmp/ventas.mdb\n");
    EXPECT_EQ(ReemplazoArchivos::quitarRestos(d.dir.path(), kBases), QStringList());
    EXPECT_TRUE(QFile::exists(d.ruta("ventas.mdb.corvo-tmp")));
    QFile::remove(d.lista());

    // A copy of the program at work on the files (a restore holds them
    // exclusively): the opening is refused and its copies stay.
    for (const QString& b : kBases)
        base(d.ruta(b), b, b + " viejo");
    escribir(d.ruta("ventas.mdb.corvo-tmp"), "x");
    FileLock otra;
    ASSERT_EQ(otra.tryLock(d.ruta("ventas.mdb"), FileLock::Mode::Exclusive), FileLock::Result::Taken);
    Database db;
    EXPECT_THROW(db.Open(d.dir.path(), kArchivos, kTablas), RuntimeError);
    EXPECT_TRUE(QFile::exists(d.ruta("ventas.mdb.corvo-tmp")));
}

// The list says which copies its act made (their size and SHA-256): a copy
// that is not one of them (an older backup of the same shop put under the
// copy's name, a copy changed since) is never put in place, nor is any copy
// of a list of the earlier version, which says nothing of them. The list goes
// aside with every file under a copy's name, so nothing is left for a later
// opening to take for what a cut act left.
TEST(ReemplazoArchivos, OnlyTheCopiesItsActMadeArePutInPlace)
{
    SeamGuard<std::optional<QDateTime>> reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    const QString ajena = "No se completó una recuperación o un vaciado de datos que había quedado pendiente: sus copias no son las que el "
                          "programa preparó.\n- ventas.mdb.corvo-tmp no es la copia que preparó esa operación (su tamaño o su contenido "
                          "son otros).\n";
    const QString anterior = "No se completó una recuperación o un vaciado de datos que había quedado pendiente: su lista la escribió una "
                             "versión anterior del programa, que no anotaba qué copias preparó, y no se puede saber si las copias que hay "
                             "son aquellas o archivos de otro momento, como un respaldo anterior.\n";
    struct Caso {
        const char* que;
        bool conIdentidad;                     // a list of this version
        std::function<void(Carpeta&)> despues;  // after the list was written
        bool configHecho;                      // config's copy was renamed before the cut
        QString texto;                         // %1: the folder set aside
    };
    const Caso casos[] = {
        {"an older backup of the sales file under the copy's name", true,
         [](Carpeta& c) { base(c.ruta("ventas.mdb.corvo-tmp"), "ventas.mdb", "ventas.mdb de un respaldo anterior"); }, false,
         ajena + "No se reemplazó ninguna base de datos: se siguen usando los datos que había.\nLa lista de reemplazos y sus copias se "
                 "apartaron en la carpeta %1. Si necesita datos anteriores, recupérelos de un respaldo; la carpeta apartada puede borrarse."},
        {"the copy changed after the list, its size the same", true,
         [](Carpeta& c) {
             QFile f(c.ruta("ventas.mdb.corvo-tmp"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(f.size() - 1);
             f.write("\x01");
         },
         true,
         ajena + "Ya estaban en su lugar: config.mdb; no se reemplazó ninguna otra base de datos.\nLa lista de reemplazos y sus copias se "
                 "apartaron en la carpeta %1. Si necesita datos anteriores, recupérelos de un respaldo; la carpeta apartada puede borrarse."},
        {"a list of the earlier version", false, {}, false,
         anterior + "No se reemplazó ninguna base de datos: se siguen usando los datos que había.\nLa lista de reemplazos y sus copias se "
                    "apartaron en la carpeta %1. Si el programa se cerró mientras recuperaba un respaldo o vaciaba datos, repita esa operación."},
        {"a list of the earlier version, one file already in place", false, {}, true,
         anterior + "De config.mdb no quedaba copia (pudo reemplazarse antes del corte); ahora no se reemplazó ninguna base de datos.\n"
                    "La lista de reemplazos y sus copias se "
                    "apartaron en la carpeta %1. Si el programa se cerró mientras recuperaba un respaldo o vaciaba datos, repita esa operación."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        d.preparar();
        // the list names config and ventas; the customers' copy is one no list names
        const QByteArray pares = "config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\n";
        if (c.conIdentidad)
            d.escribirLista(pares);
        else
            escribir(d.lista(), pares);
        if (c.despues)
            c.despues(d);
        if (c.configHecho) {
            QFile::remove(d.ruta("config.mdb"));
            QFile::rename(d.ruta("config.mdb.corvo-tmp"), d.ruta("config.mdb"));
        }
        Database db;
        EXPECT_TRUE(db.Open(d.dir.path(), kArchivos, kTablas).isEmpty()) << "the live files are opened as they are";
        db.Close();
        const ReemplazoArchivos::Informe& r = db.reemplazo();
        EXPECT_EQ(d.nuevos(), c.configHecho ? QStringList{"config.mdb"} : QStringList{});
        const QString aparte = d.ruta("Reemplazo no aplicado 2024 03 05-14 08 00");
        EXPECT_EQ(r.texto(), QString(c.texto).arg(aparte));
        EXPECT_TRUE(r.grave());
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "Reemplazo no aplicado 2024 03 05-14 08 00", "ventas.mdb"}));
        QStringList apartados{".corvo-reemplazo", "Clientes.mdb.corvo-tmp", "config.mdb.corvo-tmp", "ventas.mdb.corvo-tmp"};
        if (c.configHecho)
            apartados.removeAll("config.mdb.corvo-tmp");
        EXPECT_EQ(QDir(aparte).entryList(QDir::Files | QDir::Hidden), apartados);
        Database otra;
        otra.Open(d.dir.path(), kArchivos, kTablas);
        EXPECT_EQ(otra.reemplazo().texto(), QString()) << "told once, and no act claimed that never ran";
    }
}

// While a replacement is pending and another running copy of the program
// has the files open, a copy that starts does not open them (it would work
// on a mix of the files before and after the act): it says which act is
// pending, since when and what to do, and touches nothing. Once the other
// copy is gone, the next opening finishes it.
TEST(ReemplazoArchivos, ASecondCopyDoesNotOpenTheDataWhileAReplacementIsPending)
{
    const QDateTime cuando(QDate(2024, 3, 5), QTime(14, 8, 0));
    const QString despues = " y otra copia del programa las tiene abiertas. Abrirlas ahora mezclaría datos de antes y de después de esa "
                            "operación.\nCierre el programa en las demás computadoras o ventanas donde esté abierto y vuelva a iniciarlo "
                            "aquí: al abrir las bases de datos se completará lo pendiente.";
    struct Caso {
        const char* que;
        const char* acto;  // null: a list of the earlier version (its time is the file's)
        QString texto;
    };
    const Caso casos[] = {
        {"a restore", "recuperacion", "No se abrieron las bases de datos: hay una recuperación de datos pendiente desde el 05/03/2024 a las 14:08" + despues},
        {"an emptying", "vaciado", "No se abrieron las bases de datos: hay un vaciado de datos pendiente desde el 05/03/2024 a las 14:08" + despues},
        {"a list of the earlier version", nullptr,
         "No se abrieron las bases de datos: hay una recuperación o un vaciado de datos pendiente desde el 05/03/2024 a las 14:08" + despues},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        d.preparar();
        const QByteArray pares = "config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\n";
        if (c.acto) {
            d.escribirLista(pares, c.acto);
        } else {
            escribir(d.lista(), pares);
            QFile lista(d.lista());
            ASSERT_TRUE(lista.open(QIODevice::ReadWrite));
            ASSERT_TRUE(lista.setFileTime(cuando, QFileDevice::FileModificationTime));
        }
        // copy A: the first rename done, the second failed; it has the replaced file open
        QFile::remove(d.ruta("config.mdb"));
        QFile::rename(d.ruta("config.mdb.corvo-tmp"), d.ruta("config.mdb"));
        const QByteArray lista = bytes(d.lista());
        const QStringList antes = d.archivos();
        {
            FileLock a;
            ASSERT_EQ(a.tryLock(d.ruta("config.mdb"), FileLock::Mode::Shared), FileLock::Result::Taken);
            Database b;
            try {
                b.Open(d.dir.path(), kArchivos, kTablas);
                ADD_FAILURE() << "the second copy opened the data";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), ErrNum::TableExclusive);
                EXPECT_EQ(e.Description(), c.texto);
            }
            EXPECT_FALSE(b.isOpen());
            EXPECT_EQ(d.archivos(), antes);
            EXPECT_EQ(bytes(d.lista()), lista);
            EXPECT_EQ(d.nuevos(), QStringList{"config.mdb"});
        }
        if (!c.acto)
            continue;  // (set aside once A is gone: see above)
        Database b;
        EXPECT_TRUE(b.Open(d.dir.path(), kArchivos, kTablas).isEmpty());
        EXPECT_EQ(d.nuevos(), (QStringList{"config.mdb", "ventas.mdb"}));
        EXPECT_EQ(b.reemplazo().colocados, QStringList{"ventas.mdb"});
    }
}

// A symbolic link under a prepared copy's name is no file of the program:
// the opening removes the link (never what it points to) and says so once.
TEST(ReemplazoArchivos, ALinkUnderACopysNameIsRemovedAndToldOnce)
{
    QTemporaryDir fuera;
    escribir(fuera.filePath("otro.mdb"), "de otro");
    struct Caso {
        const char* que;
        QString destino;
    };
    const Caso casos[] = {
        {"a link to a file elsewhere", fuera.filePath("otro.mdb")},
        {"a link to nothing", fuera.filePath("no-esta.mdb")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        for (const QString& b : kBases)
            base(d.ruta(b), b, b + " viejo");
        ASSERT_EQ(::symlink(QFile::encodeName(c.destino).constData(), QFile::encodeName(d.ruta("ventas.mdb.corvo-tmp")).constData()), 0);
        Database db;
        EXPECT_TRUE(db.Open(d.dir.path(), kArchivos, kTablas).isEmpty());
        EXPECT_EQ(db.reemplazo().texto(), "En la carpeta de los datos había un enlace simbólico con el nombre de una copia que prepara el "
                                          "programa (ventas.mdb.corvo-tmp); no es del programa y se quitó. No se tocó el archivo al que "
                                          "apuntaba.");
        EXPECT_FALSE(db.reemplazo().grave());
        db.Close();
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"}));
        Database otra;
        otra.Open(d.dir.path(), kArchivos, kTablas);
        EXPECT_EQ(otra.reemplazo().texto(), QString());
    }
    EXPECT_EQ(bytes(fuera.filePath("otro.mdb")), "de otro");
    EXPECT_FALSE(QFileInfo::exists(fuera.filePath("no-esta.mdb")));
}

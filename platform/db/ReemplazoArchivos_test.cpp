// Database files replaced as one: the writer's list, what the next opening
// does with a list found on disk, and what it tells.
#include "platform/db/ReemplazoArchivos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <unistd.h>

#include "platform/db/Database.h"
#include "platform/db/FileLock.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

namespace {

const QStringList kBases{"config.mdb", "ventas.mdb", "Clientes.mdb"};
const QList<DbFileDef> kArchivos{{"config.mdb", "config"}, {"ventas.mdb", "ventas"}, {"Clientes.mdb", "clientes"}};

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no está>");
}

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Carpeta {
    QTemporaryDir dir;
    QString ruta(const QString& nombre) const { return dir.filePath(nombre); }
    QString lista() const { return ruta(".corvo-reemplazo"); }
    // The live files ("<name> viejo") and a prepared copy of each ("<name> nuevo").
    void preparar()
    {
        for (const QString& b : kBases) {
            escribir(ruta(b), b.toUtf8() + " viejo");
            escribir(ReemplazoArchivos::temporalDe(ruta(b)), b.toUtf8() + " nuevo");
        }
    }
    // Which of the live files hold their new content.
    QStringList nuevos() const
    {
        QStringList n;
        for (const QString& b : kBases)
            if (leer(ruta(b)) == b.toUtf8() + " nuevo")
                n << b;
        return n;
    }
    QStringList archivos() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

}  // namespace

// The list is a file found on disk: only the pairs its writer writes are
// carried out (a prepared copy of one of the databases onto that database,
// both regular files); anything else is left undone, told, and the list goes.
TEST(ReemplazoArchivos, OnlyThePairsItsWriterWritesAreCarriedOut)
{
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
        if (c.ademas)
            c.ademas(d);
        escribir(d.lista(), c.lista);
        const ReemplazoArchivos::Informe r = ReemplazoArchivos::terminarPendiente(d.dir.path(), kBases);
        EXPECT_TRUE(r.lista);
        EXPECT_EQ(d.nuevos(), c.nuevos);
        EXPECT_EQ(r.rechazadas.size(), c.rechazadas) << r.rechazadas.join(" | ").toStdString();
        if (!c.rechazo.isEmpty() && !r.rechazadas.isEmpty()) {
            EXPECT_EQ(r.rechazadas.front(), c.rechazo);
        }
        EXPECT_FALSE(QFileInfo::exists(d.lista())) << "done with, the list goes";
        EXPECT_FALSE(r.pendiente());
        // the user is told: what was completed and what was refused
        const QString texto = r.texto();
        EXPECT_EQ(texto.contains("Se completó una recuperación o un vaciado de datos que se había interrumpido."), !r.colocados.isEmpty());
        EXPECT_EQ(texto.contains("La lista de reemplazos tenía entradas que no se aplicaron:\n- "), c.rechazadas > 0);
        EXPECT_EQ(texto.endsWith("\nLista: " + d.lista()), c.rechazadas > 0);
        EXPECT_EQ(r.grave(), c.rechazadas > 0);
        EXPECT_FALSE(texto.isEmpty());
        for (const QChar ch : texto)
            EXPECT_TRUE(ch == u'\n' || (ch.unicode() >= 0x20 && ch.unicode() != 0x7f)) << "no control character shown";
    }

    // the whole text of a finished list
    Carpeta d;
    d.preparar();
    escribir(d.lista(), escrita);
    EXPECT_EQ(ReemplazoArchivos::terminarPendiente(d.dir.path(), kBases).texto(),
              "Se completó una recuperación o un vaciado de datos que se había interrumpido.\n"
              "Se reemplazaron: config.mdb, ventas.mdb, Clientes.mdb.");
    EXPECT_TRUE(ReemplazoArchivos::terminarPendiente(d.dir.path(), kBases).texto().isEmpty()) << "nothing more to do or tell";
}

// A run cut off once the list was written is finished by the next opening,
// not while another running copy holds one of the files.
TEST(ReemplazoArchivos, ACutReplacementIsFinishedByTheNextOpening)
{
    Carpeta d;
    d.preparar();
    escribir(d.lista(), "config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\n");
    QFile::remove(d.ruta("config.mdb"));
    QFile::rename(ReemplazoArchivos::temporalDe(d.ruta("config.mdb")), d.ruta("config.mdb"));  // the cut: after the first rename
    {
        FileLock otra;
        ASSERT_EQ(otra.tryLock(d.ruta("ventas.mdb"), FileLock::Mode::Shared), FileLock::Result::Taken);
        const ReemplazoArchivos::Informe r = ReemplazoArchivos::terminarPendiente(d.dir.path(), kBases);
        EXPECT_TRUE(r.enUso);
        EXPECT_TRUE(r.texto().isEmpty());
        EXPECT_EQ(leer(d.ruta("ventas.mdb")), "ventas.mdb viejo");
    }
    Database db;
    db.Open(d.dir.path(), kArchivos, {});
    EXPECT_EQ(d.nuevos(), (QStringList{"config.mdb", "ventas.mdb"}));
    EXPECT_EQ(db.reemplazo().colocados, (QStringList{"config.mdb", "ventas.mdb"}));
    EXPECT_FALSE(QFile::exists(d.lista()));
}

// Every rename and the folder's sync are checked. A rename that fails stops
// there and keeps the list: the files not replaced are not opened (the store
// never works on a mix), the user is told, and the next opening finishes it.
TEST(ReemplazoArchivos, AFailedRenameKeepsTheListForTheNextOpening)
{
    Carpeta d;
    d.preparar();
    const QByteArray lista = "config.mdb.corvo-tmp/config.mdb\nventas.mdb.corvo-tmp/ventas.mdb\nClientes.mdb.corvo-tmp/Clientes.mdb\n";
    escribir(d.lista(), lista);
    SeamGuard renombre(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) {
        return op == OpArchivo::Op::Renombre && ruta.endsWith("/ventas.mdb") ? EIO : 0;  // the hook sees the target
    });
    Database db;
    const QList<Database::Failure> fallas = db.Open(d.dir.path(), kArchivos, {});
    const ReemplazoArchivos::Informe& r = db.reemplazo();
    EXPECT_EQ(d.nuevos(), QStringList{"config.mdb"});
    EXPECT_EQ(r.sinColocar, (QStringList{"ventas.mdb", "Clientes.mdb"}));
    EXPECT_TRUE(QFile::exists(d.lista()));
    EXPECT_EQ(leer(d.lista()), lista);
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
    ReemplazoArchivos::Informe s = ReemplazoArchivos::terminarPendiente(d.dir.path(), kBases);
    EXPECT_EQ(d.nuevos(), kBases);
    EXPECT_TRUE(s.sinConfirmar);
    EXPECT_FALSE(s.pendiente());
    EXPECT_TRUE(QFile::exists(d.lista()));
    EXPECT_TRUE(s.texto().endsWith("El disco no confirmó que quedaran guardados (error de entrada/salida en el disco); "
                                   "se comprobará la próxima vez que se abran las bases de datos."))
        << s.texto().toStdString();

    // and the next opening, with the disk well again, confirms and removes it
    sincronizacion.restore();
    s = ReemplazoArchivos::terminarPendiente(d.dir.path(), kBases);
    EXPECT_EQ(s.colocados, kBases);
    EXPECT_FALSE(s.grave());
    EXPECT_FALSE(QFile::exists(d.lista()));
    EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"}));
}

// The writer: the list is on disk before the first rename; a rename that
// fails stops the rest for good; a list that cannot be written (a full disk
// after the copies were made) replaces nothing and leaves no copy behind.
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
        {"the second rename fails", OpArchivo::Op::Renombre, "/ventas.mdb", {d.ruta("config.mdb")}, {"config.mdb"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        d.preparar();
        SeamGuard falla(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString& ruta) { return op == c.op && ruta.contains(c.en) ? ENOSPC : 0; });
        QStringList colocados;
        EXPECT_THROW(ReemplazoArchivos::colocar(pares, &colocados), RuntimeError);
        falla.restore();
        EXPECT_EQ(colocados, c.colocados);
        EXPECT_EQ(d.nuevos(), c.nuevos);
        EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"})) << "no copy, no list left";
        EXPECT_TRUE(ReemplazoArchivos::terminarPendiente(d.dir.path(), kBases).texto().isEmpty());
        EXPECT_EQ(d.nuevos(), c.nuevos);
    }
    d.preparar();
    EXPECT_TRUE(ReemplazoArchivos::colocar(pares));
    EXPECT_EQ(d.nuevos(), kBases);
    EXPECT_EQ(d.archivos(), (QStringList{"Clientes.mdb", "config.mdb", "ventas.mdb"}));
}

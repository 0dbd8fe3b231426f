#include "platform/system/AtomicFile.h"
#include "platform/system/Errores.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/ReadAhead.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Windows1252.h"
#include "platform/testing/UiDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Pages of the file in the system's page cache, and how many it has.
std::pair<size_t, size_t> cachedPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {0, 1};
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t pages = (size_t(f.size()) + page - 1) / page;
    void* map = mmap(nullptr, size_t(f.size()), PROT_READ, MAP_SHARED, f.handle(), 0);
    std::vector<unsigned char> in(pages);
    size_t cached = 0;
    if (map != MAP_FAILED && mincore(map, size_t(f.size()), in.data()) == 0)
        for (unsigned char c : in)
            cached += c & 1;
    if (map != MAP_FAILED)
        munmap(map, size_t(f.size()));
    return {cached, pages};
}

// Runs f on a thread of its own without the rights that let the superuser
// write into any folder (a thread's capabilities are its own, so the rest of
// the program keeps them). False, with f not run, when they cannot be dropped.
bool sinPasarPorEncimaDePermisos(const std::function<void()>& f)
{
    bool ok = false;
    std::thread hilo([&] {
        __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct datos[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &cabecera, datos) != 0)
            return;
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            datos[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        if (syscall(SYS_capset, &cabecera, datos) != 0)
            return;
        ok = true;
        f();
    });
    hilo.join();
    return ok;
}

}  // namespace

// A file dropped from the page cache is brought back whole (the system reads
// ahead one window at a time), without the caller reading it. The system may
// skip a few pages when memory is short (a loaded machine), so "whole" is
// nine tenths: asking for the first window only would bring a fifth.
TEST(ReadAhead, BringsWholeFilesIntoThePageCache)
{
    // 40 MB written and dropped from the cache, in the temporary folder or,
    // where that is a memory file system (which keeps every file cached),
    // beside the test program.
    const auto dejarFuera = [](const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const QByteArray mb(1 << 20, 'x');
        for (int i = 0; i < 40; ++i)
            if (f.write(mb) != mb.size())
                return false;
        f.flush();
        ::fsync(f.handle());
        ::posix_fadvise(f.handle(), 0, 0, POSIX_FADV_DONTNEED);
        f.close();
        return cachedPages(ruta).first < cachedPages(ruta).second;
    };
    QTemporaryDir enTemporal;
    std::optional<QTemporaryDir> junto;
    QTemporaryDir* carpeta = &enTemporal;
    if (!dejarFuera(enTemporal.filePath("grande.mdb"))) {
        carpeta = &junto.emplace(QCoreApplication::applicationDirPath() + "/lectura-XXXXXX");
        if (!junto->isValid() || !dejarFuera(junto->filePath("grande.mdb")))
            GTEST_SKIP() << "every file system at hand keeps the file cached";
    }
    const QTemporaryDir& dir = *carpeta;
    const QString grande = dir.filePath("grande.mdb");
    ReadAhead::Start({dir.filePath("falta.mdb"), grande});
    ReadAhead::WaitStarted();
    EXPECT_TRUE(ui::waitUntil([&] {
        const auto [cached, pages] = cachedPages(grande);
        return cached * 10 >= pages * 9;
    })) << cachedPages(grande).first << " of " << cachedPages(grande).second << " pages";
}

TEST(Windows1252, EncodesTheCodePageAndRoundTrips)
{
    const QString text = QString::fromUtf8("Año ñ € “x” – Ÿ ÿ");
    const QByteArray bytes = toWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("A\xF1o \xF1 \x80 \x93x\x94 \x96 \x9F \xFF"));
    EXPECT_EQ(fromWindows1252(bytes), text);
    // Outside the code page: "?"; the unassigned bytes read as the replacement character.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("日\uFFFD")), QByteArray("??"));
    EXPECT_EQ(fromWindows1252(QByteArray("\x81\x8D")), QString::fromUtf8("\uFFFD\uFFFD"));
    // The first character it lacks, whole; none in a text it holds.
    const std::pair<const char*, const char*> fuera[] = {
        {"Precio € ñ 日本語", "日"}, {"Año ñ € “x” – Ÿ ÿ ‰", ""}, {"", ""}, {"a😀b", "😀"}, {"ok�", "�"},
    };
    for (const auto& [texto, primero] : fuera)
        EXPECT_EQ(outsideWindows1252(QString::fromUtf8(texto)), QString::fromUtf8(primero)) << texto;
}

TEST(AtomicFile, ReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.txt"));
    writeFileAtomically(path, "antes\r\n");
    EXPECT_EQ(contents(path), "antes\r\n");

    {
        AtomicFile f(path);
        f.write("a medio escribir");
        // leaves without commit: the old file stays, no temporary is left
    }
    EXPECT_EQ(contents(path), "antes\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lista.txt")});

    AtomicFile f(path);
    f.write("des");
    f.write("pués");
    EXPECT_EQ(contents(path), "antes\r\n") << "nothing shows before commit";
    f.commit();
    EXPECT_EQ(contents(path), "después");
}

TEST(AtomicFile, AFolderThatCannotBeWrittenFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("atajos.dat"));
    writeFileAtomically(path, "viejo");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // As root (CI runs so) the write is tried without the rights that ignore
    // folder permissions.
    bool sondaEscrita = false;
    int error = 0;
    const bool comoUsuario = sinPasarPorEncimaDePermisos([&] {
        sondaEscrita = QFile(dir.filePath("sonda")).open(QIODevice::WriteOnly);
        if (sondaEscrita)
            return;
        try {
            writeFileAtomically(path, "nuevo");
        } catch (const RuntimeError& e) {
            error = e.Number();
        }
    });
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!comoUsuario || sondaEscrita)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(error, ErrNum::FileAccess) << "0: no error raised";
    EXPECT_EQ(contents(path), "viejo");
    EXPECT_THROW(writeFileAtomically(dir.filePath("no/existe/x.txt"), "x"), RuntimeError);
}

TEST(AtomicFile, AFailureAtAnyStepKeepsTheOldFileAndSaysWhyInSpanish)
{
    using OpArchivo::Op;
    struct Caso {
        Op op;
        int errnum;
        int numero;          // the error raised
        const char* texto;   // how its text starts
        const char* queda;   // the file afterwards
    };
    const Caso casos[] = {
        {Op::Escritura, ENOSPC, ErrNum::DiskFull, "No hay espacio suficiente en el disco: ", "viejo"},
        {Op::Escritura, EIO, ErrNum::DeviceIO, "Error de entrada/salida en el disco: ", "viejo"},
        {Op::Sincronizacion, ENOSPC, ErrNum::DiskFull, "No hay espacio suficiente en el disco: ", "viejo"},
        {Op::Sincronizacion, EIO, ErrNum::DeviceIO, "Error de entrada/salida en el disco: ", "viejo"},
        {Op::Renombre, EIO, ErrNum::DeviceIO, "Error de entrada/salida en el disco: ", "viejo"},
        {Op::Renombre, EACCES, ErrNum::FileAccess, "No hay permiso de acceso a la ruta o al archivo: ", "viejo"},
        // renamed, then the folder's sync fails: the new file is there, unconfirmed
        {Op::SincronizacionCarpeta, EIO, ErrNum::WriteUnconfirmed, "El archivo ", "nuevo contenido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(OpArchivo::nombre(c.op)) + " " + std::to_string(c.errnum));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lista.xls"));
        writeFileAtomically(path, "viejo");
        {
            SeamGuard gancho(OpArchivo::setGancho, [&](Op op, const QString&) { return op == c.op ? c.errnum : 0; });
            try {
                AtomicFile f(path);
                f.write("nuevo ");
                f.write("contenido");
                f.commit();
                ADD_FAILURE() << "no error raised";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), c.numero);
                EXPECT_TRUE(e.Description().startsWith(QString::fromUtf8(c.texto))) << e.Description().toStdString();
                EXPECT_TRUE(e.Description().contains(QStringLiteral("lista.xls"))) << "names the file";
            }
        }
        EXPECT_EQ(contents(path), c.queda);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lista.xls")})
            << "no temporary file left";
    }
}

TEST(AtomicFile, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("diseno.ovf"));
    QStringList ops;
    {
        SeamGuard gancho(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString&) {
            ops << QString::fromLatin1(OpArchivo::nombre(op));
            return 0;
        });
        AtomicFile f(path);
        f.write(QByteArray(100 * 1024, 'x'));  // more than one block
        f.write("fin");
        f.commit();
    }
    EXPECT_EQ(ops, (QStringList{"write", "write", "sync", "rename", "dirsync"}));
    EXPECT_EQ(contents(path), QByteArray(100 * 1024, 'x') + "fin");
    // the permissions of the file replaced are kept
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    writeFileAtomically(path, "otro");
    EXPECT_EQ(QFile::permissions(path) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// A write cut off (killed, a power cut) leaves its hidden temporary beside
// the file; the next write of that file removes it, and only it: not
// another writer's temporary while that writer has it, nor another file's.
TEST(AtomicFile, TheNextWriteOfAFileRemovesWhatACutWriteLeftBesideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.xls"));
    writeFileAtomically(path, "viejo");
    const QStringList ajenos{".lista.xls.0a1b2c.tmp.viejo", ".lista.xls.zzzzzz.tmp", ".otra.xls.0a1b2c.tmp", "lista.xls.0a1b2c.tmp"};
    for (const QString& f : ajenos + QStringList{".lista.xls.0a1b2c.tmp", ".lista.xls.fe98dc.tmp"}) {
        QFile q(dir.filePath(f));
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write(QByteArray(4096, 'x'));
    }
    QDir(dir.path()).mkdir(QStringLiteral(".lista.xls.123456.tmp"));  // not a file the writer makes
    {
        AtomicFile escribiendo(path);  // another writer of the file, at work
        escribiendo.write("a medias");
        writeFileAtomically(path, "nuevo");
        QStringList quedan = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(quedan.size(), ajenos.size() + 3) << quedan.join(" ").toStdString();  // the file, the folder, the writer's own
        for (const QString& f : ajenos + QStringList{"lista.xls", ".lista.xls.123456.tmp"})
            EXPECT_TRUE(quedan.contains(f)) << f.toStdString();
        escribiendo.commit();
    }
    EXPECT_EQ(contents(path), "a medias");
    QStringList esperados = ajenos + QStringList{".lista.xls.123456.tmp", "lista.xls"};
    esperados.sort();
    QStringList hay = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    hay.sort();
    EXPECT_EQ(hay, esperados);
}

#pragma once
// Shared by the tests of the backup (core/Respaldo_test.cpp) and of its
// window (backup/frmRespaldo_test.cpp): the shop's data they back up, a
// file's fingerprint, a database damaged where only SQLite's integrity
// check notices, and code planted in one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include "data/TestData.h"

namespace RespaldoPrueba {

const char* const kExito = "El respaldo se realizó con éxito.";

// 40 articles, 7 sales, a VAT type, a customer and a supplier.
inline void llenar(const QString& d)
{
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    for (int i = 1; i <= 40; ++i)
        TestData::insertRow(d, "Articulos", {{"codigo", QStringLiteral("A%1").arg(i)}, {"nombre", "Yerba"}, {"stock", "5"}});
    for (int i = 1; i <= 7; ++i)
        TestData::insertRow(d, "Ventas", {{"fecha", "01/03/2024"}, {"tipo", "Contado"}, {"total", "$ 10,00"}});
    TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Ana"}});
    TestData::insertRow(d, "Proveedores", {{"codigo", "P1"}, {"nombre", "Sur"}});
}

inline QByteArray huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The fingerprint of each file of a folder, by name.
inline QMap<QString, QByteArray> huellasDe(const QString& carpeta)
{
    QMap<QString, QByteArray> h;
    for (const QString& e : QDir(carpeta).entryList(QDir::Files))
        h[e] = huella(carpeta + "/" + e);
    return h;
}

// Runs sql on a database file as another program would (a trigger planted).
inline void plantar(const QString& archivo, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Breaks the first page of a table's tree (its cell count) so that SQLite's
// integrity check fails while the file still opens.
inline void danar(const QString& archivo, const char* tabla)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto entero = [&](const char* sql, const char* valor) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (valor)
            sqlite3_bind_text(st, 1, valor, -1, SQLITE_STATIC);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        return n;
    };
    const int raiz = entero("SELECT rootpage FROM sqlite_master WHERE name = ?", tabla);
    const int pagina = entero("PRAGMA page_size", nullptr);
    sqlite3_close(db);
    ASSERT_GT(raiz, 1);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(raiz - 1) * pagina + 3);
    f.write("\xFF\xFF", 2);
}

}

#pragma once
// Test support for the customer and supplier windows (header only, included
// by their tests): what tells the two windows apart in a test, a fake main
// window, a bulk filler for large tables and the rows of the list.
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TextBox.h"
#include "platform/testing/FakeMainLink.h"
#include "platform/testing/ListRows.h"

#include <QDir>
#include <QStringList>
#include <functional>
#include <sqlite3.h>

namespace socios_prueba {

struct Clientes {
    using Ventana = frmClientes;
    static constexpr const char* tabla = "Clientes";
    static constexpr const char* archivo = "Clientes.mdb";
    static constexpr const char* singular = "cliente";
    static constexpr const char* plural = "clientes";
    static constexpr const char* colTelefono = "tel1";
    static constexpr bool exportarOffAlBorrar = true;
    static ListView* lista(Ventana& f) { return f.LVClientes; }
    static TextBox* telefono(Ventana& f) { return f.txtTel1; }
    static TextBox* ultima(Ventana& f) { return f.txtWebPage; }
};

struct Proveedores {
    using Ventana = frmProveedores;
    static constexpr const char* tabla = "Proveedores";
    static constexpr const char* archivo = "Proveedores.mdb";
    static constexpr const char* singular = "proveedor";
    static constexpr const char* plural = "proveedores";
    static constexpr const char* colTelefono = "telefono";
    static constexpr bool exportarOffAlBorrar = false;
    static ListView* lista(Ventana& f) { return f.LVProveedores; }
    static TextBox* telefono(Ventana& f) { return f.txtTelefono; }
    static TextBox* ultima(Ventana& f) { return f.txtEmail; }
};

// Adds n rows of codigo, nombre, nfiscal, ifiscal and the phone column to a
// partner table in one transaction; fila(i) gives row i's five values (i from 1).
inline void insertarMuchos(const QString& datos, const char* archivo, const char* tabla, const char* colTelefono,
                           int n, const std::function<QStringList(int)>& fila)
{
    sqlite3* db = nullptr;
    const QByteArray ruta = QDir(datos).filePath(QString::fromLatin1(archivo)).toUtf8();
    if (sqlite3_open(ruta.constData(), &db) != SQLITE_OK)
        throw std::runtime_error("no se pudo abrir la base de prueba");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\"(codigo, nombre, nfiscal, ifiscal, %2) VALUES(?,?,?,?,?)")
                               .arg(QString::fromLatin1(tabla), QString::fromLatin1(colTelefono))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (int i = 1; i <= n; ++i) {
        const QStringList v = fila(i);
        for (int j = 0; j < 5; ++j) {
            const QByteArray t = v.value(j).toUtf8();
            sqlite3_bind_text(st, j + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The cells of a list row: code, name, fiscal name, fiscal id, phone.
inline QString celdas(ListItem* it) { return rowCells(it, 4); }
inline QStringList codigos(ListView* lv) { return columnTexts(lv); }
inline ListItem* fila(ListView* lv, const QString& codigo) { return rowWithText(lv, codigo); }

}  // namespace socios_prueba

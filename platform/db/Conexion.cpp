#include "platform/db/Conexion.h"

#include <sqlite3.h>

namespace Conexion {

int proteger(sqlite3* db)
{
    struct Opcion {
        int codigo;
        int valor;
    };
    const Opcion opciones[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
#endif
    };
    for (const Opcion& o : opciones) {
        int queda = -1;
        const int rc = sqlite3_db_config(db, o.codigo, o.valor, &queda);
        if (rc != SQLITE_OK)
            return rc;
        if (queda != o.valor)
            return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int modoDelPrograma(sqlite3* db, const QByteArray& esquema)
{
    QByteArray nombre = esquema;
    nombre.replace('"', "\"\"");
    const QByteArray pregunta = "PRAGMA \"" + nombre + "\".journal_mode";
    auto modo = [&](const QByteArray& sql, QByteArray* queda) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                *queda = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return rc;
    };
    QByteArray queda;
    int rc = modo(pregunta, &queda);
    if (rc != SQLITE_OK || queda == "delete")
        return rc;
    rc = modo(pregunta + "=DELETE", &queda);
    if (rc == SQLITE_OK && queda != "delete")
        rc = SQLITE_ERROR;
    return rc;
}

int abrir(const QByteArray& nombre, int flags, sqlite3** db)
{
    *db = nullptr;
    int rc = sqlite3_open_v2(nombre.constData(), db, flags, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = proteger(*db);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(*db);
        *db = nullptr;
    }
    return rc;
}

}

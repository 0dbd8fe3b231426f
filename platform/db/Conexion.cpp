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

// Ways to read one month of table Ventas, timed in C on a sales file (the
// page cache warm after the first round): what the statistics' read is
// measured against.
//
//   corvo_planes_mes <ventas.mdb> <year> <month> [rounds]
//
// indice            the month's rows through the date index
// cuenta            count, min(id), max(id) of the month through the index alone
// cuenta+rango      that count, then the id range walked in stored order when the
//                   month is at least one row in eight of it, else the index
// extremos+muestra  the first and last id of each day in the index, a sample of
//                   64 rows of that range, then the range walked (or the index
//                   when the sample shows the month is few in it): the program's read
// ... mmap          the same with the file mapped (PRAGMA mmap_size)
// paralelo4         the program's read with the range split over 4 connections
// recorrido         the whole table once, in stored order
//
// Each round opens a fresh read-only connection, as the program does. Every
// plan prints the rows it read, the rows that count and their sum in cents:
// the same month gives the same last two figures whatever the plan.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* kClave = "(substr(\"fecha\",7,4)||'/'||substr(\"fecha\",4,2)||'/'||substr(\"fecha\",1,2))";
const std::string kColumnas = "SELECT \"fecha\", \"tipo\", \"total\" FROM Ventas";
int gAnio, gMes, gDias;
const char* gRuta;
bool gMapa = false;

int Signo(const unsigned char* t, int n)
{
    if ((n == 7 && !std::memcmp(t, "Contado", 7)) || (n == 7 && !std::memcmp(t, "Credito", 7)))
        return 1;
    if ((n == 10 && !std::memcmp(t, "DevContado", 10)) || (n == 11 && !std::memcmp(t, "NotaCredito", 11)))
        return -1;
    return 0;
}

// An ASCII amount in cents as the program reads it ("$ 1234,56").
bool Centavos(const unsigned char* t, int n, long long& c)
{
    auto digito = [&](int i) { return i < n && t[i] >= '0' && t[i] <= '9'; };
    int i = 0;
    while (i < n && !digito(i) && !(t[i] == '-' && digito(i + 1)))
        ++i;
    if (i == n)
        return false;
    const bool negativo = t[i] == '-';
    if (negativo)
        ++i;
    long long v = 0;
    while (digito(i))
        v = v * 10 + (t[i++] - '0');
    v *= 100;
    if (i < n && (t[i] == ',' || t[i] == '.')) {
        if (!(digito(i + 1) && digito(i + 2) && !digito(i + 3)))
            return false;
        v += (t[i + 1] - '0') * 10 + (t[i + 2] - '0');
        i += 3;
    }
    while (i < n && t[i] == ' ')
        ++i;
    if (i != n)
        return false;
    c = negativo ? -v : v;
    return true;
}

int Dia(const unsigned char* f, int n)
{
    if (!f || n != 10 || f[2] != '/' || f[5] != '/')
        return 0;
    int v[8];
    const int pos[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int k = 0; k < 8; ++k) {
        if (f[pos[k]] < '0' || f[pos[k]] > '9')
            return 0;
        v[k] = f[pos[k]] - '0';
    }
    const int d = v[0] * 10 + v[1];
    if (v[2] * 10 + v[3] != gMes || v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7] != gAnio || d < 1 || d > gDias)
        return 0;
    return d;
}

struct Suma {
    long long filas = 0, cuentan = 0, centavos = 0;
    void operator+=(const Suma& o)
    {
        filas += o.filas;
        cuentan += o.cuentan;
        centavos += o.centavos;
    }
};

sqlite3_stmt* Preparar(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

void Sumar(sqlite3_stmt* st, Suma& s)
{
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++s.filas;
        const int d = Dia(sqlite3_column_text(st, 0), sqlite3_column_bytes(st, 0));
        if (!d)
            continue;
        const int signo = Signo(sqlite3_column_text(st, 1), sqlite3_column_bytes(st, 1));
        const unsigned char* a = sqlite3_column_text(st, 2);
        long long c = 0;
        if (signo && a && Centavos(a, sqlite3_column_bytes(st, 2), c)) {
            s.centavos += signo * c;
            ++s.cuentan;
        }
    }
    sqlite3_finalize(st);
}

std::string ClaveDe(int dia)
{
    char k[16];
    std::snprintf(k, sizeof k, "%04d/%02d/%02d", gAnio, gMes, dia);
    return k;
}

sqlite3* Abrir()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(gRuta, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", gRuta, sqlite3_errmsg(db));
        std::exit(1);
    }
    if (gMapa)
        sqlite3_exec(db, "PRAGMA mmap_size = 4294967296", nullptr, nullptr, nullptr);
    return db;
}

Suma PorIndice(sqlite3* db)
{
    Suma s;
    sqlite3_stmt* st = Preparar(db, kColumnas + " WHERE " + kClave + " BETWEEN ?1 AND ?2");
    sqlite3_bind_text(st, 1, ClaveDe(1).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, ClaveDe(gDias).c_str(), -1, SQLITE_TRANSIENT);
    Sumar(st, s);
    return s;
}

void Rango(sqlite3* db, long long desde, long long hasta, Suma& s)
{
    sqlite3_stmt* st = Preparar(db, kColumnas + " WHERE id BETWEEN ?1 AND ?2");
    sqlite3_bind_int64(st, 1, desde);
    sqlite3_bind_int64(st, 2, hasta);
    Sumar(st, s);
}

Suma Cuenta(sqlite3* db, long long* desde = nullptr, long long* hasta = nullptr)
{
    Suma s;
    sqlite3_stmt* st = Preparar(db, std::string("SELECT count(*), min(id), max(id) FROM Ventas WHERE ") + kClave + " BETWEEN ?1 AND ?2");
    sqlite3_bind_text(st, 1, ClaveDe(1).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, ClaveDe(gDias).c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
        s.filas = sqlite3_column_int64(st, 0);
        if (desde)
            *desde = sqlite3_column_int64(st, 1);
        if (hasta)
            *hasta = sqlite3_column_int64(st, 2);
    }
    sqlite3_finalize(st);
    return s;
}

Suma CuentaYRango(sqlite3* db)
{
    long long desde = 0, hasta = 0;
    const long long filas = Cuenta(db, &desde, &hasta).filas;
    if (filas == 0)
        return {};
    if (hasta - desde + 1 > filas * 8)
        return PorIndice(db);
    Suma s;
    Rango(db, desde, hasta, s);
    return s;
}

// The first and last id of each day in the index; false when the month has none.
bool Extremos(sqlite3* db, long long& desde, long long& hasta)
{
    const std::string sql = std::string("SELECT id FROM Ventas WHERE ") + kClave + " = ?1 ORDER BY id ";
    sqlite3_stmt* primero = Preparar(db, sql + "ASC LIMIT 1");
    sqlite3_stmt* ultimo = Preparar(db, sql + "DESC LIMIT 1");
    bool hay = false;
    for (int d = 1; d <= gDias; ++d) {
        const std::string k = ClaveDe(d);
        sqlite3_bind_text(primero, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(primero) == SQLITE_ROW) {
            const long long v = sqlite3_column_int64(primero, 0);
            desde = hay ? std::min(desde, v) : v;
            hasta = hay ? hasta : v;
            hay = true;
        }
        sqlite3_reset(primero);
        sqlite3_bind_text(ultimo, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        if (hay && sqlite3_step(ultimo) == SQLITE_ROW)
            hasta = std::max(hasta, sqlite3_column_int64(ultimo, 0));
        sqlite3_reset(ultimo);
    }
    sqlite3_finalize(primero);
    sqlite3_finalize(ultimo);
    return hay;
}

bool Recorrer(sqlite3* db, long long desde, long long hasta)
{
    const double ancho = double(hasta) - double(desde) + 1;
    if (ancho <= 64 * 8)
        return true;
    sqlite3_stmt* m = Preparar(db, "SELECT fecha FROM Ventas WHERE id >= ?1 ORDER BY id LIMIT 1");
    int delMes = 0;
    for (int k = 0; k < 64; ++k) {
        sqlite3_bind_int64(m, 1, desde + (long long)(ancho * (2 * k + 1) / 128));
        if (sqlite3_step(m) == SQLITE_ROW && Dia(sqlite3_column_text(m, 0), sqlite3_column_bytes(m, 0)))
            ++delMes;
        sqlite3_reset(m);
    }
    sqlite3_finalize(m);
    return delMes * 8 >= 64;
}

Suma ExtremosYMuestra(sqlite3* db)
{
    long long desde = 0, hasta = 0;
    if (!Extremos(db, desde, hasta))
        return {};
    if (!Recorrer(db, desde, hasta))
        return PorIndice(db);
    Suma s;
    Rango(db, desde, hasta, s);
    return s;
}

Suma Paralelo4(sqlite3* db)
{
    long long desde = 0, hasta = 0;
    if (!Extremos(db, desde, hasta))
        return {};
    if (!Recorrer(db, desde, hasta))
        return PorIndice(db);
    const int hilos = 4;
    std::vector<Suma> partes(hilos);
    std::vector<std::thread> t;
    const long long paso = (hasta - desde + hilos) / hilos;
    for (int h = 0; h < hilos; ++h)
        t.emplace_back([&, h] {
            sqlite3* propia = Abrir();
            const long long a = desde + h * paso;
            Rango(propia, a, std::min(hasta, a + paso - 1), partes[h]);
            sqlite3_close(propia);
        });
    Suma s;
    for (int h = 0; h < hilos; ++h) {
        t[h].join();
        s += partes[h];
    }
    return s;
}

Suma Recorrido(sqlite3* db)
{
    Suma s;
    Sumar(Preparar(db, kColumnas), s);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "corvo_planes_mes <ventas.mdb> <year> <month> [rounds]\n");
        return 2;
    }
    gRuta = argv[1];
    gAnio = std::atoi(argv[2]);
    gMes = std::atoi(argv[3]);
    const int rondas = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    gDias = kDias[gMes - 1] + (gMes == 2 && gAnio % 4 == 0 && (gAnio % 100 != 0 || gAnio % 400 == 0) ? 1 : 0);
    const struct {
        const char* nombre;
        Suma (*leer)(sqlite3*);
        bool mapa;
    } planes[] = {
        {"indice", PorIndice, false},
        {"cuenta", [](sqlite3* db) { return Cuenta(db); }, false},
        {"cuenta+rango", CuentaYRango, false},
        {"extremos+muestra", ExtremosYMuestra, false},
        {"extremos+muestra mmap", ExtremosYMuestra, true},
        {"paralelo4", Paralelo4, false},
        {"recorrido", Recorrido, false},
    };
    for (const auto& p : planes) {
        gMapa = p.mapa;
        std::vector<double> ms;
        Suma s;
        for (int r = 0; r < rondas; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            sqlite3* db = Abrir();
            s = p.leer(db);
            sqlite3_close(db);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::vector<double> orden = ms;
        std::sort(orden.begin(), orden.end());
        std::printf("%-22s mediana %7.1f ms  rondas", p.nombre, orden[orden.size() / 2]);
        for (double x : ms)
            std::printf(" %.1f", x);
        std::printf("  | filas leidas %lld, cuentan %lld, centavos %lld\n", s.filas, s.cuentan, s.centavos);
        std::fflush(stdout);
    }
    return 0;
}

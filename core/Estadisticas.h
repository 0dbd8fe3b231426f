#pragma once
// The figures of the statistics chart: for a month of a year, one value per
// day of that month's real length, each the day's net sales: the totals of
// the "Contado" and "Credito" rows of table Ventas dated that day, less the
// totals of its "DevContado" and "NotaCredito" rows. Receipts move no sale.
// Amounts are read whatever symbol and separator they were stored with;
// an unreadable amount counts 0.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
class TrabajoEnSegundoPlano;

// Days of the month (28 or 29 for February by the year).
int DiasDelMes(int anio, int mes);

// What one row of Ventas adds to its day: +total, -total or 0 by its tipo.
double AporteDelDia(const QString& tipo, const QString& total);

// Reads the month's rows of Ventas and returns one value per day, index 0
// being day 1. The table's pending row is stored first; then the file is read
// on a worker thread through a read-only connection of its own while the
// windows go on (EnSegundoPlano: busy cursor, the user's input waits), in one
// pass over the month's id range (a long one in parts, read at once through
// connections of their own on threads of their own), or through the date
// index when the month's rows are few in that range. Inside a transaction it reads through the
// store's connection on the calling thread, so what the transaction wrote
// counts. A read that fails throws RuntimeError ("No se pudo leer la tabla
// Ventas: ...").
std::vector<double> VentasPorDia(int anio, int mes);

// The same read begun now and its values taken later: the windows go on
// meanwhile without a busy cursor, until valores() waits for what is left of
// it (as VentasPorDia waits) and returns them or throws its error. Inside a
// transaction it reads at once, on this thread. One dropped before its end is
// let go: it ends on its worker by itself.
class VentasPorDiaEnCurso {
public:
    VentasPorDiaEnCurso(int anio, int mes);
    ~VentasPorDiaEnCurso();
    VentasPorDiaEnCurso(const VentasPorDiaEnCurso&) = delete;
    VentasPorDiaEnCurso& operator=(const VentasPorDiaEnCurso&) = delete;

    bool terminada() const;
    std::vector<double> valores();

    struct Estado;

private:
    std::shared_ptr<Estado> m_estado;
    std::unique_ptr<TrabajoEnSegundoPlano> m_trabajo;
};

// For the tests: called on the thread that reads the month, with the read's
// connection, before the month's rows are read (terminada false) and once
// they are (true). Empty: nothing is called.
void ObservarLecturaDelMes(std::function<void(sqlite3* conexion, bool terminada)> observador);

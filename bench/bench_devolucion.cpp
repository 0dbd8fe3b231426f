// Return mode ("Devolución") and "Ocultar contado" on the statement of a
// customer with many movements, against the statement's own read in the same
// process.
//
// A copy of the data set (1,000,000 Ventas rows) gets one more customer with
// N movements of every kind a statement holds, in table order: per ten rows,
// three cash sales, one returned cash sale ("Factura contado (D)"), one cash
// return, three credit sales, one receipt and one credit note. Return mode
// takes out four rows of ten (the returned sales, returns, receipts and
// credit notes), "Ocultar contado" five (the cash sales and returns). Each
// round runs in a fresh process on that copy, the files in the page cache:
//   leer       the statement loaded (the window's own load, its read on the
//              worker thread) and painted;
//   devolucion "Devolución" clicked, to the list painted in return mode;
//   ocultar    after "Cancelar" and the statement loaded again, "Ocultar
//              contado" answered "Sí", to the list painted.
// The medians of the rounds are printed with the load average.
//
//   bench_devolucion [--movimientos=N] [--rondas=R]
#include "accounts/frmEstados.h"
#include "bench/fresh.h"
#include "bench/programa.h"
#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/forms/ListView.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"

#include <QApplication>
#include <QFile>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using bench::argumento;
using bench::cargaMedia;
using bench::mediana;

const char* const kCliente = "900001";

// The customer's movements, appended to the copy's sales file.
bool agregarMovimientos(const QString& carpeta, int n)
{
    sqlite3* db = nullptr;
    const QByteArray archivo = QFile::encodeName(carpeta + QStringLiteral("/Datos/ventas.mdb"));
    bool ok = sqlite3_open(archivo.constData(), &db) == SQLITE_OK;
    const QByteArray sql =
        "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + QByteArray::number(n - 1)
        + ") INSERT INTO Ventas(fecha, hora, idcliente, tipo, descripcion, total, numcomp) "
          "SELECT printf('%02d/%02d/%04d', 1 + i % 28, 1 + (i / 28) % 12, 2000 + i / 336), "
          "printf('%02d:%02d', 8 + i % 12, i % 60), '"
        + QByteArray(kCliente)
        + "', CASE i % 10 WHEN 0 THEN 'Contado' WHEN 1 THEN 'Contado' WHEN 2 THEN 'Contado' WHEN 3 THEN 'Contado' "
          "WHEN 4 THEN 'DevContado' WHEN 8 THEN 'Recibo' WHEN 9 THEN 'NotaCredito' ELSE 'Credito' END, "
          "CASE i % 10 WHEN 3 THEN 'Factura contado (D)' WHEN 4 THEN 'Devolución contado (01/01/2000 - 08:00)' "
          "WHEN 8 THEN 'Recibo' WHEN 9 THEN 'Nota de crédito (01/01/2000 - 08:00)' "
          "ELSE CASE WHEN i % 10 < 3 THEN 'Factura contado' ELSE 'Factura crédito' END END, "
          "printf('$ %d,%02d', 1 + i % 5000, i % 100), printf('0001-%08d', i) FROM s";
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "Could not add the movements: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// "Sí" to the question of "Ocultar contado"; any other message is printed.
struct Respuestas : MsgBoxResponder {
    int respond(const QString& text, int flags) override
    {
        if (text == QLatin1String("Desea ocultar las Facturas Contado de la lista?"))
            return vbYes;
        std::fprintf(stderr, "Message: %s\n", qPrintable(text));
        return MsgBoxCloseAnswer(flags);
    }
};

// ---- in the fresh process ----------------------------------------------------

int medir()
{
    frmBases::instance();
    frmEstados& f = frmEstados::instance();
    f.resize(1000, 700);
    f.Show();
    QApplication::processEvents();
    const QString id = QString::fromLatin1(kCliente);
    std::map<const char*, double> m;
    m["leer_ms"] = bench::ms([&] {
        f.CargarEstado(id, QStringLiteral("Cliente"));
        f.LVEstado->grab();
    });
    m["filas"] = f.LVEstado->ListItems().Count();
    m["devolucion_ms"] = bench::ms([&] {
        f.cmdDevolucion_Click();
        f.LVEstado->grab();
    });
    m["filas_devolucion"] = f.LVEstado->ListItems().Count();
    f.cmdCancelarDevolver_Click();   // (the picker's customer)
    f.CargarEstado(id, QStringLiteral("Cliente"));
    m["ocultar_ms"] = bench::ms([&] {
        f.cmdEliminar_Click();
        f.LVEstado->grab();
    });
    m["filas_ocultar"] = f.LVEstado->ListItems().Count();
    std::printf("resultado");
    for (const auto& [k, v] : m)
        std::printf(" %s=%.1f", k, v);
    std::printf("\n");
    frmEstados::unloadInstance();
    frmBases::unloadInstance();
    return 0;
}

// ---- the rounds ----------------------------------------------------------------

int rondas(const QStringList& args)
{
    const int n = argumento(args, QStringLiteral("--movimientos"), QStringLiteral("40000")).toInt();
    const int r = argumento(args, QStringLiteral("--rondas"), QStringLiteral("3")).toInt();
    const bench::PreparedCopy copia;
    if (!copia.isValid() || !agregarMovimientos(copia.folder(), n))
        return 1;
    const QByteArray cargaAntes = cargaMedia();
    std::map<QByteArray, std::vector<double>> valores;
    for (int i = 0; i < r; ++i) {
        copia.readIntoCache();
        int codigo = 0;
        const QByteArray salida = copia.run({QStringLiteral("--modo=medir")}, &codigo);
        if (codigo != 0 || !salida.contains("resultado")) {
            std::fprintf(stderr, "round %d failed (%d)\n", i + 1, codigo);
            return 1;
        }
        const QByteArray linea = salida.mid(salida.indexOf("resultado")).split('\n').first();
        std::fprintf(stderr, "round %d: %s\n", i + 1, linea.constData());
        for (const QByteArray& par : linea.split(' ').mid(1)) {
            const int igual = int(par.indexOf('='));
            valores[par.left(igual)].push_back(par.mid(igual + 1).toDouble());
        }
    }
    std::printf("Statement of %d movements, %d rounds (medians); load average %s before, %s after\n", n, r,
                cargaAntes.constData(), cargaMedia().constData());
    std::printf("  statement read and painted   %8.0f ms  (%.0f rows)\n", mediana(valores["leer_ms"]), mediana(valores["filas"]));
    std::printf("  \"Devolución\" to the list     %8.0f ms  (%.0f rows left)\n", mediana(valores["devolucion_ms"]),
                mediana(valores["filas_devolucion"]));
    std::printf("  \"Ocultar contado\" to the list %7.0f ms  (%.0f rows left)\n", mediana(valores["ocultar_ms"]),
                mediana(valores["filas_ocultar"]));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv, {"--movimientos", "--rondas", "--modo"});
    if (!programa.argumentosValidos())
        return 1;
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    Respuestas respuestas;
    setMsgBoxResponder(&respuestas);
    if (!bench::inFreshProcess())
        return rondas(programa.argumentos());
    return medir();
}

// The sale as the sale window stores it: RegistrarVenta (core/), the act its
// "Emitir" calls, a credit sale of three lines to a customer with a voucher
// number and a seller, told to the user as the window tells it. Each run is a child
// process with the data store open, as the running program has it, meeting a
// fault at the n-th write, sync, journal removal or folder sync of the store.
//
//   kill    killed there (SIGKILL);
//   errors  that operation fails with an input/output error, then with a
//           full disk.
// The program then starts again on the files (the shared rules: the store
// opens, every file passes the integrity check, no journal is left) and the
// sale is wholly stored or wholly absent: the sale row with every field of
// it, the stock of every article less its quantity, the customer's balance
// (as the account statement sums it) up by the sale's total; or none of
// these. What the user read must match: "La venta se realizó con exito." only
// when it is stored, "No se registró la venta..." only when it is not.
// The same sale again on files another tool left in WAL mode (the store's
// opening puts them back in its rollback-journal mode; in WAL mode each file
// commits on its own, so a kill between them could keep the stock change
// without the sale).
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include "core/Movimientos.h"
#include "core/RegistroVenta.h"
#include "data/Acto.h"
#include "data/Importe.h"
#include "data/Schema.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "faults/Faults.h"
#include "platform/db/Conexion.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"

namespace {

const char* const kDicho = "se registró la venta";

// The articles' stock before the sale, and the quantities sold.
const QStringList kStock{QStringLiteral("100"), QStringLiteral("40"), QStringLiteral("7")};
const QStringList kVendidas{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")};
const QStringList kStockDespues{QStringLiteral("97"), QStringLiteral("39"), QStringLiteral("5")};

VentaARegistrar venta()
{
    VentaARegistrar v;
    v.fecha = QStringLiteral("05/03/2024");
    v.hora = QStringLiteral("14:08");
    v.idCliente = QStringLiteral("1");
    v.tipo = QStringLiteral("Credito");
    v.descripcion = QStringLiteral("Factura crédito");
    v.subtotal = QStringLiteral("$ 100,00");
    v.iva = QStringLiteral("$ 21,00");
    v.total = QStringLiteral("$ 121,00");
    v.numComp = QStringLiteral("0003-00000042");
    v.idVendedor = QStringLiteral("2");
    for (int i = 0; i < kVendidas.size(); ++i)
        v.lineas.push_back({QString::number(i + 1), kVendidas[i]});
    return v;
}

// The new sale row as stored.
const QList<QPair<QString, QString>> kFila{
    {QStringLiteral("fecha"), QStringLiteral("05/03/2024")}, {QStringLiteral("hora"), QStringLiteral("14:08")},
    {QStringLiteral("idcliente"), QStringLiteral("1")},      {QStringLiteral("tipo"), QStringLiteral("Credito")},
    {QStringLiteral("descripcion"), QStringLiteral("Factura crédito")},
    {QStringLiteral("subtotal"), QStringLiteral("$ 100,00")}, {QStringLiteral("iva"), QStringLiteral("$ 21,00")},
    {QStringLiteral("total"), QStringLiteral("$ 121,00")},   {QStringLiteral("numcomp"), QStringLiteral("0003-00000042")},
    {QStringLiteral("idoperador"), QStringLiteral("2")},
};

// ---- in the child ----------------------------------------------------------

void abrir(const QString&, const QString&)
{
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    frmBases::instance();
}

// What "Emitir" does once the user confirmed: the act, then its message.
void correr(const QString&, const QString&)
{
    try {
        RegistrarVenta(venta());
        MsgBox("La venta se realizó con exito.", vbInformation);
    } catch (const RuntimeError& e) {
        MsgBox(Resultado::De(e).Texto(QString::fromUtf8(kDicho)), vbCritical);
    }
    frmBases::unloadInstance();
}

// ---- in the parent ---------------------------------------------------------

// A shop: three articles, two sellers, a customer who owes $ 30,00 (a credit
// sale and a receipt) and a cash sale of nobody.
void preparar(const QString& programa)
{
    const QString datos = programa + QStringLiteral("/Datos");
    QDir().mkpath(datos);
    Schema::createEmptyDatabases(datos);
    for (int i = 0; i < kStock.size(); ++i)
        TestData::insertRow(datos, QStringLiteral("Articulos"),
                            {{QStringLiteral("codigo"), QStringLiteral("A%1").arg(i + 1)},
                             {QStringLiteral("nombre"), QStringLiteral("Artículo %1").arg(i + 1)},
                             {QStringLiteral("stock"), kStock[i]}});
    TestData::insertRow(datos, QStringLiteral("Vendedores"), {{QStringLiteral("codigo"), QStringLiteral("V1")}, {QStringLiteral("nombre"), QStringLiteral("Ana")}});
    TestData::insertRow(datos, QStringLiteral("Vendedores"), {{QStringLiteral("codigo"), QStringLiteral("V2")}, {QStringLiteral("nombre"), QStringLiteral("Beto")}});
    TestData::insertRow(datos, QStringLiteral("Clientes"), {{QStringLiteral("codigo"), QStringLiteral("C1")}, {QStringLiteral("nombre"), QStringLiteral("Almacén")}});
    const auto movimiento = [&](const char* cliente, const char* tipo, const char* descripcion, const char* total) {
        TestData::insertRow(datos, QStringLiteral("Ventas"),
                            {{QStringLiteral("fecha"), QStringLiteral("01/03/2024")}, {QStringLiteral("hora"), QStringLiteral("09:00")},
                             {QStringLiteral("idcliente"), QString::fromLatin1(cliente)}, {QStringLiteral("tipo"), QString::fromLatin1(tipo)},
                             {QStringLiteral("descripcion"), QString::fromUtf8(descripcion)}, {QStringLiteral("total"), QString::fromLatin1(total)}});
    };
    movimiento("1", "Credito", "Factura crédito", "$ 50,00");
    movimiento("1", "Recibo", "Recibo", "$ 20,00");
    movimiento("0", "Contado", "Factura contado", "$ 15,00");
}

// The customer's balance in cents, as the account statement sums it: the
// Subtotal cell of each of the customer's movements.
long long saldo(const QList<QMap<QString, QString>>& ventas, const QString& idCliente)
{
    const EscritorImporte escribir;
    const QString cero = escribir(0);
    long long suma = 0;
    for (const auto& f : ventas)
        if (f.value(QStringLiteral("idcliente")) == idCliente)
            suma += CentavosGuardados(
                Cuentas::CeldasDe(Cuentas::TipoDe(f.value(QStringLiteral("tipo"))), f.value(QStringLiteral("total")).toUtf8(), escribir, cero)
                    .subtotal);
    return suma;
}

QStringList juzgar(const QString& programa, const Faults::Salida& s, int ventasAntes, long long saldoAntes)
{
    QStringList por;
    const QString datos = programa + QStringLiteral("/Datos");
    const auto ventas = TestData::readRows(datos, QStringLiteral("Ventas"));
    const auto arts = TestData::readRows(datos, QStringLiteral("Articulos"));

    // what the files hold of the sale: 0 none of it, 1 all of it, -1 a part
    QList<int> partes;
    if (ventas.size() == ventasAntes) {
        partes << 0;
    } else if (ventas.size() == ventasAntes + 1) {
        bool entera = true;
        for (const auto& [columna, valor] : kFila)
            if (ventas.last().value(columna) != valor) {
                entera = false;
                por << QStringLiteral("la fila de la venta tiene %1 = \"%2\"").arg(columna, ventas.last().value(columna));
            }
        partes << (entera ? 1 : -1);
    } else {
        por << QStringLiteral("%1 filas de venta nuevas").arg(ventas.size() - ventasAntes);
        partes << -1;
    }
    for (int i = 0; i < kStock.size(); ++i) {
        const QString stock = i < arts.size() ? arts[i].value(QStringLiteral("stock")) : QString();
        partes << (stock == kStock[i] ? 0 : stock == kStockDespues[i] ? 1 : -1);
        if (partes.last() < 0)
            por << QStringLiteral("stock del artículo %1: %2").arg(i + 1).arg(stock);
    }
    const long long saldoAhora = saldo(ventas, QStringLiteral("1"));
    partes << (saldoAhora == saldoAntes ? 0 : saldoAhora == saldoAntes + CentavosGuardados(venta().total) ? 1 : -1);
    if (partes.last() < 0)
        por << QStringLiteral("saldo del cliente: %1 centavos").arg(saldoAhora);

    const bool nada = partes.count(0) == partes.size(), toda = partes.count(1) == partes.size();
    if (!nada && !toda) {
        QStringList t;
        for (int p : partes)
            t << (p == 0 ? QStringLiteral("antes") : p == 1 ? QStringLiteral("después") : QStringLiteral("otro"));
        por << QStringLiteral("fila, stock de cada artículo y saldo: ") + t.join(QLatin1String(", "));
    }
    por += Faults::juzgarActo(s, QString::fromUtf8(kDicho), nada ? Faults::Disco::Nada : toda ? Faults::Disco::Todo : Faults::Disco::Parte);
    // the window's word of success, only for a sale stored whole
    const bool exito = s.mensajes.contains(QStringLiteral("La venta se realizó con exito."));
    if (exito && !toda)
        por << QStringLiteral("se dijo que la venta se realizó y no está guardada entera");
    if (!s.muerto && toda && !exito && Faults::dichoDe(s, QString::fromUtf8(kDicho)) == Faults::Dicho::Hecho)
        por << QStringLiteral("la venta se guardó y no se dijo");
    return por;
}

// Every database file of the program folder left in WAL mode, as another
// tool leaves it.
void aModoWal(const QString& programa)
{
    const QString datos = programa + QStringLiteral("/Datos");
    for (const DbFileDef& f : Schema::files()) {
        sqlite3* db = nullptr;
        if (Conexion::abrir(QFile::encodeName(Database::findFile(datos, f.fileName)), SQLITE_OPEN_READWRITE, &db) == SQLITE_OK)
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

// The sale through the mode's faults on the files of plantilla.
void correrVenta(const Faults::Entorno& entorno, const QString& plantilla, const QString& etiqueta, std::vector<Faults::Fila>& tabla)
{
    const auto ventas = TestData::readRows(plantilla + QStringLiteral("/Datos"), QStringLiteral("Ventas"));
    const long long saldoAntes = saldo(ventas, QStringLiteral("1"));

    // the reference run: the sale stored and told so; it counts the operations
    const QString ref = entorno.raiz + QStringLiteral("/ref-") + QFileInfo(plantilla).fileName();
    Faults::copiarArbol(plantilla, ref);
    const Faults::Salida r = Faults::correrActo(entorno, "venta", QStringLiteral("venta"), ref, Faults::Falla::Ninguna, 0);
    const QStringList malRef = Faults::revisarAlmacen(ref) + juzgar(ref, r, int(ventas.size()), saldoAntes);
    if (!malRef.isEmpty() || r.operaciones == 0 || !r.mensajes.contains(QStringLiteral("La venta se realizó con exito."))) {
        std::printf("  venta: el acto sin fallas no guardó la venta (%s / %s)\n", qPrintable(malRef.join(QLatin1String("; "))),
                    qPrintable(r.mensajes.join(QLatin1String(" / "))));
        tabla.push_back({etiqueta, QStringLiteral("-"), 1, 0, 1});
    } else {
        const auto filas = Faults::correrYJuzgar(entorno, "venta", "venta", etiqueta, plantilla, r.operaciones,
                                                 [&](const QString& mundo, const Faults::Salida& s) {
                                                     return juzgar(mundo, s, int(ventas.size()), saldoAntes);
                                                 });
        tabla.insert(tabla.end(), filas.begin(), filas.end());
    }
}

void ejecutar(const Faults::Entorno& entorno, std::vector<Faults::Fila>& tabla)
{
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    const QString plantilla = entorno.raiz + QStringLiteral("/plantilla");
    preparar(plantilla);
    correrVenta(entorno, plantilla, QStringLiteral("venta"), tabla);
    const QString enWal = entorno.raiz + QStringLiteral("/plantilla-wal");
    Faults::copiarArbol(plantilla, enWal);
    aModoWal(enWal);
    correrVenta(entorno, enWal, QStringLiteral("venta (archivos en WAL)"), tabla);
    Regional::setOverride(std::nullopt);
}

int hijo(const QStringList& a)
{
    return Faults::actoHijo(a, &correr, Faults::Capa::Almacen, &abrir);
}

const Faults::Grupo grupo{"venta", &ejecutar, &hijo};

}  // namespace

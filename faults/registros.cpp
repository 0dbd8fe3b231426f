// The acts that store rows through the data form, each run as the windows run
// it: the account window's receipt, credit note and cash return
// (core/Registro), a customer stored and deleted (data/Socios, data/Acto)
// and the options saves: the custom tax (core/RegistroOpciones) and a new
// category, VAT type and seller (GuardarFila, as the list pages store them).
// Each run is a child process with the data store open, as the running
// program has it, meeting a fault at the n-th write, sync, journal removal or
// folder sync of the store:
//
//   kill    killed there (SIGKILL);
//   errors  that operation fails with an input/output error, then with a
//           full disk.
// The program then starts again on the files (the shared rules: the store
// opens, every file passes the integrity check, no journal is left); the act
// is wholly stored or wholly absent, and what the user read (stored / not
// stored / uncertain, with its cause) matches the files.
#include <cstdio>
#include <functional>

#include <sqlite3.h>

#include <QDir>

#include "core/Registro.h"
#include "core/RegistroOpciones.h"
#include "data/Acto.h"
#include "data/Schema.h"
#include "data/Socios.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "faults/Faults.h"
#include "platform/db/Conexion.h"
#include "platform/db/Database.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"

namespace {

using Fila = QMap<QString, QString>;
using Filas = QList<Fila>;
using Faults::Disco;

struct Acto {
    const char* nombre;    // the act's name for the child and its folders
    const char* etiqueta;  // its row in the table
    const char* dicho;     // the act as the window names it: "se registró el recibo"
    std::function<Resultado()> hacer;
    std::function<Disco(const QString& datos)> mirar;
};

Filas filas(const QString& datos, const char* tabla)
{
    return TestData::readRows(datos, QString::fromLatin1(tabla));
}

// The rows whose column has that value.
Filas donde(const Filas& todas, const char* columna, const QString& valor)
{
    Filas r;
    for (const Fila& f : todas)
        if (f.value(QString::fromLatin1(columna)) == valor)
            r << f;
    return r;
}

// Whether the row holds every one of the values.
bool tiene(const Fila& f, const QList<QPair<const char*, QString>>& valores)
{
    for (const auto& [columna, valor] : valores)
        if (f.value(QString::fromLatin1(columna)) != valor)
            return false;
    return true;
}

// A new row written by the act: none, or one that holds all it wrote.
Disco filaNueva(const Filas& halladas, const QList<QPair<const char*, QString>>& valores)
{
    if (halladas.isEmpty())
        return Disco::Nada;
    return halladas.size() == 1 && tiene(halladas[0], valores) ? Disco::Todo : Disco::Parte;
}

Resultado resultadoDe(const std::function<void()>& acto)
{
    try {
        acto();
    } catch (const RuntimeError& e) {
        return Resultado::De(e);
    }
    return Resultado();
}

QStringList fichaCliente()
{
    QStringList v{QStringLiteral("C9"), QStringLiteral("Nuevo Cliente")};
    for (int i = 2; i < 14; ++i)
        v << QStringLiteral("dato %1").arg(i);
    return v;
}

// A return of the sale of that id, with the mark on it.
Disco devolucion(const QString& datos, const QString& idVenta, const char* tipo, const QString& marca)
{
    const Filas ventas = filas(datos, "Ventas");
    const Disco fila = filaNueva(donde(ventas, "tipo", QString::fromLatin1(tipo)),
                                 {{"idcliente", QStringLiteral("1")}, {"total", QStringLiteral("$ 50,00")}, {"iva", QStringLiteral("0")}});
    const Filas venta = donde(ventas, "id", idVenta);
    const bool marcada = venta.size() == 1 && venta[0].value(QStringLiteral("descripcion")) == marca;
    if (fila == Disco::Nada && !marcada)
        return Disco::Nada;
    return fila == Disco::Todo && marcada ? Disco::Todo : Disco::Parte;
}

Cuentas::Devolucion devolucionDe(bool notaCredito, const QString& idVenta)
{
    Cuentas::Devolucion d;
    d.notaCredito = notaCredito;
    d.fecha = QStringLiteral("15/03/2024");
    d.hora = QStringLiteral("10:00");
    d.fechaVenta = QStringLiteral("05/03/2024");
    d.horaVenta = QStringLiteral("14:30");
    d.idVenta = idVenta;
    d.idCliente = QStringLiteral("1");
    d.total = QStringLiteral("$ 50,00");
    return d;
}

const QList<QPair<const char*, QString>> kImpuestoNuevo{{"utilizar", QStringLiteral("Si")},
                                                         {"nombre", QStringLiteral("Municipal")},
                                                         {"porcentaje", QStringLiteral("5")},
                                                         {"sobreiva", QStringLiteral("Si")},
                                                         {"existeifiscal", QStringLiteral("Si")}};
const QList<QPair<const char*, QString>> kImpuestoViejo{{"utilizar", QStringLiteral("No")},
                                                         {"nombre", QStringLiteral("Tasa")},
                                                         {"porcentaje", QStringLiteral("3")},
                                                         {"sobreiva", QStringLiteral("No")},
                                                         {"existeifiscal", QStringLiteral("No")}};

// A new row of an options list page: code "N9" and its name column.
Acto paginaNueva(const char* nombre, const char* etiqueta, const char* dicho, Data frmBases::* tabla, BoundField frmBases::* codigo,
                 BoundField frmBases::* campoNombre, const char* tablaNombre, const char* columnaNombre)
{
    return {nombre, etiqueta, dicho,
            [=] {
                frmBases& b = frmBases::instance();
                return GuardarFila(b.*tabla, QString(), {{&(b.*codigo), QStringLiteral("N9")}, {&(b.*campoNombre), QStringLiteral("Nueve")}});
            },
            [=](const QString& d) {
                return filaNueva(donde(filas(d, tablaNombre), "codigo", QStringLiteral("N9")),
                                 {{columnaNombre, QStringLiteral("Nueve")}});
            }};
}

const std::vector<Acto>& actos()
{
    static const std::vector<Acto> a{
        {"recibo", "recibo", "se registró el recibo",
         [] {
             return resultadoDe([] {
                 Cuentas::RegistrarRecibo({QStringLiteral("15/03/2024"), QStringLiteral("10:00"), QStringLiteral("1"),
                                           QStringLiteral("$ 80,00")});
             });
         },
         [](const QString& d) {
             return filaNueva(donde(filas(d, "Ventas"), "tipo", QStringLiteral("Recibo")),
                              {{"idcliente", QStringLiteral("1")}, {"total", QStringLiteral("$ 80,00")},
                               {"descripcion", QStringLiteral("Recibo")}, {"fecha", QStringLiteral("15/03/2024")}});
         }},
        {"nota_credito", "nota de crédito", "se registró la nota de crédito",
         [] { return resultadoDe([] { Cuentas::RegistrarDevolucion(devolucionDe(true, QStringLiteral("2"))); }); },
         [](const QString& d) { return devolucion(d, QStringLiteral("2"), "NotaCredito", QStringLiteral("Factura crédito (D)")); }},
        {"devolucion", "devolución contado", "se registró la devolución",
         [] { return resultadoDe([] { Cuentas::RegistrarDevolucion(devolucionDe(false, QStringLiteral("1"))); }); },
         [](const QString& d) { return devolucion(d, QStringLiteral("1"), "DevContado", QStringLiteral("Factura contado (D)")); }},
        {"cliente_guardar", "cliente: guardar", "se guardó el cliente",
         [] { return GuardarSocio(FichaCliente(), QString(), fichaCliente()); },
         [](const QString& d) {
             const QStringList v = fichaCliente();
             return filaNueva(donde(filas(d, "Clientes"), "codigo", v[0]),
                              {{"nombre", v[1]}, {"nfiscal", v[2]}, {"provincia", v[8]}, {"webpage", v[13]}});
         }},
        {"cliente_eliminar", "cliente: eliminar", "se eliminó el cliente",
         [] { return EliminarFila(frmBases::instance().datClientes, QStringLiteral("1")); },
         [](const QString& d) {
             const Filas f = donde(filas(d, "Clientes"), "id", QStringLiteral("1"));
             if (f.isEmpty())
                 return Disco::Todo;
             return tiene(f[0], {{"codigo", QStringLiteral("C1")}, {"nombre", QStringLiteral("Almacén")}}) ? Disco::Nada
                                                                                                         : Disco::Parte;
         }},
        {"impuesto", "impuesto personalizado", "se guardó el impuesto personalizado",
         [] { return GuardarImpuesto({true, QStringLiteral("Municipal"), QStringLiteral("5"), true, true}); },
         [](const QString& d) {
             const Filas f = filas(d, "Impuesto");
             if (f.size() != 1)
                 return Disco::Parte;
             return tiene(f[0], kImpuestoNuevo) ? Disco::Todo : tiene(f[0], kImpuestoViejo) ? Disco::Nada : Disco::Parte;
         }},
        paginaNueva("categoria", "categoría", "se guardó la categoría", &frmBases::datCategorias, &frmBases::camCatCodigo,
                    &frmBases::camCatCategoria, "Categorias", "categoria"),
        paginaNueva("iva", "tipo de IVA", "se guardó el tipo de IVA", &frmBases::datIVA, &frmBases::camIVACodigo,
                    &frmBases::camIVATipo, "Iva", "tipo"),
        paginaNueva("vendedor", "vendedor", "se guardó el vendedor", &frmBases::datVendedores, &frmBases::camVenCodigo,
                    &frmBases::camVenNombre, "Vendedores", "nombre"),
    };
    return a;
}

// A program folder with a customer, a cash sale and a credit sale of that
// customer, and the custom tax as it was.
void preparar(const QString& programa)
{
    const QString datos = programa + QStringLiteral("/Datos");
    QDir().mkpath(datos);
    Schema::createEmptyDatabases(datos);
    TestData::insertRow(datos, QStringLiteral("Clientes"), {{QStringLiteral("codigo"), QStringLiteral("C1")}, {QStringLiteral("nombre"), QStringLiteral("Almacén")}});
    TestData::insertRow(datos, QStringLiteral("Ventas"),
                        {{QStringLiteral("fecha"), QStringLiteral("05/03/2024")}, {QStringLiteral("hora"), QStringLiteral("14:30")},
                         {QStringLiteral("idcliente"), QStringLiteral("0")}, {QStringLiteral("tipo"), QStringLiteral("Contado")},
                         {QStringLiteral("descripcion"), QStringLiteral("Factura contado")}, {QStringLiteral("total"), QStringLiteral("$ 50,00")}});
    TestData::insertRow(datos, QStringLiteral("Ventas"),
                        {{QStringLiteral("fecha"), QStringLiteral("05/03/2024")}, {QStringLiteral("hora"), QStringLiteral("14:30")},
                         {QStringLiteral("idcliente"), QStringLiteral("1")}, {QStringLiteral("tipo"), QStringLiteral("Credito")},
                         {QStringLiteral("descripcion"), QStringLiteral("Factura crédito")}, {QStringLiteral("total"), QStringLiteral("$ 50,00")}});
    sqlite3* h = nullptr;
    Conexion::abrir(Database::findFile(datos, QStringLiteral("config.mdb")).toUtf8(), SQLITE_OPEN_READWRITE, &h);
    sqlite3_exec(h, "UPDATE Impuesto SET utilizar = 'No', nombre = 'Tasa', porcentaje = '3', sobreiva = 'No', existeifiscal = 'No'",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// ---- in the child ----------------------------------------------------------

const Acto* actoDe(const QString& nombre)
{
    for (const Acto& a : actos())
        if (nombre == QLatin1String(a.nombre))
            return &a;
    return nullptr;
}

void abrir(const QString&, const QString&)
{
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    frmBases::instance();
}

// The act, then what its window tells when it was not done.
void correr(const QString& nombre, const QString&)
{
    if (const Acto* acto = actoDe(nombre)) {
        const Resultado r = acto->hacer();
        if (!r.Guardado())
            MsgBox(r.Texto(QString::fromUtf8(acto->dicho)), vbCritical);
    }
    frmBases::unloadInstance();
}

// ---- in the parent ---------------------------------------------------------

void ejecutar(const Faults::Entorno& entorno, std::vector<Faults::Fila>& tabla)
{
    const QString plantilla = entorno.raiz + QStringLiteral("/plantilla");
    preparar(plantilla);
    for (const Acto& acto : actos()) {
        // the reference run: the act done whole and told so; it counts the operations
        const QString ref = entorno.raiz + QStringLiteral("/ref-") + QString::fromLatin1(acto.nombre);
        Faults::copiarArbol(plantilla, ref);
        const Faults::Salida r = Faults::correrActo(entorno, "registros", QString::fromLatin1(acto.nombre), ref, Faults::Falla::Ninguna, 0);
        const Disco hecho = acto.mirar(ref + QStringLiteral("/Datos"));
        if (hecho != Disco::Todo || !r.mensajes.isEmpty() || r.operaciones == 0) {
            std::printf("  %s: el acto sin fallas no quedó hecho (%s)\n", acto.nombre, qPrintable(r.mensajes.join(QLatin1String(" / "))));
            tabla.push_back({QString::fromUtf8(acto.etiqueta), QStringLiteral("-"), 1, 0, 1});
            continue;
        }
        const auto filas = Faults::correrYJuzgar(entorno, "registros", acto.nombre, QString::fromUtf8(acto.etiqueta), plantilla,
                                                 r.operaciones, [&](const QString& mundo, const Faults::Salida& s) {
                                                     return Faults::juzgarActo(s, QString::fromUtf8(acto.dicho),
                                                                               acto.mirar(mundo + QStringLiteral("/Datos")));
                                                 });
        tabla.insert(tabla.end(), filas.begin(), filas.end());
    }
}

int hijo(const QStringList& a)
{
    return Faults::actoHijo(a, &correr, Faults::Capa::Almacen, &abrir);
}

const Faults::Grupo grupo{"registros", &ejecutar, &hijo};

}  // namespace

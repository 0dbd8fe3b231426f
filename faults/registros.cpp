// The acts that store rows through the data form, each run as the windows run
// it: the account window's receipt, credit note and cash return
// (core/Registro), a customer stored and deleted (data/Socios, data/Acto)
// and the options saves: the custom tax (core/RegistroOpciones) and a new
// category, VAT type and seller (GuardarFila, as the list pages store them).
//
//   kill    a child process runs the act and is killed (SIGKILL) at the n-th
//           write, sync, journal removal or folder sync, for every n; the
//           files are then opened as the program opens them: the act is
//           wholly stored or wholly absent, every file passes the integrity
//           check and no journal is left behind.
//   errors  the same operations fail in turn (input/output error, then disk
//           full) inside one process; what the user is told (stored / not
//           stored / uncertain, in Spanish) must match the files.
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <QDir>

#include "core/Registro.h"
#include "data/Acto.h"
#include "data/Schema.h"
#include "data/Socios.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "faults/Faults.h"
#include "platform/db/Database.h"
#include "platform/db/FaultVfs.h"
#include "platform/system/Avisos.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"
#include "core/RegistroOpciones.h"

namespace {

using Fila = QMap<QString, QString>;
using Filas = QList<Fila>;

// What the files hold of an act.
enum class Disco { Nada, Todo, Parte };

struct Acto {
    const char* nombre;
    const char* dicho;  // the act as the window names it: "se registró el recibo"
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
Acto paginaNueva(const char* nombre, const char* dicho, Data frmBases::* tabla, BoundField frmBases::* codigo,
                 BoundField frmBases::* campoNombre, const char* tablaNombre, const char* columnaNombre)
{
    return {nombre, dicho,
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
        {"recibo", "se registró el recibo",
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
        {"nota de crédito", "se registró la nota de crédito",
         [] { return resultadoDe([] { Cuentas::RegistrarDevolucion(devolucionDe(true, QStringLiteral("2"))); }); },
         [](const QString& d) { return devolucion(d, QStringLiteral("2"), "NotaCredito", QStringLiteral("Factura crédito (D)")); }},
        {"devolución contado", "se registró la devolución",
         [] { return resultadoDe([] { Cuentas::RegistrarDevolucion(devolucionDe(false, QStringLiteral("1"))); }); },
         [](const QString& d) { return devolucion(d, QStringLiteral("1"), "DevContado", QStringLiteral("Factura contado (D)")); }},
        {"cliente: guardar", "se guardó el cliente",
         [] { return GuardarSocio(FichaCliente(), QString(), fichaCliente()); },
         [](const QString& d) {
             const QStringList v = fichaCliente();
             return filaNueva(donde(filas(d, "Clientes"), "codigo", v[0]),
                              {{"nombre", v[1]}, {"nfiscal", v[2]}, {"provincia", v[8]}, {"webpage", v[13]}});
         }},
        {"cliente: eliminar", "se eliminó el cliente",
         [] { return EliminarFila(frmBases::instance().datClientes, QStringLiteral("1")); },
         [](const QString& d) {
             const Filas f = donde(filas(d, "Clientes"), "id", QStringLiteral("1"));
             if (f.isEmpty())
                 return Disco::Todo;
             return tiene(f[0], {{"codigo", QStringLiteral("C1")}, {"nombre", QStringLiteral("Almacén")}}) ? Disco::Nada
                                                                                                         : Disco::Parte;
         }},
        {"impuesto personalizado", "se guardó el impuesto personalizado",
         [] { return GuardarImpuesto({true, QStringLiteral("Municipal"), QStringLiteral("5"), true, true}); },
         [](const QString& d) {
             const Filas f = filas(d, "Impuesto");
             if (f.size() != 1)
                 return Disco::Parte;
             return tiene(f[0], kImpuestoNuevo) ? Disco::Todo : tiene(f[0], kImpuestoViejo) ? Disco::Nada : Disco::Parte;
         }},
        paginaNueva("categoría", "se guardó la categoría", &frmBases::datCategorias, &frmBases::camCatCodigo,
                    &frmBases::camCatCategoria, "Categorias", "categoria"),
        paginaNueva("tipo de IVA", "se guardó el tipo de IVA", &frmBases::datIVA, &frmBases::camIVACodigo,
                    &frmBases::camIVATipo, "Iva", "tipo"),
        paginaNueva("vendedor", "se guardó el vendedor", &frmBases::datVendedores, &frmBases::camVenCodigo,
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
    sqlite3_open(Database::findFile(datos, QStringLiteral("config.mdb")).toUtf8().constData(), &h);
    sqlite3_exec(h, "UPDATE Impuesto SET utilizar = 'No', nombre = 'Tasa', porcentaje = '3', sobreiva = 'No', existeifiscal = 'No'",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// The folder as the program finds it after the act: opened (the engine
// undoes a hot journal), then every file checked and the act looked at.
struct Revision {
    Disco disco = Disco::Nada;
    bool danado = false;
    int restos = 0;  // journals left beside the files
};

Revision revisar(const QString& programa, const Acto& acto)
{
    Revision r;
    const QString datos = programa + QStringLiteral("/Datos");
    {
        Database db;
        try {
            db.Open(datos, Schema::files(), Schema::tables());
        } catch (const RuntimeError&) {
            r.danado = true;
            return r;
        }
        db.Close();
    }
    for (const DbFileDef& f : Schema::files()) {
        sqlite3* h = nullptr;
        bool ok = false;
        if (sqlite3_open_v2(Database::findFile(datos, f.fileName).toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
            ok = sqlite3_step(st) == SQLITE_ROW && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        r.danado = r.danado || !ok;
    }
    for (const QString& f : QDir(datos).entryList(QDir::Files))
        if (f.contains(QLatin1String("-journal")) || f.contains(QLatin1String("-mj")))
            ++r.restos;
    r.disco = acto.mirar(datos);
    return r;
}

// The notices the data store gives while the act runs (its closing, say).
QStringList& avisos()
{
    static QStringList a;
    return a;
}

void recibirAviso(const QString& texto, TipoAviso)
{
    avisos() << texto;
}

// Runs the act on the folder's data store; with a fault armed at the n-th
// operation when n > 0. Returns what the act told.
Resultado correr(const QString& programa, const Acto& acto, int n, FaultVfs::Fault falla)
{
    ProgramFolder::setOverride(programa);
    Resultado r;
    try {
        frmBases::instance();
        FaultVfs::reset();
        if (n > 0)
            FaultVfs::arm(n, falla);
        r = acto.hacer();
        FaultVfs::disarm();
        frmBases::unloadInstance();
    } catch (const RuntimeError& e) {
        FaultVfs::disarm();
        r = Resultado::De(e);
        avisos() << e.Description();
    }
    ProgramFolder::setOverride(QString());
    return r;
}

int contarOperaciones(const QString& plantilla, const QString& programa, const Acto& acto)
{
    Faults::copiarCarpeta(plantilla + QStringLiteral("/Datos"), programa + QStringLiteral("/Datos"));
    ProgramFolder::setOverride(programa);
    frmBases::instance();
    FaultVfs::reset();
    acto.hacer();
    const int n = FaultVfs::count();
    frmBases::unloadInstance();
    ProgramFolder::setOverride(QString());
    return n;
}

const char* nombreDisco(Disco d)
{
    return d == Disco::Nada ? "nada" : d == Disco::Todo ? "todo" : "parte";
}

void matar(const Faults::Entorno& entorno, const QString& plantilla, const Acto& acto, std::vector<Faults::Fila>& tabla)
{
    const QString base = entorno.raiz + QLatin1Char('/') + QString::fromUtf8(acto.nombre).replace(QLatin1Char(' '), QLatin1Char('_'));
    const int ops = contarOperaciones(plantilla, base + QStringLiteral("_cuenta"), acto);
    Faults::Fila fila{QString::fromUtf8(acto.nombre), QStringLiteral("kill -9")};
    for (int k = 1; k <= ops; ++k) {
        const QString programa = base + QStringLiteral("_kill%1").arg(k);
        Faults::copiarCarpeta(plantilla + QStringLiteral("/Datos"), programa + QStringLiteral("/Datos"));
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            correr(programa, acto, k, FaultVfs::Fault::Kill);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ++fila.ejecuciones;
        const bool muerto = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        fila.inyectadas += muerto;
        const Revision r = revisar(programa, acto);
        // A run the kill did not reach proves nothing: it counts against the tool.
        const int v = (r.disco == Disco::Parte) + r.danado + r.restos + !muerto;
        fila.violaciones += v;
        if (v)
            std::printf("  %s, kill at %d: disco=%s dañado=%d restos=%d muerto=%d\n", acto.nombre, k, nombreDisco(r.disco),
                        r.danado, r.restos, muerto);
    }
    tabla.push_back(fila);
}

void fallar(const Faults::Entorno& entorno, const QString& plantilla, const Acto& acto, std::vector<Faults::Fila>& tabla)
{
    const QString base = entorno.raiz + QLatin1Char('/') + QString::fromUtf8(acto.nombre).replace(QLatin1Char(' '), QLatin1Char('_'));
    const int ops = contarOperaciones(plantilla, base + QStringLiteral("_cuenta"), acto);
    for (FaultVfs::Fault falla : {FaultVfs::Fault::Error, FaultVfs::Fault::DiskFull}) {
        Faults::Fila fila{QString::fromUtf8(acto.nombre), falla == FaultVfs::Fault::Error ? QStringLiteral("EIO") : QStringLiteral("ENOSPC")};
        int inciertos = 0;
        for (int k = 1; k <= ops; ++k) {
            const QString programa = base + QStringLiteral("_err%1_%2").arg(int(falla)).arg(k);
            Faults::copiarCarpeta(plantilla + QStringLiteral("/Datos"), programa + QStringLiteral("/Datos"));
            avisos().clear();
            const Resultado dicho = correr(programa, acto, k, falla);
            ++fila.ejecuciones;
            fila.inyectadas += FaultVfs::fired();
            inciertos += dicho.estado() == Resultado::Incierto;
            const Revision r = revisar(programa, acto);
            const bool falsoGuardado = dicho.estado() == Resultado::Hecho && r.disco != Disco::Todo;
            const bool falsoNoGuardado = dicho.estado() == Resultado::NoHecho && r.disco != Disco::Nada;
            // What the user reads: one Spanish sentence of the outcome, never the engine's text.
            const QString texto = dicho.Texto(QString::fromUtf8(acto.dicho));
            bool textoMalo = !dicho.Guardado() && (dicho.causa().isEmpty() || Faults::textoEnIngles(texto));
            for (const QString& a : avisos())
                textoMalo = textoMalo || Faults::textoEnIngles(a) || a.contains(QLatin1String("sin haberla iniciado"));
            const int v = falsoGuardado + falsoNoGuardado + (r.disco == Disco::Parte) + r.danado + textoMalo;
            fila.violaciones += v;
            if (v)
                std::printf("  %s, %s at %d: dicho=%d disco=%s dañado=%d \"%s\" %s\n", acto.nombre, qPrintable(fila.falla), k,
                            int(dicho.estado()), nombreDisco(r.disco), r.danado, qPrintable(texto),
                            qPrintable(avisos().join(QLatin1String(" | "))));
        }
        if (inciertos)
            std::printf("  %s, %s: %d runs told uncertain\n", acto.nombre, qPrintable(fila.falla), inciertos);
        tabla.push_back(fila);
    }
}

void ejecutar(const Faults::Entorno& entorno, std::vector<Faults::Fila>& tabla)
{
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    setReceptorAvisos(&recibirAviso);
    const QString plantilla = entorno.raiz + QStringLiteral("/plantilla");
    preparar(plantilla);
    for (const Acto& acto : actos()) {
        if (entorno.modo == Faults::Modo::Kill)
            matar(entorno, plantilla, acto, tabla);
        else
            fallar(entorno, plantilla, acto, tabla);
    }
    setReceptorAvisos(nullptr);
    Regional::setOverride(std::nullopt);
}

const Faults::Grupo grupo{"registros", &ejecutar};

}  // namespace

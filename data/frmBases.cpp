/*
 * Keeps a single, lazily created frmBases that, while loaded, owns the database store over the
 * program's data folder. Loading opens every schema table it can, connects each table's record set
 * (or the reason it has none) to its Data control, and then reads the regional separator and
 * currency symbol. Notices go in a fixed order: a finished or refused file replacement first, then
 * one critical list of the tables that failed, then any foreign objects. Unloading closes the
 * store and detaches every control. Transactions go straight through to the store.
 */
#include "data/frmBases.h"

#include <QDir>
#include <QMap>
#include <QSet>

#include "data/Schema.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Avisos.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/ReadAhead.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"

namespace {
// The loaded instance, or null when none is loaded; instance(), isLoaded and unloadInstance all go
// through it.
frmBases* g_instance = nullptr;
}

frmBases& frmBases::instance()
{
    if (!g_instance) {
        // The pointer is published before Form_Load, so a call to instance() made during loading
        // returns this object instead of starting a second load.
        auto* f = new frmBases();
        g_instance = f;
        try {
            f->Form_Load();
        } catch (...) {
            // On any failure the pointer is cleared before the delete and the same exception is
            // rethrown, for example 3008 from a locked file. isLoaded then reports false, and the
            // next instance() tries a fresh load.
            g_instance = nullptr;
            delete f;
            throw;
        }
    }
    return *g_instance;
}

bool frmBases::isLoaded()
{
    return g_instance != nullptr;
}

bool frmBases::unloadInstance()
{
    if (!g_instance)
        return true;
    // cancel starts at 0; only a nonzero value left by Form_Unload keeps the instance alive and
    // makes this return false.
    int cancel = 0;
    g_instance->Form_Unload(cancel);
    if (cancel)
        return false;
    // The pointer is cleared before the delete, so from here on isLoaded is false and the next
    // instance() builds and loads anew.
    frmBases* f = g_instance;
    g_instance = nullptr;
    delete f;
    return true;
}

frmBases::frmBases() = default;
frmBases::~frmBases() = default;

void frmBases::Form_Load()
{
    // The regional values are read only if AbrirBases returned; an exception skips them and
    // instance() discards the object.
    AbrirBases();
    LeerConfiguracionRegional();
}

void frmBases::Form_Unload(int& /*cancel*/)
{
    // A Close that throws, such as a pending write refused by a full disk, becomes a critical
    // notice instead of propagating. The unload still completes and the instance is destroyed.
    try {
        m_db.Close();
    } catch (const RuntimeError& e) {
        Avisar(QStringLiteral("No se pudieron guardar los últimos cambios: %1").arg(e.Description()), TipoAviso::Critico);
    }
    // Every control, Pagos included, is detached with a reason naming its RecordSource. A control
    // used after unloading then raises that text instead of touching a closed store.
    for (Data* d : {&datIVA, &datPagos, &datCategorias, &datCategorias2, &datArticulos, &datFactura, &datTicket,
                    &datImpuesto, &datVentas, &datVendedores, &datUsuarios, &datProveedores, &datClientes})
        d->setRecordset(nullptr, QStringLiteral("La tabla %1 no está disponible: las bases de datos están cerradas.").arg(d->RecordSource()));
}

Data* frmBases::dataFor(const QString& table)
{
    // The keys are schema table names, matched case-insensitively. Pagos has no entry, so it is
    // never connected, and an unknown name yields null, which AbrirBases skips.
    static const QList<QPair<QString, Data frmBases::*>> controls{
        {QStringLiteral("Iva"), &frmBases::datIVA},
        {QStringLiteral("Categorias"), &frmBases::datCategorias},
        {QStringLiteral("Categorias2"), &frmBases::datCategorias2},
        {QStringLiteral("Articulos"), &frmBases::datArticulos},
        {QStringLiteral("Factura"), &frmBases::datFactura},
        {QStringLiteral("Ticket"), &frmBases::datTicket},
        {QStringLiteral("Impuesto"), &frmBases::datImpuesto},
        {QStringLiteral("Ventas"), &frmBases::datVentas},
        {QStringLiteral("Vendedores"), &frmBases::datVendedores},
        {QStringLiteral("Usuarios"), &frmBases::datUsuarios},
        {QStringLiteral("Proveedores"), &frmBases::datProveedores},
        {QStringLiteral("Clientes"), &frmBases::datClientes},
    };
    for (const auto& c : controls)
        if (c.first.compare(table, Qt::CaseInsensitive) == 0)
            return &(this->*(c.second));
    return nullptr;
}

void frmBases::LeerAdelantado()
{
    QStringList nombres;
    for (const DbFileDef& f : Schema::files())
        nombres << f.fileName;
    // Once the store has the files open, only over its own descriptors.
    if (g_instance && g_instance->m_db.isOpen()) {
        g_instance->m_db.ReadAheadFiles(nombres);
        return;
    }
    // Before the store is open, each file is looked up in the Datos folder through
    // Database::findFile. A file that is not found returns an empty path and is left out, so a
    // missing database is simply not read ahead.
    const QString datos = ProgramFolder::path() + QLatin1String("/Datos");
    QStringList archivos;
    for (const QString& nombre : nombres) {
        const QString ruta = Database::findFile(datos, nombre);
        if (!ruta.isEmpty())
            archivos << ruta;
    }
    ReadAhead::Start(archivos);
}

void frmBases::LeerAdelantado(const Data& tabla) const
{
    // Only the file of the schema table whose name matches the control's RecordSource, ignoring
    // case, is read ahead; a RecordSource that matches no table reads nothing.
    for (const TableDef& t : Schema::tables())
        if (t.name.compare(tabla.RecordSource(), Qt::CaseInsensitive) == 0)
            m_db.ReadAheadFiles({t.file});
}

void frmBases::AbrirBases()
{
    RutaEmp = ProgramFolder::path() + QLatin1String("/Datos/");
    // Cleared first, so an Open that throws leaves no failures from an earlier opening behind.
    m_failures.clear();
    // An interrupted restore or emptying that the opening finished (or could
    // not) is told first.
    auto avisarReemplazo = [this] {
        const ReemplazoArchivos::Informe& r = m_db.reemplazo();
        if (const QString texto = r.texto(); !texto.isEmpty())
            Avisar(texto, r.grave() ? TipoAviso::Critico : TipoAviso::Informacion);
    };
    try {
        m_failures = m_db.Open(RutaEmp, Schema::files(), Schema::tables());
    } catch (const RuntimeError& e) {
        avisarReemplazo();
        // Only the exclusive-lock error is told here, as information; every other opening error
        // propagates without a notice from this method.
        if (e.Number() == DbErr::TableExclusive)
            Avisar(e.Description(), TipoAviso::Informacion);
        throw;
    }
    avisarReemplazo();
    avisarAjenos();

    for (const TableDef& t : Schema::tables()) {
        Data* d = dataFor(t.name);
        if (!d)
            continue;
        // A null record set means the table did not open. Its reason comes from the failures: a
        // file-level failure for ventas.mdb gives "La tabla Ventas no está disponible: no se pudo
        // abrir la base de datos ventas.mdb (no se encuentra el archivo)."
        Recordset* rs = m_db.recordset(t.name);
        QString whyNot;
        if (!rs) {
            // When several failures name the same table, the text of the last one wins; with no
            // matching failure whyNot stays empty.
            for (const Database::Failure& f : m_failures) {
                if (f.table != t.name)
                    continue;
                if (f.fileLevel)
                    whyNot = QStringLiteral("La tabla %1 no está disponible: no se pudo abrir la base de datos %2 (%3).")
                                 .arg(t.name, f.file, f.reason);
                else
                    whyNot = QStringLiteral("La tabla %1 no está disponible en la base de datos %2: %3.").arg(t.name, f.file, f.reason);
            }
        }
        d->setRecordset(rs, whyNot);
    }

    // All failures go into one critical notice, one line each. Failures without a table read "-
    // file: reason", and the others read "- Tabla T de file: reason".
    if (!m_failures.isEmpty()) {
        QStringList lines;
        for (const Database::Failure& f : m_failures) {
            if (f.table.isEmpty())
                lines << QStringLiteral("- %1: %2.").arg(f.file, f.reason);
            else
                lines << QStringLiteral("- Tabla %1 de %2: %3.").arg(f.table, f.file, f.reason);
        }
        Avisar(QStringLiteral("No se pudieron abrir algunas tablas de las bases de datos de la carpeta %1:\n%2\n\n"
                              "Los comandos que usan esas tablas no estarán disponibles.")
                   .arg(QDir::toNativeSeparators(QDir::cleanPath(RutaEmp)), lines.join(QLatin1Char('\n'))),
               TipoAviso::Critico);
    }
}

void frmBases::avisarAjenos()
{
    // What another tool added to a live file is never run nor used here
    // (the store's connections run with triggers and views off), but a
    // restore refuses it in a copy, so a backup that holds it is not saved:
    // the user hears it now, not on the day a backup is needed.
    QMap<QString, QStringList> porArchivo;
    // Foreign objects are grouped by file, so each file gets one notice that lists all of its
    // objects, joined by commas.
    for (const Database::Failure& f : m_db.foreignInOpenFiles(Schema::files(), Schema::tables(), m_failures))
        porArchivo[f.file] << f.reason;
    // Told once while the program runs: the store opens again after every
    // backup and restore, and the files then hold the same.
    static QSet<QString> dichos;
    for (auto it = porArchivo.cbegin(); it != porArchivo.cend(); ++it) {
        const QString texto = QStringLiteral("La base de datos %1 contiene elementos que el programa no crea en sus bases de datos (%2).\n"
                              "El programa no los usa ni los ejecuta, pero un respaldo que los contenga no se podría recuperar, "
                              "así que no se guardará ningún respaldo de ese archivo mientras los tenga.\n"
                              "Quítelos con la herramienta que los agregó.")
                                  .arg(QDir::toNativeSeparators(QDir(RutaEmp).filePath(it.key())), it.value().join(QLatin1String(", ")));
        if (!dichos.contains(texto)) {
            dichos.insert(texto);
            Avisar(texto, TipoAviso::Critico);
        }
    }
}

void frmBases::LeerConfiguracionRegional()
{
    // Only these two values are copied into the public fields that every window reads.
    const RegionalValues v = Regional::current();
    Reg_Decimal = v.decimalSeparator;
    Reg_Moneda = v.currencySymbol;
}

void frmBases::BeginTrans()
{
    m_db.BeginTrans();
}

void frmBases::CommitTrans()
{
    m_db.CommitTrans();
}

void frmBases::Rollback()
{
    m_db.Rollback();
}

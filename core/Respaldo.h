#pragma once
// The backup of the data files without widgets: what "Iniciar respaldo" of
// the backup window (backup/frmRespaldo) does, from the checks before it to
// the message after it, and the pieces its restore shares.
//
//   Respaldo::Pedido p{raiz, {true, true, true, true, true}, {false, true, false, false, false}};
//   const Respaldo::Resultado r = Respaldo::Respaldar(p, avance);
//   // the window: busy from avance.empieza on, back to idle a second later
//   // when r.empezado; shows r.mensaje with r.tipo, then r.avisos
//
// The act: the templates of the databases to empty are checked first; the
// data store is closed and every live database locked against other running
// copies of the program (BasesCerradas); hidden folders of backups cut off
// are removed; the copies are written into a hidden folder beside the dated
// one, checked (CopiaBases::Lote), and the folder takes its dated name in one
// rename; emptying starts only then. The store is opened again before the
// result is returned, after a failure as after a success; what its opening
// tells comes back in Resultado::avisos, for after the act's own message.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "core/CopiaBases.h"
#include "platform/system/Avisos.h"

class RuntimeError;

namespace Respaldo {

// The database files by index (0 config, 1 ventas, 2 articulos, 3 clientes,
// 4 proveedores), as a backup names them.
const QString& Archivo(int i);
QStringList Archivos();
// What the messages call each database ("configuración", "ventas"...).
const QString& NombreBase(int i);
// "No se puede vaciar la base de datos de <nombre>."
const QString& NoVaciar(int i);
// The index of a database file by its name (any folder, any letter case); -1
// for another file.
int IndiceDe(const QString& archivo);

// What the messages call the databases of these files, in their order.
QStringList NombresBases(const QStringList& archivos);
// The end of the message of a restore or an emptying (quien: "La
// recuperación", "El vaciado") that a failed rename stopped once it was
// decided: when it will be completed, and which databases wait for it.
QString SeCompletara(const QString& quien, const QStringList& pendientes);

// The data folder ("Datos" in the program folder) and its emptying templates ("Datos/Vacio").
QString CarpetaDatos();
QString CarpetaVacio();

// What went wrong with a copy, as one sentence: the file copied from, named
// with quien ("El archivo", "La plantilla"), or the folder written to.
QString Detalle(const RuntimeError& e, const QString& quien, const QString& carpetaDestino);

// Makes a folder that is not there, its parent's entry synced so that it
// lasts; 0 or the errno.
int CrearCarpeta(const QString& carpeta);

// At start: removes the hidden folders that backups cut off (killed, a
// power cut) left in the program's backup folder ("Respaldo") and in the
// folders of the backups noted as under way, where no running backup holds
// them, and tells the user (Avisar) which backups were not saved.
void QuitarRespaldosInterrumpidos();

// A notice of the data store held for after the act's message.
struct Aviso {
    QString texto;
    TipoAviso tipo;
};

// The data store closed and the live databases locked, for work on whole
// files: a restore or an emptying left pending is finished first (and told
// through Avisar), each live database is locked (another running copy makes
// it refuse, naming the file), and the copies left by a run cut off are
// removed. reabrir opens the store again; what its opening tells is held.
class BasesCerradas {
public:
    // True when the work may begin. Otherwise the store is open again and
    // rechazo is what to tell the user (empty when the store's own notice,
    // in avisos(), says it all: a replacement it could not finish).
    bool cerrar(QString* rechazo);
    void reabrir();
    const QList<Aviso>& avisos() const { return m_avisos; }

private:
    BloqueoBases m_bloqueo;
    QList<Aviso> m_avisos;
};

// The backup asked for: the folder it goes into (the page's text) and the
// boxes of each database.
struct Pedido {
    QString raiz;
    std::array<bool, 5> respaldar{};
    std::array<bool, 5> vaciar{};
};

// How the window follows the act.
struct Avance {
    // The files are locked and the act begins, into the dated folder named so.
    std::function<void(const QString& carpeta)> empieza;
    // The share of the backup's work done (copies and checks), 0 to 1; the
    // window repaints here. Called often while the act waits.
    std::function<void(double hecho)> progreso;
};

enum class Tipo { Informacion, Exclamacion, Critico };

// What happened, for the window to show.
struct Resultado {
    QString mensaje;  // empty: nothing of the act's own to tell
    Tipo tipo = Tipo::Informacion;
    bool empezado = false;        // Avance::empieza was called: the window goes back to idle
    bool ningunaMarcada = false;  // no database ticked: the first box takes the focus
    bool completo = false;        // the backup (and its emptying) done: the "Vaciar" boxes are cleared
    QList<Aviso> avisos;          // the data store's notices at its reopening, after mensaje
};

Resultado Respaldar(const Pedido& pedido, const Avance& avance);

}

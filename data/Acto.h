#pragma once
// The acts on the data store and the one way every window tells how an act
// ended. An act is one transaction over every database file (Transaccion):
// stored whole or not at all; whatever the store refused is rolled back and
// forgotten, so no later read or move stores it.
//
//   const Resultado r = GuardarFila(b.datIVA, idMostrado, {{&b.camIVACodigo, codigo}, {&b.camIVATipo, tipo}});
//   if (!r.Guardado())
//       MsgBox(r.Texto(QStringLiteral("se guardó el tipo de IVA")), vbCritical);
//
// What the user reads, the act named as it would be said when done
// ("se guardó el cliente", "se eliminó el artículo", "se registró la venta"):
//   not stored  "No se guardó el cliente: el disco está lleno."
//   uncertain   "No se pudo comprobar si se guardó el cliente: error de lectura o escritura en el disco.
//                Revise los datos antes de repetir la operación."
// A cause that is a sentence of its own (a table that did not open) follows
// "No se guardó el cliente." on a line of its own. Causes are the Spanish
// texts of the error catalogue (platform/system/Errores.h: CausaDelMotor...)
// that the data store's errors carry apart (RuntimeError::Cause).
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class BoundField;
class Data;
class RuntimeError;

class Resultado {
public:
    enum Estado { Hecho, NoHecho, Incierto };

    Resultado() = default;  // done
    // The outcome of an act that ended with this error: uncertain when the
    // store could not tell whether its commit is in (DbErr::CommitUncertain),
    // otherwise nothing of it was stored.
    static Resultado De(const RuntimeError& e);

    Estado estado() const { return m_estado; }
    bool Guardado() const { return m_estado == Hecho; }
    // Why it was not done (empty when it was).
    QString causa() const { return m_causa; }
    // What the user is told (empty when it was done).
    QString Texto(const QString& acto) const;

    // The id of the row an act stored (GuardarFila).
    QString id;

private:
    Estado m_estado = Hecho;
    QString m_causa;
    bool m_frase = false;  // the cause is a sentence of its own
};

// What the user is told when something that stores nothing fails (a list
// that cannot be read): "No se pudo cargar la lista de clientes: <causa>."
QString TextoNoSePudo(const RuntimeError& e, const QString& accion);

// Runs `acto` as one act (a transaction over frmBases::instance()) and tells
// how it ended; an error of the act is its outcome, never thrown.
Resultado EjecutarActo(const std::function<void()>& acto);

// The columns of a row and the texts to store in them.
using Valores = std::vector<std::pair<BoundField*, QString>>;

// Stores one row as one act: a new row when id is empty (the row begun with
// AddNew and not yet written, when there is one), otherwise the stored row of
// that id, which must still be there. The result carries the row's id.
Resultado GuardarFila(Data& tabla, const QString& id, const Valores& valores);

// Deletes the row of that id as one act; a row that is no longer there is
// deleted already.
Resultado EliminarFila(Data& tabla, const QString& id);

// Stands on the row whose id is `id` through the primary key (what the table
// had pending is stored first); false, and no row current, when there is none.
// The acts above find their row this way, and so do the windows.
bool SituarEnId(Data& tabla, const QString& id);

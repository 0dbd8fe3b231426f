/*
 * Turns the data store's errors into outcomes the windows can word, and runs each act inside one
 * transaction. EjecutarActo opens a Transaccion, runs the callback and confirms it; any
 * RuntimeError thrown on the way becomes a Resultado through Resultado::De instead of leaving the
 * call. GuardarFila and EliminarFila are callbacks for EjecutarActo that find their row with
 * SituarEnId, a seek on the primary key. Resultado::Texto then words the outcome with the act's
 * name.
 */
#include "data/Acto.h"

#include "data/Transaccion.h"
#include "platform/db/Data.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

Resultado Resultado::De(const RuntimeError& e)
{
    Resultado r;
    // Only CommitUncertain gives Incierto; every other error number, Locked for one, means nothing
    // was stored.
    r.m_estado = e.Number() == DbErr::CommitUncertain ? Incierto : NoHecho;
    r.m_causa = e.Cause();
    // With no separate cause, a not-stored outcome takes the whole description as its cause and
    // marks it a sentence, so Texto puts it on a line of its own; an uncertain outcome keeps the
    // empty cause and Texto words it without one.
    if (r.m_causa.isEmpty() && r.m_estado == NoHecho) {
        r.m_causa = e.Description();
        r.m_frase = true;
    }
    return r;
}

QString Resultado::Texto(const QString& acto) const
{
    switch (m_estado) {
    case Hecho:
        return QString();
    case NoHecho:
        // With acto "se guardó el cliente" and cause "el disco está lleno", the second form gives
        // "No se guardó el cliente: el disco está lleno."
        return m_frase ? QStringLiteral("No %1.\n%2").arg(acto, m_causa) : QStringLiteral("No %1: %2.").arg(acto, m_causa);
    case Incierto:
        break;
    }
    const QString revise = QStringLiteral("Revise los datos antes de repetir la operación.");
    if (m_causa.isEmpty())
        return QStringLiteral("No se pudo comprobar si %1.\n%2").arg(acto, revise);
    return QStringLiteral("No se pudo comprobar si %1: %2.\n%3").arg(acto, m_causa, revise);
}

QString TextoNoSePudo(const RuntimeError& e, const QString& accion)
{
    if (e.Cause().isEmpty())
        return QStringLiteral("No se pudo %1.\n%2").arg(accion, e.Description());
    return QStringLiteral("No se pudo %1: %2.").arg(accion, e.Cause());
}

Resultado EjecutarActo(const std::function<void()>& acto)
{
    try {
        Transaccion t;
        acto();
        // Confirmar is inside the try, so a failing commit, CommitUncertain included, also becomes
        // the outcome; an exception from acto skips it and t leaves the block unconfirmed.
        t.Confirmar();
    } catch (const RuntimeError& e) {
        return Resultado::De(e);
    }
    return Resultado();
}

Resultado GuardarFila(Data& tabla, const QString& id, const Valores& valores)
{
    QString guardada;
    Resultado r = EjecutarActo([&] {
        Recordset& rs = tabla.Recordset();
        // An empty id reuses a row a window has already begun with AddNew instead of starting a
        // second one.
        if (id.isEmpty()) {
            if (!rs.isNewRowBegun())
                rs.AddNew();
        } else if (!SituarEnId(tabla, id)) {
            // A stored row that is gone is refused as RecordDeleted, giving a not-stored outcome
            // with that cause.
            const QString causa = CausaRegistroEliminado();
            throw RuntimeError(DbErr::RecordDeleted, QStringLiteral("No se pudo guardar: %1.").arg(causa), causa);
        }
        for (const auto& [campo, texto] : valores)
            campo->setText(texto);
        // The id is read after the fields are set and before storePending; for a begun row it is
        // the id that row already shows.
        guardada = rs.Fields(QStringLiteral("id"));
        rs.storePending();
    });
    // Only a committed act reports the id; a failed one keeps it empty.
    if (r.Guardado())
        r.id = guardada;
    return r;
}

Resultado EliminarFila(Data& tabla, const QString& id)
{
    return EjecutarActo([&] {
        // A missing row deletes nothing and throws nothing, so deleting it again still ends done.
        if (SituarEnId(tabla, id))
            tabla.Recordset().Delete();
    });
}

bool SituarEnId(Data& tabla, const QString& id)
{
    Recordset& rs = tabla.Recordset();
    // Seek with "=" on the "primarykey" index; NoMatch then tells whether a row of that id was
    // found.
    rs.setIndex(QStringLiteral("primarykey"));
    rs.Seek(QStringLiteral("="), id);
    return !rs.NoMatch();
}

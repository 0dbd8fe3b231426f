#pragma once
// Reading every row of a table through its Data control, in stored (id)
// order, with the bound fields of frmBases reading the current row:
//
//   frmBases& b = frmBases::instance();
//   LeerFilas(b.datClientes, [&] {
//       lista.ListItems().Add(b.camCliCodigo.Text());
//   });
//
//   // stop early: return false from the callback
//   QString id;
//   LeerFilas(b.datVendedores, [&] {
//       if (b.camVenCodigo.Text() != codigo)
//           return true;             // go on
//       id = b.camVenId.Text();
//       return false;                // found: the row stays current
//   });
//
// Reading only the rows that meet some conditions on their columns (values
// are bound, never part of the statement), still in stored order, with the
// same bound fields; the whole table is back afterwards:
//
//   LeerFilasFiltradas(b.datVentas, {{"idcliente", Recordset::Condition::Equal, id}}, [&] {
//       saldo += ...b.camVentTotal.Text()...;
//   });
//   // only the columns used (a long list): the other fields cannot be read meanwhile
//   LeerFilasFiltradas(b.datVentas, {{"idcliente", ...}}, {&b.camVentFecha, &b.camVentTotal}, [&] { ... });
//
// Standing on one row by its id is SituarEnId (data/Acto.h), which the acts
// that store a row use too.
//
// An empty table calls nothing. When the callback returns false, the row it
// stopped on stays the record set's current row (write its bound fields to
// change it). Errors of the data store (a table that did not open, a read that
// fails) are RuntimeErrors and travel to the caller; the rows read before stay
// read.
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/db/Recordset.h"

class BoundField;
class Data;
class RuntimeError;

// The callback returns true to go on, false to stop on the current row.
void LeerFilasHasta(Data& tabla, const std::function<bool()>& fila);

// Same, for a callback that returns bool (stops on false) or nothing (reads all).
template <class F>
void LeerFilas(Data& tabla, F&& fila)
{
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
        LeerFilasHasta(tabla, [&] {
            fila();
            return true;
        });
    else
        LeerFilasHasta(tabla, [&] { return bool(fila()); });
}

// The rows that meet every condition (a filtered read of the record set),
// in stored order; fila is called on each. The filter is gone afterwards,
// also when the read or the callback fails.
void LeerFilasFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, const std::function<void()>& fila);
// The same, reading only the columns of these bound fields (and id): what a
// long list shows. Reading another field of a row raises an error.
void LeerFilasFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, std::initializer_list<const BoundField*> campos,
                        const std::function<void()>& fila);

// A long read of the columns of these bound fields (and nothing else) of the
// rows that meet every condition, in stored order, whose rows are read on a
// worker thread, through a read-only connection of its own to the table's
// file, while the windows go on (they paint and the timers tick, the busy
// cursor shows, keys and clicks wait: EnSegundoPlano,
// platform/system/Ocupado.h); the table's pending row is stored first. Inside
// a transaction it reads here, through the store's connection, so what the
// transaction wrote counts. The rows are handed to `fila` here, in their
// order, as they come: in turns of a few milliseconds between this thread's
// other events while the read goes on, the last ones when it is over. Each is
// the stored bytes (UTF-8) of the fields in the order given ("id" as its
// digits, a NULL as an empty text), valid during the call. The store stays
// this thread's meanwhile: a timer that uses it is served (a write waits for
// the read's turn to end: the turn ends by itself, and nothing in it waits for
// this thread). The worker reads in short turns,
// each its own read of the stored rows after the last one read, in id order,
// so that another copy's write (a sale at another till) gets in between: a
// row another copy stores meanwhile is listed when the read comes to its
// place (with a range among the conditions, only the rows that met them when
// the read began are listed), each row as it was stored when it was read.
// The worker copies each turn's rows and hands them over
// after the turn (Traspaso, core/Traspaso.h), and waits there, its lock given
// back, while this thread has a few blocks of rows still to make: what the
// read holds is bounded. A read that fails hands the rows read before it,
// then its error is thrown; an error of `fila` stops the read at its next
// turn and is thrown once the read is over. The program asked to end
// (FinPedido, platform/system/FinDelPrograma.h) stops the read: the rows not
// yet handed are dropped and it returns.
void LeerColumnasEnSegundoPlano(Data& tabla, const QList<Recordset::Condition>& condiciones,
                                std::initializer_list<const BoundField*> campos,
                                const std::function<void(const QByteArrayView* celdas)>& fila);

// A long list's rows made where they are read, in parts at once. What a
// part hands to this thread (the rows it made, for a list to adopt) runs
// here, in the order of the parts and, within a part, in the order handed.
using Entrega = std::function<void()>;
using Entregar = std::function<void(Entrega)>;

// One part's maker: it makes the rows of its part from their stored bytes and
// hands them on. It may run on a thread of its own: it touches no window and
// nothing this thread uses meanwhile (what it hands on does that, here). It
// is called after each read turn, the turn's lock given back, on the rows the
// turn copied: it may wait (for the windows' thread too) without holding up
// the store.
class FilasDeParte {
public:
    virtual ~FilasDeParte() = default;
    // A row read: the stored bytes of the fields, as LeerColumnasEnSegundoPlano hands them.
    virtual void fila(const QByteArrayView* celdas) = 0;
    // After the part's last row, also when its read failed: what it still holds goes on.
    virtual void fin() = 0;
};
using HacerFilasDeParte = std::function<std::unique_ptr<FilasDeParte>(int parte, int partes, const Entregar& entregar)>;

// The read of LeerColumnasEnSegundoPlano (the same rows, order, columns and
// turns, the windows going on meanwhile), for a read whose conditions are
// all equalities. When the read is long (PartesDeLectura of the rows that meet
// them, as a sample of their id range tells or a count when it tells none,
// each counted as eight rows read in order, up to the whole range), that range is split
// into that many stretches, each read through a connection of its own on a
// thread of its own, all at once, its rows made there by its part's maker
// and handed over in part order (Traspaso). Otherwise it is one part, read on
// a worker and made here. The makers are made here first, for part 0, 1, ...
// in turn. A part that fails ends the list there: what it handed on before
// runs, the later parts stop and what they made is dropped, and its error is
// thrown once every thread is over. An error of what runs here stops every
// part and is thrown. The program asked to end stops every part and drops
// what they made: it returns without fin() for the parts stopped.
void LeerColumnasEnPartes(Data& tabla, const QList<Recordset::Condition>& condiciones,
                          std::initializer_list<const BoundField*> campos, const HacerFilasDeParte& hacer);

// How many parts a read of so many rows is made in: one per 262,144 rows, up
// to four, no more than the processors this process may run on.
int PartesDeLectura(double filas);
// The processors this process may run on (its affinity; the machine's
// threads where the system does not tell).
int ProcesadoresDelProceso();
// The first id of part `parte` of `partes` of the ids from `desde`, `ancho`
// of them (any 64-bit ids: the sum is made without overflow).
qint64 InicioDeParte(qint64 desde, double ancho, int parte, int partes);
// For the tests: the rows of one part (262,144 unless set).
void FilasPorParteDeLaLectura(qint64 filas);
// Runs parte(0) ... parte(partes - 1) at once: the first here, each other on
// a thread of its own (one whose thread the system refuses runs here after
// the first); returns once every part has ended. parte throws nothing.
void EnPartesALaVez(int partes, const std::function<void(int parte)>& parte);

// Stands on the first row for which `es` is true; false (and no row
// guaranteed current) when none is.
template <class F>
bool BuscarFila(Data& tabla, F&& es)
{
    bool hallada = false;
    LeerFilasHasta(tabla, [&] {
        hallada = es();
        return !hallada;
    });
    return hallada;
}

// Tells the user that a list could not be loaded, once, in the words of every
// other failure ("No se pudo cargar la lista de clientes: <causa>."); a table
// that did not open at all was named at start-up and is not named again. It
// goes through Avisar (platform/system/Avisos.h): the program shows it as a
// critical message box.
void AvisarCargaFallida(const RuntimeError& e, const QString& lista);

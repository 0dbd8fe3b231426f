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
// the read to end: the read ends by itself). The worker reads in short turns,
// each its own read of the stored rows after the last one read, in id order,
// so that another copy's write (a sale at another till) gets in between: a
// row another copy stores meanwhile is listed when the read comes to its
// place (with a range among the conditions, only the rows that met them when
// the read began are listed), each row as it was stored when it was read.
// A read that fails hands
// the rows read before it, then its error is thrown; an error of `fila` stops
// the rows and is thrown once the read is over.
void LeerColumnasEnSegundoPlano(Data& tabla, const QList<Recordset::Condition>& condiciones,
                                std::initializer_list<const BoundField*> campos,
                                const std::function<void(const QByteArrayView* celdas)>& fila);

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

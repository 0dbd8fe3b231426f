#pragma once
// The account movements: every row of table Ventas is one movement of money,
// read the same way by the statement, the cash-sales list and the cash sheet.
//
//   tipo          Debe    Haber   Subtotal   sign in the cash sums
//   Credito       total   0       +total     +1 (its Haber, 0, in the cash sheet)
//   Contado       total   total   0          +1
//   Recibo        0       total   -total     +1
//   DevContado    total   total   0          -1  (money paid out)
//   NotaCredito   0       total   -total     0   (moves no cash)
//   anything else  (empty cells)             +1 (an empty cell adds nothing)
//
// Stored values that cannot be read never stop a load: an unreadable amount
// counts 0, an unreadable time counts "00:00", an unreadable date has no date
// key (the cash sheet leaves such a row out; the statement keeps it). An
// amount past the range of amounts (data/Importe.h) is refused with error 6:
// it is never counted as another.
#include <QByteArrayView>
#include <QColor>
#include <QString>

class EscritorImporte;

namespace Cuentas {

enum class Tipo { Credito, Contado, Recibo, DevContado, NotaCredito, Otro };

Tipo TipoDe(const QString& tipo);
Tipo TipoDe(QByteArrayView tipo);   // the stored bytes

// "yyyy/mm/dd" of a stored "dd/mm/yyyy" date; empty when it is no such date.
QString ClaveFecha(const QString& fecha);
// "HH:nn" of a stored time ("H:nn" and seconds read too); "00:00" when unreadable.
QString HoraDe(const QString& hora);

// The amount cells of a statement or cash-sheet row (Debe, Haber, Subtotal,
// as amount text; all empty for an unknown tipo) and the cell that carries a
// colour: 4 Debe, 5 Haber, 6 Subtotal (0 none).
struct Celdas {
    QString debe, haber, subtotal;
    int columnaColor = 0;
    QColor color;
};
// total is the stored amount (UTF-8), cero the writer's amount text of zero.
Celdas CeldasDe(Tipo tipo, QByteArrayView total, const EscritorImporte& escribir, const QString& cero);

// Colour of the detail cell by the description: purple for "Nota..." and
// "Devo...", brown for "Recibo..."; invalid (the list's own) otherwise.
QColor ColorDetalle(const QString& descripcion);

// The tag a list row keeps of its movement's kind: the stored tipo of a kind
// that does not simply add its amount to the cash sums (a cash return, a
// credit note); empty for every other kind, which adds (an empty tag reads
// as such). Most rows so carry no tag at all.
QString TagCaja(Tipo tipo);

// The sign of a movement's amount in the cash-sales total (its amount cell)
// and the cash-sheet balance (its Haber cell): -1, 0 or +1.
int SignoCaja(Tipo tipo);

}

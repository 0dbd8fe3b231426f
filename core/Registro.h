#pragma once
// The account window's business acts on table Ventas, without widgets: a
// receipt, and a return (cash return or credit note) with the mark of the
// returned sale, each stored in one transaction, all or nothing.
#include <QString>

namespace Cuentas {

struct Recibo {
    QString fecha;      // "dd/mm/yyyy"
    QString hora;       // "HH:nn"
    QString idCliente;
    QString total;      // amount text, as shown
};

// Stores the "Recibo" row. Throws RuntimeError with nothing stored.
void RegistrarRecibo(const Recibo& recibo);

struct Devolucion {
    bool notaCredito = false;  // false: a cash return
    QString fecha;             // of the return, "dd/mm/yyyy"
    QString hora;              // of the return, "HH:nn"
    QString fechaVenta;        // the returned sale's "Fecha" and "Hora" as listed
    QString horaVenta;
    QString idVenta;           // the returned sale's id
    QString idCliente;         // "0" for a return without customer
    QString total;             // amount text
};

enum class ResultadoDevolucion { Registrada, YaDevuelta };

// Stores the return row ("DevContado" or "NotaCredito", description
// "Devolución contado (<fecha> - <hora>)" or "Nota de crédito (...)") and
// marks the sale "Factura contado (D)" / "Factura crédito (D)", both in one
// transaction. A sale already marked (returned meanwhile, by this or another
// running copy) is not returned again: YaDevuelta, nothing stored. Throws
// RuntimeError with nothing stored when either write fails.
ResultadoDevolucion RegistrarDevolucion(const Devolucion& devolucion);

}

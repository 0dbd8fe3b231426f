#pragma once
// The sale's arithmetic, apart from the window: reading amount texts back,
// line amounts, the totals with VAT, the custom tax and the discount, and the
// rules of the quantity and discount boxes. The window feeds these functions
// the texts of its controls and writes the results back.
#include <QString>
#include <vector>

// The one row of table Impuesto, as its bound fields read.
struct ImpuestoVenta {
    QString utilizar;       // "Si": in use
    QString nombre;         // label text
    QString porcentaje;     // rate in percent
    QString sobreiva;       // "Si": on subtotal plus VAT
    QString existeifiscal;  // "Si": only with a fiscal id; "No": always
};

// One sale line as the totals read it: its "Subtotal" and "IVA" amount texts.
struct LineaImportes {
    QString subtotal;
    QString iva;
};

struct TotalesVenta {
    double subtotal = 0;        // S, unrounded sum of the line subtotals
    double iva = 0;             // V, unrounded sum of the line VAT
    double impuesto = 0;        // T, already rounded to cents (0 when it does not apply)
    double total = 0;           // S + V + T
    double conDescuento = 0;    // total less the discount
    bool impuestoVisible = false;   // the custom tax labels are shown
    bool impuestoAplica = false;    // the custom tax enters this sale
};

// Amount texts are read back with LeerImporteOCero (data/Importe.h).

// Custom tax rate: the regional reading of the text; unreadable counts as 0.
double LeerTasa(const QString& porcentaje);
// VAT rate of an article row's "IVA" cell ("21%", "10,5%"): read as the
// article window reads it, by the regional reading; empty or unreadable is 0.
double TasaDeCelda(const QString& celda);

// The discount percentage: the digits the text starts with, whatever follows
// ("15 %" and "15" both read 15; "" reads 0).
double LeerDescuento(const QString& texto);

// The discount box when it loses the focus: only its digits are kept (a paste
// may have brought anything), empty becomes "0", a value above 100 becomes
// "100"; the " %" is not added here.
QString NormalizarDescuento(const QString& texto);

// The discount box when it takes the focus: the " %" it shows is taken off.
QString QuitarSufijoDescuento(const QString& texto);

// The quantity box: a whole number of 1 to 9999 written in digits stays as it
// is (leading zeros included, "007"); anything else becomes "1".
QString NormalizarCantidad(const QString& texto);

// All figures of the totals frame, from the lines, the custom tax row, the
// customer's fiscal id and the discount text.
TotalesVenta CalcularTotalesVenta(const std::vector<LineaImportes>& lineas, const ImpuestoVenta& imp,
                                  const QString& ruc, const QString& descuento, const QString& moneda);

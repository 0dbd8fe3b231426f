#pragma once
// Printing on an invoice layout: the designer's test page (each shown field
// prints its placeholder caption) and a sale just emitted (each shown field
// prints the sale's value), both with the custom labels and the logo as placed.
//
// Texts print in Courier New 10 starting at the item's Left and Top (twips from
// the top left corner of the printable area); the logo prints at its picture's
// own size. Everything goes to the current printer; a printer failure raises
// RuntimeError 482 and the job is abandoned, nothing half printed.
#include <QString>

#include <vector>

#include "invoice_designer/DisenoFactura.h"

struct LineaVentaImpresa {
    QString codigo, articulo, pUnitario, cantidad, subtotal;
};

// The texts of a sale, as the sale window shows them.
struct VentaImpresa {
    QString idCliente;  // to look up the customer's code; empty or "0": no customer
    QString cliCodigo, cliNombre, cliIdFiscal, cliCFinal;
    QString nComprobante, tipoComprobante, fecha, hora;
    std::vector<LineaVentaImpresa> lineas;
    QString vendedor, descuento, subtotal, impuesto1, impuesto2, total, totalDesc;
};

// The test page: one document of one page.
void ImprimirPrueba(const DisenoFactura& diseno);

// The sale, each page with the whole layout and the next detail lines: as
// many as fit between each shown detail field and the first shown item below
// it (the bottom of the layout's page when there is none; at least one), and
// at most `lineasPorPagina` (no limit when it is 0 or less); the rest go on
// the next pages.
void ImprimirVenta(const DisenoFactura& diseno, const VentaImpresa& venta, int lineasPorPagina);

// After "Desea imprimir el ticket?": prints the sale on the current layout
// (the data store's Factura.rutafactura) with Factura.cantlineas lines a page,
// on the current printer. Every failure is told in a message; the sale itself
// is already stored and nothing here touches it.
void ImprimirVentaEnFacturaActual(VentaImpresa venta);

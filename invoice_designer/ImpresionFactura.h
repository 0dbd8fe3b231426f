#pragma once
// Printing on an invoice layout: the designer's test page (each shown field
// prints its placeholder caption) and a sale just emitted (each shown field
// prints the sale's value), both with the custom labels and the logo as placed.
//
// Each item prints within the box the designer draws for it (twips from the
// top left corner of the printable area): a field's or label's text in
// Courier New 10 on the item's first line, within its width (a custom label
// aligned in it as the designer shows it; a text too wide printed smaller,
// down to 6 points, and what still does not fit cut off), and the logo's
// picture where the designer shows it in the logo's box (CajaImagenLogo).
// Items print in the designer's stacking (DisenoFactura::orden): one in front
// on screen is printed after, so over, what it covers.
// Everything goes to the current printer; a printer failure raises
// RuntimeError 482 and the job is abandoned, nothing half printed.
#include <QString>

#include <functional>
#include <optional>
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
// many as fit between each shown detail field and the first shown item in
// their way (the bottom of the layout's page when there is none; at least
// one), and at most `lineasPorPagina` (no limit when it is 0 or less); the
// rest go on the next pages. An item is in the lines' way when it stands
// across the detail field and reaches below its first line; an item beside
// the detail (the totals next to it), a detail field of the same row placed
// a few pixels higher or lower, and an item above the detail that reaches
// over its first line at most are not.
void ImprimirVenta(const DisenoFactura& diseno, const VentaImpresa& venta, int lineasPorPagina);

// Keeps `diseno` as the layout at `ruta`, as the designer chose, opened or
// saved it: the sale prints on it while the data store's current layout is
// that path, whatever becomes of the file.
void RecordarFacturaActual(const QString& ruta, const DisenoFactura& diseno);

// The stacking of the layout kept for `ruta`, when one is kept for that path:
// the designer opens that layout with it, as the ticket prints it (the file
// does not hold it).
std::optional<OrdenItems> OrdenRecordado(const QString& ruta);

// After "Desea imprimir el ticket?": prints the sale on the current layout
// (the data store's Factura.rutafactura) with Factura.cantlineas lines a page,
// on the current printer. With no current layout (none opened or saved yet)
// it prints on the built-in one, which the designer shows then
// (DisenoFactura::Inicial). The layout is the one kept for that path; one not
// kept yet (the first print since the program started) is read off the
// windows' thread within the print server's time limit (LimiteEntrega) and
// kept. Every failure is told in a message; the sale itself is already
// stored and nothing here touches it.
void ImprimirVentaEnFacturaActual(VentaImpresa venta);

// Test seam: runs on the thread that reads a layout for a print, before it
// reads (a file that does not answer).
void setEsperaDeLecturaDeFactura(std::function<void()> espera);

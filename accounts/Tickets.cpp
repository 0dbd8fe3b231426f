/*
 * Prints one ticket from top to bottom in a single pass. It reads the five header lines and their
 * bold flags from the frmBases bound fields, then prints the printing date and time and an
 * optional customer line. A title and a dashed rule follow, and then one of two bodies: a
 * receipt's bold "Total" with its amount, or a voucher's date, time, detail and amount. The order
 * of the Print calls is the order of the lines on paper, and EndDoc closes the document inside the
 * job guard.
 */
#include "accounts/Tickets.h"

#include <cmath>

#include "data/frmBases.h"
#include "platform/print/Printer.h"
#include "platform/system/Clock.h"

void ImprimirTicket(const QString& titulo, const std::optional<QString>& cliente, const CuerpoTicket& cuerpo)
{
    frmBases& b = frmBases::instance();
    const BoundField* lineas[] = {&b.camTicLinea1, &b.camTicLinea2, &b.camTicLinea3, &b.camTicLinea4, &b.camTicLinea5};
    const BoundField* negritas[] = {&b.camTicN1, &b.camTicN2, &b.camTicN3, &b.camTicN4, &b.camTicN5};

    PrintJobGuard trabajo;
    PrinterObject& prn = Printer();
    prn.Print();
    prn.Print();
    prn.setFontName(QStringLiteral("Courier New"));
    prn.setFontSize(11);
    for (int k = 0; k < 5; ++k) {
        // Only an exact "S" makes the line bold; any other flag text, including lower case, prints
        // it plain.
        prn.setFontBold(negritas[k]->Text() == QLatin1String("S"));
        const QString texto = lineas[k]->Text();
        // centred on column 14; halves go to the even neighbour
        const int columna = 14 - int(std::nearbyint(double(texto.size()) / 2));
        prn.Print(Tab(columna), texto);
    }
    prn.Print();
    prn.setFontSize(8);
    const QDateTime ahora = Clock::now();
    const QString fecha = ahora.toString(QStringLiteral("dd/MM/yyyy"));
    // The time starts four columns after the date: a 10-character dd/MM/yyyy date puts it at
    // Tab(14).
    prn.Print(fecha, Tab(int(fecha.size()) + 4), ahora.toString(QStringLiteral("HH:mm")));
    prn.Print();
    if (cliente)
        prn.Print(QStringLiteral("Cliente    ") + *cliente);
    prn.setFontBold(false);
    prn.Print(titulo);
    prn.Print(QString(39, QLatin1Char('-')));
    if (cuerpo.esRecibo) {
        prn.setFontBold(true);
        // NoNewLine keeps "Total" on the line, so the amount that follows prints beside it.
        prn.Print(QStringLiteral("Total"), NoNewLine);
        prn.setFontBold(false);
        // The amount is right-aligned against the 39-column rule: an 8-character amount goes to
        // Tab(31).
        prn.Print(Tab(39 - int(cuerpo.importe.size())), cuerpo.importe);
        prn.Print();
        prn.Print();
    } else {
        prn.setFontBold(true);
        prn.Print(QStringLiteral("Fecha        Hora"));
        prn.setFontBold(false);
        prn.Print(cuerpo.fecha + QStringLiteral(" - ") + cuerpo.hora);
        prn.setFontBold(true);
        prn.Print(QStringLiteral("Detalle                          Total"));
        prn.setFontBold(false);
        // The detail is cut to 35 characters, and the amount is right-aligned to column 39 as on
        // the receipt.
        prn.Print(cuerpo.detalle.left(35), Tab(39 - int(cuerpo.importe.size())), cuerpo.importe);
        prn.Print();
    }
    prn.EndDoc();
}

#pragma once
// The receipt and the return voucher: one narrow ticket per print job on the
// current printer, 39 columns of Courier New 8 under the shop's five header
// lines (table Ticket, centred in Courier New 11, bold when their flag is "S").
//
//   ImprimirTicket("Recibo", "Bodega Sur", CuerpoTicket::recibo("$ 150,00"));
//   ImprimirTicket("Devolución Contado", std::nullopt,
//                  CuerpoTicket::comprobante("05/03/2024", "14:30", "Factura contado", "$ 50,00"));
//
// The date and time of printing come from the program's clock. A printer
// error raises RuntimeError 482 with the job abandoned.
#include <QString>
#include <optional>

struct CuerpoTicket {
    bool esRecibo = true;
    QString fecha, hora, detalle;  // the returned movement (voucher)
    QString importe;               // amount text

    static CuerpoTicket recibo(const QString& importe) { return {true, {}, {}, {}, importe}; }
    static CuerpoTicket comprobante(const QString& fecha, const QString& hora, const QString& detalle,
                                    const QString& importe)
    {
        return {false, fecha, hora, detalle, importe};
    }
};

void ImprimirTicket(const QString& titulo, const std::optional<QString>& cliente, const CuerpoTicket& cuerpo);

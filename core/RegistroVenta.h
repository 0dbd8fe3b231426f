#pragma once
// Storing a sale, apart from the window: the row of table Ventas and the new
// stock of every article sold, as one transaction (data/Transaccion.h).
//
//   VentaARegistrar v;
//   v.fecha = "14/12/2026"; v.hora = "10:05"; v.idCliente = "0"; ...
//   v.lineas = {{"17", "2"}, {"20", "1"}};        // article id, quantity
//   RegistrarVenta(v);                             // throws: nothing was stored
//
// The stock written is the stored stock less the quantity (so a sale made
// meanwhile from another running copy is kept), never the figure a window
// shows. A line whose article is no longer stored is skipped.
#include <QString>
#include <vector>

struct VentaARegistrar {
    QString fecha, hora;
    QString idCliente;       // "0": no customer
    QString tipo;            // "Contado" or "Credito"
    QString descripcion;     // "Factura contado" / "Factura crédito"
    QString subtotal, iva, total;   // amount texts as shown
    QString numComp;
    QString idVendedor;      // the seller's id; empty or no longer stored: no seller
    struct Linea {
        QString idArticulo;
        QString cantidad;
    };
    std::vector<Linea> lineas;
};

// Stores the sale; returns the new row's id. Any failure rolls everything back
// and throws RuntimeError.
QString RegistrarVenta(const VentaARegistrar& venta);

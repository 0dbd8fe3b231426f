#pragma once
// A business partner (customer or supplier) as it is stored: its table and
// the fields the windows show, in their order (code first, name second). The
// customer and supplier windows and the sale window's quick customer entry
// store partners through GuardarSocio, one act each.
//
//   const Resultado r = GuardarSocio(FichaCliente(), QString(), {codigo, nombre, ...});   // a new customer
#include <QString>
#include <QStringList>
#include <vector>

#include "data/Acto.h"

class BoundField;
class Data;
class frmBases;

struct FichaSocio {
    Data frmBases::* tabla;
    BoundField frmBases::* id;
    std::vector<BoundField frmBases::*> campos;
};

// Clientes: código, nombre, N. fiscal, Id. fiscal, documento, domicilio,
// población, C. postal, provincia, teléfonos 1 y 2, fax, e-mail, web.
const FichaSocio& FichaCliente();
// Proveedores: código, nombre, N. fiscal, Id. fiscal, dirección, teléfono, fax, e-mail.
const FichaSocio& FichaProveedor();

// Stores the partner of that id (a new one when id is empty) with one text
// per field of the card, in its order.
Resultado GuardarSocio(const FichaSocio& ficha, const QString& id, const QStringList& valores);

#pragma once
// The options window's acts on its one-row tables, without widgets: the
// custom tax and the ticket header, each stored whole or not at all.
#include <QString>
#include <array>

#include "data/Acto.h"

struct ImpuestoPersonalizado {
    bool usar = false;
    QString nombre;
    QString porcentaje;
    bool sobreIva = false;       // levied on the amount with VAT
    bool existeIFiscal = false;  // only for customers with a fiscal id
};

// Stores the five values of table Impuesto ("Si"/"No" for the flags).
Resultado GuardarImpuesto(const ImpuestoPersonalizado& impuesto);

struct EncabezadoTicket {
    std::array<QString, 5> lineas;
    std::array<bool, 5> negritas{};
};

// Stores the five lines and their bold marks ("S"/"N") of table Ticket.
Resultado GuardarEncabezado(const EncabezadoTicket& encabezado);

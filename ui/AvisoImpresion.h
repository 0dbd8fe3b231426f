#pragma once
// What the user reads when the print server did not take a job: which printer
// and why, and what stands stored whatever became of the print.
//
//   try {
//       ImprimirVenta(...);
//   } catch (const RuntimeError& e) {
//       if (!AvisarTrabajoNoEntregado(e, "el ticket", "La venta quedó registrada."))
//           MsgBox("Ha ocurrido un error en la impresión.", vbInformation);
//   }
//
// A refused job:
//   No se imprimió el ticket: la impresora "Tickets" no aceptó el trabajo (no acepta trabajos).
//   La venta quedó registrada.
// A server that did not answer within the time limit:
//   No se imprimió el ticket: la impresora "Tickets" no respondió en 20 segundos. Si vuelve a
//   responder, puede que el trabajo se imprima más tarde.
//   La venta quedó registrada.
// (the information icon, as the program's other print messages). Any other
// error shows nothing and gives false: the caller says what it says of it.
#include <QString>

#include <exception>

bool AvisarTrabajoNoEntregado(const std::exception& e, const QString& documento, const QString& registrado = QString());

#pragma once
// The run-time errors the program raises, one table of numbers and Spanish
// texts (Errores.cpp). Raise them by number; the text comes from the table:
//
//   throw Error(ErrNum::InvalidPropertyValue);        // 380 "El valor de la propiedad no es válido"
//   throw Error(ErrNum::PathNotFound, carpeta);       // the text, ": ", the detail
//
// The data layer's errors (platform/db/DbErrors.h) carry texts that name the
// table or file concerned and are raised there.
#include "platform/system/RuntimeError.h"

namespace ErrNum {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int InvalidPropertyValue = 380;
constexpr int IndexOutOfBounds = 35600;
constexpr int ElementNotFound = 35601;
}

// The table's text of an error number; "Error n" for a number not in it.
QString TextoError(int numero);

// The error with the table's text, and the detail after ": " when given.
RuntimeError Error(int numero, const QString& detalle = QString());

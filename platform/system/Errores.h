#pragma once
// The run-time errors the program raises, one table of numbers and Spanish
// texts (Errores.cpp). Raise them by number; the text comes from the table:
//
//   throw Error(ErrNum::InvalidPropertyValue);        // 380 "El valor de la propiedad no es válido"
//   throw Error(ErrNum::PathNotFound, carpeta);       // the text, ": ", the detail
//
// The causes of failed file operations (an errno value) and of failed calls
// of the database engine (its result code) are given in Spanish here too, so
// no English text of the system or the engine reaches the user:
//
//   throw ErrorDeArchivo(errno, ruta);   // 61 "No hay espacio suficiente en el disco: <ruta>"
//   "No se pudo abrir la base: " + CausaDelMotor(rc)
//
// The data layer's errors (platform/db/DbErrors.h) carry texts that name the
// table or file concerned and are raised there.
#include "platform/system/RuntimeError.h"

namespace ErrNum {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int DeviceIO = 57;
constexpr int DiskFull = 61;
constexpr int InvalidPropertyValue = 380;
constexpr int IndexOutOfBounds = 35600;
constexpr int ElementNotFound = 35601;
// A file was put in place complete, but the disk did not confirm that it
// will outlast a power cut (the folder's sync failed): neither stored nor lost.
constexpr int WriteUnconfirmed = 1001;
}

// The table's text of an error number; "Error n" for a number not in it.
QString TextoError(int numero);

// The error with the table's text, and the detail after ": " when given.
RuntimeError Error(int numero, const QString& detalle = QString());

// The Spanish cause of a failed file operation, to go inside a sentence:
// "no hay espacio suficiente en el disco".
QString CausaDeSistema(int errnum);

// The error of a failed file operation on archivo: 61 for a full disk, 57 for
// an input/output error, 76 for a missing folder or file, 75 otherwise; the
// text is the cause and the file ("No hay espacio suficiente en el disco:
// /media/usb/lista.xls").
RuntimeError ErrorDeArchivo(int errnum, const QString& archivo);

// The Spanish cause of a failed call of the database engine (its result
// code), to go inside a sentence: "el disco está lleno".
QString CausaDelMotor(int rc);

// The cause of a change or a deletion of a row that is no longer stored
// (another user deleted it), to go inside a sentence.
QString CausaRegistroEliminado();

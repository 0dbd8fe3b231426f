#pragma once
// Telling the user something from code that shows no window of its own (the
// data store names the tables it could not open). The receiver decides how:
// the program and the window tests show a message box (platform/forms/MsgBox.h:
// MostrarAvisosEnMsgBox); with none installed a notice goes to the error output.
#include <QString>

enum class TipoAviso { Informacion, Critico };
using ReceptorAvisos = void (*)(const QString& texto, TipoAviso tipo);

void Avisar(const QString& texto, TipoAviso tipo);
// The receiver from now on (null: the error output); returns the one before.
ReceptorAvisos setReceptorAvisos(ReceptorAvisos receptor);

#pragma once
// A short notice under a control, such as why a paste was cut or refused:
// a small pale window that takes no click and no key, so the click that
// comes next reaches what lies under it (a button the notice covers).
//
//   MostrarNota(caja, QStringLiteral("Se tomó solo el comienzo del texto..."));
//
// It goes at the next key or mouse press in the program, when its control's
// window stops being the active one or its control goes, or after ten
// seconds (more for a long text). One notice at a time: a new one replaces it.
#include <QString>

class QWidget;

void MostrarNota(QWidget* control, const QString& texto);
void OcultarNota();
// The text of the notice on show; empty when none shows.
QString TextoDeNota();
// The notice's window while it shows (tests look at where it stands).
QWidget* VentanaDeNota();

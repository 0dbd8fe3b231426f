#pragma once
// The folder chooser of the backup window.
#include <QString>
#include <functional>

class QWidget;

// Shows the folder dialog owned by owner (disabled meanwhile) with the title
// as its instruction, open at the folder `desde` (the nearest folder above it
// that exists, or the program's folder); returns the chosen folder ending
// with a separator, or an empty text when the user cancelled or chose a
// folder of the system (RechazarCarpetaDelSistema). It lists
// folders without reading any file (DialogoArchivos).
QString BuscarCarpeta(QWidget* owner, const QString& titulo, const QString& desde);

// True for a folder of the system's own, /proc, /sys or /dev or one inside
// them (through links too): no backup is kept there, and a read of one of
// their files may never end. The user is told so (which folder and why).
bool RechazarCarpetaDelSistema(const QString& ruta);

// Appends a separator unless the path is empty or already ends with one.
void AgregarBarra(QString& ruta);

// Test seam: answers BuscarCarpeta's dialog (the folder chosen, or empty for
// a cancel), told the title and the folder the dialog would open at. Null
// puts the real dialog back.
void setBuscarCarpetaResponder(std::function<QString(const QString& titulo, const QString& desde)> responder);

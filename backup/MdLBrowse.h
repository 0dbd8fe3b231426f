#pragma once
// The folder chooser of the backup window.
#include <QString>
#include <functional>

class QWidget;

// Shows the folder dialog owned by owner (disabled meanwhile) with the title
// as its instruction; returns the chosen folder ending with a separator, or
// an empty text when the user cancelled.
QString BuscarCarpeta(QWidget* owner, const QString& titulo);

// Appends a separator unless the path is empty or already ends with one.
void AgregarBarra(QString& ruta);

// Test seam: answers BuscarCarpeta's dialog (the folder chosen, or empty for
// a cancel). Null puts the real dialog back.
void setBuscarCarpetaResponder(std::function<QString(const QString& titulo)> responder);

#pragma once
// The program folder: the folder of the running executable, without a
// trailing separator. The data folder "Datos" and "resources" live under it.
#include <QString>

namespace ProgramFolder {

// The folder of the executable, or the override when one is set.
QString path();

// Test seam: make path() answer this folder; an empty text removes the override.
void setOverride(const QString& folder);

}

#pragma once
// Opens an address with the desktop's own program: a web address in the
// browser, a "mailto:" address as a new message. Only http(s) and mailto
// addresses and files of the program folder are opened (Shell::OpenUrl),
// never through a command line; a failure is not reported.
#include <QString>

namespace GetWeb {
void AbrirWeb(const QString& destino);
}

#pragma once
// The printed customer and supplier lists: the list on screen as a paged
// report in fixed character columns (code, name, fiscal name, fiscal id,
// phone), 50 rows on the first page and 51 on each later one, closed by the
// row count. Printed on the current printer, which the window's load has made
// the list printer.
#include <QString>

class ListView;
struct DisenoSocios;

// Prints the list as one job and sends it. Errors of the printer object
// (RuntimeError) travel to the caller; the job is then abandoned.
void ImprimirListadoSocios(const DisenoSocios& d, ListView& lista);

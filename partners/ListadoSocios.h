#pragma once
// The printed customer and supplier lists: the list on screen as a paged
// report in fixed character columns (code, name, fiscal name, fiscal id,
// phone), closed by the row count. Printed on the current printer, which the
// window's load has made the list printer.
#include "ui/ListadoImpreso.h"

struct DisenoSocios;

// The list's columns and texts for one of the two windows.
Listado ListadoSocios(const DisenoSocios& d);

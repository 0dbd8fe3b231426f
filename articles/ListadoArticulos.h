#pragma once
// The printed article list: code, name, stock and purchase price of the
// article list as it stands on screen, closed by the article count. Printed
// on the current printer, which the article window's load has made the list
// printer.
#include "ui/ListadoImpreso.h"

const Listado& ListadoArticulos();

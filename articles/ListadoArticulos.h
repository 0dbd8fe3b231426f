#pragma once
// The printed article list: title, page line, column heading and the rows of
// the article list as it stands on screen (code, name, stock and purchase
// price), 50 rows on the first page and 51 on each later one, closed by the
// article count. Printed on the current printer, which the article window's
// load has made the list printer.
#include <QString>
#include <vector>

class ListView;

struct FilaListado {
    QString codigo;
    QString nombre;
    QString stock;
    QString precio;   // purchase price as amount text
};

// The rows of the article list in the order shown.
std::vector<FilaListado> FilasDeLista(ListView& lista);

// Prints the list as one job and sends it. Errors of the printer object
// (RuntimeError) travel to the caller; the job is then abandoned, never left
// open.
void ImprimirListadoArticulos(const std::vector<FilaListado>& filas);

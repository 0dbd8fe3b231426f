#pragma once
// The benchmark data set: a program folder whose "Datos" holds the five
// databases filled with generated, repeatable rows (fixed seed):
//   Articulos 100,000, Clientes 20,000, Ventas 1,000,000 (cash and credit
//   sales, receipts), plus 3 Iva, 5 Vendedores, 20 Categorias and 50
//   Proveedores rows, and the single rows of Impuesto, Factura and Ticket;
//   Factura names the invoice layout facturas/ventas.ovf of the program folder
//   (the designer's first layout, 20 lines a page).
// Every value is text as the windows write it: dates "dd/mm/yyyy", times
// "HH:nn", amounts "$ 123,45", prices "15,00", ids as digits.
//
// Use:
//   const QString folder = bench::dataSetFolder();            // cached in /tmp
//   ProgramFolder::setOverride(folder);
//   frmBases::instance();                                     // opens it
// or, for a folder of your own:
//   bench::generateDataSet(folder, bench::Sizes{1000, 200, 10000});
#include <QString>

namespace bench {

struct Sizes {
    int articles = 100000;
    int customers = 20000;
    int ventas = 1000000;
};

// Replaces the databases in programFolder/Datos with a generated data set
// (the folder is created when missing). One transaction per file.
void generateDataSet(const QString& programFolder, const Sizes& sizes = Sizes{});

// A program folder holding the data set of these sizes, generated on first
// use and kept under the system's temporary folder for later runs.
QString dataSetFolder(const Sizes& sizes = Sizes{});

}

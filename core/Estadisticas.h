#pragma once
// The figures of the statistics chart: for a month of a year, one value per
// day of that month's real length, each the day's net sales: the totals of
// the "Contado" and "Credito" rows of table Ventas dated that day, less the
// totals of its "DevContado" and "NotaCredito" rows. Receipts move no sale.
// Amounts are read whatever symbol and separator they were stored with;
// an unreadable amount counts 0.
#include <QString>
#include <vector>

// Days of the month (28 or 29 for February by the year).
int DiasDelMes(int anio, int mes);

// What one row of Ventas adds to its day: +total, -total or 0 by its tipo.
double AporteDelDia(const QString& tipo, const QString& total);

// Reads the month's rows of Ventas through the data store (a filtered
// read on the date, so only that month's rows are read) and returns one
// value per day, index 0 being day 1.
std::vector<double> VentasPorDia(int anio, int mes);

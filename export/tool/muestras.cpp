// Sample exports of the six lists (not a test): writes <folder>/<list>.xls
// and <folder>/<list>.txt from small lists with accented texts, amounts and
// commas, for reading back in other spreadsheet programs.
//   exportar_muestras <folder>
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "platform/forms/ListView.h"
#include "export/Exportar.h"

using namespace Exportar;

namespace {

// Builds a throwaway list view with the given column count and rows, then writes the worksheet and
// the text export from the same Origen, so both files hold the same rows.
void exportar(const QString& carpeta, const QString& nombre, Lista lista, int columnas, const QList<QStringList>& filas,
              const QString& cliente = QString(), const QString& saldo = QString())
{
    ListView lv;
    // The headers are placeholders c0, c1… and each gets width 1000.
    for (int i = 0; i < columnas; ++i)
        lv.ColumnHeaders().Add(QStringLiteral("c%1").arg(i), 1000);
    for (const QStringList& f : filas) {
        // The first field becomes the item's text and the rest go to sub-items 1 onward, so {"C1",
        // "Ana", …} puts "C1" in column 0 and "Ana" in sub-item 1.
        ListItem* it = lv.ListItems().Add(f.value(0));
        for (int j = 1; j < f.size(); ++j)
            it->setSubItems(j, f[j]);
    }
    // cliente and saldo stay empty unless a list passes them: only estado gives both, while
    // contado and caja give only a balance.
    const Origen o{lista, &lv, cliente, saldo};
    EscribirHoja(carpeta + "/" + nombre + ".xls", o);
    EscribirTexto(carpeta + "/" + nombre + ".txt", o);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Without a folder argument it exits with 2 before writing anything.
    if (argc < 2) {
        std::fprintf(stderr, "uso: exportar_muestras <carpeta>\n");
        return 2;
    }
    const QString c = QString::fromLocal8Bit(argv[1]);
    // mkpath creates any missing parent folders; its result is not checked.
    QDir().mkpath(c);
    exportar(c, "clientes", Lista::Clientes, 6,
             {{"C1", "Ana", "", "20-1", "555", "1"}, {"C2", "José Núñez", "Núñez, José SA", "20-22", "011 4444", "2"}});
    exportar(c, "proveedores", Lista::Proveedores, 6, {{"P1", "Distribuidora Sur", "Sur SRL", "30-1", "555 1234", "1"}});
    exportar(c, "articulos", Lista::Articulos, 9,
             {{"A1", "Yerba 1 kg", "12", "$ 100,00", "$ 123,97", "$ 26,03", "$ 150,00", "Almacén", "1"},
              {"A2", "Café \"Especial\"", "0", "$ 50,00", "$ 60,00", "$ 12,60", "$ 72,60", "Almacén", "2"}});
    exportar(c, "contado", Lista::VentasContado, 7,
             {{"01/03/2024", "10:00", "Factura contado", "1", "$ 10,00", "9", "2024/03/01"},
              {"01/03/2024", "11:30", "Factura contado", "2", "$ 20,00", "10", "2024/03/01"},
              {"02/03/2024", "09:15", "Devolución contado", "3", "$ -5,00", "11", "2024/03/02"}},
             QString(), "$ 25,00");
    exportar(c, "estado", Lista::Estado, 8,
             {{"01/03/2024", "10:00", "Factura crédito", "5", "$ 10,00", "", "$ 10,00", "2024/03/01"},
              {"02/03/2024", "11:00", "Recibo", "6", "", "$ 4,00", "$ 6,00", "2024/03/02"}},
             "Ana Pérez", "$ 6,00");
    exportar(c, "caja", Lista::Caja, 9,
             {{"01/03/2024", "10:00", "Factura contado", "1", "$ 10,00", "", "$ 10,00", "9", "2024/03/01"}}, QString(),
             "$ 10,00");
    // Prints the folder so a caller can find the written files.
    std::printf("%s\n", qPrintable(c));
    return 0;
}

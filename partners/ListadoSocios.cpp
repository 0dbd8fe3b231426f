#include "partners/ListadoSocios.h"

#include "partners/VentanaSocios.h"
#include "platform/forms/ListView.h"
#include "platform/print/Printer.h"

namespace {

constexpr long long kFilasPagina = 51;

void Encabezado(PrinterObject& prn, const DisenoSocios& d, long long pagina, long long paginas)
{
    const QString titulo = QString::fromUtf8(d.tituloListado);
    prn.setFontName(QStringLiteral("Courier New"));
    prn.setFontSize(13);
    prn.setFontBold(true);
    prn.Print();
    prn.Print(Tab(d.tabTitulo), titulo);
    prn.Print(Tab(d.tabTitulo), QString(titulo.size(), QLatin1Char('-')));
    prn.setFontBold(false);
    prn.Print();
    prn.Print("Hoja    ", NoNewLine);
    prn.setFontBold(true);
    prn.Print(pagina, "de", paginas);
    prn.setFontBold(false);
    prn.Print();
    prn.setFontSize(10);
    prn.Print(QString(95, QLatin1Char('-')));
    prn.Print(QStringLiteral("  Código   Nombre                    Nombre Fiscal             Id. Fiscal            Teléfono"));
    prn.Print();
}

}  // namespace

void ImprimirListadoSocios(const DisenoSocios& d, ListView& lista)
{
    PrintJobGuard trabajo;  // a job cut short by an error is abandoned
    PrinterObject& prn = Printer();
    ListItemsCollection& filas = lista.ListItems();
    const long long n = filas.Count();
    const long long total = n + 1;
    const long long paginas = (total + kFilasPagina - 1) / kFilasPagina;

    long long desde = 1;
    for (long long p = 1; p <= paginas; ++p) {
        Encabezado(prn, d, p, paginas);
        for (long long i = desde + 1; i <= total; ++i) {
            ListItem* it = filas.Item(int(i - 1));
            const QString telefono = it->SubItems(4).left(15);
            prn.Print(Tab(3), it->Text(), Tab(12), it->SubItems(1).left(25), Tab(38), it->SubItems(2).left(25),
                      Tab(64), it->SubItems(3).left(14), Tab(93 - int(telefono.size())), telefono, NoNewLine);
            if (i % kFilasPagina == 0) {
                desde = i;
                break;
            }
        }
        if (p < paginas)
            prn.NewPage();
    }

    prn.setFontBold(true);
    prn.Print();
    prn.setFontSize(13);
    prn.Print();
    const QString cierre = QStringLiteral("Cantidad de %1: %2").arg(QString::fromUtf8(d.plural)).arg(n);
    prn.Print(Tab(71 - int(cierre.size())), cierre);
    prn.setFontBold(false);
    prn.EndDoc();
}

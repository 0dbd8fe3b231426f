#include "articles/ListadoArticulos.h"

#include "articles/ArticulosCalculo.h"
#include "platform/forms/ListView.h"
#include "platform/print/Printer.h"

std::vector<FilaListado> FilasDeLista(ListView& lista)
{
    std::vector<FilaListado> filas;
    const int n = lista.ListItems().Count();
    filas.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        ListItem* it = lista.ListItems().Item(i);
        filas.push_back({it->Text(), it->SubItems(1), it->SubItems(2), it->SubItems(3)});
    }
    return filas;
}

namespace {

// Tab column that makes a text end at column `fin`.
int AlinearDerecha(int fin, const QString& texto)
{
    return fin + 1 - int(texto.size());
}

void Encabezado(PrinterObject& prn, long long pagina, long long paginas)
{
    prn.setFontName(QStringLiteral("Courier New"));
    prn.setFontSize(13);
    prn.setFontBold(true);
    prn.Print();
    prn.Print(Tab(28), "LISTADO DE ARTICULOS");
    prn.Print(Tab(28), "--------------------");
    prn.setFontBold(false);
    prn.Print();
    prn.Print("Hoja    ", NoNewLine);
    prn.setFontBold(true);
    prn.Print(pagina, "de", paginas, NoNewLine);
    prn.setFontBold(false);
    prn.Print();
    prn.Print();
    prn.setFontSize(10);
    prn.Print(QString(95, QLatin1Char('-')));
    prn.Print(QStringLiteral("  Código       Artículo                                        Stock                   Precio"));
    prn.setFontBold(false);
    prn.Print();
}

}  // namespace

void ImprimirListadoArticulos(const std::vector<FilaListado>& filas)
{
    PrintJobGuard trabajo;  // a job cut short by an error is abandoned
    PrinterObject& prn = Printer();
    const long long n = static_cast<long long>(filas.size());
    const long long paginas = Articulos::PaginasListado(n);

    long long fila = 1;
    for (long long p = 1; p <= paginas; ++p) {
        Encabezado(prn, p, paginas);
        while (fila <= n) {
            const FilaListado& f = filas[size_t(fila - 1)];
            prn.Print(Tab(3), f.codigo, Tab(16), f.nombre,
                      Tab(AlinearDerecha(68, f.stock)), f.stock,
                      Tab(AlinearDerecha(93, f.precio)), f.precio, NoNewLine);
            const bool fin = Articulos::FinDePagina(fila);
            ++fila;
            if (fin)
                break;
        }
        if (p < paginas)
            prn.NewPage();
    }

    prn.setFontBold(true);
    prn.Print();
    prn.setFontSize(13);
    prn.Print();
    const QString cierre = QStringLiteral("Cantidad de artículos: ") + QString::number(n);
    prn.Print(Tab(AlinearDerecha(70, cierre)), cierre);
    prn.setFontBold(false);
    prn.EndDoc();
}

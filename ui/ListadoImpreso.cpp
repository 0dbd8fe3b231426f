/*
 * Prints a Listado, first reading the list's cells into rows, then printing the page headings and
 * rows on a worker inside one print job. ImprimirListado holds the job through PrintJobGuard and
 * calls EndDoc only when no end request was made. ImprimirListadoAvisando turns the exceptions
 * that reach it into one of two messages, and ComandoImprimirListado asks its question first.
 */
#include "ui/ListadoImpreso.h"

#include "ui/AvisoImpresion.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/print/Printer.h"
#include "platform/system/FinDelPrograma.h"
#include "platform/system/RuntimeError.h"

long long HojasListado(const Listado& listado, long long filas)
{
    const long long primera = listado.filasPrimeraHoja;
    // With 50 rows on the first page and 51 on later pages: 0 or 50 rows give 1 page, 51 rows give
    // 2, 101 give 2 and 102 give 3.
    if (filas <= primera)
        return 1;
    const long long resto = filas - primera;
    return 1 + (resto + listado.filasHoja - 1) / listado.filasHoja;
}

int TabDerecha(int fin, const QString& texto)
{
    // To end at column 20, "123" starts at column 18 and fills columns 18, 19 and 20.
    return fin + 1 - int(texto.size());
}

std::vector<QStringList> FilasParaListado(ListView& lista, const Listado& listado)
{
    std::vector<QStringList> filas;
    const int n = lista.ListItems().Count();
    filas.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        const ListItem* it = lista.ListItems().Item(i);
        QStringList celdas;
        celdas.reserve(qsizetype(listado.columnas.size()));
        for (const ColumnaListado& c : listado.columnas)
            celdas << it->cell(c.columna);
        filas.push_back(std::move(celdas));
    }
    return filas;
}

namespace {

void Encabezado(const Listado& l, PrinterObject& prn, long long hoja, long long hojas)
{
    prn.setFontName(QStringLiteral("Courier New"));
    prn.setFontSize(13);
    prn.setFontBold(true);
    prn.Print();
    prn.Print(Tab(l.tabTitulo), l.titulo);
    prn.Print(Tab(l.tabTitulo), QString(l.titulo.size(), QLatin1Char('-')));
    prn.setFontBold(false);
    prn.Print();
    if (l.antesDeHoja)
        l.antesDeHoja(prn);
    prn.Print("Hoja    ", NoNewLine);
    prn.setFontBold(true);
    prn.Print(hoja, "de", hojas, NoNewLine);
    prn.setFontBold(false);
    prn.Print();
    prn.Print();
    prn.setFontSize(10);
    prn.Print(QString(95, QLatin1Char('-')));
    prn.Print(l.encabezado);
    prn.setFontBold(false);
    prn.Print();
}

void Fila(const Listado& l, PrinterObject& prn, const QStringList& celdas)
{
    std::vector<PrintItem> items;
    items.reserve(l.columnas.size() * 2 + 1);
    for (size_t i = 0; i < l.columnas.size(); ++i) {
        const ColumnaListado& c = l.columnas[i];
        // A row with fewer cells than columns prints empty text in the remaining columns.
        QString texto = qsizetype(i) < celdas.size() ? celdas[qsizetype(i)] : QString();
        if (c.maximo > 0)
            texto = texto.left(c.maximo);
        items.push_back(Tab(c.alineacion == Alineacion::Derecha ? TabDerecha(c.tab, texto) : c.tab));
        items.push_back(texto);
    }
    if (!l.finDeFila)
        items.push_back(NoNewLine);
    prn.PrintItems(items);
}

}  // namespace

void ImprimirListado(const Listado& l, const std::vector<QStringList>& filas)
{
    PrintJobGuard trabajo;  // a job cut short by an error is abandoned
    PrinterObject& prn = Printer();
    const long long n = static_cast<long long>(filas.size());
    const long long hojas = HojasListado(l, n);

    // The pages are made on a worker while the windows go on (a long list
    // takes seconds); the job is handed over here once they are all made.
    // The program asked to end meanwhile stops them, and the job is abandoned.
    prn.ImprimirEnSegundoPlano([&] {
        long long fila = 0;
        for (long long hoja = 1; hoja <= hojas; ++hoja) {
            // The end request is checked once per page, so the worker stops at the next page
            // boundary.
            if (FinPedido())
                return;
            Encabezado(l, prn, hoja, hojas);
            // fila runs across pages, and the inner loop stops when the page is full or the rows
            // run out, so the last page may be short.
            const long long cabe = hoja == 1 ? l.filasPrimeraHoja : l.filasHoja;
            for (long long k = 0; k < cabe && fila < n; ++k, ++fila)
                Fila(l, prn, filas[size_t(fila)]);
            // No page break follows the last page, so the closing text lands on it.
            if (hoja < hojas)
                prn.NewPage();
        }

        prn.setFontBold(true);
        prn.Print();
        prn.setFontSize(13);
        prn.Print();
        const QString cierre = l.cierre ? l.cierre(n) : QString();
        prn.Print(Tab(TabDerecha(l.finCierre, cierre)), cierre);
        prn.setFontBold(false);
    });
    // This is checked again after the worker returns: an end request during any page leaves the
    // guard to abandon the job instead of EndDoc sending it.
    if (FinPedido())
        return;  // (the guard abandons the job)
    prn.EndDoc();
}

bool ImprimirListadoAvisando(ListView& lista, const Listado& listado, const AvisosListado& avisos)
{
    QString texto;
    bool sinImpresora = false;
    try {
        ImprimirListado(listado, FilasParaListado(lista, listado));
        // An end request that arrives after printing makes the result false, with no message.
        return !FinPedido();
    } catch (const RuntimeError& e) {
        if (AvisarTrabajoNoEntregado(e, QStringLiteral("el listado")))
            return false;
        // A 482 counts as "no printer" unless the flag is set and a device is current; with the
        // flag set and a device named, it takes the otroError path.
        sinImpresora = e.Number() == ErrNum::PrinterError
                       && !(avisos.fallaConImpresoraComoOtroError && !Printer().DeviceName().isEmpty());
        texto = e.Description();
    } catch (const std::exception& e) {
        texto = QString::fromLocal8Bit(e.what());
    }
    if (sinImpresora) {
        MsgBox(QStringLiteral("No se han encontrado impresoras instaladas."), vbInformation);
    } else {
        if (avisos.mostrarTextoError)
            MsgBox(texto, vbOKOnly);
        MsgBox(avisos.otroError, vbInformation);
    }
    return false;
}

bool ComandoImprimirListado(const QString& pregunta, ListView& lista, const Listado& listado,
                            const AvisosListado& avisos)
{
    // Only Yes prints; any other answer returns false and nothing is printed.
    if (MsgBox(pregunta, vbYesNo | vbQuestion | vbDefaultButton1) != vbYes)
        return false;
    return ImprimirListadoAvisando(lista, listado, avisos);
}

// Lists the installed printers and prints a two-page list through the printer
// object, on the printer named on the command line or on the current one.
//
//   corvo_printdemo            the system's default printer
//   corvo_printdemo PDF        the printer "PDF"
//
// A PDF queue to try it on (cups and printer-driver-cups-pdf; the PDF lands in
// ~/PDF). The pdftocairo renderer keeps the text of the PDF readable:
//   lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
//           -o pdftops-renderer-default=pdftocairo
//   lpadmin -d PDF
//   pdftotext -layout ~/PDF/<job>.pdf -
#include "platform/print/Printer.h"
#include "platform/system/RuntimeError.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    out << "Impresoras instaladas:\n";
    for (const InstalledPrinter& p : Printers())
        out << "  " << p.DeviceName() << (p.DeviceName() == Printer().DeviceName() ? "  (actual)" : "") << "\n";

    if (argc > 1) {
        const QString wanted = QString::fromLocal8Bit(argv[1]);
        for (const InstalledPrinter& p : Printers()) {
            if (p.DeviceName() == wanted) {
                SetCurrentPrinter(p);
                break;
            }
        }
    }

    try {
        PrintJobGuard job;
        auto& prn = Printer();
        const int pages = 2;
        const int rowsPerPage = 30;
        int row = 0;
        for (int page = 1; page <= pages; ++page) {
            prn.setFontName("Courier New");
            prn.setFontSize(13);
            prn.setFontBold(true);
            prn.Print();
            prn.Print(Tab(28), "LISTADO DE PRUEBA");
            prn.Print(Tab(28), "-----------------");
            prn.setFontBold(false);
            prn.Print();
            prn.Print("Hoja    ", NoNewLine);
            prn.setFontBold(true);
            prn.Print(page, "de", pages);
            prn.setFontBold(false);
            prn.Print();
            prn.setFontSize(10);
            prn.Print(QString(95, u'-'));
            prn.Print("  Código       Artículo                                        Stock                   Precio");
            prn.Print();
            for (int i = 0; i < rowsPerPage; ++i) {
                ++row;
                const QString code = QStringLiteral("A%1").arg(row, 3, 10, QLatin1Char('0'));
                const QString name = row % 7 == 0
                                         ? QStringLiteral("Artículo de nombre muy largo que llega hasta la columna del stock %1").arg(row)
                                         : QStringLiteral("Artículo %1").arg(row);
                const QString stock = QString::number(row * 3 - 20);
                const QString price = QStringLiteral("$ %1,50").arg(row * 11);
                prn.Print(Tab(3), code, Tab(16), name, Tab(69 - stock.size()), stock, Tab(94 - price.size()), price,
                          NoNewLine);
            }
            if (page < pages)
                prn.NewPage();
        }
        prn.setFontBold(true);
        prn.Print();
        prn.setFontSize(13);
        prn.Print();
        const QString closing = QStringLiteral("Cantidad de artículos: %1").arg(row);
        prn.Print(Tab(71 - closing.size()), closing);
        prn.setFontBold(false);
        prn.EndDoc();
        out << "Trabajo enviado a " << prn.DeviceName() << "\n";
    } catch (const RuntimeError& e) {
        out << "Error " << e.Number() << ": " << e.Description() << "\n";
        return 1;
    }
    return 0;
}

// Makes the help document: a PDF of the user guide written in Markdown.
//   corvo_ayuda <guide.md> <out.pdf>
// The PDF is written to a temporary name and renamed into place.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: corvo_ayuda <guia.md> <salida.pdf>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no se puede leer %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());

    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString tmp = out + QStringLiteral(".tmp");
    {
        QPdfWriter pdf(tmp);
        pdf.setTitle(QStringLiteral("Corvo: guía del usuario"));
        pdf.setCreator(QStringLiteral("Corvo"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setResolution(96);   // the document lays out at screen resolution

        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 11));
        doc.setDefaultStyleSheet(QStringLiteral("table { border-collapse: collapse; } td, th { padding: 4px; }"));
        doc.setMarkdown(markdown);
        doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
        // A paragraph that the foot of a page would split starts the next page
        // instead: the printing draws a split paragraph's last line above the
        // page's top once more, out of sight but in the text that search and
        // copy read. (Table rows are never split.)
        const qreal alto = doc.pageSize().height();
        for (bool movido = true; movido;) {
            movido = false;
            for (QTextBlock b = doc.begin(); b.isValid() && !movido; b = b.next()) {
                if (QTextCursor(b).currentFrame() != doc.rootFrame())
                    continue;
                const QRectF r = doc.documentLayout()->blockBoundingRect(b);
                if (r.height() >= alto || int(r.top() / alto) == int((r.bottom() - 1) / alto))
                    continue;
                QTextBlockFormat f;
                f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(b).mergeBlockFormat(f);
                movido = true;
            }
        }
        doc.print(&pdf);
    }
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "no se puede escribir %s\n", argv[2]);
        QFile::remove(tmp);
        return 1;
    }
    return 0;
}

#pragma once
// The print device of a real print queue. The document is kept until EndDoc
// and only then drawn with QPainter on a QPrinter and handed to the queue, so a
// document that is abandoned (KillDoc, or a job that failed half-way) never
// reaches the printer: the system's queues cannot take back a job once begun.
// It is drawn into a PDF file with the queue's page and handed over by the
// print system's own call (in the process, from the library the toolkit's
// printing support loaded) or else by its client `lp` (an argument list, no
// shell); either answer tells a taken job from a refused one (error 482).
// Where neither is at hand, the toolkit hands it over itself.
#include "platform/print/PrintDevice.h"

#include <QPageLayout>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

// One talk with the print server at a time: the toolkit's printing support is
// not made for several threads at once (the printer list is asked on a worker
// thread, jobs are handed over on another).
std::mutex& printServerMutex();

// Why the print server refused a job, by the status it answered (its
// protocol's, IPP: 0x0506 the queue does not accept jobs...), as the end of a
// Spanish sentence about the printer: "no acepta trabajos".
QString PorqueRechazoDelServidor(int estado);
// The status that the print system's client lp, run in the C locale, says in
// its error output ("lp: Destination "X" is not accepting jobs." 0x0506);
// 0x0400 (a bad request) when it says nothing known.
int EstadoDeLp(const QByteArray& salidaDeError);

// What the print system says of its queues: their names (an instance as
// "queue/instance") and the default one, by the print system's own call (the
// one the toolkit's list makes), which also says whether the server answered.
// The toolkit's printing support takes no part in it, so a question the
// server holds up holds nothing else (the next one included).
struct ColasDelSistema {
    enum Resultado {
        Respondio,       // the server's answer (none installed included)
        NoRespondio,     // it could not be reached, closed the connection, or its client gave up waiting
        SinBiblioteca,   // the print system's library is not at hand: ask the toolkit
    } resultado = SinBiblioteca;
    QStringList colas;
    QString predeterminada;
};
ColasDelSistema PreguntarColasAlSistema();

// A queue's page as the queue gave it: its layout and the part of it a job
// can print on, in twips.
struct PaginaCola {
    QPageLayout diseno;
    QSizeF imprimible;
};
// Asks each queue for its page and keeps the answers (a worker thread may
// ask: it is done with the printer list, and again whenever the list is
// asked again); the pages kept before are forgotten.
void RecordarPaginasDeColas(const QStringList& colas);
// The page kept for a queue, else asked of the queue now (and kept); none
// when the queue is not there.
std::optional<PaginaCola> PaginaDeCola(const QString& cola);

class QtPrintDevice : public PrintDevice {
public:
    explicit QtPrintDevice(const QString& printerName);

    QString deviceName() const override { return m_name; }
    QSizeF pageSize() const override;
    void beginDoc() override;
    void newPage() override;
    void drawText(double x, double y, const QString& text, const PrintFont& font) override;
    void drawPicture(const QRectF& box, const QImage& image) override;
    void endDoc() override;
    void abortDoc() noexcept override;

private:
    // (measured when drawn: the document is painted on a worker thread, where
    // the shared font measures are not read)
    struct Op {
        enum Kind { Text, Picture, NewPage } kind;
        double x = 0;
        double y = 0;  // of a text, its baseline
        QString text;
        PrintFont font;
        QImage image;
        QSizeF size;  // of a picture, in twips
    };
    void requireOpen() const;

    QString m_name;
    bool m_open = false;
    QSizeF m_pageSize;
    QPageLayout m_layout;  // the queue's page, when the document began
    std::vector<Op> m_ops;
};

#pragma once
// What the printer object draws on: a real print queue (QtPrintDevice) or, in
// tests, a recording device (RecordingPrintDevice). Positions are in twips from
// the top left corner of the page's printable area; y is the top of the text
// line, not its baseline.
//
// Any failure of the device (the queue cannot be opened, a page cannot be
// started, the job cannot be sent) is thrown as RuntimeError 482; the printer
// object then abandons the job. A job the print server did not take is a
// TrabajoNoEntregado, which says which printer and why.
#include "platform/system/RuntimeError.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

// A job the print server refused (the queue is not there, does not accept
// jobs...), or did not answer for within the time limit; when it did not
// answer, the job may still be printed if the server takes it later. Error
// 482; its Cause() names the printer and says why, as the end of a Spanish
// sentence: `la impresora "Tickets" no aceptó el trabajo (no acepta trabajos)`,
// `la impresora "Tickets" no respondió en 20 segundos`. A job never begun
// because the server did not say which printers it has, within the limit or
// at all (seconds 0: its client gave up, or it closed the connection):
// `el servidor de impresión "192.168.1.5:631" no respondió en 20 segundos`,
// `el servidor de impresión de este equipo no respondió`.
class TrabajoNoEntregado : public RuntimeError {
public:
    static TrabajoNoEntregado Rechazado(const QString& impresora, const QString& porque);
    static TrabajoNoEntregado SinRespuesta(const QString& impresora, int segundos);
    static TrabajoNoEntregado ServidorSinRespuesta(int segundos);
    bool sinRespuesta() const { return m_sinRespuesta; }

private:
    TrabajoNoEntregado(const QString& causa, bool sinRespuesta);
    bool m_sinRespuesta;
};

struct PrintFont {
    QString name = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;

    bool operator==(const PrintFont&) const = default;
};

// The family the system really has for a font name the windows ask for:
// "Courier New" is Liberation Mono (same metrics), "Arial" Liberation Sans,
// "Times New Roman" Liberation Serif; other names are used as they are.
QString resolvedFontFamily(const QString& name);

// A QFont for a print font at `pixelsPerPoint` device pixels per point.
QFont deviceFont(const PrintFont& font, double pixelsPerPoint);

// Measures of a print font, in twips (1/1440 inch, 20 per point).
struct CellMetrics {
    double cellWidth = 0;   // one character column (Tab, Spc)
    double lineHeight = 0;  // one line (ascent + descent)
    double ascent = 0;      // top of the line to the baseline
};
CellMetrics cellMetrics(const PrintFont& font);
// Width of a text in twips.
double textWidth(const PrintFont& font, const QString& text);

class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    virtual QString deviceName() const = 0;
    // Size of the printable area in twips.
    virtual QSizeF pageSize() const = 0;

    // A new document with its first page. beginDoc and endDoc may talk with
    // the print server: the printer object calls them on a worker thread,
    // while no other call reaches the device.
    virtual void beginDoc() = 0;
    virtual void newPage() = 0;
    virtual void drawText(double x, double y, const QString& text, const PrintFont& font) = 0;
    // A picture drawn into a box (twips), scaled to it.
    virtual void drawPicture(const QRectF& box, const QImage& image) = 0;
    // Sends the document to the printer.
    virtual void endDoc() = 0;
    // Abandons the document: nothing of it is printed. Never throws.
    virtual void abortDoc() noexcept = 0;
};

#pragma once
// The installed printers and the printer object.
//
// One current printer serves the whole program: at start it is the system's
// default printer (the first installed one when no default is set); a window's
// printer choice replaces it for every later job until the next choice.
//
//   for (const InstalledPrinter& p : Printers())
//       if (p.DeviceName() == nombre) { SetCurrentPrinter(p); break; }
//
// The printer object prints text in character columns of its current font,
// line by line, page by page:
//
//   PrintJobGuard job;                     // abandons the job if we leave early
//   auto& prn = Printer();
//   prn.setFontName("Courier New");
//   prn.setFontSize(13);
//   prn.setFontBold(true);
//   prn.Print();                           // an empty line
//   prn.Print(Tab(28), "LISTADO DE ARTICULOS");
//   prn.setFontBold(false);
//   prn.Print("Hoja    ", NoNewLine);      // ";" at the end: the line goes on
//   prn.setFontBold(true);
//   prn.Print(1, "de", 2);                 // "Hoja     1 de 2 "
//   prn.NewPage();
//   ...
//   prn.EndDoc();                          // sends the document
//
// Print items, printed one after the other with nothing between them:
//   - texts (QString, const char*): as they are;
//   - numbers (int, long long, double): a blank (or the minus sign), the plain
//     number text (CStr) and a blank: 1 prints " 1 ", -2 prints "-2 ";
//   - Tab(n): to column n of the current line (columns of the current font,
//     counted from 1; n below 1 counts as 1); when the print position has
//     already passed column n, to column n of the next line;
//   - Spc(n): n blank columns;
//   - NoNewLine, last: the line is not ended, the next Print goes on from here.
// Without NoNewLine the line ends after the items; Print() alone prints an
// empty line. A line that would not fit under the last one starts a new page.
//
// The document starts with the first thing printed and goes to the printer at
// EndDoc. KillDoc abandons it. Either way the printer object is back in the
// state it has at program start (the default font, no styles, top left
// corner), so every job starts alike whatever the one before it set. Any failure of the print device (and every use
// of the printer object when no printer is installed) throws RuntimeError 482;
// a device failure abandons the document first, so a failed job is never left
// open to mix with the next one. Errors of the caller's own between two prints
// are covered by PrintJobGuard.
//
// The talks with the print server (opening the document on its queue, handing
// the job over at EndDoc) run on a worker thread while the windows keep
// painting and the timers tick (EnSegundoPlano, platform/system/Ocupado.h):
// EndDoc returns once the server has taken the job, or throws when it refused
// it (TrabajoNoEntregado, platform/print/PrintDevice.h). Meanwhile the printer
// object takes no other job (error 482). A server that has not answered
// within 20 seconds (opening the job, or taking it) is left to answer when it
// will: the call throws TrabajoNoEntregado (no answer) and the printer object
// takes the next job at once, on a device of its own; whatever the server
// says later is dropped.
#include "platform/print/PrintDevice.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// One installed printer of the collection.
class InstalledPrinter {
public:
    explicit InstalledPrinter(QString deviceName) : m_deviceName(std::move(deviceName)) {}
    QString DeviceName() const { return m_deviceName; }

private:
    QString m_deviceName;
};

// The installed printers, in the system's order, as the print server gave
// them last; none before its first answer. Never waits: the server is asked
// on a thread of its own (PrefetchPrinters at start-up, or the first use),
// and its answer becomes the list once it comes; asked again only by
// RefreshPrinters or by a print that finds no printer. A question that
// fails (the server cannot be reached, closes the connection, or its client
// gives up waiting) is not an answer: the list stays as it was. A question
// the server never answers is left on its way, the program's end included
// (counted in PasosEnCamino, platform/system/Ocupado.h); it holds what it
// touches (shared pointers).
std::vector<InstalledPrinter> Printers();
// False while the server has not answered a question (the list is not known
// yet, as opposed to known and empty).
bool PrintersKnown();
// True when the last question for the list ended without an answer and no
// newer one is on its way: what ServidorSinRespuesta() says is so.
bool ListaSinRespuesta();

// Starts asking the print server for its printers on a worker thread and
// returns at once.
void PrefetchPrinters();
// Asks the print server again (a new question, whatever older one is still on
// its way: a server that came back answers it) and waits for its answer, at
// most the print server's time limit (20 seconds), the windows painting
// meanwhile with the busy cursor. False when it did not answer in time or the
// question failed: the list stays as it was, and ServidorSinRespuesta() says
// so to the user (never that no printer is installed).
bool RefreshPrinters();
// Which server did not answer, and within what time when the limit passed.
TrabajoNoEntregado ServidorSinRespuesta();

// Makes a printer the current one. A document still open on the previous
// printer is abandoned.
void SetCurrentPrinter(const InstalledPrinter& printer);
// The same by device name, compared exactly; false (and no change) when no
// installed printer has that name.
bool SetCurrentPrinter(const QString& deviceName);

class PrintItem {
public:
    enum class Kind { Text, Number, TabTo, Spaces, NoNewLine };

    PrintItem(const QString& text) : m_kind(Kind::Text), m_text(text) {}
    PrintItem(const char* text) : m_kind(Kind::Text), m_text(QString::fromUtf8(text)) {}
    PrintItem(int value) : m_kind(Kind::Number), m_number(value) {}
    PrintItem(long value) : m_kind(Kind::Number), m_number(static_cast<double>(value)) {}
    PrintItem(long long value) : m_kind(Kind::Number), m_number(static_cast<double>(value)) {}
    PrintItem(double value) : m_kind(Kind::Number), m_number(value) {}

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    double number() const { return m_number; }
    int count() const { return m_count; }

    static PrintItem make(Kind kind, int count)
    {
        PrintItem item{QString()};
        item.m_kind = kind;
        item.m_count = count;
        return item;
    }

private:
    Kind m_kind;
    QString m_text;
    double m_number = 0;
    int m_count = 0;
};

inline PrintItem Tab(int column) { return PrintItem::make(PrintItem::Kind::TabTo, column); }
inline PrintItem Spc(int count) { return PrintItem::make(PrintItem::Kind::Spaces, count); }
inline const PrintItem NoNewLine = PrintItem::make(PrintItem::Kind::NoNewLine, 0);

class PrinterObject {
public:
    PrinterObject();
    ~PrinterObject();
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    // Device name of the current printer; empty when none is installed.
    QString DeviceName() const;

    QString FontName() const { return m_font.name; }
    void setFontName(const QString& name);
    double FontSize() const { return m_font.size; }
    void setFontSize(double points);
    bool FontBold() const { return m_font.bold; }
    void setFontBold(bool on);
    bool FontItalic() const { return m_font.italic; }
    void setFontItalic(bool on);
    bool FontUnderline() const { return m_font.underline; }
    void setFontUnderline(bool on);
    bool FontStrikethru() const { return m_font.strikethru; }
    void setFontStrikethru(bool on);

    // Print position in twips from the top left corner of the printable area.
    double CurrentX() const { return m_x; }
    void setCurrentX(double twips);
    double CurrentY() const { return m_y; }
    void setCurrentY(double twips);

    // Page number of the open document (0 when none is open).
    int Page() const { return m_page; }
    bool DocOpen() const { return m_open; }

    template <class... Items>
    void Print(const Items&... items)
    {
        PrintItems({PrintItem(items)...});
    }
    void PrintItems(std::initializer_list<PrintItem> items);
    void PrintItems(const std::vector<PrintItem>& items);

    // A picture at its own size (one pixel = 15 twips) with its top left corner at x, y.
    void PaintPicture(const QImage& picture, double x, double y);
    // A picture scaled into a box (twips), at the device's resolution.
    void PaintPicture(const QImage& picture, const QRectF& box);

    void NewPage();
    // Opens the document when none is open (a talk with the print server,
    // within its time limit) and runs `paso`, which prints on this object, on
    // a worker thread while the windows go on (EnSegundoPlano: the busy
    // cursor, painting and timers; the user's keys and clicks wait until it
    // ends). Meanwhile the printer object is the step's alone: used from any
    // other thread it is busy (error 482), KillDoc there does nothing and a
    // printer chosen there is refused. The step's error reaches the caller;
    // the document stays open either way, for EndDoc (or KillDoc) on the
    // caller's thread: the step itself ends no document.
    void ImprimirEnSegundoPlano(const std::function<void()>& paso);
    void EndDoc();
    // Abandons the open document, if any. Never throws.
    void KillDoc() noexcept;

    // Used by SetCurrentPrinter and the backend seam.
    void attach(std::unique_ptr<PrintDevice> device, const QString& name);

private:
    void resolve() const;
    PrintDevice& device();
    void ensureDoc();
    void newLine();
    void outputText(const QString& text);
    void pageBreakIfFull();
    void startState() noexcept;
    // Lent to a step of ImprimirEnSegundoPlano and called from elsewhere.
    bool ajeno() const;
    // Runs a talk with the print server on a worker thread, the windows going
    // on, within the time limit.
    void entregar(std::function<void()> paso);
    template <class F>
    void guarded(F&& f);

    // shared with a hand-off in progress: a printer chosen meanwhile does not
    // take the device from under it
    mutable std::shared_ptr<PrintDevice> m_device;
    mutable QString m_name;
    mutable bool m_resolved = false;
    PrintFont m_font;
    double m_pageHeight = 0;
    double m_x = 0;
    double m_y = 0;
    bool m_open = false;
    bool m_busy = false;  // a document is being opened or handed over
    bool m_prestado = false;  // a step of ImprimirEnSegundoPlano prints on it
    int m_page = 0;
};

// The current printer.
PrinterObject& Printer();

// Abandons whatever document is still open on the current printer when the
// scope ends (a job left by an error); after EndDoc it does nothing.
class PrintJobGuard {
public:
    PrintJobGuard() = default;
    ~PrintJobGuard() { Printer().KillDoc(); }
    PrintJobGuard(const PrintJobGuard&) = delete;
    PrintJobGuard& operator=(const PrintJobGuard&) = delete;
};

// What the print server says of its printers: their names, in its order, and
// the default one (empty when none is set).
struct PrinterList {
    QStringList names;
    QString defaultName;
};

// Where the installed printers and their devices come from: the system's print
// queues, or a test double (platform/testing/FakePrinters.h).
class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    // Asked on a worker thread (PrefetchPrinters, RefreshPrinters), which may
    // be left waiting for it. Throws when the server did not answer.
    virtual PrinterList askPrinters() = 0;
    virtual std::unique_ptr<PrintDevice> openDevice(const QString& name) = 0;
};

// Test seam: the print server's time limit (jobs and the list waited for);
// zero gives back the program's own.
void setLimiteEntrega(std::chrono::milliseconds limite);
// That limit, which the print's other waits outside the program share.
std::chrono::milliseconds LimiteEntrega();

// Test seam: answer printers and devices from this backend; null goes back to
// the system's print queues. Either way the current printer becomes the
// backend's default again, as at program start.
void setPrintBackend(std::shared_ptr<PrintBackend> backend);

#include "platform/print/Printer.h"

#include "platform/print/QtPrintDevice.h"
#include "platform/print/RecordingPrintDevice.h"
#include "platform/system/Errores.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Ocupado.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/Golden.h"
#include "platform/testing/UiDriver.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <gtest/gtest.h>

namespace {

int errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

void courier(double size, bool bold)
{
    Printer().setFontName("Courier New");
    Printer().setFontSize(size);
    Printer().setFontBold(bold);
}

TEST(PrintFonts, CourierNewIsLiberationMonoWithItsCells)
{
    const QFontInfo info(deviceFont(PrintFont{"Courier New", 10}, 20));
    EXPECT_EQ(info.family(), "Liberation Mono");
    EXPECT_TRUE(info.fixedPitch());
    EXPECT_EQ(QFontInfo(deviceFont(PrintFont{"Arial", 10}, 20)).family(), "Liberation Sans");

    // 0.6 em per cell: 120 twips at 10 points, 156 at 13; bold keeps the pitch.
    EXPECT_NEAR(cellMetrics(PrintFont{"Courier New", 10}).cellWidth, 120, 1);
    EXPECT_NEAR(cellMetrics(PrintFont{"Courier New", 13, true}).cellWidth, 156, 1);
    EXPECT_NEAR(textWidth(PrintFont{"Courier New", 10}, QString(95, u'-')), 95 * 120, 95);
}

// A printed list in miniature: a bold size-13 head with the page line, size-10
// rows whose long name pushes the rest of the row to the next line, and a page
// too short for all the rows, so the printer object breaks it by itself.
TEST(PrinterObject, TwoPageDocumentMatchesGolden)
{
    SeamGuard regional(Regional::setOverride, RegionalValues{",", "$"});
    FakePrinters printers({"Lista"}, QString(), QSizeF(11426, 3600));
    {
        PrintJobGuard job;
        courier(13, true);
        Printer().Print();
        Printer().Print(Tab(28), "LISTADO DE ARTICULOS");
        Printer().Print(Tab(28), "--------------------");
        Printer().setFontBold(false);
        Printer().Print();
        Printer().Print("Hoja    ", NoNewLine);
        Printer().setFontBold(true);
        Printer().Print(1, "de", 2);
        Printer().setFontBold(false);
        Printer().Print();
        Printer().setFontSize(10);
        Printer().Print(QString(95, u'-'));
        Printer().Print("  Código       Artículo                                        Stock                   Precio");
        Printer().Print();
        const struct {
            const char* code;
            const char* name;
            const char* stock;
            const char* price;
        } rows[] = {
            {"A001", "Azúcar blanca 1 kg", "12", "$ 1234,50"},
            {"A002", "Harina de trigo 000 en paquete de un kilogramo, marca propia", "-3", "$ 45,00"},
            {"A003", "Yerba", "0", "$ 7,25"},
            {"A004", "Sal fina", "150", "$ 3,60"},
            {"A005", "Aceite", "8", "$ 99,99"},
        };
        for (const auto& r : rows) {
            const QString stock = QString::fromUtf8(r.stock);
            const QString price = QString::fromUtf8(r.price);
            Printer().Print(Tab(3), r.code, Tab(16), QString::fromUtf8(r.name), Tab(68 + 1 - stock.size()), stock,
                            Tab(93 + 1 - price.size()), price, NoNewLine);
        }
        Printer().setFontBold(true);
        Printer().Print();
        Printer().setFontSize(13);
        Printer().Print();
        const QString closing = "Cantidad de artículos: 5";
        Printer().Print(Tab(70 + 1 - closing.size()), closing);
        Printer().setFontBold(false);
        EXPECT_EQ(Printer().Page(), 2);
        Printer().EndDoc();
    }

    const RecordedDocument* doc = printers.log().lastPrinted();
    ASSERT_NE(doc, nullptr);
    EXPECT_GOLDEN(doc->toText(), "platform/print/testdata/two_pages.txt");
    ASSERT_EQ(doc->pages.size(), 2u);
    const QStringList page1 = doc->pages[0].lineTexts();
    EXPECT_TRUE(page1.contains("Hoja     1 de 2 "));
    // The row with the long name goes on under its stock and price columns.
    const QStringList all = page1 + doc->pages[1].lineTexts();
    const qsizetype a002 = all.indexOf(QRegularExpression("  A002.*"));
    ASSERT_GE(a002, 0);
    EXPECT_EQ(all[a002 + 1], QString(66, u' ') + "-3" + QString(18, u' ') + "$ 45,00");
    EXPECT_EQ(all[a002 + 2].indexOf("A003"), 2);
}

TEST(PrinterObject, TabAndSpcMoveByCellsOfTheCurrentFont)
{
    FakePrinters printers({"P"});
    const struct {
        std::vector<PrintItem> items;
        const char* line1;
        const char* line2;  // what wraps onto the next line, if anything
    } cases[] = {
        {{Tab(5), "x"}, "    x", nullptr},
        {{Tab(0), "x"}, "x", nullptr},                   // below 1 counts as 1
        {{Tab(-4), "x"}, "x", nullptr},
        {{"abcd", Tab(5), "x"}, "abcdx", nullptr},       // already at column 5: stays
        {{"abcdef", Tab(3), "x"}, "abcdef", "  x"},      // passed: next line, same column
        {{"ab", Spc(3), "x"}, "ab   x", nullptr},
        {{"a", "b", 7}, "ab 7 ", nullptr},
        {{-2, "|", 2.5}, "-2 | 2,5 ", nullptr},
    };
    SeamGuard regional(Regional::setOverride, RegionalValues{",", "$"});
    for (const auto& c : cases) {
        courier(10, false);
        Printer().PrintItems(c.items);
        Printer().EndDoc();
        const QStringList lines = printers.log().lastPrinted()->pages[0].lineTexts();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], c.line1);
        if (c.line2) {
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[1], c.line2);
        } else {
            EXPECT_EQ(lines.size(), 1);
        }
    }

    // The same column lies further right in a larger font.
    courier(13, false);
    Printer().Print(Tab(11), "a", NoNewLine);
    Printer().setFontSize(10);
    Printer().Print(Tab(11), "b");
    Printer().EndDoc();
    const auto& runs = printers.log().lastPrinted()->pages[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].x, 10 * 156, 1);
    EXPECT_NEAR(runs[1].x, 10 * 120, 1);
    EXPECT_GT(runs[1].y, runs[0].y);  // column 11 at size 10 lies behind the "a": next line
}

TEST(PrinterObject, CurrentPrinterIsTheDefaultUntilAnotherIsChosen)
{
    FakePrinters printers({"Tickets", "Listados"}, "Listados");
    EXPECT_EQ(Printer().DeviceName(), "Listados");
    ASSERT_EQ(Printers().size(), 2u);
    EXPECT_EQ(Printers()[0].DeviceName(), "Tickets");

    Printer().Print("en listados");
    SetCurrentPrinter(Printers()[0]);  // the open job on "Listados" is abandoned
    EXPECT_EQ(Printer().DeviceName(), "Tickets");
    Printer().Print("en tickets");
    Printer().EndDoc();

    ASSERT_EQ(printers.log().documents.size(), 2u);
    EXPECT_TRUE(printers.log().documents[0].aborted);
    EXPECT_EQ(printers.log().documents[1].printer, "Tickets");
    EXPECT_EQ(printers.log().printed().size(), 1u);

    EXPECT_FALSE(SetCurrentPrinter(QString("listados")));  // exact names only
    EXPECT_EQ(Printer().DeviceName(), "Tickets");
    EXPECT_TRUE(SetCurrentPrinter(QString("Listados")));
    EXPECT_EQ(Printer().DeviceName(), "Listados");

    // Without a default, the first installed printer serves.
    FakePrinters noDefault({"Uno", "Dos"}, "Ninguna");
    EXPECT_EQ(Printer().DeviceName(), "Uno");
}

TEST(PrinterObject, NoPrinterRaisesThePrinterError)
{
    FakePrinters none({});
    EXPECT_TRUE(Printers().empty());
    EXPECT_EQ(Printer().DeviceName(), "");
    const std::function<void()> uses[] = {
        [] { Printer().setFontName("Courier New"); },
        [] { Printer().setFontSize(10); },
        [] { Printer().setFontBold(true); },
        [] { Printer().Print("x"); },
        [] { Printer().Print(); },
        [] { Printer().NewPage(); },
        [] { Printer().EndDoc(); },
    };
    for (const auto& use : uses)
        EXPECT_EQ(errorNumberOf(use), ErrNum::PrinterError);
    EXPECT_EQ(errorNumberOf([] { Printer().KillDoc(); }), 0);
}

TEST(PrinterObject, AFailedJobIsAbandonedAndTheNextStartsClean)
{
    FakePrinters printers({"P"});
    courier(10, false);
    Printer().Print("primera linea");
    printers.lastDevice()->failAfter(1);
    Printer().Print("segunda");
    EXPECT_EQ(errorNumberOf([] { Printer().Print("tercera"); }), ErrNum::PrinterError);
    EXPECT_FALSE(Printer().DocOpen());

    Printer().Print("otro trabajo");
    Printer().EndDoc();
    ASSERT_EQ(printers.log().documents.size(), 2u);
    EXPECT_TRUE(printers.log().documents[0].aborted);
    EXPECT_FALSE(printers.log().documents[0].ended);
    const RecordedDocument* next = printers.log().lastPrinted();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->pages[0].lineTexts(), QStringList{"otro trabajo"});

    // A failure while sending the document abandons it as well.
    Printer().Print("x");
    printers.lastDevice()->failAfter(0);
    EXPECT_EQ(errorNumberOf([] { Printer().EndDoc(); }), ErrNum::PrinterError);
    EXPECT_TRUE(printers.log().documents.back().aborted);
    EXPECT_FALSE(Printer().DocOpen());
}

TEST(PrinterObject, JobGuardAbandonsAJobLeftByAnError)
{
    FakePrinters printers({"P"});
    try {
        PrintJobGuard job;
        Printer().Print("a medias");
        throw RuntimeError(5, "otro error");
    } catch (const RuntimeError&) {
    }
    EXPECT_FALSE(Printer().DocOpen());
    ASSERT_EQ(printers.log().documents.size(), 1u);
    EXPECT_TRUE(printers.log().documents[0].aborted);

    {
        PrintJobGuard job;
        Printer().Print("completo");
        Printer().EndDoc();
    }
    ASSERT_EQ(printers.log().documents.size(), 2u);
    EXPECT_TRUE(printers.log().documents[1].ended);
    EXPECT_FALSE(printers.log().documents[1].aborted);

    // EndDoc with nothing printed sends nothing.
    Printer().EndDoc();
    EXPECT_EQ(printers.log().documents.size(), 2u);
}

TEST(PrinterObject, PositionsPicturesAndNewPage)
{
    FakePrinters printers({"P"});
    Printer().setCurrentX(1440);
    Printer().setCurrentY(720);
    Printer().Print("aqui");
    QImage logo(160, 90, QImage::Format_RGB32);
    logo.fill(Qt::white);
    Printer().PaintPicture(logo, 300, 400);
    Printer().NewPage();
    EXPECT_EQ(Printer().Page(), 2);
    EXPECT_EQ(Printer().CurrentY(), 0);
    Printer().EndDoc();
    const RecordedDocument* doc = printers.log().lastPrinted();
    ASSERT_EQ(doc->pages.size(), 2u);
    ASSERT_EQ(doc->pages[0].runs.size(), 1u);
    EXPECT_EQ(doc->pages[0].runs[0].x, 1440);
    EXPECT_EQ(doc->pages[0].runs[0].y, 720);
    ASSERT_EQ(doc->pages[0].pictures.size(), 1u);
    EXPECT_EQ(doc->pages[0].pictures[0].size, QSize(160, 90));
    EXPECT_TRUE(doc->pages[1].runs.empty());
}

// Whatever a job leaves set, ended or abandoned, the next one starts as the
// first job of the program does: the default font, no styles, top left.
TEST(PrinterObject, EveryJobStartsFromTheStateOfTheFirst)
{
    FakePrinters printers({"P"});
    Printer().Print("primero");
    Printer().EndDoc();
    const RecordedRun primero = printers.log().lastPrinted()->pages[0].runs[0];

    const std::function<void()> finales[] = {[] { Printer().EndDoc(); }, [] { Printer().KillDoc(); }};
    for (const auto& terminar : finales) {
        courier(8, true);
        Printer().setFontItalic(true);
        Printer().setFontUnderline(true);
        Printer().setFontStrikethru(true);
        Printer().Print();
        Printer().Print(Tab(12), "mitad", NoNewLine);
        terminar();
        Printer().Print("siguiente");
        Printer().EndDoc();
        const RecordedRun siguiente = printers.log().lastPrinted()->pages[0].runs[0];
        EXPECT_EQ(siguiente.font, primero.font);
        EXPECT_EQ(siguiente.x, primero.x);
        EXPECT_EQ(siguiente.y, primero.y);
    }
}

// A print server that takes its time: it takes the job once the program's
// timer has ticked three times, or after five seconds when it cannot tick.
class ServidorLento : public PrintBackend {
public:
    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::atomic<int> tics{0};
    std::atomic<bool> rechazar{false};
    std::atomic<bool> enOtroHilo{false};

    class Dispositivo : public RecordingPrintDevice {
    public:
        Dispositivo(ServidorLento& s) : RecordingPrintDevice("Lenta", s.log), m_s(s) {}
        void endDoc() override
        {
            m_s.enOtroHilo = QThread::currentThread() != qApp->thread();
            QElapsedTimer t;
            t.start();
            while (m_s.tics < 3 && t.elapsed() < 5000)
                QThread::msleep(5);
            if (m_s.rechazar)
                throw Error(ErrNum::PrinterError, QStringLiteral("la cola no acepta trabajos"));
            RecordingPrintDevice::endDoc();
        }

    private:
        ServidorLento& m_s;
    };

    PrinterList askPrinters() override { return {{"Lenta"}, "Lenta"}; }
    std::unique_ptr<PrintDevice> openDevice(const QString&) override { return std::make_unique<Dispositivo>(*this); }
};

TEST(PrinterObject, TheWindowsGoOnWhileTheServerTakesTheJob)
{
    auto servidor = std::make_shared<ServidorLento>();
    SeamGuard enUso(setPrintBackend, servidor);
    QTimer reloj;
    QList<Qt::CursorShape> cursores;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        ++servidor->tics;
        cursores << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    reloj.start(10);

    Printer().Print("ticket");
    Printer().EndDoc();
    EXPECT_GE(servidor->tics, 3) << "the timer ticked while the job was handed over";
    EXPECT_TRUE(servidor->enOtroHilo);
    EXPECT_TRUE(cursores.contains(Qt::WaitCursor)) << "with the busy cursor";
    ASSERT_NE(servidor->log->lastPrinted(), nullptr);
    EXPECT_EQ(servidor->log->lastPrinted()->pages[0].lineTexts(), QStringList{"ticket"});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A job the server refuses: the error reaches the caller, the job is
    // abandoned and the next one prints.
    servidor->tics = 0;
    servidor->rechazar = true;
    Printer().Print("rechazado");
    EXPECT_EQ(errorNumberOf([] { Printer().EndDoc(); }), ErrNum::PrinterError);
    EXPECT_TRUE(servidor->log->documents.back().aborted);
    EXPECT_FALSE(Printer().DocOpen());
    servidor->tics = 0;
    servidor->rechazar = false;
    Printer().Print("otro");
    Printer().EndDoc();
    EXPECT_EQ(servidor->log->lastPrinted()->pages[0].lineTexts(), QStringList{"otro"});
}

// A print server that does not answer (stopped) while a job is opened or
// handed over: past the time limit the call says so (which printer, no
// answer) with the windows going on meanwhile, and the next job prints at
// once on a device of its own; the server's late answer changes nothing.
TEST(PrinterObject, AServerThatDoesNotAnswerIsLeftAfterTheTimeLimit)
{
    ASSERT_TRUE(ui::waitUntil([] { return PasosEnCamino() == 0; })) << "steps of other tests still on their way";
    for (const bool alAbrir : {true, false}) {
        SCOPED_TRACE(alAbrir ? "opening the job" : "handing it over");
        SeamGuard limite(setLimiteEntrega, std::chrono::milliseconds(100));
        FakePrinters printers({"Tickets"});
        ServidorQueNoResponde servidor(std::chrono::seconds(10));
        Printer().DeviceName();
        if (alAbrir)
            printers.lastDevice()->setApertura(servidor.entrega());
        else
            printers.lastDevice()->setEntrega(servidor.entrega());
        int tics = 0;
        QTimer reloj;
        QObject::connect(&reloj, &QTimer::timeout, [&] { ++tics; });
        reloj.start(10);

        bool dicho = false;
        try {
            Printer().Print("ticket");
            Printer().EndDoc();
        } catch (const TrabajoNoEntregado& e) {
            dicho = true;
            EXPECT_TRUE(e.sinRespuesta());
            EXPECT_EQ(e.Number(), ErrNum::PrinterError);
            EXPECT_EQ(e.Cause(), "la impresora \"Tickets\" no respondió en 1 segundo");
        }
        EXPECT_TRUE(dicho) << "the limit passed without a word";
        EXPECT_FALSE(servidor.respondioSolo()) << "the job was waited for until the server answered";
        EXPECT_GT(tics, 0);
        EXPECT_FALSE(Printer().DocOpen());
        EXPECT_EQ(PasosEnCamino(), 1) << "the step left at the limit counts as on its way (the program's end must know)";

        // (the next job under the program's own limit: a loaded machine may take longer than the short one)
        limite.restore();
        Printer().Print("otro");
        Printer().EndDoc();
        ASSERT_NE(printers.log().lastPrinted(), nullptr);
        EXPECT_EQ(printers.log().lastPrinted()->pages[0].lineTexts(), QStringList{"otro"});

        servidor.responder();
        servidor.esperarQueTerminen(1);
        EXPECT_TRUE(ui::waitUntil([] { return PasosEnCamino() == 0; })) << "still counted once it ended";
        QCoreApplication::processEvents();
        EXPECT_EQ(printers.log().printed().size(), 1u);
        Printer().Print("después");
        Printer().EndDoc();
        EXPECT_EQ(printers.log().printed().size(), 2u);
    }
}

// The print server is asked for its printers once; a window's printer choice
// reads what it said. Asked again on demand, or by a print that finds no
// printer (one may have been installed since).
TEST(Printers, TheServerIsAskedOnceUntilAskedAgain)
{
    FakePrinters printers({"Tickets", "Listados"}, "Listados");
    EXPECT_EQ(Printers().size(), 2u);
    EXPECT_EQ(Printer().DeviceName(), "Listados");
    EXPECT_TRUE(SetCurrentPrinter("Tickets"));
    EXPECT_EQ(Printers().size(), 2u);
    EXPECT_EQ(printers.timesAsked(), 1);

    printers.setInstalled({"Tickets", "Listados", "Nueva"});
    EXPECT_FALSE(SetCurrentPrinter("Nueva"));
    RefreshPrinters();
    EXPECT_EQ(printers.timesAsked(), 2);
    EXPECT_TRUE(SetCurrentPrinter("Nueva"));

    FakePrinters ninguna({});
    PrefetchPrinters();
    EXPECT_TRUE(Printers().empty());
    EXPECT_EQ(ninguna.timesAsked(), 1) << "the list asked ahead is the one taken";
    ninguna.setInstalled({"Instalada luego"});
    Printer().Print("x");
    Printer().EndDoc();
    ASSERT_NE(ninguna.log().lastPrinted(), nullptr);
    EXPECT_EQ(ninguna.log().lastPrinted()->printer, "Instalada luego");
}

// A print server that does not say which printers it has holds nothing: the
// list reads at once as not known yet, asking again waits at most the limit,
// a print says which server did not answer (not that no printer is
// installed); its late answer becomes the list.
TEST(Printers, AServerThatDoesNotGiveItsListHoldsNothing)
{
    SeamGuard limite(setLimiteEntrega, std::chrono::milliseconds(100));
    ServidorCups cups("127.0.0.1:6310");
    FakePrinters printers({"Tickets"});
    ListaQueNoResponde servidor(printers, std::chrono::milliseconds(int(5000 * ui::waitFactor())));
    PrefetchPrinters();

    EXPECT_FALSE(PrintersKnown());
    EXPECT_TRUE(Printers().empty());
    EXPECT_EQ(Printer().DeviceName(), "");
    EXPECT_FALSE(RefreshPrinters());
    QString dicho;
    try {
        Printer().Print("ticket");
    } catch (const TrabajoNoEntregado& e) {
        dicho = e.Cause();
        EXPECT_FALSE(e.sinRespuesta()) << "no job was handed over";
    }
    EXPECT_EQ(dicho, "el servidor de impresión \"127.0.0.1:6310\" no respondió en 1 segundo");
    EXPECT_FALSE(servidor.respondioSolo()) << "the server was waited for past the limit";

    servidor.responder();
    ASSERT_TRUE(ui::waitUntil(PrintersKnown));
    EXPECT_EQ(Printers().size(), 1u);
    EXPECT_EQ(Printer().DeviceName(), "Tickets");
}

// A question for the list that fails (the server closes the connection, or
// its client gives up waiting) is not an answer: the list stays as it was
// (not known at first), the options page and a print say which server did
// not answer, never that no printer is installed; asking again once it
// answers finds its printers.
TEST(Printers, AQuestionThatFailsIsNotAnAnswer)
{
    ServidorCups cups("127.0.0.1:6310");
    FakePrinters printers({"Tickets"});
    printers.setSinRespuesta(true);
    printers.setPreguntaDeLista({});  // (the program as just started)
    const int antes = printers.timesAsked();
    PrefetchPrinters();
    ASSERT_TRUE(ui::waitUntil(ListaSinRespuesta));
    EXPECT_FALSE(PrintersKnown());
    EXPECT_TRUE(Printers().empty());
    EXPECT_EQ(printers.timesAsked(), antes + 1) << "a window's use of the list asks nothing more";
    EXPECT_EQ(ServidorSinRespuesta().Cause(), "el servidor de impresión \"127.0.0.1:6310\" no respondió");

    QString dicho;
    try {
        Printer().Print("ticket");
    } catch (const TrabajoNoEntregado& e) {
        dicho = e.Cause();
    }
    EXPECT_EQ(dicho, "el servidor de impresión \"127.0.0.1:6310\" no respondió") << "a print asked again, in vain";
    EXPECT_EQ(printers.timesAsked(), antes + 2);

    printers.setSinRespuesta(false);
    EXPECT_TRUE(RefreshPrinters());
    EXPECT_FALSE(ListaSinRespuesta());
    ASSERT_EQ(Printers().size(), 1u);

    // A server that answered once and then fails: its last answer stands.
    printers.setSinRespuesta(true);
    EXPECT_FALSE(RefreshPrinters());
    EXPECT_TRUE(ListaSinRespuesta());
    EXPECT_TRUE(PrintersKnown());
    EXPECT_EQ(Printers().size(), 1u);
    Printer().Print("ticket");
    Printer().EndDoc();
    EXPECT_EQ(printers.log().printed().size(), 1u);
}

// Asking again while an older question still hangs asks anew: a server that
// came back answers it, and the old one's late answer changes nothing.
TEST(Printers, AskingAgainDoesNotWaitForAnOldQuestion)
{
    ASSERT_TRUE(ui::waitUntil([] { return PasosEnCamino() == 0; })) << "steps of other tests still on their way";
    SeamGuard limite(setLimiteEntrega, std::chrono::milliseconds(int(2000 * ui::waitFactor())));
    FakePrinters printers({"Tickets"});
    struct Soltar {
        std::promise<void> p;
        std::once_flag una;
        void ahora() { std::call_once(una, [this] { p.set_value(); }); }
        ~Soltar() { ahora(); }
    } suelta;
    const auto cuantas = std::make_shared<std::atomic<int>>(0);
    printers.setPreguntaDeLista([cuantas, f = suelta.p.get_future().share()] {
        if ((*cuantas)++ == 0)
            f.wait();  // the first one hangs (a server that went silent)
    });
    PrefetchPrinters();
    ASSERT_TRUE(ui::waitUntil([&] { return *cuantas == 1; }));
    EXPECT_FALSE(PrintersKnown());
    EXPECT_EQ(PasosEnCamino(), 1) << "the question on its way counts for the program's end";

    printers.setInstalled({"Tickets", "Listados"});
    EXPECT_TRUE(RefreshPrinters());
    EXPECT_EQ(Printers().size(), 2u);

    printers.setInstalled({"Vieja"});
    suelta.ahora();
    ASSERT_TRUE(ui::waitUntil([] { return PasosEnCamino() == 0; }));
    EXPECT_EQ(Printers().size(), 2u) << "the old question's late answer is dropped";
}

// The program ends at once with a question for the list on its way.
TEST(Printers, QuittingDoesNotWaitForTheListOnItsWay)
{
    FakePrinters printers({"Tickets"});
    ListaQueNoResponde servidor(printers, std::chrono::milliseconds(int(5000 * ui::waitFactor())));
    PrefetchPrinters();
    QElapsedTimer reloj;
    reloj.start();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();  // (the program's end: aboutToQuit)
    EXPECT_LT(reloj.elapsed(), 2000 * ui::waitFactor());
    EXPECT_FALSE(servidor.respondioSolo()) << "the end waited for the server";
}

// Which server did not answer, and within what time when the limit passed
// (none when the question failed first).
TEST(Printers, TheServerThatDidNotAnswerIsNamed)
{
    const struct {
        const char* cupsServer;  // null: not set
        int segundos;
        const char* causa;
    } casos[] = {
        {nullptr, 20, "el servidor de impresión de este equipo no respondió en 20 segundos"},
        {"/run/cups/cups.sock", 20, "el servidor de impresión de este equipo no respondió en 20 segundos"},
        {"impresion.tienda:631", 20, "el servidor de impresión \"impresion.tienda:631\" no respondió en 20 segundos"},
        {"impresion.tienda:631", 1, "el servidor de impresión \"impresion.tienda:631\" no respondió en 1 segundo"},
        {"impresion.tienda:631", 0, "el servidor de impresión \"impresion.tienda:631\" no respondió"},
        {nullptr, 0, "el servidor de impresión de este equipo no respondió"},
    };
    for (const auto& c : casos) {
        ServidorCups cups(c.cupsServer);
        EXPECT_EQ(TrabajoNoEntregado::ServidorSinRespuesta(c.segundos).Cause(), QString::fromUtf8(c.causa))
            << (c.cupsServer ? c.cupsServer : "(none)") << " " << c.segundos;
    }
}

// Why the print server refused a job, from the status it answered or from
// what its client lp says (in the C locale).
TEST(QtPrintDevice, ARefusalSaysWhy)
{
    const struct {
        const char* lp;
        const char* porque;
    } casos[] = {
        {"lp: Destination \"Tickets\" is not accepting jobs.\n", "no acepta trabajos"},
        {"lp: Error - The printer or class does not exist.\n", "la cola de impresión no existe"},
        {"lp: Forbidden\n", "no hay permiso para imprimir en ella"},
        {"lp: Unable to connect to server: Connection refused\n", "el servidor de impresión no está disponible"},
        {"lp: Error - algo nuevo\n", "el servidor de impresión lo rechazó con el código 0x0400"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PorqueRechazoDelServidor(EstadoDeLp(c.lp)), QString::fromUtf8(c.porque)) << c.lp;
    EXPECT_EQ(PorqueRechazoDelServidor(0x050A), "está desactivada");
    EXPECT_EQ(PorqueRechazoDelServidor(0x0500), "el servidor de impresión lo rechazó con el código 0x0500");
}

TEST(QtPrintDevice, UnknownQueueRaisesThePrinterErrorAndKeepsNothing)
{
    QtPrintDevice device("Corvo: cola que no existe");
    EXPECT_EQ(errorNumberOf([&] { device.beginDoc(); }), ErrNum::PrinterError);
    EXPECT_EQ(errorNumberOf([&] { device.drawText(0, 0, "x", PrintFont{}); }), ErrNum::PrinterError);
    EXPECT_EQ(errorNumberOf([&] { device.endDoc(); }), ErrNum::PrinterError);
    device.abortDoc();
}

}  // namespace

// A sale printed on the current invoice layout.
#include "invoice_designer/ImpresionFactura.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/Golden.h"
#include "platform/testing/ScriptedMsgBox.h"

namespace {

VentaImpresa venta()
{
    VentaImpresa v;
    v.idCliente = "1";
    v.cliNombre = "Bodega Sur";
    v.cliIdFiscal = "30-1234-5";
    v.cliCFinal = "No";
    v.nComprobante = "0001-00000042";
    v.tipoComprobante = "Factura contado";
    v.fecha = "14/12/2026";
    v.hora = "09:05";
    v.lineas = {{"A001", "Arroz largo", "$ 121,00", "2", "$ 242,00"},
                {"A002", "Fideos secos", "$ 0,48", "1", "$ 0,48"},
                {"A003", "Yerba", "$ 5,00", "3", "$ 15,00"}};
    v.vendedor = "01 - Ana";
    v.descuento = "10 %";
    v.subtotal = "$ 210,40";
    v.impuesto1 = "$ 47,08";
    v.total = "$ 257,48";
    v.totalDesc = "$ 231,73";
    return v;
}

class VentaImpresaTest : public ::testing::Test {
protected:
    // A layout saved to a file of its own and made the current one: the next
    // print reads it.
    void usarDiseno(const DisenoFactura& d)
    {
        const QString ruta = m_data.programFolder() + QStringLiteral("/factura%1.ovf").arg(++m_disenos);
        GuardarArchivoFactura(ruta, d, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        frmBases::instance().camFacRutaFactura.setText(ruta);
    }
    int m_disenos = 0;
    TestData m_data{[](const QString& datos) {
        TestData::insertRow(datos, "Clientes", {{"codigo", "C1"}, {"nombre", "Bodega Sur"}});
    }};
    FakePrinters m_printers{{"Tickets"}};
};

TEST_F(VentaImpresaTest, TheSaleFillsTheLayoutWithItsLinesPageByPage)
{
    DisenoFactura d = DisenoFactura::Inicial();
    d.campos[16].visible = false;  // Impuesto1 hidden: not printed
    d.pers[0] = {true, 240, 3600, 3000, "Gracias por su compra", 0, true, false, false, false};
    usarDiseno(d);
    frmBases::instance().camFacCantLineas.setText("2");
    ImprimirVentaEnFacturaActual(venta());
    const RecordedDocument* doc = m_printers.log().lastPrinted();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 2u);  // two lines a page
    EXPECT_EQ(doc->pages[1].pictures.size(), 1u);
    EXPECT_GOLDEN(doc->toText(), "invoice_designer/testdata/venta_impresa.txt");
}

// A sale of `n` lines, each one's code "L01", "L02"...
VentaImpresa ventaDe(int n)
{
    VentaImpresa v = venta();
    v.lineas.clear();
    for (int i = 1; i <= n; ++i)
        v.lineas.push_back({QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Artículo número %1").arg(i),
                            "$ 1.234,50", QString::number(i), "$ 12.345,00"});
    return v;
}

// Where a run of text prints on its page, in twips (the recorded places are
// rounded to the twip: a line's box may reach a twip into the next one's).
QRectF caja(const RecordedRun& r)
{
    return QRectF(r.x, r.y, textWidth(r.font, r.text), cellMetrics(r.font).lineHeight).adjusted(0, 1, 0, -1);
}

// Every page of the document can be read: nothing printed over anything else.
void sinEncimar(const RecordedDocument& doc)
{
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        std::vector<std::pair<QRectF, QString>> cosas;
        for (const RecordedRun& r : doc.pages[p].runs)
            cosas.push_back({caja(r), r.text});
        for (const RecordedPicture& f : doc.pages[p].pictures)
            cosas.push_back({QRectF(f.x, f.y, f.width, f.height), "(imagen)"});
        for (size_t i = 0; i < cosas.size(); ++i)
            for (size_t j = i + 1; j < cosas.size(); ++j)
                EXPECT_FALSE(cosas[i].first.intersects(cosas[j].first))
                    << "página " << p + 1 << ": \"" << cosas[i].second.toStdString() << "\" sobre \""
                    << cosas[j].second.toStdString() << "\"";
    }
}

// The detail lines of each page, by their codes.
std::vector<int> lineasPorPagina(const RecordedDocument& doc)
{
    std::vector<int> cuenta;
    for (const RecordedPage& p : doc.pages) {
        int n = 0;
        for (const RecordedRun& r : p.runs)
            n += r.text.size() == 3 && r.text.startsWith(u'L');
        cuenta.push_back(n);
    }
    return cuenta;
}

// A page takes the detail lines that fit above the first item below the
// detail row (the totals, 12 lines down on the built-in layout; the bottom
// of the layout's page when nothing is below), at most the configured
// count; the rest go on to the next pages, each line once and in order.
TEST_F(VentaImpresaTest, TheDetailLinesStopAboveWhatTheLayoutHasBelowThem)
{
    const auto debajo = [](double top) {
        DisenoFactura d = DisenoFactura::Inicial();
        d.pers[3] = {true, 6000, top, 3000, "Gracias por su compra", 0, false, false, false, false};
        return d;
    };
    const auto nadaDebajo = [] {
        DisenoFactura d = DisenoFactura::Inicial();
        for (int i = 13; i < kCamposFactura; ++i)
            d.campos[i].visible = false;  // seller, discount and totals hidden
        return d;
    };
    // The totals in a column beside the detail (the line's subtotal hidden
    // to make room), the first level with the detail row or `bajo` lower;
    // below the detail only the seller and the discount.
    const auto totalesAlLado = [](double bajo) {
        DisenoFactura d = DisenoFactura::Inicial();
        d.campos[12].visible = false;
        for (int i = 15; i < kCamposFactura; ++i)
            d.campos[i].top = 1800 + bajo + 285 * (i - 15);
        return d;
    };
    // One detail column placed a pixel lower than the others.
    const auto columnaMasBaja = [] {
        DisenoFactura d = DisenoFactura::Inicial();
        d.campos[10].top += 15;
        return d;
    };
    // The logo above the detail reaching down across its first two columns:
    // no line under it but the first.
    const auto logoSobreElDetalle = [] {
        DisenoFactura d = DisenoFactura::Inicial();
        d.logo.top = 1000;
        return d;
    };
    // The logo above the detail reaching over its first line only.
    const auto logoSobreLaPrimeraLinea = [] {
        DisenoFactura d = DisenoFactura::Inicial();
        d.logo.top = 1800 + 100 - kAltoLogo;
        return d;
    };
    struct Caso {
        const char* que;
        DisenoFactura diseno;
        int lineas, configuradas;
        std::vector<int> paginas;
        bool legible = true;
    };
    const Caso casos[] = {
        {"20 líneas, diseño inicial", DisenoFactura::Inicial(), 20, 20, {12, 8}},
        {"45 líneas, diseño inicial", DisenoFactura::Inicial(), 45, 20, {12, 12, 12, 9}},
        {"12 líneas, diseño inicial", DisenoFactura::Inicial(), 12, 20, {12}},
        {"menos configuradas que caben", DisenoFactura::Inicial(), 20, 5, {5, 5, 5, 5}},
        {"una etiqueta debajo", debajo(3000), 12, 30, {5, 5, 2}},
        // an item laid over the first line leaves room for none: one a page still
        {"una etiqueta sobre la primera línea", debajo(1801), 3, 30, {1, 1, 1}, false},
        {"nada debajo", nadaDebajo(), 45, 30, {19, 19, 7}},
        {"totales al lado, a la altura del detalle", totalesAlLado(0), 13, 20, {13}},
        {"totales al lado, un pixel más abajo", totalesAlLado(15), 13, 20, {13}},
        {"totales al lado, 3 líneas", totalesAlLado(15), 3, 20, {3}},
        {"totales al lado, 45 líneas", totalesAlLado(0), 45, 20, {17, 17, 11}},
        {"una columna un pixel más abajo", columnaMasBaja(), 20, 20, {12, 8}},
        {"el logo llega al detalle desde arriba", logoSobreElDetalle(), 3, 20, {1, 1, 1}, false},
        {"el logo cubre solo la primera línea", logoSobreLaPrimeraLinea(), 13, 20, {12, 1}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        usarDiseno(c.diseno);
        frmBases::instance().camFacCantLineas.setText(QString::number(c.configuradas));
        const size_t antes = m_printers.log().documents.size();
        ImprimirVentaEnFacturaActual(ventaDe(c.lineas));
        ASSERT_EQ(m_printers.log().documents.size(), antes + 1);
        const RecordedDocument* doc = m_printers.log().lastPrinted();
        ASSERT_TRUE(doc);
        EXPECT_EQ(lineasPorPagina(*doc), c.paginas);
        if (c.legible)
            sinEncimar(*doc);
        // every line once, in order
        QStringList codigos;
        for (const RecordedPage& p : doc->pages)
            for (const RecordedRun& r : p.runs)
                if (r.text.size() == 3 && r.text.startsWith(u'L'))
                    codigos << r.text;
        QStringList esperados;
        for (const LineaVentaImpresa& l : ventaDe(c.lineas).lineas)
            esperados << l.codigo;
        EXPECT_EQ(codigos, esperados);
    }
}

// A text wider than its field prints smaller, down to 6 points, on the
// field's baseline; what still does not fit is cut off. Nothing reaches past
// the field's width, so nothing covers the field beside it.
TEST_F(VentaImpresaTest, EveryFieldPrintsWithinItsWidth)
{
    const QString nombre54 = QStringLiteral("Cooperativa de Trabajo Agropecuario del Valle Inferior");
    const QString articulo54 = QStringLiteral("Aceite de oliva extra virgen en botella de vidrio 500g");
    ASSERT_EQ(nombre54.size(), 54);
    ASSERT_EQ(articulo54.size(), 54);
    VentaImpresa v = venta();
    v.cliNombre = nombre54;
    v.cliIdFiscal = "Responsable Inscripto";
    v.lineas[0].articulo = articulo54;
    DisenoFactura d = DisenoFactura::Inicial();
    d.pers[0] = {true, 3000, 3600, 1800, "Gracias por elegirnos", 2, true, false, false, false};
    d.pers[1] = {true, 3000, 3900, 3000, "Centrado", 2, false, false, false, false};
    d.pers[2] = {true, 3000, 4200, 3000, "A la derecha", 1, false, false, false, false};
    usarDiseno(d);
    ImprimirVentaEnFacturaActual(v);
    const RecordedDocument* doc = m_printers.log().lastPrinted();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 1u);
    sinEncimar(*doc);

    const PrintFont diez{"Courier New", 10};
    const struct {
        const char* que;
        QString texto, impreso;  // what was asked for, what must print
        double left, top, width;
        double puntos;           // the letter's size
        int alineacion;
    } casos[] = {
        {"cabe entero", "$ 210,40", "$ 210,40", 8760, 4560, 1365, 10, 0},
        {"condición fiscal, más chica", "Responsable Inscripto", "Responsable Inscripto", 3840, 1080, 1605, 6, 0},
        {"artículo de 54, más chico", articulo54, articulo54, 1500, 1800, 4305, 6.5, 0},
        {"cliente de 54, cortado", nombre54, nombre54.left(50), 3840, 720, 3645, 6, 0},
        {"etiqueta centrada más chica", "Gracias por elegirnos", "Gracias por elegirnos", 3000, 3600, 1800, 7, 2},
        {"etiqueta centrada", "Centrado", "Centrado", 3000, 3900, 3000, 10, 2},
        {"etiqueta a la derecha", "A la derecha", "A la derecha", 3000, 4200, 3000, 10, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        const RecordedRun* run = nullptr;
        for (const RecordedRun& r : doc->pages[0].runs)
            if (!r.text.isEmpty() && c.texto.startsWith(r.text) && (!run || r.text.size() > run->text.size()))
                run = &r;
        ASSERT_TRUE(run);
        EXPECT_EQ(run->text, c.impreso);
        EXPECT_EQ(run->font.size, c.puntos);
        const double ancho = textWidth(run->font, run->text);
        const double x = c.alineacion == 0 ? c.left : c.alineacion == 1 ? c.left + c.width - ancho : c.left + (c.width - ancho) / 2;
        EXPECT_NEAR(run->x, x, 1);
        EXPECT_LE(run->x + ancho, c.left + c.width + 0.5);
        // on the baseline of the field's letter
        EXPECT_NEAR(run->y + cellMetrics(run->font).ascent, c.top + cellMetrics(diez).ascent, 1);
    }
}

// The logo's picture prints where the designer shows it: in the logo's box,
// as large as the box allows, its proportions kept, centred, whatever its
// own size.
TEST_F(VentaImpresaTest, TheLogoPrintsInItsBoxItsProportionsKept)
{
    const QSize tamanos[] = {{160, 90}, {300, 150}, {80, 90}, {1000, 100}, {40, 400}};
    for (const QSize& tamano : tamanos) {
        SCOPED_TRACE(std::to_string(tamano.width()) + "x" + std::to_string(tamano.height()));
        DisenoFactura d = DisenoFactura::Inicial();
        d.logo = {true, 6000, 3300};
        d.rutaLogo = m_data.programFolder() + "/logo.png";
        QImage imagen(tamano, QImage::Format_RGB32);
        imagen.fill(Qt::darkBlue);
        ASSERT_TRUE(imagen.save(d.rutaLogo));
        usarDiseno(d);
        ImprimirVentaEnFacturaActual(venta());
        const RecordedDocument* doc = m_printers.log().lastPrinted();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->pages[0].pictures.size(), 1u);
        const RecordedPicture& f = doc->pages[0].pictures[0];
        EXPECT_EQ(f.size, tamano);
        const QRect impreso(f.x, f.y, f.width, f.height);
        EXPECT_TRUE(QRect(6000, 3300, kAnchoLogo, kAltoLogo).contains(impreso));
        // the whole width or the whole height of the box, centred across the other
        EXPECT_TRUE((f.width == kAnchoLogo && std::abs(2 * (f.y - 3300) + f.height - kAltoLogo) <= 1)
                    || (f.height == kAltoLogo && std::abs(2 * (f.x - 6000) + f.width - kAnchoLogo) <= 1))
            << f.x << "," << f.y << " " << f.width << "x" << f.height;
        EXPECT_NEAR(double(f.width) / f.height, double(tamano.width()) / tamano.height(), 0.02 * tamano.width() / tamano.height());
    }
}

// Without a printer the user learns that the sale is stored, as after any
// other print failure.
TEST_F(VentaImpresaTest, WithNoPrinterItSaysTheSaleIsStored)
{
    usarDiseno(DisenoFactura::Inicial());
    FakePrinters ninguna({});
    ScriptedMsgBox boxes;
    boxes.expect("No es posible imprimir la factura. No hay impresoras instaladas.\nLa venta quedó registrada.", vbInformation);
    ImprimirVentaEnFacturaActual(venta());
    boxes.verify();

    // a server that did not answer is not one without printers
    ServidorCups cups("127.0.0.1:6310");
    ninguna.arrancarSinRespuesta();
    boxes.expect("No se imprimió el ticket: el servidor de impresión \"127.0.0.1:6310\" no respondió.\n"
                 "La venta quedó registrada.",
                 vbInformation);
    ImprimirVentaEnFacturaActual(venta());
}

// A layout not read yet since the start is read off the windows' thread:
// one whose file does not answer is left after the print's time limit, the
// user told; the sale's window goes on, and the next print reads it again.
TEST_F(VentaImpresaTest, ALayoutFileThatDoesNotAnswerIsLeftAfterTheLimit)
{
    usarDiseno(DisenoFactura::Inicial());
    struct Lectura {
        std::mutex m;
        std::condition_variable cv;
        bool soltar = false, enElHiloDeLasVentanas = false, esperando = false;
    };
    const auto lectura = std::make_shared<Lectura>();
    setEsperaDeLecturaDeFactura([lectura] {
        std::unique_lock<std::mutex> l(lectura->m);
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            lectura->enElHiloDeLasVentanas = true;
            return;
        }
        lectura->esperando = true;
        lectura->cv.wait(l, [&] { return lectura->soltar; });
        lectura->esperando = false;
        lectura->cv.notify_all();
    });
    setLimiteEntrega(std::chrono::milliseconds(300));
    {
        ScriptedMsgBox boxes;
        boxes.expect("No es posible imprimir el ticket con el diseño de factura \"" + frmBases::instance().camFacRutaFactura.Text()
                         + "\".\nEl archivo no respondió en 1 segundo.\nLa venta quedó registrada.",
                     vbInformation);
        ImprimirVentaEnFacturaActual(venta());
    }
    setEsperaDeLecturaDeFactura({});
    setLimiteEntrega({});
    {
        std::unique_lock<std::mutex> l(lectura->m);
        EXPECT_FALSE(lectura->enElHiloDeLasVentanas);
        lectura->soltar = true;
        lectura->cv.notify_all();
        lectura->cv.wait(l, [&] { return !lectura->esperando; });
    }
    EXPECT_TRUE(m_printers.log().documents.empty());
    ImprimirVentaEnFacturaActual(venta());
    EXPECT_TRUE(m_printers.log().lastPrinted());
}

// A shop's first sales, before anyone saved a layout, print on the built-in
// layout: the same page as that layout chosen in the designer.
TEST_F(VentaImpresaTest, WithNoLayoutChosenTheTicketPrintsOnTheBuiltInLayout)
{
    ASSERT_TRUE(frmBases::instance().camFacRutaFactura.Text().isEmpty());
    ScriptedMsgBox boxes;  // and no message
    ImprimirVentaEnFacturaActual(venta());
    ASSERT_TRUE(m_printers.log().lastPrinted());
    const RecordedDocument sinDiseno = *m_printers.log().lastPrinted();
    usarDiseno(DisenoFactura::Inicial());
    ImprimirVentaEnFacturaActual(venta());
    const RecordedDocument* elegido = m_printers.log().lastPrinted();
    ASSERT_TRUE(elegido);
    EXPECT_EQ(sinDiseno.toText(), elegido->toText());
    ASSERT_EQ(sinDiseno.pages[0].pictures.size(), 1u);
    EXPECT_EQ(sinDiseno.pages[0].pictures[0].size, QSize(160, 90));
}

TEST_F(VentaImpresaTest, ALayoutOrLogoThatCannotBeReadIsNamed)
{
    ScriptedMsgBox boxes;
    // a layout file that is gone (its folder too) is named and said to be missing
    for (const QString& ruta : {m_data.programFolder() + "/no-existe.ovf", m_data.programFolder() + "/borrada/venta.ovf"}) {
        frmBases::instance().camFacRutaFactura.setText(ruta);
        boxes.expect("No es posible imprimir el ticket con el diseño de factura \"" + ruta
                         + "\".\nNo se encuentra el archivo.\nLa venta quedó registrada.",
                     vbCritical);
        ImprimirVentaEnFacturaActual(venta());
    }
    // so is a logo that is gone, its folder too
    for (const QString& logo : {m_data.programFolder() + "/logo.png", m_data.programFolder() + "/fotos/logo.png"}) {
        DisenoFactura d = DisenoFactura::Inicial();
        d.rutaLogo = logo;
        usarDiseno(d);
        boxes.expect("No es posible imprimir el ticket con el diseño de factura \"" + frmBases::instance().camFacRutaFactura.Text()
                         + "\".\nNo se encuentra el archivo del logotipo \"" + logo + "\".\nLa venta quedó registrada.",
                     vbCritical);
        ImprimirVentaEnFacturaActual(venta());
    }
    EXPECT_TRUE(m_printers.log().documents.empty());
}

// The detail lines a page takes as stored by the options: a text that is no
// count of lines (empty, not a number, negative, past any integer) leaves
// the layout's own bound, never an undefined conversion.
TEST_F(VentaImpresaTest, AStoredLineCountOutOfRangeLeavesTheLayoutsBound)
{
    usarDiseno(DisenoFactura::Inicial());
    const struct {
        const char* guardado;
        std::vector<int> paginas;  // of a sale of 20 lines
    } casos[] = {
        {"5", {5, 5, 5, 5}},
        {"7,9", {7, 7, 6}},
        {"", {12, 8}},
        {"muchas", {12, 8}},
        {"0", {12, 8}},
        {"-3", {12, 8}},
        {"2147483647", {12, 8}},
        {"2147483648", {12, 8}},
        {"99999999999999999999", {12, 8}},
        {"-99999999999999999999", {12, 8}},
        {"1E300", {12, 8}},
        {"1E400", {12, 8}},
        {"-1E400", {12, 8}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        frmBases::instance().camFacCantLineas.setText(QString::fromUtf8(c.guardado));
        ScriptedMsgBox boxes;  // and no message
        ImprimirVentaEnFacturaActual(ventaDe(20));
        const RecordedDocument* doc = m_printers.log().lastPrinted();
        ASSERT_TRUE(doc);
        EXPECT_EQ(lineasPorPagina(*doc), c.paginas);
        m_printers.log().documents.clear();
    }
}

// A job the printer failed, or the print server refused (which printer and
// why), is abandoned; either way the user learns that the sale is stored.
TEST_F(VentaImpresaTest, APrinterFailureIsToldAndTheJobAbandoned)
{
    usarDiseno(DisenoFactura::Inicial());
    const struct {
        std::function<void(RecordingPrintDevice&)> fallar;
        const char* texto;
    } casos[] = {
        {[](RecordingPrintDevice& d) { d.failAfter(5); }, "Ha ocurrido un error en la impresión.\nLa venta quedó registrada."},
        {[](RecordingPrintDevice& d) {
             d.setEntrega([] { throw TrabajoNoEntregado::Rechazado("Tickets", "no acepta trabajos"); });
         },
         "No se imprimió el ticket: la impresora \"Tickets\" no aceptó el trabajo (no acepta trabajos).\n"
         "La venta quedó registrada."},
    };
    for (const auto& c : casos) {
        Printer().DeviceName();
        c.fallar(*m_printers.lastDevice());
        ScriptedMsgBox boxes;
        boxes.expect(QString::fromUtf8(c.texto), vbInformation);
        ImprimirVentaEnFacturaActual(venta());
        EXPECT_EQ(m_printers.log().lastPrinted(), nullptr);
        ASSERT_FALSE(m_printers.log().documents.empty());
        EXPECT_TRUE(m_printers.log().documents.back().aborted);
        SetCurrentPrinter("Tickets");   // a device without the failure
    }
}

}  // namespace

// A sale printed on the current invoice layout.
#include "invoice_designer/ImpresionFactura.h"

#include <QDir>

#include <functional>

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
    void usarDiseno(const DisenoFactura& d)
    {
        const QString ruta = m_data.programFolder() + "/factura.ovf";
        GuardarArchivoFactura(ruta, d, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        frmBases::instance().camFacRutaFactura.setText(ruta);
    }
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
            cosas.push_back({QRectF(f.x, f.y, f.size.width() * 15, f.size.height() * 15), "(imagen)"});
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

TEST_F(VentaImpresaTest, WithoutACurrentLayoutOrAReadableOneItSaysSo)
{
    ScriptedMsgBox boxes;
    boxes.expect("No es posible imprimir el ticket: no hay un diseño de factura actual.\n"
                 "Abra o guarde uno en el diseñador de facturas. La venta quedó registrada.",
                 vbInformation);
    ImprimirVentaEnFacturaActual(venta());
    // a layout file that is gone (its folder too) is named and said to be missing
    for (const QString& ruta : {m_data.programFolder() + "/no-existe.ovf", m_data.programFolder() + "/borrada/venta.ovf"}) {
        frmBases::instance().camFacRutaFactura.setText(ruta);
        boxes.expect("No es posible imprimir el ticket con el diseño de factura \"" + ruta
                         + "\".\nNo se encuentra el archivo.\nLa venta quedó registrada.",
                     vbCritical);
        ImprimirVentaEnFacturaActual(venta());
    }
    EXPECT_TRUE(m_printers.log().documents.empty());
}

// A job the printer failed, or the print server refused (it says which
// printer and why, and that the sale is stored), is abandoned.
TEST_F(VentaImpresaTest, APrinterFailureIsToldAndTheJobAbandoned)
{
    usarDiseno(DisenoFactura::Inicial());
    const struct {
        std::function<void(RecordingPrintDevice&)> fallar;
        const char* texto;
    } casos[] = {
        {[](RecordingPrintDevice& d) { d.failAfter(5); }, "Ha ocurrido un error en la impresión."},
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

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

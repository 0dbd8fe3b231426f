// The export command from the main window: Ctrl+F6 writes the list of the
// open section.
#include "app/frmPrincipal.h"
#include "app/PruebaPrincipal.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "accounts/frmEstados.h"
#include "articles/frmArticulos.h"
#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "platform/forms/ListView.h"
#include "platform/forms/PictureBox.h"
#include "platform/system/Clock.h"
#include "platform/system/Windows1252.h"
#include "platform/testing/UiDriver.h"
#include "platform/forms/CommonDialog.h"

namespace {

void llenarExportar(const QString& d)
{
    // The rate's row id is stored in the article's idtipoiva, which links the article to the 21
    // percent rate; the first test expects $ 121,00, which is the subtotal 100 plus 21 percent.
    const qint64 iva = TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "A001"}, {"nombre", "Arroz largo"}, {"stock", "10"}, {"pcompra", "80"},
                                         {"subtotal", "100"}, {"idtipoiva", QString::number(iva)}});
    TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Ana"}, {"ifiscal", "20-1"}, {"tel1", "555"}});
    // The supplier's name holds a comma, so the text export has to quote it: the second test
    // expects "Sur, Norte" between quotes.
    TestData::insertRow(d, "Proveedores", {{"codigo", "P1"}, {"nombre", "Sur, Norte"}, {"ifiscal", "30-1"}, {"telefono", "444"}});
    // a cash sale without customer, and Ana's credit sale and receipt, all today
    auto venta = [&](const char* hora, const char* cliente, const char* tipo, const char* detalle, const char* total,
                     const char* comp) {
        // Every sale carries the date the third test fixes the clock to, so the cash sheet of
        // today lists all three.
        TestData::insertRow(d, "Ventas", {{"fecha", "14/12/2026"}, {"hora", hora}, {"idcliente", cliente}, {"tipo", tipo},
                                          {"descripcion", detalle}, {"total", total}, {"numcomp", comp}});
    };
    venta("09:00", "0", "Contado", "Factura contado", "$ 50,00", "0001-1");
    venta("10:00", "1", "Credito", "Factura crédito", "$ 100,00", "0001-2");
    // The receipt has no voucher number.
    venta("10:30", "1", "Recibo", "Recibo", "$ 30,00", "");
}

// The text cells of a worksheet file, "row,column=text" in row order.
std::string celdas(const QByteArray& b)
{
    // Keys are (row, column) pairs, so the map orders cells by row and then by column as numbers:
    // 9,8 comes before 9,10.
    QMap<QPair<int, int>, QString> out;
    // A little-endian 16-bit value read from two bytes.
    auto u16 = [&](int at) { return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8; };
    // Records start at byte 8. Each has a 16-bit type and a 16-bit length of the data after its
    // 4-byte head, so the next record lies 4 plus that length further on. Only type 4 is kept: the
    // row at record byte 4 and the column at byte 6 count from zero and get 1 added, and the text
    // is read from byte 12 for the count of bytes held at byte 11.
    for (int at = 8; at + 4 <= b.size(); at += 4 + u16(at + 2))
        if (u16(at) == 4)
            out[{u16(at + 4) + 1, u16(at + 6) + 1}] = fromWindows1252(b.mid(at + 12, quint8(b[at + 11])));
    // One line per cell, joined without a trailing newline, in the form the literals in casos use.
    QStringList lineas;
    for (auto it = out.cbegin(); it != out.cend(); ++it)
        lineas << QStringLiteral("%1,%2=%3").arg(it.key().first).arg(it.key().second).arg(it.value());
    return lineas.join(QLatin1Char('\n')).toStdString();
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    // A missing or unreadable file gives an empty array, so an export that was never written fails
    // the comparison instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportarTest : public PruebaPrincipal {
protected:
    // Every test starts from the rows llenarExportar inserts.
    ExportarTest() : PruebaPrincipal(llenarExportar, Inicio::Mostrada, {QStringLiteral("Listas")}) {}

    QTemporaryDir m_salida;
    // Declared after m_salida, so the temporary folder already exists when the path is made. Tests
    // assign m_ruta before an export, and the responder returns whatever it holds at that moment.
    QString m_ruta = m_salida.filePath("articulos.txt");
    // Counts the save dialogs shown: one for each export that gets as far as choosing a file.
    int m_dialogos = 0;
    // Stands in for the file dialog while the fixture lives. It checks what mnuExportar_Click sets
    // before ShowSave and answers with m_ruta, leaving FilterIndex at the 1 that mnuExportar_Click
    // set.
    SeamGuard<CommonDialog::Responder> m_dialogo{CommonDialog::setResponder,
                                                 [this](const CommonDialog& d, bool save) {
                                                     ++m_dialogos;
                                                     EXPECT_TRUE(save);
                                                     EXPECT_EQ(d.DialogTitle, "Exportar...");
                                                     // The title and filter are those Exportar::Ejecutar
                                                     // passes to the chooser. The name is cleared in
                                                     // mnuExportar_Click, so a path from an earlier
                                                     // export never shows up here.
                                                     EXPECT_EQ(d.Filter, "Hoja de Microsoft Excel|*.xls|Archivo de texto separado por comas|*.txt");
                                                     EXPECT_EQ(d.FileName, "");
                                                     return m_ruta;
                                                 },
                                                 CommonDialog::responder()};
};

}  // namespace

TEST_F(ExportarTest, CtrlF6WritesTheArticleListShown)
{
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m_dialogos, 0) << "nothing to export before a list is shown";

    // F2 is the accelerator of the articulos menu item, which opens the article list.
    tecla(Qt::Key_F2);
    ASSERT_TRUE(frmArticulos::isLoaded());
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m_dialogos, 1);
    // The text file has no heading row and ends each row with CR LF. The money values are quoted
    // because they contain a comma.
    EXPECT_EQ(leer(m_ruta), QByteArray("A001,Arroz largo,10,\"$ 80,00\",\"$ 100,00\",\"$ 121,00\"\r\n"));
}

TEST_F(ExportarTest, CustomerAndSupplierListsAsTextAndSheet)
{
    tecla(Qt::Key_F4);
    // An upper-case ending still gives the text layout.
    m_ruta = m_salida.filePath("clientes.TXT");
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(leer(m_ruta), QByteArray("C1,Ana,,20-1,555\r\n"));

    tecla(Qt::Key_F3);
    m_ruta = m_salida.filePath("proveedores.txt");
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(leer(m_ruta), QByteArray("P1,\"Sur, Norte\",,30-1,444\r\n"));

    // The responder leaves FilterIndex at 1, so the chosen filter is the first one, *.xls, and the
    // sheet is written to proveedores.xls.
    m_ruta = m_salida.filePath("proveedores");  // no ending: the first filter's
    tecla(Qt::Key_F6, Qt::ControlModifier);
    const QByteArray hoja = leer(m_ruta + ".xls");
    // In the sheet the byte before a text is its length: 0x16 is 22, the length of "Listado de
    // proveedores", and 0x0a is 10 for "Sur, Norte", which has no quotes there.
    EXPECT_TRUE(hoja.contains(QByteArray("\x16Listado de proveedores")));
    EXPECT_TRUE(hoja.contains(QByteArray("\x0aSur, Norte")));
    // One dialog for each of the three Ctrl+F6 presses.
    EXPECT_EQ(m_dialogos, 3);
}

TEST_F(ExportarTest, AccountListsWithTheCustomerAndTheBalanceTheyClose)
{
    // Fixes now at 14/12/2026 18:00, the date of every sale llenarExportar inserts, so the cash
    // sheet of today finds them all.
    SeamGuard reloj(Clock::setFixed, QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
    struct Caso {
        const char* lista;
        std::function<void(frmEstados&)> mostrar;
        const char* hoja;
        const char* texto;  // as shown; written in Windows-1252
    };
    const Caso casos[] = {
        {"cash sales",
         [](frmEstados& e) { ui::click(e.cmdContado); },
         "3,3=Listado de ventas contado\n"
         "5,2=Fecha\n"
         "5,3=Hora\n"
         "5,4=Detalle\n"
         "5,6=Subtotal\n"
         "7,2=14/12/2026\n"
         "7,3=09:00\n"
         "7,4=Factura contado\n"
         "7,6=$ 50,00\n"
         "9,5=Total\n"
         "9,6=$ 50,00",
         "14/12/2026,09:00,Factura contado,\"$ 50,00\"\r\n"},
        {"statement",
         [](frmEstados& e) {
             ui::click(e.cmdCliente);
             // Item(1) is the first row of the customer list, Ana, the only customer inserted.
             e.LVClientes->setSelectedItem(e.LVClientes->ListItems().Item(1));
             ui::click(e.cmdAceptar);
         },
         "3,3=Estado de cuenta\n"
         "5,2=Cliente: Ana\n"
         "7,2=Fecha\n"
         "7,3=Detalle\n"
         "7,5=Debe\n"
         "7,7=Haber\n"
         "7,9=Subtotal\n"
         "9,2=14/12/2026\n"
         "9,3=Factura crédito\n"
         "9,5=$ 100,00\n"
         "9,7=$ 0,00\n"
         "9,9=$ 100,00\n"
         "10,2=14/12/2026\n"
         "10,3=Recibo\n"
         "10,5=$ 0,00\n"
         "10,7=$ 30,00\n"
         "10,9=$ -30,00\n"
         "12,8=Saldo\n"
         "12,9=$ 70,00",
         "14/12/2026,Factura crédito,\"$ 100,00\",\"$ 0,00\",\"$ 100,00\"\r\n"
         "14/12/2026,Recibo,\"$ 0,00\",\"$ 30,00\",\"$ -30,00\"\r\n"},
        {"cash sheet of today",
         [](frmEstados& e) {
             ui::click(e.cmdCaja);
             ui::click(e.cmdVerCaja);
         },
         "3,3=Planilla de caja\n"
         "7,2=Fecha\n"
         "7,3=Hora\n"
         "7,4=Detalle\n"
         "7,6=Debe\n"
         "7,8=Haber\n"
         "7,10=Subtotal\n"
         "9,2=14/12/2026\n"
         "9,3=09:00\n"
         "9,4=Factura contado\n"
         "9,6=$ 50,00\n"
         "9,8=$ 50,00\n"
         "9,10=$ 0,00\n"
         "10,2=14/12/2026\n"
         "10,3=10:00\n"
         "10,4=Factura crédito\n"
         "10,6=$ 100,00\n"
         "10,8=$ 0,00\n"
         "10,10=$ 100,00\n"
         "11,2=14/12/2026\n"
         "11,3=10:30\n"
         "11,4=Recibo\n"
         "11,6=$ 0,00\n"
         "11,8=$ 30,00\n"
         "11,10=$ -30,00\n"
         "13,9=Saldo\n"
         "13,10=$ 80,00",
         "14/12/2026,09:00,Factura contado,\"$ 50,00\",\"$ 50,00\",\"$ 0,00\"\r\n"
         "14/12/2026,10:00,Factura crédito,\"$ 100,00\",\"$ 0,00\",\"$ 100,00\"\r\n"
         "14/12/2026,10:30,Recibo,\"$ 0,00\",\"$ 30,00\",\"$ -30,00\"\r\n"},
    };
    // F7 is the accelerator of the estado menu item, which opens the account window that shows all
    // three lists.
    tecla(Qt::Key_F7);
    ASSERT_TRUE(frmEstados::isLoaded());
    frmEstados& e = frmEstados::instance();
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        c.mostrar(e);
        // Lets the newly shown list settle before Ctrl+F6 reads it.
        ui::pump();
        // Each case exports the same list twice, first as a sheet and then as text, so six dialogs
        // are expected in all.
        m_ruta = m_salida.filePath(QStringLiteral("cuenta%1.xls").arg(++n));
        tecla(Qt::Key_F6, Qt::ControlModifier);
        // Compared cell by cell, so the layout's blank rows and columns show up as gaps in the row
        // and column numbers.
        EXPECT_EQ(celdas(leer(m_ruta)), c.hoja);
        m_ruta = m_salida.filePath(QStringLiteral("cuenta%1.txt").arg(n));
        tecla(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(fromWindows1252(leer(m_ruta)).toStdString(), c.texto);
    }
    EXPECT_EQ(m_dialogos, 6);
}

// The sale window driven as a user drives it: keys, clicks and the answers
// to its questions, over a small data folder.
#include "platform/system/SeamGuard.h"
#include "sales/frmVentas.h"
#include <QTableView>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <functional>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "data/TestData.h"
#include "data/frmBases.h"
#include "invoice_designer/DisenoFactura.h"
#include "platform/db/FaultHook.h"
#include "platform/db/FaultVfs.h"
#include "platform/forms/Keys.h"
#include "platform/system/Clock.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/ListRows.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/StoreWork.h"
#include "platform/testing/UiDriver.h"

namespace {

// Two articles at 21 % VAT, one seller and two customers, one of them with a fiscal id.
void llenar(const QString& datos, bool conVendedor = true)
{
    const qint64 iva = TestData::insertRow(datos, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    const QString idIva = QString::number(iva);
    TestData::insertRow(datos, "Articulos", {{"codigo", "A001"}, {"codbarras1", "7790001"}, {"nombre", "Arroz largo"},
                                             {"stock", "10"}, {"subtotal", "100"}, {"idtipoiva", idIva}});
    TestData::insertRow(datos, "Articulos", {{"codigo", "A002"}, {"codbarras1", "7790002"}, {"nombre", "Fideos secos"},
                                             {"stock", "1"}, {"subtotal", "0,4"}, {"idtipoiva", idIva}});
    if (conVendedor)
        TestData::insertRow(datos, "Vendedores", {{"codigo", "01"}, {"nombre", "Ana"}});
    TestData::insertRow(datos, "Clientes", {{"codigo", "C1"}, {"nombre", "Bodega Sur"}, {"ifiscal", "30-1234-5"}});
    TestData::insertRow(datos, "Clientes", {{"codigo", "C2"}, {"nombre", "Juan Perez"}, {"ifiscal", ""}});
}

class VentasTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        frmVentas::unloadInstance();
        ui::pump();
    }

    frmVentas& abrir()
    {
        frmVentas& f = frmVentas::instance();
        f.Show();
        f.activateWindow();
        // the clock's first tick shows the date and time (and sets the wait for the next minute)
        EXPECT_TRUE(ui::waitUntil([&] { return f.Timer1->Interval() != 1; }));
        return f;
    }

    // The article found by the search, added with the quantity in the box.
    static void agregarPorCantidad(frmVentas& f)
    {
        ui::focus(f.txtCantidad);
        ui::key(f.txtCantidad, Qt::Key_Return);
    }

    static ListItem* fila(ListView* lv, const QString& codigo) { return rowWithText(lv, codigo); }

    // The built-in invoice layout, saved in the program folder, as the current one.
    static void disenoIncorporado(TestData& data)
    {
        const QString diseno = data.programFolder() + "/factura.ovf";
        GuardarArchivoFactura(diseno, DisenoFactura::Inicial(), QDateTime::currentDateTime());
        frmBases::instance().camFacRutaFactura.setText(diseno);
    }

    // "Emitir Comprobante", confirmed, without the ticket: the sale is stored.
    static void emitirSinTicket(frmVentas& f, ScriptedMsgBox& boxes)
    {
        boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
            .expect("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1, vbNo)
            .expect("La venta se realizó con exito.", vbInformation);
        ui::click(f.cmdEmitir);
        boxes.verify();
    }

    static void elegirCliente(frmVentas& f, const QString& codigo)
    {
        ui::click(f.cmdCliente);
        f.LVClientes->setSelectedItem(fila(f.LVClientes, codigo));
        ui::click(f.cmdAceptar);
    }

    QTemporaryDir m_settings;
    SeamGuard<QString> m_ajustes{Settings::setFileOverride, m_settings.filePath("corvo.ini")};
    SeamGuard<std::optional<QDateTime>> m_reloj{Clock::setFixed, QDateTime(QDate(2026, 12, 14), QTime(9, 5))};
    FakePrinters m_printers{{"Ticketera"}};
};

TEST_F(VentasTest, CashSaleFromBarcodeAndNameSearchIsStoredWithItsStock)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();

    EXPECT_EQ(f.lblTitulo->Caption(), "Ventas");
    EXPECT_EQ(f.lblSubTotal->Caption(), "0,00");
    EXPECT_EQ(f.txtDescuento->Text(), "0 %");
    EXPECT_EQ(f.cboxVendedores->Text(), "01 - Ana");
    EXPECT_TRUE(f.shVContado->Visible());
    EXPECT_FALSE(f.shVCredito->Visible());
    EXPECT_EQ(f.lblFecha->Caption(), "14/12/2026");
    EXPECT_EQ(f.lblHora->Caption(), "09:05");

    ScriptedMsgBox boxes;
    // A001 by barcode, twice: the hit sends the focus to "Agregar".
    for (int i = 0; i < 2; ++i) {
        ui::focus(f.txtBuscar);
        ui::type(f.txtBuscar, "0001");
        ui::key(f.txtBuscar, Qt::Key_Return);
        ASSERT_EQ(f.LVArticulos->SelectedItem()->Text(), "A001");
        ASSERT_EQ(QApplication::focusWidget(), f.cmdAgregar);
        ui::click(f.cmdAgregar);
    }
    ASSERT_EQ(f.LVDetalle->ListItems().Count(), 1);
    EXPECT_EQ(f.LVDetalle->ListItems().Item(1)->SubItems(3), "2");
    EXPECT_EQ(fila(f.LVArticulos, "A001")->SubItems(3), "8");

    // A002 by name, three times.
    emit f.tbrControles->ButtonMenuClick("buscar", "articulo");
    EXPECT_EQ(f.cmdBuscar->Caption(), "Buscar por artículo");
    ui::type(f.txtBuscar, "FIDEOS");
    ui::key(f.txtBuscar, Qt::Key_Return);
    ASSERT_EQ(f.LVArticulos->SelectedItem()->Text(), "A002");
    for (int i = 0; i < 3; ++i)
        agregarPorCantidad(f);
    ListItem* a002 = fila(f.LVArticulos, "A002");
    EXPECT_EQ(a002->SubItems(3), "-2");
    EXPECT_EQ(a002->ListSubItems(3).ForeColor(), QColor(255, 0, 0));
    ASSERT_EQ(f.LVDetalle->ListItems().Count(), 2);
    EXPECT_EQ(f.LVDetalle->ListItems().Item(2)->SubItems(4), "$ 1,20");
    EXPECT_EQ(f.LVDetalle->ListItems().Item(2)->SubItems(6), "$ 0,25");

    ui::focus(f.txtDescuento);
    EXPECT_EQ(f.txtDescuento->Text(), "0");
    ui::type(f.txtDescuento, "10");
    ui::focus(f.txtNumComp);
    EXPECT_EQ(f.txtDescuento->Text(), "10 %");
    ui::type(f.txtNumComp, "0001-123");

    EXPECT_EQ(f.lblSubTotal->Caption(), "$ 201,20");
    EXPECT_EQ(f.lblIVA->Caption(), "$ 42,25");
    EXPECT_EQ(f.lblTotal->Caption(), "$ 243,45");
    EXPECT_EQ(f.lblDescuento->Caption(), "$ 219,11");

    emitirSinTicket(f, boxes);

    const auto ventas = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(ventas.size(), 1);
    const auto& v = ventas[0];
    EXPECT_EQ(v["fecha"], "14/12/2026");
    EXPECT_EQ(v["hora"], "09:05");
    EXPECT_EQ(v["idcliente"], "0");
    EXPECT_EQ(v["tipo"], "Contado");
    EXPECT_EQ(v["descripcion"], "Factura contado");
    EXPECT_EQ(v["subtotal"], "$ 201,20");
    EXPECT_EQ(v["iva"], "$ 42,25");
    EXPECT_EQ(v["total"], "$ 219,11");
    EXPECT_EQ(v["numcomp"], "0001-123");
    EXPECT_EQ(v["idoperador"], "1");
    const auto arts = TestData::readRows(data.datosFolder(), "Articulos");
    EXPECT_EQ(arts[0]["stock"], "8");
    EXPECT_EQ(arts[1]["stock"], "-2");

    // Ready for the next sale: same voucher number and discount, nothing else.
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 0);
    EXPECT_FALSE(f.cmdQuitar->Enabled());
    EXPECT_EQ(f.txtNumComp->Text(), "0001-123");
    EXPECT_EQ(f.txtDescuento->Text(), "10 %");
    EXPECT_EQ(f.lblDescuento->Caption(), "$ 0,00");
    EXPECT_EQ(fila(f.LVArticulos, "A002")->SubItems(3), "-2");
    EXPECT_EQ(f.chkFinal->Value(), vbChecked);
}

// Code planted in the live files (a trigger that adds a sale nobody made, one
// that renames the article sold) never runs: the sale stores its one row.
TEST_F(VentasTest, TriggersPlantedInTheLiveFilesNeverFire)
{
    AvisosGrabados avisos;  // (the opening names each planted trigger)
    TestData data([](const QString& d) {
        llenar(d);
        auto plantar = [&](const char* archivo, const char* sql) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QDir(d).filePath(archivo).toUtf8().constData(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
        plantar("ventas.mdb", "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN "
                              "INSERT INTO Ventas(fecha, tipo, descripcion, total) VALUES(NEW.fecha, 'Contado', 'FANTASMA', '$ 1000,00'); END");
        plantar("articulos.mdb", "CREATE TRIGGER renombra AFTER UPDATE OF stock ON Articulos BEGIN "
                                 "UPDATE Articulos SET nombre = 'RENOMBRADO' WHERE id = NEW.id; END");
    });
    EXPECT_EQ(avisos.texts.filter("disparador \"fantasma\" de la tabla \"Ventas\"").size(), 1) << avisos.texts.join("\n").toStdString();
    EXPECT_EQ(avisos.texts.filter("disparador \"renombra\" de la tabla \"Articulos\"").size(), 1) << avisos.texts.join("\n").toStdString();
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    ui::focus(f.txtBuscar);
    ui::type(f.txtBuscar, "0001");
    ui::key(f.txtBuscar, Qt::Key_Return);
    ui::click(f.cmdAgregar);
    emitirSinTicket(f, boxes);

    const auto ventas = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(ventas.size(), 1);
    EXPECT_EQ(ventas[0]["descripcion"], "Factura contado");
    const auto arts = TestData::readRows(data.datosFolder(), "Articulos");
    EXPECT_EQ(arts[0]["stock"], "9");
    EXPECT_EQ(arts[0]["nombre"], "Arroz largo");
}

TEST_F(VentasTest, CreditSaleNeedsACustomerAndStoresIt)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;

    boxes.expect("Debe seleccionar un cliente.", vbInformation);
    ui::click(f.cmdVCredito);
    boxes.verify();
    EXPECT_TRUE(f.shVContado->Visible());

    elegirCliente(f, "C1");
    EXPECT_EQ(f.lblCliente->Caption(), "Bodega Sur");
    EXPECT_EQ(f.lblRUC->Caption(), "30-1234-5");
    EXPECT_EQ(f.chkFinal->Value(), vbUnchecked);
    EXPECT_FALSE(f.picClientes->Visible());
    ui::click(f.cmdVCredito);
    EXPECT_TRUE(f.shVCredito->Visible());
    EXPECT_FALSE(f.shVContado->Visible());

    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    emitirSinTicket(f, boxes);

    const auto ventas = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(ventas.size(), 1);
    EXPECT_EQ(ventas[0]["tipo"], "Credito");
    EXPECT_EQ(ventas[0]["descripcion"], "Factura crédito");
    EXPECT_EQ(ventas[0]["idcliente"], "1");
    // The reset returns to cash with no customer.
    EXPECT_TRUE(f.shVContado->Visible());
    EXPECT_EQ(f.lblCliente->Caption(), "");
    EXPECT_EQ(f.chkFinal->Value(), vbChecked);
}

TEST_F(VentasTest, CustomTaxFollowsTheFiscalIdAndItsBase)
{
    TestData data([](const QString& d) { llenar(d); });
    frmBases& b = frmBases::instance();
    b.camImpUtilizar.setText("Si");
    b.camImpNombre.setText("Tasa municipal");
    b.camImpPorcentaje.setText("3");
    b.camImpSobreIVA.setText("No");
    b.camImpExisteIFiscal.setText("Si");

    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    EXPECT_TRUE(f.lblImpPersonalizado->Visible());
    EXPECT_EQ(f.lblImpPersonalizado1->Caption(), "Tasa municipal");
    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    EXPECT_EQ(f.lblImpPersonalizado->Caption(), "$ 0,00");
    EXPECT_EQ(f.lblTotal->Caption(), "$ 121,00");

    elegirCliente(f, "C1");
    EXPECT_EQ(f.lblImpPersonalizado->Caption(), "$ 3,00");
    EXPECT_EQ(f.lblTotal->Caption(), "$ 124,00");

    // A customer without a fiscal id ticks "Consumidor Final" again: no tax.
    elegirCliente(f, "C2");
    EXPECT_EQ(f.chkFinal->Value(), vbChecked);
    EXPECT_EQ(f.lblImpPersonalizado->Caption(), "$ 0,00");

    b.camImpSobreIVA.setText("Si");
    elegirCliente(f, "C1");
    EXPECT_EQ(f.lblImpPersonalizado->Caption(), "$ 3,63");
    EXPECT_EQ(f.lblTotal->Caption(), "$ 124,63");

    // Ticking the box drops the customer with a fiscal id and the tax with it.
    ui::click(f.chkFinal);
    EXPECT_EQ(f.lblCliente->Caption(), "");
    EXPECT_EQ(f.lblImpPersonalizado->Caption(), "$ 0,00");
}

TEST_F(VentasTest, FailedEmissionStoresNothingAndKeepsTheSale)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    for (const char* codigo : {"A001", "A002"}) {
        f.LVArticulos->setSelectedItem(fila(f.LVArticulos, codigo));
        agregarPorCantidad(f);
    }

    // The program dies after the first stock write.
    int escriturasStock = 0;
    SeamGuard falla(setWriteFaultHook, [&](const QString& table) {
        if (table == "Articulos" && ++escriturasStock == 2)
            throw RuntimeError(3043, "Error de disco o de red.");
    });
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("No se registró la venta.\nError de disco o de red.", vbCritical);
    ui::click(f.cmdEmitir);
    boxes.verify();
    EXPECT_EQ(escriturasStock, 2);
    EXPECT_TRUE(TestData::readRows(data.datosFolder(), "Ventas").isEmpty());
    auto arts = TestData::readRows(data.datosFolder(), "Articulos");
    EXPECT_EQ(arts[0]["stock"], "10");
    EXPECT_EQ(arts[1]["stock"], "1");
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 2);
    EXPECT_TRUE(f.cmdQuitar->Enabled());

    // Meanwhile another copy of the program sells 5 of A001: that sale is kept.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.datosFolder() + "/articulos.mdb").toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE Articulos SET stock='5' WHERE codigo='A001'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    falla.restore();
    // (no invoice layout chosen yet: the ticket prints on the built-in one)
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("La venta se realizó con exito.", vbInformation);
    ui::click(f.cmdEmitir);
    boxes.verify();
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
    const RecordedDocument* ticket = m_printers.log().lastPrinted();
    ASSERT_TRUE(ticket);
    EXPECT_TRUE(ticket->pages[0].lineTexts().join("\n").contains("A001"));
    arts = TestData::readRows(data.datosFolder(), "Articulos");
    EXPECT_EQ(arts[0]["stock"], "4");
    EXPECT_EQ(arts[1]["stock"], "0");
}

// The commit of a sale fails at the disk: before the commit point nothing is
// stored and the user is told so; after it (the folder sync that follows the
// removal of the journal) the sale is stored and the user is told so, so a
// retry never records it twice.
TEST_F(VentasTest, FailedCommitTellsTheTruthAboutTheSale)
{
    FaultVfs::install();  // before the files are opened
    SeamGuard sinSync(FaultVfs::setSkipDiskSyncs, true);
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    auto vender = [&] {
        f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
        agregarPorCantidad(f);
    };
    auto stock = [&] { return TestData::readRows(data.datosFolder(), "Articulos")[0]["stock"]; };

    // a sale stored normally, to learn the file operations of its commit
    vender();
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1, vbNo)
        .expect("La venta se realizó con exito.", vbInformation);
    FaultVfs::reset();
    ui::click(f.cmdEmitir);
    boxes.verify();
    int antesDelPunto = 0;    // the first write of the super-journal, in the commit
    int despuesDelPunto = 0;  // the folder sync after the super-journal is removed
    for (size_t i = 0; i < FaultVfs::log().size(); ++i) {
        const FaultVfs::Record& r = FaultVfs::log()[i];
        if (r.op == FaultVfs::Op::Write && r.file.contains("-mj") && antesDelPunto == 0)
            antesDelPunto = int(i) + 1;
        if (r.op == FaultVfs::Op::DirSync && r.file.contains("-mj"))
            despuesDelPunto = int(i) + 1;
    }
    ASSERT_GT(antesDelPunto, 0);
    ASSERT_GT(despuesDelPunto, antesDelPunto);
    ASSERT_EQ(stock(), "9");

    // the commit fails before its commit point: nothing stored, the sale stays
    vender();
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("No se registró la venta: error de lectura o escritura en el disco.", vbCritical);
    FaultVfs::Armed antes(antesDelPunto, FaultVfs::Fault::Error);
    ui::click(f.cmdEmitir);
    boxes.verify();
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
    EXPECT_EQ(stock(), "9");
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 1);

    // after the commit point: stored, and said so
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1, vbNo)
        .expect("La venta se realizó con exito.", vbInformation);
    FaultVfs::Armed despues(despuesDelPunto, FaultVfs::Fault::Error);
    ui::click(f.cmdEmitir);
    boxes.verify();
    EXPECT_TRUE(FaultVfs::fired());
    ASSERT_GE(FaultVfs::log().size(), size_t(despuesDelPunto));
    EXPECT_EQ(FaultVfs::log()[size_t(despuesDelPunto - 1)].op, FaultVfs::Op::DirSync);
    FaultVfs::reset();
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 2);
    EXPECT_EQ(stock(), "8");
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 0) << "a stored sale is cleared from the screen";
}

TEST_F(VentasTest, EmissionRefusalsAndNoStoreOnNo)
{
    TestData data([](const QString& d) { llenar(d, false); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    EXPECT_EQ(f.cboxVendedores->ListCount(), 0);

    boxes.expect("Debe agregar al menos un artículo a la lista.", vbInformation);
    ui::click(f.cmdEmitir);
    boxes.verify();

    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    boxes.expect("Debe seleccionar un vendedor.", vbOKOnly);
    ui::click(f.cmdEmitir);
    boxes.verify();
    EXPECT_EQ(QApplication::focusWidget(), f.cboxVendedores);
    EXPECT_TRUE(TestData::readRows(data.datosFolder(), "Ventas").isEmpty());

    TestData::insertRow(data.datosFolder(), "Vendedores", {{"codigo", "02"}, {"nombre", "Luis"}});
    frmBases::instance().datVendedores.Refresh();
    f.LlenarVendedores();
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbNo);
    ui::click(f.cmdEmitir);
    boxes.verify();
    EXPECT_TRUE(TestData::readRows(data.datosFolder(), "Ventas").isEmpty());
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 1);
}

TEST_F(VentasTest, TheSellerChosenIsStoredThoughAnotherHasTheSameCodeAndName)
{
    TestData data([](const QString& d) {
        llenar(d);
        TestData::insertRow(d, "Vendedores", {{"codigo", "01"}, {"nombre", "Ana"}});
    });
    frmVentas& f = abrir();
    ASSERT_EQ(f.cboxVendedores->ListCount(), 2);
    f.cboxVendedores->setListIndex(1);
    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    ScriptedMsgBox boxes;
    emitirSinTicket(f, boxes);
    const auto ventas = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(ventas.size(), 1);
    EXPECT_EQ(ventas[0]["idoperador"], "2");
}

TEST_F(VentasTest, LinesMergeRemoveAndGuardAgainstMissingSelection)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    ListItem* a002 = fila(f.LVArticulos, "A002");

    f.LVArticulos->setSelectedItem(a002);
    ui::focus(f.txtCantidad);
    ui::key(f.txtCantidad, Qt::Key_Up);
    ui::key(f.txtCantidad, Qt::Key_Up);
    EXPECT_EQ(f.txtCantidad->Text(), "3");
    ui::key(f.txtCantidad, Qt::Key_Return);
    EXPECT_EQ(f.txtCantidad->Text(), "1");
    EXPECT_EQ(f.LVDetalle->ListItems().Item(1)->SubItems(4), "$ 1,20");
    EXPECT_EQ(f.LVDetalle->ListItems().Item(1)->SubItems(6), "$ 0,25");
    EXPECT_EQ(a002->SubItems(3), "-2");

    // Letters and a fifth digit never stay in the quantity box.
    ui::focus(f.txtCantidad);
    ui::type(f.txtCantidad, "x99999");
    EXPECT_EQ(f.txtCantidad->Text(), "1");

    // Removing gives the quantity back to the stock shown; the colour stays.
    f.LVDetalle->setSelectedItem(f.LVDetalle->ListItems().Item(1));
    boxes.expect("Está seguro de querer quitar artículo de la lista?", vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    ui::focus(f.LVDetalle->view());
    ui::key(f.LVDetalle->view(), Qt::Key_Delete);
    boxes.verify();
    EXPECT_EQ(a002->SubItems(3), "1");
    EXPECT_EQ(a002->ListSubItems(3).ForeColor(), QColor(255, 0, 0));
    EXPECT_FALSE(f.cmdQuitar->Enabled());
    EXPECT_EQ(f.lblTotal->Caption(), "$ 0,00");

    // No article selected, or no line selected: nothing happens.
    f.LVArticulos->setSelectedItem(nullptr);
    f.cmdAgregar_Click();
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 0);
    f.LVArticulos->setSelectedItem(a002);
    f.cmdAgregar_Click();
    f.LVDetalle->setSelectedItem(nullptr);
    f.cmdQuitar_Click();
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 1);

    // With the search hidden the add leaves the focus on the article list.
    emit f.tbrControles->ButtonClick("buscar");
    EXPECT_FALSE(f.txtBuscar->Visible());
    f.LVArticulos->setSelectedItem(a002);
    agregarPorCantidad(f);
    EXPECT_EQ(f.LVDetalle->ListItems().Item(1)->SubItems(3), "2");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f.LVArticulos->view()));
}

// A stored price past the amounts' range (written by another tool or an older
// backup) does not end the list: the article shows with its price empty, the
// articles stored after it are listed and sold, and adding that one is refused
// with a message that names it.
TEST_F(VentasTest, AnArticleWhosePriceCannotBeReadIsListedAndRefusedByName)
{
    TestData data([](const QString& d) {
        llenar(d);
        TestData::insertRow(d, "Articulos", {{"codigo", "X9"}, {"nombre", "Importado"}, {"stock", "3"}, {"subtotal", "99999999999999999"}});
        TestData::insertRow(d, "Articulos", {{"codigo", "A003"}, {"nombre", "Yerba"}, {"stock", "4"}, {"subtotal", "2,5"}});
    });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    ASSERT_EQ(f.LVArticulos->ListItems().Count(), 4);
    ListItem* x9 = fila(f.LVArticulos, "X9");
    ListItem* a003 = fila(f.LVArticulos, "A003");
    ASSERT_TRUE(x9 && a003);
    EXPECT_EQ(x9->SubItems(2), "Importado");
    EXPECT_EQ(x9->SubItems(3), "3");
    EXPECT_EQ(x9->SubItems(4), "");
    EXPECT_EQ(a003->SubItems(4), "$ 2,50");

    f.LVArticulos->setSelectedItem(x9);
    boxes.expect("No se puede vender el artículo «Importado» (código X9): su precio guardado no se puede leer, porque supera el "
                 "máximo de los importes que maneja el programa (9999999999999,99).\nCorrija su precio en la ventana de artículos.",
                 vbExclamation);
    ui::click(f.cmdAgregar);
    boxes.verify();
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 0);
    EXPECT_EQ(x9->SubItems(3), "3") << "the stock shown is untouched";

    f.LVArticulos->setSelectedItem(a003);
    ui::click(f.cmdAgregar);
    ASSERT_EQ(f.LVDetalle->ListItems().Count(), 1);
    EXPECT_EQ(f.LVDetalle->ListItems().Item(1)->SubItems(4), "$ 2,50");

    // A list that cannot be read at all says so.
    sqlite3_busy_timeout(frmBases::instance().BaseDatos().handle(), 20);
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open((data.datosFolder() + "/articulos.mdb").toUtf8().constData(), &otra), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otra, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    boxes.expect("Está seguro de querer comenzar una nueva venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbYes)
        .expect("No se pudo cargar la lista de artículos: la base de datos está bloqueada por otro usuario.", vbCritical);
    f.cmdNuevo_Click();
    boxes.verify();
    sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otra);
}

TEST_F(VentasTest, DiscountIsReadFromItsDigitsEvenWhileBeingEdited)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);

    ui::focus(f.txtDescuento);
    ui::type(f.txtDescuento, "1a0.0");   // only digits reach the box
    EXPECT_EQ(f.txtDescuento->Text(), "100");
    ui::key(f.txtDescuento, Qt::Key_Escape);
    EXPECT_EQ(f.lblDescuento->Caption(), "$ 0,00");

    f.txtDescuento->setText("1,5x");   // as a paste could leave it
    ui::focus(f.txtNumComp);
    EXPECT_EQ(f.txtDescuento->Text(), "15 %");
    EXPECT_EQ(f.lblDescuento->Caption(), "$ 102,85");
}

TEST_F(VentasTest, ArticleSearchFindsTheNextRowEachPressAndEndsThePassWithTheMessage)
{
    TestData data([](const QString& d) {
        llenar(d);
        for (const char* n : {"Azucar", "Harina", "Arroz fino", "Sal"})
            TestData::insertRow(d, "Articulos", {{"codigo", QString("B") + n}, {"nombre", n}, {"stock", "0"}});
    });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    emit f.tbrControles->ButtonMenuClick("buscar", "articulo");
    ui::type(f.txtBuscar, "arroz");
    // Rows by code: A001 Arroz largo, A002, BArroz fino, BAzucar, BHarina, BSal.
    QStringList hits;
    for (int i = 0; i < 2; ++i) {
        ui::key(f.txtBuscar, Qt::Key_Return);
        hits << f.LVArticulos->SelectedItem()->Text();
    }
    EXPECT_EQ(hits, (QStringList{"A001", "BArroz fino"}));
    EXPECT_EQ(f.PosBusqueda, 4);
    // nothing more: the message ends the pass, the search box loses its focus
    // look though the search ran from the button, and the next press starts at the top
    f.txtBuscar_GotFocus();
    boxes.expect("La búsqueda ha finalizado.", vbInformation);
    ui::click(f.cmdBuscar);
    boxes.verify();
    EXPECT_EQ(f.PosBusqueda, 1);
    EXPECT_TRUE(f.LVArticulos->hasFocus());
    EXPECT_EQ(f.txtBuscar->BackColor(), EntryLeaveColor());
    ui::key(f.txtBuscar, Qt::Key_Return);
    EXPECT_EQ(f.LVArticulos->SelectedItem()->Text(), "A001");
    ui::type(f.txtBuscar, "x");
    EXPECT_EQ(f.PosBusqueda, 1);

    // An empty article stock reads green, a negative one red, a positive one blue.
    EXPECT_EQ(fila(f.LVArticulos, "BSal")->ListSubItems(3).ForeColor(), QColor(0, 128, 0));
    EXPECT_EQ(fila(f.LVArticulos, "A001")->ListSubItems(3).ForeColor(), QColor(0, 0, 255));
}

// The customer list, read when the picker first shows, holds every stored
// customer and each search mode finds them; shown again, it is the list the
// user left (its order, its selection), not a list read anew.
TEST_F(VentasTest, TheCustomerPickerHoldsEveryCustomerAndKeepsItsStateWhenShownAgain)
{
    TestData data([](const QString& d) {
        llenar(d);
        TestData::insertRow(d, "Clientes",
                            {{"codigo", "C3"}, {"nombre", "Almacen Central"}, {"tel1", "4455-1234"}, {"ifiscal", "20-999-1"}});
    });
    frmVentas& f = abrir();
    ui::click(f.cmdCliente);
    ASSERT_TRUE(f.picClientes->Visible());
    EXPECT_EQ(columnTexts(f.LVClientes), QStringList({"C1", "C2", "C3"}));
    EXPECT_EQ(rowCells(fila(f.LVClientes, "C3"), 4), "C3 | Almacen Central | 4455-1234 | 20-999-1 | 3");
    EXPECT_EQ(f.LVClientes->SelectedItem()->Text(), "C1");
    for (const auto& [modo, texto, codigo] : {std::tuple{"codigo", "C2", "C2"}, {"nombre", "central", "C3"},
                                              {"telefono", "4455", "C3"}, {"ruc", "30-1234", "C1"}}) {
        emit f.tbrClientes->ButtonMenuClick("buscar", modo);
        f.txtBuscarClientes->setText("");
        ui::type(f.txtBuscarClientes, texto);
        ui::key(f.txtBuscarClientes, Qt::Key_Return);
        EXPECT_EQ(f.LVClientes->SelectedItem()->Text(), codigo) << modo;
    }

    emit f.LVClientes->ColumnClick(2);
    f.LVClientes->setSelectedItem(fila(f.LVClientes, "C2"));
    ui::click(f.cmdCancelar);
    EXPECT_FALSE(f.picClientes->Visible());
    ui::click(f.cmdCliente);
    EXPECT_EQ(columnTexts(f.LVClientes), QStringList({"C3", "C1", "C2"}));
    EXPECT_EQ(f.LVClientes->ColumnHeaders().Item(2)->Icon(), "arriba");
    EXPECT_EQ(f.LVClientes->SelectedItem()->Text(), "C2");
    ui::click(f.cmdAceptar);
    EXPECT_EQ(f.lblCliente->Caption(), "Juan Perez");
    EXPECT_EQ(f.lblIdCliente->Caption(), "2");
}

TEST_F(VentasTest, QuickCustomerEntryStoresANewCustomer)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;

    ui::click(f.cmdCliente);
    EXPECT_TRUE(f.picClientes->Visible());
    EXPECT_FALSE(f.frArticulos->Enabled());

    ui::click(f.cmdAgregarCliente);
    EXPECT_TRUE(f.picNuevoCliente->Visible());
    EXPECT_FALSE(f.cmdAceptar->Enabled());
    boxes.expect("Debe llenar el campo \"Código\"", vbInformation);
    ui::click(f.cmdGuardarCliente);
    boxes.verify();
    EXPECT_EQ(QApplication::focusWidget(), f.txtCodigo);

    // Enter moves from box to box and down to "Guardar".
    ui::type(f.txtCodigo, "C3");
    ui::key(f.txtCodigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txtNombre);
    ui::type(f.txtNombre, "Kiosco Norte");
    for (int i = 1; i < 14; ++i)
        ui::key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.cmdGuardarCliente);
    ui::key(f.cmdGuardarCliente, Qt::Key_Return);

    EXPECT_FALSE(f.picNuevoCliente->Visible());
    EXPECT_TRUE(f.picClientes->Visible());
    EXPECT_EQ(f.LVClientes->ListItems().Count(), 3);
    const auto clientes = TestData::readRows(data.datosFolder(), "Clientes");
    ASSERT_EQ(clientes.size(), 3);
    EXPECT_EQ(clientes[2]["codigo"], "C3");
    EXPECT_EQ(clientes[2]["nombre"], "Kiosco Norte");
    EXPECT_EQ(f.lblCliente->Caption(), "");

    // Opening and cancelling stores nothing; Esc closes the entry, then the picker.
    ui::click(f.cmdAgregarCliente);
    EXPECT_EQ(f.txtCodigo->Text(), "");
    ui::key(f.txtCodigo, Qt::Key_Escape);
    EXPECT_FALSE(f.picNuevoCliente->Visible());
    EXPECT_TRUE(f.picClientes->Visible());
    ui::focus(f.LVClientes->view());
    ui::key(f.LVClientes->view(), Qt::Key_Escape);
    EXPECT_FALSE(f.picClientes->Visible());
    EXPECT_TRUE(f.frArticulos->Enabled());
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Clientes").size(), 3);
}

TEST_F(VentasTest, QuickEntryThatCannotBeStoredKeepsWhatWasTyped)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    ui::click(f.cmdCliente);
    ui::click(f.cmdAgregarCliente);
    ui::type(f.txtCodigo, "C3");
    f.txtNombre->setText("Kiosco Norte");

    SeamGuard falla(setWriteFaultHook, [](const QString& table) {
        if (table == "Clientes")
            throw RuntimeError(3043, "No se pudo guardar en la tabla Clientes: error de lectura o escritura en el disco.",
                               "error de lectura o escritura en el disco");
    });
    boxes.expect("No se guardó el cliente: error de lectura o escritura en el disco.", vbCritical);
    ui::click(f.cmdGuardarCliente);
    boxes.verify();
    EXPECT_TRUE(f.picNuevoCliente->Visible());
    EXPECT_EQ(f.txtNombre->Text(), "Kiosco Norte");
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Clientes").size(), 2);

    falla.restore();
    ui::click(f.cmdGuardarCliente);
    EXPECT_FALSE(f.picNuevoCliente->Visible());
    const auto clientes = TestData::readRows(data.datosFolder(), "Clientes");
    ASSERT_EQ(clientes.size(), 3);
    EXPECT_EQ(clientes[2]["nombre"], "Kiosco Norte");
}

TEST_F(VentasTest, ClosingTheProgramAsksOnlyWithASaleInProgress)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    EXPECT_TRUE(f.QueryUnload(vbFormMDIForm));

    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    boxes.expect("Desea cerrar el programa sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    EXPECT_FALSE(f.QueryUnload(vbFormMDIForm));
    boxes.verify();
    EXPECT_TRUE(f.QueryUnload(vbFormCode));
}

// The clock wakes when the minute turns, the only moment its date and time
// can change, instead of every second.
TEST_F(VentasTest, TheClockTicksWhenTheMinuteTurns)
{
    TestData data([](const QString& d) { llenar(d); });
    Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 59, 800)));
    frmVentas& f = abrir();
    EXPECT_EQ(f.lblHora->Caption(), "09:05");
    EXPECT_EQ(f.Timer1->Interval(), 200);
    Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 6)));
    EXPECT_TRUE(ui::waitUntil([&] { return f.lblHora->Caption() == "09:06"; }));
    EXPECT_EQ(f.Timer1->Interval(), 60000);
}

// The window's own close box with lines on the sale asks what leaving the
// sale for another section asks: "No" keeps the window and its lines, "Sí"
// closes it. Without lines it closes at once.
TEST_F(VentasTest, TheCloseBoxAsksBeforeDroppingASaleInProgress)
{
    TestData data([](const QString& d) { llenar(d); });
    ScriptedMsgBox boxes;
    const char* pregunta = "Confirma que desea salir sin completar la venta?";
    auto cerrar = [](frmVentas& f) {
        QWidget* ventana = f.subWindow() ? static_cast<QWidget*>(f.subWindow()) : &f;
        ventana->close();
        ui::pump();
    };

    frmVentas& f = abrir();
    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    ASSERT_EQ(f.LVDetalle->ListItems().Count(), 1);
    boxes.expect(pregunta, vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    cerrar(f);
    boxes.verify();
    ASSERT_TRUE(frmVentas::isLoaded());
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 1);

    boxes.expect(pregunta, vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    cerrar(f);
    boxes.verify();
    EXPECT_TRUE(ui::waitUntil([] { return !frmVentas::isLoaded(); }));

    cerrar(abrir());
    EXPECT_TRUE(ui::waitUntil([] { return !frmVentas::isLoaded(); }));
}

// Pictures of the window for a person to look at: run with CORVO_SCREENSHOTS
// set to a folder (under a real display server, e.g. Xvfb).
TEST_F(VentasTest, EntryBoxesSelectTheirTextHoweverTheyGetTheFocus)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    emit f.tbrControles->ButtonMenuClick("buscar", "articulo");   // the search box shows
    ui::pump();

    struct Caja { const char* nombre; TextBox* caja; const char* texto; const char* seleccion; Qt::Key acceso; };
    const Caja cajas[] = {
        {"cantidad", f.txtCantidad, "1", "1", Qt::Key_C},
        {"descuento", f.txtDescuento, "10 %", "10", Qt::Key_D},
        {"busqueda", f.txtBuscar, "arroz", "arroz", Qt::Key_unknown},
        {"comprobante", f.txtNumComp, "0012", "0012", Qt::Key_unknown},
    };
    for (const Caja& c : cajas) {
        QWidget* antes = ui::previousTabStop(c.caja);
        ASSERT_TRUE(antes) << c.nombre;
        struct Modo { const char* nombre; std::function<void()> dar; };
        std::vector<Modo> modos = {
            {"clic", [&] { QTest::mouseClick(c.caja, Qt::LeftButton, Qt::NoModifier,
                                             QPoint(c.caja->width() - 3, c.caja->height() / 2)); }},
            {"tab", [&] { QTest::keyClick(antes, Qt::Key_Tab); }},
        };
        if (c.acceso != Qt::Key_unknown)
            modos.push_back({"tecla de acceso", [&] { QTest::keyClick(antes, c.acceso, Qt::AltModifier); }});
        for (const Modo& m : modos) {
            // (The quantity box takes the focus when its text is set.)
            c.caja->setText(c.texto);
            ui::focus(antes, Qt::OtherFocusReason);
            m.dar();
            ui::pump();
            ASSERT_TRUE(c.caja->hasFocus())
                << c.nombre << " " << m.nombre << " from " << antes->metaObject()->className() << " "
                << antes->objectName().toStdString() << ": the focus is on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing")
                << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
            EXPECT_EQ(c.caja->SelText(), c.seleccion) << c.nombre << " " << m.nombre;
            EXPECT_EQ(c.caja->BackColor(), EntryFocusColor()) << c.nombre << " " << m.nombre;
            ui::type(c.caja, "3");
            EXPECT_EQ(c.caja->Text(), "3") << c.nombre << " " << m.nombre;
        }
    }
}

TEST_F(VentasTest, TheQuantityBoxMayBeEmptiedWhileTypingAndAnEmptyOneAddsOne)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    // erasing "15" and typing "3" gives 3, the spinner following
    f.txtCantidad->setText("15");
    ui::focus(f.txtCantidad);
    f.txtCantidad->setCursorPosition(2);
    ui::key(f.txtCantidad, Qt::Key_Backspace);
    ui::key(f.txtCantidad, Qt::Key_Backspace);
    EXPECT_EQ(f.txtCantidad->Text(), "");
    ui::type(f.txtCantidad, "3");
    EXPECT_EQ(f.txtCantidad->Text(), "3");
    EXPECT_EQ(f.FSB1->Value(), -3);
    // the arrows step from an empty box as from 0, within 1 to 9999
    struct Paso {
        const char* antes;
        QAbstractSlider::SliderAction flecha;
        const char* despues;
    };
    const Paso pasos[] = {
        {"", QAbstractSlider::SliderSingleStepSub, "1"},       {"", QAbstractSlider::SliderSingleStepAdd, ""},
        {"9999", QAbstractSlider::SliderSingleStepSub, "9999"}, {"2", QAbstractSlider::SliderSingleStepAdd, "1"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.antes);
        f.txtCantidad->setText("5");
        f.txtCantidad->setText(p.antes);
        f.FSB1->triggerAction(p.flecha);
        EXPECT_EQ(f.txtCantidad->Text(), p.despues);
    }
    // Enter in an empty box adds one
    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A002"));
    f.txtCantidad->setText("");
    ui::focus(f.txtCantidad);
    ui::key(f.txtCantidad, Qt::Key_Return);
    ASSERT_EQ(f.LVDetalle->ListItems().Count(), 1);
    EXPECT_EQ(f.LVDetalle->ListItems().Item(1)->SubItems(3), "1");
    EXPECT_EQ(f.txtCantidad->Text(), "1");
}

TEST_F(VentasTest, PastedTextGoesThroughTheFilterOfEachNumberBox)
{
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    QClipboard* cb = QGuiApplication::clipboard();
    struct Caso { TextBox* caja; const char* pegado; const char* queda; };
    const Caso casos[] = {
        {f.txtCantidad, "25", "25"},   {f.txtCantidad, "2,5", "1"},   {f.txtCantidad, "-5", "1"},
        {f.txtCantidad, "3 u.", "1"},
        {f.txtDescuento, "15", "15"},  {f.txtDescuento, "12,5", "0"}, {f.txtDescuento, "-5", "0"},
    };
    for (const Caso& c : casos) {
        ui::focus(f.txtNumComp);
        c.caja->setText(c.caja == f.txtCantidad ? "1" : "0 %");
        ui::focus(c.caja);
        cb->setText(c.pegado);
        QTest::keyClick(c.caja, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(c.caja->Text(), c.queda) << c.pegado;
    }
    // The refused discount leaves the total untouched.
    ui::focus(f.txtNumComp);
    EXPECT_EQ(f.txtDescuento->Text(), "0 %");
}

TEST_F(VentasTest, Screenshots)
{
    // The pictures go to CORVO_SCREENSHOTS when it names a folder, to a
    // temporary one otherwise (the window's states are painted either way).
    QTemporaryDir temporal;
    const QString carpeta = qEnvironmentVariableIsEmpty("CORVO_SCREENSHOTS") ? temporal.path()
                                                                             : qEnvironmentVariable("CORVO_SCREENSHOTS");
    TestData data([](const QString& d) { llenar(d); });
    frmVentas& f = abrir();
    f.resize(1000, 640);
    ui::pump(200);
    ScriptedMsgBox boxes;
    EXPECT_TRUE(ui::grabToPng(&f, carpeta + "/ventas-vacia.png"));

    for (const char* codigo : {"A001", "A002"}) {
        f.LVArticulos->setSelectedItem(fila(f.LVArticulos, codigo));
        f.txtCantidad->setText("2");
        agregarPorCantidad(f);
    }
    ui::pump(200);
    EXPECT_TRUE(ui::grabToPng(&f, carpeta + "/ventas-lineas.png"));

    ui::click(f.cmdCliente);
    ui::pump(200);
    EXPECT_TRUE(ui::grabToPng(&f, carpeta + "/ventas-clientes.png"));

    ui::click(f.cmdAgregarCliente);
    ui::type(f.txtCodigo, "C3");
    ui::pump(200);
    EXPECT_TRUE(ui::grabToPng(&f, carpeta + "/ventas-nuevo-cliente.png"));
}

// A Yes to the print question prints the sale just stored on the current invoice layout.
TEST_F(VentasTest, AYesToThePrintQuestionPrintsTheSaleOnTheCurrentLayout)
{
    TestData data([](const QString& d) { llenar(d); });
    disenoIncorporado(data);
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    elegirCliente(f, "C1");
    ui::click(f.cmdVCredito);
    f.txtNumComp->setText("0001-00000042");
    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("La venta se realizó con exito.", vbInformation);
    ui::click(f.cmdEmitir);
    boxes.verify();
    ASSERT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
    const RecordedDocument* doc = m_printers.log().lastPrinted();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->printer, "Ticketera");
    ASSERT_EQ(doc->pages.size(), 1u);
    const QString texto = doc->pages[0].lineTexts().join("\n");
    for (const char* esperado : {"C1", "Bodega Sur", "30-1234-5", "0001-00000042", "Factura crédito",
                                 "14/12/2026", "09:05", "A001", "Arroz largo", "$ 121,00", "01 - Ana"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// The print server does not answer (stopped) after "Sí" to the print
// question: past the time limit the clerk reads which printer did not answer
// and that the sale is stored, and the window is back for the next sale; the
// server's late answer shows nothing more.
TEST_F(VentasTest, APrintServerThatDoesNotAnswerGivesTheWindowBackWithOneMessage)
{
    SeamGuard limite(setLimiteEntrega, std::chrono::milliseconds(100));
    TestData data([](const QString& d) { llenar(d); });
    disenoIncorporado(data);
    frmVentas& f = abrir();
    ScriptedMsgBox boxes;
    ServidorQueNoResponde servidor(std::chrono::seconds(10));
    Printer().DeviceName();
    m_printers.lastDevice()->setEntrega(servidor.entrega());
    f.LVArticulos->setSelectedItem(fila(f.LVArticulos, "A001"));
    agregarPorCantidad(f);
    boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("Desea imprimir el ticket?", vbQuestion | vbYesNo | vbDefaultButton1, vbYes)
        .expect("No se imprimió el ticket: la impresora \"Ticketera\" no respondió en 1 segundo. Si vuelve a "
                "responder, puede que el trabajo se imprima más tarde.\nLa venta quedó registrada.",
                vbInformation)
        .expect("La venta se realizó con exito.", vbInformation);
    ui::click(f.cmdEmitir);
    boxes.verify();
    EXPECT_FALSE(servidor.respondioSolo());
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
    EXPECT_EQ(f.LVDetalle->ListItems().Count(), 0) << "the window is ready for the next sale";

    servidor.responder();
    servidor.esperarQueTerminen(1);
    ui::pump();
    EXPECT_EQ(boxes.shown().size(), 4);
}

// The two lists cost the data store what a plain read of their columns costs:
// no count of the table first, no row read twice, no column read that is not
// shown; and the opening reads only the articles it shows: the customer list,
// hidden until asked for, is read when the picker first shows it. The store's
// work is counted as pages visited and machine steps.
TEST_F(VentasTest, TheListsCostTheStoreNoMoreThanTheRawReadOfTheirColumns)
{
    TestData data([](const QString& d) {
        llenar(d);
        auto masivo = [&](const char* archivo, const QString& sql) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QDir(d).filePath(archivo).toUtf8().constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_close(db);
        };
        masivo("articulos.mdb",
               QStringLiteral("INSERT INTO Articulos(codigo, codbarras1, nombre, stock, subtotal, idtipoiva) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
               "SELECT printf('M%05d', i), printf('77%08d', i), 'Articulo ' || i, i % 7 - 3, i || ',5', "
               "%1 FROM n").arg(TestData::readRows(d, "Iva").value(0).value("id")));
        masivo("Clientes.mdb",
               QStringLiteral("INSERT INTO Clientes(codigo, nombre, ifiscal, tel1) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
               "SELECT printf('K%05d', i), 'Cliente ' || i, '30-' || i, '555-' || i FROM n"));
    });
    sqlite3* db = frmBases::instance().BaseDatos().handle();
    frmVentas* ventana = nullptr;
    const StoreWork apertura = measureStoreWork(db, [&] { ventana = &abrir(); });
    frmVentas& f = *ventana;
    const StoreWork selector = measureStoreWork(db, [&] { ui::click(f.cmdCliente); });
    int filasArticulos = 0, filasClientes = 0;
    // (with the opening's small lookups: the sellers and the VAT rates)
    StoreWork articulos = measureRawRead(
        db, "SELECT codigo, codbarras1, nombre, stock, subtotal, id, idtipoiva FROM Articulos", &filasArticulos);
    for (const char* sql : {"SELECT id, codigo, nombre FROM Vendedores", "SELECT id, porcentaje FROM Iva"}) {
        const StoreWork w = measureRawRead(db, sql);
        articulos.pages += w.pages;
        articulos.steps += w.steps;
    }
    const StoreWork clientes = measureRawRead(db, "SELECT codigo, nombre, tel1, ifiscal, id FROM Clientes", &filasClientes);

    ASSERT_EQ(f.LVArticulos->ListItems().Count(), filasArticulos);
    ASSERT_EQ(f.LVClientes->ListItems().Count(), filasClientes);
    ASSERT_EQ(filasClientes, 2002);
    ListItem* a = fila(f.LVArticulos, "M03999");
    ASSERT_TRUE(a);
    EXPECT_EQ(rowCells(a, 7).section(" | ", 0, 5).toStdString(), "M03999 | 7700003999 | Articulo 3999 | -1 | $ 3999,50 | 21%");
    EXPECT_EQ(a->ListSubItems(3).ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(fila(f.LVArticulos, "M00003")->ListSubItems(3).ForeColor(), QColor(0, 128, 0));
    EXPECT_EQ(fila(f.LVArticulos, "M00004")->ListSubItems(3).ForeColor(), QColor(0, 0, 255));
    EXPECT_EQ(rowCells(fila(f.LVClientes, "K01999"), 3).toStdString(), "K01999 | Cliente 1999 | 555-1999 | 30-1999");
    for (const auto& [que, lista, crudo] : {std::tuple{"the opening", apertura, articulos}, {"the picker", selector, clientes}}) {
        ASSERT_GT(crudo.pages, 0);
        ASSERT_GT(crudo.steps, 0);
        EXPECT_LE(double(lista.pages), 1.2 * double(crudo.pages))
            << lista.pages << " pages visited for " << que << ", " << crudo.pages << " for the raw read";
        EXPECT_LE(double(lista.steps), 1.2 * double(crudo.steps))
            << lista.steps << " steps for " << que << ", " << crudo.steps << " for the raw read";
    }
}

} // namespace

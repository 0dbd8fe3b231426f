// The account window driven as a user drives it: clicks, typed amounts and
// the answers to its questions, over a small data folder.
#include "accounts/frmEstados.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include "button/BotonOrv.h"
#include "core/RegistroVenta.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/FaultHook.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/print/Printer.h"
#include "platform/system/Clock.h"
#include "platform/system/RuntimeError.h"
#include "core/LeerFilas.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/Golden.h"
#include "platform/testing/ListRows.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Fila = TestData::Row;

// The export switch as the main window would see it.
class Principal : public MainLink {
public:
    Principal() { setMainLink(this); }
    ~Principal() override { setMainLink(nullptr); }
    void ActDesMenu(int est, const QString& menu, bool exp) override
    {
        if (est == 1 && menu == QLatin1String("exportar"))
            exportar = exp;
    }
    void SetCommandEnabled(const QString& key, bool on) override
    {
        if (key == QLatin1String("exportar"))
            mnuExportar = on;
    }
    void SetPanelText(const QString&, const QString&) override {}
    void SetToolbarPressed(const QString&, bool) override {}
    QWidget* MdiHost() override { return nullptr; }
    bool exportar = false;
    bool mnuExportar = false;
};

qint64 venta(const QString& d, const QString& fecha, const QString& hora, const QString& cliente, const QString& tipo,
             const QString& descripcion, const QString& total, const QString& numcomp = QString())
{
    return TestData::insertRow(d, "Ventas", {{"fecha", fecha}, {"hora", hora}, {"idcliente", cliente}, {"tipo", tipo},
                                             {"descripcion", descripcion}, {"total", total}, {"numcomp", numcomp}});
}

// n rows of Ventas, i from 1 to n, with the values of `valores` (a SELECT's
// list over i), in one statement.
void ventasEnSerie(const QString& d, int n, const QByteArray& valores)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((d + "/ventas.mdb").toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(n)
                           + ") INSERT INTO Ventas(fecha, hora, idcliente, tipo, descripcion, total) SELECT " + valores + " FROM n";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// n cash sales of $ 1,00 on 01/01/2024 at 08:00.
void contadoEnSerie(const QString& d, int n)
{
    ventasEnSerie(d, n, "'01/01/2024', '08:00', '0', 'Contado', 'Factura contado', '$ 1,00'");
}

// n movements of Bodega Sur, one a day from 02/01/2001, of every kind a
// statement holds in turn: a cash sale, a returned cash sale, a cash return,
// a credit sale, a receipt, a credit note.
void movimientosEnSerie(const QString& d, int n)
{
    ventasEnSerie(d, n,
                  "strftime('%d/%m/%Y', '2001-01-01', '+' || i || ' days'), '08:00', '1', "
                  "CASE i % 6 WHEN 1 THEN 'Contado' WHEN 2 THEN 'Contado' WHEN 3 THEN 'DevContado' WHEN 4 THEN 'Credito' "
                  "WHEN 5 THEN 'Recibo' ELSE 'NotaCredito' END, "
                  "CASE i % 6 WHEN 1 THEN 'Factura contado' WHEN 2 THEN 'Factura contado (D)' "
                  "WHEN 3 THEN 'Devolución contado (01/01/2001 - 08:00)' WHEN 4 THEN 'Factura crédito' WHEN 5 THEN 'Recibo' "
                  "ELSE 'Nota de crédito (01/01/2001 - 08:00)' END, printf('$ %d,00', i % 90)");
}

// A page of table Ventas, about the middle of its rows, damaged as a disk
// fault damages it (zeroed), and mended again with what it held. The
// file's change counter moves each time, so that no connection keeps the page
// from before.
class PaginaDanada {
public:
    explicit PaginaDanada(const QString& d) : m_archivo(d + "/ventas.mdb")
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(m_archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT pageno, pgsize FROM dbstat WHERE name = 'Ventas' AND pagetype = 'leaf' "
                                     "ORDER BY pageno LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat "
                                     "WHERE name = 'Ventas' AND pagetype = 'leaf')",
                                     -1, &st, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        const qint64 tamanio = sqlite3_column_int64(st, 1);
        m_lugar = (sqlite3_column_int64(st, 0) - 1) * tamanio;
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile f(m_archivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        f.seek(m_lugar);
        m_antes = f.read(tamanio);
        EXPECT_EQ(m_antes.size(), tamanio);
        escribir(QByteArray(m_antes.size(), '\0'));
    }
    void reparar() { escribir(m_antes); }

private:
    void escribir(const QByteArray& pagina)
    {
        QFile f(m_archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(m_lugar);
        ASSERT_EQ(f.write(pagina), pagina.size());
        f.seek(24);
        QByteArray contador = f.read(4);
        contador[3] = char(contador[3] + 1);
        for (qint64 lugar : {24, 92}) {   // the change counter, and the version it is valid for
            f.seek(lugar);
            f.write(contador);
        }
    }

    QString m_archivo;
    qint64 m_lugar = 0;
    QByteArray m_antes;
};

// Two customers (ids 1 and 2) and the shop's ticket header.
void clientes(const QString& d)
{
    TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Bodega Sur"}, {"tel1", "4455"}, {"ifiscal", "30-1"}});
    TestData::insertRow(d, "Clientes", {{"codigo", "C2"}, {"nombre", "Juan Perez"}, {"tel1", "9911"}, {"ifiscal", ""}});
}

// The customers, and a cash sale and a credit sale of Bodega Sur.
void contadoYCredito(const QString& d)
{
    clientes(d);
    venta(d, "05/03/2024", "14:30", "1", "Contado", "Factura contado", "$ 50,00");
    venta(d, "06/03/2024", "10:00", "1", "Credito", "Factura crédito", "$ 80,00");
}

class EstadosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SaveSetting("ImpTick", "Tickets");
        SaveSetting("ImpList", "Listas");
    }
    void TearDown() override
    {
        frmEstados::unloadInstance();
        ui::pump();
    }

    frmEstados& abrir()
    {
        frmEstados& f = frmEstados::instance();
        f.Show();
        f.activateWindow();
        ui::pump();
        return f;
    }

    static ListItem* fila(ListView* lv, int columna, const QString& texto) { return rowWithText(lv, texto, columna); }

    // The statement of a customer, chosen in the picker.
    static void elegir(frmEstados& f, const QString& nombre)
    {
        ui::click(f.cmdCliente);
        ASSERT_TRUE(f.picClientes->Visible());
        f.LVClientes->setSelectedItem(fila(f.LVClientes, 1, nombre));
        ui::click(f.cmdAceptar);
    }

    // Return mode on the customer's statement, every row checked.
    static void devolverTodo(frmEstados& f, const QString& nombre)
    {
        elegir(f, nombre);
        ui::click(f.cmdDevolucion);
        ListItemsCollection& items = f.LVEstado->ListItems();
        for (int i = 1; i <= items.Count(); ++i)
            items.Item(i)->setChecked(true);
    }

    // Every row of a list: its cells from 0 to `hasta`.
    static QStringList filas(ListView* lv, int hasta)
    {
        QStringList out;
        for (int i = 1; i <= lv->ListItems().Count(); ++i) {
            ListItem* it = lv->ListItems().Item(i);
            QStringList celdas{it->Text()};
            for (int j = 1; j <= hasta; ++j)
                celdas << it->SubItems(j);
            out << celdas.join(" | ");
        }
        return out;
    }

    QTemporaryDir m_settings;
    SeamGuard<QString> m_ajustes{Settings::setFileOverride, m_settings.filePath("corvo.ini")};
    SeamGuard<std::optional<QDateTime>> m_reloj{Clock::setFixed, QDateTime(QDate(2026, 12, 14), QTime(10, 45))};
    FakePrinters m_printers{{"Tickets", "Listas"}};
    Principal m_principal;
};

TEST_F(EstadosTest, StatementSplitsEachMovementIntoDebitCreditAndBalance)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "02/12/2026", "10:00", "1", "Credito", "Factura crédito", "$ 100,00", "0001-5");
        venta(d, "01/12/2026", "9:05", "1", "Recibo", "Recibo", "$ 30,00");
        venta(d, "03/12/2026", "12:00", "1", "Contado", "Factura contado", "$ 50,00", "0001-6");
        venta(d, "03/12/2026", "12:30", "2", "Contado", "Factura contado", "$ 99,00");   // another customer
        venta(d, "04/12/2026", "13:00", "0", "Contado", "Factura contado", "$ 77,00");   // no customer
        venta(d, "05/12/2026", "xx", "1", "Ajuste", "Ajuste manual", "$ 5,00");          // unknown kind, unreadable time
        venta(d, "ayer", "14:00", "1", "NotaCredito", "Nota de crédito (x)", "no es importe");  // unreadable date and amount
        venta(d, "06/12/2026", "15:00", "1", "NotaCredito", "Nota de crédito (02/12/2026 - 10:00)", "US$ 10.00");
    });
    frmEstados& f = abrir();
    EXPECT_EQ(f.lblTitulo->Caption(), "Estado de cuenta");
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 0,00");
    EXPECT_FALSE(m_principal.exportar);

    elegir(f, "Bodega Sur");
    EXPECT_FALSE(f.picClientes->Visible());
    EXPECT_EQ(f.lblCliente->Caption(), "Bodega Sur");
    EXPECT_EQ(f.lblIdCliente->Caption(), "1");
    EXPECT_TRUE(f.lblCliente1->Visible());
    // oldest first by year, month and day; an unreadable date sorts first
    EXPECT_EQ(filas(f.LVEstado, 6), (QStringList{
        "ayer | 14:00 | Nota de crédito (x) |  | $ 0,00 | $ 0,00 | $ 0,00",
        "01/12/2026 | 09:05 | Recibo |  | $ 0,00 | $ 30,00 | $ -30,00",
        "02/12/2026 | 10:00 | Factura crédito | 0001-5 | $ 100,00 | $ 0,00 | $ 100,00",
        "03/12/2026 | 12:00 | Factura contado | 0001-6 | $ 50,00 | $ 50,00 | $ 0,00",
        "05/12/2026 | 00:00 | Ajuste manual |  |  |  | ",
        "06/12/2026 | 15:00 | Nota de crédito (02/12/2026 - 10:00) |  | $ 0,00 | $ 10,00 | $ -10,00",
    }));
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 60,00");
    EXPECT_EQ(f.lblSaldo1->Caption(), "Saldo");
    EXPECT_TRUE(m_principal.exportar);
    EXPECT_TRUE(m_principal.mnuExportar);
    for (BotonOrv* b : {f.cmdImprimir, f.cmdEliminar, f.cmdDevolucion, f.cmdRecibo})
        EXPECT_TRUE(b->Enabled()) << b->Caption().toStdString();

    // colours: credit note purple detail and red Subtotal, receipt brown, credit sale's zero Haber blue
    ListItem* recibo = fila(f.LVEstado, 2, "Recibo");
    EXPECT_EQ(recibo->ListSubItems(2).ForeColor(), QColor(128, 64, 0));
    EXPECT_EQ(recibo->ListSubItems(6).ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(fila(f.LVEstado, 2, "Factura crédito")->ListSubItems(5).ForeColor(), QColor(0, 0, 255));
    EXPECT_EQ(fila(f.LVEstado, 2, "Factura contado")->ListSubItems(6).ForeColor(), QColor(0, 128, 0));
    EXPECT_EQ(fila(f.LVEstado, 1, "15:00")->ListSubItems(2).ForeColor(), QColor(128, 0, 128));

    // "Fecha" flips the order, "Detalle" sorts by text, "Fecha" again sorts by date
    f.LVEstado_ColumnClick(1);
    EXPECT_EQ(f.LVEstado->ListItems().Item(1)->Text(), "06/12/2026");
    EXPECT_EQ(f.LVEstado->ColumnHeaders().Item(1)->Icon(), "abajo");
    f.LVEstado_ColumnClick(3);
    EXPECT_EQ(f.LVEstado->ListItems().Item(1)->SubItems(2), "Ajuste manual");
    EXPECT_EQ(f.LVEstado->ColumnHeaders().Item(1)->Icon(), "");
    EXPECT_EQ(f.LVEstado->ColumnHeaders().Item(3)->Icon(), "arriba");
    f.LVEstado_ColumnClick(1);
    EXPECT_EQ(f.LVEstado->ListItems().Item(2)->Text(), "01/12/2026");
    EXPECT_EQ(f.LVEstado->ColumnHeaders().Item(1)->Icon(), "arriba");

    // hiding the cash invoices leaves the balance
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea ocultar las Facturas Contado de la lista?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        ui::click(f.cmdEliminar);
    }
    EXPECT_EQ(f.LVEstado->ListItems().Count(), 5);
    EXPECT_EQ(f.cmdEliminar->Caption(), "Mostrar contado");
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 60,00");
    ui::click(f.cmdEliminar);
    EXPECT_EQ(f.LVEstado->ListItems().Count(), 6);
    EXPECT_EQ(f.cmdEliminar->Caption(), "Ocultar contado");

    // another customer: only their own movements
    elegir(f, "Juan Perez");
    EXPECT_EQ(f.LVEstado->ListItems().Count(), 1);
    f.unloadInstance();
    EXPECT_FALSE(m_principal.exportar);
    EXPECT_FALSE(m_principal.mnuExportar);
}

// Return mode and "Ocultar contado" on a long statement take their rows out
// in one step (one at a time, each removal moved every row after it: minutes
// at 400,000 movements); the rows that stay are the same rows, in the same
// order, with their colours.
TEST_F(EstadosTest, ReturnModeAndHidingTakeTheRowsOutOfALongStatementAtOnce)
{
    TestData data(clientes);
    movimientosEnSerie(data.datosFolder(), 3000);
    frmEstados& f = abrir();
    // each row's cells and the colours of its detail, Haber and Subtotal
    auto conColores = [&] {
        QStringList out;
        ListItemsCollection& items = f.LVEstado->ListItems();
        for (int i = 1; i <= items.Count(); ++i) {
            ListItem* it = items.Item(i);
            QStringList celdas{it->Text()};
            for (int j = 1; j <= 8; ++j)
                celdas << it->SubItems(j);
            for (int j : {2, 5, 6})
                celdas << it->ListSubItems(j).ForeColor().name();
            out << celdas.join(" | ");
        }
        return out;
    };
    struct Caso {
        const char* que;
        std::function<void()> hacer;
        std::function<bool(const QString& detalle)> queda;
    };
    const Caso casos[] = {
        {"Devolución", [&] { ui::click(f.cmdDevolucion); },
         [](const QString& d) { return d == QLatin1String("Factura contado") || d == QStringLiteral("Factura crédito"); }},
        {"Ocultar contado",
         [&] {
             ScriptedMsgBox boxes;
             boxes.expect("Desea ocultar las Facturas Contado de la lista?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
             ui::click(f.cmdEliminar);
         },
         [](const QString& d) { return !d.startsWith(QLatin1String("Factura contado")) && !d.startsWith(QLatin1String("Devo")); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        elegir(f, "Bodega Sur");
        ASSERT_EQ(f.LVEstado->ListItems().Count(), 3000);
        QStringList quedan;
        for (const QString& fila : conColores())
            if (c.queda(fila.split(" | ")[2]))
                quedan << fila;
        const QString saldo = f.lblSaldo->Caption();
        int avisos = 0;
        QAbstractItemModel* modelo = f.LVEstado->view()->model();
        const QMetaObject::Connection conexiones[] = {
            QObject::connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, [&] { ++avisos; }),
            QObject::connect(modelo, &QAbstractItemModel::modelAboutToBeReset, [&] { ++avisos; })};
        c.hacer();
        for (const auto& k : conexiones)
            QObject::disconnect(k);
        EXPECT_EQ(avisos, 1) << "the list's view was told of the rows taken out this many times";
        const QStringList despues = conColores();
        ASSERT_EQ(despues.size(), quedan.size());
        for (qsizetype i = 0; i < despues.size(); ++i)
            ASSERT_EQ(despues[i].toStdString(), quedan[i].toStdString()) << "row " << i + 1;
        EXPECT_EQ(f.LVEstado->ListItems().Item(1)->Selected(), true);
        if (f.cmdCancelarDevolver->Visible())
            ui::click(f.cmdCancelarDevolver);
        else
            EXPECT_EQ(f.lblSaldo->Caption(), saldo);   // what is hidden adds nothing to the balance
    }
}

TEST_F(EstadosTest, PickerFindsNextByTheChosenColumnAndAcceptWithoutChoiceOnlyCloses)
{
    TestData data([](const QString& d) {
        const char* nombres[] = {"Uno", "Bananas Sur", "Dos", "Tres", "ANAQUEL NORTE", "Seis", "Siete", "Ocho"};
        for (int i = 0; i < 8; ++i)
            TestData::insertRow(d, "Clientes", {{"codigo", QString("C%1").arg(i + 1)}, {"nombre", nombres[i]}, {"tel1", "44"}});
        venta(d, "01/12/2026", "10:00", "2", "Credito", "Factura crédito", "$ 10,00");
    });
    frmEstados& f = abrir();
    ui::click(f.cmdCliente);
    EXPECT_FALSE(f.frEstado->isEnabled());
    EXPECT_EQ(f.cmdBuscarClientes->Caption(), "Buscar por nombre");
    ui::type(f.txtBuscarClientes, "ana");
    // rows 2 and 5 match: one press each, then the end of the search, which
    // leaves the focus in the list and the search box without its focus look;
    // the next pass starts from the top, from the button as from Enter
    const int esperadas[] = {2, 5};
    for (int esperada : esperadas) {
        ui::key(f.txtBuscarClientes, Qt::Key_Return);
        ASSERT_EQ(f.LVClientes->SelectedItem()->Index(), esperada);
        EXPECT_EQ(f.txtBuscarClientes->BackColor(), EntryFocusColor());
    }
    for (bool boton : {false, true}) {
        {
            ScriptedMsgBox boxes;
            boxes.expect("La búsqueda ha finalizado.", vbInformation);
            if (boton)
                ui::click(f.cmdBuscarClientes);
            else
                ui::key(f.txtBuscarClientes, Qt::Key_Return);
        }
        EXPECT_TRUE(f.LVClientes->hasFocus());
        EXPECT_EQ(f.txtBuscarClientes->BackColor(), EntryLeaveColor());
        ui::click(f.cmdBuscarClientes);
        EXPECT_EQ(f.LVClientes->SelectedItem()->Index(), 2);
        ui::click(f.cmdBuscarClientes);
        EXPECT_EQ(f.LVClientes->SelectedItem()->Index(), 5);
    }
    // by code, chosen from the menu
    f.tbrClientes_ButtonMenuClick("codigo");
    EXPECT_EQ(f.cmdBuscarClientes->Caption(), "Buscar por código");
    f.txtBuscarClientes->setText("c7");
    ui::key(f.txtBuscarClientes, Qt::Key_Return);
    EXPECT_EQ(f.LVClientes->SelectedItem()->SubItems(1), "Siete");

    // Esc closes the picker; accepting with no row selected only closes it
    f.LVClientes->setSelectedItem(nullptr);
    ui::click(f.cmdAceptar);
    EXPECT_FALSE(f.picClientes->Visible());
    EXPECT_TRUE(f.frEstado->isEnabled());
    EXPECT_EQ(f.lblIdCliente->Caption(), "");
    ui::click(f.cmdCliente);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ui::key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f.picClientes->Visible());
}

TEST_F(EstadosTest, ReceiptIsBookedToTheShownCustomerAndLowersTheBalance)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "02/12/2026", "10:00", "1", "Credito", "Factura crédito", "$ 200,00");
    });
    frmBases::instance().camTicLinea1.setText("ALMACEN");
    frmBases::instance().camTicN1.setText("S");
    frmBases::instance().camTicLinea2.setText("Calle 1");
    frmEstados& f = abrir();
    elegir(f, "Bodega Sur");
    // the picker reopened on another customer and closed with "Cancelar"
    ui::click(f.cmdCliente);
    f.LVClientes->setSelectedItem(fila(f.LVClientes, 1, "Juan Perez"));
    ui::click(f.cmdCancelar);

    ui::click(f.cmdRecibo);
    EXPECT_TRUE(f.txtCantidad->Visible());
    EXPECT_FALSE(f.cmdRecibo->Enabled());
    EXPECT_EQ(f.txtCantidad->Text(), "0,00");   // the prefix goes on entering
    ui::type(f.txtCantidad, "150a");            // the letter is not taken
    ui::focus(f.cmdAgregar);
    EXPECT_EQ(f.txtCantidad->Text(), "$ 150,00");
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el recibo?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        ui::click(f.cmdAgregar);
    }
    const auto rows = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]["tipo"], "Recibo");
    EXPECT_EQ(rows[1]["descripcion"], "Recibo");
    EXPECT_EQ(rows[1]["idcliente"], "1");
    EXPECT_EQ(rows[1]["total"], "$ 150,00");
    EXPECT_EQ(rows[1]["iva"], "0");
    EXPECT_EQ(rows[1]["fecha"], "14/12/2026");
    EXPECT_EQ(rows[1]["hora"], "10:45");
    EXPECT_TRUE(rows[1]["numcomp"].isNull());
    EXPECT_EQ(f.lblCliente->Caption(), "Bodega Sur");
    EXPECT_EQ(f.LVEstado->ListItems().Count(), 2);
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 50,00");
    EXPECT_FALSE(f.txtCantidad->Visible());
    EXPECT_TRUE(f.cmdRecibo->Enabled());
    const RecordedDocument* ticket = m_printers.log().lastPrinted();
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->printer, "Tickets");
    EXPECT_GOLDEN(ticket->toText(), "accounts/testdata/recibo.txt");

    // text that is not one number becomes the zero amount, and zero records nothing
    struct Caso {
        const char* texto;
        const char* queda;
    };
    const Caso casos[] = {{"12.5", "$ 12,50"}, {"1,2,3", "$ 0,00"}, {".", "$ 0,00"}, {"", "$ 0,00"}, {"0,00", "$ 0,00"}};
    ui::click(f.cmdRecibo);
    for (const Caso& c : casos) {
        f.txtCantidad->setText(c.texto);
        f.txtCantidad_LostFocus();
        EXPECT_EQ(f.txtCantidad->Text(), c.queda) << c.texto;
    }
    ui::click(f.cmdAgregar);
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 2);
    EXPECT_FALSE(f.txtCantidad->Visible());
    EXPECT_TRUE(f.cmdRecibo->Enabled());

    // the next receipt of the session prints exactly as the first one did
    ui::click(f.cmdRecibo);
    ui::type(f.txtCantidad, "150");
    ui::focus(f.cmdAgregar);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el recibo?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        ui::click(f.cmdAgregar);
    }
    ASSERT_EQ(m_printers.log().printed().size(), 2u);
    EXPECT_GOLDEN(m_printers.log().lastPrinted()->toText(), "accounts/testdata/recibo.txt");

    // a ticket the print server refuses: which printer, why, and that the receipt stands
    ui::click(f.cmdRecibo);
    ui::type(f.txtCantidad, "10");
    ui::focus(f.cmdAgregar);
    {
        ScriptedMsgBox boxes;
        boxes.expectThen("Desea imprimir el recibo?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes, [&] {
                 m_printers.lastDevice()->setEntrega(
                     [] { throw TrabajoNoEntregado::Rechazado("Tickets", "no acepta trabajos"); });
             })
            .expect("No se imprimió el recibo: la impresora \"Tickets\" no aceptó el trabajo (no acepta trabajos).\n"
                    "El recibo quedó registrado.",
                    vbInformation);
        ui::click(f.cmdAgregar);
    }
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 4);
    EXPECT_EQ(m_printers.log().printed().size(), 2u);
    EXPECT_EQ(f.lblSaldo->Caption(), "$ -110,00");
}

// A receipt typed on one customer's statement ends when another statement
// or list is shown: "Agregar" on the next customer's statement never stores
// the amount typed for the first. Before, the box stayed open with its
// amount (or came back with it at the next "Recibo"), and was stored for the
// customer shown.
TEST_F(EstadosTest, AReceiptBeingTypedEndsWhenAnotherCustomerIsShown)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "02/12/2026", "10:00", "1", "Credito", "Factura crédito", "$ 200,00");
        venta(d, "02/12/2026", "11:00", "2", "Credito", "Factura crédito", "$ 30,00");
    });
    frmEstados& f = abrir();
    struct Caso {
        const char* que;
        std::function<void()> cambiar;
    };
    const Caso casos[] = {
        {"another customer picked", [&] { elegir(f, "Juan Perez"); }},
        {"the cash sales, then another customer",
         [&] {
             ui::click(f.cmdContado);
             elegir(f, "Juan Perez");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        elegir(f, "Bodega Sur");
        ui::click(f.cmdRecibo);
        ui::type(f.txtCantidad, "9");
        ui::focus(f.cmdAgregar);
        ASSERT_EQ(f.txtCantidad->Text(), "$ 9,00");
        c.cambiar();
        EXPECT_EQ(f.lblCliente->Caption(), "Juan Perez");
        EXPECT_FALSE(f.txtCantidad->Visible());
        EXPECT_FALSE(f.cmdAgregar->Visible());
        EXPECT_TRUE(f.cmdRecibo->Enabled());
        ui::click(f.cmdRecibo);
        EXPECT_EQ(f.txtCantidad->Text(), "0,00");
        ui::click(f.cmdAgregar);   // no amount: nothing stored
        EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 2);
        EXPECT_EQ(f.lblSaldo->Caption(), "$ 30,00");
        EXPECT_FALSE(f.txtCantidad->Visible());
    }
}

// The statement shown again ("Mostrar contado", a cancelled return) is the
// statement of the customer shown, also after the picker was opened on
// another customer and closed with "Cancelar". Before, it was the statement
// of the customer left chosen in the picker.
TEST_F(EstadosTest, AStatementShownAgainIsTheShownCustomers)
{
    TestData data([](const QString& d) { contadoYCredito(d); });
    frmEstados& f = abrir();
    struct Caso {
        const char* que;
        std::function<void()> antes, volver;
    };
    const Caso casos[] = {
        {"Mostrar contado",
         [&] {
             ScriptedMsgBox boxes;
             boxes.expect("Desea ocultar las Facturas Contado de la lista?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
             ui::click(f.cmdEliminar);
         },
         [&] { ui::click(f.cmdEliminar); }},
        {"a return cancelled", [&] { ui::click(f.cmdDevolucion); }, [&] { ui::click(f.cmdCancelarDevolver); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        elegir(f, "Bodega Sur");
        ui::click(f.cmdCliente);
        f.LVClientes->setSelectedItem(fila(f.LVClientes, 1, "Juan Perez"));
        ui::click(f.cmdCancelar);
        c.antes();
        c.volver();
        EXPECT_EQ(f.lblCliente->Caption(), "Bodega Sur");
        EXPECT_EQ(f.LVEstado->ListItems().Count(), 2);
        EXPECT_EQ(f.lblSaldo->Caption(), "$ 80,00");
    }
}

// Return mode begun on a statement and carried to the cash list by the main
// window's return command, then left on the cash list (cancelled, or a return
// made): neither list keeps its check boxes. Before, the statement of the
// next customer picked showed them.
TEST_F(EstadosTest, LeavingReturnModeOnTheCashListLeavesNoCheckBoxesOnTheStatement)
{
    struct Caso {
        const char* que;
        std::function<void(frmEstados&)> salir;
    };
    const Caso casos[] = {
        {"Cancelar", [](frmEstados& f) { ui::click(f.cmdCancelarDevolver); }},
        {"Devolver",
         [](frmEstados& f) {
             f.LVEstadoContado->ListItems().Item(1)->setChecked(true);
             ScriptedMsgBox boxes;
             boxes.expect("Desea imprimir el comprobante?\n05/03/2024 - 14:30 - Factura contado",
                          vbYesNo | vbQuestion | vbDefaultButton1, vbNo);
             ui::click(f.cmdContinuarDev);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        TestData data([](const QString& d) {
            clientes(d);
            venta(d, "05/03/2024", "14:30", "0", "Contado", "Factura contado", "$ 50,00");
            venta(d, "06/03/2024", "10:00", "1", "Credito", "Factura crédito", "$ 80,00");
        });
        frmEstados& f = abrir();
        elegir(f, "Bodega Sur");
        ui::click(f.cmdDevolucion);
        ASSERT_TRUE(f.LVEstado->Checkboxes());
        f.EjecutarContado();
        ASSERT_TRUE(f.LVEstadoContado->Visible());
        ASSERT_TRUE(f.LVEstadoContado->Checkboxes());
        c.salir(f);
        EXPECT_FALSE(f.cmdContinuarDev->Visible());
        EXPECT_FALSE(f.LVEstadoContado->Checkboxes());
        elegir(f, "Bodega Sur");
        EXPECT_FALSE(f.LVEstado->Checkboxes());
        EXPECT_FALSE(f.cmdContinuarDev->Visible());
        EXPECT_TRUE(f.cmdDevolucion->Enabled());
        frmEstados::unloadInstance();
    }
}

// A cash list whose total is past the range of amounts lists all its rows and
// says so, as any sum past the range is refused.
TEST_F(EstadosTest, ACashListWhoseTotalIsPastTheRangeListsItsRowsAndSaysSo)
{
    TestData data([&](const QString& d) {
        clientes(d);
        venta(d, "05/03/2024", "14:30", "0", "Contado", "Factura contado", "$ 9999999999999,00");
        venta(d, "06/03/2024", "09:00", "0", "Contado", "Factura contado", "$ 9999999999999,00");
        venta(d, "06/03/2024", "09:10", "0", "Contado", "Factura contado", "$ 5,00");
    });
    frmEstados& f = abrir();
    {
        ScriptedMsgBox boxes;
        boxes.expect("La suma de los importes supera el máximo que maneja el programa (9999999999999,99).", vbCritical);
        ui::click(f.cmdContado);
    }
    EXPECT_EQ(f.LVEstadoContado->ListItems().Count(), 3);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EstadosTest, CashReturnFromTheCashListIsStoredWithTheMarkAndSubtracted)
{
    qint64 idVenta = 0;
    TestData data([&](const QString& d) {
        clientes(d);
        idVenta = venta(d, "05/03/2024", "14:30", "0", "Contado", "Factura contado", "$ 50,00", "0001-9");
        venta(d, "06/03/2024", "09:00", "0", "Contado", "Factura contado", "$ 20,00");
        venta(d, "06/03/2024", "09:10", "1", "Contado", "Factura contado", "$ 70,00");
    });
    frmEstados& f = abrir();
    ui::click(f.cmdContado);
    EXPECT_EQ(f.lblTitulo->Caption(), "Estado de cuenta - Ventas contado");
    EXPECT_EQ(f.lblSaldo1->Caption(), "Total");
    EXPECT_EQ(filas(f.LVEstadoContado, 4), (QStringList{"05/03/2024 | 14:30 | Factura contado | 0001-9 | $ 50,00",
                                                         "06/03/2024 | 09:00 | Factura contado |  | $ 20,00"}));
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 70,00");
    EXPECT_TRUE(f.cmdDevolucion->Enabled());
    EXPECT_FALSE(f.cmdRecibo->Enabled());

    ui::click(f.cmdDevolucion);
    EXPECT_TRUE(f.LVEstadoContado->Checkboxes());
    EXPECT_TRUE(f.cmdContinuarDev->Visible());
    EXPECT_FALSE(f.cmdCliente->Enabled());
    {
        ScriptedMsgBox boxes;
        boxes.expect("No ha seleccionado ningún item de la lista.", vbInformation);
        ui::click(f.cmdContinuarDev);
    }
    EXPECT_TRUE(f.cmdContinuarDev->Visible());
    fila(f.LVEstadoContado, 1, "14:30")->setChecked(true);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el comprobante?\n05/03/2024 - 14:30 - Factura contado", vbYesNo | vbQuestion | vbDefaultButton1,
                     vbYes);
        ui::click(f.cmdContinuarDev);
    }
    const auto rows = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]["descripcion"], "Factura contado (D)");
    EXPECT_EQ(rows[0]["tipo"], "Contado");
    EXPECT_EQ(rows[3]["descripcion"], "Devolución contado (05/03/2024 - 14:30)");
    EXPECT_EQ(rows[3]["tipo"], "DevContado");
    EXPECT_EQ(rows[3]["idcliente"], "0");
    EXPECT_EQ(rows[3]["total"], "$ 50,00");
    EXPECT_EQ(rows[3]["iva"], "0");
    EXPECT_GOLDEN(m_printers.log().lastPrinted()->toText(), "accounts/testdata/devolucion_contado.txt");

    // the list again: three rows, the return in purple, and the return subtracted
    EXPECT_FALSE(f.LVEstadoContado->Checkboxes());
    EXPECT_FALSE(f.cmdContinuarDev->Visible());
    EXPECT_EQ(f.LVEstadoContado->ListItems().Count(), 3);
    ListItem* dev = fila(f.LVEstadoContado, 2, "Devolución contado (05/03/2024 - 14:30)");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->ListSubItems(2).ForeColor(), QColor(128, 0, 128));
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 20,00");
    // return mode again lists neither the returned sale nor the return
    ui::click(f.cmdDevolucion);
    EXPECT_EQ(filas(f.LVEstadoContado, 2), QStringList{"06/03/2024 | 09:00 | Factura contado"});
    ui::click(f.cmdCancelarDevolver);
    EXPECT_EQ(f.LVEstadoContado->ListItems().Count(), 3);
    EXPECT_TRUE(f.cmdCliente->Enabled());
    (void)idVenta;
}

TEST_F(EstadosTest, ALongCashListKeepsEachRowsKindColourAndOrder)
{
    // more rows than the list is given at once: 20,000 sales of $ 1,00, then a
    // return of $ 5,00 on the next day, in a list sorted by date descending;
    // read whole and in parts (made on threads of their own), the same list
    TestData data([&](const QString& d) { venta(d, "01/01/2024", "08:00", "0", "Contado", "Factura contado", "$ 1,00"); });
    contadoEnSerie(data.datosFolder(), 19999);
    venta(data.datosFolder(), "02/01/2024", "09:00", "0", "DevContado", "Devolución contado (01/01/2024 - 08:00)", "$ 5,00");

    frmEstados& f = abrir();
    f.LVEstadoContado->setSortOrder(lvwDescending);
    for (const qint64 filasPorParte : {qint64(1) << 18, qint64(3000)}) {
        SCOPED_TRACE(filasPorParte);
        SeamGuard<qint64> partes{FilasPorParteDeLaLectura, filasPorParte, qint64(1) << 18};
        // the rows reach the list under the busy cursor
        QList<Qt::CursorShape> cursores;
        auto anotar = [&] {
            cursores << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        };
        QAbstractItemModel* modelo = f.LVEstadoContado->view()->model();
        const QList<QMetaObject::Connection> conexiones{
            QObject::connect(modelo, &QAbstractItemModel::rowsInserted, anotar),
            QObject::connect(modelo, &QAbstractItemModel::modelReset, anotar),
            QObject::connect(modelo, &QAbstractItemModel::layoutChanged, anotar)};
        ui::click(f.cmdContado);
        for (const QMetaObject::Connection& c : conexiones)
            QObject::disconnect(c);
        ASSERT_FALSE(cursores.isEmpty());
        EXPECT_EQ(cursores.count(Qt::WaitCursor), cursores.size());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ListItemsCollection& items = f.LVEstadoContado->ListItems();
        ASSERT_EQ(items.Count(), 20001);
        EXPECT_TRUE(f.LVEstadoContado->Sorted());
        EXPECT_EQ(items.Item(1)->SubItems(2), "Devolución contado (01/01/2024 - 08:00)");
        EXPECT_EQ(items.Item(1)->Tag(), "DevContado");
        EXPECT_EQ(items.Item(1)->ListSubItems(2).ForeColor(), QColor(128, 0, 128));
        EXPECT_EQ(items.Item(20001)->Tag(), "");
        // the sales of one day stand in the order they were stored
        for (int i = 2; i <= 20001; i += 997)
            ASSERT_EQ(items.Item(i)->SubItems(5), QString::number(i - 1)) << "row " << i;
        EXPECT_EQ(f.lblSaldo->Caption(), "$ 19995,00");
    }
}

// The cash list and the cash sheet are read on a worker thread, through a
// connection of its own, while the windows go on: a timer of this thread
// ticks under the busy cursor while the read is held in the middle (until
// three ticks, at most 5 s), and nothing else uses the read's connection
// meanwhile. Before, the read ran on this thread: no tick until the list was
// full.
TEST_F(EstadosTest, LongListsAreReadOffTheWindowsThreadWhileTheWindowsGoOn)
{
    TestData data([&](const QString& d) {
        clientes(d);
        venta(d, "05/03/2024", "14:30", "1", "Contado", "Factura contado", "$ 50,00");
    });
    contadoEnSerie(data.datosFolder(), 3000);
    frmEstados& f = abrir();
    sqlite3* db = frmBases::instance().BaseDatos().handle();
    ASSERT_NE(db, nullptr);
    struct Caso {
        const char* que;
        std::function<void()> leer;
        ListView* lista;
        const char* condicion;  // of the read's statement
    };
    const Caso casos[] = {
        {"the cash sales", [&] { ui::click(f.cmdContado); }, f.LVEstadoContado, "\"idcliente\" = ?"},
        {"the cash sheet of 01/01/2024",
         [&] {
             if (!f.frCaja->Visible())
                 ui::click(f.cmdCaja);
             f.DTPDesde->setDateValue(QDate(2024, 1, 1));
             f.DTPHasta->setDateValue(QDate(2024, 1, 1));
             ui::click(f.cmdVerCaja);
         },
         f.LVCaja, "\"fecha\",7,4)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        struct Vigilancia {
            const std::thread::id ventanas = std::this_thread::get_id();
            std::atomic<int> tics{0};
            std::atomic<bool> armada{false};
            int ticsAlSeguir = -1;
            std::mutex m;
            // every statement begun or ended on the connection: its thread, whether it ended, its text
            std::vector<std::tuple<std::thread::id, bool, std::string>> sentencias;
        } v;
        QList<Qt::CursorShape> cursores;
        QTimer reloj;
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            cursores << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
            ++v.tics;
        });
        reloj.start(5);
        // (on the read's own connection)
        SeamGuard observar(Recordset::ColumnRead::setObserver, [&](sqlite3* lectura) {
            EXPECT_NE(lectura, db);
            sqlite3_progress_handler(
                lectura, 200,
                [](void* p) {
                    auto& v = *static_cast<Vigilancia*>(p);
                    // (the read off this thread only: a row read here cannot wait for a tick)
                    if (std::this_thread::get_id() == v.ventanas || !v.armada.exchange(false))
                        return 0;
                    const int antes = v.tics;
                    QElapsedTimer t;
                    t.start();
                    while (v.tics < antes + 3 && t.elapsed() < 5000)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    v.ticsAlSeguir = v.tics - antes;
                    return 0;
                },
                &v);
            sqlite3_trace_v2(
                lectura, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE,
                [](unsigned tipo, void* p, void* st, void*) {
                    auto& v = *static_cast<Vigilancia*>(p);
                    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
                    std::lock_guard<std::mutex> l(v.m);
                    v.sentencias.emplace_back(std::this_thread::get_id(), tipo == SQLITE_TRACE_PROFILE, sql ? sql : "");
                    return 0;
                },
                &v);
        });
        v.armada = true;
        c.leer();
        reloj.stop();

        EXPECT_GE(v.ticsAlSeguir, 3) << "the windows' timer did not tick while the store was reading (-1: read on this thread)";
        EXPECT_GE(cursores.count(Qt::WaitCursor), 3);
        // the read is one statement on another thread, run in turns, and no other
        // statement runs on the connection from the beginning to the end of a turn
        int lecturas = 0;
        std::optional<std::thread::id> lector;
        for (const auto& [hilo, fin, sql] : v.sentencias) {
            if (sql.find(c.condicion) != std::string::npos) {
                ++lecturas;
                EXPECT_NE(hilo, v.ventanas) << sql;
                lector = fin ? std::nullopt : std::optional(hilo);
            } else if (lector) {
                ADD_FAILURE() << "used by another statement during the read: " << sql;
            }
        }
        EXPECT_TRUE(lecturas >= 2 && lecturas % 2 == 0) << lecturas;  // each turn begun and ended
        EXPECT_FALSE(lector.has_value());
        EXPECT_EQ(c.lista->ListItems().Count(), 3000);
        EXPECT_EQ(f.lblSaldo->Caption(), "$ 3000,00");
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A read that fails on the worker in the middle of the cash list: the rows
// read before it are listed, in order, and the error is told on this thread;
// the next click lists every row.
TEST_F(EstadosTest, ACashListReadThatFailsOnTheWorkerListsTheRowsBeforeAndSaysWhy)
{
    TestData data([&](const QString& d) { contadoEnSerie(d, 3000); });
    frmEstados& f = abrir();
    struct Corte {
        const std::thread::id ventanas = std::this_thread::get_id();
        std::atomic<int> llamadas{0};
    } corte;
    // (on the read's own connection)
    SeamGuard observar(Recordset::ColumnRead::setObserver, [&](sqlite3* lectura) {
        sqlite3_progress_handler(
            lectura, 100,
            [](void* p) {
                auto& c = *static_cast<Corte*>(p);
                return std::this_thread::get_id() != c.ventanas && ++c.llamadas == 200 ? 1 : 0;
            },
            &corte);
    });
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se pudo leer la tabla Ventas: la operación se interrumpió.", vbCritical);
        ui::click(f.cmdContado);
    }
    observar.restore();
    ListItemsCollection& items = f.LVEstadoContado->ListItems();
    ASSERT_GT(items.Count(), 0);
    ASSERT_LT(items.Count(), 3000);
    for (int i = 1; i <= items.Count(); ++i)
        ASSERT_EQ(items.Item(i)->SubItems(5), QString::number(i)) << "row " << i;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    ui::click(f.cmdContado);
    EXPECT_EQ(items.Count(), 3000);
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 3000,00");
}

// Another running copy (a process of its own) stores 100 cash sales of $ 2,00,
// one act each, while this copy reads the cash list again and again over
// 20,000 sales of $ 1,00, every other time in parts at once: every list and
// its total are one stored state (the first sales and k of the new ones),
// never a mix of two, and no read fails.
TEST_F(EstadosTest, TheCashListReadWhileAnotherCopyStoresSalesIsAlwaysOneStoredState)
{
    constexpr int kAntes = 20000, kNuevas = 100;
    TestData data(
        [&](const QString& d) { contadoEnSerie(d, kAntes); },
        false);
    // made before this copy opens its store
    TestData::OtroProceso otra([](int n) {
        try {
            VentaARegistrar v;
            v.fecha = "14/12/2026";
            v.hora = "10:45";
            v.idCliente = "0";
            v.tipo = "Contado";
            v.descripcion = "Factura contado";
            v.subtotal = v.total = "$ 2,00";
            v.iva = "$ 0,00";
            // A sale refused because this copy's read held the file past the
            // wait (a slow machine) stored nothing: the clerk presses again.
            for (int i = 0; i < n; ++i) {
                for (int intento = 1;; ++intento) {
                    try {
                        RegistrarVenta(v);
                        break;
                    } catch (const RuntimeError& e) {
                        if (intento == 100 || !e.Description().contains(QStringLiteral("bloqueada por otro usuario")))
                            throw;
                    }
                }
            }
            return n;
        } catch (const RuntimeError&) {
            return -1;
        }
    });
    frmEstados& f = abrir();
    ScriptedMsgBox boxes;  // no message
    // asked five sales at a time, so that the sales are stored while lists are read
    constexpr int kLote = 5;
    int guardadas = 0;
    otra.pedir(kLote);
    std::set<int> estados;
    int lecturas = 0;
    while (guardadas < kNuevas) {
        {
            SeamGuard<qint64> partes{FilasPorParteDeLaLectura, lecturas % 2 ? 3000 : qint64(1) << 18, qint64(1) << 18};
            ui::click(f.cmdContado);
        }
        ++lecturas;
        const int k = f.LVEstadoContado->ListItems().Count() - kAntes;
        ASSERT_TRUE(k >= 0 && k <= kNuevas) << "rows: " << kAntes + k;
        EXPECT_EQ(f.lblSaldo->Caption(), QStringLiteral("$ %1,00").arg(kAntes + 2 * k)) << k << " new sales listed";
        estados.insert(k);
        if (otra.respondio()) {
            ASSERT_EQ(otra.respuesta(), kLote) << "the other copy could not store its sales";
            guardadas += kLote;
            if (guardadas < kNuevas)
                otra.pedir(kLote);
        }
    }
    ui::click(f.cmdContado);
    EXPECT_EQ(f.LVEstadoContado->ListItems().Count(), kAntes + kNuevas);
    EXPECT_EQ(f.lblSaldo->Caption(), QStringLiteral("$ %1,00").arg(kAntes + 2 * kNuevas));
    std::printf("cash list read %d times while the other copy stored %d sales: %zu stored states seen\n", lecturas,
                kNuevas, estados.size());
}

TEST_F(EstadosTest, CashListOfAnEmptyTableLeavesTotalTitleAndButtonsAsTheyWere)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "05/03/2024", "14:30", "1", "Credito", "Factura crédito", "$ 50,00");
    });
    // a fresh window: "Imprimir" stays disabled as the window opened
    frmEstados& f = abrir();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.datosFolder() + "/ventas.mdb").toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM Ventas", nullptr, nullptr, nullptr), SQLITE_OK);
    ui::click(f.cmdContado);
    EXPECT_TRUE(f.LVEstadoContado->Visible());
    EXPECT_FALSE(f.cmdImprimir->Enabled());
    EXPECT_FALSE(f.cmdDevolucion->Enabled());
    EXPECT_EQ(f.lblTitulo->Caption(), "Estado de cuenta");

    // after a statement: its total, title and buttons stay
    venta(data.datosFolder(), "05/03/2024", "14:30", "1", "Credito", "Factura crédito", "$ 50,00");
    elegir(f, "Bodega Sur");
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 50,00");
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM Ventas", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ui::click(f.cmdContado);
    EXPECT_TRUE(f.LVEstadoContado->Visible());
    EXPECT_EQ(f.LVEstadoContado->ListItems().Count(), 0);
    EXPECT_EQ(f.lblSaldo1->Caption(), "Total");
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 50,00");
    EXPECT_EQ(f.lblTitulo->Caption(), "Estado de cuenta");
    EXPECT_TRUE(f.cmdImprimir->Enabled());
    EXPECT_TRUE(f.cmdRecibo->Enabled());
}

// A long read shows the list to come from the click on: when its first rows
// reach the list (the read not over), the list shows them, the total of the
// list before is gone, the commands are those of the list to come (those that
// need rows disabled), and no sort mark stands over rows still in table
// order; once read, the list is sorted under its mark.
TEST_F(EstadosTest, ALongReadShowsTheComingListFromTheClickOn)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "05/03/2024", "14:30", "1", "Credito", "Factura crédito", "$ 727,30");
    });
    movimientosEnSerie(data.datosFolder(), 600);
    contadoEnSerie(data.datosFolder(), 3000);
    frmEstados& f = abrir();
    struct Caso {
        const char* que;
        ListView* lista;
        int filas;
        std::function<void()> antes, leer;
        QString rotulo, titulo;
        bool recibo, imprimir, ocultar, devolucion;
    };
    // the statement with its cash invoices hidden ("Mostrar contado")
    auto ocultarContado = [&] {
        elegir(f, "Bodega Sur");
        ScriptedMsgBox boxes;
        boxes.expect("Desea ocultar las Facturas Contado de la lista?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        ui::click(f.cmdEliminar);
    };
    const Caso casos[] = {
        {"the cash sales after a statement", f.LVEstadoContado, 3000, ocultarContado,
         [&] { ui::click(f.cmdContado); }, "Total", "Estado de cuenta - Ventas contado", false, false, false, false},
        {"a statement after the cash sales", f.LVEstado, 601, [&] { ui::click(f.cmdContado); },
         [&] { elegir(f, "Bodega Sur"); }, "Saldo", "Estado de cuenta", true, false, false, false},
        {"the statement again with its cash invoices hidden", f.LVEstado, 601, ocultarContado,
         [&] { elegir(f, "Bodega Sur"); }, "Saldo", "Estado de cuenta", true, false, false, false},
        {"the cash sheet of 01/01/2024 after a statement", f.LVCaja, 3000, [&] { elegir(f, "Bodega Sur"); },
         [&] {
             ui::click(f.cmdCaja);
             f.DTPDesde->setDateValue(QDate(2024, 1, 1));
             f.DTPHasta->setDateValue(QDate(2024, 1, 1));
             ui::click(f.cmdVerCaja);
             ui::click(f.cmdCaja);
         },
         "Saldo", "Estado de cuenta - Caja", false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        c.antes();
        const QString totalAntes = f.lblSaldo->Caption();
        std::optional<QStringList> alLlegar;
        int cabeceraAlLlegar = 0;  // the header's height
        const QMetaObject::Connection k =
            QObject::connect(c.lista->view()->model(), &QAbstractItemModel::rowsInserted, [&] {
                if (alLlegar)
                    return;
                auto si = [](bool b) { return b ? QStringLiteral("sí") : QStringLiteral("no"); };
                cabeceraAlLlegar = c.lista->view()->horizontalHeader()->sizeHint().height();
                QString marcas;
                for (int i = 1; i <= c.lista->ColumnHeaders().Count(); ++i)
                    marcas += c.lista->ColumnHeaders().Item(i)->Icon();
                alLlegar = QStringList{QString::number(c.lista->ListItems().Count() < c.filas),
                                       si(c.lista->Visible() && c.lista->view()->updatesEnabled()),
                                       f.lblSaldo1->Caption(),
                                       f.lblSaldo->Caption(),
                                       f.lblTitulo->Caption(),
                                       si(f.cmdRecibo->Enabled()),
                                       si(f.cmdImprimir->Enabled()),
                                       si(f.cmdEliminar->Enabled()),
                                       f.cmdEliminar->Caption(),
                                       si(f.cmdDevolucion->Enabled()),
                                       "marca: " + marcas};
            });
        c.leer();
        QObject::disconnect(k);
        ASSERT_TRUE(alLlegar.has_value());
        EXPECT_EQ(alLlegar->join(" | ").toStdString(),
                  QStringList({"1", "sí", c.rotulo, "", c.titulo, c.recibo ? "sí" : "no", c.imprimir ? "sí" : "no",
                               c.ocultar ? "sí" : "no", "Ocultar contado", c.devolucion ? "sí" : "no", "marca: sinOrden"})
                      .join(" | ")
                      .toStdString())
            << "the window when the first rows came; the total before was " << totalAntes.toStdString();
        EXPECT_EQ(c.lista->ListItems().Count(), c.filas);
        EXPECT_EQ(c.lista->ColumnHeaders().Item(1)->Icon(), "arriba");
        EXPECT_EQ(c.lista->view()->horizontalHeader()->sizeHint().height(), cabeceraAlLlegar) << "the header moved";
        EXPECT_TRUE(f.cmdImprimir->Enabled());
        EXPECT_EQ(f.lblSaldo1->Caption(), c.rotulo);
    }
}

// A read that fails in the middle (a damaged page of the sales file) leaves
// the list and the total of what was read, saying that the list is
// incomplete, the list painting, and nothing to print or export that would
// not say so, and no return made from it: once the page is mended, the next
// read shows every row. Before, the list stopped painting and the total of
// the list before stayed; then the partial list was labelled as a whole one,
// printable; then "Devolución" stayed on for it.
TEST_F(EstadosTest, AFailedReadLeavesTheListAndTotalOfWhatWasReadAndTheNextReadShows)
{
    struct Caso {
        const char* que;
        const char* filas;   // 3000 rows of $ 1,00 (a SELECT's list over i)
        std::function<ListView*(frmEstados&)> leer;
        QString rotulo, titulo;
        bool filasAntes = true;  // rows before the failure surely reach the list
        bool devolucion = true;  // returns are made from the list
    };
    const Caso casos[] = {
        {"the cash sales", "'01/01/2024', '08:00', '0', 'Contado', 'Factura contado', '$ 1,00'",
         [](frmEstados& f) {
             ui::click(f.cmdContado);
             return f.LVEstadoContado;
         },
         "Total", "Estado de cuenta - Ventas contado"},
        {"a statement", "'01/01/2024', '08:00', '1', 'Credito', 'Factura crédito', '$ 1,00'",
         [](frmEstados& f) {
             elegir(f, "Bodega Sur");
             return f.LVEstado;
         },
         "Saldo", "Estado de cuenta"},
        {"the cash sheet", "'01/01/2024', '08:00', '0', 'Contado', 'Factura contado', '$ 1,00'",
         [](frmEstados& f) {
             if (!f.frCaja->Visible())
                 ui::click(f.cmdCaja);
             f.DTPDesde->setDateValue(QDate(2024, 1, 1));
             f.DTPHasta->setDateValue(QDate(2024, 1, 1));
             ui::click(f.cmdVerCaja);
             return f.LVCaja;
         },
         "Saldo", "Estado de cuenta - Caja",
         false,   // (its range may be put in id order before its first row)
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        TestData data([&](const QString& d) {
            clientes(d);
            venta(d, "05/03/2024", "14:30", "2", "Credito", "Factura crédito", "$ 5,00");
            ventasEnSerie(d, 3000, c.filas);
        });
        frmEstados& f = abrir();
        elegir(f, "Juan Perez");
        ASSERT_EQ(f.lblSaldo->Caption(), "$ 5,00");
        PaginaDanada pagina(data.datosFolder());
        ListView* lista = nullptr;
        {
            ScriptedMsgBox boxes;
            boxes.expect("No se pudo leer la tabla Ventas: el archivo de la base de datos está dañado.", vbCritical);
            lista = c.leer(f);
        }
        const int leidas = lista->ListItems().Count();
        if (c.filasAntes) {
            EXPECT_GT(leidas, 0);
        }
        EXPECT_LT(leidas, 3000);
        EXPECT_TRUE(lista->Visible());
        EXPECT_TRUE(lista->view()->updatesEnabled()) << "the list does not paint";
        EXPECT_EQ(lista->view()->model()->rowCount(), leidas);
        EXPECT_EQ(f.lblSaldo->Caption().toStdString(), QStringLiteral("$ %1,00").arg(leidas).toStdString());
        EXPECT_EQ(f.lblSaldo1->Caption(), c.rotulo + " parcial");
        EXPECT_EQ(f.lblTitulo->Caption(), c.titulo + " (lista incompleta)");
        EXPECT_FALSE(f.cmdImprimir->Enabled());
        EXPECT_FALSE(f.cmdDevolucion->Enabled());
        EXPECT_FALSE(m_principal.exportar);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (lista == f.LVEstado) {
            // a receipt begun and left with no amount leaves them off
            ui::click(f.cmdRecibo);
            ui::click(f.cmdAgregar);
            EXPECT_FALSE(f.cmdAgregar->Visible());
            EXPECT_FALSE(f.cmdImprimir->Enabled());
            EXPECT_FALSE(f.cmdDevolucion->Enabled());
            EXPECT_TRUE(f.cmdRecibo->Enabled());
        }

        pagina.reparar();
        c.leer(f);
        EXPECT_EQ(lista->ListItems().Count(), 3000);
        EXPECT_EQ(lista->view()->model()->rowCount(), 3000);
        EXPECT_TRUE(lista->view()->updatesEnabled()) << "the list does not paint";
        EXPECT_EQ(f.lblSaldo->Caption().toStdString(), "$ 3000,00");
        EXPECT_EQ(f.lblSaldo1->Caption(), c.rotulo);
        EXPECT_EQ(f.lblTitulo->Caption(), c.titulo);
        EXPECT_TRUE(f.cmdImprimir->Enabled());
        EXPECT_EQ(f.cmdDevolucion->Enabled(), c.devolucion);
        EXPECT_TRUE(m_principal.exportar);
        frmEstados::unloadInstance();
    }
}

TEST_F(EstadosTest, CreditNoteFromTheStatementLowersTheBalanceOfTheShownCustomer)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "02/12/2026", "10:00", "1", "Credito", "Factura crédito", "$ 100,00");
        venta(d, "03/12/2026", "11:00", "1", "Recibo", "Recibo", "$ 30,00");
    });
    frmEstados& f = abrir();
    elegir(f, "Bodega Sur");
    ui::click(f.cmdDevolucion);
    EXPECT_EQ(filas(f.LVEstado, 2), QStringList{"02/12/2026 | 10:00 | Factura crédito"});
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 100,00");
    // the picker's selection is not where the return goes
    f.LVClientes->setSelectedItem(fila(f.LVClientes, 1, "Juan Perez"));
    f.LVEstado->ListItems().Item(1)->setChecked(true);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el comprobante?\n02/12/2026 - 10:00 - Factura crédito", vbYesNo | vbQuestion | vbDefaultButton1,
                     vbYes);
        ui::click(f.cmdContinuarDev);
    }
    const auto rows = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["descripcion"], "Factura crédito (D)");
    EXPECT_EQ(rows[2]["descripcion"], "Nota de crédito (02/12/2026 - 10:00)");
    EXPECT_EQ(rows[2]["tipo"], "NotaCredito");
    EXPECT_EQ(rows[2]["idcliente"], "1");
    EXPECT_EQ(rows[2]["total"], "$ 100,00");
    EXPECT_EQ(f.lblCliente->Caption(), "Bodega Sur");
    EXPECT_EQ(f.LVEstado->ListItems().Count(), 3);
    EXPECT_EQ(f.lblSaldo->Caption(), "$ -30,00");
    EXPECT_GOLDEN(m_printers.log().lastPrinted()->toText(), "accounts/testdata/nota_credito.txt");
}

TEST_F(EstadosTest, AFailedMarkLeavesNeitherTheReturnNorTheMark)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "05/03/2024", "14:30", "0", "Contado", "Factura contado", "$ 50,00");
    });
    frmEstados& f = abrir();
    ui::click(f.cmdContado);
    ui::click(f.cmdDevolucion);
    f.LVEstadoContado->ListItems().Item(1)->setChecked(true);
    int escrituras = 0;
    SeamGuard falla(setWriteFaultHook, [&](const QString&) {
        if (++escrituras == 2)   // the return row is written, the mark fails
            throw RuntimeError(3027, "No se puede actualizar. La base de datos es de sólo lectura.");
    });
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se registró la devolución de 05/03/2024 - 14:30 - Factura contado.\n"
                     "No se puede actualizar. La base de datos es de sólo lectura.",
                     vbExclamation);
        ui::click(f.cmdContinuarDev);
    }
    falla.restore();
    EXPECT_EQ(escrituras, 2);
    const auto rows = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["descripcion"], "Factura contado");
    // out of return mode, the list as stored
    EXPECT_FALSE(f.cmdContinuarDev->Visible());
    EXPECT_EQ(filas(f.LVEstadoContado, 2), QStringList{"05/03/2024 | 14:30 | Factura contado"});
    // and the window still works: the return goes through now
    ui::click(f.cmdDevolucion);
    f.LVEstadoContado->ListItems().Item(1)->setChecked(true);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el comprobante?\n05/03/2024 - 14:30 - Factura contado", vbQuestion, vbNo);
        ui::click(f.cmdContinuarDev);
    }
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 2);
}

TEST_F(EstadosTest, ACheckedSaleReturnedMeanwhileFromAnotherCopyIsNamedAndTheOthersAreReturned)
{
    TestData data(contadoYCredito);
    frmEstados& f = abrir();
    devolverTodo(f, "Bodega Sur");
    // another running copy returns the cash sale now
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.datosFolder() + "/ventas.mdb").toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE Ventas SET descripcion = 'Factura contado (D)' WHERE id = 1;"
                           "INSERT INTO Ventas(fecha, hora, idcliente, tipo, descripcion, total) VALUES"
                           " ('07/03/2024', '08:00', '1', 'DevContado', 'Devolución contado (05/03/2024 - 14:30)', '$ 50,00')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        ScriptedMsgBox boxes;
        boxes.expect("La venta 05/03/2024 - 14:30 - Factura contado no se devolvió: ya había sido devuelta desde "
                     "otra copia del programa.",
                     vbExclamation)
            .expect("Desea imprimir el comprobante?\n06/03/2024 - 10:00 - Factura crédito", vbQuestion, vbNo);
        ui::click(f.cmdContinuarDev);
    }
    QStringList tipos;
    for (const auto& r : TestData::readRows(data.datosFolder(), "Ventas"))
        tipos << r["tipo"] + " " + r["descripcion"];
    EXPECT_EQ(tipos, (QStringList{"Contado Factura contado (D)", "Credito Factura crédito (D)",
                                  "DevContado Devolución contado (05/03/2024 - 14:30)",
                                  "NotaCredito Nota de crédito (06/03/2024 - 10:00)"}));
    EXPECT_FALSE(f.cmdContinuarDev->Visible());
}

TEST_F(EstadosTest, APrinterErrorOnOneVoucherStillRecordsEveryCheckedReturn)
{
    TestData data(contadoYCredito);
    frmEstados& f = abrir();
    devolverTodo(f, "Bodega Sur");
    {
        ScriptedMsgBox boxes;
        boxes.expectThen("Desea imprimir el comprobante?\n05/03/2024 - 14:30 - Factura contado", vbQuestion, vbYes,
                         [&] { m_printers.lastDevice()->failAfter(3); })
            .expect("Ha ocurrido un error en la impresión.", vbInformation)
            .expect("Desea imprimir el comprobante?\n06/03/2024 - 10:00 - Factura crédito", vbQuestion, vbYes);
        ui::click(f.cmdContinuarDev);
    }
    const auto rows = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]["descripcion"], "Factura contado (D)");
    EXPECT_EQ(rows[1]["descripcion"], "Factura crédito (D)");
    EXPECT_EQ(rows[2]["tipo"], "DevContado");
    EXPECT_EQ(rows[2]["idcliente"], "1");
    EXPECT_EQ(rows[3]["tipo"], "NotaCredito");
    // one voucher printed, the failed one abandoned, the window reset
    ASSERT_EQ(m_printers.log().printed().size(), 1u);
    EXPECT_TRUE(m_printers.log().lastPrinted()->toText().contains("Nota de crédito"));
    EXPECT_FALSE(f.cmdContinuarDev->Visible());
    EXPECT_TRUE(f.cmdCliente->Enabled());
    EXPECT_TRUE(f.cmdDevolucion->Enabled());
    EXPECT_EQ(f.LVEstado->ListItems().Count(), 4);
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 0,00");
}

TEST_F(EstadosTest, CashSheetListsTheRangeWithItsEndsAndPaidOutReturns)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "14/12/2026", "00:00", "0", "Contado", "Factura contado", "$ 50,00");
        venta(d, "14/12/2026", "09:00", "1", "Recibo", "Recibo", "$ 30,00");
        venta(d, "14/12/2026", "12:00", "2", "Credito", "Factura crédito", "$ 20,00");
        venta(d, "14/12/2026", "23:59", "0", "DevContado", "Devolución contado (14/12/2026 - 00:00)", "$ 10,00");
        venta(d, "13/12/2026", "23:59", "0", "Contado", "Factura contado", "$ 1000,00");   // the day before
        venta(d, "15/12/2026", "00:00", "0", "Contado", "Factura contado", "$ 1000,00");   // the day after
        venta(d, "14-12-2026", "10:00", "0", "Contado", "Factura contado", "$ 1000,00");   // a date that is no date
        venta(d, "01/12/2026", "17:59", "1", "Recibo", "Recibo", "$ 1,00");
        venta(d, "01/12/2026", "18:00", "1", "Recibo", "Recibo", "$ 2,00");
        venta(d, "02/12/2026", "08:00", "1", "NotaCredito", "Nota de crédito (x)", "$ 4,00");
        venta(d, "02/12/2026", "08:01", "1", "Recibo", "Recibo", "$ 8,00");
    });
    frmEstados& f = abrir();
    ui::click(f.cmdCaja);
    EXPECT_TRUE(f.frCaja->Visible());
    EXPECT_FALSE(f.frCont1->Visible());
    // the defaults: today from 00:00 to 23:59, both ends included
    ui::click(f.cmdVerCaja);
    EXPECT_EQ(f.lblTitulo->Caption(), "Estado de cuenta - Caja");
    EXPECT_EQ(filas(f.LVCaja, 1), (QStringList{"14/12/2026 | 00:00", "14/12/2026 | 09:00", "14/12/2026 | 12:00",
                                                "14/12/2026 | 23:59"}));
    // 50 + 30 + 0 (credit sale) - 10 (cash paid out)
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 70,00");
    EXPECT_EQ(f.lblSaldo1->Caption(), "Saldo");
    EXPECT_TRUE(f.cmdImprimir->Enabled());
    EXPECT_FALSE(f.cmdDevolucion->Enabled());

    // from 01/12 18:00 to 02/12 08:00: the credit note moves no cash
    f.DTPDesde->setDateValue(QDate(2026, 12, 1));
    f.DTPDesde1->setTimeValue(QTime(18, 0));
    f.DTPHasta->setDateValue(QDate(2026, 12, 2));
    f.DTPHasta1->setTimeValue(QTime(8, 0));
    ui::click(f.cmdVerCaja);
    EXPECT_EQ(filas(f.LVCaja, 1), (QStringList{"01/12/2026 | 18:00", "02/12/2026 | 08:00"}));
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 2,00");

    // inverted ranges; the same times on two days are accepted
    struct Caso {
        QDate desde, hasta;
        QTime horaDesde, horaHasta;
        const char* mensaje;
    };
    const Caso casos[] = {
        {QDate(2026, 12, 3), QDate(2026, 12, 2), QTime(0, 0), QTime(23, 59), "La fecha inicial debe ser menor o igual a la fecha final."},
        {QDate(2026, 12, 2), QDate(2026, 12, 2), QTime(10, 0), QTime(9, 0), "La hora inicial debe ser menor o igual a la hora final."},
    };
    for (const Caso& c : casos) {
        f.DTPDesde->setDateValue(c.desde);
        f.DTPHasta->setDateValue(c.hasta);
        f.DTPDesde1->setTimeValue(c.horaDesde);
        f.DTPHasta1->setTimeValue(c.horaHasta);
        ScriptedMsgBox boxes;
        boxes.expect(c.mensaje, vbInformation);
        ui::click(f.cmdVerCaja);
        EXPECT_EQ(f.LVCaja->ListItems().Count(), 2) << c.mensaje;
    }
    f.DTPDesde->setDateValue(QDate(2026, 12, 1));
    ui::click(f.cmdVerCaja);
    EXPECT_EQ(f.LVCaja->ListItems().Count(), 4);   // 01/12 from 10:00 on, 02/12 up to 09:00

    // an empty range
    f.DTPDesde->setDateValue(QDate(2025, 1, 1));
    f.DTPHasta->setDateValue(QDate(2025, 1, 1));
    f.DTPDesde1->setTimeValue(QTime(0, 0));
    ui::click(f.cmdVerCaja);
    EXPECT_EQ(f.LVCaja->ListItems().Count(), 0);
    EXPECT_EQ(f.lblSaldo->Caption(), "$ 0,00");
    EXPECT_FALSE(f.cmdImprimir->Enabled());
    EXPECT_TRUE(m_principal.exportar);

    // "Caja" twice brings the customer buttons back, the sheet stays
    ui::click(f.cmdCaja);
    EXPECT_TRUE(f.frCont1->Visible());
    EXPECT_TRUE(f.LVCaja->Visible());
}

TEST_F(EstadosTest, ReturnCommandsOfTheMainWindow)
{
    TestData data([](const QString& d) {
        clientes(d);
        venta(d, "05/03/2024", "14:30", "1", "Credito", "Factura crédito", "$ 50,00");
    });
    {
        frmEstados& f = abrir();
        ui::click(f.cmdCaja);
        f.EjecutarContado();   // an empty cash-sales list: no return mode
        EXPECT_TRUE(f.frCont1->Visible());
        EXPECT_TRUE(f.LVEstadoContado->Visible());
        EXPECT_FALSE(f.cmdContinuarDev->Visible());

        f.EjecutarPorCliente();
        EXPECT_TRUE(f.picClientes->Visible());
        ui::click(f.cmdCancelar);
        EXPECT_TRUE(f.DevolucionPendiente);
        frmEstados::unloadInstance();
        ui::pump();
    }
    // a pending return does not outlive the window
    frmEstados& f = abrir();
    EXPECT_FALSE(f.DevolucionPendiente);
    elegir(f, "Bodega Sur");
    EXPECT_FALSE(f.cmdContinuarDev->Visible());

    // a return by customer starts return mode once the customer is chosen
    f.EjecutarPorCliente();
    f.LVClientes->setSelectedItem(fila(f.LVClientes, 1, "Bodega Sur"));
    ui::click(f.cmdAceptar);
    EXPECT_TRUE(f.cmdContinuarDev->Visible());
    EXPECT_TRUE(f.LVEstado->Checkboxes());
    EXPECT_FALSE(f.DevolucionPendiente);
}

TEST_F(EstadosTest, PrintedListsAsShown)
{
    TestData data([](const QString& d) {
        clientes(d);
        for (int i = 1; i <= 51; ++i)
            venta(d, QString("%1/11/2026").arg(1 + i % 28, 2, 10, QChar('0')), "10:00", "0", "Contado", "Factura contado",
                  QString("$ %1,00").arg(i));
        venta(d, "02/12/2026", "10:00", "1", "Credito", "Factura crédito con un detalle que es bastante largo", "$ 100,00");
        venta(d, "03/12/2026", "11:00", "1", "Recibo", "Recibo", "$ 30,00");
        venta(d, "14/12/2026", "11:00", "2", "Contado", "Factura contado", "$ 12,00");
    });
    frmEstados& f = abrir();
    ScriptedMsgBox boxes;
    ui::click(f.cmdContado);
    boxes.expect("Desea imprimir el listado de ventas contado?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
    ui::click(f.cmdImprimir);
    EXPECT_EQ(m_printers.log().lastPrinted()->printer, "Listas");
    EXPECT_GOLDEN(m_printers.log().lastPrinted()->toText(), "accounts/testdata/listado_contado.txt");

    elegir(f, "Bodega Sur");
    boxes.expect("Desea imprimir el estado de cuenta?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
    ui::click(f.cmdImprimir);
    EXPECT_GOLDEN(m_printers.log().lastPrinted()->toText(), "accounts/testdata/listado_estado.txt");

    ui::click(f.cmdCaja);
    ui::click(f.cmdVerCaja);
    boxes.expect("Desea imprimir la planilla de caja?", vbYesNo | vbQuestion | vbDefaultButton1, vbNo);
    ui::click(f.cmdImprimir);
    f.DTPDesde->setDateValue(QDate(2026, 12, 1));
    ui::click(f.cmdVerCaja);
    boxes.expect("Desea imprimir la planilla de caja?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
    ui::click(f.cmdImprimir);
    EXPECT_GOLDEN(m_printers.log().lastPrinted()->toText(), "accounts/testdata/listado_caja.txt");
    EXPECT_EQ(m_printers.log().printed().size(), 3u);

    // a printer that fails halfway
    boxes.expectThen("Desea imprimir la planilla de caja?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes,
                     [&] {
                         Printer().DeviceName();   // the list printer's device is open now
                         m_printers.lastDevice()->failAfter(5);
                     })
        .expect("Error de impresora", vbOKOnly)
        .expect("Ha ocurrido un error en la impresión.", vbInformation);
    ui::click(f.cmdImprimir);
    EXPECT_EQ(m_printers.log().printed().size(), 3u);
}

}

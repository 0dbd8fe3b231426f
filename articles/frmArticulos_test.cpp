/*
 * Tests the article window through its controls against a data folder that TestData fills per
 * fixture, with the main-window link and the settings file swapped through seams. The Articulos
 * fixture opens the single window instance and unloads it at teardown; ArticulosVacios,
 * ArticulosMuchos and ArticulosImpresos differ only in the data filler they pass. The tests cover
 * list contents and their cost to the store, the category filter, sorting, editing and saving, and
 * failures injected through the write fault hook. They also cover edits by another connection,
 * printing to fake printers, layout and the input filters.
 */
#include "articles/frmArticulos.h"

#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/FaultHook.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakeMainLink.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/Golden.h"
#include "platform/testing/ListRows.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/StoreWork.h"
#include "platform/testing/UiDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Row = TestData::Row;

// Categories 1 "Almacén" and 2 "Limpieza", VAT types 1 (21 %) and 2 (10 %),
// one supplier, and four articles covering the stock colours, a VAT type that
// does not exist and a deleted category.
void Tiendita(const QString& d)
{
    // The VAT ids used by the articles are 1 for 21 % and 2 for 10 %.
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Iva", {{"codigo", "2"}, {"tipo", "Reducido"}, {"porcentaje", "10"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "1"}, {"categoria", "Almacén"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "2"}, {"categoria", "Limpieza"}});
    TestData::insertRow(d, "Proveedores", {{"codigo", "P1"}, {"nombre", "Distribuidora Sur"}});
    TestData::insertRow(d, "Proveedores", {{"codigo", "P2"}, {"nombre", "Mayorista Norte"}});
    // Every article's barcode equals its code, with minimum stock 2 and supplier 1.
    auto art = [&](const char* cod, const char* nom, const char* stock, const char* pc, const char* sub,
                   const char* iva, const char* cat) {
        TestData::insertRow(d, "Articulos",
                            {{"codigo", cod}, {"codbarras1", cod}, {"nombre", nom}, {"stock", stock},
                             {"stockmin", "2"}, {"pcompra", pc}, {"subtotal", sub}, {"idtipoiva", iva},
                             {"idcategoria1", cat}, {"idproveedores", "1"}});
    };
    // Subtotal 30 at 21 % gives VAT 6,30 and sale 36,30; stock 10.
    art("A001", "Arroz", "10", "20", "30", "1", "1");
    // 10,05 × 0,21 = 2,1105, shown as 2,11, so the sale is 12,16; stock 0 shows green.
    art("A002", "Lavandina", "0", "10", "10,05", "1", "2");
    // VAT id 9 does not exist and the category is empty; stock -3 shows red.
    art("B001", "Sal", "-3", "5", "100", "9", "");
    // VAT id 2 at 10 % gives 0,70 on 7; category 7 does not exist, so the "Sin categoría" filter
    // lists it.
    art("B002", "Yerba", "12", "1234,5", "7", "2", "7");
}

// Types text one key at a time; characters QTest cannot map (accents) go as
// key events carrying their text, as a keyboard layout would send them.
void escribir(QWidget* w, const QString& texto)
{
    // ASCII goes through ui::type; anything else is sent as a press and release with the character
    // as text.
    for (QChar c : texto) {
        if (c.unicode() < 128) {
            ui::type(w, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

class Articulos : public ::testing::Test {
protected:
    // The filler runs inside TestData before the window is created, so the first load sees the
    // rows.
    explicit Articulos(TestData::Filler fill = Tiendita) : data(fill) {}
    ~Articulos() override
    {
        // Unloaded in the destructor body, while the seam members still point the window at the
        // fake link and settings file.
        frmArticulos::unloadInstance();
        ui::pump();
    }

    // Shows and activates the window and pumps events, so focus and key tests start from a live
    // window.
    frmArticulos& abrir()
    {
        frmArticulos& f = frmArticulos::instance();
        f.Show();
        f.activateWindow();
        ui::pump();
        return f;
    }

    // The list row with this code (null when it is not listed).
    static ListItem* fila(frmArticulos& f, const QString& codigo) { return rowWithText(f.LVArticulos, codigo); }
    // Joins the code and subitems 1 to 6 with " | ", the seven visible columns.
    static QString celdas(ListItem* it) { return rowCells(it, 6); }
    static QStringList codigos(frmArticulos& f) { return columnTexts(f.LVArticulos); }

    // Clicks the list row as a user would.
    static void clicFila(frmArticulos& f, ListItem* it)
    {
        QTableView* v = f.LVArticulos->view();
        // ListItem indexes start at 1 and model rows at 0; clicking column 1's centre goes through
        // the list's own click handling.
        const QRect r = v->visualRect(v->model()->index(it->Index() - 1, 1));
        ui::clickAt(v->viewport(), r.center().x(), r.center().y());
    }

    // The stored rows in stored order, read straight from the data folder.
    QList<QMap<QString, QString>> articulos() const { return TestData::readRows(data.datosFolder(), "Articulos"); }

    QTemporaryDir settingsDir;
    FakeMainLink main;
    TestData data;
    // The settings file lives in settingsDir, declared earlier so it exists before the override
    // takes its path.
    SeamGuard<QString> ajustes{Settings::setFileOverride, settingsDir.filePath("corvo.ini")};
    SeamGuard<MainLink*> enlace{setMainLink, &main};
};

class ArticulosVacios : public Articulos {
protected:
    // One VAT type and one category, but no articles, for the empty-table look.
    ArticulosVacios() : Articulos([](const QString& d) {
        TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
        TestData::insertRow(d, "Categorias", {{"codigo", "1"}, {"categoria", "Almacén"}});
    }) {}
};

// Twelve thousand articles with every column written (those the list does not
// show too) and one VAT type.
class ArticulosMuchos : public Articulos {
protected:
    // Rows are inserted straight with SQLite into the articles file, so all twelve thousand exist
    // before the window loads.
    ArticulosMuchos() : Articulos([](const QString& d) {
        TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QDir(d).filePath("articulos.mdb").toUtf8().constData(), &db), SQLITE_OK);
        // Codes M00001 to M12000. Stock is i % 7 - 3, from -3 to 3. Purchase is "i,25" and
        // subtotal "i,5", with the unshown columns filled too so reading them would cost pages.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO Articulos(codigo, codbarras1, nombre, descripcion, unidad, stock, stockmin, "
                               "pcompra, subtotal, idtipoiva, idcategoria1, idproveedores) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                               "SELECT printf('M%05d', i), printf('77%08d', i), 'Articulo ' || i, "
                               "'Descripcion larga del articulo numero ' || i, 'unidad', i % 7 - 3, '2', i || ',25', "
                               "i || ',5', '1', '', '1' FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }) {}
};

}  // namespace

// ---- the list -----------------------------------------------------------------

// The list costs the data store what a plain read of its columns costs: no
// count of the table first, no column read that it does not show.
TEST_F(ArticulosMuchos, TheListCostsTheStoreNoMoreThanTheRawReadOfItsColumns)
{
    frmArticulos& f = abrir();
    sqlite3* db = frmBases::instance().BaseDatos().handle();
    // Measures the store work of one reload, including the editor showing the top article.
    const StoreWork lista = measureStoreWork(db, [&] { f.cmdActualizar_Click(); });
    int filas = 0;
    // The baseline is a plain read of the eight list columns plus the editor's reads of one
    // article and the three lookup tables.
    StoreWork crudo = measureRawRead(
        db, "SELECT codigo, nombre, stock, pcompra, subtotal, idtipoiva, id, idcategoria1 FROM Articulos", &filas);
    // (with what the editor shows of the selected article and its lookups)
    for (const char* sql : {"SELECT * FROM Articulos WHERE id = 1", "SELECT * FROM Iva", "SELECT * FROM Categorias",
                            "SELECT * FROM Proveedores"}) {
        const StoreWork w = measureRawRead(db, sql);
        crudo.pages += w.pages;
        crudo.steps += w.steps;
    }

    ASSERT_EQ(filas, 12000);
    EXPECT_EQ(f.LVArticulos->ListItems().Count(), 12000);
    // For i = 3999, stock is 3999 % 7 - 3 = 2 - 3 = -1. 3999,50 × 0,21 = 839,895, shown 839,90,
    // and the sale is 4839,395, shown 4839,40.
    EXPECT_EQ(celdas(fila(f, "M03999")), "M03999 | Articulo 3999 | -1 | $ 3999,25 | $ 3999,50 | $ 839,90 | $ 4839,40");
    // Stock -1 is red.
    EXPECT_EQ(fila(f, "M03999")->ListSubItems(2).ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(f.txtCodigo->Text(), f.LVArticulos->SelectedItem()->Text());
    ASSERT_GT(crudo.pages, 0);
    ASSERT_GT(crudo.steps, 0);
    // The list may cost at most 20 % more pages and steps than the raw read.
    EXPECT_LE(double(lista.pages), 1.2 * double(crudo.pages))
        << lista.pages << " pages visited for the list, " << crudo.pages << " for the raw read";
    EXPECT_LE(double(lista.steps), 1.2 * double(crudo.steps))
        << lista.steps << " steps for the list, " << crudo.steps << " for the raw read";
}

TEST_F(Articulos, ListShowsComputedPricesStockColoursAndTurnsExportOn)
{
    frmArticulos& f = abrir();
    // Rows arrive in table order, sorted by code ascending.
    EXPECT_EQ(f.lblTitulo->Caption(), "Artículos");
    EXPECT_EQ(codigos(f), QStringList({"A001", "A002", "B001", "B002"}));
    EXPECT_EQ(celdas(fila(f, "A001")), "A001 | Arroz | 10 | $ 20,00 | $ 30,00 | $ 6,30 | $ 36,30");
    EXPECT_EQ(celdas(fila(f, "A002")), "A002 | Lavandina | 0 | $ 10,00 | $ 10,05 | $ 2,11 | $ 12,16");
    // no VAT type with id 9: no sale price, the VAT column the negative subtotal
    EXPECT_EQ(celdas(fila(f, "B001")), "B001 | Sal | -3 | $ 5,00 | $ 100,00 | $ -100,00 | $ 0,00");
    EXPECT_EQ(celdas(fila(f, "B002")), "B002 | Yerba | 12 | $ 1234,50 | $ 7,00 | $ 0,70 | $ 7,70");
    // Stock 0 green, negative red, 12 blue.
    EXPECT_EQ(fila(f, "A002")->ListSubItems(2).ForeColor(), QColor(0, 128, 0));
    EXPECT_EQ(fila(f, "B001")->ListSubItems(2).ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(fila(f, "B002")->ListSubItems(2).ForeColor(), QColor(0, 0, 255));
    // The category id stays in subitem 8 even though category 7 no longer exists.
    EXPECT_EQ(fila(f, "B002")->SubItems(8), "7");
    // The load shows the code column sorted ascending.
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(1)->Icon(), "arriba");
    // A load that found rows turns export on through the main link.
    EXPECT_TRUE(main.calls.contains("Comando exportar 1"));
    EXPECT_TRUE(main.calls.contains("ActDesMenu 1 exportar 1"));
    // the editor shows the selected article
    ASSERT_NE(f.LVArticulos->SelectedItem(), nullptr);
    EXPECT_EQ(f.txtCodigo->Text(), f.LVArticulos->SelectedItem()->Text());

    main.calls.clear();
    // Unloading turns export off again, in this order.
    frmArticulos::unloadInstance();
    EXPECT_EQ(main.calls, QStringList({"Comando exportar 0", "ActDesMenu 1 exportar 0"}));
}

TEST_F(Articulos, CategoryFilter)
{
    frmArticulos& f = abrir();
    ComboBox* c = f.cboxFiltrarCategoria;
    // Two fixed entries, the two categories and the add entry.
    ASSERT_EQ(c->ListCount(), 5);
    EXPECT_EQ(c->List(0), "Todas las categorías");
    EXPECT_EQ(c->List(1), "Sin categoría");
    EXPECT_EQ(c->List(2), "1 - Almacén");
    EXPECT_EQ(c->List(4), "Agregar nueva categoría");

    // Setting the index runs the click handler, so filter id 2 lists only A002.
    c->setListIndex(3);  // "2 - Limpieza"
    EXPECT_EQ(f.txtIdCategoriaFiltro->Text(), "2");
    EXPECT_EQ(codigos(f), QStringList({"A002"}));
    // showing an article under a category filter takes the filter's category
    EXPECT_EQ(f.cboxCategoria->Text(), "2 - Limpieza");

    c->setListIndex(1);  // empty reference and deleted category 7
    EXPECT_EQ(f.txtIdCategoriaFiltro->Text(), "-1");
    EXPECT_EQ(codigos(f), QStringList({"B001", "B002"}));
    // LlenarCategorias copied the -1 filter into the editor's category id.
    EXPECT_EQ(f.txtIdCategoria->Text(), "-1");
    EXPECT_EQ(f.cboxCategoria->ListIndex(), -1);

    // a category without articles: empty list, locked editor, filter usable
    TestData::insertRow(data.datosFolder(), "Categorias", {{"codigo", "40000"}, {"categoria", "Vacía"}});
    frmBases::instance().datCategorias.Refresh();
    f.LlenarFiltroCategorias();
    c->setListIndex(4);
    EXPECT_EQ(c->Text(), "40000 - Vacía");
    // A category without articles leaves an empty list and a locked editor, but the filter stays
    // usable.
    EXPECT_EQ(f.LVArticulos->ListItems().Count(), 0);
    EXPECT_FALSE(f.txtCodigo->isEnabled());
    EXPECT_FALSE(f.cmdGuardar->Enabled());
    EXPECT_TRUE(f.cmdNuevo->Enabled());
    EXPECT_TRUE(c->isEnabled());

    c->setListIndex(0);
    // Back to all categories, all four rows.
    EXPECT_EQ(f.LVArticulos->ListItems().Count(), 4);
}

TEST_F(Articulos, CategoryIdsAboveSixteenBitsFilter)
{
    // a category whose id does not fit 16 bits can still be a filter
    frmBases& b = frmBases::instance();
    // Bumping the sequence makes the next category id above 70000, past the 16-bit range.
    b.BaseDatos().exec("UPDATE sqlite_sequence SET seq = 70000 WHERE name = 'Categorias'");
    const qint64 id = TestData::insertRow(data.datosFolder(), "Categorias", {{"codigo", "9"}, {"categoria", "Grande"}});
    ASSERT_GT(id, 32767);
    TestData::insertRow(data.datosFolder(), "Articulos",
                        {{"codigo", "G1"}, {"nombre", "Grande"}, {"pcompra", "1"}, {"subtotal", "1"},
                         {"idtipoiva", "1"}, {"idcategoria1", QString::number(id)}});
    b.datCategorias.Refresh();
    b.datArticulos.Refresh();
    frmArticulos& f = abrir();
    // Index 4 is the new category, after the fixed entries and the two others.
    f.cboxFiltrarCategoria->setListIndex(4);
    EXPECT_EQ(codigos(f), QStringList({"G1"}));
}

TEST_F(Articulos, HeaderClicksSortAndReloadKeepsTheOrder)
{
    frmArticulos& f = abrir();
    // Stock is sorted as text: "-3", "0", "10", "12".
    f.LVArticulos_ColumnClick(3);  // Stock ascending, as text
    EXPECT_EQ(codigos(f), QStringList({"B001", "A002", "A001", "B002"}));
    // A second click on the same header reverses the order and shows "abajo".
    f.LVArticulos_ColumnClick(3);
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(3)->Icon(), "abajo");
    EXPECT_EQ(codigos(f), QStringList({"B002", "A001", "A002", "B001"}));
    // Column 2 is the name: Arroz, Lavandina, Sal, Yerba.
    f.LVArticulos_ColumnClick(2);
    EXPECT_EQ(codigos(f), QStringList({"A001", "A002", "B001", "B002"}));
    // After a reload the sort column and icon stay on column 2, and column 3's icon is cleared.
    f.cmdActualizar_Click();
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(2)->Icon(), "arriba");
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(3)->Icon(), "");
}

// A load selects, and shows in the editor, the row at the top of the list,
// whatever place the row had in the table.
TEST_F(Articulos, ALoadSelectsTheFirstRowShown)
{
    frmArticulos& f = abrir();
    f.LVArticulos_ColumnClick(3);
    f.LVArticulos_ColumnClick(3);  // Stock descending: the table's first row, A001, is second
    f.cmdActualizar_Click();
    ui::pump();
    // With stock descending, B002 (stock 12) is on top although A001 is stored first.
    ASSERT_EQ(codigos(f).value(0), "B002");
    ASSERT_NE(f.LVArticulos->SelectedItem(), nullptr);
    EXPECT_EQ(f.LVArticulos->SelectedItem()->Text(), "B002");
    EXPECT_EQ(f.txtCodigo->Text(), "B002");
    // The selected row is also the first visible one.
    EXPECT_EQ(f.LVArticulos->view()->rowAt(0), f.LVArticulos->SelectedItem()->Index() - 1);
}

TEST(ArticulosListaSinIva, EmptyVatTableListsEveryArticle)
{
    // No VAT rows at all, so every lookup fails and category 3 exists nowhere.
    TestData data([](const QString& d) {
        for (const char* c : {"X1", "X2", "X3"})
            TestData::insertRow(d, "Articulos", {{"codigo", c}, {"nombre", c}, {"pcompra", "1"},
                                                 {"subtotal", "10"}, {"idtipoiva", "1"}, {"idcategoria1", "3"}});
    });
    frmArticulos& f = frmArticulos::instance();
    EXPECT_EQ(f.LVArticulos->ListItems().Count(), 3);
    // Unknown VAT rate: the sale price shows "$ 0,00".
    EXPECT_EQ(f.LVArticulos->ListItems().Item(3)->SubItems(6), "$ 0,00");
    // With no categories, every article counts as uncategorised.
    f.cboxFiltrarCategoria->setListIndex(1);  // no categories at all: every article lacks one
    EXPECT_EQ(f.LVArticulos->ListItems().Count(), 3);
    frmArticulos::unloadInstance();
}

TEST(ArticulosListaIlegible, AnUnreadableRowHidesNoOtherRow)
{
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "G"}, {"porcentaje", "21"}});
        // M1's "x" and "abc" cannot be read as amounts; the load still goes on.
        TestData::insertRow(d, "Articulos", {{"codigo", "M1"}, {"nombre", "Malo"}, {"pcompra", "x"},
                                             {"subtotal", "abc"}, {"idtipoiva", "1"}});
        TestData::insertRow(d, "Articulos", {{"codigo", "M2"}, {"nombre", "Bueno"}, {"pcompra", "1"},
                                             {"subtotal", "10"}, {"idtipoiva", "1"}});
    });
    frmArticulos& f = frmArticulos::instance();
    ASSERT_EQ(f.LVArticulos->ListItems().Count(), 2);
    // M2: 10 × 1,21 = 12,10.
    EXPECT_EQ(f.LVArticulos->ListItems().Item(2)->SubItems(6), "$ 12,10");
    frmArticulos::unloadInstance();
}

// Rows of a VAT type whose rate cannot be read show no amounts, whatever the
// rows before them showed; the rows around them keep theirs.
TEST(ArticulosListaIlegible, AnUnreadableVatRateEmptiesOnlyItsRowsAmounts)
{
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "G"}, {"porcentaje", "21"}});
        // Rate "abc" makes VAT type 2 unreadable; only R2 uses it.
        TestData::insertRow(d, "Iva", {{"codigo", "2"}, {"tipo", "Roto"}, {"porcentaje", "abc"}});
        for (const char* c : {"R1", "R2", "R3"})
            TestData::insertRow(d, "Articulos", {{"codigo", c}, {"nombre", c}, {"stock", "1"}, {"pcompra", "5"},
                                                 {"subtotal", "10"}, {"idtipoiva", c == QString("R2") ? "2" : "1"}});
    });
    frmArticulos& f = frmArticulos::instance();
    ASSERT_EQ(f.LVArticulos->ListItems().Count(), 3);
    EXPECT_EQ(rowCells(f.LVArticulos->ListItems().Item(1), 6), "R1 | R1 | 1 | $ 5,00 | $ 10,00 | $ 2,10 | $ 12,10");
    // R2's four amount cells are empty; R3 after it is computed again, because the shared cells
    // are reset.
    EXPECT_EQ(rowCells(f.LVArticulos->ListItems().Item(2), 6), "R2 | R2 | 1 |  |  |  | ");
    EXPECT_EQ(rowCells(f.LVArticulos->ListItems().Item(3), 6), "R3 | R3 | 1 | $ 5,00 | $ 10,00 | $ 2,10 | $ 12,10");
    frmArticulos::unloadInstance();
}

TEST(ArticulosListaIlegible, AnEmptyVatRateIsZero)
{
    TestData data([](const QString& d) {
        // An empty rate; the article refers to VAT id 1, this row's id.
        TestData::insertRow(d, "Iva", {{"codigo", "E"}, {"tipo", "Exento"}, {"porcentaje", ""}});
        TestData::insertRow(d, "Articulos", {{"codigo", "E1"}, {"nombre", "Libro"}, {"pcompra", "5"},
                                             {"subtotal", "10"}, {"idtipoiva", "1"}});
    });
    frmArticulos& f = frmArticulos::instance();
    ASSERT_EQ(f.LVArticulos->ListItems().Count(), 1);
    // An empty rate counts as 0 %: VAT 0,00 and sale equal to the subtotal 10,00.
    EXPECT_EQ(f.LVArticulos->ListItems().Item(1)->SubItems(5), "$ 0,00");
    EXPECT_EQ(f.LVArticulos->ListItems().Item(1)->SubItems(6), "$ 10,00");
    frmArticulos::unloadInstance();
}

TEST_F(ArticulosVacios, EmptyTableLocksTheEditor)
{
    frmArticulos& f = abrir();
    EXPECT_EQ(f.LVArticulos->ListItems().Count(), 0);
    EXPECT_FALSE(f.txtCodigo->isEnabled());
    EXPECT_EQ(f.txtCodigo->BackColor(), QColor(0xC0, 0xC0, 0xC0));
    // An empty table also greys the filter combo.
    EXPECT_FALSE(f.cboxFiltrarCategoria->isEnabled());
    EXPECT_TRUE(f.cmdNuevo->Enabled());
    EXPECT_TRUE(f.cmdActualizar->Enabled());
    for (BotonOrv* b : {f.cmdGuardar, f.cmdEliminar, f.cmdCancelar, f.cmdBuscar, f.cmdImprimir})
        EXPECT_FALSE(b->Enabled()) << b->Caption().toStdString();
    // An empty table never turns export on.
    EXPECT_FALSE(main.calls.contains("Comando exportar 1"));

    // "Nuevo" refills the locked combos and takes the first VAT type
    f.cmdNuevo_Click();
    EXPECT_EQ(f.cboxTipoIVA->Text(), "1 - General - 21%");
    EXPECT_EQ(f.txtIdTipoIVA->Text(), "1");
    EXPECT_EQ(f.txtPVenta->Text(), "$ 0,00");
    // storing into the empty list reloads it and begins the next article
    f.txtCodigo->setText("N1");
    f.txtNombre->setText("Nuevo uno");
    f.cmdGuardar_Click();
    EXPECT_EQ(codigos(f), QStringList({"N1"}));
    EXPECT_FALSE(f.cmdNuevo->Enabled());
    EXPECT_FALSE(f.LVArticulos->Enabled());
    EXPECT_EQ(f.txtCodigo->Text(), "");
    ASSERT_EQ(articulos().size(), 1);
    // The first VAT type chosen by cmdNuevo_Click is stored.
    EXPECT_EQ(articulos()[0]["idtipoiva"], "1");
}

// ---- the editor ------------------------------------------------------------------

TEST_F(Articulos, NewArticleTypedAsAUserWould)
{
    frmArticulos& f = abrir();
    // A real click through the UI driver, like the rest of this test.
    ui::click(f.cmdNuevo);
    EXPECT_FALSE(f.cmdNuevo->Enabled());
    EXPECT_FALSE(f.LVArticulos->Enabled());
    ASSERT_TRUE(f.txtCodigo->hasFocus());

    ui::type(f.txtCodigo, "A003");
    // Return moves to the next box, and leaving the code box copies it into the empty barcode.
    ui::key(f.txtCodigo, Qt::Key_Return);
    EXPECT_EQ(f.txtCodBarras1->Text(), "A003");
    ASSERT_TRUE(f.txtCodBarras1->hasFocus());
    ui::key(f.txtCodBarras1, Qt::Key_Return);
    escribir(f.txtNombre, "Azúcar");
    ui::key(f.txtNombre, Qt::Key_Return);
    ui::key(f.txtDescripcion, Qt::Key_Return);
    ui::key(f.txtUnidad, Qt::Key_Return);
    ASSERT_TRUE(f.cboxCategoria->hasFocus());
    f.cboxCategoria->setListIndex(1);  // "2 - Limpieza"
    ui::key(f.cboxCategoria, Qt::Key_Return);
    ASSERT_TRUE(f.txtPCompra->hasFocus());
    // On focus the price box drops the currency from "$ 0,00".
    EXPECT_EQ(f.txtPCompra->Text(), "0,00");
    ui::type(f.txtPCompra, "50,5");
    ui::key(f.txtPCompra, Qt::Key_Return);
    // On leaving, "50,5" is reformatted with the currency.
    EXPECT_EQ(f.txtPCompra->Text(), "$ 50,50");
    ui::type(f.txtSubtotal, "80");
    ui::key(f.txtSubtotal, Qt::Key_Return);
    EXPECT_EQ(f.txtSubtotal->Text(), "$ 80,00");
    EXPECT_EQ(f.cboxTipoIVA->Text(), "1 - General - 21%");
    // 80 × 1,21 = 96,80.
    EXPECT_EQ(f.txtPVenta->Text(), "$ 96,80");
    ASSERT_TRUE(f.cboxTipoIVA->hasFocus());
    ui::key(f.cboxTipoIVA, Qt::Key_Return);
    ASSERT_TRUE(f.cboxProveedor->hasFocus());
    f.cboxProveedor->setListIndex(1);  // "P2 - Mayorista Norte"
    ui::key(f.cboxProveedor, Qt::Key_Return);
    ASSERT_TRUE(f.txtStock->hasFocus());
    ui::type(f.txtStock, "5");
    ui::click(f.cmdGuardar);

    const auto rows = articulos();
    ASSERT_EQ(rows.size(), 5);
    const auto& r = rows.last();
    EXPECT_EQ(r["codigo"], "A003");
    EXPECT_EQ(r["codbarras1"], "A003");
    EXPECT_EQ(r["nombre"], "Azúcar");
    // Stored without the currency: "$ 50,50" becomes "50,5" and "$ 80,00" becomes "80".
    EXPECT_EQ(r["pcompra"], "50,5");
    EXPECT_EQ(r["subtotal"], "80");
    EXPECT_EQ(r["stock"], "5");
    EXPECT_EQ(r["idcategoria1"], "2");
    EXPECT_EQ(r["idtipoiva"], "1");
    EXPECT_EQ(r["idproveedores"], "2");
    EXPECT_EQ(r["stockmin"], QString());  // never written by the editor

    ListItem* it = fila(f, "A003");
    ASSERT_NE(it, nullptr);
    // VAT column: 96,80 - 80,00 = 16,80.
    EXPECT_EQ(celdas(it), "A003 | Azúcar | 5 | $ 50,50 | $ 80,00 | $ 16,80 | $ 96,80");
    // The appended row carries the stored id in subitem 7.
    EXPECT_EQ(it->SubItems(7), r["id"]);
    EXPECT_EQ(it->SubItems(8), "2");
    // the next article is begun at once
    EXPECT_FALSE(f.cmdNuevo->Enabled());
    EXPECT_EQ(f.txtCodigo->Text(), "");
    EXPECT_TRUE(f.txtCodigo->hasFocus());

    // Esc cancels it: no row is left behind
    ui::key(f.txtCodigo, Qt::Key_Escape);
    EXPECT_TRUE(f.cmdNuevo->Enabled());
    EXPECT_TRUE(f.LVArticulos->Enabled());
    EXPECT_EQ(articulos().size(), 5);
}

TEST_F(Articulos, PriceFormsStored)
{
    frmArticulos& f = abrir();
    struct Case { const char* tecleado; const char* mostrado; const char* guardado; };
    // Each case gives the typed subtotal, the text shown after leaving and the stored text. A dot
    // is read as the separator, and an empty box stores 0.
    const Case cases[] = {{"10", "$ 10,00", "10"}, {"", "$ 0,00", "0"}, {"7,05", "$ 7,05", "7,05"},
                          {"100.10", "$ 100,10", "100,1"}, {"0,75", "$ 0,75", "0,75"}};
    int n = 0;
    for (const Case& c : cases) {
        f.cmdNuevo_Click();
        f.txtCodigo->setText(QStringLiteral("P%1").arg(++n));
        f.txtNombre->setText(QStringLiteral("Precio %1").arg(n));
        // Focus and leave go through the price box handlers, so the shown form is what salirPrecio
        // wrote.
        ui::focus(f.txtSubtotal);
        f.txtSubtotal->setText(QString());
        ui::type(f.txtSubtotal, c.tecleado);
        ui::focus(f.txtStock);
        EXPECT_EQ(f.txtSubtotal->Text(), QString(c.mostrado)) << c.tecleado;
        f.cmdGuardar_Click();
        EXPECT_EQ(articulos().last()["subtotal"], QString(c.guardado)) << c.tecleado;
        // Each save begins a new entry; cancelling drops it before the next case.
        f.cmdCancelar_Click();
    }
}

TEST_F(Articulos, PriceBoxesKeepANumber)
{
    frmArticulos& f = abrir();
    ui::focus(f.txtPCompra);
    // A001's purchase price without the currency while focused.
    EXPECT_EQ(f.txtPCompra->Text(), "20,00");
    f.txtPCompra->selectAll();
    ui::type(f.txtPCompra, "1.2.3a,4");
    // Typing keeps the digits and the first separator, dropping "a", the second "." and ",".
    EXPECT_EQ(f.txtPCompra->Text(), "1.234");
    // pasted text keeps its digits and first separator
    f.txtPCompra->selectAll();
    f.txtPCompra->insert("$ 2,5,0x");
    EXPECT_EQ(f.txtPCompra->Text(), "2,50");
    ui::focus(f.txtStock);
    EXPECT_EQ(f.txtPCompra->Text(), "$ 2,50");
    // letters never reach the stock box; left empty it reads 0
    ui::type(f.txtStock, "x-");
    // "x" and "-" are refused, so the stock keeps "10".
    EXPECT_EQ(f.txtStock->Text(), "10");
    f.txtStock->setText(QString());
    ui::focus(f.txtCodigo);
    // An empty stock becomes "0" on leaving.
    EXPECT_EQ(f.txtStock->Text(), "0");
}

TEST_F(Articulos, ChangeAndDeleteActOnTheShownArticle)
{
    frmArticulos& f = abrir();
    clicFila(f, fila(f, "A002"));
    EXPECT_EQ(f.txtNombre->Text(), "Lavandina");
    EXPECT_EQ(f.cboxCategoria->Text(), "2 - Limpieza");
    EXPECT_EQ(f.cboxTipoIVA->Text(), "1 - General - 21%");
    // A002's sale price 12,16 as in the list.
    EXPECT_EQ(f.txtPVenta->Text(), "$ 12,16");
    EXPECT_EQ(f.txtStockMin->Text(), "2");

    {   // No: nothing changes
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer modificar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbNo);
        f.txtNombre->setText("Lavandina 1L");
        f.cmdGuardar_Click();
    }
    // Row 1 in stored order is A002.
    EXPECT_EQ(articulos()[1]["nombre"], "Lavandina");
    {   // Yes, with its own code and a new name: stored, list row updated
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer modificar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
        f.cmdGuardar_Click();
    }
    EXPECT_EQ(articulos()[1]["nombre"], "Lavandina 1L");
    // The change writes the subtotal back unchanged and leaves the minimum stock alone.
    EXPECT_EQ(articulos()[1]["subtotal"], "10,05");
    EXPECT_EQ(articulos()[1]["stockmin"], "2");
    EXPECT_EQ(fila(f, "A002")->SubItems(1), "Lavandina 1L");

    {   // a clash with another article, in any letter case
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer modificar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbYes)
            .expect("El nombre del artículo ya existe en la base de datos.", vbInformation);
        // "ARROZ" clashes with A001's name in another letter case.
        f.txtNombre->setText("ARROZ");
        f.cmdGuardar_Click();
    }
    // The clash message puts focus on the name box, and nothing is stored.
    EXPECT_TRUE(f.txtNombre->hasFocus());
    EXPECT_EQ(articulos()[1]["nombre"], "Lavandina 1L");

    {   // Delete key in the list: No deletes nothing, Yes deletes the shown article
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer eliminar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbNo)
            .expect("Está seguro de querer eliminar los datos del artículo seleccionado?",
                    vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
        // Delete in the list: the first answer No keeps all four rows, then a new click and Yes
        // deletes A002.
        ui::focus(f.LVArticulos->view());
        ui::key(f.LVArticulos->view(), Qt::Key_Delete);
        EXPECT_EQ(articulos().size(), 4);
        clicFila(f, fila(f, "A002"));
        ui::key(f.LVArticulos->view(), Qt::Key_Delete);
    }
    EXPECT_EQ(articulos().size(), 3);
    EXPECT_EQ(fila(f, "A002"), nullptr);
}

TEST_F(Articulos, UniquenessIsCheckedAgainstTheWholeTable)
{
    frmArticulos& f = abrir();
    // Index 2 is category 1, which lists only A001.
    f.cboxFiltrarCategoria->setListIndex(2);  // only "A001" is listed
    ASSERT_EQ(codigos(f), QStringList({"A001"}));
    f.cmdNuevo_Click();
    // A lower-case code matching the hidden B002 is still found.
    f.txtCodigo->setText("b002");  // the code of a hidden article
    f.txtNombre->setText("Otra yerba");
    {
        ScriptedMsgBox boxes;
        boxes.expect("El código ingresado ya existe en la base de datos.", vbInformation);
        f.cmdGuardar_Click();
    }
    EXPECT_TRUE(f.txtCodigo->hasFocus());
    EXPECT_EQ(articulos().size(), 4);
    // the entry stays, and a corrected code is stored under the filter's category
    f.txtCodigo->setText("B003");
    f.cmdGuardar_Click();
    ASSERT_EQ(articulos().size(), 5);
    EXPECT_EQ(articulos().last()["codigo"], "B003");
    // The new article takes the filter's category.
    EXPECT_EQ(articulos().last()["idcategoria1"], "1");
    // The new row is appended after the listed one.
    EXPECT_EQ(codigos(f), QStringList({"A001", "B003"}));

    // empty code before empty name; blanks pass
    f.txtCodigo->setText("");
    f.txtNombre->setText("");
    {
        ScriptedMsgBox boxes;
        boxes.expect("Debe llenar el campo \"Código\"", vbInformation)
            .expect("Debe llenar el campo \"Nombre\"", vbInformation);
        // Empty code is reported first, and alone. Then a blank code passes and the empty name is
        // reported. A blank name then passes too and the article is stored.
        f.cmdGuardar_Click();
        f.txtCodigo->setText("  ");
        f.cmdGuardar_Click();
    }
    f.txtNombre->setText(" ");
    f.cmdGuardar_Click();
    EXPECT_EQ(articulos().size(), 6);
}

TEST_F(Articulos, SaveAndDeleteWithNoArticleShownDoNothing)
{
    frmArticulos& f = abrir();
    // Index 3 is category 2, which lists only A002; deleting it leaves the filtered list empty.
    f.cboxFiltrarCategoria->setListIndex(3);  // only "A002"
    {
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer eliminar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
        f.cmdEliminar_Click();
    }
    // empty browsing: the table has rows, the filtered list none
    ASSERT_EQ(f.LVArticulos->ListItems().Count(), 0);
    // The table still has rows, so the editor is in the browsing look with Guardar on.
    ASSERT_TRUE(f.cmdGuardar->Enabled());
    f.txtCodigo->setText("Z1");
    f.txtNombre->setText("Zapallo");
    {
        // No expected boxes: save and delete must ask nothing when no article is shown.
        ScriptedMsgBox boxes;  // no question: nothing to change or delete
        f.cmdGuardar_Click();
        f.cmdEliminar_Click();
    }
    EXPECT_EQ(articulos().size(), 3);
}

TEST_F(Articulos, FailedStoreKeepsTheEntry)
{
    frmArticulos& f = abrir();
    f.cmdNuevo_Click();
    f.txtCodigo->setText("F1");
    f.txtNombre->setText("Falla");
    // Every write to Articulos throws; the message shown uses the error's last part.
    SeamGuard falla(setWriteFaultHook, [](const QString& table) {
        if (table == "Articulos")
            throw RuntimeError(3043, "No se pudo guardar en la tabla Articulos: el disco está lleno.", "el disco está lleno");
    });
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se guardó el artículo: el disco está lleno.", vbCritical);
        f.cmdGuardar_Click();
    }
    // The typed entry stays, still a new entry, and no row was added.
    EXPECT_EQ(f.txtCodigo->Text(), "F1");
    EXPECT_FALSE(f.cmdNuevo->Enabled());
    EXPECT_EQ(fila(f, "F1"), nullptr);
    falla.restore();
    // With the hook restored, the same entry is stored and listed.
    f.cmdGuardar_Click();
    EXPECT_EQ(articulos().last()["codigo"], "F1");
    EXPECT_NE(fila(f, "F1"), nullptr);
}

// ---- quick category ---------------------------------------------------------------

TEST_F(Articulos, QuickCategory)
{
    frmArticulos& f = abrir();
    f.cboxFiltrarCategoria->setListIndex(4);  // "Agregar nueva categoría"
    EXPECT_TRUE(f.picNuevaCategoria->Visible());
    EXPECT_FALSE(f.LVArticulos->Enabled());
    EXPECT_TRUE(f.txtCatCodigo->hasFocus());
    // The category code box takes digits only and at most four: "7a-" leaves "7", and "1234" adds
    // "123".
    ui::type(f.txtCatCodigo, "7a-");
    ui::type(f.txtCatCodigo, "1234");
    EXPECT_EQ(f.txtCatCodigo->Text(), "7123");  // digits only, four at most
    f.txtCatCodigo->setText("2");
    f.txtCatCategoria->setText("Bebidas");
    {
        ScriptedMsgBox boxes;
        boxes.expect("El código ingresado ya existe en la base de datos.", vbInformation);
        // Code 2 already exists, so the panel stays open.
        f.cmdCatGuardar_Click();
    }
    EXPECT_TRUE(f.picNuevaCategoria->Visible());
    f.txtCatCodigo->setText("7");
    f.cmdCatGuardar_Click();
    EXPECT_FALSE(f.picNuevaCategoria->Visible());
    EXPECT_TRUE(f.LVArticulos->Enabled());
    const auto cats = TestData::readRows(data.datosFolder(), "Categorias");
    ASSERT_EQ(cats.size(), 3);
    EXPECT_EQ(cats.last()["codigo"], "7");
    EXPECT_EQ(cats.last()["categoria"], "Bebidas");
    const int n = f.cboxFiltrarCategoria->ListCount();
    EXPECT_EQ(f.cboxFiltrarCategoria->List(n - 2), "7 - Bebidas");
    EXPECT_EQ(f.cboxFiltrarCategoria->List(n - 1), "Agregar nueva categoría");
    // After saving, the filter goes back to all categories and lists four articles.
    EXPECT_EQ(f.cboxFiltrarCategoria->ListIndex(), 0);
    EXPECT_EQ(f.LVArticulos->ListItems().Count(), 4);

    // Esc closes the panel and writes nothing
    f.cboxFiltrarCategoria->setListIndex(n - 1);
    f.txtCatCodigo->setText("8");
    // Esc closes the panel without storing category 8.
    ui::key(f.txtCatCodigo, Qt::Key_Escape);
    EXPECT_FALSE(f.picNuevaCategoria->Visible());
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Categorias").size(), 3);
}

// ---- search --------------------------------------------------------------------------

TEST_F(Articulos, SearchFindsNextAndShowsTheArticleFound)
{
    frmArticulos& f = abrir();
    clicFila(f, fila(f, "A001"));
    ui::click(f.cmdBuscar);
    EXPECT_TRUE(f.picBuscarClientes->Visible());
    EXPECT_FALSE(f.frControles->isEnabled());
    // The search matches B001 and B002 by code regardless of case.
    ui::type(f.txtArtBuscar, "b0");
    // each press finds the next matching row; after the last row, row 1 again
    const char* esperado[] = {"B001", "B002", "B001"};
    for (const char* e : esperado) {
        ui::key(f.txtArtBuscar, Qt::Key_Return);
        ASSERT_EQ(f.LVArticulos->SelectedItem()->Text(), e);
        EXPECT_EQ(f.txtCodigo->Text(), e);
    }
    EXPECT_TRUE(f.txtArtBuscar->hasFocus());
    // a new text starts from the first row
    f.txtArtBuscar->setText("0");
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(f.LVArticulos->SelectedItem()->Text(), "A001");

    // the name box alone
    f.chkBuscarPor[0]->setValue(vbUnchecked);
    f.chkBuscarPor[1]->setValue(vbChecked);
    f.txtArtBuscar->setText("YER");
    f.cmdBuscarArt_Click();
    // By name alone, "YER" finds Yerba (B002).
    EXPECT_EQ(f.LVArticulos->SelectedItem()->Text(), "B002");
    f.chkBuscarPor[1]->setValue(vbUnchecked);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Debe seleccionar al menos un criterio de búsqueda.", vbInformation);
        // With no criterion checked the search only shows the message.
        f.cmdBuscarArt_Click();
    }
    ui::key(f.txtArtBuscar, Qt::Key_Escape);
    EXPECT_FALSE(f.picBuscarClientes->Visible());
    EXPECT_TRUE(f.frControles->isEnabled());

    // "Eliminar" now deletes the article found, not the one clicked before
    {
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer eliminar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
        // The found B002 is deleted, not the A001 clicked earlier.
        f.cmdEliminar_Click();
    }
    QStringList quedan;
    for (const auto& r : articulos())
        quedan << r["codigo"];
    EXPECT_EQ(quedan, QStringList({"A001", "A002", "B001"}));
}

// ---- closing ---------------------------------------------------------------------------

TEST_F(Articulos, ClosingTheProgramDuringAnEntryAsks)
{
    frmArticulos& f = abrir();
    f.cmdNuevo_Click();
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea cerrar el programa sin completar el ingreso del artículo?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbNo);
        // Closing from the main window during an entry asks; No keeps the window and the entry.
        EXPECT_FALSE(f.QueryUnload(vbFormMDIForm));
    }
    EXPECT_TRUE(frmArticulos::isLoaded());
    EXPECT_FALSE(f.cmdNuevo->Enabled());
    // closed by the section switch: no question here
    EXPECT_TRUE(f.QueryUnload(vbFormCode));
}

// ---- printing ----------------------------------------------------------------------------

class ArticulosImpresos : public Articulos {
protected:
    ArticulosImpresos() : Articulos([](const QString& d) {
        TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
        // 51 articles fill two pages; article 7's long name reaches the stock column, and stock
        // runs from -17 up in steps of 3.
        for (int i = 1; i <= 51; ++i)
            TestData::insertRow(d, "Articulos",
                                {{"codigo", QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"nombre", i == 7 ? QStringLiteral("Nombre de artículo largo que llega a la columna del stock")
                                                   : QStringLiteral("Artículo %1").arg(i)},
                                 {"stock", QString::number(i * 3 - 20)},
                                 {"pcompra", i == 2 ? "1234,5" : QString::number(i)},
                                 {"subtotal", "1"}, {"idtipoiva", "1"}});
    }) {}
};

TEST_F(ArticulosImpresos, PrintedListGolden)
{
    // The saved setting makes "Listas", the second printer, the chosen one.
    SaveSetting("ImpList", "Listas");
    FakePrinters printers({"Tickets", "Listas"});
    frmArticulos& f = abrir();
    EXPECT_EQ(f.NombreImpresora, "Listas");
    EXPECT_EQ(f.ImpList.nombres, QStringList({"Tickets", "Listas"}));
    EXPECT_EQ(f.ImpList.marcada, 1);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el listado de artículos?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        f.cmdImprimir_Click();
    }
    const RecordedDocument* doc = printers.log().lastPrinted();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->printer, "Listas");
    // Checks the page count, page numbering and the total line, then compares the whole text with
    // the golden file.
    ASSERT_EQ(doc->pages.size(), 2u);
    const QStringList p1 = doc->pages[0].lineTexts();
    const QStringList p2 = doc->pages[1].lineTexts();
    EXPECT_TRUE(p1.join("\n").contains("Hoja     1 de 2"));
    EXPECT_TRUE(p2.join("\n").contains("Hoja     2 de 2"));
    EXPECT_TRUE(p2.last().endsWith("Cantidad de artículos: 51"));
    EXPECT_EQ(p2.last().size(), 70);
    EXPECT_GOLDEN(doc->toText(), "articles/testdata/listado_51.txt");

    {   // No prints nothing
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el listado de artículos?", vbYesNo | vbQuestion | vbDefaultButton1, vbNo);
        f.cmdImprimir_Click();
    }
    // Answering No prints nothing more.
    EXPECT_EQ(printers.log().printed().size(), 1u);
}

TEST_F(Articulos, PrintingWithoutPrintersOrWithAFailingOne)
{
    {
        // With no printers installed, Yes is followed by the not-found message.
        FakePrinters none({});
        frmArticulos& f = abrir();
        ScriptedMsgBox boxes;
        boxes.expect("Desea imprimir el listado de artículos?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes)
            .expect("No se han encontrado impresoras instaladas.", vbInformation);
        f.cmdImprimir_Click();
    }
    frmArticulos::unloadInstance();
    SaveSetting("ImpList", "Listas");
    FakePrinters printers({"Tickets", "Listas"});
    frmArticulos& f = abrir();
    ScriptedMsgBox boxes;
    boxes.expectThen("Desea imprimir el listado de artículos?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes,
                     [&] {
                         ASSERT_NE(printers.lastDevice(), nullptr);
                         // The printer fails after five operations; the tests expect the same
                         // not-found message, and the document is kept only as aborted.
                         printers.lastDevice()->failAfter(5);
                     })
        .expect("No se han encontrado impresoras instaladas.", vbInformation);
    f.cmdImprimir_Click();
    EXPECT_TRUE(printers.log().printed().empty());
    ASSERT_FALSE(printers.log().documents.empty());
    EXPECT_TRUE(printers.log().documents.back().aborted);
}

// ---- frame -------------------------------------------------------------------------------

TEST_F(Articulos, LayoutFollowsTheWindowSize)
{
    frmArticulos& f = abrir();
    f.Move(0, 0, 12600, 8400);
    ui::pump();
    // The name column takes the width left after 7420 of fixed columns.
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(2)->Width(), 12600 - 7420);
    // The code column is 1450 wide while the four rows fit; the hidden category column has width
    // 0.
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(1)->Width(), 1450);  // four rows fit
    EXPECT_EQ(f.frControles->Top(), f.frArticulos->Top() + f.frArticulos->Height() - 60);
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(8)->Width(), 0);
    // a list with more rows than fit narrows the code column at the next resize
    f.Move(0, 0, 12600, 4300);
    ui::pump();
    // Once rows no longer fit, the code column narrows to 1210.
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(1)->Width(), 1210);
    // a window made very small keeps the last places, without a message
    ScriptedMsgBox boxes;
    f.Move(0, 0, 1500, 1200);
    ui::pump();
    EXPECT_EQ(f.LVArticulos->ColumnHeaders().Item(2)->Width(), 12600 - 7420);
}

TEST_F(Articulos, EscClosesTheSearchPanelBeforeCancellingAnEntry)
{
    frmArticulos& f = abrir();
    f.cmdNuevo_Click();
    f.cmdBuscar_Click();
    // The first Esc closes the search panel and leaves the entry open.
    ui::key(f.txtArtBuscar, Qt::Key_Escape);
    EXPECT_FALSE(f.picBuscarClientes->Visible());
    EXPECT_FALSE(f.cmdNuevo->Enabled());  // the entry goes on
    ui::focus(f.txtCodigo);
    // A second Esc in the editor cancels the entry and puts focus back on the list.
    ui::key(f.txtCodigo, Qt::Key_Escape);
    EXPECT_TRUE(f.cmdNuevo->Enabled());
    EXPECT_TRUE(f.LVArticulos->view()->hasFocus());
}

TEST_F(Articulos, FailedDeleteAndCategoryStoreSaySoAndKeepEverything)
{
    frmArticulos& f = abrir();
    clicFila(f, fila(f, "A002"));
    // Every write to any table throws with the locked-database reason.
    SeamGuard falla(setWriteFaultHook, [](const QString&) {
        throw RuntimeError(3218, "No se pudo guardar: bloqueada.", "la base de datos está bloqueada por otro usuario");
    });
    {
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer eliminar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbYes)
            .expect("No se eliminó el artículo: la base de datos está bloqueada por otro usuario.", vbCritical);
        f.cmdEliminar_Click();
    }
    EXPECT_EQ(articulos().size(), 4);
    EXPECT_NE(fila(f, "A002"), nullptr);
    // The failed delete keeps the row and the shown article's id.
    EXPECT_EQ(f.IdMostrado(), fila(f, "A002")->SubItems(7));

    f.cboxFiltrarCategoria->setListIndex(4);
    f.txtCatCodigo->setText("9");
    f.txtCatCategoria->setText("Fiambres");
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se guardó la categoría: la base de datos está bloqueada por otro usuario.", vbCritical);
        f.cmdCatGuardar_Click();
    }
    EXPECT_TRUE(f.picNuevaCategoria->Visible());
    // The failed category save keeps the panel open with the typed text, so it can be retried.
    EXPECT_EQ(f.txtCatCategoria->Text(), "Fiambres");
    falla.restore();
    f.cmdCatGuardar_Click();
    // After restoring, the retry stores the category: three rows.
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Categorias").size(), 3);
    // the delete goes through once the store works again
    clicFila(f, fila(f, "A002"));
    ScriptedMsgBox boxes;
    boxes.expect("Está seguro de querer eliminar los datos del artículo seleccionado?",
                 vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
    f.cmdEliminar_Click();
    EXPECT_EQ(articulos().size(), 3);
}

// ---- other copies of the program ------------------------------------------------------

namespace {

// Runs SQL on the articles file as another running copy would.
void otraCopia(const QString& datos, const char* sql)
{
    // A separate SQLite connection to the same file, so its change happens outside the window's
    // connection.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((datos + "/articulos.mdb").toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace

TEST_F(Articulos, StoringAnEditKeepsAStockChangeMadeMeanwhile)
{
    frmArticulos& f = abrir();
    clicFila(f, fila(f, "A001"));
    ASSERT_EQ(f.txtStock->Text(), "10");
    // Stock 10 becomes 9 elsewhere while the editor still shows 10.
    otraCopia(data.datosFolder(), "UPDATE Articulos SET stock = '9' WHERE codigo = 'A001'");  // a sale elsewhere
    f.txtNombre->setText("Arroz largo");
    {
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer modificar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
        f.cmdGuardar_Click();
    }
    EXPECT_EQ(articulos()[0]["nombre"], "Arroz largo");
    // The name change did not write the stock, so the 9 stays, and the editor and list reshow it.
    EXPECT_EQ(articulos()[0]["stock"], "9");
    EXPECT_EQ(f.txtStock->Text(), "9");
    EXPECT_EQ(fila(f, "A001")->SubItems(2), "9") << "the list shows the stored stock";

    // a stock the user typed is stored
    f.txtStock->setText("25");
    {
        ScriptedMsgBox boxes;
        boxes.expect("Está seguro de querer modificar los datos del artículo seleccionado?",
                     vbYesNo | vbQuestion | vbDefaultButton2, vbYes);
        f.cmdGuardar_Click();
    }
    // A stock the user changed is written.
    EXPECT_EQ(articulos()[0]["stock"], "25");
}

TEST_F(Articulos, AListLoadThatFailsSaysSoAndKeepsTheList)
{
    frmArticulos& f = abrir();
    const QStringList antes = codigos(f);
    ASSERT_EQ(antes.size(), 4);
    // A 20 ms busy timeout on the window's connection, so the held lock makes the load fail
    // quickly.
    sqlite3_busy_timeout(frmBases::instance().BaseDatos().handle(), 20);
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open((data.datosFolder() + "/articulos.mdb").toUtf8().constData(), &otra), SQLITE_OK);
    // The exclusive transaction on the other connection blocks the window's reads.
    ASSERT_EQ(sqlite3_exec(otra, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se pudo cargar la lista de artículos: la base de datos está bloqueada por otro usuario.",
                     vbCritical);
        f.cmdActualizar_Click();
    }
    // The failed load leaves the list as it was.
    EXPECT_EQ(codigos(f), antes);
    sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otra);
    f.cmdActualizar_Click();
    // Once the lock is released the reload gives the same rows.
    EXPECT_EQ(codigos(f), antes);
}

TEST_F(Articulos, EditorBoxesSelectTheirTextHoweverTheyGetTheFocus)
{
    frmArticulos& f = abrir();
    struct Caja { const char* nombre; TextBox* caja; Qt::Key acceso; };
    const Caja cajas[] = {
        {"codigo", f.txtCodigo, Qt::Key_O},        {"barras", f.txtCodBarras1, Qt::Key_B},
        {"nombre", f.txtNombre, Qt::Key_N},        {"descripcion", f.txtDescripcion, Qt::Key_D},
        {"unidad", f.txtUnidad, Qt::Key_U},        {"compra", f.txtPCompra, Qt::Key_C},
        {"subtotal", f.txtSubtotal, Qt::Key_T},    {"stock", f.txtStock, Qt::Key_S},
        {"stock minimo", f.txtStockMin, Qt::Key_M},
    };
    // Every editor box is entered by click, by Tab from the previous tab stop and by its Alt
    // access key. Each way must select the whole text, so typing "3" replaces "12".
    for (const Caja& c : cajas) {
        QWidget* antes = ui::previousTabStop(c.caja);
        ASSERT_TRUE(antes) << c.nombre;
        struct Modo { const char* nombre; std::function<void()> dar; };
        const Modo modos[] = {
            {"clic", [&] { QTest::mouseClick(c.caja, Qt::LeftButton, Qt::NoModifier,
                                             QPoint(c.caja->width() - 3, c.caja->height() / 2)); }},
            {"tab", [&] { QTest::keyClick(antes, Qt::Key_Tab); }},
            {"tecla de acceso", [&] { QTest::keyClick(antes, c.acceso, Qt::AltModifier); }},
        };
        for (const Modo& m : modos) {
            // Focus is reset to the previous stop before each way, so each one enters the box
            // fresh.
            ui::focus(antes, Qt::OtherFocusReason);
            c.caja->setText("12");
            m.dar();
            ui::pump();
            ASSERT_TRUE(c.caja->hasFocus())
                << c.nombre << " " << m.nombre << ": the focus is on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing")
                << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
            EXPECT_EQ(c.caja->SelText(), "12") << c.nombre << " " << m.nombre;
            ui::type(c.caja, "3");
            EXPECT_EQ(c.caja->Text(), "3") << c.nombre << " " << m.nombre;
        }
    }
    f.cmdCancelar_Click();
}

TEST_F(Articulos, PastedTextGoesThroughTheFilterOfEachNumberBox)
{
    frmArticulos& f = abrir();
    QClipboard* cb = QGuiApplication::clipboard();
    struct Caso { TextBox* caja; const char* antes; const char* pegado; const char* queda; };
    auto probar = [&](const Caso& c) {
        ui::focus(c.caja);
        c.caja->setText(c.antes);
        c.caja->selectAll();
        cb->setText(c.pegado);
        // Pasting with Shift+Insert: a paste the box's filter refuses leaves the old text. Two
        // separators, a minus or a currency sign are refused here.
        QTest::keyClick(c.caja, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(c.caja->Text(), c.queda) << c.pegado;
    };
    const Caso casos[] = {
        {f.txtPCompra, "20,00", "12,5", "12,5"},     {f.txtPCompra, "20,00", "1.234,5", "20,00"},
        {f.txtPCompra, "20,00", "-5", "20,00"},      {f.txtPCompra, "20,00", "$ 7", "20,00"},
        {f.txtSubtotal, "30,00", "1234.5", "1234.5"}, {f.txtSubtotal, "30,00", "1.234,5", "30,00"},
        {f.txtStock, "10", "15", "15"},              {f.txtStock, "10", "12abc-5", "10"},
        {f.txtStockMin, "2", "4", "4"},              {f.txtStockMin, "2", "-4", "2"},
    };
    for (const Caso& c : casos)
        probar(c);
    // A refused price leaves the stored form alone when the box is left.
    probar({f.txtPCompra, "20,00", "1.234,5", "20,00"});
    ui::focus(f.txtStock);
    // After a refused paste, leaving the box formats the kept "20,00".
    EXPECT_EQ(f.txtPCompra->Text(), "$ 20,00");
    f.cmdCancelar_Click();

    f.cboxFiltrarCategoria->setListIndex(4);  // "Agregar nueva categoría"
    ASSERT_TRUE(f.txtCatCodigo->hasFocus());
    // The category code box refuses a pasted letter and takes "12".
    probar({f.txtCatCodigo, "", "7a", ""});
    probar({f.txtCatCodigo, "", "12", "12"});
}

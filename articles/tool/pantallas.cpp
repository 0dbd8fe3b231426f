// Shows the article window on a small sample shop and saves pictures of it:
// the list with the editor showing an article, the new-category panel and the
// search panel. Usage: articulos_pantallas <folder for the pictures>
//
// articulos_pantallas --imprimir <printer>: prints the list of 51 sample
// articles on that installed printer, answering Yes to the question.
#include "articles/frmArticulos.h"
#include "data/TestData.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Settings.h"
#include "platform/forms/TextBox.h"
#include "platform/testing/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTableView>
#include <cstdio>

namespace {

// Fills the sample shop for TestData: two Iva rows, three categories, one supplier and nine
// articles. The articles include stocks of 0 and -3, several below the stockmin of 5, a subtotal
// written with a decimal comma, and Y001 with an empty category.
void Muestra(const QString& d)
{
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Iva", {{"codigo", "2"}, {"tipo", "Reducido"}, {"porcentaje", "10"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "1"}, {"categoria", "Almacén"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "2"}, {"categoria", "Limpieza"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "3"}, {"categoria", "Bebidas"}});
    TestData::insertRow(d, "Proveedores", {{"codigo", "P1"}, {"nombre", "Distribuidora Sur"}});
    // Each row holds the code, name, stock, purchase price, subtotal, Iva code and category code,
    // in the order the loop below reads f[0] to f[6].
    const char* filas[][7] = {
        {"A001", "Arroz largo fino 1 kg", "24", "820", "1100", "1", "1"},
        {"A002", "Azúcar 1 kg", "0", "650", "900", "1", "1"},
        {"A003", "Fideos tirabuzón 500 g", "-3", "410", "580", "2", "1"},
        {"A004", "Aceite de girasol 1,5 l", "12", "1890", "2450,5", "1", "1"},
        {"L001", "Lavandina 1 l", "40", "300", "445", "1", "2"},
        {"L002", "Detergente 750 ml", "8", "720", "990", "1", "2"},
        {"B001", "Agua mineral 2 l", "60", "280", "390", "2", "3"},
        {"B002", "Gaseosa cola 2,25 l", "5", "960", "1350", "1", "3"},
        {"Y001", "Yerba mate 1 kg", "17", "2100", "2890", "2", ""},
    };
    // The barcode is the fixed prefix followed by the code, so A001 gets 7790000A001, and every
    // article points to supplier 1.
    for (auto& f : filas)
        TestData::insertRow(d, "Articulos",
                            {{"codigo", f[0]}, {"codbarras1", QStringLiteral("7790000") + f[0]}, {"nombre", f[1]},
                             {"descripcion", QStringLiteral("Artículo de muestra")}, {"unidad", "Unidad"},
                             {"stock", f[2]}, {"stockmin", "5"}, {"pcompra", f[3]}, {"subtotal", f[4]},
                             {"idtipoiva", f[5]}, {"idcategoria1", f[6]}, {"idproveedores", "1"}});
}

// Answers message boxes without a person: it prints the text, returns Yes for a Yes/No question
// and OK for any other kind.
struct Si : MsgBoxResponder {
    int respond(const QString& text, int flags) override
    {
        std::printf("%s\n", qPrintable(text));
        return (flags & vbButtonsMask) == vbYesNo ? vbYes : vbOK;
    }
};

int Imprimir(const QString& impresora)
{
    // The settings go to a throwaway ini file in a temporary folder, so the printer saved as
    // ImpList stays out of the real settings; the folder is removed when the function returns.
    QTemporaryDir ajustes;
    Settings::setFileOverride(ajustes.filePath("corvo.ini"));
    SaveSetting("ImpList", impresora);
    // The nine articles of Muestra plus Z010 to Z051, 42 more, make 51; the stock i % 7 - 2 runs
    // from -2 to 4, and i = 10 gives a purchase price of 135 and a subtotal of 200.
    TestData data([](const QString& d) {
        Muestra(d);
        for (int i = 10; i <= 51; ++i)
            TestData::insertRow(d, "Articulos",
                                {{"codigo", QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"nombre", QStringLiteral("Artículo de prueba %1").arg(i)},
                                 {"stock", QString::number(i % 7 - 2)}, {"pcompra", QString::number(i * 13.5)},
                                 {"subtotal", QString::number(i * 20)}, {"idtipoiva", "1"}});
    });
    Si si;
    // Set before the print so the question from cmdImprimir_Click gets an answer, and removed only
    // after the form is unloaded.
    setMsgBoxResponder(&si);
    frmArticulos& f = frmArticulos::instance();
    std::printf("Impresora: %s, %d artículos\n", qPrintable(f.NombreImpresora), f.LVArticulos->ListItems().Count());
    f.cmdImprimir_Click();
    frmArticulos::unloadInstance();
    setMsgBoxResponder(nullptr);
    Settings::setFileOverride(QString());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With --imprimir and a printer name only the print runs; otherwise the first argument is the
    // folder for the pictures, or the current folder when none is given.
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == "--imprimir")
        return Imprimir(QString::fromLocal8Bit(argv[2]));
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    TestData data(Muestra);
    frmArticulos& f = frmArticulos::instance();
    f.Move(0, 0, 12600, 8400);
    f.Show();
    // Lets the window lay out and fill its list before anything is clicked.
    ui::pump(300);

    // The list with the editor showing the article clicked.
    ListItem* fila = f.LVArticulos->ListItems().Item(4);
    QTableView* v = f.LVArticulos->view();
    // The item's Index is one higher than its row in the view's model, so the click lands in the
    // middle of column 1 of that item's row.
    const QRect r = v->visualRect(v->model()->index(fila->Index() - 1, 1));
    ui::clickAt(v->viewport(), r.center().x(), r.center().y());
    ui::pump(200);
    ui::grabToPng(&f, carpeta + "/articulos_lista.png");

    // The new-category panel.
    f.cboxFiltrarCategoria->setListIndex(f.cboxFiltrarCategoria->ListCount() - 1);
    ui::type(f.txtCatCodigo, "7");
    ui::focus(f.txtCatCategoria);
    ui::type(f.txtCatCategoria, "Bebidas sin alcohol");
    ui::pump(200);
    ui::grabToPng(&f, carpeta + "/articulos_categoria.png");
    f.cmdCatCancelar_Click();

    // The search panel after a hit.
    f.cmdBuscar_Click();
    // The text is lowercase while the sample codes it is meant to find are L001 and L002.
    ui::type(f.txtArtBuscar, "l00");
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    ui::pump(200);
    ui::grabToPng(&f, carpeta + "/articulos_busqueda.png");
    f.cmdCancelarArt_Click();

    // A new article being entered.
    f.cmdNuevo_Click();
    // A005 is a code the sample does not hold.
    ui::type(f.txtCodigo, "A005");
    ui::key(f.txtCodigo, Qt::Key_Return);
    ui::pump(200);
    ui::grabToPng(&f, carpeta + "/articulos_nuevo.png");

    std::printf("%s\n", qPrintable(carpeta));
    frmArticulos::unloadInstance();
    // Lets the events left by the unload run before the application object goes away.
    ui::pump();
    return 0;
}

// Shows the options window and the user accounts window on a small sample
// shop and saves a picture of each page: configuracion_pantallas <folder>
// (the user accounts window has no command that opens it; this is the way
// to look at it).
#include "data/TestData.h"
#include "platform/forms/ListView.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TreeView.h"
#include "platform/system/Settings.h"
#include "platform/testing/UiDriver.h"
#include "core/ClaveUsuario.h"
#include "settings/frmConfig.h"
#include "settings/frmUsuarios.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Fills the sample data: three tax rates, three categories, two sellers, and two users with the
// same stored form of "1234", one for each role code the users window shows.
void Muestra(const QString& d)
{
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Iva", {{"codigo", "2"}, {"tipo", "Reducido"}, {"porcentaje", "10,5"}});
    TestData::insertRow(d, "Iva", {{"codigo", "3"}, {"tipo", "Exento"}, {"porcentaje", "0"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "1"}, {"categoria", "Almacén"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "2"}, {"categoria", "Limpieza"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "3"}, {"categoria", "Bebidas"}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "01"}, {"nombre", "Ana Pérez"}, {"documento", "20.123.456"},
                                          {"direccion", "San Martín 120"}, {"telefono", "4455-6677"},
                                          {"mail", "ana@tienda.com"}, {"otros", "Turno mañana"}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "02"}, {"nombre", "Beto Gómez"}, {"telefono", "4455-0000"}});
    TestData::insertRow(d, "Usuarios", {{"nombre", "Administrador"}, {"clave", ClaveUsuario::FormaGuardada("1234")},
                                        {"categoria", "a581"}});
    TestData::insertRow(d, "Usuarios", {{"nombre", "Caja 1"}, {"clave", ClaveUsuario::FormaGuardada("1234")},
                                        {"categoria", "o581"}});
}

// Processes pending events so the window is painted, then grabs its whole top-level window to a
// PNG. It prints one line per picture and returns whether the grab succeeded.
bool guardar(QWidget* w, const QString& carpeta, const QString& nombre)
{
    ui::pump(50);
    const QString ruta = QDir(carpeta).filePath(nombre);
    const bool ok = ui::grabToPng(w->window(), ruta);
    std::printf("%s %s\n", ok ? "guardada" : "FALLÓ", qPrintable(ruta));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Exactly one argument, the output folder, is required; otherwise the program prints usage and
    // exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "uso: configuracion_pantallas <carpeta>\n");
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(carpeta);
    // Settings go to a file in a temporary folder, so the run leaves other settings untouched; the
    // override is cleared before exit.
    QTemporaryDir ajustes;
    Settings::setFileOverride(ajustes.filePath("corvo.ini"));
    TestData data(Muestra);
    bool ok = true;

    frmConfig& f = frmConfig::instance();
    f.Show();
    f.activateWindow();
    const char* paginas[] = {"opciones_1_impuestos.png", "opciones_2_categorias.png", "opciones_3_vendedores.png",
                             "opciones_4_impresion.png"};
    // Nodes 1 to 4 are selected and their click handler is called directly; picture i takes name
    // i-1 from the array.
    for (int i = 1; i <= 4; ++i) {
        f.TVOpciones->setSelectedNode(i);
        f.TVOpciones_NodeClick(i);
        ok &= guardar(&f, carpeta, QString::fromLatin1(paginas[i - 1]));
    }
    // The ticket header panel, which no command shows.
    f.picTicket->setVisible(true);
    f.picTicket->raise();
    ok &= guardar(&f, carpeta, QStringLiteral("opciones_5_encabezado_ticket.png"));
    frmConfig::unloadInstance();

    frmUsuarios& u = frmUsuarios::instance();
    u.Show();
    u.activateWindow();
    // Gives the users window's Timer1 time to load the list before the picture is taken.
    ui::pump(100);
    ok &= guardar(&u, carpeta, QStringLiteral("usuarios.png"));
    frmUsuarios::unloadInstance();
    ui::pump();
    Settings::setFileOverride(QString());
    // Exits with 0 only when all six pictures were saved, and 1 otherwise.
    return ok ? 0 : 1;
}

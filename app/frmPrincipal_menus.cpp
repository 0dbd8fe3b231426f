// The main window's owner-drawn menu bar and its command dispatch: the menu
// bar built on the menu engine, the menu and toolbar dispatchers, the help
// pop-up of the toolbar, the help document and the web site, and ActDesMenu.
//
// The help document and the web address are values of the installation
// (app/Instalacion.h). The document is a file of
// the program folder; it and the address open with the desktop's own
// handler (Shell::OpenUrl), never through a command line.
#include "app/frmPrincipal.h"
#include "app/Instalacion.h"

#include "menus/cMenus.h"
#include "platform/forms/Events.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Shell.h"
#include "platform/win32/DesignMenu.h"
#include "platform/win32/Window.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using win32::DesignMenu;

namespace {

// Sub-items of the menu bar, in the order they are added.
struct MenuRow {
    // Key of the item the row goes under: a top entry of the bar or an earlier row. Rows with the
    // same parent stay together, because ConstruirMenus looks the parent up again only when it
    // changes.
    const char* parent;
    // "-" adds a separator. nullptr stands for the installation's web address.
    const char* caption;
    const char* accel;      // nullptr: none
    const char* key;        // nullptr: none (separators)
    const char* image;      // nullptr: none
    const char* help;       // nullptr: omitted
    // Passed to AddItem as given; the rows use 0 or 2.
    int checkStyle;
    // The item's check at start: only the two bar toggles start checked.
    bool checked;
};

// 24 rows, added after the seven bar entries. "devoluciones" is added under Ventas before its own
// two rows, so its index already exists when they look it up.
const MenuRow kMenuItems[] = {
    {"mnuArchivoXP", "&Exportar", "Ctrl+F6", "exportar", "exportar", "Exporta los datos seleccioandos a un archivo externo", 0, false},
    {"mnuArchivoXP", "-", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"mnuArchivoXP", "&Salir", "Alt+F4", "salir", "salir", "", 0, false},
    {"mnuVerXP", "Barra de &herramientas", "Ctrl+H", "BarHer", nullptr, "", 0, true},
    {"mnuVerXP", "Barra de &estado", "Ctrl+E", "BarEst", nullptr, "", 0, true},
    {"mnuVentasXP", "&Ventas", "F8", "ventas", "ventas", "Muestra/Oculta el formulario de ventas", 2, false},
    {"mnuVentasXP", "&Devoluciones", nullptr, "devoluciones", "devolucion", nullptr, 0, false},
    {"mnuVentasXP", "&Estadísticas", "F12", "stats", "grafico", nullptr, 2, false},
    {"devoluciones", "Contado", nullptr, "devcontado", "contado", "", 2, false},
    {"devoluciones", "Por Cliente", nullptr, "devcliente", "cliente", "", 2, false},
    {"mnuClientesXP", "&Clientes", "F4", "clientes", "cliente", "Muestra/Oculta el formulario de clientes", 2, false},
    {"mnuClientesXP", "&Estados de cuenta", "F7", "estado", "estado", "Estados de cuenta", 2, false},
    {"mnuArticulosXP", "&Artículos", "F2", "articulos", "articulos", "Muestra/Oculta el formulario de artículos", 2, false},
    {"mnuArticulosXP", "&Proveedores", "F3", "proveedores", "proveedores", "Muestra/Oculta el formulario de proveedores", 2, false},
    {"mnuHerramientasXP", "&Opciones", "F9", "opciones", "config", "Abre el panel de opciones de configuración de Corvo", 0, false},
    {"mnuHerramientasXP", "&Diseñador de facturas", nullptr, "factura", "factura", "Inicia el diseñador de facturas", 0, false},
    {"mnuHerramientasXP", "&Pantalla completa", "F11", "pantcomp", nullptr, "Pantalla completa", 0, false},
    {"mnuHerramientasXP", "&Respaldar", "F6", "respaldar", "respaldar", "Inicia las opciones de respaldo de datos", 0, false},
    {"mnuHerramientasXP", "-", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"mnuHerramientasXP", "&Calculadora", "F5", "calculadora", "calc", "Muestra/Oculta la calculadora", 2, false},
    {"mnuAyudaXP", "&Ayuda", "F1", "ayudapdf", "pdf", "", 0, false},
    {"mnuAyudaXP", "-", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"mnuAyudaXP", nullptr /* the web address */, nullptr, "ovscom", "web", "Ingresa al sitio de Orvantis Software", 0, false},
    {"mnuAyudaXP", "A&cerca de...", nullptr, "acercade", "ovs", "Acerca de Orvantis Software", 0, false},
};

// Picture keys, each loaded from :/menu/<key>.png. Every image a row names is among them.
const char* const kMenuImages[] = {"txt", "devolucion", "contado", "cliente", "pdf", "web", "ventas",
                                   "config", "calc", "salir", "estado", "articulos", "proveedores", "respaldar",
                                   "exportar", "ovs", "empresas", "grafico", "factura"};

// Turns nullptr into a null QVariant, so AddItem gets no value rather than an empty string.
QVariant opt(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

// The design-time menus of the main window: the seven visible entries of the
// bar first, then the hidden menus that carry the commands.
std::vector<DesignMenu> designMenus(const frmPrincipal& f)
{
    auto m = [](const ClassicMenu& c, bool visible, std::vector<DesignMenu> children = {}) {
        DesignMenu d;
        d.name = c.Name();
        d.caption = c.Caption();
        // Adds a tab and the shortcut unless the caption already holds a tab, so a shortcut is
        // never shown twice: caption X with shortcut Y becomes X, tab, Y.
        if (!c.Shortcut().isEmpty() && !d.caption.contains(QLatin1Char('\t')))
            d.caption += QLatin1Char('\t') + c.Shortcut();
        d.visible = visible;
        d.children = std::move(children);
        return d;
    };
    // The order is the bar's order: the engine's items 1 to 7 are expected to be the seven XP
    // entries, in this sequence.
    return {
        m(f.mnuArchivoXP, true), m(f.mnuVerXP, true), m(f.mnuVentasXP, true), m(f.mnuClientesXP, true),
        m(f.mnuArticulosXP, true), m(f.mnuHerramientasXP, true), m(f.mnuAyudaXP, true),
        m(f.mnuArchivo, false, {m(f.mnuEmpresas, true), m(f.mnuExportar, true), m(f.mnuSalir, true)}),
        m(f.mnuVer, false, {m(f.mnuBarHer, true), m(f.mnuBarEst, true)}),
        m(f.mnuVentas1, false,
          {m(f.mnuVentas, true), m(f.mnuDev, true, {m(f.mnuDevContado, true), m(f.mnuDevCliente, true)}),
           m(f.mnuStats, true)}),
        m(f.mnuCli, false, {m(f.mnuClientes, true), m(f.mnuEstadosClientes, true)}),
        m(f.mnuArt, false, {m(f.mnuArticulos, true), m(f.mnuProveedores, true)}),
        m(f.mnuHerramientas, false,
          {m(f.mnuOpciones, true), m(f.mnuFactura, true), m(f.mnuPantComp, true), m(f.mnuRespaldar, true),
           m(f.mnuCalc, true)}),
        m(f.mnuAyuda, false,
          {m(f.mnuHelp, true), m(f.mnuAyudaTexto1, true), m(f.mnuOrvantisSoft, true), m(f.mnuAcerca, true)}),
        m(f.mnuPopupAyuda, false,
          {m(f.mnuAyudaPdf, true), m(f.mnuAyudaTexto, true), m(f.mnuAyudaWeb, true)}),
    };
}

// The pictures of imgMenu as the menu engine takes them.
win32::ImageListRef menuImages(ImageList& imgMenu)
{
    // imgMenu counts from 1. Each picture keeps its key, which is how items name their image.
    auto list = std::make_shared<win32::ImageList>();
    for (int i = 1; i <= imgMenu.Count(); ++i)
        list->Add(imgMenu.Key(i), win32::MakePicture(imgMenu.Picture(i).toImage(), 3));
    return list;
}

// Opens the help document of the program folder; a missing document opens nothing.
void abrirAyuda()
{
    const QString name = DocumentoAyuda();
    const QString path = QDir(ProgramFolder::path()).filePath(name);
    // isFile fails both for a missing path and for a folder; then nothing opens.
    if (!QFileInfo(path).isFile())
        return;
    Shell::OpenUrl(path);
}

void abrirSitioWeb() { Shell::OpenUrl(SitioWeb()); }

// The help pop-up of the toolbar's "ayuda" button: a second engine for this click only.
void mostrarAyudaPopup(frmPrincipal& f)
{
    // A separate engine from m_Menus, owned here and released at the end of the call, so each
    // click builds the pop-up again.
    std::unique_ptr<cMenus> popup = std::make_unique<cMenus>();
    popup->setDrawStyle(1);
    popup->CreateFromNothing(win32::GetHwnd(&f));
    popup->setImageList(menuImages(f.imgMenu));
    // The root MainMenu1 is the menu PopUpMenu shows. Its three children are the two commands and
    // the separator between them.
    const int root = popup->AddItem(0, QString(), QVariant(), QVariant(), QStringLiteral("MainMenu1"));
    popup->AddItem(root, QStringLiteral("Ayuda"), QVariant(), QVariant(), QStringLiteral("AyudaPDF"), true, false, 0,
                   QStringLiteral("pdf"), QStringLiteral("Ayuda"));
    popup->AddItem(root, QStringLiteral("-"));
    popup->AddItem(root, QStringLiteral("Ayuda en la Web"), QVariant(), QVariant(), QStringLiteral("ayudaWeb"), true,
                   false, 0, QStringLiteral("web"), QStringLiteral("Ayuda en el sitio web del programa"));

    // Below the "ayuda" button: positions in twips, the point in pixels.
    int buttonLeft = 0;
    // Any failure while finding the button leaves buttonLeft at 0, so the pop-up still opens,
    // lined up with the toolbar's left edge.
    try {
        if (QWidget* b = f.tbrPrincipal->Buttons(QStringLiteral("ayuda")).widget())
            buttonLeft = b->mapTo(f.tbrPrincipal, QPoint(0, 0)).x() * win32::TwipsPerPixel;
    } catch (...) {
    }
    // Each part is turned into twips first and each sum is divided once by TwipsPerPixel. A
    // missing CoolBar1 counts as no height.
    const int coolBarHeight = f.CoolBar1 ? f.CoolBar1->height() * win32::TwipsPerPixel : 0;
    const int x = (f.Left() + buttonLeft + 200) / win32::TwipsPerPixel;
    const int y = (f.Top() + coolBarHeight + 623) / win32::TwipsPerPixel;
    // 0 when the pop-up is dismissed, otherwise the chosen item's id, which is mapped back to its
    // index to read the caption.
    const int id = popup->PopUpMenu(QStringLiteral("MainMenu1"), x, y, 0);
    if (id != 0) {
        popup->setCurrentMenuIndex(popup->IndexForID(id));
        // The choice is told by caption, so a caption changed in the AddItem calls above must be
        // changed in these comparisons too.
        const QString caption = popup->ItemCaption();
        if (caption == QLatin1String("Ayuda"))
            abrirAyuda();
        else if (caption == QLatin1String("Ayuda en la Web"))
            abrirSitioWeb();
    }
    cMenus::Release(popup);
}

} // namespace

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function sits at file
// scope.
static void initMenuResources() { Q_INIT_RESOURCE(menus); }

void frmPrincipal::ConstruirMenus()
{
    // Registers the menus resource before any :/menu/ picture is read.
    initMenuResources();
    // Pictures are loaded only into an empty imgMenu, so building the menus again adds no
    // duplicate keys.
    if (imgMenu.Count() == 0)
        for (const char* key : kMenuImages)
            imgMenu.Add(key, QPixmap(QStringLiteral(":/menu/%1.png").arg(QLatin1String(key))));
    // Set before the design menus are made, because designMenus copies this caption.
    mnuOrvantisSoft.setCaption(SitioWeb());

    const win32::HWND hwnd = win32::GetHwnd(this);
    // Design menus are given to the window only once; a later build reuses the ones the window
    // already has.
    if (win32::DesignMenuControls(hwnd).empty())
        win32::SetDesignMenus(hwnd, designMenus(*this));

    // Owned through m_Menus until LiberarMenus hands it to cMenus::Release.
    m_Menus = new cMenus;
    connect(m_Menus, &cMenus::Click, this, [this](int index) { runHandler([&] { m_Menus_Click(index); }); });
    // MenuHighlight and MenuExit: nothing to do.

    m_Menus->setDrawStyle(1);
    // Style and pictures go to the engine before it takes the form's menus.
    m_Menus->setImageList(menuImages(imgMenu));
    m_Menus->CreateFromForm(this, true);

    const QString web = SitioWeb();
    QString parentKey;
    int parent = 0;
    // Rows are added in table order under their parent's index. The first row looks up
    // mnuArchivoXP, the next two reuse that index, and the change to mnuVerXP starts a new lookup.
    for (const MenuRow& row : kMenuItems) {
        const QString p = QString::fromUtf8(row.parent);
        if (p != parentKey) {
            parentKey = p;
            parent = m_Menus->IndexForKey(p);
        }
        // A row without a caption shows the installation's web address, the same text
        // mnuOrvantisSoft was given.
        const QString caption = row.caption ? QString::fromUtf8(row.caption) : web;
        m_Menus->AddItem(parent, caption, opt(row.accel), QVariant(), opt(row.key), true, row.checked,
                         row.checkStyle, opt(row.image), opt(row.help), false, QVariant(), QVariant(), false,
                         QVariant());
    }
}

void frmPrincipal::LiberarMenus()
{
    // m_Menus is cleared before the release, so m_Menus_Click and ActDesMenu, which both check it,
    // do nothing from then on.
    std::unique_ptr<cMenus> engine(m_Menus);
    m_Menus = nullptr;
    cMenus::Release(engine);
}

void frmPrincipal::m_Menus_Click(int index)
{
    if (!m_Menus)
        return;
    // Keys are compared exactly, and ItemKey returns them as the table gave them. Keys without a
    // branch, such as the bar entries, "devoluciones" and the separators, do nothing.
    const QString key = m_Menus->ItemKey(index);
    if (key == QLatin1String("exportar"))
        mnuExportar_Click();
    else if (key == QLatin1String("salir"))
        mnuSalir_Click();
    else if (key == QLatin1String("BarHer"))
        mnuBarHer_Click();
    else if (key == QLatin1String("BarEst"))
        mnuBarEst_Click();
    else if (key == QLatin1String("ventas"))
        mnuVentas_Click();
    else if (key == QLatin1String("devcontado"))
        mnuDevContado_Click();
    else if (key == QLatin1String("devcliente"))
        mnuDevCliente_Click();
    else if (key == QLatin1String("stats"))
        mnuStats_Click();
    else if (key == QLatin1String("clientes"))
        mnuClientes_Click();
    else if (key == QLatin1String("estado"))
        mnuEstadosClientes_Click();
    else if (key == QLatin1String("articulos"))
        mnuArticulos_Click();
    else if (key == QLatin1String("proveedores"))
        mnuProveedores_Click();
    else if (key == QLatin1String("opciones"))
        mnuOpciones_Click();
    else if (key == QLatin1String("factura"))
        mnuFactura_Click();
    else if (key == QLatin1String("pantcomp"))
        mnuPantComp_Click();
    else if (key == QLatin1String("respaldar"))
        mnuRespaldar_Click();
    else if (key == QLatin1String("calculadora"))
        mnuCalc_Click();
    else if (key == QLatin1String("acercade"))
        mnuAcerca_Click();
    else if (key == QLatin1String("ovscom"))
        mnuOrvantisSoft_Click();
    else if (key == QLatin1String("ayudapdf"))
        abrirAyuda();
}

// The toolbar uses its own keys: "estadisticas" and "config" reach the same commands as the menu
// keys "stats" and "opciones", and "ayuda" opens the pop-up instead of the document.
void frmPrincipal::tbrPrincipal_ButtonClick(const QString& key)
{
    if (key == QLatin1String("ventas"))
        mnuVentas_Click();
    else if (key == QLatin1String("estado"))
        mnuEstadosClientes_Click();
    else if (key == QLatin1String("estadisticas"))
        mnuStats_Click();
    else if (key == QLatin1String("articulos"))
        mnuArticulos_Click();
    else if (key == QLatin1String("clientes"))
        mnuClientes_Click();
    else if (key == QLatin1String("proveedores"))
        mnuProveedores_Click();
    else if (key == QLatin1String("calculadora"))
        mnuCalc_Click();
    else if (key == QLatin1String("config"))
        mnuOpciones_Click();
    else if (key == QLatin1String("respaldar"))
        mnuRespaldar_Click();
    else if (key == QLatin1String("ayuda"))
        mostrarAyudaPopup(*this);
    else if (key == QLatin1String("salir"))
        mnuSalir_Click();
}

void frmPrincipal::SB1_PanelDblClick(int panelIndex)
{
    // Only the first panel opens the site; every other panel does nothing.
    if (panelIndex == 1)
        abrirSitioWeb();
}

void frmPrincipal::mnuOrvantisSoft_Click() { abrirSitioWeb(); }

// est 1 sets enabled and est 2 sets checked, each to exp. Any other est leaves the item as it is.
void frmPrincipal::ActDesMenu(int est, const QString& menu, bool exp)
{
    if (!m_Menus)
        return;
    try {
        if (est == 1)
            m_Menus->setItemEnabled(menu, exp);
        else if (est == 2)
            m_Menus->setItemChecked(menu, exp);
    } catch (...) {
        // A key that no item carries, or any other failure: the caller never sees it.
    }
}

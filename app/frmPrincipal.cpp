#include "app/frmPrincipal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "data/frmBases.h"
#include "calculator/frmCalc.h"
#include "core/Respaldo.h"
#include "platform/forms/Events.h"
#include "platform/forms/Twips.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Settings.h"

namespace {

struct ToolbarEntry {
    const char* key;
    const char* caption;
    const char* toolTip;
    const char* image;
    int style;
};

// The toolbar of the main window, in order; a separator has no key.
const ToolbarEntry kToolbar[] = {
    {"ventas", "Ventas", "Ventas (F8)", "ventas", tbrCheck},
    {"estado", "Estado", "Estado de cuenta (F7)", "estado", tbrCheck},
    {"estadisticas", "Estadísticas", "Estadísticas (F12)", "grafico", tbrCheck},
    {"", "", "", "", tbrSeparator},
    {"articulos", "Artículos", "Artículos (F2)", "articulos", tbrCheck},
    {"proveedores", "Proveedores", "Proveedores (F3)", "proveedores", tbrCheck},
    {"clientes", "Clientes", "Clientes (F4)", "clientes", tbrCheck},
    {"", "", "", "", tbrSeparator},
    {"calculadora", "Calculadora", "Calculadora (F5)", "calculadora", tbrCheck},
    {"", "", "", "", tbrSeparator},
    {"config", "Opciones", "Opciones (F9)", "config", tbrDefault},
    {"respaldar", "Respaldar", "Respaldar (F6)", "respaldo", tbrDefault},
    {"", "", "", "", tbrSeparator},
    {"ayuda", "Ayuda", "Ayuda (F1)", "ayuda", tbrDefault},
    {"salir", "Salir", "Salir (Alt+F4)", "salir", tbrDefault},
};

const char* const kToolbarImages[] = {"config", "calculadora", "estado", "ventas", "ayuda", "salir",
                                      "clientes", "proveedores", "articulos", "respaldo", "grafico"};

}  // namespace

// The pictures are compiled into a static library: register them before use.
void CargarRecursos()
{
    static const bool once = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    (void)once;
}

frmPrincipal::frmPrincipal()
    : Timer1(this, 1, true), imgToolBar(this, 32, 32), imgMenu(this, 16, 16)
{
    CargarRecursos();
    setMdiContainer(true);
    setCaption("Orvantis - Corvo 2.9");
    setWindowIcon(QIcon(":/corvo.png"));

    for (const char* key : kToolbarImages)
        imgToolBar.Add(key, QPixmap(QString(":/toolbar/%1.png").arg(key)));

    host = new ::MdiHost(this);
    CoolBar1 = new CoolBar(host);
    tbrPrincipal = new Toolbar(CoolBar1);
    tbrPrincipal->setImageList(&imgToolBar);
    tbrPrincipal->setTextBelow(true);
    for (const ToolbarEntry& b : kToolbar)
        tbrPrincipal->AddButton(b.key, b.caption, b.toolTip, b.image, b.style);
    CoolBar1->setChild(tbrPrincipal);
    // The band never holds the window wide: a narrow window clips it.
    CoolBar1->setSizePolicy(QSizePolicy::Ignored, CoolBar1->sizePolicy().verticalPolicy());
    CoolBar1->setMinimumWidth(0);
    host->addTopBar(CoolBar1);

    SB1 = new StatusBar(host);
    SB1->setFont("Verdana", 8);
    SB1->AddPanel(sbrText, {}, "Orvantis Software", {}, 1700);
    SB1->AddPanel(sbrText, "separador", {}, {}, 1440);
    SB1->AddPanel(sbrCaps, {}, "MAYÚS", "Mayúsculas", 800);
    SB1->AddPanel(sbrNum, {}, "NÚM", "Teclado numérico", 800);
    SB1->AddPanel(sbrDate, {}, {}, "Fecha actual", 1200);
    host->setStatusBar(SB1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    // The window can be made narrower than its bars: they are clipped.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    host->setMinimumSize(0, 0);

    setClientSize(12045, 6675);

    connect(tbrPrincipal, &Toolbar::ButtonClick, this,
            [this](const QString& key) { runHandler([&] { tbrPrincipal_ButtonClick(key); }); });
    connect(SB1, &StatusBar::PanelDblClick, this,
            [this](int index) { runHandler([&] { SB1_PanelDblClick(index); }); });
    connect(&Timer1, &::Timer::Tick, this, [this] { runHandler([this] { Timer1_Timer(); }); });

    mnuBarHer.onClick([this] { mnuBarHer_Click(); });
    mnuBarEst.onClick([this] { mnuBarEst_Click(); });
    mnuSalir.onClick([this] { mnuSalir_Click(); });
    mnuExportar.onClick([this] { mnuExportar_Click(); });
}

frmPrincipal::~frmPrincipal()
{
    if (mainLink() == this)
        setMainLink(nullptr);
}

void frmPrincipal::Form_Load()
{
    setMainLink(this);

    // 1. Exit caption with its key.
    mnuSalir.setCaption("&Salir\tAlt+F4");

    // 2-3. Toolbar and status bar as last saved.
    const bool barHer = GetBoolSetting("BarHer", true);
    mnuBarHer.setChecked(barHer);
    CoolBar1->setVisible(barHer);
    const bool barEst = GetBoolSetting("BarEst", true);
    mnuBarEst.setChecked(barEst);
    SB1->setVisible(barEst);

    // 4. The owner-drawn menu bar.
    ConstruirMenus();

    // 5. Its check marks follow the classic menus.
    ActDesMenu(2, "barher", mnuBarHer.Checked());
    ActDesMenu(2, "barest", mnuBarEst.Checked());

    // 6. Nothing to export until a list window shows rows.
    mnuExportar.setEnabled(false);
    ActDesMenu(1, "exportar", false);

    // 7. The data store: opens every table and reads the regional values.
    //    A database held exclusively by another user ends the program.
    try {
        frmBases::instance();
    } catch (const RuntimeError& e) {
        if (e.Number() != ErrNum::TableExclusive)
            throw;
        // The user has been told; the program ends at once.
        LiberarMenus();
        setMainLink(nullptr);
        m_terminando = true;
        QCoreApplication::exit(0);
        return;
    }
    // What backups cut off left in their folders goes (the data folder's
    // leftovers went with the store's opening), and the user is told.
    Respaldo::QuitarRespaldosInterrumpidos();

    // 8. Size by the screen width.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidthTwips = screen ? PxToTwips(screen->geometry().width()) : 0;
    AjustarTamanio(screenWidthTwips);

}

void frmPrincipal::AjustarTamanio(int w)
{
    if (w == 12000) {
        setWidth(9600);
        setHeight(7200);
        setWindowState(vbMaximized);
    } else if (w >= 15360) {
        setWindowState(vbNormal);
        setWidth(12000);
        setHeight(9000);
        CenterOnScreen();
    } else if (w == 9600) {
        setWindowState(vbMaximized);
    }
}

void frmPrincipal::Form_Resize()
{
    // Layout errors (a window made very small) are ignored.
    try {
        const int w = Width();
        const int regla = w - (WindowState() == vbMaximized ? 4340 : 4560);
        // The rule measures the outer window, but the bar is as wide as the
        // window's inside: the separator never pushes the date out of it
        // (a maximised or full-screen window has no frame to make up for).
        SB1->Panels("separador").setWidth(qMin(regla, qMax(0, SB1->RoomFor(2, width()))));
    } catch (const RuntimeError&) {
    }
    tbrPrincipal->Buttons("salir").setVisible(Width() > 11950);
    tbrPrincipal->Buttons("ayuda").setVisible(Width() > 11000);
}

void frmPrincipal::Form_Unload(int& /*cancel*/)
{
    LiberarMenus();
    frmBases::unloadInstance();
    frmCalc::unloadInstance(vbFormCode);
    setMainLink(nullptr);
}

void frmPrincipal::mnuBarHer_Click()
{
    const bool show = !mnuBarHer.Checked();
    CoolBar1->setVisible(show);
    mnuBarHer.setChecked(show);
    ActDesMenu(2, "barher", show);
    SaveBoolSetting("BarHer", show);
}

void frmPrincipal::mnuBarEst_Click()
{
    const bool show = !mnuBarEst.Checked();
    SB1->setVisible(show);
    mnuBarEst.setChecked(show);
    ActDesMenu(2, "barest", show);
    SaveBoolSetting("BarEst", show);
}

void frmPrincipal::mnuSalir_Click()
{
    // Deferred: the command may come from inside the menu engine's own
    // dispatch, which must not be torn down under its feet.
    QTimer::singleShot(0, this, [this] { Unload(vbFormCode); });
}

// The options, designer and backup commands are in frmPrincipal_sections.cpp;
// the export command in frmPrincipal_exportar.cpp.

void frmPrincipal::SetCommandEnabled(const QString& key, bool enabled)
{
    // The commands a section window switches: only the export today.
    if (key.compare(QLatin1String("exportar"), Qt::CaseInsensitive) == 0)
        mnuExportar.setEnabled(enabled);
}

void frmPrincipal::SetPanelText(const QString& key, const QString& text)
{
    SB1->Panels(key).setText(text);
}

void frmPrincipal::SetToolbarPressed(const QString& key, bool pressed)
{
    tbrPrincipal->Buttons(key).setValue(pressed ? tbrPressed : tbrUnpressed);
}

QWidget* frmPrincipal::MdiHost() { return host ? host->area() : nullptr; }

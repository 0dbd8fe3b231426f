/*
 * Builds and runs the modal backup window, with a backup page and a restore page switched by the
 * buttons on the left. The backup is handed to Respaldo::Respaldar with the ticked boxes and two
 * callbacks that make the page busy and move PB1. The restore runs here in steps: it checks every
 * chosen file, closes the data store through Respaldo::BasesCerradas, prepares each copy with
 * CopiaBases::Reemplazos, places them all and reopens the store. Both acts end with terminar,
 * which starts Timer1 so that Timer1_Timer returns the pages to idle a second later, and with
 * mostrar, which shows the act's message before the store's notices.
 */
#include "backup/frmRespaldo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <algorithm>
#include <vector>

#include "button/BotonOrv.h"
#include "core/Respaldo.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Twips.h"
#include "platform/system/Avisos.h"
#include "platform/system/Errores.h"
#include "platform/system/HandlerDepth.h"
#include "platform/system/Ocupado.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/RuntimeError.h"
#include "backup/MdLBrowse.h"
#include "ui/Controles.h"

namespace {

const QColor kPagina(181, 190, 214);
const QColor kBordePagina(10, 36, 106);
// Progress fractions from 0 to 1 map onto 0 to 1000. For example, 0.4567 becomes 456, because the
// int conversion truncates.
constexpr int kPasosBarra = 1000;  // the backup's bar: a thousandth of its work a step

// Captions are in database index order 0 to 4, and the & marks each box's access key.
const QString kCaptions[5] = {QStringLiteral("&Configuración"), QStringLiteral("&Ventas"), QStringLiteral("&Artículos"),
                              QStringLiteral("C&lientes"), QStringLiteral("&Proveedores")};

// Each bar starts hidden at value 1 of a range from 0 to 5. The backup widens PB1's range when it
// begins, and Timer1_Timer sets both bars back to 1 after each act.
QProgressBar* barra(QWidget* parent, const char* nombre, int left, int top, int width, int height)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setGeometry(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
    b->setRange(0, 5);
    b->setValue(1);
    b->setTextVisible(false);
    b->setVisible(false);
    return b;
}

QString nativo(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}

// Maps the kind of the act's message to a MsgBox icon. The return after the switch covers a value
// outside the three cases.
int icono(Respaldo::Tipo tipo)
{
    switch (tipo) {
    case Respaldo::Tipo::Informacion: return vbInformation;
    case Respaldo::Tipo::Exclamacion: return vbExclamation;
    case Respaldo::Tipo::Critico: return vbCritical;
    }
    return vbInformation;
}

}  // namespace

// Delegates to Respaldo, so the window and the core name the same files.
const QString& frmRespaldo::Archivo(int i)
{
    return Respaldo::Archivo(i);
}

void frmRespaldo::Mostrar(QWidget* owner)
{
    frmRespaldo& f = instance();
    if (owner)
        f.move(owner->window()->frameGeometry().center() - f.rect().center());
    f.ShowModal(owner);
    // The default instance is unloaded once ShowModal returns, so each call starts from a new
    // instance.
    unloadInstance();
}

frmRespaldo::frmRespaldo()
{
    setKeyPreview(true);
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setCaption(QStringLiteral("Respaldo de información"));
    setWindowFlag(Qt::Dialog);
    // Sizes here, like the control positions below, are in twips.
    setClientSize(7380, 4290);
    crearControles();
}

frmRespaldo::~frmRespaldo() = default;

void frmRespaldo::crearControles()
{
    frBotones = Crear<Frame>(this, "frBotones", 120, 60, 1860, 4110);
    shRespaldar = Crear<Shape>(frBotones, "shRespaldar", 90, 210, 1680, 600);
    shRecuperar = Crear<Shape>(frBotones, "shRecuperar", 90, 930, 1680, 600);
    cmdRespaldar = Boton(frBotones, "cmdRespaldar", QStringLiteral("Respaldar"), 180, 300, 1500, 420);
    cmdRecuperar = Boton(frBotones, "cmdRecuperar", QStringLiteral("Recuperar"), 180, 1020, 1500, 420);

    // Backup page.
    frRespaldar = Crear<Frame>(this, "frRespaldar", 2100, 60, 5160, 4110);
    lblChecks = Etiqueta(frRespaldar, "lblChecks", QStringLiteral("Seleccione los datos a respaldar"), 180, 240, 4000);
    // Each row sits 330 twips below the one before: index 0 at 570, index 4 at 1890.
    for (int i = 0; i < 5; ++i) {
        chkRespaldar[i] = CrearConTexto<CheckBox>(frRespaldar, nullptr, kCaptions[i], 360, 570 + i * 330, 1900, 255);
        chkRespaldar[i]->setObjectName(QStringLiteral("chkRespaldar%1").arg(i));
        // Every database starts ticked for backup.
        chkRespaldar[i]->setValue(vbChecked);
        chkVaciar[i] = CrearConTexto<CheckBox>(frRespaldar, nullptr, QStringLiteral("Vaciar"), 2520, 570 + i * 330, 1100, 255);
        chkVaciar[i]->setObjectName(QStringLiteral("chkVaciar%1").arg(i));
    }
    lblDestino = Etiqueta(frRespaldar, "lblDestino", QStringLiteral("Seleccione ruta de respaldo"), 180, 2340, 4000);
    txtRuta = Crear<TextBox>(frRespaldar, "txtRuta", 180, 2610, 3600, 300);
    cmdExaminar = Boton(frRespaldar, "cmdExaminar", QStringLiteral("Examinar"), 3870, 2595, 1110, 330);
    cmdIniciar = Boton(frRespaldar, "cmdIniciar", QStringLiteral("Iniciar respaldo"), 180, 3150, 1700, 375);
    lblAguarde = Etiqueta(frRespaldar, "lblAguarde", QStringLiteral("Aguarde mientras se respaldan los datos "), 2040, 3120, 3000);
    lblAguarde->setVisible(false);
    PB1 = barra(frRespaldar, "PB1", 2040, 3390, 2940, 210);

    // Restore page.
    frRecuperar = Crear<Frame>(this, "frRecuperar", 2100, 60, 5160, 4110);
    lblLista = Etiqueta(frRecuperar, "lblLista", QStringLiteral("Seleccione el respaldo a recuperar"), 180, 240, 4000);
    lstRecuperar = new QListWidget(frRecuperar);
    lstRecuperar->setObjectName(QStringLiteral("lstRecuperar"));
    lstRecuperar->setGeometry(TwipsToPx(180), TwipsToPx(540), TwipsToPx(2580), TwipsToPx(1650));
    for (int i = 0; i < 5; ++i) {
        chkRecuperar[i] = CrearConTexto<CheckBox>(frRecuperar, nullptr, kCaptions[i], 3000, 570 + i * 330, 1900, 255);
        chkRecuperar[i]->setObjectName(QStringLiteral("chkRecuperar%1").arg(i));
    }
    lblDestinoRecuperar = Etiqueta(frRecuperar, "lblDestinoRecuperar", QStringLiteral("Seleccione ruta de respaldo"), 180, 2340, 4000);
    txtRutaRecuperar = Crear<TextBox>(frRecuperar, "txtRutaRecuperar", 180, 2610, 3600, 300);
    cmdExaminarRecuperar = Boton(frRecuperar, "cmdExaminarRecuperar", QStringLiteral("Examinar"), 3870, 2595, 1110, 330);
    cmdIniciarRecuperar = Boton(frRecuperar, "cmdIniciarRecuperar", QStringLiteral("Recuperar"), 180, 3150, 1700, 375);
    lblAguarde1 = Etiqueta(frRecuperar, "lblAguarde1", QStringLiteral("Aguarde mientras se recuperan los datos "), 2040, 3120, 3000);
    lblAguarde1->setVisible(false);
    PB2 = barra(frRecuperar, "PB2", 2040, 3390, 2940, 210);
    // The window opens on the backup page.
    frRecuperar->setVisible(false);

    // The reset timer, set to one second. terminar starts it and Timer1_Timer stops it.
    Timer1 = new Timer(this, 1000, false);

    connect(cmdRespaldar, &BotonOrv::Click, this, [this] { cmdRespaldar_Click(); });
    connect(cmdRecuperar, &BotonOrv::Click, this, [this] { cmdRecuperar_Click(); });
    connect(cmdRespaldar, &BotonOrv::KeyDown, this, [this](int k, int s) { cmdRespaldar_KeyDown(k, s); });
    connect(cmdRecuperar, &BotonOrv::KeyDown, this, [this](int k, int s) { cmdRecuperar_KeyDown(k, s); });
    connect(cmdExaminar, &BotonOrv::Click, this, [this] { cmdExaminar_Click(); });
    connect(cmdExaminarRecuperar, &BotonOrv::Click, this, [this] { cmdExaminarRecuperar_Click(); });
    connect(cmdIniciar, &BotonOrv::Click, this, [this] { cmdIniciar_Click(); });
    connect(cmdIniciarRecuperar, &BotonOrv::Click, this, [this] { cmdIniciarRecuperar_Click(); });
    for (int i = 0; i < 5; ++i) {
        // i is captured by value, so each box passes its own index. These handlers run through
        // runHandler, as the list's and the timer's do.
        connect(chkRespaldar[i], &CheckBox::Click, this, [this, i] { runHandler([&] { chkRespaldar_Click(i); }); });
        connect(chkVaciar[i], &CheckBox::Click, this, [this, i] { runHandler([&] { chkVaciar_Click(i); }); });
    }
    connect(lstRecuperar, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 (the list emptied) is ignored. A real row re-reads which databases the chosen
        // backup holds.
        if (row >= 0)
            runHandler([&] { lstRecuperar_Click(); });
    });
    connect(Timer1, &Timer::Tick, this, [this] { runHandler([&] { Timer1_Timer(); }); });
}

void frmRespaldo::Form_Load()
{
    shRespaldar->setBackStyle(1);
    shRespaldar->setBackColor(kPagina);
    shRespaldar->setBorderColor(kBordePagina);
    shRecuperar->setBackStyle(1);
    shRecuperar->setBackColor(kPagina);
    shRecuperar->setBorderColor(kBordePagina);
    shRecuperar->setVisible(false);

    const QString defecto = ProgramFolder::path() + QStringLiteral("/Respaldo");
    // If the default folder cannot be made, a message says so, but both boxes still get the path.
    // It is written with the trailing slash that AgregarBarra would add.
    if (!QFileInfo(defecto).isDir() && !QDir().mkpath(defecto))
        MsgBox(QStringLiteral("No se pudo crear la carpeta de respaldo %1.\nElija otra carpeta con el botón \"Examinar\".")
                   .arg(QDir::toNativeSeparators(defecto)),
               vbCritical);
    txtRuta->setText(defecto + QLatin1Char('/'));
    txtRutaRecuperar->setText(defecto + QLatin1Char('/'));
}

void frmRespaldo::Form_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode == vbKeyEscape) {
        // The key code is cleared so the Esc is treated as handled before the window unloads.
        keyCode = 0;
        Unload();
    }
}

void frmRespaldo::mostrarPagina(bool respaldo)
{
    // The shape marks the active page's button. Each page shows its shape and frame together and
    // hides the other page's.
    shRespaldar->setVisible(respaldo);
    frRespaldar->setVisible(respaldo);
    shRecuperar->setVisible(!respaldo);
    frRecuperar->setVisible(!respaldo);
}

void frmRespaldo::cmdRespaldar_Click()
{
    mostrarPagina(true);
}

void frmRespaldo::cmdRecuperar_Click()
{
    // The list is cleared before the system-folder check, so a refused folder leaves it empty.
    lstRecuperar->clear();
    mostrarPagina(false);
    if (RechazarCarpetaDelSistema(txtRutaRecuperar->Text()))
        return;
    const QDir dir(txtRutaRecuperar->Text());
    // Every subfolder is listed as a backup, sorted by name.
    const QStringList carpetas = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    {
        // Signals are blocked while filling and selecting, so lstRecuperar_Click runs once,
        // explicitly, after row 0 is current, rather than once per change.
        QSignalBlocker b(lstRecuperar);
        lstRecuperar->addItems(carpetas);
    }
    if (lstRecuperar->count() > 0) {
        QSignalBlocker b(lstRecuperar);
        lstRecuperar->setCurrentRow(0);
    }
    if (lstRecuperar->count() > 0)
        lstRecuperar_Click();
}

void frmRespaldo::cmdRespaldar_KeyDown(int keyCode, int /*shift*/)
{
    // Down on Respaldar moves the focus to Recuperar and opens its page, as a click would. Up on
    // Recuperar does the reverse.
    if (keyCode == vbKeyDown) {
        cmdRecuperar->SetFocus();
        cmdRecuperar_Click();
    }
}

void frmRespaldo::cmdRecuperar_KeyDown(int keyCode, int /*shift*/)
{
    if (keyCode == vbKeyUp) {
        cmdRespaldar->SetFocus();
        cmdRespaldar_Click();
    }
}

void frmRespaldo::cmdExaminar_Click()
{
    const QString ruta = BuscarCarpeta(this, QStringLiteral("Seleccione la carpeta donde se guardará el respaldo"), txtRuta->Text());
    // An empty answer (a cancel or a system folder) leaves the box as it was.
    if (!ruta.isEmpty())
        txtRuta->setText(ruta);
}

void frmRespaldo::cmdExaminarRecuperar_Click()
{
    const QString ruta = BuscarCarpeta(this, QStringLiteral("Seleccione la carpeta donde se encuentran los respaldos"),
                                       txtRutaRecuperar->Text());
    if (!ruta.isEmpty()) {
        txtRutaRecuperar->setText(ruta);
        // A new folder refreshes the list of backups at once.
        cmdRecuperar_Click();
    }
}

void frmRespaldo::chkRespaldar_Click(int index)
{
    // A Vaciar box is usable only while its database is ticked for backup. Its own tick is kept
    // while it is disabled.
    chkVaciar[index]->setEnabled(chkRespaldar[index]->Value() == vbChecked);
}

void frmRespaldo::chkVaciar_Click(int index)
{
    // With no templates folder, a new tick is undone with a message and an untick passes silently.
    // With the folder present, only a tick is checked: the template for that index must exist, or
    // the tick is undone.
    if (!QFileInfo(Respaldo::CarpetaVacio()).isDir()) {
        if (chkVaciar[index]->Value() == vbChecked) {
            MsgBox(QStringLiteral("No se encuentran los archivos para vaciar las bases de datos."), vbInformation);
            chkVaciar[index]->setValue(vbUnchecked);
        }
        return;
    }
    if (chkVaciar[index]->Value() != vbChecked)
        return;
    if (!QFileInfo(CopiaBases::archivoEn(Respaldo::CarpetaVacio(), Archivo(index))).isFile()) {
        MsgBox(Respaldo::NoVaciar(index) + QStringLiteral("\nNo se encuentra el archivo."), vbCritical);
        chkVaciar[index]->setValue(vbUnchecked);
        return;
    }
    MsgBox(QStringLiteral("Tenga en cuenta que después de realizar el respaldo de datos, se eliminarán todos los registros de las "
                          "bases de datos marcadas para vaciar."),
           vbInformation);
}

void frmRespaldo::repintar()
{
    // The window is modal and busy: paint it, but take no input meanwhile.
    // What runs meanwhile (the timers) runs as outermost handlers: an error
    // of theirs is shown there, never carried into the backup.
    EventLoopScope profundidad;
    // User input waits in the queue and is not handled until the act returns.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmRespaldo::terminar()
{
    // the pages go back to idle a second later, after a failure as after a success
    Timer1->setEnabled(true);
}

void frmRespaldo::mostrar(const QString& mensaje, int iconoMensaje, const QList<Respaldo::Aviso>& avisos)
{
    if (!mensaje.isEmpty())
        MsgBox(mensaje, iconoMensaje);
    for (const Respaldo::Aviso& a : avisos)
        Avisar(a.texto, a.tipo);
}

void frmRespaldo::cmdIniciar_Click()
{
    // (the questions and messages on the way show the normal cursor)
    if (RechazarCarpetaDelSistema(txtRuta->Text()))
        return;
    CursorOcupado ocupado;
    // The request takes the folder text as typed and both rows of boxes by index. A Vaciar tick is
    // sent even while its box is disabled.
    Respaldo::Pedido pedido;
    pedido.raiz = txtRuta->Text();
    for (int i = 0; i < 5; ++i) {
        pedido.respaldar[i] = chkRespaldar[i]->Value() == vbChecked;
        pedido.vaciar[i] = chkVaciar[i]->Value() == vbChecked;
    }
    Respaldo::Avance avance;
    // Respaldar calls this once the act begins, passing the new folder's name. Until then the page
    // is unchanged, so a refusal leaves it idle.
    avance.empieza = [this](const QString& carpeta) {
        cmdIniciar->setEnabled(false);
        lblAguarde->setVisible(true);
        CarpetaRespaldo = carpeta;
        // the bar follows the copies and their checks, full when the last is done
        PB1->setRange(0, kPasosBarra);
        PB1->setValue(0);
        PB1->setVisible(true);
    };
    avance.progreso = [this](double hecho) {
        // std::max keeps the bar from going back. For example, reports of 0.30 and then 0.25 leave
        // it at 300.
        PB1->setValue(std::max(PB1->value(), int(hecho * kPasosBarra)));
        repintar();
    };
    const Respaldo::Resultado r = Respaldo::Respaldar(pedido, avance);
    // Only a complete act clears the Vaciar ticks.
    if (r.completo)
        for (CheckBox* c : chkVaciar)
            c->setValue(vbUnchecked);
    // The reset is scheduled only for an act that began, because only then was the page made busy.
    if (r.empezado)
        terminar();
    mostrar(r.mensaje, icono(r.tipo), r.avisos);
    // When nothing was ticked, the focus goes to the first box after the message.
    if (r.ningunaMarcada)
        chkRespaldar[0]->SetFocus();
}

void frmRespaldo::lstRecuperar_Click()
{
    QListWidgetItem* it = lstRecuperar->currentItem();
    if (!it)
        return;
    // The box may lack a final slash. QDir::filePath joins the path either way.
    const QString carpeta = QDir(txtRutaRecuperar->Text()).filePath(it->text());
    if (!QFileInfo(carpeta).isDir()) {
        MsgBox(QStringLiteral("No se puede abrir la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)), vbCritical);
        return;
    }
    // Each box whose file exists in the chosen backup is enabled. A box whose file is absent is
    // disabled and unticked, so it can never be chosen for a restore.
    for (int i : {0, 1, 4, 3, 2}) {
        if (QFileInfo(CopiaBases::archivoEn(carpeta, Archivo(i))).isFile()) {
            chkRecuperar[i]->setEnabled(true);
        } else {
            chkRecuperar[i]->setEnabled(false);
            chkRecuperar[i]->setValue(vbUnchecked);
        }
    }
}

void frmRespaldo::cmdIniciarRecuperar_Click()
{
    CursorOcupado ocupado;
    // The checks run in this order: an empty list, no box ticked, then the overwrite question,
    // whose default button is No. Stopping at any of them leaves every file untouched.
    if (lstRecuperar->count() == 0) {
        MsgBox(QStringLiteral("No hay respaldos en la carpeta seleccionada."), vbInformation);
        return;
    }
    bool alguno = false;
    for (CheckBox* c : chkRecuperar)
        alguno = alguno || c->Value() == vbChecked;
    if (!alguno) {
        MsgBox(QStringLiteral("Debe seleccionar al menos una base de datos a recuperar."), vbInformation);
        return;
    }
    if (MsgBox(QStringLiteral("Al recuperar los datos anteriores se sobreescribirán los actuales.\nDesea continuar?"),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    const QString respaldo =
        QDir(txtRutaRecuperar->Text()).filePath(lstRecuperar->currentItem() ? lstRecuperar->currentItem()->text() : QString());
    std::vector<int> elegidas;
    // The restore order is 0, 1, 2, 4, 3. Only enabled and ticked boxes count.
    for (int i : {0, 1, 2, 4, 3})
        if (chkRecuperar[i]->Enabled() && chkRecuperar[i]->Value() == vbChecked)
            elegidas.push_back(i);

    // With an index, the failure text names the database and its file. With -1 it uses a general
    // heading. Either way it then says what was already restored, or that nothing was replaced.
    auto fallo = [&](int i, const QString& detalle, const QStringList& recuperadas) {
        QString texto = i >= 0 ? QStringLiteral("No se pudo recuperar la base de datos de %1 (%2).\n%3").arg(Respaldo::NombreBase(i), Archivo(i), detalle)
                               : QStringLiteral("No se pudieron recuperar los datos.\n%1").arg(detalle);
        texto += recuperadas.isEmpty() ? QStringLiteral("\nNo se reemplazó ninguna base de datos.")
                                       : QStringLiteral("\nSe recuperaron: %1.").arg(recuperadas.join(QLatin1String(", ")));
        return texto;
    };
    // Every file is there, a file (never a link followed), and of the kind
    // it replaces before anything is touched; every one at fault is named.
    QStringList fallas;
    // The database is named only when exactly one file is at fault; a second fault sets this back
    // to -1. For example, ventas alone gives 1, while ventas and articulos together give -1 and
    // the general heading.
    int enFalla = -1;
    for (int i : elegidas) {
        const QString origen = CopiaBases::archivoEn(respaldo, Archivo(i));
        QString porque = CopiaBases::noEsArchivoComun(origen);
        // A file in WAL mode is checked on its copy, once put back in the
        // program's mode: the engine's reading would leave files beside it.
        bool enWal = false;
        if (porque.isEmpty())
            porque = CopiaBases::revisarModoWal(origen, &enWal);
        // A WAL-mode file skips the kind check here, as the comment above explains.
        if (porque.isEmpty() && !enWal)
            porque = CopiaBases::comprobarTipo(origen, Archivo(i));
        if (porque.isEmpty())
            continue;
        fallas << QStringLiteral("El archivo %1 %2.").arg(nativo(origen), porque);
        enFalla = fallas.size() == 1 ? i : -1;
    }
    if (!fallas.isEmpty()) {
        MsgBox(fallo(enFalla, fallas.join(u'\n'), {}), vbCritical);
        return;
    }
    Respaldo::BasesCerradas bases;
    // When the store cannot be closed, the act stops before any file work and shows the reason
    // with the notices gathered so far.
    if (QString porque; !bases.cerrar(&porque)) {
        mostrar(porque, vbInformation, bases.avisos());
        return;
    }
    // From here on the act ends with the data store open again, the page back
    // to idle a second later, the message, then what the store's opening told.
    auto concluir = [&](const QString& texto, int iconoMensaje) {
        // The store is reopened first, so its notices exist before mostrar shows them after the
        // message.
        bases.reabrir();
        terminar();
        mostrar(texto, iconoMensaje, bases.avisos());
    };

    cmdIniciarRecuperar->setEnabled(false);
    lblAguarde1->setVisible(true);
    PB2->setVisible(true);
    // Five steps, one per database in restore order, whether chosen or not.
    PB2->setRange(0, 5);
    repintar();
    const QString datos = Respaldo::CarpetaDatos();
    // A data folder that was lost is made again: a restore is how the shop
    // gets its data back then.
    if (const int e = Respaldo::CrearCarpeta(datos); e != 0) {
        concluir(fallo(-1, QStringLiteral("No se pudo crear la carpeta %1: %2.").arg(nativo(datos), CausaDeSistema(e)), {}), vbCritical);
        return;
    }
    // Each copy is made beside its live file and checked (integrity, then
    // opened and read by the data store) before the first live file is
    // replaced; the live files stay as they are until then.
    CopiaBases::Reemplazos reemplazos([this] { repintar(); });
    // The database to blame if an error escapes. During preparation it follows the loop; for the
    // joint placement it goes back to the first chosen database.
    int actual = elegidas.front();
    try {
        int paso = 0;
        for (int i : {0, 1, 2, 4, 3}) {
            // The bar moves before the skip, so unchosen databases advance it too. For example,
            // with only ventas chosen, its copy is made at step 2.
            PB2->setValue(++paso);
            repintar();
            if (std::find(elegidas.begin(), elegidas.end(), i) == elegidas.end())
                continue;
            actual = i;
            const QString vivo = CopiaBases::archivoEn(datos, Archivo(i));
            CopiaBases::limpiarCompaneros(vivo);
            reemplazos.preparar(CopiaBases::archivoEn(respaldo, Archivo(i)), vivo, Archivo(i));
        }
        actual = elegidas.front();
        reemplazos.colocar(ReemplazoArchivos::Acto::Recuperacion);
    } catch (const RuntimeError& e) {
        // The copies not yet placed are dropped. colocados still tells which live files were
        // already replaced.
        reemplazos.descartar();
        const QStringList recuperadas = Respaldo::NombresBases(reemplazos.colocados());
        if (const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e))
            actual = Respaldo::IndiceDe(copia->archivo());  // none: the joint step of the replacement
        const QString detalle = Respaldo::Detalle(e, QStringLiteral("El archivo"), datos);
        if (!reemplazos.pendientes().isEmpty()) {
            // decided: the store's opening (now, and at every start until it
            // can) puts the rest in place, the first of them the one that failed
            const int fallida = Respaldo::IndiceDe(reemplazos.pendientes().front());
            concluir(QStringLiteral("No se pudo completar la recuperación de los datos: no se pudo reemplazar la base de datos de %1 (%2).\n%3\n%4\n")
                             .arg(Respaldo::NombreBase(fallida), Archivo(fallida), detalle,
                                  recuperadas.isEmpty() ? QStringLiteral("Todavía no se reemplazó ninguna base de datos.")
                                                        : QStringLiteral("Se recuperaron: %1.").arg(recuperadas.join(QLatin1String(", "))))
                         + Respaldo::SeCompletara(QStringLiteral("La recuperación"), reemplazos.pendientes()),
                     vbCritical);
            return;
        }
        // Nothing is pending, so the files already placed stay and the message lists them.
        concluir(fallo(actual, detalle, recuperadas), vbCritical);
        return;
    }
    // The files were placed but the disk did not confirm the write, so the message is a warning
    // rather than the success message.
    if (reemplazos.sinConfirmar())
        concluir(QStringLiteral("Los datos se han restaurado, pero el disco no confirmó que quedaran guardados."), vbExclamation);
    else
        concluir(QStringLiteral("Los datos se han restaurado correctamente."), vbInformation);
}

void frmRespaldo::Timer1_Timer()
{
    // Returns both pages to idle whichever act ran, and disables itself so it fires once per
    // terminar.
    PB1->setVisible(false);
    PB1->setValue(1);
    lblAguarde->setVisible(false);
    cmdIniciar->setEnabled(true);
    PB2->setVisible(false);
    PB2->setValue(1);
    lblAguarde1->setVisible(false);
    cmdIniciarRecuperar->setEnabled(true);
    Timer1->setEnabled(false);
}

#include "backup/frmRespaldo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>

#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Twips.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/RuntimeError.h"
#include "backup/MdLBrowse.h"

namespace {

const QColor kPagina(181, 190, 214);
const QColor kBordePagina(10, 36, 106);

const QString kCaptions[5] = {QStringLiteral("&Configuración"), QStringLiteral("&Ventas"), QStringLiteral("&Artículos"),
                              QStringLiteral("C&lientes"), QStringLiteral("&Proveedores")};
const QString kNoVaciar[5] = {
    QStringLiteral("No se puede vaciar la base de datos de configuración."),
    QStringLiteral("No se puede vaciar la base de datos de ventas."),
    QStringLiteral("No se puede vaciar la base de datos de artículos."),
    QStringLiteral("No se puede vaciar la base de datos de clientes."),
    QStringLiteral("No se puede vaciar la base de datos de proveedores."),
};
const QString kNombreBase[5] = {QStringLiteral("configuración"), QStringLiteral("ventas"), QStringLiteral("artículos"),
                                QStringLiteral("clientes"), QStringLiteral("proveedores")};

template <class T>
T* crear(QWidget* parent, const char* nombre, int left, int top, int width, int height)
{
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(nombre));
    c->Move(left, top, width, height);
    return c;
}

Label* etiqueta(QWidget* parent, const char* nombre, const QString& caption, int left, int top, int width)
{
    auto* l = crear<Label>(parent, nombre, left, top, width, 255);
    l->setCaption(caption);
    l->setBackStyle(0);
    return l;
}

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

QString carpetaDatos()
{
    return ProgramFolder::path() + QStringLiteral("/Datos");
}

QString carpetaVacio()
{
    return ProgramFolder::path() + QStringLiteral("/Datos/Vacio");
}

QStringList archivos()
{
    QStringList l;
    for (int i = 0; i < 5; ++i)
        l << frmRespaldo::Archivo(i);
    return l;
}

}  // namespace

const QString& frmRespaldo::Archivo(int i)
{
    static const QString nombres[5] = {QStringLiteral("config.mdb"), QStringLiteral("ventas.mdb"), QStringLiteral("articulos.mdb"),
                                       QStringLiteral("clientes.mdb"), QStringLiteral("proveedores.mdb")};
    return nombres[i];
}

void frmRespaldo::Mostrar(QWidget* owner)
{
    frmRespaldo& f = instance();
    if (owner)
        f.move(owner->window()->frameGeometry().center() - f.rect().center());
    f.ShowModal(owner);
    unloadInstance();
}

frmRespaldo::frmRespaldo()
{
    setKeyPreview(true);
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setCaption(QStringLiteral("Respaldo de información"));
    setWindowFlag(Qt::Dialog);
    setClientSize(7380, 4290);
    crearControles();
}

frmRespaldo::~frmRespaldo() = default;

void frmRespaldo::crearControles()
{
    frBotones = crear<Frame>(this, "frBotones", 120, 60, 1860, 4110);
    shRespaldar = crear<Shape>(frBotones, "shRespaldar", 90, 210, 1680, 600);
    shRecuperar = crear<Shape>(frBotones, "shRecuperar", 90, 930, 1680, 600);
    cmdRespaldar = BotonOrv::Create(frBotones, QStringLiteral("Respaldar"), 180, 300, 1500, 420, QStringLiteral("cmdRespaldar"));
    cmdRecuperar = BotonOrv::Create(frBotones, QStringLiteral("Recuperar"), 180, 1020, 1500, 420, QStringLiteral("cmdRecuperar"));

    // Backup page.
    frRespaldar = crear<Frame>(this, "frRespaldar", 2100, 60, 5160, 4110);
    lblChecks = etiqueta(frRespaldar, "lblChecks", QStringLiteral("Seleccione los datos a respaldar"), 180, 240, 4000);
    for (int i = 0; i < 5; ++i) {
        chkRespaldar[i] = crear<CheckBox>(frRespaldar, "chkRespaldar", 360, 570 + i * 330, 1900, 255);
        chkRespaldar[i]->setObjectName(QStringLiteral("chkRespaldar%1").arg(i));
        chkRespaldar[i]->setCaption(kCaptions[i]);
        chkRespaldar[i]->setValue(vbChecked);
        chkVaciar[i] = crear<CheckBox>(frRespaldar, "chkVaciar", 2520, 570 + i * 330, 1100, 255);
        chkVaciar[i]->setObjectName(QStringLiteral("chkVaciar%1").arg(i));
        chkVaciar[i]->setCaption(QStringLiteral("Vaciar"));
    }
    lblDestino = etiqueta(frRespaldar, "lblDestino", QStringLiteral("Seleccione ruta de respaldo"), 180, 2340, 4000);
    txtRuta = crear<TextBox>(frRespaldar, "txtRuta", 180, 2610, 3600, 300);
    cmdExaminar = BotonOrv::Create(frRespaldar, QStringLiteral("Examinar"), 3870, 2595, 1110, 330, QStringLiteral("cmdExaminar"));
    cmdIniciar = BotonOrv::Create(frRespaldar, QStringLiteral("Iniciar respaldo"), 180, 3150, 1700, 375, QStringLiteral("cmdIniciar"));
    lblAguarde = etiqueta(frRespaldar, "lblAguarde", QStringLiteral("Aguarde mientras se respaldan los datos "), 2040, 3120, 3000);
    lblAguarde->setVisible(false);
    PB1 = barra(frRespaldar, "PB1", 2040, 3390, 2940, 210);

    // Restore page.
    frRecuperar = crear<Frame>(this, "frRecuperar", 2100, 60, 5160, 4110);
    lblLista = etiqueta(frRecuperar, "lblLista", QStringLiteral("Seleccione el respaldo a recuperar"), 180, 240, 4000);
    lstRecuperar = new QListWidget(frRecuperar);
    lstRecuperar->setObjectName(QStringLiteral("lstRecuperar"));
    lstRecuperar->setGeometry(TwipsToPx(180), TwipsToPx(540), TwipsToPx(2580), TwipsToPx(1650));
    for (int i = 0; i < 5; ++i) {
        chkRecuperar[i] = crear<CheckBox>(frRecuperar, "chkRecuperar", 3000, 570 + i * 330, 1900, 255);
        chkRecuperar[i]->setObjectName(QStringLiteral("chkRecuperar%1").arg(i));
        chkRecuperar[i]->setCaption(kCaptions[i]);
    }
    lblDestinoRecuperar = etiqueta(frRecuperar, "lblDestinoRecuperar", QStringLiteral("Seleccione ruta de respaldo"), 180, 2340, 4000);
    txtRutaRecuperar = crear<TextBox>(frRecuperar, "txtRutaRecuperar", 180, 2610, 3600, 300);
    cmdExaminarRecuperar = BotonOrv::Create(frRecuperar, QStringLiteral("Examinar"), 3870, 2595, 1110, 330, QStringLiteral("cmdExaminarRecuperar"));
    cmdIniciarRecuperar = BotonOrv::Create(frRecuperar, QStringLiteral("Recuperar"), 180, 3150, 1700, 375, QStringLiteral("cmdIniciarRecuperar"));
    lblAguarde1 = etiqueta(frRecuperar, "lblAguarde1", QStringLiteral("Aguarde mientras se recuperan los datos "), 2040, 3120, 3000);
    lblAguarde1->setVisible(false);
    PB2 = barra(frRecuperar, "PB2", 2040, 3390, 2940, 210);
    frRecuperar->setVisible(false);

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
        connect(chkRespaldar[i], &CheckBox::Click, this, [this, i] { runHandler([&] { chkRespaldar_Click(i); }); });
        connect(chkVaciar[i], &CheckBox::Click, this, [this, i] { runHandler([&] { chkVaciar_Click(i); }); });
    }
    connect(lstRecuperar, &QListWidget::currentRowChanged, this, [this](int row) {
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
        keyCode = 0;
        Unload();
    }
}

void frmRespaldo::mostrarPagina(bool respaldo)
{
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
    lstRecuperar->clear();
    mostrarPagina(false);
    const QDir dir(txtRutaRecuperar->Text());
    const QStringList carpetas = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    {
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
    const QString ruta = BuscarCarpeta(this, QStringLiteral("Seleccione la carpeta donde se guardará el respaldo"));
    if (!ruta.isEmpty())
        txtRuta->setText(ruta);
}

void frmRespaldo::cmdExaminarRecuperar_Click()
{
    const QString ruta = BuscarCarpeta(this, QStringLiteral("Seleccione la carpeta donde se encuentran los respaldos"));
    if (!ruta.isEmpty()) {
        txtRutaRecuperar->setText(ruta);
        cmdRecuperar_Click();
    }
}

void frmRespaldo::chkRespaldar_Click(int index)
{
    chkVaciar[index]->setEnabled(chkRespaldar[index]->Value() == vbChecked);
}

void frmRespaldo::chkVaciar_Click(int index)
{
    if (!QFileInfo(carpetaVacio()).isDir()) {
        if (chkVaciar[index]->Value() == vbChecked) {
            MsgBox(QStringLiteral("No se encuentran los archivos para vaciar las bases de datos."), vbInformation);
            chkVaciar[index]->setValue(vbUnchecked);
        }
        return;
    }
    if (chkVaciar[index]->Value() != vbChecked)
        return;
    if (!QFileInfo(CopiaBases::archivoEn(carpetaVacio(), Archivo(index))).isFile()) {
        MsgBox(kNoVaciar[index] + QStringLiteral("\nNo se encuentra el archivo."), vbCritical);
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
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool frmRespaldo::cerrarYBloquear()
{
    frmBases::unloadInstance();
    try {
        m_bloqueo.tomar(carpetaDatos(), archivos());
    } catch (const RuntimeError& e) {
        reabrirBases();
        MsgBox(e.Description(), vbInformation);
        return false;
    }
    return true;
}

void frmRespaldo::reabrirBases()
{
    m_bloqueo.soltar();
    try {
        frmBases::instance();
    } catch (const RuntimeError&) {
        // already told to the user; the next use of the data store tries again
    }
}

void frmRespaldo::cmdIniciar_Click()
{
    bool alguno = false;
    for (CheckBox* c : chkRespaldar)
        alguno = alguno || c->Value() == vbChecked;
    if (!alguno) {
        MsgBox(QStringLiteral("Debe seleccionar al menos una base de datos a respaldar."), vbInformation);
        chkRespaldar[0]->SetFocus();
        return;
    }
    if (!cerrarYBloquear())
        return;

    cmdIniciar->setEnabled(false);
    lblAguarde->setVisible(true);
    CarpetaRespaldo = Clock::now().toString(QStringLiteral("yyyy MM dd-HH mm ss"));
    PB1->setVisible(true);
    repintar();
    const QString destino = txtRuta->Text() + CarpetaRespaldo;
    const QString datos = carpetaDatos();
    try {
        if (QFileInfo::exists(destino))
            throw RuntimeError(ErrNum::FileAccess, QStringLiteral("La carpeta %1 ya existe.").arg(QDir::toNativeSeparators(destino)));
        if (!QDir().mkdir(destino))
            throw RuntimeError(ErrNum::PathNotFound, QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(destino)));
        PB1->setRange(0, 5);
        PB1->setValue(1);
        // The integrity checks of all the databases run in worker threads
        // while the files are copied; the window keeps painting meanwhile.
        CopiaBases::Lote lote([this] { repintar(); });
        for (int i = 0; i < 5; ++i) {
            if (chkRespaldar[i]->Value() != vbChecked)
                continue;
            const QString vivo = CopiaBases::archivoEn(datos, Archivo(i));
            CopiaBases::limpiarCompaneros(vivo);
            lote.verificar(vivo);
        }
        for (int i = 0; i < 5; ++i) {
            PB1->setValue(i + 1);
            repintar();
            if (chkRespaldar[i]->Value() != vbChecked)
                continue;
            const QString vivo = CopiaBases::archivoEn(datos, Archivo(i));
            lote.copiar(vivo, destino + QLatin1Char('/') + Archivo(i));
            if (chkVaciar[i]->Value() == vbChecked) {
                // emptying always follows a completed, checked copy
                lote.colocar();
                CopiaBases::copiarVerificado(CopiaBases::archivoEn(carpetaVacio(), Archivo(i)), vivo, [this] { repintar(); });
                m_bloqueo.renovar(vivo);
            }
        }
        lote.colocar();
    } catch (const RuntimeError& e) {
        reabrirBases();
        MsgBox(e.Description(), vbCritical);
        return;
    }
    for (CheckBox* c : chkVaciar)
        c->setValue(vbUnchecked);
    reabrirBases();
    Timer1->setEnabled(true);
    MsgBox(QStringLiteral("El respaldo se realizó con éxito."), vbInformation);
}

void frmRespaldo::lstRecuperar_Click()
{
    QListWidgetItem* it = lstRecuperar->currentItem();
    if (!it)
        return;
    const QString carpeta = txtRutaRecuperar->Text() + it->text();
    if (!QFileInfo(carpeta).isDir()) {
        MsgBox(QStringLiteral("No se puede abrir la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)), vbCritical);
        return;
    }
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
    const QString respaldo = txtRutaRecuperar->Text() + (lstRecuperar->currentItem() ? lstRecuperar->currentItem()->text() : QString());
    if (!cerrarYBloquear())
        return;

    cmdIniciarRecuperar->setEnabled(false);
    lblAguarde1->setVisible(true);
    PB2->setVisible(true);
    PB2->setRange(0, 5);
    repintar();
    const QString datos = carpetaDatos();
    QStringList recuperadas;
    int paso = 0;
    for (int i : {0, 1, 2, 4, 3}) {
        PB2->setValue(++paso);
        repintar();
        if (!chkRecuperar[i]->Enabled() || chkRecuperar[i]->Value() != vbChecked)
            continue;
        const QString origen = CopiaBases::archivoEn(respaldo, Archivo(i));
        if (!QFileInfo(origen).isFile())
            continue;
        const QString vivo = CopiaBases::archivoEn(datos, Archivo(i));
        try {
            CopiaBases::limpiarCompaneros(vivo);
            CopiaBases::copiarVerificado(origen, vivo, [this] { repintar(); });
            m_bloqueo.renovar(vivo);
            recuperadas << kNombreBase[i];
        } catch (const RuntimeError& e) {
            reabrirBases();
            QString texto = QStringLiteral("No se pudo recuperar la base de datos de %1 (%2).\n%3")
                                .arg(kNombreBase[i], Archivo(i), e.Description());
            texto += recuperadas.isEmpty()
                         ? QStringLiteral("\nNo se reemplazó ninguna base de datos.")
                         : QStringLiteral("\nSe recuperaron: %1.").arg(recuperadas.join(QLatin1String(", ")));
            MsgBox(texto, vbCritical);
            return;
        }
    }
    reabrirBases();
    Timer1->setEnabled(true);
    MsgBox(QStringLiteral("Los datos se han restaurado correctamente."), vbInformation);
}

void frmRespaldo::Timer1_Timer()
{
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

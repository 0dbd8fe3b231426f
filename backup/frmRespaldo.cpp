#include "backup/frmRespaldo.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/db/ReemplazoArchivos.h"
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
#include "platform/system/AtomicFile.h"
#include "platform/system/Avisos.h"
#include "platform/system/Errores.h"
#include "platform/system/Ocupado.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/RuntimeError.h"
#include "backup/MdLBrowse.h"
#include "ui/Controles.h"

namespace {

const QColor kPagina(181, 190, 214);
constexpr int kPasosBarra = 1000;  // the backup's bar: a thousandth of its work a step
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

QString nativo(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}

// The index of a database file by its name (any folder, any letter case); -1
// for another file.
int indiceDe(const QString& archivo)
{
    const QString nombre = QFileInfo(archivo).fileName();
    for (int i = 0; i < 5; ++i)
        if (nombre.compare(frmRespaldo::Archivo(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// What went wrong with a copy, as one sentence: the file copied from, named
// with quien ("El archivo", "La plantilla"), or the folder written to.
QString detalle(const RuntimeError& e, const QString& quien, const QString& carpetaDestino)
{
    const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e);
    if (!copia)
        return e.Description();
    if (copia->enOrigen())
        return QStringLiteral("%1 %2 no se puede usar: %3.").arg(quien, nativo(copia->archivo()), copia->causa());
    return QStringLiteral("No se pudo escribir en la carpeta %1: %2.").arg(nativo(carpetaDestino), copia->causa());
}

// Makes a folder that is not there (its parent's entry synced, so that it
// lasts); 0 or the errno.
int crearCarpeta(const QString& carpeta)
{
    if (QFileInfo(carpeta).isDir())
        return 0;
    if (::mkdir(QFile::encodeName(carpeta).constData(), 0777) != 0 && errno != EEXIST)
        return errno;
    return OpArchivo::sincronizarCarpeta(QFileInfo(carpeta).absolutePath()) == 0 ? 0 : errno;
}

// The notices of the data store's opening held while the window reopens it.
QList<QPair<QString, TipoAviso>> g_avisosRetenidos;

void retenerAviso(const QString& texto, TipoAviso tipo)
{
    g_avisosRetenidos.append({texto, tipo});
}

// Removes a folder of the backup in progress with the files in it.
void borrarCarpeta(const QString& carpeta)
{
    if (!QFileInfo(carpeta).isDir())
        return;
    for (const QString& f : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System))
        OpArchivo::borrar(QDir(carpeta).filePath(f));
    ::rmdir(QFile::encodeName(carpeta).constData());
}

// Removes the hidden folders that backups cut off (killed, a power cut) left
// in the backup folder raiz: only folders named as a backup in progress
// (".2024 03 05-14 07 09.tmp") that no running backup holds.
void quitarRespaldosInterrumpidos(const QString& raiz)
{
    static const QRegularExpression enCurso(QStringLiteral("^\\.\\d{4} \\d\\d \\d\\d-\\d\\d \\d\\d \\d\\d\\.tmp$"));
    const QDir dir(raiz);
    for (const QString& nombre : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        if (!enCurso.match(nombre).hasMatch())
            continue;
        FileLock enUso;
        if (enUso.tryLock(dir.filePath(nombre), FileLock::Mode::Exclusive) == FileLock::Result::HeldByOther)
            continue;
        borrarCarpeta(dir.filePath(nombre));
    }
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
    frBotones = Crear<Frame>(this, "frBotones", 120, 60, 1860, 4110);
    shRespaldar = Crear<Shape>(frBotones, "shRespaldar", 90, 210, 1680, 600);
    shRecuperar = Crear<Shape>(frBotones, "shRecuperar", 90, 930, 1680, 600);
    cmdRespaldar = Boton(frBotones, "cmdRespaldar", QStringLiteral("Respaldar"), 180, 300, 1500, 420);
    cmdRecuperar = Boton(frBotones, "cmdRecuperar", QStringLiteral("Recuperar"), 180, 1020, 1500, 420);

    // Backup page.
    frRespaldar = Crear<Frame>(this, "frRespaldar", 2100, 60, 5160, 4110);
    lblChecks = Etiqueta(frRespaldar, "lblChecks", QStringLiteral("Seleccione los datos a respaldar"), 180, 240, 4000);
    for (int i = 0; i < 5; ++i) {
        chkRespaldar[i] = CrearConTexto<CheckBox>(frRespaldar, nullptr, kCaptions[i], 360, 570 + i * 330, 1900, 255);
        chkRespaldar[i]->setObjectName(QStringLiteral("chkRespaldar%1").arg(i));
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
    // A restore or an emptying left for the next opening (another copy held
    // its files then) is finished now, and told. One that cannot be finished
    // stops here: its copies must stay as they are until it is.
    const ReemplazoArchivos::Informe pendiente = ReemplazoArchivos::terminarPendiente(carpetaDatos(), archivos());
    if (pendiente.pendiente() || pendiente.sinConfirmar) {
        reabrirBases();  // the store's opening tries again and tells the user
        avisarRetenidos();
        return false;
    }
    if (const QString texto = pendiente.texto(); !texto.isEmpty())
        MsgBox(texto, pendiente.grave() ? vbCritical : vbInformation);
    try {
        m_bloqueo.tomar(carpetaDatos(), archivos());
    } catch (const RuntimeError& e) {
        reabrirBases();
        MsgBox(e.Description(), vbInformation);
        avisarRetenidos();
        return false;
    }
    // Copies left beside the live files by a restore or an emptying that was
    // cut off, and a list of copies cut off while it was written (no other
    // copy of the program is at work now: the locks say so).
    const QDir datos(carpetaDatos());
    for (const QString& resto :
         datos.entryList({QStringLiteral("*.corvo-tmp"), QStringLiteral("..corvo-reemplazo.*.tmp")}, QDir::Files | QDir::Hidden))
        OpArchivo::borrar(datos.filePath(resto));
    return true;
}

void frmRespaldo::reabrirBases()
{
    m_bloqueo.soltar();
    // What the store's opening tells (tables it cannot open, a replacement it
    // finished) comes after the act's own message, never in the middle of it.
    const ReceptorAvisos antes = setReceptorAvisos(&retenerAviso);
    try {
        frmBases::instance();
    } catch (const RuntimeError&) {
        // told (held); the next use of the data store tries again
    }
    setReceptorAvisos(antes);
}

void frmRespaldo::avisarRetenidos()
{
    for (const auto& [texto, tipo] : std::exchange(g_avisosRetenidos, {}))
        Avisar(texto, tipo);
}

void frmRespaldo::concluir(const QString& texto, int icono)
{
    reabrirBases();
    terminar();
    MsgBox(texto, icono);
    avisarRetenidos();
}

void frmRespaldo::terminar()
{
    // the pages go back to idle a second later, after a failure as after a success
    Timer1->setEnabled(true);
}

void frmRespaldo::cmdIniciar_Click()
{
    // (the questions and messages on the way show the normal cursor)
    CursorOcupado ocupado;
    bool alguno = false;
    for (CheckBox* c : chkRespaldar)
        alguno = alguno || c->Value() == vbChecked;
    if (!alguno) {
        MsgBox(QStringLiteral("Debe seleccionar al menos una base de datos a respaldar."), vbInformation);
        chkRespaldar[0]->SetFocus();
        return;
    }
    const QString raiz = txtRuta->Text();
    if (raiz.trimmed().isEmpty() || !QFileInfo(raiz).isDir()) {
        MsgBox(QStringLiteral("No se encuentra la carpeta de respaldo %1.\nElija otra carpeta con el botón \"Examinar\".")
                   .arg(nativo(raiz)),
               vbCritical);
        return;
    }
    // The templates of the databases to empty are checked before anything is
    // copied: a backup is never left half done for want of one.
    std::vector<int> vaciar;
    for (int i = 0; i < 5; ++i) {
        if (chkRespaldar[i]->Value() != vbChecked || chkVaciar[i]->Value() != vbChecked)
            continue;
        const QString plantilla = CopiaBases::archivoEn(carpetaVacio(), Archivo(i));
        QString falla;
        if (!QFileInfo(plantilla).isFile())
            falla = QStringLiteral("La plantilla %1 no se encuentra.").arg(nativo(plantilla));
        else if (const QString tipo = CopiaBases::comprobarTipo(plantilla, Archivo(i)); !tipo.isEmpty())
            falla = QStringLiteral("La plantilla %1 %2.").arg(nativo(plantilla), tipo);
        if (!falla.isEmpty()) {
            MsgBox(kNoVaciar[i] + u'\n' + falla + QStringLiteral("\nNo se realizó el respaldo y no se vació ninguna base de datos."),
                   vbCritical);
            return;
        }
        vaciar.push_back(i);
    }
    if (!cerrarYBloquear())
        return;

    cmdIniciar->setEnabled(false);
    lblAguarde->setVisible(true);
    CarpetaRespaldo = Clock::now().toString(QStringLiteral("yyyy MM dd-HH mm ss"));
    PB1->setVisible(true);
    repintar();
    // The backup is written into a hidden folder beside its final one, which
    // it becomes only when every copy is on disk and checked: a backup that
    // fails or is cut off never shows as one.
    const QString destino = QDir(raiz).filePath(CarpetaRespaldo);
    const QString enCurso = QDir(raiz).filePath(u'.' + CarpetaRespaldo + QStringLiteral(".tmp"));
    const QString datos = carpetaDatos();
    if (QFileInfo::exists(destino)) {
        concluir(QStringLiteral("La carpeta %1 ya existe.").arg(nativo(destino)), vbCritical);
        return;
    }
    bool sinConfirmar = false;
    int actual = -1;
    FileLock enEscritura;
    try {
        quitarRespaldosInterrumpidos(raiz);
        if (::mkdir(QFile::encodeName(enCurso).constData(), 0777) != 0)
            throw CopiaBases::ErrorCopia(ErrorDeArchivo(errno, destino).Number(), false, destino, CausaDeSistema(errno));
        // held while the backup writes into it: not a leftover for another backup
        enEscritura.tryLock(enCurso, FileLock::Mode::Exclusive);
        // The integrity checks of all the databases run in worker threads
        // while the files are copied; the window keeps painting meanwhile, its
        // bar following the copies and the checks together, full only when
        // the last of them is done.
        PB1->setRange(0, kPasosBarra);
        PB1->setValue(0);
        const CopiaBases::Lote* avance = nullptr;
        CopiaBases::Lote lote([&] {
            if (avance)
                PB1->setValue(std::max(PB1->value(), int(avance->hecho() * kPasosBarra)));
            repintar();
        });
        avance = &lote;
        for (int i = 0; i < 5; ++i) {
            if (chkRespaldar[i]->Value() != vbChecked)
                continue;
            actual = i;
            const QString vivo = CopiaBases::archivoEn(datos, Archivo(i));
            CopiaBases::limpiarCompaneros(vivo);
            lote.verificar(vivo);
        }
        for (int i = 0; i < 5; ++i) {
            if (chkRespaldar[i]->Value() != vbChecked)
                continue;
            actual = i;
            lote.copiar(CopiaBases::archivoEn(datos, Archivo(i)), QDir(enCurso).filePath(Archivo(i)));
        }
        actual = -1;
        lote.colocar();
        PB1->setValue(kPasosBarra);
        sinConfirmar = !CopiaBases::colocar(enCurso, destino, true);
    } catch (const RuntimeError& e) {
        borrarCarpeta(enCurso);
        const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e);
        if (actual < 0 && copia)
            actual = indiceDe(copia->archivo());
        QString texto = actual >= 0 ? QStringLiteral("No se pudo respaldar la base de datos de %1 (%2).\n").arg(kNombreBase[actual], Archivo(actual))
                                    : QStringLiteral("No se pudo guardar el respaldo.\n");
        texto += detalle(e, QStringLiteral("El archivo"), destino);
        texto += QStringLiteral("\nEl respaldo está incompleto y no se guardó. No se vació ninguna base de datos.");
        concluir(texto, vbCritical);
        return;
    }
    if (sinConfirmar) {
        concluir(QStringLiteral("El respaldo se guardó en %1, pero el disco no confirmó que quedara guardado.\n"
                                "No se vació ninguna base de datos.")
                     .arg(nativo(destino)),
                 vbExclamation);
        return;
    }

    // Emptying, only now that the backup holds every database it empties.
    if (!vaciar.empty()) {
        CopiaBases::Reemplazos vaciado([this] { repintar(); });
        int vaciando = vaciar.front();
        try {
            for (int i : vaciar) {
                vaciando = i;
                vaciado.preparar(CopiaBases::archivoEn(carpetaVacio(), Archivo(i)), CopiaBases::archivoEn(datos, Archivo(i)), Archivo(i));
            }
            vaciado.colocar();
        } catch (const RuntimeError& e) {
            if (const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e))
                vaciando = indiceDe(copia->archivo());  // none: the joint step of the replacement
            QStringList vaciadas;
            for (const QString& v : vaciado.colocados())
                vaciadas << kNombreBase[indiceDe(v)];
            const QString cual = vaciando >= 0 ? QStringLiteral("no se pudo vaciar la base de datos de %1 (%2)").arg(kNombreBase[vaciando], Archivo(vaciando))
                                               : QStringLiteral("no se pudieron vaciar las bases de datos");
            concluir(QStringLiteral("El respaldo se guardó en %1, pero %2.\n%3\n%4")
                         .arg(nativo(destino), cual, detalle(e, QStringLiteral("La plantilla"), datos),
                              vaciadas.isEmpty() ? QStringLiteral("No se vació ninguna base de datos.")
                                                 : QStringLiteral("Se vaciaron: %1.").arg(vaciadas.join(QLatin1String(", ")))),
                     vbCritical);
            return;
        }
        sinConfirmar = vaciado.sinConfirmar();
    }
    for (CheckBox* c : chkVaciar)
        c->setValue(vbUnchecked);
    if (sinConfirmar)
        concluir(QStringLiteral("El respaldo se realizó, pero el disco no confirmó que las bases de datos vaciadas quedaran guardadas."),
                 vbExclamation);
    else
        concluir(QStringLiteral("El respaldo se realizó con éxito."), vbInformation);
}

void frmRespaldo::lstRecuperar_Click()
{
    QListWidgetItem* it = lstRecuperar->currentItem();
    if (!it)
        return;
    const QString carpeta = QDir(txtRutaRecuperar->Text()).filePath(it->text());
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
    CursorOcupado ocupado;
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
    for (int i : {0, 1, 2, 4, 3})
        if (chkRecuperar[i]->Enabled() && chkRecuperar[i]->Value() == vbChecked)
            elegidas.push_back(i);

    auto fallo = [&](int i, const QString& detalle, const QStringList& recuperadas) {
        QString texto = i >= 0 ? QStringLiteral("No se pudo recuperar la base de datos de %1 (%2).\n%3").arg(kNombreBase[i], Archivo(i), detalle)
                               : QStringLiteral("No se pudieron recuperar los datos.\n%1").arg(detalle);
        texto += recuperadas.isEmpty() ? QStringLiteral("\nNo se reemplazó ninguna base de datos.")
                                       : QStringLiteral("\nSe recuperaron: %1.").arg(recuperadas.join(QLatin1String(", ")));
        return texto;
    };
    // Every file is there and of the kind it replaces before anything is touched.
    for (int i : elegidas) {
        const QString origen = CopiaBases::archivoEn(respaldo, Archivo(i));
        QString falla;
        if (!QFileInfo(origen).isFile())
            falla = QStringLiteral("El archivo %1 no se encuentra.").arg(nativo(origen));
        else if (const QString tipo = CopiaBases::comprobarTipo(origen, Archivo(i)); !tipo.isEmpty())
            falla = QStringLiteral("El archivo %1 %2.").arg(nativo(origen), tipo);
        if (!falla.isEmpty()) {
            MsgBox(fallo(i, falla, {}), vbCritical);
            return;
        }
    }
    if (!cerrarYBloquear())
        return;

    cmdIniciarRecuperar->setEnabled(false);
    lblAguarde1->setVisible(true);
    PB2->setVisible(true);
    PB2->setRange(0, 5);
    repintar();
    const QString datos = carpetaDatos();
    // A data folder that was lost is made again: a restore is how the shop
    // gets its data back then.
    if (const int e = crearCarpeta(datos); e != 0) {
        concluir(fallo(-1, QStringLiteral("No se pudo crear la carpeta %1: %2.").arg(nativo(datos), CausaDeSistema(e)), {}), vbCritical);
        return;
    }
    // Each copy is made beside its live file and checked (integrity, then
    // opened and read by the data store) before the first live file is
    // replaced; the live files stay as they are until then.
    CopiaBases::Reemplazos reemplazos([this] { repintar(); });
    int actual = elegidas.front();
    try {
        int paso = 0;
        for (int i : {0, 1, 2, 4, 3}) {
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
        reemplazos.colocar();
    } catch (const RuntimeError& e) {
        QStringList recuperadas;
        for (const QString& v : reemplazos.colocados())
            recuperadas << kNombreBase[indiceDe(v)];
        if (const auto* copia = dynamic_cast<const CopiaBases::ErrorCopia*>(&e))
            actual = indiceDe(copia->archivo());  // none: the joint step of the replacement
        concluir(fallo(actual, detalle(e, QStringLiteral("El archivo"), datos), recuperadas), vbCritical);
        return;
    }
    if (reemplazos.sinConfirmar())
        concluir(QStringLiteral("Los datos se han restaurado, pero el disco no confirmó que quedaran guardados."), vbExclamation);
    else
        concluir(QStringLiteral("Los datos se han restaurado correctamente."), vbInformation);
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

#include "invoice_designer/frmFactura.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>

#include "data/frmBases.h"
#include "invoice_designer/ImpresionFactura.h"
#include "invoice_designer/frmFacturaAdmin.h"
#include "invoice_designer/frmFacturaEtiqueta.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Clock.h"
#include "platform/system/Errores.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Windows1252.h"
#include "platform/print/Printer.h"
#include "ui/AvisoImpresion.h"
#include "ui/Controles.h"
#include "ui/Impresoras.h"

namespace {

const QString kFiltroFacturas = QStringLiteral("Facturas Orvantis|*.ovf");
const QString kFiltroImagenes = QStringLiteral("Todas las imágenes|*.jpg;*.jpeg;*.bmp;*.gif");

// Where the layout dialogs start: the "facturas" folder, or the program
// folder when that one is missing (a dialog given a folder that does not
// exist would offer its name as the file name).
QString carpetaDialogos()
{
    const QString carpeta = CarpetaFacturas();
    return QFileInfo(carpeta).isDir() ? carpeta : ProgramFolder::path();
}

// Horizontal alignment of a custom label: 0 left, 1 right, 2 centred.
Qt::Alignment alineacionQt(int a)
{
    switch (a) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

frmFactura::frmFactura()
{
    PosicionCursor = [] { return QCursor::pos(); };
    CrearControles();
}

frmFactura::~frmFactura() = default;

void frmFactura::CrearControles()
{
    setCaption(QStringLiteral("Orvantis Corvo 2.9 - Diseñador de facturas"));
    setKeyPreview(true);
    setClientSize(10875, 7590);
    setFixedSize(size());

    // The printer list is never seen.
    txtImgLogo = new TextBox(this);
    txtImgLogo->setVisible(false);

    frBotones = Crear<Frame>(this, "frBotones", 30, 0, 10815, 870);
    struct BotonBarra { BotonOrv** boton; const char* nombre; QString texto; int left, top; };
    const BotonBarra botones[] = {
        {&cmdAbrir, "cmdAbrir", QStringLiteral("Abrir factura"), 120, 180},
        {&cmdGuardar, "cmdGuardar", QStringLiteral("Guardar factura"), 120, 570},
        {&cmdSelImagen, "cmdSelImagen", QStringLiteral("Seleccionar imágen"), 2280, 180},
        {&cmdSelFondo, "cmdSelFondo", QStringLiteral("Fondo de prueba"), 2280, 570},
        {&cmdInsEtiqueta, "cmdInsEtiqueta", QStringLiteral("Insertar etiqueta"), 4440, 180},
        {&cmdAdminCampos, "cmdAdminCampos", QStringLiteral("Administrar campos"), 4440, 570},
        {&cmdImprimir, "cmdImprimir", QStringLiteral("Imprimir prueba"), 6600, 180},
    };
    for (const BotonBarra& b : botones)
        *b.boton = Boton(frBotones, b.nombre, b.texto, b.left, b.top, 1935);
    Conectar(cmdAbrir, &BotonOrv::Click, this, [this] { cmdAbrir_Click(); });
    Conectar(cmdGuardar, &BotonOrv::Click, this, [this] { cmdGuardar_Click(); });
    Conectar(cmdSelImagen, &BotonOrv::Click, this, [this] { cmdSelImagen_Click(); });
    Conectar(cmdSelFondo, &BotonOrv::Click, this, [this] { cmdSelFondo_Click(); });
    Conectar(cmdInsEtiqueta, &BotonOrv::Click, this, [this] { cmdInsEtiqueta_Click(); });
    Conectar(cmdAdminCampos, &BotonOrv::Click, this, [this] { cmdAdminCampos_Click(); });
    Conectar(cmdImprimir, &BotonOrv::Click, this, [this] { cmdImprimir_Click(); });

    lblAyuda = Etiqueta(frBotones, "lblAyuda", QStringLiteral("Arrastre y coloque donde desee las etiquetas y campos"),
                        6600, 570, 4150, 270);
    // "1/2 A4": a "1" over a short line over a "2".
    lblTamano = new Label(frBotones);
    lblTamano->setTextFormat(Qt::RichText);
    lblTamano->setText(QStringLiteral(
        "<table cellspacing=0 cellpadding=0><tr><td valign=middle>Tamaño de la hoja:&nbsp;</td>"
        "<td align=center><span style='text-decoration:underline'>&nbsp;1&nbsp;</span><br>2</td>"
        "<td valign=middle>&nbsp;A4</td></tr></table>"));
    lblTamano->Move(8640, 60, 2100, 480);
    lblTamano->setBackStyle(0);

    frFactura = Crear<Frame>(this, "frFactura", 30, 840, 10815, 6720);
    // A grey drop shadow and a thin dark border behind the white page.
    auto fondo = [this](const QColor& color, QRect px) {
        auto* w = new QWidget(frFactura);
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, color);
        w->setPalette(pal);
        w->setGeometry(px);
        return w;
    };
    const QRect hoja(TwipsToPx(180), TwipsToPx(270), TwipsToPx(kAnchoHoja), TwipsToPx(kAltoHoja));
    picSombra = fondo(QColor(128, 128, 128), hoja.translated(5, 5));
    fondo(QColor(64, 64, 64), hoja.adjusted(-1, -1, 1, 1));
    picFactura = Crear<PictureBox>(frFactura, "picFactura", 180, 270, kAnchoHoja, kAltoHoja);
    picFactura->setBackColor(QColor(255, 255, 255));
    picFactura->setBorderStyle(0);

    const auto& campos = CamposFactura();
    for (int i = 0; i < kCamposFactura; ++i) {
        Label* l = new Label(picFactura, campos[i].titulo);
        l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(campos[i].clave));
        l->setAlignment(2);
        l->setBackColor(campos[i].fondo);
        l->setBorderStyle(1);
        lblCampos[i] = l;
    }
    imgLogo = new Image(picFactura);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setStretch(true);
    for (int k = 0; k < kEtiquetasPers; ++k) {
        Label* l = new Label(picFactura);
        l->setObjectName(QStringLiteral("lblPers(%1)").arg(k));
        l->setBackColor(QColor(192, 192, 255));
        lblPers[k] = l;
    }

    // Every item answers the same four gestures.
    for (int item = 0; item < kItems; ++item) {
        QWidget* w = ControlDe(item);
        auto down = [this, item](int button, int, int, int) { Item_MouseDown(item, button); };
        auto move = [this, item](int, int, int, int) { Item_MouseMove(item); };
        auto up = [this, item](int button, int, int, int) { Item_MouseUp(item, button); };
        auto dbl = [this, item] { Item_DblClick(item); };
        if (auto* l = qobject_cast<Label*>(w)) {
            Conectar(l, &Label::MouseDown, this, down);
            Conectar(l, &Label::MouseMove, this, move);
            Conectar(l, &Label::MouseUp, this, up);
            Conectar(l, &Label::DblClick, this, dbl);
        } else if (auto* img = qobject_cast<Image*>(w)) {
            Conectar(img, &Image::MouseDown, this, down);
            Conectar(img, &Image::MouseMove, this, move);
            Conectar(img, &Image::MouseUp, this, up);
            Conectar(img, &Image::DblClick, this, dbl);
        }
    }

    Diseno = DisenoFactura::Inicial();
    MostrarTodo();
}

// ---- items -------------------------------------------------------------------

QString frmFactura::ClaveArrastre(int item)
{
    if (item < kCamposFactura)
        return QString::fromLatin1(CamposFactura()[item].clave);
    if (item == kItemLogo)
        return QStringLiteral("Logo");
    return ClavePers(item - kPrimerPers);
}

QWidget* frmFactura::ControlDe(int item) const
{
    if (item < kCamposFactura)
        return lblCampos[item];
    if (item == kItemLogo)
        return imgLogo;
    return lblPers[item - kPrimerPers];
}

bool* frmFactura::VisibleDe(int item)
{
    if (item < kCamposFactura) return &Diseno.campos[item].visible;
    if (item == kItemLogo) return &Diseno.logo.visible;
    return &Diseno.pers[item - kPrimerPers].visible;
}

double* frmFactura::LeftDe(int item)
{
    if (item < kCamposFactura) return &Diseno.campos[item].left;
    if (item == kItemLogo) return &Diseno.logo.left;
    return &Diseno.pers[item - kPrimerPers].left;
}

double* frmFactura::TopDe(int item)
{
    if (item < kCamposFactura) return &Diseno.campos[item].top;
    if (item == kItemLogo) return &Diseno.logo.top;
    return &Diseno.pers[item - kPrimerPers].top;
}

double frmFactura::AnchoDe(int item) const
{
    if (item < kCamposFactura) return CamposFactura()[item].width;
    if (item == kItemLogo) return kAnchoLogo;
    return Diseno.pers[item - kPrimerPers].width;
}

double frmFactura::AltoDe(int item) const { return item == kItemLogo ? kAltoLogo : kAltoEtiqueta; }

void frmFactura::MostrarItem(int item)
{
    QWidget* w = ControlDe(item);
    w->setGeometry(TwipsToPx(*LeftDe(item)), TwipsToPx(*TopDe(item)), qMax(1, TwipsToPx(AnchoDe(item))),
                   TwipsToPx(AltoDe(item)));
    if (item == kItemLogo) {
        // the picture where the print puts it in the box (drawn again only
        // for another picture: a drag redraws the item at every move)
        const QImage& imagen = Diseno.imagenLogo.isNull() ? LogoIncorporado() : Diseno.imagenLogo;
        if (imagen.cacheKey() != m_logoMostrado) {
            m_logoMostrado = imagen.cacheKey();
            QPixmap caja(w->size());
            caja.fill(Qt::transparent);
            QPainter p(&caja);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF donde = CajaImagenLogo(imagen.size());
            p.drawImage(QRectF(donde.topLeft() / 15, donde.size() / 15), imagen);
            p.end();
            imgLogo->setPicture(caja);
        }
    } else if (item >= kPrimerPers) {
        const EtiquetaPers& e = Diseno.pers[item - kPrimerPers];
        Label* l = lblPers[item - kPrimerPers];
        l->setCaption(e.texto);
        QFont f = l->font();
        f.setBold(e.negrita);
        f.setItalic(e.cursiva);
        f.setStrikeOut(e.tachado);
        f.setUnderline(e.subrayado);
        l->QWidget::setFont(f);
        l->QLabel::setAlignment(alineacionQt(e.alineacion));
    }
    w->setVisible(*VisibleDe(item));
}

void frmFactura::MostrarTodo()
{
    for (int item = 0; item < kItems; ++item)
        MostrarItem(item);
    for (const int item : Diseno.orden)
        ControlDe(item)->raise();
    txtImgLogo->setText(Diseno.rutaLogo);
}

void frmFactura::AlFrente(int item)
{
    Diseno.AlFrente(item);
    ControlDe(item)->raise();
}

void frmFactura::Item_MouseDown(int item, int button)
{
    if (button != vbLeftButton)
        return;
    AlFrente(item);
    CampoArrastrado = ClaveArrastre(item);
}

void frmFactura::Item_MouseMove(int item)
{
    // A move on any custom label carries the custom label being dragged.
    int mover = -1;
    if (item >= kPrimerPers) {
        for (int k = 0; k < kEtiquetasPers; ++k)
            if (CampoArrastrado == ClavePers(k))
                mover = kPrimerPers + k;
    } else if (CampoArrastrado == ClaveArrastre(item)) {
        mover = item;
    }
    if (mover < 0)
        return;
    // The item's place follows from the cursor alone, 15 twips a pixel.
    const QPoint p = PosicionCursor();
    const double top = double(p.y()) * 15 - Top() - frFactura->Top() - picFactura->Top() - 360;
    const double left = double(p.x()) * 15 - Left() - frFactura->Left() - picFactura->Left() - 60;
    *TopDe(mover) = static_cast<float>(top);
    *LeftDe(mover) = static_cast<float>(left);
    MostrarItem(mover);
}

void frmFactura::Item_MouseUp(int item, int button)
{
    if (button != vbLeftButton)
        return;
    CampoArrastrado.clear();
    // Pulled back inside the page.
    double& top = *TopDe(item);
    double& left = *LeftDe(item);
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    const float abajo = static_cast<float>(kAltoHoja - AltoDe(item));
    const float derecha = static_cast<float>(kAnchoHoja - AnchoDe(item));
    if (abajo < top) top = abajo;
    if (derecha < left) left = derecha;
    MostrarItem(item);
}

void frmFactura::Item_DblClick(int item)
{
    // The toolkit turns the second press of a double-click into a press of
    // its own; no drag may outlive the question below.
    CampoArrastrado.clear();
    QString pregunta;
    if (item < kCamposFactura)
        pregunta = QStringLiteral("Desea ocultar el campo seleccionado?");
    else if (item == kItemLogo)
        pregunta = QStringLiteral("Desea ocultar el logotipo de la empresa?");
    else
        pregunta = QStringLiteral("Desea eliminar la etiqueta?");
    if (MsgBox(pregunta, vbYesNo | vbQuestion | vbDefaultButton1) != vbYes)
        return;
    *VisibleDe(item) = false;
    MostrarItem(item);
}

// ---- load and keys -------------------------------------------------------------

void frmFactura::Form_Load()
{
    CenterOnScreen();
    QString& nombre = NombreImpresoraDe(QStringLiteral("frmFactura"));
    ::CargarImpresoras(ImpTick, TipoImpresora::Ticket, nombre);
    NombreImpresora = nombre;

    const QString ruta = frmBases::instance().camFacRutaFactura.Text();
    if (ruta.isEmpty())
        return;
    // stacked as its ticket prints it (what was saved last, in this session)
    if (const std::optional<OrdenItems> orden = OrdenRecordado(ruta))
        Diseno.orden = *orden;
    // A current layout that cannot be read is told as the open command tells
    // it; the window opens with what could be read and the stored path stays.
    try {
        CargarFactura(ruta);
    } catch (const ErrorLecturaFactura& e) {
        MsgBox(MensajeErrorFactura(e), IconoErrorFactura(e));
        return;
    }
    RecordarFacturaActual(ruta, Diseno);
}

void frmFactura::Form_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode == vbKeyEscape) {
        keyCode = 0;
        Unload();
    }
}

// ---- layout files --------------------------------------------------------------

void frmFactura::CargarFactura(const QString& ruta)
{
    DisenoFactura leido = Diseno;
    try {
        LeerArchivoFactura(ruta, leido);
    } catch (...) {
        Diseno = leido;
        MostrarTodo();
        throw;
    }
    Diseno = leido;
    MostrarTodo();
}

void frmFactura::cmdAbrir_Click()
{
    CD1.DialogTitle = QStringLiteral("Abrir factura...");
    CD1.InitDir = carpetaDialogos();
    CD1.Filter = kFiltroFacturas;
    CD1.FileName.clear();
    CD1.ShowOpen(this);
    const QString ruta = CD1.FileName;
    if (ruta.isEmpty())
        return;
    try {
        CargarFactura(ruta);
    } catch (const ErrorLecturaFactura& e) {
        MsgBox(MensajeErrorFactura(e), IconoErrorFactura(e));
        return;
    }
    frmBases& b = frmBases::instance();
    b.camFacRutaFactura.setText(ruta);
    RecordarFacturaActual(ruta, Diseno);
}

void frmFactura::cmdGuardar_Click()
{
    QString ruta;
    for (;;) {
        CD1.DialogTitle = QStringLiteral("Guardar factura...");
        CD1.InitDir = carpetaDialogos();
        CD1.Filter = kFiltroFacturas;
        CD1.FileName.clear();
        CD1.ShowSave(this);
        ruta = CD1.FileName;
        // "Abrir factura" lists the layouts by their extension
        if (!ruta.isEmpty() && !ruta.endsWith(QLatin1String(".ovf"), Qt::CaseInsensitive))
            ruta += QStringLiteral(".ovf");
        if (!ruta.isEmpty() && QFileInfo::exists(ruta)
            && MsgBox(u'"' + ruta + QStringLiteral("\" ya existe.\n\nDesea reemplazarlo?"), vbYesNo | vbDefaultButton1)
                   == vbNo)
            continue;
        break;
    }
    if (ruta.isEmpty())
        return;
    try {
        GuardarArchivoFactura(ruta, Diseno, Clock::now());
    } catch (const RuntimeError& e) {
        if (e.Number() == ErrNum::FileAccess || e.Number() == ErrNum::PathNotFound)
            MsgBox(QStringLiteral("No es posible continuar.\nAsegúrese de que el archivo no está abierto ni protegido contra escritura."),
                   vbCritical);
        else
            MsgBox(e.Description(), e.Number() == ErrNum::WriteUnconfirmed ? vbExclamation : vbCritical);
        // an unconfirmed file is in place, whole: it is the layout now
        if (e.Number() != ErrNum::WriteUnconfirmed)
            return;
    }
    try {
        frmBases::instance().camFacRutaFactura.setText(ruta);
    } catch (const RuntimeError& e) {
        MsgBox(QStringLiteral("El diseño se guardó en %1, pero no quedó como el diseño actual.\n%2")
                   .arg(QDir::toNativeSeparators(ruta), e.Description()),
               vbCritical);
        return;
    }
    RecordarFacturaActual(ruta, Diseno);
}

// ---- pictures ------------------------------------------------------------------

// Asks for a picture file and reads it; a null picture when none was chosen
// or the file is not a picture (said to the user).
QImage frmFactura::ElegirImagen(const QString& titulo, QString& ruta)
{
    CD1.DialogTitle = titulo;
    CD1.InitDir.clear();
    CD1.Filter = kFiltroImagenes;
    CD1.FileName.clear();
    CD1.ShowOpen(this);
    ruta = CD1.FileName;
    if (ruta.isEmpty())
        return QImage();
    try {
        return LeerImagenLogo(ruta);
    } catch (const ErrorLecturaFactura& e) {
        if (e.tipo == ErrorLecturaFactura::ImagenNoValida)
            MsgBox(QStringLiteral("La imagen seleccionada no es válida."), vbCritical);
        return QImage();
    }
}

void frmFactura::cmdSelImagen_Click()
{
    QString ruta;
    const QImage imagen = ElegirImagen(QStringLiteral("Seleccione una imagen (160 x 90) pixels"), ruta);
    if (imagen.isNull())
        return;
    // the layout file keeps the path: it must be able to hold it
    if (const QString fuera = outsideWindows1252(ruta); !fuera.isEmpty()) {
        MsgBox(MensajeRutaLogoNoCabe(ruta, fuera), vbInformation);
        return;
    }
    Diseno.imagenLogo = imagen;
    Diseno.rutaLogo = ruta;
    Diseno.logo.visible = true;
    txtImgLogo->setText(ruta);
    MostrarItem(kItemLogo);
}

void frmFactura::cmdSelFondo_Click()
{
    QString ruta;
    const QImage imagen = ElegirImagen(QStringLiteral("Seleccione una imagen de fondo para prueba..."), ruta);
    if (!imagen.isNull())
        picFactura->setPicture(QPixmap::fromImage(imagen));
}

// ---- dialogs and printing ------------------------------------------------------

namespace {
// A dialog of the designer: made afresh, shown modally, discarded when it closes.
template <class Dialogo>
void mostrarDialogo(frmFactura& owner)
{
    QPointer<Dialogo> dlg = new Dialogo(owner);
    dlg->Load();
    if (dlg && !dlg->isUnloaded())
        dlg->ShowModal(&owner);
    if (dlg && !dlg->isUnloaded())
        dlg->Unload();
}
}  // namespace

void frmFactura::cmdInsEtiqueta_Click() { mostrarDialogo<frmFacturaEtiqueta>(*this); }

void frmFactura::cmdAdminCampos_Click() { mostrarDialogo<frmFacturaAdmin>(*this); }

void frmFactura::cmdImprimir_Click()
{
    // (a list the server has not given yet is asked for by the print, within its limit)
    if (ImpTick.nombres.isEmpty() && PrintersKnown()) {
        MsgBox(QStringLiteral("No es posible imprimir la factura. No hay impresoras instaladas."), vbInformation);
        return;
    }
    try {
        ImprimirPrueba(Diseno);
    } catch (const RuntimeError& e) {
        if (!AvisarTrabajoNoEntregado(e, QStringLiteral("la página de prueba")))
            MsgBox(QStringLiteral("Ha ocurrido un error en la impresión."), vbInformation);
    }
}

QString CarpetaFacturas() { return ProgramFolder::path() + QStringLiteral("/facturas"); }

bool CrearCarpetaFacturas()
{
    const QString carpeta = CarpetaFacturas();
    if (!QFileInfo(carpeta).isDir())
        QDir().mkpath(carpeta);
    return QFileInfo(carpeta).isDir();
}

void MostrarDisenadorFacturas(QWidget* owner)
{
    frmFactura::instance().ShowModal(owner);
    frmFactura::unloadInstance();
}

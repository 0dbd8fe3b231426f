// The article window: its controls, loading, keys, closing, layout, the
// search panel, the quick category panel and printing. The list and the
// editor are in frmArticulos_datos.cpp.
#include "articles/frmArticulos.h"
#include "button/Picture.h"

#include "core/ArticulosCalculo.h"
#include "articles/ListadoArticulos.h"
#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/print/Printer.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"
#include "ui/Controles.h"
#include "ui/Impresoras.h"
#include "ui/ListadoImpreso.h"
#include "ui/PanelBusqueda.h"
#include "ui/Ventanas.h"
#include "ui/CamposObligatorios.h"

#include <QMdiSubWindow>

namespace {

const QColor kBlanco(255, 255, 255);
const QColor kCaraBoton(212, 208, 200);   // button face (&H8000000F)

// Gives a button of the bar its 16 x 16 picture (resources/articulos).
BotonOrv* conDibujo(BotonOrv* b, const char* dibujo)
{
    const QImage img(QStringLiteral(":/articulos/%1.png").arg(QString::fromLatin1(dibujo)));
    if (!img.isNull()) {
        b->setPictureSize(BotonOrv::PicSmall);
        b->setPicture(Picture::fromImage(img));
    }
    return b;
}

// A size step of the layout: a negative size ends the layout.
int medida(int twips)
{
    if (twips < 0)
        throw Error(ErrNum::InvalidPropertyValue);
    return twips;
}

}  // namespace

// The buttons' pictures are compiled into the resource library.
static void cargarDibujos() { Q_INIT_RESOURCE(articulos); }

frmArticulos::frmArticulos()
{
    cargarDibujos();
    setMdiChild(true);
    setKeyPreview(true);
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setClientSize(11880, 6000);
    crearControles();
    conectarEventos();
    // Narrower, the button bar would be cut at both ends and the editor's
    // boxes by their frames; lower, the list would show fewer than three rows.
    setMinimumClientSize(picControles->Width() + 2 * 60 + 160,
                         frArticulos->Top() + 1500 + frControles->Height() + 60);
}

frmArticulos::~frmArticulos() = default;

bool frmArticulos::IngresoEnCurso() const
{
    return !cmdNuevo->Enabled();
}

void frmArticulos::estiloEntrada(TextBox* caja)
{
    caja->setEntryColors(true);
    caja->setBackColor(kBlanco);
}

void frmArticulos::crearControles()
{
    // Title band.
    std::tie(CoolTitulo, picTitulo, lblTitulo) = BandaTitulo(this, 30, 30, 11820, 11700, 6000);
    CoolTitulo->setFocusPolicy(Qt::StrongFocus);

    // Article list and the hidden list of installed printers.
    frArticulos = Crear<Frame>(this, "frArticulos", 30, 280, 11820, 1820);
    LVArticulos = new ListView(frArticulos);
    LVArticulos->setObjectName(QStringLiteral("LVArticulos"));
    LVArticulos->Move(60, 150, 11700, 1620);
    LVArticulos->setFontName(QStringLiteral("Tahoma"));
    LVArticulos->setFullRowSelect(true);
    LVArticulos->setHideSelection(false);
    {
        ColumnHeadersCollection& c = LVArticulos->ColumnHeaders();
        c.Add(QStringLiteral("Código"), 1350, lvwColumnLeft);
        c.Add(QStringLiteral("Artículo"), 2350, lvwColumnLeft);
        c.Add(QStringLiteral("Stock"), 800, lvwColumnRight);
        c.Add(QStringLiteral("P. Compra"), 1200, lvwColumnRight);
        c.Add(QStringLiteral("Subtotal"), 1200, lvwColumnRight);
        c.Add(QStringLiteral("I.V.A."), 1200, lvwColumnRight);
        c.Add(QStringLiteral("P. Venta"), 1200, lvwColumnRight);
        c.Add(QStringLiteral("id"), 0, lvwColumnLeft);
        c.Add(QStringLiteral("idCat"), 0, lvwColumnLeft);
    }
    LVArticulos->setSorted(true);
    LVArticulos->setSortKey(0);
    LVArticulos->setSortOrder(lvwAscending);

    // Editor, etched line and button bar.
    frControles = Crear<Frame>(this, "frControles", 30, 2040, 11820, 2775);
    frIzquierda = Crear<Frame>(frControles, "frIzquierda", 135, 120, 5710, 2145);
    frDerecha = Crear<Frame>(frControles, "frDerecha", 5975, 120, 5710, 2145);

    const int xl = 150, xb = 1380, wb = 4150, h = 285;
    const int fila[] = {180, 510, 840, 1170, 1500, 1830};
    lblCodigo = Etiqueta(frIzquierda, "lblCodigo", QStringLiteral("Códig&o"), xl, fila[0] + 30, 1200);
    txtCodigo = Crear<TextBox>(frIzquierda, "txtCodigo", xb, fila[0], 2000, h);
    lblCodBarras1 = Etiqueta(frIzquierda, "lblCodBarras1", QStringLiteral("Cod. &Barras"), xl, fila[1] + 30, 1200);
    txtCodBarras1 = Crear<TextBox>(frIzquierda, "txtCodBarras1", xb, fila[1], 2000, h);
    lblNombre = Etiqueta(frIzquierda, "lblNombre", QStringLiteral("&Nombre"), xl, fila[2] + 30, 1200);
    txtNombre = Crear<TextBox>(frIzquierda, "txtNombre", xb, fila[2], wb, h);
    lblDescripcion = Etiqueta(frIzquierda, "lblDescripcion", QStringLiteral("&Descripción"), xl, fila[3] + 30, 1200);
    txtDescripcion = Crear<TextBox>(frIzquierda, "txtDescripcion", xb, fila[3], wb, h);
    lblUnidad = Etiqueta(frIzquierda, "lblUnidad", QStringLiteral("&Unidad"), xl, fila[4] + 30, 1200);
    txtUnidad = Crear<TextBox>(frIzquierda, "txtUnidad", xb, fila[4], 2000, h);
    lblCategoria = Etiqueta(frIzquierda, "lblCategoria", QStringLiteral("Categoría &1"), xl, fila[5] + 30, 1200);
    cboxCategoria = Crear<ComboBox>(frIzquierda, "cboxCategoria", xb, fila[5], wb, h + 30);
    txtIdCategoria = Crear<TextBox>(frIzquierda, "txtIdCategoria", 0, 0, 600, h);
    txtIdCategoria->setVisible(false);
    lblCategoria2 = Etiqueta(frIzquierda, "lblCategoria2", QStringLiteral("C&ategoría &2"), xl, fila[5] + 330, 1200);
    lblCategoria2->setVisible(false);
    cboxCategoria2 = Crear<ComboBox>(frIzquierda, "cboxCategoria2", xb, fila[5] + 300, wb, h + 30);
    cboxCategoria2->setVisible(false);
    txtIdCategoria2 = Crear<TextBox>(frIzquierda, "txtIdCategoria2", 0, 0, 600, h);
    txtIdCategoria2->setVisible(false);

    lblPCompra = Etiqueta(frDerecha, "lblPCompra", QStringLiteral("P. &Compra"), xl, fila[0] + 30, 1200);
    txtPCompra = Crear<TextBox>(frDerecha, "txtPCompra", xb, fila[0], 1600, h);
    lblSubtotal = Etiqueta(frDerecha, "lblSubtotal", QStringLiteral("Sub&total"), xl, fila[1] + 30, 1200);
    txtSubtotal = Crear<TextBox>(frDerecha, "txtSubtotal", xb, fila[1], 1600, h);
    lblTipoIVA = Etiqueta(frDerecha, "lblTipoIVA", QStringLiteral("Tipo de &IVA"), xl, fila[2] + 30, 1200);
    cboxTipoIVA = Crear<ComboBox>(frDerecha, "cboxTipoIVA", xb, fila[2], wb, h + 30);
    txtIdTipoIVA = Crear<TextBox>(frDerecha, "txtIdTipoIVA", 0, 0, 600, h);
    txtIdTipoIVA->setVisible(false);
    lblPVenta = Etiqueta(frDerecha, "lblPVenta", QStringLiteral("P. Venta"), xl, fila[3] + 30, 1200);
    txtPVenta = Crear<TextBox>(frDerecha, "txtPVenta", xb, fila[3], 1600, h);
    lblProveedor = Etiqueta(frDerecha, "lblProveedor", QStringLiteral("&Proveedor"), xl, fila[4] + 30, 1200);
    cboxProveedor = Crear<ComboBox>(frDerecha, "cboxProveedor", xb, fila[4], wb, h + 30);
    txtIdProveedor = Crear<TextBox>(frDerecha, "txtIdProveedor", 0, 0, 600, h);
    txtIdProveedor->setVisible(false);
    lblStock = Etiqueta(frDerecha, "lblStock", QStringLiteral("&Stock"), xl, fila[5] + 30, 1200);
    txtStock = Crear<TextBox>(frDerecha, "txtStock", xb, fila[5], 1000, h);
    lblStockMin = Etiqueta(frDerecha, "lblStockMin", QStringLiteral("Stock &Mín."), 2700, fila[5] + 30, 1000);
    txtStockMin = Crear<TextBox>(frDerecha, "txtStockMin", 3700, fila[5], 1000, h);
    txtAux = Crear<TextBox>(frDerecha, "txtAux", 0, 0, 600, h);
    txtAux->setVisible(false);

    for (TextBox* t : {txtCodigo, txtCodBarras1, txtNombre, txtDescripcion, txtUnidad, txtStock, txtStockMin})
        estiloEntrada(t);
    for (TextBox* t : {txtPCompra, txtSubtotal, txtPVenta}) {
        t->setBackColor(kBlanco);
        t->setAlignment(1);
    }
    txtStock->setAlignment(1);
    txtStockMin->setAlignment(1);
    txtPVenta->setEnabled(false);
    for (ComboBox* c : {cboxCategoria, cboxTipoIVA, cboxProveedor}) {
        c->setEntryColors(true);
        c->setBackColor(kBlanco);
    }

    Line4 = new Line(frControles);
    Line4->setObjectName(QStringLiteral("Line4"));
    Line4->setBorderColor(kBlanco);
    Line4->setPoints(135, 2310, 11680, 2310);
    Line3 = new Line(frControles);
    Line3->setObjectName(QStringLiteral("Line3"));
    Line3->setBorderColor(QColor(0x80, 0x80, 0x80));
    Line3->setPoints(135, 2325, 11680, 2325);

    picControles = Crear<PictureBox>(frControles, "picControles", 135, 2400, 11535, 300);
    picControles->setBorderStyle(0);
    cmdNuevo = conDibujo(Boton(picControles, "cmdNuevo", QStringLiteral("Nuevo"), 0, 0), "nuevo");
    cmdGuardar = conDibujo(Boton(picControles, "cmdGuardar", QStringLiteral("Guardar"), 1320, 0), "guardar");
    cmdEliminar = conDibujo(Boton(picControles, "cmdEliminar", QStringLiteral("Eliminar"), 2640, 0), "eliminar");
    cmdActualizar = conDibujo(Boton(picControles, "cmdActualizar", QStringLiteral("Actualizar"), 3960, 0), "actualizar");
    cmdCancelar = conDibujo(Boton(picControles, "cmdCancelar", QStringLiteral("Cancelar"), 5280, 0), "cancelar");
    cmdBuscar = conDibujo(Boton(picControles, "cmdBuscar", QStringLiteral("Buscar"), 6600, 0), "buscar");
    cmdImprimir = conDibujo(Boton(picControles, "cmdImprimir", QStringLiteral("Imprimir"), 7920, 0), "imprimir");
    cboxFiltrarCategoria = Crear<ComboBox>(picControles, "cboxFiltrarCategoria", 9240, 0, 2295, 300);
    cboxFiltrarCategoria->setEntryColors(true);
    cboxFiltrarCategoria->setBackColor(kBlanco);
    txtIdCategoriaFiltro = Crear<TextBox>(picControles, "txtIdCategoriaFiltro", 0, 0, 600, 285);
    txtIdCategoriaFiltro->setVisible(false);

    // Search panel.
    m_busqueda = PanelBusqueda::Crear(this, frControles,
                                      {.lugar = {3600, 2340},
                                       .alto = 1575,
                                       .etiqueta = {240, 180},
                                       .texto = {240, 450, 2640},
                                       .marco = {3060, 120, 1455, 840},
                                       .criterios = {{"&Código", 150, 240, 1200}, {"&Artículo", 150, 510, 1200}},
                                       .buscar = {960, 1110},
                                       .cerrar = {2520, 1110}});
    m_busqueda.Repartir(*this);

    // Quick category panel.
    picNuevaCategoria = Crear<PictureBox>(this, "picNuevaCategoria", 4100, 2340, 3615, 1335);
    picNuevaCategoria->setBorderStyle(0);
    picNuevaCategoria->setBackColor(kCaraBoton);
    Shape2 = Crear<Shape>(picNuevaCategoria, "Shape2", 0, 0, 3615, 1335);
    Shape1 = Crear<Shape>(picNuevaCategoria, "Shape1", 30, 30, 3555, 1275);
    Shape1->setBorderColor(QColor(0x80, 0x80, 0x80));
    lblCatCodigo = Etiqueta(picNuevaCategoria, "lblCatCodigo", QStringLiteral("&Código"), 240, 210, 900);
    txtCatCodigo = Crear<TextBox>(picNuevaCategoria, "txtCatCodigo", 1140, 180, 795, 285);
    txtCatCodigo->setMaxLength(4);
    estiloEntrada(txtCatCodigo);
    lblCatCategoria = Etiqueta(picNuevaCategoria, "lblCatCategoria", QStringLiteral("C&ategoría"), 240, 540, 900);
    txtCatCategoria = Crear<TextBox>(picNuevaCategoria, "txtCatCategoria", 1140, 510, 2235, 285);
    txtCatCategoria->setMaxLength(50);
    estiloEntrada(txtCatCategoria);
    cmdCatGuardar = Boton(picNuevaCategoria, "cmdCatGuardar", QStringLiteral("Guardar"), 480, 900);
    cmdCatCancelar = Boton(picNuevaCategoria, "cmdCatCancelar", QStringLiteral("Cancelar"), 1920, 900);
    picNuevaCategoria->setVisible(false);

    // Tab order.
    QWidget* orden[] = {CoolTitulo, LVArticulos, txtCodigo, txtCodBarras1, txtNombre, txtDescripcion,
                        txtUnidad, cboxCategoria, cboxCategoria2, txtPCompra, txtSubtotal, cboxTipoIVA,
                        txtPVenta, cboxProveedor, txtStock, txtStockMin, cmdNuevo, cmdGuardar,
                        cmdEliminar, cmdActualizar, cmdCancelar, cmdBuscar, cmdImprimir, txtArtBuscar,
                        chkBuscarPor[0], chkBuscarPor[1], cmdBuscarArt, cmdCancelarArt,
                        cboxFiltrarCategoria, txtCatCodigo, txtCatCategoria, cmdCatGuardar, cmdCatCancelar};
    for (size_t i = 1; i < std::size(orden); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
    // Each label's access key goes to the field it names (the label stands
    // right before it in the designed order).
    const std::pair<Label*, QWidget*> acceso[] = {
        {lblCodigo, txtCodigo},       {lblCodBarras1, txtCodBarras1}, {lblNombre, txtNombre},
        {lblDescripcion, txtDescripcion}, {lblUnidad, txtUnidad},   {lblCategoria, cboxCategoria},
        {lblCategoria2, cboxCategoria2}, {lblPCompra, txtPCompra},  {lblSubtotal, txtSubtotal},
        {lblTipoIVA, cboxTipoIVA},    {lblProveedor, cboxProveedor}, {lblStock, txtStock},
        {lblStockMin, txtStockMin},   {lblCatCodigo, txtCatCodigo},
        {lblCatCategoria, txtCatCategoria},
    };
    for (const auto& [lbl, campo] : acceso)
        lbl->setBuddyControl(campo);
}

void frmArticulos::conectarEventos()
{
    auto clic = [this](BotonOrv* b, void (frmArticulos::*h)()) {
        Conectar(b, &BotonOrv::Click, this, [this, h] { (this->*h)(); });
    };
    clic(cmdNuevo, &frmArticulos::cmdNuevo_Click);
    clic(cmdGuardar, &frmArticulos::cmdGuardar_Click);
    clic(cmdEliminar, &frmArticulos::cmdEliminar_Click);
    clic(cmdActualizar, &frmArticulos::cmdActualizar_Click);
    clic(cmdCancelar, &frmArticulos::cmdCancelar_Click);
    clic(cmdBuscar, &frmArticulos::cmdBuscar_Click);
    clic(cmdImprimir, &frmArticulos::cmdImprimir_Click);
    clic(cmdCatGuardar, &frmArticulos::cmdCatGuardar_Click);
    clic(cmdCatCancelar, &frmArticulos::cmdCatCancelar_Click);

    // List.
    Conectar(LVArticulos, &ListView::ColumnClick, this, [this](int c) { LVArticulos_ColumnClick(c); });
    Conectar(LVArticulos, &ListView::ItemClick, this, [this](ListItem* it) { LVArticulos_ItemClick(it); });
    Conectar(LVArticulos, &ListView::KeyDown, this, [this](int k, int s) { LVArticulos_KeyDown(k, s); });

    // Combos: filter, lookups.
    Conectar(cboxFiltrarCategoria, &ComboBox::Click, this, [this] { cboxFiltrarCategoria_Click(); });
    Conectar(cboxCategoria, &ComboBox::Click, this, [this] { cboxCategoria_Click(); });
    Conectar(cboxTipoIVA, &ComboBox::Click, this, [this] { cboxTipoIVA_Click(); });
    Conectar(cboxProveedor, &ComboBox::Click, this, [this] { cboxProveedor_Click(); });
    for (ComboBox* c : {cboxCategoria, cboxTipoIVA, cboxProveedor}) {
        connect(c, &ComboBox::KeyDown, this, [this](int& k, int) {
            if (k == vbKeyReturn)
                SendTab();
        });
    }

    // Entry boxes: Enter moves on, the Enter character is dropped.
    auto enterTab = [this](TextBox* t) {
        connect(t, &TextBox::KeyDown, this, [this](int& k, int) {
            if (k == vbKeyReturn)
                SendTab();
        });
    };
    auto sinEnter = [this](TextBox* t) {
        connect(t, &TextBox::KeyPress, this, [](int& a) {
            if (a == vbKeyReturn)
                a = 0;
        });
    };
    for (TextBox* t : {txtCodigo, txtCodBarras1, txtNombre, txtDescripcion, txtUnidad, txtPCompra,
                       txtSubtotal, txtPVenta, txtStock, txtCatCodigo, txtCatCategoria})
        enterTab(t);
    for (TextBox* t : {txtCodigo, txtCodBarras1, txtNombre, txtDescripcion, txtUnidad, txtCatCategoria})
        sinEnter(t);
    connect(txtStockMin, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            cmdGuardar->SetFocus();
    });

    // Number boxes: only what keeps a number can be typed.
    for (TextBox* t : {txtPCompra, txtSubtotal}) {
        connect(t, &TextBox::KeyPress, this, [t](int& a) {
            if (!Articulos::PrecioAdmite(t->Text(), t->SelStart(), t->SelLength(), a))
                a = 0;
        });
        // Pasted text keeps its digits and first separator only.
        connect(t, &TextBox::Change, this, [t] {
            if (!t->hasFocus())
                return;
            const QString limpio = Articulos::FiltrarPrecio(t->Text());
            if (limpio != t->Text())
                t->setText(limpio);
        });
    }
    for (TextBox* t : {txtStock, txtStockMin, txtCatCodigo}) {
        connect(t, &TextBox::KeyPress, this, [](int& a) {
            if (!(a == vbKeyBack || (a >= '0' && a <= '9')))
                a = 0;
        });
    }

    Conectar(txtCodigo, &TextBox::LostFocus, this, [this] { txtCodigo_LostFocus(); });
    Conectar(txtPCompra, &TextBox::GotFocus, this, [this] { txtPCompra_GotFocus(); });
    Conectar(txtPCompra, &TextBox::LostFocus, this, [this] { txtPCompra_LostFocus(); });
    Conectar(txtSubtotal, &TextBox::GotFocus, this, [this] { txtSubtotal_GotFocus(); });
    Conectar(txtSubtotal, &TextBox::LostFocus, this, [this] { txtSubtotal_LostFocus(); });
    Conectar(txtStock, &TextBox::LostFocus, this, [this] { txtStock_LostFocus(); });
    Conectar(txtStockMin, &TextBox::LostFocus, this, [this] { txtStockMin_LostFocus(); });

    // Search panel.
    m_busqueda.Conectar(this, PosBusqueda, [this] { cmdBuscarArt_Click(); }, [this] { cmdCancelarArt_Click(); },
                        [this](int i) { chkBuscarPor_Click(i); });
}

// ---- loading, keys, closing --------------------------------------------------

void frmArticulos::Form_Load()
{
    CargarImpresoras();
    frArticulos->raise();
    CoolTitulo->setFocus(Qt::OtherFocusReason);
    setCaption(QString());
    lblTitulo->setCaption(QStringLiteral("Artículos"));
    picBuscarClientes->raise();
    picBuscarClientes->setBackColor(kCaraBoton);
    PosBusqueda = 1;
    LlenarFiltroCategorias();
    // Choosing "Todas las categorías" loads every article; a second load
    // with the same filter would give the same list, so it runs only when
    // the choice did not load.
    m_cargas = 0;
    cboxFiltrarCategoria->setListIndex(0);
    txtIdCategoriaFiltro->setText(QStringLiteral("0"));
    if (m_cargas == 0)
        CargarArticulos(0);
}

void frmArticulos::showEvent(QShowEvent* e)
{
    // The window has no caption bar of its own: its title is the band at the
    // top. In the main window it keeps a sizing border.
    if (QMdiSubWindow* sub = subWindow(); sub && !(sub->windowFlags() & Qt::CustomizeWindowHint))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    Form::showEvent(e);
}

void frmArticulos::Form_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode != vbKeyEscape)
        return;
    if (picBuscarClientes->Visible()) {
        cmdCancelarArt_Click();
    } else if (LVArticulos->ListItems().Count() >= 1 && !cmdNuevo->Enabled()) {
        cmdCancelar_Click();
        if (LVArticulos->Enabled())
            LVArticulos->SetFocus();
    } else if (picNuevaCategoria->Visible()) {
        cmdCatCancelar_Click();
    }
}

void frmArticulos::Form_QueryUnload(int& cancel, int unloadMode)
{
    if (unloadMode == vbFormMDIForm && !cmdNuevo->Enabled()) {
        if (MsgBox(QStringLiteral("Desea cerrar el programa sin completar el ingreso del artículo?"),
                   vbYesNo | vbQuestion | vbDefaultButton2) == vbNo)
            cancel = 1;
    }
}

void frmArticulos::Form_Unload(int& /*cancel*/)
{
    ActivarExportar(false);
}

void frmArticulos::Form_Resize()
{
    try {
        const int W = Width();
        const int H = Height();
        CoolTitulo->setWidth(medida(W - 160));
        picTitulo->setWidth(medida(CoolTitulo->Width() - 60));
        frArticulos->setWidth(medida(CoolTitulo->Width()));
        frArticulos->setHeight(medida(H - frArticulos->Top() - frControles->Height() - 60));
        LVArticulos->setWidth(medida(frArticulos->Width() - 120));
        LVArticulos->setHeight(medida(frArticulos->Height() - 200));
        LVArticulos->ColumnHeaders().Item(2)->setWidth(medida(W - 7420));
        const int caben = FilasVisibles(LVArticulos->Height());
        LVArticulos->ColumnHeaders().Item(1)->setWidth(LVArticulos->ListItems().Count() > caben ? 1210 : 1450);
        frControles->setTop(frArticulos->Top() + frArticulos->Height() - 60);
        frControles->setWidth(medida(frArticulos->Width()));
        Line3->setX2(medida(frControles->Width() - 140));
        Line4->setX2(Line3->X2());
        frIzquierda->setWidth(medida(frControles->Width() / 2 - 200));
        frDerecha->setWidth(frIzquierda->Width());
        frIzquierda->setLeft(frControles->Width() / 4 - frIzquierda->Width() / 2);
        frDerecha->setLeft(frControles->Width() * 3 / 4 - frDerecha->Width() / 2);
        picControles->setLeft(frControles->Width() / 2 - picControles->Width() / 2);
        m_busqueda.Colocar(W, frControles->Top() + 300);
        picNuevaCategoria->setLeft(W / 2 - picNuevaCategoria->Width() / 2);
        picNuevaCategoria->setTop(frControles->Top() + 300);
        Shape2->Move(0, 0, picNuevaCategoria->Width(), picNuevaCategoria->Height());
        Shape1->Move(30, 30, medida(picNuevaCategoria->Width() - 60), medida(picNuevaCategoria->Height() - 60));
    } catch (const RuntimeError&) {
        // A window made too small keeps the places of the last step that fitted.
    }
}

// ---- search panel --------------------------------------------------------------

void frmArticulos::cmdBuscar_Click()
{
    m_busqueda.Abrir();
}

void frmArticulos::cmdCancelarArt_Click()
{
    m_busqueda.Cerrar();
}

void frmArticulos::chkBuscarPor_Click(int)
{
    m_busqueda.CriterioElegido();
}

void frmArticulos::cmdBuscarArt_Click()
{
    // The editor follows the highlighted row, so "Guardar" and "Eliminar"
    // act on the article found; during a new entry it keeps the entry.
    if (m_busqueda.Buscar(*LVArticulos, PosBusqueda) && cmdNuevo->Enabled())
        MostrarArticulo();
}

// ---- quick category panel ------------------------------------------------------

void frmArticulos::cmdCatCancelar_Click()
{
    txtCatCodigo->setText(QString());
    txtCatCategoria->setText(QString());
    picNuevaCategoria->setVisible(false);
    LVArticulos->setEnabled(true);
    frControles->setEnabled(true);
}

void frmArticulos::cmdCatGuardar_Click()
{
    if (!CamposLlenos({{txtCatCodigo, "Código"}, {txtCatCategoria, "Categoría"}}))
        return;
    // Category entries lie between the two fixed entries at the top and the
    // "Agregar nueva categoría" entry at the end.
    const int n = cboxFiltrarCategoria->ListCount();
    for (int i = 2; i < n - 1; ++i) {
        if (Articulos::CodigoDeEntrada(cboxFiltrarCategoria->List(i)) == txtCatCodigo->Text()) {
            MsgBox(QStringLiteral("El código ingresado ya existe en la base de datos."), vbInformation);
            txtCatCodigo->SetFocus();
            return;
        }
    }

    frmBases& b = frmBases::instance();
    const Resultado r = GuardarFila(b.datCategorias, QString(),
                                    {{&b.camCatCodigo, txtCatCodigo->Text()}, {&b.camCatCategoria, txtCatCategoria->Text()}});
    if (!r.Guardado())
        MsgBox(r.Texto(QStringLiteral("se guardó la categoría")), vbCritical);
    if (r.estado() == Resultado::NoHecho) {
        txtCatCodigo->SetFocus();
        return;
    }
    LlenarFiltroCategorias();
    cmdCatCancelar_Click();
    cboxFiltrarCategoria->setListIndex(0);
}

// ---- printing --------------------------------------------------------------------

void frmArticulos::CargarImpresoras()
{
    // The list printer chosen here stays the window's for the life of the program.
    QString& nombre = NombreImpresoraDe(QStringLiteral("frmArticulos"));
    ::CargarImpresoras(ImpList, TipoImpresora::Listado, nombre);
    NombreImpresora = nombre;
}

void frmArticulos::cmdImprimir_Click()
{
    ComandoImprimirListado(QStringLiteral("Desea imprimir el listado de artículos?"), *LVArticulos, ListadoArticulos());
}

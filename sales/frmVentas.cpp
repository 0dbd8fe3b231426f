#include "sales/frmVentas.h"

#include <QPainter>
#include <QPainterPath>

#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/SortIcons.h"
#include "platform/system/Clock.h"
#include "platform/system/Numbers.h"
#include "core/CalculoVenta.h"
#include "platform/system/RuntimeError.h"
#include "ui/ComboTabla.h"
#include "ui/Controles.h"
#include "ui/Impresoras.h"

namespace {

Shape* marca(QWidget* parent, int l, int t)
{
    auto* sh = new Shape(parent);
    sh->setKind(vbShapeRectangle);
    sh->Move(l, t, 1425, 435);
    sh->setBackStyle(1);
    return sh;
}

// The pictures of the window's small toolbars, drawn here.
QPixmap iconoBuscar()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(10, 36, 106), 2));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(10, 36, 106), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return pm;
}

QPixmap iconoActualizar()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    QPainterPath punta;
    punta.moveTo(9, 1);
    punta.lineTo(14, 4);
    punta.lineTo(9, 7);
    punta.closeSubpath();
    p.fillPath(punta, QColor(0, 128, 0));
    return pm;
}

} // namespace

frmVentas::frmVentas()
{
    setObjectName("frmVentas");
    setMdiChild(true);
    setKeyPreview(true);
    setFont("Tahoma", 8.25);
    setCaption("Ventas");
    setClientSize(11955, 6315);
    // Smaller, the sale type buttons would cover the seller box, and fewer
    // than three sale lines would show.
    setMinimumClientSize(11325, 5550);
    CrearControles();
    Conectar();
}

frmVentas::~frmVentas() = default;

// ---------------------------------------------------------------------------
// Controls

void frmVentas::CrearControles()
{
    imgLV = new ImageList(this, 16, 16);
    imgLV->Add("arriba", SortIcon("arriba").pixmap(16, 16));
    imgLV->Add("abajo", SortIcon("abajo").pixmap(16, 16));
    imgTbr = new ImageList(this, 16, 16);
    imgTbr->Add("buscar", iconoBuscar());
    imgTbr->Add("actualizar", iconoActualizar());

    CoolTitulo = new CoolBar(this);
    CoolTitulo->Move(30, 30, 11795, 250);
    picTitulo = new PictureBox(CoolTitulo);
    picTitulo->setBorderStyle(0);
    picTitulo->setBackColor(QColor(225, 228, 207));
    CoolTitulo->setBackColor(QColor(225, 228, 207));
    CoolTitulo->setChild(picTitulo);
    lblTitulo = Etiqueta(picTitulo, nullptr, "###", 90, 15, 3000, 240);
    lblTitulo->setFont("Arial", 9.75, true);
    lblTitulo->setForeColor(QColor(0, 0, 192));

    CrearArticulos();
    CrearDetalle();
    CrearDatos();
    CrearTotales();
    // The sale lines' frame reaches 60 twips into the data and totals frames
    // below it, and its row of buttons and voucher box into that strip: those
    // two frames lie under it, so their borders do not cross the row.
    frDatos->ZOrder(1);
    frTotales->ZOrder(1);
    CrearClientes();

    Timer1 = new ::Timer(this, 1, true);
}

void frmVentas::CrearArticulos()
{
    frArticulos = new Frame(this);
    frArticulos->Move(30, 280, 11795, 2520);

    LVArticulos = new ListView(frArticulos);
    LVArticulos->Move(60, 150, 11675, 1960);
    LVArticulos->setFullRowSelect(true);
    LVArticulos->setGridLines(true);
    LVArticulos->setHideSelection(false);
    auto& c = LVArticulos->ColumnHeaders();
    c.Add("Código", 1350);
    c.Add("Cód. Barras", 1350);
    c.Add("Artículo", 2350);
    c.Add("Stock", 800, lvwColumnRight);
    c.Add("P. Unitario", 1200, lvwColumnRight);
    c.Add("IVA", 600, lvwColumnRight);
    c.Add("id", 0);
    c.Add("TipoIVA", 0);
    LVArticulos->setSorted(true);
    LVArticulos->setSortKey(0);
    LVArticulos->setSortOrder(lvwAscending);

    tbrControles = new Toolbar(frArticulos);
    tbrControles->Move(60, 2120, 600, 360);
    tbrControles->setImageList(imgTbr);
    tbrControles->setTextBelow(false);
    tbrControles->AddButton("buscar", {}, "Buscar", "buscar", tbrDropdown);
    tbrControles->AddButtonMenu("buscar", "barras", "Código de barras");
    tbrControles->AddButtonMenu("buscar", "codigo", "Buscar por código");
    tbrControles->AddButtonMenu("buscar", "articulo", "Buscar por artículo");

    txtBuscar = Caja(frArticulos, nullptr, 720, 2140, 2700);
    cmdBuscar = BotonOrv::Create(frArticulos, "Código de barras", 3480, 2140, 1800, 330, "cmdBuscar");
    cmdBuscar->setEnabled(false);

    lblCantidad = Etiqueta(frArticulos, nullptr, "&Cantidad", 8400, 2190, 720);
    txtCantidad = Caja(frArticulos, nullptr, 9250, 2140, 600);
    txtCantidad->setText("1");
    txtCantidad->setAlignment(1);
    FSB1 = new ScrollBar(frArticulos, Qt::Vertical);
    FSB1->Move(9850, 2140, 255, 315);
    FSB1->setMin(-9999);
    FSB1->setMax(-1);
    FSB1->setValue(-1);
    FSB1->setSmallChange(1);
    FSB1->setLargeChange(1);
    m_cantidad = CajaConFlechas(txtCantidad, FSB1, 1, 9999);
    cmdAgregar = BotonOrv::Create(frArticulos, "Agregar", 10450, 2140, 1215, 330, "cmdAgregar");
}

void frmVentas::CrearDetalle()
{
    frDetalle = new Frame(this);
    frDetalle->Move(30, 2740, 11795, 2100);

    LVDetalle = new ListView(frDetalle);
    LVDetalle->Move(60, 150, 11675, 1600);
    LVDetalle->setFullRowSelect(true);
    LVDetalle->setGridLines(true);
    LVDetalle->setHideSelection(false);
    auto& c = LVDetalle->ColumnHeaders();
    c.Add("Código", 1350);
    c.Add("Artículo", 3000);
    c.Add("P. Unitario", 1200, lvwColumnRight);
    c.Add("Cantidad", 800, lvwColumnRight);
    c.Add("Subtotal", 1200, lvwColumnRight);
    c.Add("idArticulo", 0);
    c.Add("IVA", 0, lvwColumnRight);

    cmdQuitar = BotonOrv::Create(frDetalle, "Quitar artículo", 60, 1775, 1500, 315, "cmdQuitar");
    cmdQuitar->setEnabled(false);
    cmdNuevo = BotonOrv::Create(frDetalle, "Nueva Venta", 1620, 1775, 1300, 315, "cmdNuevo");
    cmdEmitir = BotonOrv::Create(frDetalle, "Emitir Comprobante", 2980, 1775, 1800, 315, "cmdEmitir");
    lblNumComp = Etiqueta(frDetalle, nullptr, "Nº Comprobante", 8940, 1820, 1260);
    lblNumComp->setAlignment(1);
    txtNumComp = Caja(frDetalle, nullptr, 10220, 1775, 1500);
    txtAux = new TextBox(frDetalle);
    txtAux->Move(5000, 1775, 600, 315);
    txtAux->setVisible(false);
    txtAux->setTabStop(false);
}

void frmVentas::CrearDatos()
{
    frDatos = new Frame(this);
    frDatos->Move(30, 4580, 8465, 1700);

    lblFecha1 = Etiqueta(frDatos, nullptr, "Fecha", 120, 140, 600);
    lblFecha = Etiqueta(frDatos, nullptr, "dd/mm/aaaa", 780, 140, 1100, 255, true);
    lblHora1 = Etiqueta(frDatos, nullptr, "Hora", 1980, 140, 450);
    lblHora = Etiqueta(frDatos, nullptr, "00:00", 2460, 140, 700, 255, true);
    lblCliente1 = Etiqueta(frDatos, nullptr, "Cliente", 120, 400, 600);
    lblCliente = Etiqueta(frDatos, nullptr, "", 780, 400, 3100, 255, true);
    lblRUC1 = Etiqueta(frDatos, nullptr, "I. Fiscal", 120, 660, 650);
    lblRUC = Etiqueta(frDatos, nullptr, "", 780, 660, 2000, 255, true);
    lblIdCliente = Etiqueta(frDatos, nullptr, "#", 2900, 660, 600);
    lblIdCliente->setVisible(false);
    cmdCliente = BotonOrv::Create(frDatos, "Seleccionar cliente", 120, 940, 1800, 330, "cmdCliente");
    chkFinal = new CheckBox(frDatos, "Consumidor Final");
    chkFinal->Move(2040, 960, 1800, 285);
    chkFinal->setValue(vbChecked);

    cboxVendedores = new ComboBox(frDatos, vbComboDropdownList);
    cboxVendedores->Move(4050, 120, 2400, 315);
    lblDescuento2 = Etiqueta(frDatos, nullptr, "&Descuento", 4050, 560, 900);
    txtDescuento = new TextBox(frDatos);
    txtDescuento->Move(5000, 515, 800, 315);
    txtDescuento->setAlignment(1);

    shVContado = marca(frDatos, 6880, 120);
    cmdVContado = BotonOrv::Create(frDatos, "Venta contado", 6970, 195, 1245, 285, "cmdVContado");
    shVCredito = marca(frDatos, 6880, 660);
    cmdVCredito = BotonOrv::Create(frDatos, "Venta crédito", 6970, 735, 1245, 285, "cmdVCredito");
    shVCredito->setVisible(false);
}

void frmVentas::CrearTotales()
{
    frTotales = new Frame(this);
    frTotales->Move(8525, 4580, 3300, 1700);

    auto fila = [this](const QString& caption, int top, Label*& cap, Label*& val, bool bold) {
        cap = Etiqueta(frTotales, nullptr, caption, 120, top, 1550);
        val = Etiqueta(frTotales, nullptr, "0,00", 1700, top, 1450, 255, bold);
        val->setAlignment(1);
    };
    fila("Subtotal", 130, lblSubtotal1, lblSubTotal, false);
    fila("I.V.A.", 350, lblIVA1, lblIVA, false);
    fila("##", 570, lblImpPersonalizado1, lblImpPersonalizado, false);
    fila("Total", 790, lblTOTAL1, lblTotal, false);
    fila("Total c/Descuento", 1010, lblDescuento1, lblDescuento, true);
    lblImpPersonalizado1->setVisible(false);
    lblImpPersonalizado->setVisible(false);
}

void frmVentas::CrearClientes()
{
    picClientes = new PictureBox(this);
    picClientes->Move(1000, 1000, 9955, 4315);
    picClientes->setBorderStyle(1);
    picClientes->setVisible(false);

    frClientes = new Frame(picClientes);
    frClientes->Move(30, -60, 9895, 4355);

    Shape1 = new Shape(frClientes);
    Shape1->Move(0, 60, 9895, 90);
    Shape1->setBackStyle(1);
    Shape1->setBackColor(QColor(10, 36, 106));
    Shape1->setBorderStyle(0);

    LVClientes = new ListView(frClientes);
    LVClientes->Move(45, 100, 9830, 3795);
    LVClientes->setFullRowSelect(true);
    LVClientes->setGridLines(true);
    LVClientes->setHideSelection(false);
    auto& c = LVClientes->ColumnHeaders();
    c.Add("Código", 1100);
    c.Add("Nombre", 2350);
    c.Add("Teléfono", 1300);
    c.Add("I. Fiscal", 1260);
    c.Add("id", 0);
    LVClientes->setSorted(true);
    LVClientes->setSortKey(0);
    LVClientes->setSortOrder(lvwAscending);

    tbrClientes = new Toolbar(frClientes);
    tbrClientes->Move(45, 4020, 960, 360);
    tbrClientes->setImageList(imgTbr);
    tbrClientes->setTextBelow(false);
    tbrClientes->AddButton("actualizar", {}, "Acualizar", "actualizar", tbrDefault);
    tbrClientes->AddButton("buscar", {}, "Buscar", "buscar", tbrDropdown);
    tbrClientes->AddButtonMenu("buscar", "codigo", "Buscar por Código");
    tbrClientes->AddButtonMenu("buscar", "nombre", "Buscar por Nombre");
    tbrClientes->AddButtonMenu("buscar", "telefono", "Buscar por Teléfono");
    tbrClientes->AddButtonMenu("buscar", "ruc", "Buscar por I. Fiscal");

    txtBuscarClientes = Caja(frClientes, nullptr, 1080, 4060, 2600);
    txtBuscarClientes->setVisible(false);
    cmdBuscarClientes = BotonOrv::Create(frClientes, "Buscar por nombre", 3740, 4060, 1800, 330, "cmdBuscarClientes");
    cmdBuscarClientes->setVisible(false);
    cmdAgregarCliente = BotonOrv::Create(frClientes, "Nuevo cliente", 5600, 4060, 1400, 330, "cmdAgregarCliente");
    cmdAceptar = BotonOrv::Create(frClientes, "Aceptar", 7350, 4060, 1215, 330, "cmdAceptar");
    cmdCancelar = BotonOrv::Create(frClientes, "Cancelar", 8625, 4060, 1215, 330, "cmdCancelar");

    CrearNuevoCliente();
}

void frmVentas::CrearNuevoCliente()
{
    picNuevoCliente = new PictureBox(frClientes);
    picNuevoCliente->Move(1050, 500, 7800, 3300);
    picNuevoCliente->setBorderStyle(0);
    picNuevoCliente->setVisible(false);

    frIzquierda = new Frame(picNuevoCliente);
    frIzquierda->Move(0, 0, 7800, 3300);
    frIzquierda->setBackColor(QColor(236, 233, 216));
    Shape2 = new Shape(frIzquierda);
    Shape2->Move(0, 0, 7800, 3300);
    Shape2->setBackStyle(0);
    Shape2->setBorderColor(QColor(10, 36, 106));

    struct Campo { TextBox** box; const char* label; int width; };
    const Campo campos[14] = {
        {&txtCodigo, "&Código", 855},       {&txtNombre, "&Nombre", 2295},
        {&txtNFiscal, "N. &Fiscal", 2295},  {&txtIFiscal, "&Id. Fiscal", 1335},
        {&txtDocumento, "&Documento", 1215}, {&txtDomicilio, "D&omicilio", 2295},
        {&txtPoblacion, "&Población", 1575}, {&txtCPostal, "C. Po&stal", 1335},
        {&txtProvincia, "P&rovincia", 1935}, {&txtTel1, "Teléfono &1", 1695},
        {&txtTel2, "Teléfono &2", 1695},     {&txtFax, "F&ax", 1695},
        {&txtMail, "&e-mail", 2055},         {&txtWebPage, "&Web", 2295},
    };
    for (int i = 0; i < 14; ++i) {
        const bool derecha = i >= 7;
        const int top = 300 + (i % 7) * 360;
        const int left = derecha ? 4050 : 150;
        auto* lbl = Etiqueta(frIzquierda, nullptr, QString::fromUtf8(campos[i].label), left, top + 45, 1000);
        auto* box = Caja(frIzquierda, nullptr, left + 1050, top, campos[i].width);
        *campos[i].box = box;
        camposCliente[i] = box;
        etiquetasCliente[i] = lbl;
        lbl->setBuddyControl(box);
    }
    cmdGuardarCliente = BotonOrv::Create(frIzquierda, "Guardar", 5100, 2870, 1215, 330, "cmdGuardarCliente");
    cmdCancelarCliente = BotonOrv::Create(frIzquierda, "Cancelar", 6400, 2870, 1215, 330, "cmdCancelarCliente");
    // Tab order: down the left column, down the right one, then the two buttons.
    for (int i = 0; i + 1 < 14; ++i)
        setTabOrder(camposCliente[i], camposCliente[i + 1]);
    setTabOrder(txtWebPage, cmdGuardarCliente);
    setTabOrder(cmdGuardarCliente, cmdCancelarCliente);
}

void frmVentas::Conectar()
{
    ::Conectar(Timer1, &::Timer::Tick, this, [this] { Timer1_Timer(); });
    ::Conectar(cboxVendedores, &ComboBox::GotFocus, this, [this] { cboxVendedores_GotFocus(); });
    ::Conectar(cboxVendedores, &ComboBox::LostFocus, this, [this] { cboxVendedores_LostFocus(); });

    // article list and search
    ::Conectar(cmdBuscar, &BotonOrv::Click, this, [this] { cmdBuscar_Click(); });
    ::Conectar(txtBuscar, &TextBox::Change, this, [this] { txtBuscar_Change(); });
    ::Conectar(txtBuscar, &TextBox::GotFocus, this, [this] { txtBuscar_GotFocus(); });
    ::Conectar(txtBuscar, &TextBox::LostFocus, this, [this] { txtBuscar_LostFocus(); });
    ::Conectar(txtBuscar, &TextBox::KeyDown, this, [this](int& k, int s) { txtBuscar_KeyDown(k, s); });
    ::Conectar(txtBuscar, &TextBox::KeyPress, this, [this](int& k) { txtBuscar_KeyPress(k); });
    ::Conectar(tbrControles, &Toolbar::ButtonClick, this, [this](const QString& k) { tbrControles_ButtonClick(k); });
    ::Conectar(tbrControles, &Toolbar::ButtonMenuClick, this,
       [this](const QString&, const QString& m) { tbrControles_ButtonMenuClick(m); });
    ::Conectar(LVArticulos, &ListView::ColumnClick, this, [this](int c) { LVArticulos_ColumnClick(c); });
    ::Conectar(LVArticulos, &ListView::DblClick, this, [this] { LVArticulos_DblClick(); });
    ::Conectar(LVArticulos, &ListView::KeyDown, this, [this](int k, int s) { LVArticulos_KeyDown(k, s); });

    // sale lines
    ::Conectar(cmdAgregar, &BotonOrv::Click, this, [this] { cmdAgregar_Click(); });
    ::Conectar(cmdAgregar, &BotonOrv::MouseIn, this, [this](int s) { cmdAgregar_MouseIn(s); });
    ::Conectar(cmdAgregar, &BotonOrv::MouseOut, this, [this](int s) { cmdAgregar_MouseOut(s); });
    ::Conectar(cmdQuitar, &BotonOrv::Click, this, [this] { cmdQuitar_Click(); });
    ::Conectar(LVDetalle, &ListView::DblClick, this, [this] { LVDetalle_DblClick(); });
    ::Conectar(LVDetalle, &ListView::KeyDown, this, [this](int k, int s) { LVDetalle_KeyDown(k, s); });
    ::Conectar(LVDetalle, &ListView::GotFocus, this, [this] { LVDetalle_GotFocus(); });
    ::Conectar(txtCantidad, &TextBox::KeyPress, this, [this](int& k) { txtCantidad_KeyPress(k); });
    ::Conectar(txtCantidad, &TextBox::KeyDown, this, [this](int& k, int s) { txtCantidad_KeyDown(k, s); });
    ::Conectar(txtCantidad, &TextBox::Change, this, [this] { txtCantidad_Change(); });
    ::Conectar(txtCantidad, &TextBox::GotFocus, this, [this] { txtCantidad_GotFocus(); });
    ::Conectar(txtCantidad, &TextBox::LostFocus, this, [this] { txtCantidad_LostFocus(); });
    ::Conectar(FSB1, &ScrollBar::Change, this, [this] { FSB1_Change(); });
    m_cantidad.ConectarFlechas(this);

    // totals
    ::Conectar(txtDescuento, &TextBox::GotFocus, this, [this] { txtDescuento_GotFocus(); });
    ::Conectar(txtDescuento, &TextBox::KeyDown, this, [this](int& k, int s) { txtDescuento_KeyDown(k, s); });
    ::Conectar(txtDescuento, &TextBox::KeyPress, this, [this](int& k) { txtDescuento_KeyPress(k); });
    ::Conectar(txtDescuento, &TextBox::LostFocus, this, [this] { txtDescuento_LostFocus(); });

    // emission
    ::Conectar(cmdVContado, &BotonOrv::Click, this, [this] { cmdVContado_Click(); });
    ::Conectar(cmdVCredito, &BotonOrv::Click, this, [this] { cmdVCredito_Click(); });
    ::Conectar(chkFinal, &CheckBox::Click, this, [this] { chkFinal_Click(); });
    ::Conectar(txtNumComp, &TextBox::GotFocus, this, [this] { txtNumComp_GotFocus(); });
    ::Conectar(txtNumComp, &TextBox::LostFocus, this, [this] { txtNumComp_LostFocus(); });
    ::Conectar(cmdEmitir, &BotonOrv::Click, this, [this] { cmdEmitir_Click(); });
    ::Conectar(cmdNuevo, &BotonOrv::Click, this, [this] { cmdNuevo_Click(); });

    // customer picker
    ::Conectar(cmdCliente, &BotonOrv::Click, this, [this] { cmdCliente_Click(); });
    ::Conectar(tbrClientes, &Toolbar::ButtonClick, this, [this](const QString& k) { tbrClientes_ButtonClick(k); });
    ::Conectar(tbrClientes, &Toolbar::ButtonMenuClick, this,
       [this](const QString&, const QString& m) { tbrClientes_ButtonMenuClick(m); });
    ::Conectar(cmdBuscarClientes, &BotonOrv::Click, this, [this] { cmdBuscarClientes_Click(); });
    ::Conectar(txtBuscarClientes, &TextBox::Change, this, [this] { txtBuscarClientes_Change(); });
    ::Conectar(txtBuscarClientes, &TextBox::GotFocus, this, [this] { txtBuscarClientes_GotFocus(); });
    ::Conectar(txtBuscarClientes, &TextBox::KeyDown, this, [this](int& k, int s) { txtBuscarClientes_KeyDown(k, s); });
    ::Conectar(txtBuscarClientes, &TextBox::LostFocus, this, [this] { txtBuscarClientes_LostFocus(); });
    ::Conectar(LVClientes, &ListView::ColumnClick, this, [this](int c) { LVClientes_ColumnClick(c); });
    ::Conectar(LVClientes, &ListView::DblClick, this, [this] { LVClientes_DblClick(); });
    ::Conectar(cmdAceptar, &BotonOrv::Click, this, [this] { cmdAceptar_Click(); });
    ::Conectar(cmdCancelar, &BotonOrv::Click, this, [this] { cmdCancelar_Click(); });

    // quick customer entry
    ::Conectar(cmdAgregarCliente, &BotonOrv::Click, this, [this] { cmdAgregarCliente_Click(); });
    ::Conectar(cmdGuardarCliente, &BotonOrv::Click, this, [this] { cmdGuardarCliente_Click(); });
    ::Conectar(cmdCancelarCliente, &BotonOrv::Click, this, [this] { cmdCancelarCliente_Click(); });
    for (TextBox* box : camposCliente) {
        ::Conectar(box, &TextBox::GotFocus, this, [this, box] { txtCampoCliente_GotFocus(box); });
        ::Conectar(box, &TextBox::LostFocus, this, [this, box] { txtCampoCliente_LostFocus(box); });
        ::Conectar(box, &TextBox::KeyDown, this, [this, box](int& k, int s) { txtCampoCliente_KeyDown(box, k, s); });
        ::Conectar(box, &TextBox::KeyPress, this, [this, box](int& k) { txtCampoCliente_KeyPress(box, k); });
    }
}

// ---------------------------------------------------------------------------
// Load, clock, keys, closing

void frmVentas::Form_Load()
{
    CargarImpresoras();

    for (Shape* sh : {shVContado, shVCredito}) {
        sh->setBackColor(QColor(181, 190, 214));
        sh->setBorderColor(QColor(10, 36, 106));
    }

    const QString cero = Format(0, "###0.00");
    lblSubTotal->setCaption(cero);
    lblDescuento->setCaption(cero);
    lblIVA->setCaption(cero);
    lblTotal->setCaption(cero);

    frmBases& b = frmBases::instance();
    if (b.camImpUtilizar.Text() == "Si") {
        lblImpPersonalizado->setCaption(cero);
        lblImpPersonalizado->setVisible(true);
        lblImpPersonalizado1->setCaption(b.camImpNombre.Text());
        lblImpPersonalizado1->setVisible(true);
    } else {
        lblImpPersonalizado->setVisible(false);
        lblImpPersonalizado1->setVisible(false);
    }

    picNuevoCliente->setBackColor(frIzquierda->BackColor());
    picNuevoCliente->setHeight(frIzquierda->Height());
    Shape2->setWidth(picNuevoCliente->Width());
    Shape2->setHeight(frIzquierda->Height());

    frArticulos->ZOrder(0);
    picClientes->ZOrder(0);

    setCaption("");
    lblTitulo->setCaption("Ventas");
    PosBusqueda = 1;
    txtDescuento->setText("0 %");
    LlenarVendedores();
    CargarArticulos();
    // The customer list is read when the picker first shows it.
}

void frmVentas::Timer1_Timer()
{
    if (txtBuscar->Visible()) {
        txtBuscar->setEnabled(true);
        cmdBuscar->setEnabled(true);
        tbrControles->Buttons("buscar").setValue(tbrPressed);
    }
    // The labels are touched only when their text changes.
    const QDateTime ahora = Clock::now();
    const QString fecha = FormatDate(ahora.date());
    const QString hora = FormatTime(ahora.time());
    if (lblFecha->Caption() != fecha)
        lblFecha->setCaption(fecha);
    if (lblHora->Caption() != hora)
        lblHora->setCaption(hora);
    // The next tick when the minute turns, the only moment the date and time
    // shown can change (a tick every second kept the idle window waking for
    // nothing).
    Timer1->setInterval(Clock::msToNextMinute());
}

void frmVentas::Form_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode != vbKeyEscape)
        return;
    if (picNuevoCliente->Visible())
        cmdCancelarCliente_Click();
    else
        cmdCancelar_Click();
}

void frmVentas::Form_QueryUnload(int& cancel, int unloadMode)
{
    if (!cmdQuitar->Enabled())
        return;
    // The program closing asks its own question; the window's close box
    // asks what leaving the sale for another section asks. A close from
    // code has asked already where it had to.
    const char* pregunta = unloadMode == vbFormMDIForm ? "Desea cerrar el programa sin completar la venta?"
        : unloadMode == vbFormControlMenu              ? "Confirma que desea salir sin completar la venta?"
                                                       : nullptr;
    if (pregunta && MsgBox(pregunta, vbQuestion | vbYesNo | vbDefaultButton2) == vbNo)
        cancel = 1;
}

void frmVentas::CargarImpresoras()
{
    ::CargarImpresoras(ImpTick, TipoImpresora::Ticket, NombreImpresora);
}

void frmVentas::LlenarVendedores()
{
    cboxVendedores->Clear();
    frmBases& b = frmBases::instance();
    LlenarCombo(*cboxVendedores, {b.datVendedores, b.camVenId, EntradaDeCampos({&b.camVenCodigo, &b.camVenNombre})});
    // Without sellers the box stays empty; the emission asks for one.
    if (cboxVendedores->ListCount() > 0)
        cboxVendedores->setListIndex(0);
}

void frmVentas::cboxVendedores_GotFocus()
{
    cboxVendedores->setBackColor(EntryFocusColor());
}

void frmVentas::cboxVendedores_LostFocus()
{
    cboxVendedores->setBackColor(EntryLeaveColor());
}

void frmVentas::FocoBusqueda()
{
    if (txtBuscar->Visible() && txtBuscar->Enabled())
        txtBuscar->SetFocus();
    else
        LVArticulos->SetFocus();
}

QString frmVentas::Importe(double valor)
{
    return FormatearImporte(valor, true);
}

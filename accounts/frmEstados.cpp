// The account window: its controls, loading, keys, closing, layout, the
// sorting of the movement lists and the return commands of the main window.
// The lists are in frmEstados_listas.cpp, the customer picker in
// frmEstados_clientes.cpp, receipts and returns in frmEstados_movimientos.cpp.
#include "accounts/frmEstados.h"

#include <algorithm>

#include <QMdiSubWindow>

#include "button/BotonOrv.h"
#include "data/Importe.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Toolbar.h"
#include "platform/system/Clock.h"
#include "platform/system/RuntimeError.h"
#include "ui/Controles.h"
#include "ui/Impresoras.h"
#include "ui/Ventanas.h"

namespace {

const QColor kBlanco(255, 255, 255);
const QColor kCaraBoton(212, 208, 200);
// Height of the picker frame not taken by its list: the toolbar 25 below the
// list, the search box and the buttons (300 high) 40 below the toolbar's top,
// and the strip the panel's edge hides (the frame reaches 20 below it).
constexpr int kBajoListaClientes = 680;

// Sets up what all four lists share: full-row selection, and a selection that stays shown after
// the list loses focus, so the chosen movement stays marked while a button has the focus.
ListView* lista(QWidget* parent, const char* nombre)
{
    auto* lv = new ListView(parent);
    lv->setObjectName(QString::fromLatin1(nombre));
    lv->setFontName(QStringLiteral("Tahoma"));
    lv->setFullRowSelect(true);
    lv->setHideSelection(false);
    return lv;
}

// A size step of the layout: a negative size ends the layout.
int medida(int twips)
{
    if (twips < 0)
        throw RuntimeError(ErrInvalidPropertyValue, QStringLiteral("Valor de propiedad no válido"));
    return twips;
}

}  // namespace

// NombreImpresora is a reference member, so it is bound here, once, to the string
// NombreImpresoraDe returns for "frmEstados"; it cannot be rebound later.
frmEstados::frmEstados() : NombreImpresora(NombreImpresoraDe(QStringLiteral("frmEstados")))
{
    setMdiChild(true);
    // With key preview the form sees Escape before the focused control does, so Escape closes the
    // picker from its list or its search box too.
    setKeyPreview(true);
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setClientSize(11880, 6600);
    // Narrower, the customer picker's buttons would not fit in a row; lower,
    // its list would show fewer than three customers.
    setMinimumClientSize(9390, 3585);
    // The controls must exist before conectarEventos, because every connection reads the pointers
    // that crearControles sets.
    crearControles();
    conectarEventos();
}

frmEstados::~frmEstados() = default;

void frmEstados::crearControles()
{
    // Title strip.
    std::tie(CoolTitulo, picTitulo, lblTitulo) = BandaTitulo(this, 30, 30, 11820, 11700, 6000);

    // View selection: "Caja" and, in one place, the range panel or the customer buttons.
    frSeleccionar = Crear<Frame>(this, "frSeleccionar", 30, 330, 11820, 615);
    cmdCaja = Boton(frSeleccionar, "cmdCaja", QStringLiteral("Caja"), 120, 195);
    frCaja = Crear<Frame>(frSeleccionar, "frCaja", 1440, 60, 10200, 495);
    frCaja->setBorderStyle(0);
    lblDesde = Etiqueta(frCaja, "lblDesde", QStringLiteral("Desde el"), 0, 165, 700);
    DTPDesde = new DTPicker(frCaja, DTPicker::Date);
    DTPDesde->setObjectName(QStringLiteral("DTPDesde"));
    DTPDesde->Move(720, 120, 1300, 315);
    lblDesdeHora = Etiqueta(frCaja, "lblDesdeHora", QStringLiteral("a las"), 2120, 165, 450);
    DTPDesde1 = new DTPicker(frCaja, DTPicker::Time);
    DTPDesde1->setObjectName(QStringLiteral("DTPDesde1"));
    DTPDesde1->Move(2580, 120, 900, 315);
    lblHasta = Etiqueta(frCaja, "lblHasta", QStringLiteral("hasta el"), 3640, 165, 700);
    DTPHasta = new DTPicker(frCaja, DTPicker::Date);
    DTPHasta->setObjectName(QStringLiteral("DTPHasta"));
    DTPHasta->Move(4360, 120, 1300, 315);
    lblHastaHora = Etiqueta(frCaja, "lblHastaHora", QStringLiteral("a las"), 5760, 165, 450);
    DTPHasta1 = new DTPicker(frCaja, DTPicker::Time);
    DTPHasta1->setObjectName(QStringLiteral("DTPHasta1"));
    DTPHasta1->Move(6220, 120, 900, 315);
    cmdVerCaja = Boton(frCaja, "cmdVerCaja", QStringLiteral("Ver"), 7320, 135);
    // frCaja and frCont1 take the same rectangle. frCaja starts hidden so the customer buttons
    // show first, and cmdCaja_Click swaps the two.
    frCaja->setVisible(false);

    frCont1 = Crear<Frame>(frSeleccionar, "frCont1", 1440, 60, 10200, 495);
    frCont1->setBorderStyle(0);
    cmdCliente = Boton(frCont1, "cmdCliente", QStringLiteral("Seleccionar cliente"), 0, 135, 1695);
    cmdContado = Boton(frCont1, "cmdContado", QStringLiteral("Ventas contado"), 1815, 135, 1455);
    lblCliente1 = Etiqueta(frCont1, "lblCliente1", QStringLiteral("Cliente"), 3540, 165, 600);
    lblCliente1->setVisible(false);
    lblCliente = Etiqueta(frCont1, "lblCliente", QString(), 4200, 165, 5800);
    lblCliente->setFontBold(true);
    lblIdCliente = Etiqueta(frCont1, "lblIdCliente", QString(), 9900, 165, 200);
    lblIdCliente->setVisible(false);

    // The lists, the working box, the receipt box and the button row.
    frEstado = Crear<Frame>(this, "frEstado", 30, 900, 11820, 5580);
    LVEstado = lista(frEstado, "LVEstado");
    LVEstadoContado = lista(frEstado, "LVEstadoContado");
    LVCaja = lista(frEstado, "LVCaja");
    {
        ColumnHeadersCollection& c = LVEstado->ColumnHeaders();
        c.Add(QStringLiteral("Fecha"), 960);
        c.Add(QStringLiteral("Hora"), 620);
        c.Add(QStringLiteral("Detalle"), 1440);
        c.Add(QStringLiteral("Num. Comp."), 1200);
        c.Add(QStringLiteral("Debe"), 1300, lvwColumnRight);
        c.Add(QStringLiteral("Haber"), 1300, lvwColumnRight);
        c.Add(QStringLiteral("Subtotal"), 1300, lvwColumnRight);
        // The zero-width "id" and "ordFecha" columns hold values the user does not see; "ordFecha"
        // is the column the date sort uses.
        c.Add(QStringLiteral("id"), 0);
        c.Add(QStringLiteral("ordFecha"), 0);
    }
    {
        ColumnHeadersCollection& c = LVCaja->ColumnHeaders();
        c.Add(QStringLiteral("Fecha"), 960);
        c.Add(QStringLiteral("Hora"), 960);
        c.Add(QStringLiteral("Detalle"), 1440);
        c.Add(QStringLiteral("Num. Comp."), 1200);
        c.Add(QStringLiteral("Debe"), 1300, lvwColumnRight);
        c.Add(QStringLiteral("Haber"), 1300, lvwColumnRight);
        c.Add(QStringLiteral("Subtotal"), 1300, lvwColumnRight);
        c.Add(QStringLiteral("id"), 0);
        c.Add(QStringLiteral("ordFecha"), 0);
    }
    {
        ColumnHeadersCollection& c = LVEstadoContado->ColumnHeaders();
        c.Add(QStringLiteral("Fecha"), 960);
        c.Add(QStringLiteral("Hora"), 620);
        c.Add(QStringLiteral("Detalle"), 1440);
        c.Add(QStringLiteral("Num. Comp."), 1200);
        c.Add(QStringLiteral("Subtotal"), 1300, lvwColumnRight);
        c.Add(QStringLiteral("id"), 0);
        c.Add(QStringLiteral("ordFecha"), 0);
    }
    imgLV = new ImageList(this);
    // (a blank the size of the sort mark)
    QPixmap blanco(16, 16);
    // A transparent 16×16 pixmap fills the mark's place so that "sinOrden" takes up room without
    // showing anything.
    blanco.fill(Qt::transparent);
    const QIcon sinOrden(blanco);
    for (ListView* lv : {LVEstado, LVCaja, LVEstadoContado}) {
        // The widths the layout gives are kept as far as the list's inside
        // allows: "Detalle" gives way, so that every column, a date beside its
        // check box too, shows whole.
        lv->setFitColumn(3);
        // The widest texts give the date and time columns a minimum that fits a full date and
        // time.
        lv->ColumnHeaders().Item(1)->setWidestText(QStringLiteral("00/00/0000"));
        lv->ColumnHeaders().Item(2)->setWidestText(QStringLiteral("00:00"));
        lv->Move(60, 150, 11700, 5020);
        lv->setColumnHeaderIcons(imgLV);
        // Registers the blank under "sinOrden", the name ponerIconoOrden uses while a list is
        // unsorted.
        lv->setColumnHeaderIcon(QStringLiteral("sinOrden"), sinOrden);
        lv->setSorted(true);
        lv->setSortOrder(lvwAscending);
    }
    // SortKey counts from 0 while headers count from 1. Key 8 is the ninth column, the hidden
    // "ordFecha", so the statement and the cash sheet open in date order. LVEstadoContado has no
    // Debe or Haber, so its "ordFecha" is the seventh column, key 6.
    LVEstado->setSortKey(8);
    LVCaja->setSortKey(8);
    LVEstadoContado->setSortKey(6);
    LVEstadoContado->setVisible(false);
    LVCaja->setVisible(false);

    // txtAux is a hidden scratch box: Form_Load writes "0" into it, formats it with
    // FormatearImporte and copies the result out.
    txtAux = Crear<TextBox>(frEstado, "txtAux", 0, 0, 600, 285);
    txtAux->setVisible(false);
    cmdImprimir = Boton(frEstado, "cmdImprimir", QStringLiteral("Imprimir"), 120, 5200);
    cmdEliminar = Boton(frEstado, "cmdEliminar", QStringLiteral("Ocultar contado"), 1440, 5200, 1455);
    cmdDevolucion = Boton(frEstado, "cmdDevolucion", QStringLiteral("Devolución"), 3000, 5200);
    cmdRecibo = Boton(frEstado, "cmdRecibo", QStringLiteral("Recibo"), 4320, 5200);
    // txtCantidad sits where cmdContinuarDev does, 7 lower, the same offset Form_Resize keeps.
    txtCantidad = Crear<TextBox>(frEstado, "txtCantidad", 5640, 5207, 1215, 285);
    txtCantidad->setAlignment(1);
    txtCantidad->setBackColor(kBlanco);
    txtCantidad->setVisible(false);
    cmdContinuarDev = Boton(frEstado, "cmdContinuarDev", QStringLiteral("Devolver"), 5640, 5200);
    cmdContinuarDev->setVisible(false);
    cmdAgregar = Boton(frEstado, "cmdAgregar", QStringLiteral("Agregar"), 6960, 5200);
    cmdAgregar->setVisible(false);
    // cmdCancelarDevolver takes the same place as cmdAgregar; both start hidden.
    cmdCancelarDevolver = Boton(frEstado, "cmdCancelarDevolver", QStringLiteral("Cancelar"), 6960, 5200);
    cmdCancelarDevolver->setVisible(false);
    for (BotonOrv* b : {cmdImprimir, cmdEliminar, cmdDevolucion, cmdRecibo})
        b->setEnabled(false);
    // (wide enough for "Saldo parcial", ending where it did)
    lblSaldo1 = Etiqueta(frEstado, "lblSaldo1", QStringLiteral("Saldo"), 8300, 5210, 1300);
    lblSaldo1->setFontBold(true);
    lblSaldo1->setAlignment(1);
    lblSaldo = Etiqueta(frEstado, "lblSaldo", QStringLiteral("0,00"), 9840, 5210, 1880);
    lblSaldo->setFontBold(true);
    lblSaldo->setAlignment(1);

    // The customer picker, laid over the window.
    picClientes = Crear<PictureBox>(this, "picClientes", 1000, 1000, 9880, 4600);
    picClientes->setBorderStyle(1);
    picClientes->setBackColor(kCaraBoton);
    Shape1 = Crear<Shape>(picClientes, "Shape1", 0, 60, 9880, 30);
    // The frame starts 60 above the picture box's top, so its upper edge lies outside the box;
    // Form_Resize keeps this offset.
    frClientes = Crear<Frame>(picClientes, "frClientes", 30, -60, 9820, 4640);
    LVClientes = lista(frClientes, "LVClientes");
    LVClientes->Move(45, 240, 9755, 3960);
    {
        ColumnHeadersCollection& c = LVClientes->ColumnHeaders();
        c.Add(QStringLiteral("Código"), 1100);
        c.Add(QStringLiteral("Nombre"), 4000);
        c.Add(QStringLiteral("Teléfono"), 1800);
        c.Add(QStringLiteral("I. Fiscal"), 1800);
        c.Add(QStringLiteral("id"), 0);
    }
    LVClientes->setFitColumn(2);   // "Nombre" gives way
    LVClientes->setColumnHeaderIcons(imgLV);
    LVClientes->setSorted(true);
    LVClientes->setSortKey(0);
    LVClientes->setSortOrder(lvwAscending);
    tbrClientes = Crear<Toolbar>(frClientes, "tbrClientes", 45, 4225, 2400, 330);
    tbrClientes->setTextBelow(false);
    tbrClientes->AddButton(QStringLiteral("actualizar"), QStringLiteral("Actualizar"), QStringLiteral("Acualizar"));
    // The toolbar handlers receive these keys: "actualizar" and "buscar" for the buttons, and
    // "codigo", "nombre", "telefono" and "ruc" for the search menu.
    tbrClientes->AddButton(QStringLiteral("buscar"), QStringLiteral("Buscar"), QStringLiteral("Buscar"), QString(), tbrDropdown);
    tbrClientes->AddButtonMenu(QStringLiteral("buscar"), QStringLiteral("codigo"), QStringLiteral("Buscar por Código"));
    tbrClientes->AddButtonMenu(QStringLiteral("buscar"), QStringLiteral("nombre"), QStringLiteral("Buscar por Nombre"));
    tbrClientes->AddButtonMenu(QStringLiteral("buscar"), QStringLiteral("telefono"), QStringLiteral("Buscar por Teléfono"));
    tbrClientes->AddButtonMenu(QStringLiteral("buscar"), QStringLiteral("ruc"), QStringLiteral("Buscar por I. Fiscal"));
    txtBuscarClientes = Caja(frClientes, "txtBuscarClientes", 2520, 4265, 2400, 285);
    txtBuscarClientes->setBackColor(kBlanco);
    cmdBuscarClientes = Boton(frClientes, "cmdBuscarClientes", QStringLiteral("Buscar por nombre"), 5000, 4260, 1695);
    cmdAceptar = Boton(frClientes, "cmdAceptar", QStringLiteral("Aceptar"), 7050, 4260);
    cmdCancelar = Boton(frClientes, "cmdCancelar", QStringLiteral("Cancelar"), 8325, 4260);
    picClientes->setVisible(false);

    QWidget* orden[] = {cmdCaja, DTPDesde, DTPDesde1, DTPHasta, DTPHasta1, cmdVerCaja, cmdCliente, cmdContado,
                        LVEstado, LVEstadoContado, LVCaja, cmdImprimir, cmdEliminar, cmdDevolucion, cmdRecibo,
                        txtCantidad, cmdContinuarDev, cmdAgregar, cmdCancelarDevolver, LVClientes,
                        txtBuscarClientes, cmdBuscarClientes, cmdAceptar, cmdCancelar};
    // Starting at 1 links each control to the one before it: 24 controls give 23 links, so Tab
    // walks them in this order across the frames.
    for (size_t i = 1; i < std::size(orden); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}

void frmEstados::conectarEventos()
{
    // Joins a button's Click to a handler that takes no arguments. The pointer-to-member is
    // captured by value, so each connection calls its own handler.
    auto clic = [this](BotonOrv* b, void (frmEstados::*h)()) {
        Conectar(b, &BotonOrv::Click, this, [this, h] { (this->*h)(); });
    };
    clic(cmdCaja, &frmEstados::cmdCaja_Click);
    clic(cmdVerCaja, &frmEstados::cmdVerCaja_Click);
    clic(cmdCliente, &frmEstados::cmdCliente_Click);
    clic(cmdContado, &frmEstados::cmdContado_Click);
    clic(cmdImprimir, &frmEstados::cmdImprimir_Click);
    clic(cmdEliminar, &frmEstados::cmdEliminar_Click);
    clic(cmdDevolucion, &frmEstados::cmdDevolucion_Click);
    clic(cmdRecibo, &frmEstados::cmdRecibo_Click);
    clic(cmdAgregar, &frmEstados::cmdAgregar_Click);
    clic(cmdContinuarDev, &frmEstados::cmdContinuarDev_Click);
    clic(cmdCancelarDevolver, &frmEstados::cmdCancelarDevolver_Click);
    clic(cmdBuscarClientes, &frmEstados::cmdBuscarClientes_Click);
    clic(cmdAceptar, &frmEstados::cmdAceptar_Click);
    clic(cmdCancelar, &frmEstados::cmdCancelar_Click);

    Conectar(LVEstado, &ListView::ColumnClick, this, [this](int c) { LVEstado_ColumnClick(c); });
    Conectar(LVCaja, &ListView::ColumnClick, this, [this](int c) { LVCaja_ColumnClick(c); });
    Conectar(LVEstadoContado, &ListView::ColumnClick, this, [this](int c) { LVEstadoContado_ColumnClick(c); });
    Conectar(LVEstado, &ListView::ItemCheck, this, [this](ListItem* it) { LVEstado_ItemCheck(it); });
    Conectar(LVEstadoContado, &ListView::ItemCheck, this, [this](ListItem* it) { LVEstadoContado_ItemCheck(it); });
    // An empty list passes the focus on, as a Tab press would.
    for (ListView* lv : {LVEstado, LVCaja, LVEstadoContado}) {
        connect(lv, &ListView::GotFocus, this, [this, lv] {
            if (lv->ListItems().Count() == 0)
                SendTab();
        });
    }

    Conectar(LVClientes, &ListView::ColumnClick, this, [this](int c) { LVClientes_ColumnClick(c); });
    // A double click and Enter both accept the picked customer, the same as the Aceptar button.
    Conectar(LVClientes, &ListView::DblClick, this, [this] { cmdAceptar_Click(); });
    Conectar(LVClientes, &ListView::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            cmdAceptar_Click();
    });
    Conectar(tbrClientes, &Toolbar::ButtonClick, this, [this](const QString& key) { tbrClientes_ButtonClick(key); });
    Conectar(tbrClientes, &Toolbar::ButtonMenuClick, this,
             [this](const QString&, const QString& key) { tbrClientes_ButtonMenuClick(key); });
    Conectar(txtBuscarClientes, &TextBox::Change, this, [this] { txtBuscarClientes_Change(); });
    Conectar(txtBuscarClientes, &TextBox::GotFocus, this, [this] { txtBuscarClientes_GotFocus(); });
    Conectar(txtBuscarClientes, &TextBox::LostFocus, this, [this] { txtBuscarClientes_LostFocus(); });
    Conectar(txtBuscarClientes, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            cmdBuscarClientes_Click();
    });
    // Setting the character to 0 cancels it, so Enter only runs the search that KeyDown started
    // and types nothing into the box.
    connect(txtBuscarClientes, &TextBox::KeyPress, this, [](int& a) {
        if (a == vbKeyReturn)
            a = 0;
    });

    Conectar(txtCantidad, &TextBox::GotFocus, this, [this] { txtCantidad_GotFocus(); });
    Conectar(txtCantidad, &TextBox::LostFocus, this, [this] { txtCantidad_LostFocus(); });
    // The key code is passed by reference so that txtCantidad_KeyPress can change or cancel the
    // character typed.
    connect(txtCantidad, &TextBox::KeyPress, this, [this](int& a) { txtCantidad_KeyPress(a); });
}

// ---- loading, keys, closing ------------------------------------------------------

void frmEstados::Form_Load()
{
    // The cash-sheet range defaults to all of today, from 00:00 to 23:59.
    const QDate hoy = Clock::now().date();
    DTPDesde->setDateValue(hoy);
    DTPHasta->setDateValue(hoy);
    DTPDesde1->setTimeValue(QTime(0, 0));
    DTPHasta1->setTimeValue(QTime(23, 59));
    SeleccionarImpresora(QStringLiteral("Listado"));
    setCaption(QString());
    lblTitulo->setCaption(QStringLiteral("Estado de cuenta"));
    // raise keeps the picker above frEstado and its lists, whatever order they were stacked in.
    picClientes->raise();
    // The picker's search starts from the first row.
    PosBusqueda = 1;
    txtAux->setText(QStringLiteral("0"));
    // Zero goes through the same formatting as amounts, so the balance and the quantity box start
    // in the form every amount takes.
    FormatearImporte(*txtAux, true);
    lblSaldo->setCaption(txtAux->Text());
    txtCantidad->setText(txtAux->Text());
    // The customer list is filled once at load, so the picker has its rows before the first time
    // it opens.
    CargarClientes();
}

void frmEstados::Form_KeyDown(int& keyCode, int shift)
{
    Q_UNUSED(shift);
    // Escape acts only while the picker is shown; at any other time the key is left alone.
    if (keyCode == vbKeyEscape && picClientes->Visible())
        cmdCancelar_Click();
}

void frmEstados::Form_Unload(int& cancel)
{
    Q_UNUSED(cancel);
    // a return asked for by the main window does not outlive the window
    DevolucionPendiente = false;
    // Turns the export off as the window goes.
    ActivarExportar(false);
}

// Passes this window's two printer choices and its printer name, so the choice made is stored with
// this window.
void frmEstados::SeleccionarImpresora(const QString& tipo)
{
    ::SeleccionarImpresora(ImpList, ImpTick, tipo, NombreImpresora);
}

// ---- layout ----------------------------------------------------------------

void frmEstados::Form_Resize()
{
    try {
        const int W = Width();
        const int H = Height();
        // Each size goes through medida, so the first one that comes out negative stops the layout
        // at that step.
        CoolTitulo->setWidth(medida(W - 160));
        picTitulo->setWidth(medida(CoolTitulo->Width() - 60));
        frSeleccionar->setWidth(CoolTitulo->Width());
        frEstado->setWidth(CoolTitulo->Width());
        // frEstado fills the window down to 120 above its bottom edge.
        frEstado->setHeight(medida(H - frEstado->Top() - 120));
        // The balance stands at the right end of the button row; where the
        // window is too narrow for it there (it would lie over the last
        // buttons of the row, and take their clicks), it stands on a line of
        // its own above the row, and the lists give that line up.
        const int finFila = std::max({cmdCancelarDevolver->Left() + cmdCancelarDevolver->Width(),
                                      cmdAgregar->Left() + cmdAgregar->Width()});
        // saldoJunto is where lblSaldo1 would start beside the row, using the same sums as the
        // placement below. With the widths from crearControles (1880 and 1300) it is frEstado's
        // width minus 3520.
        const int saldoJunto = frEstado->Width() - lblSaldo->Width() - 100 - 240 - lblSaldo1->Width();
        // The balance moves to its own line when it would start less than 120 past the row's end,
        // and the lists then give up one button height.
        const int lineaSaldo = saldoJunto < finFila + 120 ? cmdRecibo->Height() : 0;
        LVEstado->setWidth(medida(frEstado->Width() - 120));
        // 560 is left below the lists for the button row, plus the balance line when it has one.
        LVEstado->setHeight(medida(frEstado->Height() - 560 - lineaSaldo));
        LVEstadoContado->setWidth(LVEstado->Width());
        LVEstadoContado->setHeight(LVEstado->Height());
        // The three lists share one rectangle, and only one of them is shown at a time.
        LVCaja->Move(LVEstadoContado->Left(), LVEstadoContado->Top(), LVEstadoContado->Width(), LVEstadoContado->Height());

        auto desborda = [](ListView* lv) {
            // Rows with check boxes are counted as taller, 248 against 210, so a checked list
            // overflows with fewer rows.
            return lv->ListItems().Count() > FilasVisibles(lv->Height(), lv->Checkboxes() ? 248 : 210);
        };
        {
            ColumnHeadersCollection& c = LVEstado->ColumnHeaders();
            const bool marcas = LVEstado->Checkboxes();
            // Check boxes widen the date column by 220, and Detalle gives the same 220 back. With
            // W = 11880, Detalle is 4810 without marks and 4590 with them.
            c.Item(1)->setWidth(marcas ? 1180 : 960);
            c.Item(3)->setWidth(medida(marcas ? W - 7290 : W - 7070));
            // The Subtotal column loses 240 when the rows don't all fit.
            c.Item(7)->setWidth(desborda(LVEstado) ? 1060 : 1300);
        }
        {
            ColumnHeadersCollection& c = LVEstadoContado->ColumnHeaders();
            const bool marcas = LVEstadoContado->Checkboxes();
            c.Item(1)->setWidth(marcas ? 1180 : 960);
            // Whether the rows overflow or not, Detalle and Subtotal together stay at W - 3480
            // with marks and W - 3260 without: 240 only moves from one to the other.
            if (desborda(LVEstadoContado)) {
                c.Item(3)->setWidth(medida(marcas ? W - 4540 : W - 4320));
                c.Item(5)->setWidth(1060);
            } else {
                c.Item(3)->setWidth(medida(marcas ? W - 4780 : W - 4560));
                c.Item(5)->setWidth(1300);
            }
        }
        LVCaja->ColumnHeaders().Item(3)->setWidth(medida(W - 7520));

        // The buttons' tops sit 80 above frEstado's bottom edge, measured from the top of the
        // button.
        const int arriba = frEstado->Height() - cmdRecibo->Height() - 80;
        for (QWidget* w : std::initializer_list<QWidget*>{cmdRecibo, cmdEliminar, cmdImprimir, cmdAgregar, cmdDevolucion,
                                                           cmdContinuarDev, cmdCancelarDevolver})
            dynamic_cast<Control*>(w)->setTop(medida(arriba));
        // The box stays 7 below the buttons, as it was placed in crearControles.
        txtCantidad->setTop(medida(arriba + 7));

        // The balance ends 100 from frEstado's right edge and 40 below the list, with its caption
        // 240 to the left of it.
        lblSaldo->setLeft(medida(frEstado->Width() - lblSaldo->Width() - 100));
        lblSaldo->setTop(LVEstado->Top() + LVEstado->Height() + 40);
        lblSaldo1->setTop(lblSaldo->Top());
        lblSaldo1->setLeft(lblSaldo->Left() - lblSaldo1->Width() - 240);

        LVEstadoContado->ColumnHeaders().Item(4)->setWidth(FilasVisibles(LVEstadoContado->Height()) < LVEstadoContado->ListItems().Count() ? 1060 : 1300);
        LVCaja->ColumnHeaders().Item(4)->setWidth(FilasVisibles(LVCaja->Height()) < LVCaja->ListItems().Count() ? 1060 : 1300);

        // The customer picker: 1000 twips in from each side, or wider, as far
        // as the window allows, where its row of buttons needs the room.
        const int filaClientes = cmdBuscarClientes->Left() + cmdBuscarClientes->Width() + 60 + cmdAceptar->Width()
            + 60 + cmdCancelar->Width() + 35 + 60;
        // Example with W = 8000: W - 2000 gives 6000. A button row needing 7000 widens the picker
        // to 7000, and one needing 8500 is capped at W - 120 = 7880.
        picClientes->setWidth(medida(std::max(W - 2000, std::min(filaClientes, W - 120))));
        picClientes->setHeight(medida(H - 2000));
        // The picker is centred in the window both ways.
        picClientes->setLeft(W / 2 - picClientes->Width() / 2);
        picClientes->setTop(H / 2 - picClientes->Height() / 2);
        Shape1->setWidth(picClientes->Width());
        frClientes->Move(30, -60, medida(picClientes->Width() - 60), medida(picClientes->Height() + 40));
        LVClientes->setLeft(45);
        LVClientes->setWidth(medida(frClientes->Width() - 65));
        // the list leaves room below it for the toolbar and the 300-high buttons
        LVClientes->setHeight(medida(frClientes->Height() - kBajoListaClientes));
        // "Nombre" takes the width the window adds.
        LVClientes->ColumnHeaders().Item(2)->setWidth(medida(W - 5880));
        // The Código column loses 240 when the customers don't all fit.
        LVClientes->ColumnHeaders().Item(1)->setWidth(FilasVisibles(LVClientes->Height()) < LVClientes->ListItems().Count() ? 860 : 1100);
        // The toolbar sits 25 below the list, with the search box and the buttons 40 below its
        // top.
        tbrClientes->setTop(LVClientes->Top() + LVClientes->Height() + 25);
        txtBuscarClientes->setTop(tbrClientes->Top() + 40);
        cmdBuscarClientes->setTop(tbrClientes->Top() + 40);
        cmdCancelar->setTop(cmdBuscarClientes->Top());
        cmdAceptar->setTop(cmdBuscarClientes->Top());
        // Cancelar ends 35 from the frame's right edge, and Aceptar sits 60 to its left.
        cmdCancelar->setLeft(medida(frClientes->Width() - cmdCancelar->Width() - 35));
        cmdAceptar->setLeft(medida(cmdCancelar->Left() - cmdAceptar->Width() - 60));
    } catch (const RuntimeError&) {
        // a window made too small keeps the places of the last step that fitted
    }
}

void frmEstados::showEvent(QShowEvent* e)
{
    // The title strip stands in for a caption bar of its own.
    if (QMdiSubWindow* sub = subWindow(); sub && !(sub->windowFlags() & Qt::CustomizeWindowHint))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    Form::showEvent(e);
}

// ---- sorting by a header click ---------------------------------------------------

// The sort mark over the header of the list's sort; while the list is not yet
// sorted, a blank of the mark's size, so that neither the header nor its
// caption moves when the mark comes.
void frmEstados::ponerIconoOrden(ListView* lv, int columnaFecha, bool ordenada)
{
    LimpiarIconos(*lv);
    // A key on the hidden date column puts the mark on header 1, Fecha; any other key is 0-based,
    // so one is added. In LVEstado, key 8 marks header 1 and key 4 marks header 5, Debe. A key
    // beyond the headers leaves no mark.
    const int cabecera = lv->SortKey() == columnaFecha ? 1 : lv->SortKey() + 1;
    if (cabecera >= 1 && cabecera <= lv->ColumnHeaders().Count())
        lv->SetColumnIcon(cabecera, !ordenada                          ? QStringLiteral("sinOrden")
                                    : lv->SortOrder() == lvwDescending ? QStringLiteral("abajo")
                                                                       : QStringLiteral("arriba"));
}

void frmEstados::ordenarPorColumna(ListView* lv, int columnIndex, int columnaFecha)
{
    // An empty list is left unsorted, and its mark stays as it was.
    if (lv->ListItems().Count() == 0)
        return;
    LimpiarIconos(*lv);
    const int clave = columnIndex - 1;
    // Clicking the column already sorted flips the order: header 1 counts as the date column's own
    // header. Example in LVEstado: sorted by key 8, a click on header 5 sets key 4, ascending,
    // with "arriba"; a second click makes it descending, with "abajo".
    if ((columnIndex == 1 && lv->SortKey() == columnaFecha) || lv->SortKey() == clave) {
        const bool ascendente = lv->SortOrder() == lvwAscending;
        lv->setSortOrder(ascendente ? lvwDescending : lvwAscending);
        lv->SetColumnIcon(columnIndex, ascendente ? QStringLiteral("abajo") : QStringLiteral("arriba"));
    } else {
        // Fecha sorts through the hidden date column rather than its shown text.
        lv->setSortKey(columnIndex == 1 ? columnaFecha : clave);
        lv->setSortOrder(lvwAscending);
        lv->SetColumnIcon(columnIndex, QStringLiteral("arriba"));
    }
    // Setting Sorted again sorts the rows under the new key and order.
    lv->setSorted(true);
}

void frmEstados::LVEstado_ColumnClick(int columnIndex)
{
    ordenarPorColumna(LVEstado, columnIndex, 8);
}

void frmEstados::LVCaja_ColumnClick(int columnIndex)
{
    ordenarPorColumna(LVCaja, columnIndex, 8);
}

void frmEstados::LVEstadoContado_ColumnClick(int columnIndex)
{
    ordenarPorColumna(LVEstadoContado, columnIndex, 6);
}

void frmEstados::LVEstado_ItemCheck(ListItem* item)
{
    // Checking a row also selects it, so the selection follows the check box.
    if (item)
        LVEstado->setSelectedItem(item);
}

void frmEstados::LVEstadoContado_ItemCheck(ListItem* item)
{
    if (item)
        LVEstadoContado->setSelectedItem(item);
}

// ---- the main window's return commands ---------------------------------------------

void frmEstados::EjecutarContado()
{
    // Acts only when the cash-sales button is enabled or a return is already in progress.
    if (!(cmdContado->Enabled() || cmdContinuarDev->Visible()))
        return;
    // When the range panel is shown, it is swapped back first so the customer buttons show again.
    if (frCaja->Visible())
        cmdCaja_Click();
    cmdContado_Click();
    // Return mode starts only when the loaded list left Devolución enabled.
    if (cmdDevolucion->Enabled())
        cmdDevolucion_Click();
}

void frmEstados::EjecutarPorCliente()
{
    if (!(cmdCliente->Enabled() || cmdContinuarDev->Visible()))
        return;
    if (frCaja->Visible())
        cmdCaja_Click();
    // The flag is set before the picker opens. Once a customer is chosen, it makes that statement
    // start in return mode; Form_Unload clears it.
    DevolucionPendiente = true;
    cmdCliente_Click();
}

void frmEstados::cmdCaja_Click()
{
    // The two frames start in opposite states, so toggling both always leaves exactly one shown.
    frCont1->setVisible(!frCont1->Visible());
    frCaja->setVisible(!frCaja->Visible());
}

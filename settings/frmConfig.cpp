// The options window: its controls, the page tree, loading, Esc, and the
// three list pages built on the list pattern (settings/PaginaLista). The
// custom tax, the printing page and the ticket header panel are in
// frmConfig_paginas.cpp.
#include "settings/frmConfig.h"

#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/TextArea.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/TreeView.h"
#include "settings/PaginaLista.h"
#include "ui/Controles.h"
#include "platform/system/RuntimeError.h"
#include "ui/Impresoras.h"

#include <QPainter>
#include <functional>
#include <QPainterPath>

// Global flag read once by Form_Load. When it is true, the form opens on the printing page and
// calls cmdTicket_Click. Form_Load resets the flag to false before that call, so the next load
// opens on the taxes page as usual.
bool AbrirImpresion = false;

namespace {

// Background colour given to every box built by caja, to txtLinDetalle and to the vendor notes
// area.
const QColor kBlanco(255, 255, 255);

// Links the label to buddy only when one is passed. Headings such as lblTiposIVA or lblImpTick are
// created without one and stay unlinked. Callers build the box first so it can be passed here.
Label* etiqueta(QWidget* parent, const char* nombre, const QString& caption, int left, int top, int width,
                QWidget* buddy = nullptr)
{
    Label* l = Etiqueta(parent, nombre, caption, left, top, width);
    if (buddy)
        l->setBuddyControl(buddy);
    return l;
}

// Every box made here has the fixed height 285 and a white background. The per-field maxLength is
// the only thing that varies, for example 2 for the VAT code and 255 for the vendor address.
TextBox* caja(QWidget* parent, const char* nombre, int left, int top, int width, int maxLength)
{
    TextBox* t = Caja(parent, nombre, left, top, width, 285);
    t->setMaxLength(maxLength);
    t->setBackColor(kBlanco);
    return t;
}

// Turns on full-row selection and turns off HideSelection for each of the five lists built through
// it (three data lists and two printer lists).
ListView* lista(QWidget* parent, const char* nombre, int left, int top, int width, int height)
{
    auto* lv = Crear<ListView>(parent, nombre, left, top, width, height);
    lv->setFullRowSelect(true);
    lv->setHideSelection(false);
    return lv;
}

// The five buttons under a list page, named after the page (cmdCatNuevo...).
void botonesDePagina(QWidget* pagina, const char* prefijo, BotonOrv** nuevo, BotonOrv** guardar, BotonOrv** eliminar,
                     BotonOrv** actualizar, BotonOrv** cancelar)
{
    // Each entry pairs the caller's out-pointer with a caption. The caption also serves as the
    // name suffix, so prefix "cmdCat" plus "Nuevo" gives "cmdCatNuevo".
    struct B { BotonOrv** boton; const char* texto; };
    const B botones[] = {{nuevo, "Nuevo"}, {guardar, "Guardar"}, {eliminar, "Eliminar"}, {actualizar, "Actualizar"},
                         {cancelar, "Cancelar"}};
    // All five buttons share top 3840 and step 1275 to the right. That places them at x = 60,
    // 1335, 2610, 3885 and 5160.
    int x = 60;
    for (const B& b : botones) {
        // nombre is rebuilt on each pass, and its constData pointer is only handed to Boton within
        // the same pass.
        const QByteArray nombre = QByteArray(prefijo) + b.texto;
        *b.boton = Boton(pagina, nombre.constData(), QString::fromLatin1(b.texto), x, 3840);
        x += 1275;
    }
}

// Vertical bar of 255 by 285 placed beside a box. Small and large change are both 1, so each click
// moves one step. Callers pass a negative range that mirrors the positive range given to
// CajaConFlechas for the same box: FSB1 takes -99..0 against 0..99, and FSBLinDetalle takes
// -30..-1 against 1..30.
ScrollBar* spinner(QWidget* parent, const char* nombre, int left, int top, int min, int max)
{
    auto* s = new ScrollBar(parent, Qt::Vertical);
    s->setObjectName(QString::fromLatin1(nombre));
    s->Move(left, top, 255, 285);
    s->setMin(min);
    s->setMax(max);
    s->setSmallChange(1);
    s->setLargeChange(1);
    return s;
}

// The pictures of the page tree and the bold buttons, drawn here.
QPixmap dibujo(const std::function<void(QPainter&)>& pintar)
{
    // Every picture is a 16 by 16 pixmap that starts transparent and is painted with antialiasing
    // by the lambda passed in.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    pintar(g);
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------

frmConfig::frmConfig()
{
    // definirPaginas copies pointers to the boxes and buttons into the page definitions, so it
    // must run after crearControles. Run earlier, it would store controls not yet created. The
    // images come first so that the tree and the ticket toolbars already have their pictures when
    // they are built.
    DialogoFijo(*this, QStringLiteral("Opciones"), 9180, 4650);
    crearImagenes();
    crearControles();
    definirPaginas();
    conectarEventos();
}

frmConfig::~frmConfig() = default;

void frmConfig::crearImagenes()
{
    // These keys are what kPaginas names in its imagen field: "carpeta", "escritorio",
    // "vendedores" and "impresion". The "negrita" key is used by the five bold toolbars in
    // crearPanelTicket.
    imgTV.Add(QStringLiteral("carpeta"), dibujo([](QPainter& g) {
                  g.setPen(QColor(150, 110, 20));
                  g.setBrush(QColor(240, 200, 80));
                  g.drawRect(1, 4, 14, 10);
                  g.drawRect(1, 2, 6, 3);
              }));
    imgTV.Add(QStringLiteral("escritorio"), dibujo([](QPainter& g) {
                  g.setPen(QColor(40, 40, 90));
                  g.setBrush(QColor(90, 140, 210));
                  g.drawRect(1, 2, 14, 9);
                  g.drawLine(8, 11, 8, 13);
                  g.drawLine(4, 14, 12, 14);
              }));
    imgTV.Add(QStringLiteral("vendedores"), dibujo([](QPainter& g) {
                  g.setPen(QColor(60, 60, 60));
                  g.setBrush(QColor(230, 180, 140));
                  g.drawEllipse(5, 1, 6, 6);
                  g.setBrush(QColor(70, 110, 170));
                  g.drawRoundedRect(2, 8, 12, 7, 3, 3);
              }));
    imgTV.Add(QStringLiteral("impresion"), dibujo([](QPainter& g) {
                  g.setPen(QColor(60, 60, 60));
                  g.setBrush(Qt::white);
                  g.drawRect(4, 1, 8, 5);
                  g.setBrush(QColor(170, 170, 170));
                  g.drawRect(1, 6, 14, 6);
                  g.setBrush(Qt::white);
                  g.drawRect(4, 10, 8, 5);
              }));
    imgTV.Add(QStringLiteral("negrita"), dibujo([](QPainter& g) {
                  QFont f(QStringLiteral("Arial"));
                  f.setPixelSize(14);
                  f.setBold(true);
                  g.setFont(f);
                  g.setPen(Qt::black);
                  g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("N"));
              }));
    // The ticket toolbar gets its own image list, which reuses the printer drawing under the key
    // "imprimir".
    imgTicket.Add(QStringLiteral("imprimir"), imgTV.Picture(QStringLiteral("impresion")));
}

void frmConfig::crearControles()
{
    // A borderless frame covering the whole 9180 by 4650 dialog; the tree, the title band and all
    // four pages are its children.
    frFondo = Crear<Frame>(this, "frFondo", 0, 0, 9180, 4650);
    frFondo->setBorderStyle(0);

    // BandaTitulo returns three controls, unpacked into the members. Only lblTitulo changes
    // afterwards, when Form_Load and TVOpciones_NodeClick set the caption of the page on show.
    std::tie(CoolTitulo, picTitulo, lblTitulo) = BandaTitulo(frFondo, 1770, 60, 7305, 7200, 7000);

    // The tree takes the left strip. All four pages share the same rectangle to its right (x 1770,
    // y 405, 7305 by 4230) and sit stacked on one another.
    TVOpciones = Crear<TreeView>(frFondo, "TVOpciones", 60, 60, 1635, 4530);
    TVOpciones->setImageList(&imgTV);

    frImpuestos = Crear<Frame>(frFondo, "frImpuestos", 1770, 405, 7305, 4230);
    frCategorias = Crear<Frame>(frFondo, "frCategorias", 1770, 405, 7305, 4230);
    frVendedores = Crear<Frame>(frFondo, "frVendedores", 1770, 405, 7305, 4230);
    frImpresion = Crear<Frame>(frFondo, "frImpresion", 1770, 405, 7305, 4230);
    crearPaginaImpuestos();
    crearPaginaCategorias();
    crearPaginaVendedores();
    crearPaginaImpresion();
    // Every page starts hidden. Form_Load shows frImpuestos, and switching pages is done by
    // OcultarPaginas followed by making one frame visible.
    for (Frame* f : {frImpuestos, frCategorias, frVendedores, frImpresion})
        f->setVisible(false);

    // The ticket panel is created on the form itself, outside frFondo and every page. Form_KeyDown
    // checks whether it is visible to decide what Esc closes.
    crearPanelTicket();
    picTicket->setVisible(false);

    // Tab order: the tree, then each page's controls in its own order.
    OrdenDeTabulacion({TVOpciones,
                        LVIVA, txtIVACodigo, txtIVATipo, txtIVAPorcentaje, FSB1, cmdIVANuevo, cmdIVAGuardar,
                        cmdIVAEliminar, cmdIVAActualizar, cmdIVACancelar, chkUtilizar, txtNomImp,
                        txtPersPorcentaje, FSB2, chkGravarSobre, chkGravarIFiscal, cmdGuardarPersonalizado,
                        LVCategorias, txtCatCodigo, txtCatCategoria, cmdCatNuevo, cmdCatGuardar, cmdCatEliminar,
                        cmdCatActualizar, cmdCatCancelar,
                        LVVendedores, txtVenCodigo, txtVenNombre, txtVenDocumento, txtVenDireccion, txtVenTelefono,
                        txtVenEmail, txtVenOtros, cmdVenNuevo, cmdVenGuardar, cmdVenEliminar, cmdVenActualizar,
                        cmdVenCancelar,
                        LVImpTick, LVImpList, cmdImpActualizar, cmdImpAgregar, txtLinDetalle, FSBLinDetalle, cmdTicket,
                        txtLinea1, txtLinea2, txtLinea3, txtLinea4, txtlinea5, cmdGuardarTicket, cmdCerrarTicket});
}

void frmConfig::crearPaginaImpuestos()
{
    // The VAT list fills the left part of the page. The custom tax controls use the right column
    // starting at x = 4440.
    QWidget* p = frImpuestos;
    // VAT types, on the left.
    lblTiposIVA = etiqueta(p, "lblTiposIVA", QStringLiteral("Tipos de IVA"), 60, 90, 2000);
    lblTiposIVA->setFont(QStringLiteral("Tahoma"), 8.25, true);
    LVIVA = lista(p, "LVIVA", 60, 345, 4185, 2685);
    {
        // The zero-width "id" column keeps the record id in each row without showing it. It lines
        // up with camIVAId, the last entry of d.columnas in definirPaginas.
        ColumnHeadersCollection& c = LVIVA->ColumnHeaders();
        c.Add(QStringLiteral("Código"), 900);
        c.Add(QStringLiteral("Tipo"), 2300);
        c.Add(QStringLiteral("%"), 900, lvwColumnRight);
        c.Add(QStringLiteral("id"), 0);
    }
    txtIVACodigo = caja(p, "txtIVACodigo", 1380, 3090, 855, 2);
    // The label is created after its box because the box is passed as buddy. The tab order comes
    // from OrdenDeTabulacion, not from the order of creation, which is why txtIVATipo still
    // follows the code box there.
    lblIVACodigo = etiqueta(p, "lblIVACodigo", QStringLiteral("&Código"), 60, 3120, 1300, txtIVACodigo);
    txtIVAPorcentaje = caja(p, "txtIVAPorcentaje", 3330, 3090, 600, 2);
    txtIVAPorcentaje->setAlignment(1);
    // The box starts at "0", matching the spinner's start at the top of its range.
    txtIVAPorcentaje->setText(QStringLiteral("0"));
    lblIVAPorcentaje = etiqueta(p, "lblIVAPorcentaje", QStringLiteral("Po&rcentaje"), 2400, 3120, 930, txtIVAPorcentaje);
    // FSB1 sits at 3930, which equals 3330 plus the box width of 600, so it is flush with the
    // box's right edge.
    FSB1 = spinner(p, "FSB1", 3930, 3090, -99, 0);
    // The helper ties the box to the spinner over the range 0..99. The result is kept in
    // m_flechasIVA because definirPaginas reads it through Guardado() and CajaCambiada().
    m_flechasIVA = CajaConFlechas(txtIVAPorcentaje, FSB1, 0, 99);
    txtIVATipo = caja(p, "txtIVATipo", 1380, 3420, 2805, 50);
    lblIVATipo = etiqueta(p, "lblIVATipo", QStringLiteral("&Tipo de I.V.A."), 60, 3450, 1300, txtIVATipo);

    // The custom tax, on the right.
    const int x = 4440;
    lblPersonalizado = etiqueta(p, "lblPersonalizado", QStringLiteral("Impuesto Personalizado"), x, 90, 2800);
    lblPersonalizado->setFont(QStringLiteral("Tahoma"), 8.25, true);
    chkUtilizar =
        CrearConTexto<CheckBox>(p, "chkUtilizar", QStringLiteral("&Utilizar impuesto personalizado"), x, 420, 2800, 255);
    // The custom tax name is limited to 8 characters. Its boxes sit at x + 1080, so they line up
    // under one another.
    txtNomImp = caja(p, "txtNomImp", x + 1080, 840, 1500, 8);
    lblNomPers = etiqueta(p, "lblNomPers", QStringLiteral("&Nombre"), x, 870, 1000, txtNomImp);
    txtPersPorcentaje = caja(p, "txtPersPorcentaje", x + 1080, 1200, 600, 2);
    txtPersPorcentaje->setAlignment(1);
    txtPersPorcentaje->setText(QStringLiteral("0"));
    lblPersPorcentaje = etiqueta(p, "lblPersPorcentaje", QStringLiteral("P&orcentaje"), x, 1230, 1000, txtPersPorcentaje);
    // Placed at x + 1680, which is the box's x + 1080 plus its 600 width, so it sits flush like
    // FSB1.
    FSB2 = spinner(p, "FSB2", x + 1680, 1200, -99, 0);
    m_flechasPers = CajaConFlechas(txtPersPorcentaje, FSB2, 0, 99);
    chkGravarSobre = CrearConTexto<CheckBox>(p, "chkGravarSobre", QStringLiteral("&Gravar sobre I.V.A."), x, 1620, 2800, 255);
    chkGravarIFiscal = CrearConTexto<CheckBox>(p, "chkGravarIFiscal", QStringLiteral("Gravar solo si existe I. &Fiscal"),
                                               x, 1950, 2800, 255);
    // The custom tax has its own save button and is not one of the pages set up in definirPaginas.
    cmdGuardarPersonalizado = Boton(p, "cmdGuardarPersonalizado", QStringLiteral("Guardar"), x, 2400);

    botonesDePagina(p, "cmdIVA", &cmdIVANuevo, &cmdIVAGuardar, &cmdIVAEliminar, &cmdIVAActualizar, &cmdIVACancelar);
}

void frmConfig::crearPaginaCategorias()
{
    QWidget* p = frCategorias;
    LVCategorias = lista(p, "LVCategorias", 60, 120, 3585, 2895);
    LVCategorias->ColumnHeaders().Add(QStringLiteral("Código"), 900);
    LVCategorias->ColumnHeaders().Add(QStringLiteral("Categoría"), 2600);
    LVCategorias->ColumnHeaders().Add(QStringLiteral("id"), 0);
    // The category tree and Command1 are created hidden. Command1_Click fills the tree from
    // LVCategorias.
    TVCategorias = Crear<TreeView>(p, "TVCategorias", 3660, 120, 3580, 2895);
    TVCategorias->setVisible(false);
    Command1 = Crear<CommandButton>(p, "Command1", 3660, 3090, 375, 285);
    Command1->setVisible(false);

    // Category codes are limited to 4 characters. Command1_Click treats a single-character code as
    // a root.
    txtCatCodigo = caja(p, "txtCatCodigo", 1140, 3090, 795, 4);
    lblCatCodigo = etiqueta(p, "lblCatCodigo", QStringLiteral("&Código"), 60, 3120, 1000, txtCatCodigo);
    txtCatCategoria = caja(p, "txtCatCategoria", 1140, 3420, 2505, 50);
    lblCatCategoria = etiqueta(p, "lblCatCategoria", QStringLiteral("C&ategoría"), 60, 3450, 1000, txtCatCategoria);

    botonesDePagina(p, "cmdCat", &cmdCatNuevo, &cmdCatGuardar, &cmdCatEliminar, &cmdCatActualizar, &cmdCatCancelar);
}

void frmConfig::crearPaginaVendedores()
{
    QWidget* p = frVendedores;
    // The vendor list spans the full page width. It shows code, name, document and phone, plus the
    // hidden id column.
    LVVendedores = lista(p, "LVVendedores", 60, 120, 7185, 1830);
    {
        ColumnHeadersCollection& c = LVVendedores->ColumnHeaders();
        c.Add(QStringLiteral("Código"), 1200);
        c.Add(QStringLiteral("Nombre"), 2800);
        c.Add(QStringLiteral("Documento"), 1400);
        c.Add(QStringLiteral("Teléfono"), 1700);
        c.Add(QStringLiteral("id"), 0);
    }
    // The fields form two columns, with labels at xl and xl2 and boxes at xb and xb2, all boxes
    // 2500 wide. Rows start at 2040, 2370 and 2700, a step of 330, and each label sits 30 below
    // its box's top.
    const int xl = 60, xb = 1050, xl2 = 3720, xb2 = 4710, w = 2500;
    txtVenCodigo = caja(p, "txtVenCodigo", xb, 2040, w, 12);
    lblVenCodigo = etiqueta(p, "lblVenCodigo", QStringLiteral("&Código"), xl, 2070, 980, txtVenCodigo);
    txtVenNombre = caja(p, "txtVenNombre", xb, 2370, w, 70);
    lblVenNombre = etiqueta(p, "lblVenNombre", QStringLiteral("&Nombre"), xl, 2400, 980, txtVenNombre);
    txtVenDocumento = caja(p, "txtVenDocumento", xb, 2700, w, 20);
    lblVenDocumento = etiqueta(p, "lblVenDocumento", QStringLiteral("&Documento"), xl, 2730, 980, txtVenDocumento);
    txtVenDireccion = caja(p, "txtVenDireccion", xb2, 2040, w, 255);
    lblVenDireccion = etiqueta(p, "lblVenDireccion", QStringLiteral("D&irección"), xl2, 2070, 980, txtVenDireccion);
    txtVenTelefono = caja(p, "txtVenTelefono", xb2, 2370, w, 50);
    lblVenTelefono = etiqueta(p, "lblVenTelefono", QStringLiteral("&Teléfono"), xl2, 2400, 980, txtVenTelefono);
    txtVenEmail = caja(p, "txtVenEmail", xb2, 2700, w, 100);
    lblVenEmail = etiqueta(p, "lblVenEmail", QStringLiteral("&e-mail"), xl2, 2730, 980, txtVenEmail);
    // The notes area spans both columns, from 1050 to 7210.
    txtVenOtros = Crear<TextArea>(p, "txtVenOtros", xb, 3030, 6160, 735);
    txtVenOtros->setEntryColors(true);
    txtVenOtros->setBackColor(kBlanco);
    lblVenOtros = etiqueta(p, "lblVenOtros", QStringLiteral("&Otros"), xl, 3060, 980, txtVenOtros);

    botonesDePagina(p, "cmdVen", &cmdVenNuevo, &cmdVenGuardar, &cmdVenEliminar, &cmdVenActualizar, &cmdVenCancelar);
}

void frmConfig::crearPaginaImpresion()
{
    QWidget* p = frImpresion;
    lblImpTick = etiqueta(p, "lblImpTick", QStringLiteral("Impresora para facturas"), 60, 90, 7185);
    LVImpTick = lista(p, "LVImpTick", 60, 345, 7185, 1215);
    // Both printer lists show checkboxes and have a single column of 7100 inside their 7185 width.
    LVImpTick->setCheckboxes(true);
    LVImpTick->ColumnHeaders().Add(QStringLiteral("Impresora"), 7100);
    lblImpList = etiqueta(p, "lblImpList", QStringLiteral("Impresora para listados"), 60, 1650, 7185);
    LVImpList = lista(p, "LVImpList", 60, 1905, 7185, 1215);
    LVImpList->setCheckboxes(true);
    LVImpList->ColumnHeaders().Add(QStringLiteral("Impresora"), 7100);
    cmdImpActualizar = Boton(p, "cmdImpActualizar", QStringLiteral("Actualizar"), 4755, 3210);
    cmdImpAgregar = Boton(p, "cmdImpAgregar", QStringLiteral("Agregar"), 6030, 3210);

    // The detail-lines box takes at most 2 characters. CajaConFlechas bounds it to 1..30, and
    // Form_Load fills it from camFacCantLineas.
    txtLinDetalle = Crear<TextBox>(p, "txtLinDetalle", 2280, 3240, 450, 285);
    txtLinDetalle->setMaxLength(2);
    txtLinDetalle->setAlignment(1);
    txtLinDetalle->setBackColor(kBlanco);
    lblLinDetalle = etiqueta(p, "lblLinDetalle", QStringLiteral("Líneas máximas de detalle"), 60, 3270, 2200);
    FSBLinDetalle = spinner(p, "FSBLinDetalle", 2730, 3240, -30, -1);
    m_flechasLineas = CajaConFlechas(txtLinDetalle, FSBLinDetalle, 1, 30);
    // Form_Load calls this button's handler directly when AbrirImpresion is set.
    cmdTicket = Boton(p, "cmdTicket", QStringLiteral("Diseñar factura"), 60, 3840, 1800);
}

void frmConfig::crearPanelTicket()
{
    picTicket = Crear<PictureBox>(this, "picTicket", 2960, 1200, 4935, 2235);
    picTicket->setBorderStyle(1);
    lblTextoTicket = etiqueta(picTicket, "lblTextoTicket", QStringLiteral("Encabezado del ticket"), 120, 60, 3000);
    lblTextoTicket->setFont(QStringLiteral("Tahoma"), 8.25, true);
    // These four arrays are parallel and indexed by the same i. The fifth name, "txtlinea5",
    // matches the member txtlinea5 exactly as written.
    const char* nombres[] = {"txtLinea1", "txtLinea2", "txtLinea3", "txtLinea4", "txtlinea5"};
    const char* barras[] = {"tbrNegrita1", "tbrNegrita2", "tbrNegrita3", "tbrNegrita4", "tbrNegrita5"};
    TextBox** lineas[] = {&txtLinea1, &txtLinea2, &txtLinea3, &txtLinea4, &txtlinea5};
    Toolbar** negritas[] = {&tbrNegrita1, &tbrNegrita2, &tbrNegrita3, &tbrNegrita4, &tbrNegrita5};
    for (int i = 0; i < 5; ++i) {
        // Rows are 315 apart: y = 330, 645, 960, 1275 and 1590 for i = 0..4.
        const int y = 330 + i * 315;
        // Each header line takes at most 28 characters.
        TextBox* t = caja(picTicket, nombres[i], 120, y, 3600, 28);
        t->setAlignment(2);
        *lineas[i] = t;
        // Each line gets its own toolbar with a single check-style "negrita" button. The toolbar
        // is raised 15 above its box so the 315-high bar fits the row.
        Toolbar* b = Crear<Toolbar>(picTicket, barras[i], 3750, y - 15, 360, 315);
        b->setImageList(&imgTV);
        b->setTextBelow(false);
        b->AddButton(QStringLiteral("negrita"), QString(), QStringLiteral("Negrita"), QStringLiteral("negrita"), tbrCheck);
        *negritas[i] = b;
    }
    // The test-print toolbar sits to the right of the first line boxes and uses imgTicket rather
    // than imgTV.
    tbrTicket = Crear<Toolbar>(picTicket, "tbrTicket", 4200, 315, 600, 400);
    tbrTicket->setImageList(&imgTicket);
    tbrTicket->AddButton(QStringLiteral("imprimir"), QString(), QStringLiteral("Imprimir ticket de prueba"),
                         QStringLiteral("imprimir"));
    cmdGuardarTicket = Boton(picTicket, "cmdGuardarTicket", QStringLiteral("Guardar"), 1080, 1890);
    cmdCerrarTicket = Boton(picTicket, "cmdCerrarTicket", QStringLiteral("Cerrar"), 2520, 1890);
}

// ---- the three list pages ------------------------------------------------------

void frmConfig::definirPaginas()
{
    {
        // A DefinicionPagina describes one list page to PaginaLista, which carries out loading,
        // new, save, delete and cancel for it. The frmConfig handlers below only forward to it.
        DefinicionPagina d;
        d.datos = &frmBases::datCategorias;
        d.campoId = &frmBases::camCatId;
        // The order of columnas follows the list's columns, with the id field last to fill the
        // zero-width "id" column.
        d.columnas = {&frmBases::camCatCodigo, &frmBases::camCatCategoria, &frmBases::camCatId};
        d.cajas = {cajaDePagina(txtCatCodigo, &frmBases::camCatCodigo), cajaDePagina(txtCatCategoria, &frmBases::camCatCategoria)};
        // Each requeridos entry pairs an index into cajas with the field name. For categories,
        // index 0 is the code box and index 1 the category box.
        d.requeridos = {{0, QStringLiteral("Código")}, {1, QStringLiteral("Categoría")}};
        // Each unicos entry holds two indexes, equal here because the first boxes and the first
        // columns hold the same fields, plus the message shown on a duplicate.
        d.unicos = {{0, 0, QStringLiteral("El código ingresado ya existe en la base de datos.")}};
        // Column 2, counting from one, is the column whose creation width ancho repeats: 2600 for
        // "Categoría". anchoEstrecho is 240 less, and the same 240 gap holds on the other two
        // pages.
        d.columnaAjustable = 2;
        d.filasSinEstrechar = 12;
        d.ancho = 2600;
        d.anchoEstrecho = 2360;
        d.registro = QStringLiteral("la categoría");
        d.plural = QStringLiteral("categorías");
        d.preguntaModificar = QStringLiteral("Está seguro de querer modificar los datos de la categoría seleccionada?");
        d.preguntaEliminar = QStringLiteral("Está seguro de querer eliminar la categoría seleccionada?");
        d.minimoUno = QStringLiteral("Debe existir al menos una categoría.");
        d.marco = frCategorias;
        d.lista = LVCategorias;
        d.nuevo = cmdCatNuevo;
        d.guardar = cmdCatGuardar;
        d.eliminar = cmdCatEliminar;
        d.actualizar = cmdCatActualizar;
        d.cancelar = cmdCatCancelar;
        d.focoNuevo = txtCatCodigo;
        // The definition is moved into PaginaLista and d is not touched again. The form owns the
        // page through m_categorias.
        m_categorias = std::make_unique<PaginaLista>(*this, *TVOpciones, std::move(d));
    }
    {
        DefinicionPagina d;
        d.datos = &frmBases::datIVA;
        d.campoId = &frmBases::camIVAId;
        d.columnas = {&frmBases::camIVACodigo, &frmBases::camIVATipo, &frmBases::camIVAPorcentaje, &frmBases::camIVAId};
        // The rate box is built by hand instead of through cajaDePagina. This way the value read
        // comes from m_flechasIVA.Guardado() rather than the raw text, while writing a shown
        // record still goes through setText.
        d.cajas = {cajaDePagina(txtIVACodigo, &frmBases::camIVACodigo), cajaDePagina(txtIVATipo, &frmBases::camIVATipo),
                   CajaPagina{txtIVAPorcentaje, txtIVAPorcentaje, [this] { return m_flechasIVA.Guardado(); },
                              [this](const QString& t) { txtIVAPorcentaje->setText(t); }, &frmBases::camIVAPorcentaje}};
        d.requeridos = {{0, QStringLiteral("Código")}, {1, QStringLiteral("Tipo de IVA")}};
        d.unicos = {{0, 0, QStringLiteral("El código ingresado ya existe en la base de datos.")},
                    {1, 1, QStringLiteral("El tipo de iva ingresado ya existe en la base de datos.")}};
        d.columnaAjustable = 2;
        d.filasSinEstrechar = 11;
        d.ancho = 2300;
        d.anchoEstrecho = 2060;
        d.registro = QStringLiteral("el tipo de IVA");
        d.plural = QStringLiteral("tipos de IVA");
        d.preguntaModificar = QStringLiteral("Está seguro de querer modificar los datos del Tipo de IVA seleccionado?");
        d.preguntaEliminar = QStringLiteral("Está seguro de querer eliminar el Tipo de IVA seleccionado?");
        d.minimoUno = QStringLiteral("Debe existir al menos un tipo de IVA.");
        d.marco = frImpuestos;
        d.lista = LVIVA;
        d.nuevo = cmdIVANuevo;
        d.guardar = cmdIVAGuardar;
        d.eliminar = cmdIVAEliminar;
        d.actualizar = cmdIVAActualizar;
        d.cancelar = cmdIVACancelar;
        d.focoNuevo = txtIVACodigo;
        // alVaciar turns the spinner off, and alNuevo sets text and spinner back to 0 and turns it
        // on again. Without alNuevo, a new record would inherit the disabled spinner.
        d.alVaciar = [this] { FSB1->setEnabled(false); };
        // A stored rate the spinner cannot show leaves it where it was.
        d.alMostrar = [this] { m_flechasIVA.CajaCambiada(); };
        d.alNuevo = [this] {
            txtIVAPorcentaje->setText(QStringLiteral("0"));
            FSB1->setValue(0);
            FSB1->setEnabled(true);
        };
        m_iva = std::make_unique<PaginaLista>(*this, *TVOpciones, std::move(d));
    }
    {
        DefinicionPagina d;
        d.datos = &frmBases::datVendedores;
        d.campoId = &frmBases::camVenId;
        d.columnas = {&frmBases::camVenCodigo, &frmBases::camVenNombre, &frmBases::camVenDocumento,
                      &frmBases::camVenTelefono, &frmBases::camVenId};
        // Seven boxes but only five columns. Address, e-mail and notes are edited in the boxes and
        // never shown in the list.
        d.cajas = {cajaDePagina(txtVenCodigo, &frmBases::camVenCodigo),       cajaDePagina(txtVenNombre, &frmBases::camVenNombre),
                   cajaDePagina(txtVenDocumento, &frmBases::camVenDocumento), cajaDePagina(txtVenDireccion, &frmBases::camVenDireccion),
                   cajaDePagina(txtVenTelefono, &frmBases::camVenTelefono),   cajaDePagina(txtVenEmail, &frmBases::camVenMail),
                   cajaDePagina(txtVenOtros, &frmBases::camVenOtros)};
        d.requeridos = {{0, QStringLiteral("Código")}, {1, QStringLiteral("Nombre")}};
        d.unicos = {{0, 0, QStringLiteral("El código ingresado ya existe en la base de datos.")},
                    {1, 1, QStringLiteral("El nombre ingresado ya existe en la base de datos.")}};
        d.columnaAjustable = 2;
        d.filasSinEstrechar = 7;
        d.ancho = 2800;
        d.anchoEstrecho = 2560;
        d.registro = QStringLiteral("el vendedor");
        d.plural = QStringLiteral("vendedores");
        d.preguntaModificar = QStringLiteral("Está seguro de querer modificar los datos del vendedor seleccionado?");
        d.preguntaEliminar = QStringLiteral("Está seguro de querer eliminar el vendedor seleccionado?");
        d.minimoUno = QStringLiteral("Debe existir al menos un vendedor.");
        d.marco = frVendedores;
        d.lista = LVVendedores;
        d.nuevo = cmdVenNuevo;
        d.guardar = cmdVenGuardar;
        d.eliminar = cmdVenEliminar;
        d.actualizar = cmdVenActualizar;
        d.cancelar = cmdVenCancelar;
        d.focoNuevo = txtVenCodigo;
        m_vendedores = std::make_unique<PaginaLista>(*this, *TVOpciones, std::move(d));
    }
}

// Each handler forwards to its page object. Actualizar simply reloads the page, the same as the
// initial load.
void frmConfig::CargarCategorias() { m_categorias->Cargar(); }
void frmConfig::cmdCatNuevo_Click() { m_categorias->Nuevo(); }
void frmConfig::cmdCatGuardar_Click() { m_categorias->Guardar(); }
void frmConfig::cmdCatEliminar_Click() { m_categorias->Eliminar(); }
void frmConfig::cmdCatActualizar_Click() { m_categorias->Cargar(); }
void frmConfig::cmdCatCancelar_Click() { m_categorias->Cancelar(); }

void frmConfig::CargarTiposIVA() { m_iva->Cargar(); }
void frmConfig::cmdIVANuevo_Click() { m_iva->Nuevo(); }
void frmConfig::cmdIVAGuardar_Click() { m_iva->Guardar(); }
void frmConfig::cmdIVAEliminar_Click() { m_iva->Eliminar(); }
void frmConfig::cmdIVAActualizar_Click() { m_iva->Cargar(); }
void frmConfig::cmdIVACancelar_Click() { m_iva->Cancelar(); }

void frmConfig::CargarVendedores() { m_vendedores->Cargar(); }
void frmConfig::cmdVenNuevo_Click() { m_vendedores->Nuevo(); }
void frmConfig::cmdVenGuardar_Click() { m_vendedores->Guardar(); }
void frmConfig::cmdVenEliminar_Click() { m_vendedores->Eliminar(); }
void frmConfig::cmdVenActualizar_Click() { m_vendedores->Cargar(); }
void frmConfig::cmdVenCancelar_Click() { m_vendedores->Cancelar(); }

// The hidden category tree: a one-character code is a root, a longer code
// hangs under the latest root, and a longer code met before any root is a
// root itself.
void frmConfig::Command1_Click()
{
    TVCategorias->ClearNodes();
    // Zero stands for no parent. Codes before the first root are added with it, which is how they
    // become roots themselves.
    int ultimaRaiz = 0;
    // List items are counted from 1, so the loop runs 1..Count inclusive.
    for (int i = 1; i <= LVCategorias->ListItems().Count(); ++i) {
        ListItem* it = LVCategorias->ListItems().Item(i);
        const QString codigo = it->Text();
        const QString nombre = it->SubItems(1);
        // Rows with an empty code are left out of the tree.
        if (codigo.isEmpty())
            continue;
        // For example, codes "A", "A1", "B" and "B2" give root A with child A1, then root B with
        // child B2. Each single-character code replaces ultimaRaiz.
        if (codigo.size() == 1)
            ultimaRaiz = TVCategorias->AddNode(QString(), nombre);
        else
            TVCategorias->AddNode(QString(), nombre, QString(), ultimaRaiz);
    }
}

// ---- page tree, load, keys ------------------------------------------------------

namespace {
// clave is the tree node key, texto its caption, imagen a key into imgTV, marco a
// pointer-to-member selecting the page frame, and titulo the caption for the title band.
struct Pagina {
    const char* clave;
    const char* texto;
    const char* imagen;
    Frame* frmConfig::* marco;
    const char* titulo;
};
// The order matters. Form_Load uses kPaginas[0] and kPaginas[3] by index and selects nodes 1 and
// 4, which matches this order with nodes counted from one.
const Pagina kPaginas[] = {
    {"Impuestos", "Impuestos", "carpeta", &frmConfig::frImpuestos, "Configuración de impuestos"},
    {"Categorías", "Artículos", "escritorio", &frmConfig::frCategorias, "Configuración de categorías"},
    {"Vendedores", "Vendedores", "vendedores", &frmConfig::frVendedores, "Configuración de vendedores"},
    {"Impresión", "Impresión", "impresion", &frmConfig::frImpresion, "Configuración de impresión"},
};
}  // namespace

void frmConfig::Form_Load()
{
    // The invoice printer list is marked for NombreImpresora before anything else is loaded.
    SeleccionarImpresoraTicket(*LVImpTick, NombreImpresora);

    TVOpciones->setIndentation(20);
    // The tree is cleared first, so a repeated Form_Load rebuilds the four nodes instead of adding
    // them again.
    TVOpciones->ClearNodes();
    for (const Pagina& p : kPaginas)
        TVOpciones->AddNode(QString::fromUtf8(p.clave), QString::fromUtf8(p.texto), QString::fromUtf8(p.imagen));

    // The first page is shown by hand here, without going through TVOpciones_NodeClick.
    lblTitulo->setCaption(QString::fromUtf8(kPaginas[0].titulo));
    frImpuestos->setVisible(true);
    TVOpciones->setSelectedNode(1);

    // Each list page and the printing page load their data once, when the form opens.
    CargarTiposIVA();
    CargarCategorias();
    CargarVendedores();
    MostrarImpuesto();
    CargarImpresoras();
    MostrarTicket();

    txtLinDetalle->setText(frmBases::instance().camFacCantLineas.Text());

    // This path repeats what TVOpciones_NodeClick does for the "Impresión" node: it hides all
    // pages, sets the title and shows frImpresion.
    if (AbrirImpresion) {
        TVOpciones->setSelectedNode(4);
        OcultarPaginas();
        lblTitulo->setCaption(QString::fromUtf8(kPaginas[3].titulo));
        frImpresion->setVisible(true);
        // The flag is spent whatever happens in the designer.
        AbrirImpresion = false;
        cmdTicket_Click();
    }
}

void frmConfig::OcultarPaginas()
{
    for (Frame* f : {frImpuestos, frCategorias, frVendedores, frImpresion})
        f->setVisible(false);
}

// All pages are hidden first, then the frame whose key matches is shown. A key that matches no
// entry leaves every page hidden and the title unchanged.
void frmConfig::TVOpciones_NodeClick(int node)
{
    OcultarPaginas();
    const QString clave = TVOpciones->NodeKey(node);
    for (const Pagina& p : kPaginas) {
        // Keys are compared after UTF-8 decoding, since "Categorías" and "Impresión" contain
        // non-ASCII letters.
        if (clave == QString::fromUtf8(p.clave)) {
            (this->*(p.marco))->setVisible(true);
            lblTitulo->setCaption(QString::fromUtf8(p.titulo));
        }
    }
}

void frmConfig::TVOpciones_KeyDown(int& keyCode, int)
{
    // Enter on the tree is swallowed by zeroing keyCode, and SendTab is called in its place.
    if (keyCode == vbKeyReturn) {
        keyCode = 0;
        SendTab();
    }
}

// Esc is consumed in every case. It closes the ticket panel when that is visible; otherwise it
// unloads the form.
void frmConfig::Form_KeyDown(int& keyCode, int)
{
    if (keyCode != vbKeyEscape)
        return;
    keyCode = 0;
    if (picTicket->Visible())
        cmdCerrarTicket_Click();
    else
        Unload(vbFormCode);
}

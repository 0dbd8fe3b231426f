// The partner windows' shared implementation: controls, loading, keys,
// closing, layout, the list, the editor, the search panel and printing.
#include "partners/VentanaSocios.h"

#include <algorithm>

#include "button/BotonOrv.h"
#include "data/Acto.h"
#include "data/Socios.h"
#include "core/LeerFilas.h"
#include "data/frmBases.h"
#include "partners/ListadoSocios.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Ocupado.h"
#include "ui/Controles.h"
#include "ui/Impresoras.h"
#include "ui/ListadoImpreso.h"
#include "ui/PanelBusqueda.h"
#include "ui/Ventanas.h"
#include "ui/CamposObligatorios.h"

#include <QMdiSubWindow>

namespace {

const QColor kBlanco(255, 255, 255);
const QColor kGris(0xC0, 0xC0, 0xC0);
const QColor kCaraBoton(212, 208, 200);   // button face (&H8000000F)

// List columns: code, name, fiscal name, fiscal id, phone, hidden id.
constexpr int kColId = 5;

// A size step of the layout: a negative size ends the layout.
int medida(int twips)
{
    if (twips < 0)
        throw RuntimeError(ErrInvalidPropertyValue, QStringLiteral("Valor de propiedad no válido"));
    return twips;
}

frmBases& B() { return frmBases::instance(); }

}  // namespace

VentanaSocios::VentanaSocios(const DisenoSocios& d) : m_d(d)
{
    setMdiChild(true);
    setKeyPreview(true);
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setClientSize(11880, 6000);
    // Smaller, the widest field box would be cut by its half of the lower
    // area, or the list would show fewer than three rows above it.
    int caja = 0;
    for (const CampoSocio& c : d.campos)
        caja = std::max(caja, c.ancho);
    setMinimumClientSize(2 * (960 + caja + 200) + 160, d.altoControles + 1500);
    crearControles();
    conectarEventos();
}

VentanaSocios::~VentanaSocios() = default;

QString VentanaSocios::texto(const char* plantilla) const
{
    return QString::fromUtf8(plantilla).arg(QString::fromUtf8(m_d.singular));
}

bool VentanaSocios::IngresoEnCurso() const
{
    return !cmdNuevo->Enabled();
}

// ---- controls ------------------------------------------------------------------

void VentanaSocios::crearControles()
{
    // Title band.
    std::tie(CoolTitulo, picTitulo, lblTitulo) = BandaTitulo(this, 30, 30, 11820, 11700, 6000);

    // The list and the hidden list of installed printers.
    m_marcoLista = Crear<Frame>(this, m_d.marcoLista, 30, 280, 11820, 2520);
    m_lista = new ListView(m_marcoLista);
    m_lista->setObjectName(QString::fromLatin1(m_d.lista));
    m_lista->Move(60, 135, 11700, 2320);
    m_lista->setFontName(QStringLiteral("Tahoma"));
    m_lista->setFullRowSelect(true);
    m_lista->setHideSelection(false);
    {
        ColumnHeadersCollection& c = m_lista->ColumnHeaders();
        c.Add(QStringLiteral("Código"), 1100);
        c.Add(QStringLiteral("Nombre"), 2350);
        c.Add(QStringLiteral("Nombre Fiscal"), 2350);
        c.Add(QStringLiteral("Id. Fiscal"), 1500);
        c.Add(QString::fromUtf8(m_d.columnaTelefono), 1280);
        c.Add(QStringLiteral("id"), 0);
    }
    // A vertical scroll bar takes its room from "Id. Fiscal": every other
    // column stays whole, with no horizontal scroll bar.
    m_lista->setFitColumn(4);
    m_lista->setSorted(true);
    m_lista->setSortKey(0);
    m_lista->setSortOrder(lvwAscending);


    // Lower area: the two field frames, the separator lines and the buttons.
    frControles = Crear<Frame>(this, "frControles", 30, 2740, 11820, m_d.altoControles);
    frIzquierda = Crear<Frame>(frControles, "frIzquierda", 135, 165, 5710, m_d.altoCampos);
    frIzquierda->setBorderStyle(0);
    frDerecha = Crear<Frame>(frControles, "frDerecha", 5975, 165, 5710, m_d.altoCampos);
    frDerecha->setBorderStyle(0);

    int filaIzq = 0, filaDer = 0;
    for (const CampoSocio& c : m_d.campos) {
        Frame* marco = c.derecha ? frDerecha : frIzquierda;
        int& fila = c.derecha ? filaDer : filaIzq;
        const int top = fila * 360;
        ++fila;
        Label* l = Etiqueta(marco, c.etiqueta, QString::fromUtf8(c.caption), 0, top + 30, 940);
        TextBox* t = Caja(marco, c.caja, 960, top, c.ancho, 285);
        t->setBackColor(kBlanco);
        m_etiquetas.push_back(l);
        m_cajas.push_back(t);
    }
    txtCodigo = m_cajas[0];
    txtNombre = m_cajas[1];

    const int yLinea = m_d.topBotones - 90;
    Line4 = new Line(frControles);
    Line4->setObjectName(QStringLiteral("Line4"));
    Line4->setBorderColor(kBlanco);
    Line4->setPoints(135, yLinea, 11680, yLinea);
    Line3 = new Line(frControles);
    Line3->setObjectName(QStringLiteral("Line3"));
    Line3->setBorderColor(QColor(0x80, 0x80, 0x80));
    Line3->setPoints(135, yLinea + 15, 11680, yLinea + 15);

    picControles = Crear<PictureBox>(frControles, "picControles", 1342, m_d.topBotones, 9135, 300);
    picControles->setBorderStyle(0);
    cmdNuevo = Boton(picControles, "cmdNuevo", QStringLiteral("Nuevo"), 0, 0);
    cmdGuardar = Boton(picControles, "cmdGuardar", QStringLiteral("Guardar"), 1320, 0);
    cmdEliminar = Boton(picControles, "cmdEliminar", QStringLiteral("Eliminar"), 2640, 0);
    cmdActualizar = Boton(picControles, "cmdActualizar", QStringLiteral("Actualizar"), 3960, 0);
    cmdCancelar = Boton(picControles, "cmdCancelar", QStringLiteral("Cancelar"), 5280, 0);
    cmdBuscar = Boton(picControles, "cmdBuscar", QStringLiteral("Buscar"), 6600, 0);
    cmdImprimir = Boton(picControles, "cmdImprimir", QStringLiteral("Imprimir"), 7920, 0);

    // Search panel.
    const int x34 = m_d.izquierdaCriterios34;
    const int anchoIzq = x34 - 180, anchoDer = 3015 - x34 - 60;
    m_busqueda = PanelBusqueda::Crear(this, frControles,
                                      {.lugar = {3592, 3040},
                                       .alto = 1875,
                                       .etiqueta = {120, 60},
                                       .texto = {120, 360, 3015},
                                       .marco = {120, 720, 3015, 1095},
                                       .criterios = {{"&Código", 120, 240, anchoIzq},
                                                     {"&Nombre", 120, 490, anchoIzq},
                                                     {"Nombre &Fiscal", 120, 750, anchoIzq},
                                                     {"&Id. Fiscal", x34, 240, anchoDer},
                                                     {m_d.criterioTelefono, x34, 490, anchoDer}},
                                       .buscar = {3360, 360},
                                       .cerrar = {3360, 720}});
    m_busqueda.Repartir(*this);

    // Tab order: the list, the boxes in the order of the editor, the buttons,
    // then the search panel.
    std::vector<QWidget*> orden{CoolTitulo, m_lista};
    for (TextBox* t : m_cajas)
        orden.push_back(t);
    for (QWidget* w : {static_cast<QWidget*>(cmdNuevo), static_cast<QWidget*>(cmdGuardar),
                       static_cast<QWidget*>(cmdEliminar), static_cast<QWidget*>(cmdActualizar),
                       static_cast<QWidget*>(cmdCancelar), static_cast<QWidget*>(cmdBuscar),
                       static_cast<QWidget*>(cmdImprimir), static_cast<QWidget*>(txtArtBuscar),
                       static_cast<QWidget*>(cmdBuscarArt), static_cast<QWidget*>(cmdCancelarArt)})
        orden.push_back(w);
    for (CheckBox* c : chkBuscarPor)
        orden.push_back(c);
    for (size_t i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}

void VentanaSocios::conectarEventos()
{
    auto clic = [this](BotonOrv* b, void (VentanaSocios::*h)()) {
        Conectar(b, &BotonOrv::Click, this, [this, h] { (this->*h)(); });
    };
    clic(cmdNuevo, &VentanaSocios::cmdNuevo_Click);
    clic(cmdGuardar, &VentanaSocios::cmdGuardar_Click);
    clic(cmdEliminar, &VentanaSocios::cmdEliminar_Click);
    clic(cmdActualizar, &VentanaSocios::cmdActualizar_Click);
    clic(cmdCancelar, &VentanaSocios::cmdCancelar_Click);
    clic(cmdBuscar, &VentanaSocios::cmdBuscar_Click);
    clic(cmdImprimir, &VentanaSocios::cmdImprimir_Click);

    Conectar(m_lista, &ListView::ColumnClick, this, [this](int c) { listaColumnClick(c); });
    Conectar(m_lista, &ListView::ItemClick, this, [this](ListItem* it) { listaItemClick(it); });
    Conectar(m_lista, &ListView::KeyDown, this, [this](int& k, int s) { listaKeyDown(k, s); });

    // Enter moves to the next box (from the last one to "Guardar"); its
    // character is dropped so that no beep sounds.
    for (TextBox* t : m_cajas) {
        const bool ultima = t == m_cajas.back();
        connect(t, &TextBox::KeyDown, this, [this, ultima](int& k, int) {
            if (k != vbKeyReturn)
                return;
            if (ultima)
                cmdGuardar->SetFocus();
            else
                SendTab();
        });
        connect(t, &TextBox::KeyPress, this, [](int& a) {
            if (a == vbKeyReturn)
                a = 0;
        });
    }

    // Search panel; a new search text starts at the top.
    m_busqueda.Conectar(this, PosBusqueda, [this] { cmdBuscarArt_Click(); }, [this] { cmdCancelarArt_Click(); },
                        [this](int i) { chkBuscarPor_Click(i); });
}

// ---- loading, keys, closing --------------------------------------------------------

void VentanaSocios::Form_Load()
{
    ::CargarImpresoras(ImpList, TipoImpresora::Listado, NombreImpresoraDe(QString::fromLatin1(m_d.ventana)));
    NombreImpresora = NombreImpresoraDe(QString::fromLatin1(m_d.ventana));
    m_marcoLista->raise();
    setCaption(QString());
    lblTitulo->setCaption(QString::fromUtf8(m_d.titulo));
    picBuscarClientes->raise();
    picBuscarClientes->setBackColor(kCaraBoton);
    PosBusqueda = 1;
    cargarLista();
}

void VentanaSocios::showEvent(QShowEvent* e)
{
    // The window has no caption bar of its own: its title is the band at the
    // top. In the main window it keeps a sizing border.
    if (QMdiSubWindow* sub = subWindow(); sub && !(sub->windowFlags() & Qt::CustomizeWindowHint))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    Form::showEvent(e);
}

void VentanaSocios::Form_KeyDown(int& keyCode, int)
{
    if (keyCode != vbKeyEscape)
        return;
    if (picBuscarClientes->Visible()) {
        cmdCancelarArt_Click();
    } else if (IngresoEnCurso()) {
        cmdCancelar_Click();
        m_lista->SetFocus();
    }
}

void VentanaSocios::Form_QueryUnload(int& cancel, int unloadMode)
{
    if (unloadMode == vbFormMDIForm && IngresoEnCurso()) {
        if (MsgBox(texto("Desea cerrar el programa sin completar el ingreso del %1?"),
                   vbYesNo | vbQuestion | vbDefaultButton2) == vbNo)
            cancel = 1;
    }
}

void VentanaSocios::Form_Unload(int&)
{
    ActivarExportar(false);
}

void VentanaSocios::Form_Resize()
{
    try {
        const int W = Width();
        const int H = Height();
        CoolTitulo->setWidth(medida(W - 160));
        picTitulo->setWidth(medida(CoolTitulo->Width() - 60));
        m_marcoLista->setWidth(CoolTitulo->Width());
        m_marcoLista->setHeight(medida(H - frControles->Height() - m_marcoLista->Top() - 60));
        m_lista->setWidth(medida(m_marcoLista->Width() - 120));
        m_lista->setHeight(medida(m_marcoLista->Height() - 200));
        ColumnHeadersCollection& col = m_lista->ColumnHeaders();
        col.Item(2)->setWidth(medida((W - 4040) / 2));
        col.Item(3)->setWidth(medida((W - 4040) / 2));
        col.Item(4)->setWidth(m_lista->ListItems().Count() > FilasVisibles(m_lista->Height()) ? 1060 : 1300);
        frControles->setTop(m_marcoLista->Height() + m_marcoLista->Top() - 60);
        frControles->setWidth(m_marcoLista->Width());
        Line3->setX2(medida(frControles->Width() - 140));
        Line4->setX2(Line3->X2());
        frIzquierda->setWidth(medida(frControles->Width() / 2 - 200));
        frDerecha->setWidth(frIzquierda->Width());
        frIzquierda->setLeft(frControles->Width() / 4 - frIzquierda->Width() / 2);
        frDerecha->setLeft(frControles->Width() * 3 / 4 - frDerecha->Width() / 2);
        picControles->setLeft(frControles->Width() / 2 - picControles->Width() / 2);
        m_busqueda.Colocar(W, frControles->Top() + m_d.topBuscar);
    } catch (const RuntimeError&) {
        // A window made too small keeps the places of the last step that fitted.
    }
}

// ---- the list ----------------------------------------------------------------------------

void VentanaSocios::vaciarCajas(bool activas)
{
    for (TextBox* t : m_cajas) {
        t->setText(QString());
        t->setBackColor(activas ? kBlanco : kGris);
        t->setEnabled(activas);
    }
}

void VentanaSocios::estadoSinFilas()
{
    vaciarCajas(false);
    cmdNuevo->setEnabled(true);
    cmdActualizar->setEnabled(true);
    cmdGuardar->setEnabled(false);
    cmdEliminar->setEnabled(false);
    cmdCancelar->setEnabled(false);
}

void VentanaSocios::cargarLista()
{
    CursorOcupado ocupado;
    // The rows are read first: a load that fails says so and leaves the list
    // and the editor as they were.
    frmBases& b = B();
    ListRows filas(*m_lista);
    try {
        Data& dat = tabla();
        Recordset& rs = dat.Recordset();
        // Only the six columns the list shows, from the stored bytes straight
        // into the rows, which go into the list in one fill.
        const std::vector<BoundField frmBases::*>& campos = m_d.ficha->campos;
        QStringList columnas{(b.*(campos[0])).DataField()};
        for (int j = 0; j < 4; ++j)
            columnas << (b.*(campos[size_t(m_d.columnas[j])])).DataField();
        columnas << QStringLiteral("id");
        // (no count first: counting the rows would visit every page of the table once more)
        rs.readColumns(columnas, [&](const QByteArrayView* celdas) { filas.addUtf8(celdas, 6); });
    } catch (const RuntimeError& e) {
        AvisarCargaFallida(e, QString::fromUtf8(m_d.plural));
        // A list that shows nothing (the first read failed) is an empty list:
        // nothing to edit, "Actualizar" reads again.
        if (m_lista->ListItems().Count() == 0)
            estadoSinFilas();
        return;
    }

    m_lista->ListItems().Clear();
    itmLista = nullptr;
    m_idMostrado.clear();
    if (filas.empty()) {
        estadoSinFilas();
    } else {
        vaciarCajas(true);
        for (BotonOrv* btn : {cmdNuevo, cmdGuardar, cmdEliminar, cmdActualizar})
            btn->setEnabled(true);
        cmdCancelar->setEnabled(false);
        m_lista->AddRows(std::move(filas));
        ActivarExportar(true);
        mostrarSocio();
    }
    MostrarIconoOrden(*m_lista);
}

void VentanaSocios::listaItemClick(ListItem*)
{
    mostrarSocio();
}

void VentanaSocios::listaColumnClick(int columnIndex)
{
    OrdenarColumna(*m_lista, columnIndex);
}

void VentanaSocios::listaKeyDown(int keyCode, int)
{
    if (keyCode == vbKeyDelete && m_lista->ListItems().Count() >= 1)
        cmdEliminar_Click();
}

// ---- the editor ------------------------------------------------------------------------------

Data& VentanaSocios::tabla() const
{
    return B().*(m_d.ficha->tabla);
}

bool VentanaSocios::situarEn(const QString& id)
{
    Data& dat = tabla();
    if (m_d.refrescarAlMostrar)
        dat.Refresh();
    return SituarEnId(dat, id);
}

void VentanaSocios::mostrarSocio()
{
    ListItem* sel = m_lista->SelectedItem();
    if (!sel)
        return;
    frmBases& b = B();
    const QString id = sel->SubItems(kColId);
    // The row is read whole before any box changes.
    std::vector<QString> textos;
    try {
        if (!situarEn(id)) {
            const QString causa = CausaRegistroEliminado();
            throw RuntimeError(DbErr::RecordDeleted, QStringLiteral("No se pudo leer: %1.").arg(causa), causa);
        }
        for (size_t i = 0; i < m_cajas.size(); ++i)
            textos.push_back((b.*(m_d.ficha->campos[i])).Text());
    } catch (const RuntimeError& e) {
        noSePudoMostrar(e);
        return;
    }
    m_idMostrado = id;
    m_porQueNadaALaVista.clear();
    for (size_t i = 0; i < m_cajas.size(); ++i)
        m_cajas[i]->setText(textos[i]);
}

void VentanaSocios::noSePudoMostrar(const RuntimeError& e)
{
    // The boxes keep the partner they show (and what was typed in them), and
    // the selection goes back to its row, so that "Guardar" and "Eliminar"
    // act on what the boxes show; with none shown, the boxes are empty and no
    // row is selected.
    MsgBox(TextoNoSePudo(e, texto("leer el %1 seleccionado")), vbCritical);
    ListItem* mostrado = nullptr;
    ListItemsCollection& filas = m_lista->ListItems();
    for (int i = 1; i <= filas.Count() && !m_idMostrado.isEmpty() && !mostrado; ++i)
        if (filas.Item(i)->SubItems(kColId) == m_idMostrado)
            mostrado = filas.Item(i);
    if (mostrado) {
        m_lista->setSelectedItem(mostrado);
        mostrado->EnsureVisible();
        return;
    }
    m_idMostrado.clear();
    m_porQueNadaALaVista = e.Cause().isEmpty() ? e.Description() : e.Cause();
    for (TextBox* t : m_cajas)
        t->setText(QString());
    m_lista->setSelectedItem(nullptr);
}

void VentanaSocios::nadaALaVista(const char* acto)
{
    const QString causa = m_porQueNadaALaVista.isEmpty() ? texto("no hay ningún %1 seleccionado") : m_porQueNadaALaVista;
    MsgBox(Resultado::De(RuntimeError(DbErr::RecordDeleted, QString(), causa)).Texto(texto(acto)), vbCritical);
}

void VentanaSocios::escribirFila(ListItem* it)
{
    it->setText(txtCodigo->Text());
    for (int j = 0; j < 4; ++j)
        it->setSubItems(j + 1, m_cajas[size_t(m_d.columnas[j])]->Text());
}

void VentanaSocios::cmdNuevo_Click()
{
    // The new row is begun first: when the data store refuses it, nothing
    // has changed on screen.
    try {
        tabla().Recordset().AddNew();
    } catch (const RuntimeError& e) {
        MsgBox(TextoNoSePudo(e, texto("comenzar el ingreso del %1")), vbCritical);
        return;
    }
    m_idMostrado.clear();
    vaciarCajas(true);
    cmdNuevo->setEnabled(false);
    cmdEliminar->setEnabled(false);
    cmdActualizar->setEnabled(false);
    cmdGuardar->setEnabled(true);
    cmdCancelar->setEnabled(true);
    m_lista->setEnabled(false);
    txtCodigo->SetFocus();
}

void VentanaSocios::cmdGuardar_Click()
{
    // A change of the partner shown; with none shown there is nothing to change.
    if (!IngresoEnCurso() && m_idMostrado.isEmpty()) {
        nadaALaVista("se guardó el %1");
        return;
    }
    if (!CamposLlenos({{txtCodigo, "Código"}, {txtNombre, "Nombre"}}))
        return;

    QStringList valores;
    for (TextBox* t : m_cajas)
        valores << t->Text();
    if (!IngresoEnCurso()) {
        if (MsgBox(texto("Está seguro de querer modificar los datos del %1 seleccionado?"),
                   vbYesNo | vbQuestion | vbDefaultButton2) == vbYes) {
            const QString id = m_idMostrado;
            const Resultado r = GuardarSocio(*m_d.ficha, id, valores);
            if (!r.Guardado()) {
                MsgBox(r.Texto(texto("se guardó el %1")), vbCritical);
                // Not stored: the typed values stay for another try. Not
                // known: the list shows what is stored.
                if (r.estado() == Resultado::Incierto)
                    cargarLista();
                return;
            }
            ListItem* sel = m_lista->SelectedItem();
            if (sel && sel->SubItems(kColId) == id)
                escribirFila(sel);
        }
    } else {
        const Resultado r = GuardarSocio(*m_d.ficha, QString(), valores);
        if (r.estado() == Resultado::NoHecho) {
            // The entry goes on for another try.
            MsgBox(r.Texto(texto("se guardó el %1")), vbCritical);
            txtCodigo->SetFocus();
            return;
        }
        if (r.estado() == Resultado::Incierto) {
            // The entry ends; the list shows whether the partner is stored.
            MsgBox(r.Texto(texto("se guardó el %1")), vbCritical);
            m_lista->setEnabled(true);
            cargarLista();
            return;
        }
        if (m_lista->ListItems().Count() == 0) {
            cargarLista();
        } else {
            itmLista = m_lista->ListItems().Add(txtCodigo->Text());
            escribirFila(itmLista);
            itmLista->setSubItems(kColId, r.id);
            for (BotonOrv* btn : {cmdNuevo, cmdGuardar, cmdEliminar, cmdActualizar, cmdBuscar, cmdImprimir})
                btn->setEnabled(true);
            cmdCancelar->setEnabled(false);
            itmLista->setSelected(true);
            itmLista->EnsureVisible();
        }
    }
    // Shows the selected row as stored: after a No, the stored values come back.
    mostrarSocio();
    m_lista->setEnabled(true);
    m_lista->SetFocus();
}

void VentanaSocios::cmdEliminar_Click()
{
    // With no partner on show there is no row to delete.
    if (m_idMostrado.isEmpty()) {
        nadaALaVista("se eliminó el %1");
        return;
    }
    if (MsgBox(texto("Está seguro de querer eliminar los datos del %1 seleccionado?"),
               vbYesNo | vbQuestion | vbDefaultButton2) == vbYes) {
        if (m_d.exportarOffAlBorrar)
            ActivarExportar(false);
        // Exactly the row on show is deleted.
        const Resultado r = EliminarFila(tabla(), m_idMostrado);
        if (!r.Guardado())
            MsgBox(r.Texto(texto("se eliminó el %1")), vbCritical);
        if (r.estado() == Resultado::NoHecho) {
            if (m_d.exportarOffAlBorrar)
                ActivarExportar(true);
        } else {
            cargarLista();
        }
    }
    if (m_lista->Enabled())
        m_lista->SetFocus();
}

void VentanaSocios::cmdCancelar_Click()
{
    // Nothing of the entry is stored: the begun row is dropped.
    try {
        tabla().Recordset().CancelUpdate();
    } catch (const RuntimeError&) {
    }
    m_lista->setEnabled(true);
    cargarLista();
}

void VentanaSocios::cmdActualizar_Click()
{
    cargarLista();
}

// ---- search panel ----------------------------------------------------------------------------

void VentanaSocios::cmdBuscar_Click()
{
    m_busqueda.Abrir();
}

void VentanaSocios::cmdCancelarArt_Click()
{
    m_busqueda.Cerrar();
}

void VentanaSocios::chkBuscarPor_Click(int)
{
    m_busqueda.CriterioElegido();
}

void VentanaSocios::cmdBuscarArt_Click()
{
    // Nothing more from the start row on: the next search starts at the top,
    // with no message. The editor follows the highlighted row, so "Guardar"
    // and "Eliminar" act on the partner found; during a new entry it keeps
    // the entry.
    if (m_busqueda.Buscar(*m_lista, PosBusqueda) && !IngresoEnCurso())
        mostrarSocio();
}

// ---- printing -------------------------------------------------------------------------------

void VentanaSocios::cmdImprimir_Click()
{
    ComandoImprimirListado(QStringLiteral("Desea imprimir el listado de %1?").arg(QString::fromUtf8(m_d.plural)),
                           *m_lista, ListadoSocios(m_d), {QString::fromUtf8(m_d.errorImpresion)});
}

/*
 * Runs one list page of the options window over a table held in the frmBases instance. Cargar
 * reads every row into the list and shows the first one. Mostrar copies the selected row's fields
 * into the edit boxes and records its hidden id in m_idMostrado. Nuevo, Guardar, Eliminar and
 * Cancelar act on the record set and then reload. The page tells its mode by whether "Nuevo" is
 * enabled, so each action sets the five buttons, the tree and the list together. m_idMostrado ties
 * a change or delete to the row last shown even when the list has lost its selection.
 */
#include "settings/PaginaLista.h"

#include "button/BotonOrv.h"
#include "data/Acto.h"
#include "data/frmBases.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TreeView.h"
#include "platform/system/RuntimeError.h"
#include "core/LeerFilas.h"

#include <QWidget>

namespace {
// Background colours pintarCajas gives to disabled and enabled boxes; the empty-table test expects
// this exact grey.
const QColor kGris(0xC0, 0xC0, 0xC0);
const QColor kBlanco(255, 255, 255);

QString comillas(const QString& t)
{
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The list cell of a column (0: the row's text).
QString celda(ListItem* it, int columna)
{
    // Column 0 is the row's own text; higher numbers are sub-items, as in
    // DefinicionPagina.columnas.
    return columna == 0 ? it->Text() : it->SubItems(columna);
}
}  // namespace

PaginaLista::PaginaLista(Form& ventana, TreeView& arbol, DefinicionPagina def)
    : m_ventana(ventana), m_arbol(arbol), m_def(std::move(def))
{
}

frmBases& PaginaLista::bases() const { return frmBases::instance(); }
// Resolves the page's member pointer on the frmBases instance at each call instead of keeping a
// reference.
Data& PaginaLista::datos() const { return bases().*(m_def.datos); }

void PaginaLista::pintarCajas(bool activas)
{
    for (const CajaPagina& c : m_def.cajas) {
        // Boxes are emptied in both states, so turning them on for "Nuevo" also starts from blank
        // values.
        c.poner(QString());
        c.propiedades->setBackColor(activas ? kBlanco : kGris);
        c.control->setEnabled(activas);
    }
}

void PaginaLista::focoLista()
{
    // The list is disabled while a new row is entered, and SetFocus is only tried when the list
    // can take it.
    if (m_def.lista->isVisible() && m_def.lista->isEnabled())
        m_def.lista->SetFocus();
}

void PaginaLista::Cargar()
{
    // The rows are read first: a load that fails says so and leaves the list
    // and the page as they were.
    frmBases& b = bases();
    std::vector<std::vector<QString>> filas;
    try {
        LeerFilas(datos(), [&] {
            std::vector<QString> fila;
            fila.reserve(m_def.columnas.size());
            // Each visited record is read in column order, so the hidden id always lands last,
            // where Mostrar and asegurarSeleccion look for it.
            for (BoundField frmBases::* c : m_def.columnas)
                fila.push_back((b.*c).Text());
            filas.push_back(std::move(fila));
        });
    } catch (const RuntimeError& e) {
        AvisarCargaFallida(e, m_def.plural);
        return;
    }

    ListView& lista = *m_def.lista;
    // m_idMostrado is cleared with the list so no stale id survives a reload; only a successful
    // Mostrar sets it again.
    lista.ListItems().Clear();
    m_idMostrado.clear();
    // Empty table: boxes greyed and only "Nuevo" and "Actualizar" enabled, since there is no row
    // to save, delete or cancel.
    if (filas.empty()) {
        pintarCajas(false);
        if (m_def.alVaciar)
            m_def.alVaciar();
        m_def.nuevo->setEnabled(true);
        m_def.actualizar->setEnabled(true);
        m_def.guardar->setEnabled(false);
        m_def.eliminar->setEnabled(false);
        m_def.cancelar->setEnabled(false);
        return;
    }
    lista.AddRows(std::move(filas));
    // Example with filasSinEstrechar 12: 13 rows give the column anchoEstrecho, and exactly 12
    // rows keep ancho.
    lista.ColumnHeaders().Item(m_def.columnaAjustable)->setWidth(
        lista.ListItems().Count() > m_def.filasSinEstrechar ? m_def.anchoEstrecho : m_def.ancho);
    ListItem* primera = lista.ListItems().Item(1);
    lista.setSelectedItem(primera);
    primera->EnsureVisible();
    // Focus moves only when the page frame and the window are visible, so loading a hidden page
    // does not take the focus.
    if (m_def.marco->Visible() && m_ventana.isVisible())
        lista.SetFocus();
    m_def.nuevo->setEnabled(true);
    m_def.guardar->setEnabled(true);
    m_def.eliminar->setEnabled(true);
    m_def.actualizar->setEnabled(true);
    m_def.cancelar->setEnabled(false);
    // The list is loaded even if showing the first row fails, so the error is dropped here.
    try {
        Mostrar();
    } catch (const RuntimeError&) {
        // The boxes keep what they showed; the list is loaded.
    }
}

void PaginaLista::Mostrar()
{
    Data& d = datos();
    // Refreshed first so the search below runs over the stored rows.
    d.Refresh();
    ListItem* sel = m_def.lista->SelectedItem();
    if (!sel)
        return;
    // The id is the last column: with columns {code, name, id} it is sub-item 2.
    const QString id = sel->SubItems(int(m_def.columnas.size()) - 1);
    frmBases& b = bases();
    // No record with that id: boxes and m_idMostrado keep their previous values.
    if (!BuscarFila(d, [&] { return (b.*(m_def.campoId)).Text() == id; }))
        return;
    for (const CajaPagina& c : m_def.cajas)
        c.poner((b.*(c.campo)).Text());
    m_idMostrado = id;
    if (m_def.alMostrar)
        m_def.alMostrar();
}

void PaginaLista::asegurarSeleccion()
{
    // The row shown in the boxes is the selected row: a change or delete
    // always knows which row it acts on.
    ListView& lista = *m_def.lista;
    // Nothing to restore when a row is already selected or no row has been shown.
    if (lista.SelectedItem() || m_idMostrado.isEmpty())
        return;
    // Rows are matched by their hidden id; the first match is selected.
    const int idCol = int(m_def.columnas.size()) - 1;
    for (int i = 1; i <= lista.ListItems().Count(); ++i) {
        ListItem* it = lista.ListItems().Item(i);
        if (it->SubItems(idCol) == m_idMostrado) {
            lista.setSelectedItem(it);
            return;
        }
    }
}

void PaginaLista::Nuevo()
{
    // The new row is begun first: when the data store refuses it, nothing
    // has changed on the page.
    try {
        datos().Recordset().AddNew();
    } catch (const RuntimeError& e) {
        MsgBox(TextoNoSePudo(e, QStringLiteral("comenzar el ingreso")), vbCritical);
        return;
    }
    pintarCajas(true);
    m_def.nuevo->setEnabled(false);
    m_def.eliminar->setEnabled(false);
    m_def.actualizar->setEnabled(false);
    m_def.guardar->setEnabled(true);
    m_def.cancelar->setEnabled(true);
    m_arbol.setEnabled(false);
    m_def.lista->setEnabled(false);
    if (m_def.alNuevo)
        m_def.alNuevo();
    if (m_def.focoNuevo)
        m_def.focoNuevo->setFocus(Qt::OtherFocusReason);
}

bool PaginaLista::duplicado(bool saltarSeleccionada)
{
    ListView& lista = *m_def.lista;
    ListItem* sel = saltarSeleccionada ? lista.SelectedItem() : nullptr;
    // Rows count from 1, so a skip index of 0 matches no row and every row is compared.
    const int saltar = sel ? sel->Index() : 0;
    for (int i = 1; i <= lista.ListItems().Count(); ++i) {
        if (i == saltar)
            continue;
        ListItem* it = lista.ListItems().Item(i);
        for (const UnicoPagina& u : m_def.unicos) {
            const CajaPagina& c = m_def.cajas[size_t(u.caja)];
            // Only letter case is ignored: "ab" matches "AB", but "AB " does not. The first match
            // shows its message and focuses its box, and no later rule or row is checked.
            if (c.leer().toLower() == celda(it, u.columna).toLower()) {
                MsgBox(u.mensaje, vbInformation);
                c.control->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return false;
}

void PaginaLista::Guardar()
{
    for (const RequeridoPagina& r : m_def.requeridos) {
        const CajaPagina& c = m_def.cajas[size_t(r.caja)];
        // Required fields are checked in their listed order, before any uniqueness check; the
        // first empty one stops the save with the typing kept.
        if (c.leer().isEmpty()) {
            MsgBox(QStringLiteral("Debe llenar el campo ") + comillas(r.nombre), vbInformation);
            c.control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // A pending new row exists exactly while "Nuevo" is disabled, so that state picks insert or
    // change.
    const bool esNueva = !m_def.nuevo->Enabled();
    if (esNueva) {
        if (duplicado(false))
            return;
    } else {
        // The default button is No; answering No goes through terminar, which shows the stored row
        // again and drops the typed changes.
        if (MsgBox(m_def.preguntaModificar, vbQuestion | vbYesNo | vbDefaultButton2) == vbNo) {
            terminar();
            return;
        }
        // The selection is restored first so duplicado(true) skips the row being changed and not
        // some other row.
        asegurarSeleccion();
        if (duplicado(true))
            return;
    }

    if (!esNueva && m_idMostrado.isEmpty())
        return;  // a change needs the row it changes
    frmBases& b = bases();
    Valores valores;
    for (const CajaPagina& c : m_def.cajas)
        valores.emplace_back(&(b.*(c.campo)), c.leer());
    // A new row gets an empty id; a change targets the row last shown.
    const Resultado r = GuardarFila(datos(), esNueva ? QString() : m_idMostrado, valores);
    if (!r.Guardado())
        MsgBox(r.Texto(QStringLiteral("se guardó ") + m_def.registro), vbCritical);
    // Not stored: the typed values stay for another try. Uncertain: the
    // list shows what is stored.
    if (r.estado() == Resultado::NoHecho)
        return;
    // Stored or uncertain: tree and list are enabled before reloading. Cargar selects the first
    // row, so terminar shows that row and not the one just saved.
    m_arbol.setEnabled(true);
    m_def.lista->setEnabled(true);
    Cargar();
    terminar();
}

void PaginaLista::terminar()
{
    // Reselects the row last shown if the selection was lost, then shows it and returns the page
    // to browsing.
    asegurarSeleccion();
    Mostrar();
    m_def.nuevo->setEnabled(true);
    m_def.guardar->setEnabled(true);
    m_def.eliminar->setEnabled(true);
    m_def.actualizar->setEnabled(true);
    m_def.cancelar->setEnabled(false);
    m_def.lista->setEnabled(true);
    m_arbol.setEnabled(true);
    focoLista();
}

void PaginaLista::Eliminar()
{
    ListView& lista = *m_def.lista;
    // A table is never emptied from here; the page's minimoUno follows "No se puede borrar." on a
    // new line.
    if (lista.ListItems().Count() == 1) {
        MsgBox(QStringLiteral("No se puede borrar.\n") + m_def.minimoUno, vbInformation);
        return;
    }
    if (MsgBox(m_def.preguntaEliminar, vbQuestion | vbYesNo | vbDefaultButton2) == vbYes) {
        asegurarSeleccion();
        // The row deleted is the one last shown, identified by m_idMostrado.
        const Resultado r = EliminarFila(datos(), m_idMostrado);
        if (!r.Guardado())
            MsgBox(r.Texto(QStringLiteral("se eliminó ") + m_def.registro), vbCritical);
        // Reload unless the store reports nothing done, so an uncertain result shows what is
        // stored.
        if (r.estado() != Resultado::NoHecho)
            Cargar();
    }
    focoLista();
}

void PaginaLista::Cancelar()
{
    // Nothing of the entry is stored: the begun row is dropped.
    try {
        // A failed CancelUpdate is ignored; the page returns to browsing and reloads either way.
        datos().Recordset().CancelUpdate();
    } catch (const RuntimeError&) {
    }
    m_arbol.setEnabled(true);
    m_def.lista->setEnabled(true);
    Cargar();
}

void PaginaLista::TeclaLista(int keyCode)
{
    // Delete acts only on a non-empty list; Eliminar itself refuses when one row is left.
    if (keyCode == vbKeyDelete && m_def.lista->ListItems().Count() > 0)
        Eliminar();
}

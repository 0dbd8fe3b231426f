// The customer picker of the sale window and its quick customer entry.
#include "sales/frmVentas.h"

#include "data/Acto.h"
#include "data/Socios.h"
#include "data/frmBases.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Ocupado.h"
#include "ui/BusquedaClientes.h"
#include "ui/CamposObligatorios.h"

namespace {

const BusquedaClientes kBusqueda(QStringLiteral("Buscar por i.fiscal"));

} // namespace

// The customer list is read only the first time the picker shows, and the toolbar's refresh button
// reads it again. On later shows it keeps the order and selection the user left.
void frmVentas::cmdCliente_Click()
{
    // Read the first time it shows: until then nobody sees it.
    if (!ClientesLeidos)
        CargarClientes();
    // The three frames of the sale stay disabled while the picker shows. cmdCancelar_Click, which
    // cmdAceptar_Click also ends in, is what enables them again.
    frArticulos->setEnabled(false);
    frDetalle->setEnabled(false);
    frDatos->setEnabled(false);
    picClientes->setVisible(true);
    // ZOrder(0) puts the picker above the disabled frames it covers.
    picClientes->ZOrder(0);
    // The picker always opens with an empty search box showing and the search button pressed. This
    // is the same state that tbrClientes_ButtonClick sets when it opens the box.
    txtBuscarClientes->setText("");
    txtBuscarClientes->setVisible(true);
    cmdBuscarClientes->setVisible(true);
    tbrClientes->Buttons("buscar").setValue(tbrPressed);
    txtBuscarClientes->SetFocus();
}

void frmVentas::CargarClientes()
{
    CursorOcupado ocupado;
    // The flag is set before the read. A read that fails is therefore not repeated by the next
    // cmdCliente_Click; only the refresh button reads again.
    ClientesLeidos = true;
    // Clearing first keeps a refresh from adding every customer a second time.
    LVClientes->ListItems().Clear();
    try {
        frmBases& b = frmBases::instance();
        // Rows are gathered here and handed to the list in one AddRows call, both after a full
        // read and after a failed one.
        ListRows filas(*LVClientes);
        try {
            // Only the columns the list shows, from the stored bytes straight into the rows.
            b.datClientes.Recordset().readColumns({b.camCliCodigo.DataField(), b.camCliNombre.DataField(),
                                                   b.camCliTel1.DataField(), b.camCliIFiscal.DataField(),
                                                   b.camCliId.DataField()},
                                                  [&](const QByteArrayView* c) { filas.addUtf8(c, 5); });
        } catch (const RuntimeError&) {
            // The rows gathered before the error still reach the list. The error then goes on to
            // the outer catch, which skips the column width and the sort mark.
            LVClientes->AddRows(std::move(filas));
            throw;
        }
        LVClientes->AddRows(std::move(filas));
        // Column 1 narrows to 855 when there are more rows than the list's height shows. For
        // example, 30 customers in a list that shows 20 rows gives 855, and 10 customers gives
        // 1100.
        LVClientes->ColumnHeaders().Item(1)->setWidth(
            FilasVisibles(LVClientes->Height()) < LVClientes->ListItems().Count() ? 855 : 1100);
        MostrarIconoOrden(*LVClientes);
    } catch (const RuntimeError&) {
        // A table that cannot be read leaves the rows read so far.
    }
    // The first row is selected so that cmdAceptar_Click has an item. This also happens after a
    // read that failed partway.
    if (LVClientes->ListItems().Count() > 0)
        LVClientes->setSelectedItem(LVClientes->ListItems().Item(1));
}

void frmVentas::tbrClientes_ButtonClick(const QString& key)
{
    if (key == "actualizar") {
        CargarClientes();
        return;
    }
    // Keys other than "actualizar" and "buscar" do nothing.
    if (key != "buscar")
        return;
    // The button is pressed exactly while the search box shows.
    ToolbarButton& b = tbrClientes->Buttons("buscar");
    // The search button toggles the box. Opening it clears the text and gives it the focus.
    if (txtBuscarClientes->Visible()) {
        txtBuscarClientes->setVisible(false);
        cmdBuscarClientes->setVisible(false);
        b.setValue(tbrUnpressed);
    } else {
        txtBuscarClientes->setText("");
        txtBuscarClientes->setVisible(true);
        cmdBuscarClientes->setVisible(true);
        b.setValue(tbrPressed);
        txtBuscarClientes->SetFocus();
    }
}

// A menu choice opens the search box if it is hidden. It changes the button's caption only when
// kBusqueda has a title for the key, so an unknown key keeps the previous mode.
void frmVentas::tbrClientes_ButtonMenuClick(const QString& menuKey)
{
    if (!txtBuscarClientes->Visible()) {
        txtBuscarClientes->setText("");
        txtBuscarClientes->setVisible(true);
        cmdBuscarClientes->setVisible(true);
        tbrClientes->Buttons("buscar").setValue(tbrPressed);
        txtBuscarClientes->SetFocus();
    }
    if (const QString titulo = kBusqueda.Titulo(menuKey); !titulo.isEmpty())
        cmdBuscarClientes->setCaption(titulo);
}

void frmVentas::cmdBuscarClientes_Click()
{
    // PosBusqueda is the row the search works from. txtBuscarClientes_Change and cmdCancelar_Click
    // put it back to 1.
    kBusqueda.Buscar(*LVClientes, PosBusqueda, *txtBuscarClientes, cmdBuscarClientes->Caption());
}

void frmVentas::txtBuscarClientes_Change()
{
    // Any change to the search text restarts the next search at the first row.
    PosBusqueda = 1;
}

void frmVentas::txtBuscarClientes_GotFocus()
{
    txtBuscarClientes->setBackColor(EntryFocusColor());
    txtBuscarClientes->SelectAll();
}

void frmVentas::txtBuscarClientes_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode == vbKeyReturn)
        cmdBuscarClientes_Click();
}

void frmVentas::txtBuscarClientes_LostFocus()
{
    txtBuscarClientes->setBackColor(EntryLeaveColor());
}

void frmVentas::LVClientes_ColumnClick(int column)
{
    OrdenarColumna(*LVClientes, column);
}

void frmVentas::LVClientes_DblClick()
{
    cmdAceptar_Click();
}

void frmVentas::cmdAceptar_Click()
{
    // With no customers there is nothing to choose, so the picker just closes.
    if (LVClientes->ListItems().Count() == 0) {
        cmdCancelar_Click();
        return;
    }
    ListItem* it = LVClientes->SelectedItem();
    // With no row selected, the picker stays open.
    if (!it)
        return;
    lblCliente->setCaption(it->cell(1));
    const QString ruc = it->cell(3);
    lblRUC->setCaption(ruc);
    // A customer without a fiscal id leaves the sale as a final-consumer one. For example, C2 with
    // an empty id keeps the box ticked, while C1 with "30-1234-5" unticks it.
    chkFinal->setValue(ruc.isEmpty() ? vbChecked : vbUnchecked);
    lblIdCliente->setCaption(it->cell(4));
    cmdCancelar_Click();
}

void frmVentas::cmdCancelar_Click()
{
    PosBusqueda = 1;
    picClientes->setVisible(false);
    frArticulos->setEnabled(true);
    frDetalle->setEnabled(true);
    frDatos->setEnabled(true);
    // Totals are recomputed on every close, because the chosen customer and the final-consumer box
    // can change them.
    CalcularTotales();
}

// ---------------------------------------------------------------------------
// Quick customer entry

void frmVentas::cmdAgregarCliente_Click()
{
    // The new row is begun first: when the data store refuses it, the panel
    // does not open.
    try {
        frmBases::instance().datClientes.Recordset().AddNew();
    } catch (const RuntimeError& e) {
        MsgBox(TextoNoSePudo(e, QStringLiteral("comenzar el ingreso del cliente")), vbCritical);
        return;
    }
    // The boxes in camposCliente are cleared, so nothing typed in an earlier entry carries over.
    for (TextBox* box : camposCliente)
        box->setText("");
    picNuevoCliente->setVisible(true);
    picNuevoCliente->ZOrder(0);
    // Every picker control is disabled, so only the entry panel answers until it is saved or
    // cancelled.
    LVClientes->setEnabled(false);
    tbrClientes->setEnabled(false);
    txtBuscarClientes->setEnabled(false);
    cmdBuscarClientes->setEnabled(false);
    cmdAgregarCliente->setEnabled(false);
    cmdAceptar->setEnabled(false);
    cmdCancelar->setEnabled(false);
}

void frmVentas::cmdGuardarCliente_Click()
{
    // Código and Nombre must be filled in; otherwise nothing is saved.
    if (!CamposLlenos({{txtCodigo, "Código"}, {txtNombre, "Nombre"}}))
        return;
    // The new customer is one act, as the customer window stores it; when it
    // is not stored the typed fields stay in the panel for another try.
    QStringList valores;
    // The values go in the order of camposCliente.
    for (TextBox* box : camposCliente)
        valores << box->Text();
    const Resultado r = GuardarSocio(FichaCliente(), QString(), valores);
    if (r.estado() == Resultado::NoHecho) {
        MsgBox(r.Texto(QStringLiteral("se guardó el cliente")), vbCritical);
        txtCodigo->SetFocus();
        return;
    }
    // Uncertain: the panel closes and the list shows whether it is stored.
    if (!r.Guardado())
        MsgBox(r.Texto(QStringLiteral("se guardó el cliente")), vbCritical);
    // The list is read again so the new customer shows, and then the entry panel closes.
    CargarClientes();
    cmdCancelarCliente_Click();
}

void frmVentas::cmdCancelarCliente_Click()
{
    // The controls that cmdAgregarCliente_Click disabled are enabled again and the panel hides.
    // The picker itself stays open.
    LVClientes->setEnabled(true);
    tbrClientes->setEnabled(true);
    txtBuscarClientes->setEnabled(true);
    cmdBuscarClientes->setEnabled(true);
    cmdAgregarCliente->setEnabled(true);
    cmdAceptar->setEnabled(true);
    cmdCancelar->setEnabled(true);
    picNuevoCliente->setVisible(false);
}

void frmVentas::txtCampoCliente_GotFocus(TextBox* box)
{
    box->setBackColor(EntryFocusColor());
    box->SelectAll();
}

void frmVentas::txtCampoCliente_KeyDown(TextBox* /*box*/, int& keyCode, int /*shift*/)
{
    // Enter moves to the next box, as Tab does.
    if (keyCode == vbKeyReturn)
        SendTab();
}

void frmVentas::txtCampoCliente_KeyPress(TextBox* /*box*/, int& keyAscii)
{
    // The Enter character is swallowed, so the box receives no character from it.
    if (keyAscii == 13)
        keyAscii = 0;
}

void frmVentas::txtCampoCliente_LostFocus(TextBox* box)
{
    box->setBackColor(EntryLeaveColor());
}

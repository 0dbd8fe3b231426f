// The customer picker of the account window: the panel over the window with
// every customer, its toolbar, the find-next search by one chosen column,
// and closing it.
#include "accounts/frmEstados.h"

#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/forms/Frame.h"
#include "platform/forms/ListView.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Toolbar.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Ocupado.h"
#include "ui/BuscarSiguiente.h"
#include "ui/BusquedaClientes.h"
#include "platform/db/Data.h"

namespace {

const BusquedaClientes kBusqueda(QStringLiteral("Buscar por i. fiscal"));

}  // namespace

void frmEstados::cmdCliente_Click()
{
    picClientes->setVisible(true);
    frSeleccionar->setEnabled(false);
    frEstado->setEnabled(false);
    txtBuscarClientes->setText(QString());
    mostrarBusqueda(true);
    LVClientes->SetFocus();
}

void frmEstados::cmdCancelar_Click()
{
    frSeleccionar->setEnabled(true);
    frEstado->setEnabled(true);
    picClientes->setVisible(false);
}

void frmEstados::mostrarBusqueda(bool on)
{
    txtBuscarClientes->setVisible(on);
    cmdBuscarClientes->setVisible(on);
    tbrClientes->Buttons(QStringLiteral("buscar")).setValue(on ? tbrPressed : tbrUnpressed);
}

void frmEstados::CargarClientes()
{
    CursorOcupado ocupado;
    LVClientes->ListItems().Clear();
    frmBases& b = frmBases::instance();
    // Only the five columns the list shows, from the stored bytes straight
    // into the rows, which go into the list in one fill.
    ListRows filas(*LVClientes);
    try {
        Recordset& rs = b.datClientes.Recordset();
        rs.readColumns({b.camCliCodigo.DataField(), b.camCliNombre.DataField(), b.camCliTel1.DataField(),
                        b.camCliIFiscal.DataField(), b.camCliId.DataField()},
                       [&](const QByteArrayView* celdas) { filas.addUtf8(celdas, 5); });
    } catch (const RuntimeError&) {
        // the rows read so far stay
    }
    LVClientes->AddRows(std::move(filas));
    LVClientes->ColumnHeaders().Item(1)->setWidth(
        FilasVisibles(LVClientes->Height()) < LVClientes->ListItems().Count() ? 860 : 1100);
    MostrarIconoOrden(*LVClientes);
}

void frmEstados::tbrClientes_ButtonClick(const QString& key)
{
    if (key == QLatin1String("actualizar")) {
        CargarClientes();
    } else if (key == QLatin1String("buscar")) {
        // the handler keeps the pressed state itself
        const bool estaba = txtBuscarClientes->Visible();
        if (!estaba) {
            txtBuscarClientes->setText(QString());
            mostrarBusqueda(true);
            txtBuscarClientes->SetFocus();
        } else {
            mostrarBusqueda(false);
        }
    }
}

void frmEstados::tbrClientes_ButtonMenuClick(const QString& key)
{
    if (const QString titulo = kBusqueda.Titulo(key); !titulo.isEmpty())
        cmdBuscarClientes->setCaption(titulo);
    mostrarBusqueda(true);
    txtBuscarClientes->SetFocus();
}

void frmEstados::txtBuscarClientes_Change()
{
    PosBusqueda = 1;
}

void frmEstados::cmdBuscarClientes_Click()
{
    kBusqueda.Buscar(*LVClientes, PosBusqueda, *txtBuscarClientes, cmdBuscarClientes->Caption());
}

void frmEstados::txtBuscarClientes_GotFocus()
{
    txtBuscarClientes->setBackColor(EntryFocusColor());
    txtBuscarClientes->selectAll();
}

void frmEstados::txtBuscarClientes_LostFocus()
{
    txtBuscarClientes->setBackColor(EntryLeaveColor());
}

void frmEstados::LVClientes_ColumnClick(int columnIndex)
{
    OrdenarColumna(*LVClientes, columnIndex);
}

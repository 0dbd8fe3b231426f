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
#include "platform/db/Data.h"

namespace {

// The search fields: menu key, caption of the find button, column searched.
struct CampoBusqueda {
    const char* clave;
    const char* titulo;
    int columna;
};
const CampoBusqueda kCampos[] = {
    {"codigo", "Buscar por código", 0},
    {"nombre", "Buscar por nombre", 1},
    {"telefono", "Buscar por teléfono", 2},
    {"ruc", "Buscar por i. fiscal", 3},
};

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
    for (const CampoBusqueda& c : kCampos)
        if (key == QLatin1String(c.clave))
            cmdBuscarClientes->setCaption(QString::fromUtf8(c.titulo));
    mostrarBusqueda(true);
    txtBuscarClientes->SetFocus();
}

void frmEstados::txtBuscarClientes_Change()
{
    PosBusqueda = 1;
}

void frmEstados::cmdBuscarClientes_Click()
{
    const QString texto = txtBuscarClientes->Text();
    if (texto.isEmpty()) {
        txtBuscarClientes->SetFocus();
        return;
    }
    // The column is the one the button's caption names; a caption outside the
    // table searches no column, so the search ends at once.
    OpcionesBusqueda op;
    op.avisarFin = true;
    for (const CampoBusqueda& c : kCampos)
        if (cmdBuscarClientes->Caption() == QString::fromUtf8(c.titulo))
            op.columnas = {c.columna};
    if (BuscarSiguiente(*LVClientes, PosBusqueda, texto, op)) {
        txtBuscarClientes_GotFocus();
        return;
    }
    // The focus goes to the list, also when the search box did not hold it
    // (the search ran from the button).
    txtBuscarClientes_LostFocus();
    LVClientes->SetFocus();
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

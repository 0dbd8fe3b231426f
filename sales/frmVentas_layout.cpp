// Placement of the sale window's parts when its size changes.
#include "sales/frmVentas.h"

#include <algorithm>

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

namespace {

// A size the layout cannot give stops it there, as a control refuses a
// negative size.
int medida(int twips)
{
    if (twips < 0)
        throw Error(ErrNum::InvalidPropertyValue);
    return twips;
}

} // namespace

void frmVentas::Form_Resize()
{
    Layout();
}

void frmVentas::Layout()
{
    const int W = Width();
    // The parts share the height of the window's inside: the title bar that
    // the toolkit keeps on the window (maximised too) and its frame are no
    // room of the window's own, and the lowest frames end just above the
    // window's bottom edge.
    const int H = ScaleHeight();
    try {
        // Article area.
        CoolTitulo->setWidth(medida(W - 160));
        frArticulos->setWidth(CoolTitulo->Width());
        frArticulos->setHeight(medida(H / 5 * 2));
        LVArticulos->setWidth(medida(frArticulos->Width() - 120));
        tbrControles->setTop(frArticulos->Height() - 400);
        txtBuscar->setTop(frArticulos->Height() - 380);
        cmdBuscar->setTop(txtBuscar->Top());
        lblCantidad->setTop(txtBuscar->Top() + 50);
        txtCantidad->setTop(txtBuscar->Top());
        FSB1->setTop(txtBuscar->Top());
        cmdAgregar->setTop(txtBuscar->Top());
        LVArticulos->setHeight(medida(frArticulos->Height() - 560));
        LVArticulos->ColumnHeaders().Item(3)->setWidth(medida(W - 5820));
        LVArticulos->ColumnHeaders().Item(4)->setWidth(
            LVArticulos->ListItems().Count() > FilasVisibles(LVArticulos->Height()) ? 700 : 945);
        LVDetalle->ColumnHeaders().Item(2)->setWidth(medida(W - 5070));
        frDetalle->setTop(frArticulos->Top() + frArticulos->Height() - 60);
        frDetalle->setWidth(frArticulos->Width());
        LVDetalle->setWidth(LVArticulos->Width());
        cmdAgregar->setLeft(frArticulos->Width() - cmdAgregar->Width() - 140);
        txtCantidad->setLeft(cmdAgregar->Left() - txtCantidad->Width() - FSB1->Width() - 140);
        FSB1->setLeft(txtCantidad->Left() + txtCantidad->Width());
        lblCantidad->setLeft(txtCantidad->Left() - lblCantidad->Width() - 140);

        // Sale lines.
        frDetalle->setHeight(medida(H - frArticulos->Height() - CoolTitulo->Height() - frDatos->Height()));
        LVDetalle->setHeight(medida(frDetalle->Height() - 500));
        cmdQuitar->setTop(LVDetalle->Top() + LVDetalle->Height() + 25);
        cmdNuevo->setTop(cmdQuitar->Top());
        cmdEmitir->setTop(cmdQuitar->Top());
        txtNumComp->setTop(cmdQuitar->Top());
        lblNumComp->setTop(cmdQuitar->Top() + 45);
        txtNumComp->setLeft(frDetalle->Width() - txtNumComp->Width() - 75);
        lblNumComp->setLeft(txtNumComp->Left() - lblNumComp->Width() - 120);

        // Sale data and totals.
        frDatos->setWidth(medida(frDetalle->Width() - frTotales->Width() - 30));
        frDatos->setTop(frDetalle->Top() + frDetalle->Height() - 60);
        frTotales->setTop(frDatos->Top());
        AjustarColumnaCantidad();
        frTotales->setLeft(frDetalle->Left() + frDetalle->Width() - frTotales->Width());

        // Customer picker: 1000 twips in from each side, or wider, as far as
        // the window allows, where its row of buttons needs the room.
        const int filaClientes = cmdAgregarCliente->Left() + cmdAgregarCliente->Width() + 60 + cmdAceptar->Width()
            + 60 + cmdCancelar->Width() + 35 + 60;
        picClientes->setWidth(medida(std::max(W - 2000, std::min(filaClientes, W - 120))));
        picClientes->setHeight(medida(H - 2000));
        picNuevoCliente->setLeft(picClientes->Width() / 2 - picNuevoCliente->Width() / 2);
        picNuevoCliente->setTop(picClientes->Height() / 2 - picNuevoCliente->Height() / 2);
        frClientes->Move(30, -60, medida(picClientes->Width() - 60), medida(picClientes->Height() + 40));
        Shape1->setWidth(frClientes->Width());   // the band along the frame's top, inside it
        picClientes->setLeft(W / 2 - picClientes->Width() / 2);
        picClientes->setTop(H / 2 - picClientes->Height() / 2);
        LVClientes->setLeft(45);
        LVClientes->setWidth(medida(frClientes->Width() - 65));
        LVClientes->setHeight(medida(frClientes->Height() - 560));
        LVClientes->ColumnHeaders().Item(2)->setWidth(medida(W - 5880));
        tbrClientes->setTop(LVClientes->Top() + LVClientes->Height() + 25);
        txtBuscarClientes->setTop(tbrClientes->Top() + 40);
        cmdBuscarClientes->setTop(tbrClientes->Top() + 40);
        cmdAgregarCliente->setTop(cmdBuscarClientes->Top());
        cmdCancelar->setTop(cmdBuscarClientes->Top());
        cmdAceptar->setTop(cmdBuscarClientes->Top());
        cmdCancelar->setLeft(frClientes->Width() - cmdCancelar->Width() - 35);
        cmdAceptar->setLeft(cmdCancelar->Left() - cmdAceptar->Width() - 60);

        // Sale type marks, each button centred on its mark.
        shVContado->setLeft(frDatos->Width() - shVContado->Width() - 160);
        cmdVContado->setLeft(shVContado->Left() + shVContado->Width() / 2 - cmdVContado->Width() / 2);
        shVCredito->setLeft(frDatos->Width() - shVCredito->Width() - 160);
        cmdVCredito->setLeft(shVCredito->Left() + shVCredito->Width() / 2 - cmdVCredito->Width() / 2);
    } catch (const RuntimeError&) {
        // Too small: the parts keep their places from here on.
    }
}

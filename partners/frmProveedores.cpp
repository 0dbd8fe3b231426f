#include "partners/frmProveedores.h"

#include "data/Socios.h"

const DisenoSocios& frmProveedores::Diseno()
{
    static const DisenoSocios d{
        "frmProveedores", "Proveedores", "proveedor", "proveedores", "frProveedores", "LVProveedores",
        &FichaProveedor(),
        {
            {"txtCodigo", "lblCodigo", "&Código", 855, false},
            {"txtNombre", "lblNombre", "&Nombre", 3495, false},
            {"txtNFiscal", "lblNFiscal", "N. &Fiscal", 3495, false},
            {"txtIFiscal", "lblIFiscal", "&Id. Fiscal", 1335, false},
            {"txtDireccion", "lblDireccion", "&Dirección", 3255, true},
            {"txtTelefono", "lblTelefono", "&Teléfono", 1695, true},
            {"txtFax", "lblFax", "F&ax", 1695, true},
            {"txtEmail", "lblEmail", "&E-Mail", 2775, true},
        },
        {1, 2, 3, 5},
        "Teléfono", "&Teléfono", 1920,
        2055, 1380, 1680, 100,
        false, false,
        "LISTADO DE PROVEEDORES", 27, "Ha ocurrido un error en la impresión.",
    };
    return d;
}

frmProveedores::frmProveedores() : VentanaSocios(Diseno())
{
    frProveedores = marcoLista();
    LVProveedores = listaSocios();
    TextBox** cajas[] = {&txtCodigo, &txtNombre, &txtNFiscal, &txtIFiscal, &txtDireccion, &txtTelefono,
                         &txtFax, &txtEmail};
    for (size_t i = 0; i < std::size(cajas); ++i)
        *cajas[i] = this->cajas()[i];
}

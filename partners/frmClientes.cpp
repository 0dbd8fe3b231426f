#include "partners/frmClientes.h"

#include "data/Socios.h"

const DisenoSocios& frmClientes::Diseno()
{
    static const DisenoSocios d{
        "frmClientes", "Clientes", "cliente", "clientes", "frClientes", "LVClientes",
        &FichaCliente(),
        {
            {"txtCodigo", "lblCodigo", "&Código", 855, false},
            {"txtNombre", "lblNombre", "&Nombre", 3495, false},
            {"txtNFiscal", "lblNFiscal", "N. &Fiscal", 3495, false},
            {"txtIFiscal", "lblIFiscal", "&Id. Fiscal", 1335, false},
            {"txtDocumento", "lblDocumento", "&Documento", 1215, false},
            {"txtDomicilio", "lblDomicilio", "D&omicilio", 3495, false},
            {"txtPoblacion", "lblPoblacion", "&Población", 2535, false},
            {"txtCPostal", "lblCPostal", "C. Po&stal", 1335, true},
            {"txtProvincia", "lblProvincia", "P&rovincia", 2535, true},
            {"txtTel1", "lblTel1", "Teléfono &1", 1695, true},
            {"txtTel2", "lblTel2", "Teléfono &2", 1695, true},
            {"txtFax", "lblFax", "F&ax", 1695, true},
            {"txtMail", "lblMail", "&e-mail", 2895, true},
            {"txtWebPage", "lblWebPage", "&Web", 3495, true},
        },
        {1, 2, 3, 9},
        "Teléfono 1", "&Teléfono 1", 1800,
        3135, 2460, 2760, 300,
        true, true,
        "LISTADO DE CLIENTES", 28, "Ha ocurrido un error en la impresión",
    };
    return d;
}

frmClientes::frmClientes() : VentanaSocios(Diseno())
{
    frClientes = marcoLista();
    LVClientes = listaSocios();
    TextBox** cajas[] = {&txtCodigo, &txtNombre, &txtNFiscal, &txtIFiscal, &txtDocumento, &txtDomicilio,
                         &txtPoblacion, &txtCPostal, &txtProvincia, &txtTel1, &txtTel2, &txtFax, &txtMail,
                         &txtWebPage};
    for (size_t i = 0; i < std::size(cajas); ++i)
        *cajas[i] = this->cajas()[i];
}

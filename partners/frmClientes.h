#pragma once
// The customer window: the customers section of the main window. Lists every
// customer, shows the selected one in fourteen edit boxes, adds, changes and
// deletes customers, searches the list with the find-next panel and prints it.
//
// The main window asks IngresoEnCurso (true while a new customer is being
// entered) and unloads the window through its default instance; the export
// reads `LVClientes`.
#include "partners/VentanaSocios.h"

class frmClientes : public VentanaSocios, public DefaultInstance<frmClientes> {
public:
    frmClientes();

    static const DisenoSocios& Diseno();

    // ---- controls of its own ---------------------------------------------------
    Frame* frClientes = nullptr;
    ListView* LVClientes = nullptr;
    TextBox* txtNFiscal = nullptr;
    TextBox* txtIFiscal = nullptr;
    TextBox* txtDocumento = nullptr;
    TextBox* txtDomicilio = nullptr;
    TextBox* txtPoblacion = nullptr;
    TextBox* txtCPostal = nullptr;
    TextBox* txtProvincia = nullptr;
    TextBox* txtTel1 = nullptr;
    TextBox* txtTel2 = nullptr;
    TextBox* txtFax = nullptr;
    TextBox* txtMail = nullptr;
    TextBox* txtWebPage = nullptr;

    // ---- routines -------------------------------------------------------------------
    void MostrarCliente() { mostrarSocio(); }
};

#pragma once
// The supplier window: the suppliers section of the main window, twin of the
// customer window with its own table, eight edit boxes and texts.
//
// The main window asks IngresoEnCurso (true while a new supplier is being
// entered) and unloads the window through its default instance; the export
// reads `LVProveedores`.
#include "partners/VentanaSocios.h"

class frmProveedores : public VentanaSocios, public DefaultInstance<frmProveedores> {
public:
    frmProveedores();

    static const DisenoSocios& Diseno();

    // ---- controls of its own ---------------------------------------------------
    Frame* frProveedores = nullptr;
    ListView* LVProveedores = nullptr;
    TextBox* txtNFiscal = nullptr;
    TextBox* txtIFiscal = nullptr;
    TextBox* txtDireccion = nullptr;
    TextBox* txtTelefono = nullptr;
    TextBox* txtFax = nullptr;
    TextBox* txtEmail = nullptr;
};

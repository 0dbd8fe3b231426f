#pragma once
// What the main window asks of a section window, without knowing its class.
// A section window derives from the ones that apply to it:
//
//   class frmClientes : public Form, public DefaultInstance<frmClientes>,
//                       public VentanaConIngreso, public VentanaExportable {
//       bool IngresoEnCurso() const override { return !cmdNuevo->Enabled(); }
//       ListView* ListaExportable() override { return LVClientes; }
//   };
//
// and the main window asks through a cast:
//
//   if (auto* v = dynamic_cast<VentanaConIngreso*>(ventana); v && v->IngresoEnCurso()) ...
#include <QString>

class ListView;

// Switches the main window's export command (menu item and shortcut) on or
// off; a window calls it when its list becomes exportable or stops being so
// (filled list shown, window unloaded). Nothing happens without a main window.
void ActivarExportar(bool activo);

// A window where the user may be half way through an entry (a new customer,
// a sale with lines); switching sections asks before closing it.
class VentanaConIngreso {
public:
    virtual ~VentanaConIngreso() = default;
    virtual bool IngresoEnCurso() const = 0;
};

// A window whose list the export command writes.
class VentanaExportable {
public:
    virtual ~VentanaExportable() = default;
    // The list to write now (for a window with several lists, the one shown);
    // null when none can be written. Its objectName tells which list it is
    // ("LVClientes", "LVArticulos", "LVEstado", ...).
    virtual ListView* ListaExportable() = 0;
    // The captions that the account lists write with the rows (lblCliente and
    // lblSaldo); empty for the other windows.
    virtual QString ClienteExportable() const { return QString(); }
    virtual QString SaldoExportable() const { return QString(); }
};

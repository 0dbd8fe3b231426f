#pragma once
// The account window: the account statements section of the main window.
// It shows one of three movement lists of table Ventas at a time: a
// customer's statement (LVEstado), the cash sales without customer
// (LVEstadoContado) and the cash sheet of a date and time range (LVCaja),
// with the balance or total in lblSaldo. Over it lies the customer picker
// (picClientes). It records receipts, cash returns and credit notes, prints
// their tickets and the three lists.
//
// The main window opens and unloads it through its default instance and
// calls EjecutarContado / EjecutarPorCliente for its return commands; the
// export reads the visible list and the captions of lblCliente and lblSaldo.
#include <QString>
#include <vector>

#include "platform/forms/Form.h"
#include "ui/Impresoras.h"
#include "ui/Ventanas.h"

class BotonOrv;
class DTPicker;
class Frame;
class ImageList;
class Label;
class ListItem;
class ListView;
class PictureBox;
class Shape;
class TextBox;
class Toolbar;

class frmEstados : public Form, public DefaultInstance<frmEstados>, public VentanaExportable {
    Q_OBJECT
public:
    frmEstados();
    ~frmEstados() override;

    // ---- window events ------------------------------------------------------
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;

    // ---- controls -------------------------------------------------------------
    PictureBox* CoolTitulo = nullptr;
    PictureBox* picTitulo = nullptr;
    Label* lblTitulo = nullptr;

    Frame* frSeleccionar = nullptr;
    BotonOrv* cmdCaja = nullptr;
    Frame* frCaja = nullptr;
    Label* lblDesde = nullptr;
    Label* lblDesdeHora = nullptr;
    Label* lblHasta = nullptr;
    Label* lblHastaHora = nullptr;
    DTPicker* DTPDesde = nullptr;
    DTPicker* DTPDesde1 = nullptr;
    DTPicker* DTPHasta = nullptr;
    DTPicker* DTPHasta1 = nullptr;
    BotonOrv* cmdVerCaja = nullptr;
    Frame* frCont1 = nullptr;
    BotonOrv* cmdCliente = nullptr;
    BotonOrv* cmdContado = nullptr;
    Label* lblCliente1 = nullptr;
    Label* lblCliente = nullptr;
    Label* lblIdCliente = nullptr;

    Frame* frEstado = nullptr;
    ListView* LVEstado = nullptr;
    ListView* LVEstadoContado = nullptr;
    ListView* LVCaja = nullptr;
    TextBox* txtAux = nullptr;
    TextBox* txtCantidad = nullptr;
    BotonOrv* cmdAgregar = nullptr;
    BotonOrv* cmdImprimir = nullptr;
    BotonOrv* cmdEliminar = nullptr;
    BotonOrv* cmdDevolucion = nullptr;
    BotonOrv* cmdRecibo = nullptr;
    BotonOrv* cmdContinuarDev = nullptr;
    BotonOrv* cmdCancelarDevolver = nullptr;
    Label* lblSaldo1 = nullptr;
    Label* lblSaldo = nullptr;

    PictureBox* picClientes = nullptr;
    Shape* Shape1 = nullptr;
    Frame* frClientes = nullptr;
    ListView* LVClientes = nullptr;
    Toolbar* tbrClientes = nullptr;
    TextBox* txtBuscarClientes = nullptr;
    BotonOrv* cmdBuscarClientes = nullptr;
    BotonOrv* cmdAceptar = nullptr;
    BotonOrv* cmdCancelar = nullptr;

    ImageList* imgLV = nullptr;

    // ---- form-level values ----------------------------------------------------
    long long PosBusqueda = 1;          // the picker's find-next start row
    bool DevolucionPendiente = false;   // start return mode at the next statement with rows
    QString& NombreImpresora;           // printer chosen last by this window
    EleccionImpresora ImpTick, ImpList; // the printer choice of each kind

    // ---- the export reads ------------------------------------------------------
    // The visible list: the first shown of the cash sales, the statement and
    // the cash sheet; null when none is.
    ListView* ListaExportable() override;
    QString ClienteExportable() const override;   // lblCliente
    QString SaldoExportable() const override;     // lblSaldo

    // ---- public operations of the main window's return commands -------------
    void EjecutarContado();
    void EjecutarPorCliente();

    // ---- handlers -------------------------------------------------------------
    // views
    void cmdCaja_Click();
    void cmdVerCaja_Click();
    void cmdContado_Click();
    void cmdEliminar_Click();
    void LVEstado_ColumnClick(int columnIndex);
    void LVCaja_ColumnClick(int columnIndex);
    void LVEstadoContado_ColumnClick(int columnIndex);
    void LVEstado_ItemCheck(ListItem* item);
    void LVEstadoContado_ItemCheck(ListItem* item);
    // picker
    void cmdCliente_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void CargarClientes();
    void tbrClientes_ButtonClick(const QString& key);
    void tbrClientes_ButtonMenuClick(const QString& key);
    void cmdBuscarClientes_Click();
    void txtBuscarClientes_Change();
    void txtBuscarClientes_GotFocus();
    void txtBuscarClientes_LostFocus();
    void LVClientes_ColumnClick(int columnIndex);
    // receipts
    void cmdRecibo_Click();
    void txtCantidad_GotFocus();
    void txtCantidad_KeyPress(int& keyAscii);
    void txtCantidad_LostFocus();
    void cmdAgregar_Click();
    // returns
    void cmdDevolucion_Click();
    void cmdContinuarDev_Click();
    void cmdCancelarDevolver_Click();
    // printing
    void cmdImprimir_Click();

    // ---- routines -------------------------------------------------------------
    void CalcularSaldoEstado();
    void CalcularTotalContado();
    void CalcularSaldoCaja();
    void SeleccionarImpresora(const QString& tipo);
    // The statement of one customer (the accept and the reloads after a
    // receipt or a return go through it).
    void CargarEstado(const QString& idCliente, const QString& nombre);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void crearControles();
    void conectarEventos();
    void ponerIconoOrden(ListView* lv, int columnaFecha, bool ordenada = true);
    void ordenarPorColumna(ListView* lv, int columnIndex, int columnaFecha);
    void mostrarLista(ListView* lv, const QString& rotulo);
    void empezarLectura(ListView* lv, int columnaFecha);
    void terminarLectura(ListView* lv, int columnaFecha, bool completa);
    // Ends the receipt being typed: its box hidden and back to zero.
    void cerrarRecibo();
    void escribirSaldo(long long centavos);
    void salirDeDevolucion(bool cancelar);
    void mostrarBusqueda(bool on);

    bool m_listaIncompleta = false;   // the list shown was not read whole
};

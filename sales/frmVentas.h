#pragma once
// The sale window: article list and search, the sale's lines, totals with
// VAT, custom tax and discount, seller and customer, and the emission that
// stores the sale in table Ventas and lowers the stock of what was sold.
//
// The window's code is split by subject:
//   frmVentas.cpp           controls, load, clock, Esc, closing question, sellers
//   frmVentas_articulos.cpp article list and search
//   frmVentas_lineas.cpp    sale lines and quantity box
//   frmVentas_totales.cpp   totals and discount box
//   frmVentas_emision.cpp   sale type, emission, new sale
//   frmVentas_clientes.cpp  customer picker and quick customer entry
//   frmVentas_layout.cpp    placement on resize
#include <QString>
#include <array>

#include "button/BotonOrv.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Toolbar.h"
#include "ui/CajaConFlechas.h"
#include "ui/Impresoras.h"
#include "ui/Ventanas.h"

struct VentaImpresa;

class frmVentas : public Form, public DefaultInstance<frmVentas>, public VentanaConIngreso {
    Q_OBJECT
public:
    frmVentas();
    ~frmVentas() override;

    // The sale has lines.
    bool IngresoEnCurso() const override { return cmdQuitar->Enabled(); }

    // ---- title ----------------------------------------------------------
    CoolBar* CoolTitulo = nullptr;
    PictureBox* picTitulo = nullptr;
    Label* lblTitulo = nullptr;

    // ---- articles: search and list -----------------------------------------
    Frame* frArticulos = nullptr;
    Toolbar* tbrControles = nullptr;
    TextBox* txtBuscar = nullptr;
    BotonOrv* cmdBuscar = nullptr;
    ListView* LVArticulos = nullptr;
    Label* lblCantidad = nullptr;
    TextBox* txtCantidad = nullptr;
    ScrollBar* FSB1 = nullptr;
    BotonOrv* cmdAgregar = nullptr;

    // ---- sale lines ---------------------------------------------------------
    Frame* frDetalle = nullptr;
    ListView* LVDetalle = nullptr;
    BotonOrv* cmdQuitar = nullptr;
    BotonOrv* cmdNuevo = nullptr;
    BotonOrv* cmdEmitir = nullptr;
    Label* lblNumComp = nullptr;
    TextBox* txtNumComp = nullptr;
    TextBox* txtAux = nullptr;

    // ---- sale data ----------------------------------------------------------
    Frame* frDatos = nullptr;
    Label* lblFecha1 = nullptr;
    Label* lblFecha = nullptr;
    Label* lblHora1 = nullptr;
    Label* lblHora = nullptr;
    Label* lblCliente1 = nullptr;
    Label* lblCliente = nullptr;
    Label* lblRUC1 = nullptr;
    Label* lblRUC = nullptr;
    Label* lblIdCliente = nullptr;
    BotonOrv* cmdCliente = nullptr;
    CheckBox* chkFinal = nullptr;
    ComboBox* cboxVendedores = nullptr;
    Label* lblDescuento2 = nullptr;
    TextBox* txtDescuento = nullptr;
    Shape* shVContado = nullptr;
    BotonOrv* cmdVContado = nullptr;
    Shape* shVCredito = nullptr;
    BotonOrv* cmdVCredito = nullptr;

    // ---- totals -------------------------------------------------------------
    Frame* frTotales = nullptr;
    Label* lblSubtotal1 = nullptr;
    Label* lblSubTotal = nullptr;
    Label* lblIVA1 = nullptr;
    Label* lblIVA = nullptr;
    Label* lblImpPersonalizado1 = nullptr;
    Label* lblImpPersonalizado = nullptr;
    Label* lblTOTAL1 = nullptr;
    Label* lblTotal = nullptr;
    Label* lblDescuento1 = nullptr;
    Label* lblDescuento = nullptr;

    // ---- customer picker ----------------------------------------------------
    PictureBox* picClientes = nullptr;
    Frame* frClientes = nullptr;
    Shape* Shape1 = nullptr;
    ListView* LVClientes = nullptr;
    Toolbar* tbrClientes = nullptr;
    TextBox* txtBuscarClientes = nullptr;
    BotonOrv* cmdBuscarClientes = nullptr;
    BotonOrv* cmdAgregarCliente = nullptr;
    BotonOrv* cmdAceptar = nullptr;
    BotonOrv* cmdCancelar = nullptr;

    // ---- quick customer entry -----------------------------------------------
    PictureBox* picNuevoCliente = nullptr;
    Frame* frIzquierda = nullptr;
    Shape* Shape2 = nullptr;
    TextBox* txtCodigo = nullptr;
    TextBox* txtNombre = nullptr;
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
    BotonOrv* cmdGuardarCliente = nullptr;
    BotonOrv* cmdCancelarCliente = nullptr;
    // The fourteen boxes in tab order, with their labels.
    std::array<TextBox*, 14> camposCliente{};
    std::array<Label*, 14> etiquetasCliente{};

    // ---- the rest -----------------------------------------------------------
    ::Timer* Timer1 = nullptr;
    ImageList* imgLV = nullptr;
    ImageList* imgTbr = nullptr;

    // ---- window state -------------------------------------------------------
    long long PosBusqueda = 1;      // next row of the find-next searches
    QString NombreImpresora;        // ticket printer chosen at load
    bool ClientesLeidos = false;    // the customer list was read (it is read when first shown)
    EleccionImpresora ImpTick;      // the printer choice

    // ---- frame --------------------------------------------------------------
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Resize() override;
    void Timer1_Timer();
    void CargarImpresoras();
    void LlenarVendedores();
    void cboxVendedores_GotFocus();
    void cboxVendedores_LostFocus();

    // ---- article list and search -------------------------------------------
    void CargarArticulos();
    void cmdBuscar_Click();
    void txtBuscar_Change();
    void txtBuscar_GotFocus();
    void txtBuscar_LostFocus();
    void txtBuscar_KeyDown(int& keyCode, int shift);
    void txtBuscar_KeyPress(int& keyAscii);
    void tbrControles_ButtonClick(const QString& key);
    void tbrControles_ButtonMenuClick(const QString& menuKey);
    void LVArticulos_ColumnClick(int column);
    void LVArticulos_DblClick();
    void LVArticulos_KeyDown(int keyCode, int shift);

    // ---- sale lines ---------------------------------------------------------
    void cmdAgregar_Click();
    void cmdQuitar_Click();
    void cmdAgregar_MouseIn(int shift);
    void cmdAgregar_MouseOut(int shift);
    void LVDetalle_DblClick();
    void LVDetalle_KeyDown(int keyCode, int shift);
    void LVDetalle_GotFocus();
    void txtCantidad_KeyPress(int& keyAscii);
    void txtCantidad_KeyDown(int& keyCode, int shift);
    void txtCantidad_Change();
    void txtCantidad_GotFocus();
    void txtCantidad_LostFocus();
    void FSB1_Change();

    // ---- totals -------------------------------------------------------------
    void CalcularTotales();
    void txtDescuento_GotFocus();
    void txtDescuento_KeyDown(int& keyCode, int shift);
    void txtDescuento_KeyPress(int& keyAscii);
    void txtDescuento_LostFocus();

    // ---- emission -----------------------------------------------------------
    void cmdVContado_Click();
    void cmdVCredito_Click();
    void chkFinal_Click();
    void txtNumComp_GotFocus();
    void txtNumComp_LostFocus();
    void cmdEmitir_Click();
    void cmdNuevo_Click();

    // ---- customer picker ----------------------------------------------------
    void cmdCliente_Click();
    void CargarClientes();
    void tbrClientes_ButtonClick(const QString& key);
    void tbrClientes_ButtonMenuClick(const QString& menuKey);
    void cmdBuscarClientes_Click();
    void txtBuscarClientes_Change();
    void txtBuscarClientes_GotFocus();
    void txtBuscarClientes_KeyDown(int& keyCode, int shift);
    void txtBuscarClientes_LostFocus();
    void LVClientes_ColumnClick(int column);
    void LVClientes_DblClick();
    void cmdAceptar_Click();
    void cmdCancelar_Click();

    // ---- quick customer entry -----------------------------------------------
    void cmdAgregarCliente_Click();
    void cmdGuardarCliente_Click();
    void cmdCancelarCliente_Click();
    void txtCampoCliente_GotFocus(TextBox* box);
    void txtCampoCliente_KeyDown(TextBox* box, int& keyCode, int shift);
    void txtCampoCliente_KeyPress(TextBox* box, int& keyAscii);
    void txtCampoCliente_LostFocus(TextBox* box);

    // ---- layout -------------------------------------------------------------
    void Layout();

    // Amount text with the currency part of a value, as the window writes every amount.
    QString Importe(double valor);

private:
    void CrearControles();
    void CrearArticulos();
    void CrearDetalle();
    void CrearDatos();
    void CrearTotales();
    void CrearClientes();
    void CrearNuevoCliente();
    void Conectar();
    // Focus to the search box, or to the article list while the search is hidden.
    void FocoBusqueda();
    // The reset after an emission.
    void LimpiarVenta();
    // The emitted sale's texts, for its printing on the invoice layout.
    VentaImpresa VentaParaImprimir() const;
    // Rewrites the stock cells of these article rows with the stored stock.
    void MostrarStockGuardado(const QList<ListItem*>& filas);
    // Whether the sale is cash (the cash mark is shown).
    bool EsContado() const;
    // Paints the stock cell of an article row by the sign of its figure.
    static void PintarStock(ListItem* row);
    // The quantity column's width and heading by the rows that fit.
    void AjustarColumnaCantidad();
    // The quantity box with its spinner, 1 to 9999.
    CajaConFlechas m_cantidad;
};

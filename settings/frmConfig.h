#pragma once
// The options window: a modal dialog with a page tree and four pages: taxes
// (VAT types and the custom tax), categories (the node "Artículos"),
// sellers, and printing (the invoice and list printers, the number of
// invoice detail lines and the way to the invoice layout designer). It also
// holds the ticket header panel, which no command shows.
//
// Every opening builds the window afresh; each page stores through its own
// buttons or at once, so closing (Esc or the close box) stores nothing more.
//
//   AbrirImpresion = true;                  // start on "Impresión" with the designer
//   frmConfig::instance().ShowModal(owner);
//   frmConfig::unloadInstance();
#include <QString>
#include <functional>
#include <memory>

#include "data/Acto.h"
#include "platform/forms/Form.h"
#include "platform/forms/ImageList.h"
#include "ui/CajaConFlechas.h"

class BotonOrv;
class CheckBox;
class CommandButton;
class Frame;
class Label;
class ListItem;
class ListView;
class PaginaLista;
class PictureBox;
class ScrollBar;
class TextArea;
class TextBox;
class Toolbar;
class TreeView;

// Set by the main window's "Diseñador de facturas" command just before it
// opens the options window; the window's load reads it and clears it.
extern bool AbrirImpresion;

// Who shows the invoice layout designer, modally, owned by the options
// window. Until one is registered, "Diseñar factura" opens nothing.
using MostrarDisenadorFn = std::function<void(QWidget* owner)>;
void setMostrarDisenador(MostrarDisenadorFn mostrar);

// Who opens the system's printer settings ("Agregar"). The default starts
// the desktop's printer tool, or else opens the print server's page.
using AbrirConfigImpresorasFn = std::function<bool()>;
void setAbrirConfigImpresoras(AbrirConfigImpresorasFn abrir);
// The default opener: the printer tool started with an argument list (never
// through a shell), else the print server's page through the desktop
// opener. False when neither is there.
bool AbrirConfigImpresorasDelSistema();

class frmConfig : public Form, public DefaultInstance<frmConfig> {
    Q_OBJECT
public:
    frmConfig();
    ~frmConfig() override;

    // ---- window events ----------------------------------------------------
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_Unload(int& cancel) override;

    // ---- frame and page tree ------------------------------------------------
    Frame* frFondo = nullptr;
    PictureBox* CoolTitulo = nullptr;
    PictureBox* picTitulo = nullptr;
    Label* lblTitulo = nullptr;
    TreeView* TVOpciones = nullptr;
    Frame* frImpuestos = nullptr;
    Frame* frCategorias = nullptr;
    Frame* frVendedores = nullptr;
    Frame* frImpresion = nullptr;
    ImageList imgTV;

    // ---- categories ---------------------------------------------------------
    ListView* LVCategorias = nullptr;
    Label* lblCatCodigo = nullptr;
    TextBox* txtCatCodigo = nullptr;
    Label* lblCatCategoria = nullptr;
    TextBox* txtCatCategoria = nullptr;
    BotonOrv* cmdCatNuevo = nullptr;
    BotonOrv* cmdCatGuardar = nullptr;
    BotonOrv* cmdCatEliminar = nullptr;
    BotonOrv* cmdCatActualizar = nullptr;
    BotonOrv* cmdCatCancelar = nullptr;
    TreeView* TVCategorias = nullptr;   // hidden; filled by Command1
    CommandButton* Command1 = nullptr;  // hidden, no caption

    // ---- VAT types ----------------------------------------------------------
    Label* lblTiposIVA = nullptr;
    ListView* LVIVA = nullptr;
    Label* lblIVACodigo = nullptr;
    TextBox* txtIVACodigo = nullptr;
    Label* lblIVATipo = nullptr;
    TextBox* txtIVATipo = nullptr;
    Label* lblIVAPorcentaje = nullptr;
    TextBox* txtIVAPorcentaje = nullptr;
    ScrollBar* FSB1 = nullptr;
    BotonOrv* cmdIVANuevo = nullptr;
    BotonOrv* cmdIVAGuardar = nullptr;
    BotonOrv* cmdIVAEliminar = nullptr;
    BotonOrv* cmdIVAActualizar = nullptr;
    BotonOrv* cmdIVACancelar = nullptr;

    // ---- custom tax ---------------------------------------------------------
    Label* lblPersonalizado = nullptr;
    CheckBox* chkUtilizar = nullptr;
    Label* lblNomPers = nullptr;
    TextBox* txtNomImp = nullptr;
    Label* lblPersPorcentaje = nullptr;
    TextBox* txtPersPorcentaje = nullptr;
    ScrollBar* FSB2 = nullptr;
    CheckBox* chkGravarSobre = nullptr;
    CheckBox* chkGravarIFiscal = nullptr;
    BotonOrv* cmdGuardarPersonalizado = nullptr;

    // ---- sellers ------------------------------------------------------------
    ListView* LVVendedores = nullptr;
    Label* lblVenCodigo = nullptr;
    TextBox* txtVenCodigo = nullptr;
    Label* lblVenNombre = nullptr;
    TextBox* txtVenNombre = nullptr;
    Label* lblVenDocumento = nullptr;
    TextBox* txtVenDocumento = nullptr;
    Label* lblVenDireccion = nullptr;
    TextBox* txtVenDireccion = nullptr;
    Label* lblVenTelefono = nullptr;
    TextBox* txtVenTelefono = nullptr;
    Label* lblVenEmail = nullptr;
    TextBox* txtVenEmail = nullptr;
    Label* lblVenOtros = nullptr;
    TextArea* txtVenOtros = nullptr;
    BotonOrv* cmdVenNuevo = nullptr;
    BotonOrv* cmdVenGuardar = nullptr;
    BotonOrv* cmdVenEliminar = nullptr;
    BotonOrv* cmdVenActualizar = nullptr;
    BotonOrv* cmdVenCancelar = nullptr;

    // ---- printing -----------------------------------------------------------
    Label* lblImpTick = nullptr;
    ListView* LVImpTick = nullptr;
    Label* lblImpList = nullptr;
    ListView* LVImpList = nullptr;
    BotonOrv* cmdImpActualizar = nullptr;
    BotonOrv* cmdImpAgregar = nullptr;
    Label* lblLinDetalle = nullptr;
    TextBox* txtLinDetalle = nullptr;
    ScrollBar* FSBLinDetalle = nullptr;
    BotonOrv* cmdTicket = nullptr;

    // ---- ticket header panel ------------------------------------------------
    PictureBox* picTicket = nullptr;
    Label* lblTextoTicket = nullptr;
    TextBox* txtLinea1 = nullptr;
    TextBox* txtLinea2 = nullptr;
    TextBox* txtLinea3 = nullptr;
    TextBox* txtLinea4 = nullptr;
    TextBox* txtlinea5 = nullptr;
    Toolbar* tbrNegrita1 = nullptr;
    Toolbar* tbrNegrita2 = nullptr;
    Toolbar* tbrNegrita3 = nullptr;
    Toolbar* tbrNegrita4 = nullptr;
    Toolbar* tbrNegrita5 = nullptr;
    Toolbar* tbrTicket = nullptr;
    ImageList imgTicket;
    BotonOrv* cmdGuardarTicket = nullptr;
    BotonOrv* cmdCerrarTicket = nullptr;

    // The window's own printer name for the ticket-printer choice.
    QString NombreImpresora;

    // ---- page tree ----------------------------------------------------------
    void TVOpciones_NodeClick(int node);
    void TVOpciones_KeyDown(int& keyCode, int shift);
    void OcultarPaginas();

    // ---- categories ---------------------------------------------------------
    void CargarCategorias();
    void cmdCatNuevo_Click();
    void cmdCatGuardar_Click();
    void cmdCatEliminar_Click();
    void cmdCatActualizar_Click();
    void cmdCatCancelar_Click();
    void Command1_Click();

    // ---- VAT types ----------------------------------------------------------
    void CargarTiposIVA();
    void cmdIVANuevo_Click();
    void cmdIVAGuardar_Click();
    void cmdIVAEliminar_Click();
    void cmdIVAActualizar_Click();
    void cmdIVACancelar_Click();
    void txtIVAPorcentaje_Change();
    void txtIVAPorcentaje_KeyDown(int& keyCode, int shift);
    void FSB1_Change();

    // ---- sellers ------------------------------------------------------------
    void CargarVendedores();
    void cmdVenNuevo_Click();
    void cmdVenGuardar_Click();
    void cmdVenEliminar_Click();
    void cmdVenActualizar_Click();
    void cmdVenCancelar_Click();

    // ---- custom tax ---------------------------------------------------------
    void MostrarImpuesto();
    void chkUtilizar_Click();
    void cmdGuardarPersonalizado_Click();
    void txtPersPorcentaje_Change();
    void txtPersPorcentaje_KeyDown(int& keyCode, int shift);
    void FSB2_Change();

    // ---- printing -----------------------------------------------------------
    void CargarImpresoras();
    void LVImpTick_ItemCheck(ListItem* item);
    void LVImpTick_ItemClick(ListItem* item);
    void LVImpList_ItemCheck(ListItem* item);
    void LVImpList_ItemClick(ListItem* item);
    void cmdImpActualizar_Click();
    void cmdImpAgregar_Click();
    void cmdTicket_Click();
    void txtLinDetalle_Change();
    void txtLinDetalle_KeyDown(int& keyCode, int shift);
    void txtLinDetalle_LostFocus();
    void FSBLinDetalle_Change();
    bool guardarLineas();
    void avisarLineasNoGuardadas();

    // ---- ticket header panel ------------------------------------------------
    void MostrarTicket();
    void tbrNegrita_ButtonClick(int linea);
    void cmdGuardarTicket_Click();
    void tbrTicket_ButtonClick();
    void cmdCerrarTicket_Click();

    // The pages built on the list pattern (tests read their definitions).
    PaginaLista& paginaCategorias() { return *m_categorias; }
    PaginaLista& paginaIVA() { return *m_iva; }
    PaginaLista& paginaVendedores() { return *m_vendedores; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void crearControles();
    void crearPaginaImpuestos();
    void crearPaginaCategorias();
    void crearPaginaVendedores();
    void crearPaginaImpresion();
    void crearPanelTicket();
    void crearImagenes();
    void conectarEventos();
    void definirPaginas();
    void activarImpuesto(bool activo);
    void elegirImpresora(ListView* lista, ListItem* item, bool porCasilla);
    TextBox* lineaTicket(int linea) const;
    Toolbar* negritaTicket(int linea) const;

    std::unique_ptr<PaginaLista> m_categorias;
    std::unique_ptr<PaginaLista> m_iva;
    std::unique_ptr<PaginaLista> m_vendedores;
    // The three number boxes with their spinners.
    CajaConFlechas m_flechasIVA;
    CajaConFlechas m_flechasPers;
    CajaConFlechas m_flechasLineas;
    // The detail-line count is stored at every change; a change the store
    // refused is stored again, or told, when the box is left or the window closes.
    Resultado m_lineas;
};

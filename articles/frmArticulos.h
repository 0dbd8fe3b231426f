#pragma once
// The article window: the articles section of the main window. The list of
// articles of all, none or one category with their computed VAT and sale
// price; the editor that adds, changes and deletes an article with its
// category, VAT type and supplier; the quick category panel, the article
// search and the printed list.
//
// The main window asks IngresoEnCurso (a new article is being entered) and
// unloads the window through its default instance; the export reads
// ListaExportable (`LVArticulos`).
#include <QColor>
#include <QString>
#include <vector>

#include "data/Acto.h"
#include "platform/forms/Form.h"
#include "ui/Impresoras.h"
#include "ui/PanelBusqueda.h"
#include "ui/Ventanas.h"

class BotonOrv;
class CheckBox;
class ComboBox;
class Frame;
class Label;
class Line;
class ListItem;
class ListView;
class PictureBox;
class Shape;
class TextBox;
struct TablaIva;
struct CeldasLeidas;
class ListRows;

class frmArticulos : public Form, public DefaultInstance<frmArticulos>, public VentanaConIngreso,
                     public VentanaExportable {
    Q_OBJECT
public:
    frmArticulos();
    ~frmArticulos() override;

    // A new article is being entered.
    bool IngresoEnCurso() const override;
    ListView* ListaExportable() override { return LVArticulos; }

    // ---- window events ------------------------------------------------------
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;

    // ---- controls -----------------------------------------------------------
    PictureBox* CoolTitulo = nullptr;
    PictureBox* picTitulo = nullptr;
    Label* lblTitulo = nullptr;

    Frame* frArticulos = nullptr;
    ListView* LVArticulos = nullptr;

    Frame* frControles = nullptr;
    Frame* frIzquierda = nullptr;
    Frame* frDerecha = nullptr;
    Line* Line3 = nullptr;
    Line* Line4 = nullptr;

    Label* lblCodigo = nullptr;
    TextBox* txtCodigo = nullptr;
    Label* lblCodBarras1 = nullptr;
    TextBox* txtCodBarras1 = nullptr;
    Label* lblNombre = nullptr;
    TextBox* txtNombre = nullptr;
    Label* lblDescripcion = nullptr;
    TextBox* txtDescripcion = nullptr;
    Label* lblUnidad = nullptr;
    TextBox* txtUnidad = nullptr;
    Label* lblCategoria = nullptr;
    ComboBox* cboxCategoria = nullptr;
    TextBox* txtIdCategoria = nullptr;
    Label* lblCategoria2 = nullptr;
    ComboBox* cboxCategoria2 = nullptr;
    TextBox* txtIdCategoria2 = nullptr;

    Label* lblPCompra = nullptr;
    TextBox* txtPCompra = nullptr;
    Label* lblSubtotal = nullptr;
    TextBox* txtSubtotal = nullptr;
    Label* lblTipoIVA = nullptr;
    ComboBox* cboxTipoIVA = nullptr;
    TextBox* txtIdTipoIVA = nullptr;
    Label* lblPVenta = nullptr;
    TextBox* txtPVenta = nullptr;
    Label* lblProveedor = nullptr;
    ComboBox* cboxProveedor = nullptr;
    TextBox* txtIdProveedor = nullptr;
    Label* lblStock = nullptr;
    TextBox* txtStock = nullptr;
    Label* lblStockMin = nullptr;
    TextBox* txtStockMin = nullptr;
    TextBox* txtAux = nullptr;

    PictureBox* picControles = nullptr;
    BotonOrv* cmdNuevo = nullptr;
    BotonOrv* cmdGuardar = nullptr;
    BotonOrv* cmdEliminar = nullptr;
    BotonOrv* cmdActualizar = nullptr;
    BotonOrv* cmdCancelar = nullptr;
    BotonOrv* cmdBuscar = nullptr;
    BotonOrv* cmdImprimir = nullptr;
    ComboBox* cboxFiltrarCategoria = nullptr;
    TextBox* txtIdCategoriaFiltro = nullptr;

    PictureBox* picNuevaCategoria = nullptr;
    Shape* Shape1 = nullptr;
    Shape* Shape2 = nullptr;
    Label* lblCatCodigo = nullptr;
    TextBox* txtCatCodigo = nullptr;
    Label* lblCatCategoria = nullptr;
    TextBox* txtCatCategoria = nullptr;
    BotonOrv* cmdCatGuardar = nullptr;
    BotonOrv* cmdCatCancelar = nullptr;

    PictureBox* picBuscarClientes = nullptr;
    Shape* Shape3 = nullptr;
    Shape* Shape4 = nullptr;
    Label* lblArtBuscar = nullptr;
    TextBox* txtArtBuscar = nullptr;
    Frame* frBuscarPor = nullptr;
    CheckBox* chkBuscarPor[2] = {nullptr, nullptr};
    BotonOrv* cmdBuscarArt = nullptr;
    BotonOrv* cmdCancelarArt = nullptr;

    // ---- form-level values ----------------------------------------------------
    long long PosBusqueda = 1;     // row where the next search starts
    QString NombreImpresora;       // the list printer chosen at load
    EleccionImpresora ImpList;     // the printer choice
    ListItem* itmLista = nullptr;  // row appended by the last store of a new article

    // The id of the article the editor shows (the current article row);
    // empty while none is shown.
    QString IdMostrado() const { return m_idMostrado; }

    // ---- handlers -------------------------------------------------------------
    // list and filter
    void cboxFiltrarCategoria_Click();
    void cmdActualizar_Click();
    void LVArticulos_ColumnClick(int columnIndex);
    void LVArticulos_ItemClick(ListItem* item);
    void LVArticulos_KeyDown(int keyCode, int shift);
    // editor
    void cmdNuevo_Click();
    void cmdGuardar_Click();
    void cmdEliminar_Click();
    void cmdCancelar_Click();
    // lookup combos
    void cboxCategoria_Click();
    void cboxTipoIVA_Click();
    void cboxProveedor_Click();
    // price fields
    void txtCodigo_LostFocus();
    void txtPCompra_GotFocus();
    void txtPCompra_LostFocus();
    void txtSubtotal_GotFocus();
    void txtSubtotal_LostFocus();
    void txtStock_LostFocus();
    void txtStockMin_LostFocus();
    // quick category
    void cmdCatGuardar_Click();
    void cmdCatCancelar_Click();
    // search
    void cmdBuscar_Click();
    void cmdBuscarArt_Click();
    void cmdCancelarArt_Click();
    void chkBuscarPor_Click(int index);
    // printing
    void cmdImprimir_Click();

    // ---- routines -------------------------------------------------------------
    void CargarArticulos(long long filtro);
    void LlenarFiltroCategorias();
    void LimpiarIconos();
    void MostrarArticulo();
    void LlenarCategorias();
    void LlenarTiposIVA();
    void LlenarProveedores();
    void CalcularPVenta();
    void CargarImpresoras();
    // Rewrites a box's number text as amount text (with the currency symbol
    // and a blank when conMoneda).
    void FormatearImporte(TextBox* caja, bool conMoneda);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void crearControles();
    void conectarEventos();
    void estiloEntrada(TextBox* caja);
    void aspectoBloqueado();
    void aspectoNavegacion();
    void pintarCombo(ComboBox* combo, bool activo);
    long long filtroActual() const;
    void agregarArticulo(ListRows& filas, CeldasLeidas& celdas, const TablaIva& iva);
    void actualizarFilaLista(ListItem* it);
    bool hayDuplicado(bool excluirMostrado);
    // The stored texts of the article in the editor.
    Valores valoresDelArticulo(bool nuevo);
    void quitarMoneda(TextBox* caja);
    void salirPrecio(TextBox* caja);
    void seleccionarTodo(TextBox* caja);

    QString m_idMostrado;
    QString m_stockMostrado;  // the stock box as shown, to tell whether the user changed it
    PanelBusqueda m_busqueda;
    int m_cargas = 0;  // list loads, counted while the window loads
};

#pragma once
// What the customer and the supplier windows share: both list one table of
// business partners, show the selected partner in an editor of text boxes,
// add, change and delete partners, search the list with the find-next panel
// and print it. The two windows differ only in what DisenoSocios describes;
// frmClientes and frmProveedores derive from VentanaSocios and give the
// controls and routines their own names.
//
// A partner entry is in progress exactly while cmdNuevo is disabled: the main
// window asks IngresoEnCurso before it switches sections, opens the options or
// backup window, or closes; the export writes ListaExportable.
#include <QColor>
#include <QString>
#include <vector>

#include "platform/forms/Form.h"
#include "ui/Impresoras.h"
#include "ui/PanelBusqueda.h"
#include "ui/Ventanas.h"

class BotonOrv;
class BoundField;
class CheckBox;
class Data;
class Frame;
class Label;
class Line;
class ListItem;
class ListView;
class PictureBox;
class RuntimeError;
class Shape;
class TextBox;
class frmBases;
struct FichaSocio;

// One edit box of the editor, in focus order: the box of the card's field
// of the same place (data/Socios.h).
struct CampoSocio {
    const char* caja;          // "txtCodigo"
    const char* etiqueta;      // "lblCodigo"
    const char* caption;       // "&Código" (UTF-8)
    int ancho;                 // box width in twips
    bool derecha;              // in frDerecha (else frIzquierda)
};

struct DisenoSocios {
    const char* ventana;        // "frmClientes": the window's name (list printer choice)
    const char* titulo;         // "Clientes"
    const char* singular;       // "cliente": the word of the questions
    const char* plural;         // "clientes"
    const char* marcoLista;     // "frClientes"
    const char* lista;          // "LVClientes"
    const FichaSocio* ficha;    // the table and its fields, one per box
    std::vector<CampoSocio> campos;  // codigo first, nombre second
    int columnas[4];            // boxes shown in list columns 2 to 5 (index into campos)
    const char* columnaTelefono;  // heading of list column 5
    const char* criterioTelefono; // caption of the fifth search criterion
    int izquierdaCriterios34;   // left of search criteria 3 and 4 in their frame
    int altoControles;          // lower area height
    int altoCampos;             // field frames height
    int topBotones;             // button strip top in the lower area
    int topBuscar;              // search panel top below the lower area's top
    bool refrescarAlMostrar;    // show: refresh and walk (else: seek on the primary key)
    bool exportarOffAlBorrar;   // delete switches the export command off first
    // Printed list.
    const char* tituloListado;  // "LISTADO DE CLIENTES"
    int tabTitulo;
    const char* errorImpresion; // message for a print error other than "no printer"
};

class VentanaSocios : public Form, public VentanaConIngreso, public VentanaExportable {
    Q_OBJECT
public:
    explicit VentanaSocios(const DisenoSocios& d);
    ~VentanaSocios() override;

    // ---- window events ------------------------------------------------------
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;

    // ---- controls shared by both windows ----------------------------------------
    PictureBox* CoolTitulo = nullptr;
    PictureBox* picTitulo = nullptr;
    Label* lblTitulo = nullptr;

    Frame* frControles = nullptr;
    Frame* frIzquierda = nullptr;
    Frame* frDerecha = nullptr;
    Line* Line3 = nullptr;
    Line* Line4 = nullptr;
    TextBox* txtCodigo = nullptr;
    TextBox* txtNombre = nullptr;

    PictureBox* picControles = nullptr;
    BotonOrv* cmdNuevo = nullptr;
    BotonOrv* cmdGuardar = nullptr;
    BotonOrv* cmdEliminar = nullptr;
    BotonOrv* cmdActualizar = nullptr;
    BotonOrv* cmdCancelar = nullptr;
    BotonOrv* cmdBuscar = nullptr;
    BotonOrv* cmdImprimir = nullptr;

    PictureBox* picBuscarClientes = nullptr;
    Shape* Shape3 = nullptr;
    Shape* Shape4 = nullptr;
    Label* lblArtBuscar = nullptr;
    TextBox* txtArtBuscar = nullptr;
    Frame* frBuscarPor = nullptr;
    CheckBox* chkBuscarPor[5] = {};
    BotonOrv* cmdBuscarArt = nullptr;
    BotonOrv* cmdCancelarArt = nullptr;

    // ---- form-level values ----------------------------------------------------
    long long PosBusqueda = 1;     // list row where the next search starts
    ListItem* itmLista = nullptr;  // list row last added
    QString NombreImpresora;       // the list printer chosen at load
    EleccionImpresora ImpList;     // the printer choice

    // The id of the partner the editor shows; empty while none is shown.
    QString IdMostrado() const { return m_idMostrado; }
    // A partner entry is in progress.
    bool IngresoEnCurso() const override;
    ListView* ListaExportable() override { return m_lista; }

    // ---- handlers -------------------------------------------------------------
    void cmdNuevo_Click();
    void cmdGuardar_Click();
    void cmdEliminar_Click();
    void cmdCancelar_Click();
    void cmdActualizar_Click();
    void cmdBuscar_Click();
    void cmdBuscarArt_Click();
    void cmdCancelarArt_Click();
    void chkBuscarPor_Click(int index);
    void cmdImprimir_Click();

    const DisenoSocios& diseno() const { return m_d; }
    // The edit boxes and their labels in focus order.
    const std::vector<TextBox*>& cajas() const { return m_cajas; }
    ListView* listaSocios() const { return m_lista; }
    Frame* marcoLista() const { return m_marcoLista; }

    // ---- routines the windows name after their table ------------------------------
    void cargarLista();      // CargarClientes / CargarProveedores
    void mostrarSocio();     // MostrarCliente / MostrarProveedor
    void listaItemClick(ListItem* item);
    void listaColumnClick(int columnIndex);
    void listaKeyDown(int keyCode, int shift);

protected:
    void showEvent(QShowEvent* e) override;

    std::vector<Label*> m_etiquetas;

private:
    void crearControles();
    void conectarEventos();
    void vaciarCajas(bool activas);
    // The editor of a list without rows: boxes empty and greyed, "Nuevo" and
    // "Actualizar" the only commands.
    void estadoSinFilas();
    void escribirFila(ListItem* it);
    Data& tabla() const;
    bool situarEn(const QString& id);
    void noSePudoMostrar(const RuntimeError& e);
    void nadaALaVista(const char* acto);
    QString texto(const char* plantilla) const;

    const DisenoSocios& m_d;
    PanelBusqueda m_busqueda;
    Frame* m_marcoLista = nullptr;
    ListView* m_lista = nullptr;
    std::vector<TextBox*> m_cajas;
    QString m_idMostrado;
    // Why no partner is on show after a row could not be read (empty otherwise).
    QString m_porQueNadaALaVista;
};

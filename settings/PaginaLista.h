#pragma once
// The list pages of the options window (categories, VAT types, sellers) are
// one pattern: a list of every row of a table with a hidden id column, edit
// boxes for one row, and the buttons "Nuevo", "Guardar", "Eliminar",
// "Actualizar", "Cancelar". A page is the pattern plus its table of
// differences (DefinicionPagina): the table and fields, the boxes, the
// required and unique fields with their messages, the column that narrows
// when the list scrolls, and the page's own extra steps.
//
// The page's mode is the enabled state of "Nuevo": disabled while a new row
// is being entered (a new row is pending in the record set), enabled while
// browsing, when "Guardar" changes the row last shown.
#include <QString>
#include <functional>
#include <vector>

class BoundField;
class BotonOrv;
class Control;
class Data;
class Form;
class Frame;
class ListView;
class QWidget;
class TreeView;
class frmBases;

// One edit box of a page and the column it shows.
struct CajaPagina {
    QWidget* control = nullptr;
    Control* propiedades = nullptr;
    std::function<QString()> leer;
    std::function<void(const QString&)> poner;
    BoundField frmBases::* campo = nullptr;
};

// Builds the entry of a one-line or several-line box.
template <class Caja>
CajaPagina cajaDePagina(Caja* c, BoundField frmBases::* campo)
{
    return CajaPagina{c, c, [c] { return c->Text(); }, [c](const QString& t) { c->setText(t); }, campo};
}

// A field that must not be empty: its box and the name in the message.
struct RequeridoPagina {
    int caja;
    QString nombre;
};

// A field that must differ from every other row without regard to letter case.
struct UnicoPagina {
    int caja;       // the box compared
    int columna;    // the list column compared (0: the row's text)
    QString mensaje;
};

struct DefinicionPagina {
    Data frmBases::* datos = nullptr;
    BoundField frmBases::* campoId = nullptr;
    // The list row: the row's text and its sub-items, in column order; the
    // last is the hidden id.
    std::vector<BoundField frmBases::*> columnas;
    std::vector<CajaPagina> cajas;
    std::vector<RequeridoPagina> requeridos;
    std::vector<UnicoPagina> unicos;   // checked row by row, in this order within a row

    // The column (1-based header index) narrowed when the list holds more
    // than filasSinEstrechar rows.
    int columnaAjustable = 2;
    int filasSinEstrechar = 12;
    int ancho = 2600;
    int anchoEstrecho = 2360;

    QString registro;    // "el tipo de IVA": what "No se guardó ..." names
    QString plural;      // "tipos de IVA": what "No se pudo cargar la lista de ..." names
    QString preguntaModificar;
    QString preguntaEliminar;
    QString minimoUno;   // the sentence after "No se puede borrar." and a line break

    // Controls of the page.
    Frame* marco = nullptr;
    ListView* lista = nullptr;
    BotonOrv* nuevo = nullptr;
    BotonOrv* guardar = nullptr;
    BotonOrv* eliminar = nullptr;
    BotonOrv* actualizar = nullptr;
    BotonOrv* cancelar = nullptr;
    QWidget* focoNuevo = nullptr;   // the box that takes the focus after "Nuevo"

    // The page's own extra steps: at a load of an empty table, after a row
    // is shown, and at "Nuevo".
    std::function<void()> alVaciar;
    std::function<void()> alMostrar;
    std::function<void()> alNuevo;
};

class PaginaLista {
public:
    PaginaLista(Form& ventana, TreeView& arbol, DefinicionPagina def);

    void Cargar();        // load: the list from the table, the first row shown
    void Mostrar();       // shows the row selected in the list
    void Nuevo();
    void Guardar();
    void Eliminar();
    void Cancelar();
    // Delete key in the list.
    void TeclaLista(int keyCode);

    const DefinicionPagina& definicion() const { return m_def; }
    // The hidden id of the row last shown (empty when none).
    QString IdMostrado() const { return m_idMostrado; }

private:
    frmBases& bases() const;
    Data& datos() const;
    // Empties the boxes and makes them white and enabled, or grey and disabled.
    void pintarCajas(bool activas);
    void terminar();
    bool duplicado(bool saltarSeleccionada);
    void asegurarSeleccion();
    void focoLista();

    Form& m_ventana;
    TreeView& m_arbol;
    DefinicionPagina m_def;
    QString m_idMostrado;
};

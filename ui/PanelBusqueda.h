#pragma once
// The find-next panel of the list windows (articles, customers, suppliers):
// a box laid over the window's lower area with the search text, the
// "Buscar por" check boxes (check box i searches list column i), "Buscar"
// and "Cerrar". The window keeps its own members pointing at the controls and
// its own handlers, which call the panel:
//
//   // building, among the window's controls:
//   m_busqueda = PanelBusqueda::Crear(this, frControles, {
//       .lugar = {3592, 3040}, .alto = 1875, .etiqueta = {120, 60}, .texto = {120, 360, 3015}, .marco = {120, 720, 3015, 1095},
//       .criterios = {{"&Código", 120, 240, 1200}, {"&Nombre", 120, 490, 1200}},
//       .buscar = {3360, 360}, .cerrar = {3360, 720}});
//   m_busqueda.Repartir(*this);   // picBuscarClientes, txtArtBuscar, chkBuscarPor[i], ... of the window
//   m_busqueda.Conectar(this, PosBusqueda, [this] { cmdBuscarArt_Click(); }, [this] { cmdCancelarArt_Click(); },
//                       [this](int i) { chkBuscarPor_Click(i); });
//
//   void frmClientes::cmdBuscar_Click() { m_busqueda.Abrir(); }
//   void frmClientes::cmdCancelarArt_Click() { m_busqueda.Cerrar(); }
//   void frmClientes::chkBuscarPor_Click(int) { m_busqueda.CriterioElegido(); }
//   void frmClientes::cmdBuscarArt_Click()
//   {
//       if (m_busqueda.Buscar(*LVClientes, PosBusqueda) && !IngresoEnCurso())
//           MostrarCliente();
//   }
//   // Form_Resize:  m_busqueda.Colocar(Width(), frControles->Top() + 300);
#include <QString>
#include <functional>
#include <iterator>
#include <vector>

class BotonOrv;
class CheckBox;
class Frame;
class Label;
class ListItem;
class ListView;
class PictureBox;
class QObject;
class QWidget;
class Shape;
class TextBox;

struct PanelBusqueda {
    struct Punto { int left, top; };
    struct Caja { int left, top, width; };
    struct Marco { int left, top, width, height; };
    struct Criterio { const char* caption; int left, top, width; };  // caption in UTF-8
    struct Diseno {
        Punto lugar;                     // where it stands until the first layout
        int alto;                        // the panel is 4695 wide
        Punto etiqueta;                  // "Texto de &búsqueda"
        Caja texto;                      // txtArtBuscar, 285 high
        Marco marco;                     // frBuscarPor "Buscar por"
        std::vector<Criterio> criterios; // chkBuscarPor0.., the first one ticked
        Punto buscar;                    // cmdBuscarArt "Buscar"
        Punto cerrar;                    // cmdCancelarArt "Cerrar"
    };

    PictureBox* picBuscarClientes = nullptr;
    Shape* Shape3 = nullptr;
    Shape* Shape4 = nullptr;
    Label* lblArtBuscar = nullptr;
    TextBox* txtArtBuscar = nullptr;
    Frame* frBuscarPor = nullptr;
    std::vector<CheckBox*> chkBuscarPor;
    BotonOrv* cmdBuscarArt = nullptr;
    BotonOrv* cmdCancelarArt = nullptr;
    Frame* zonaInferior = nullptr;   // disabled while the panel is open

    // The controls, hidden, in `ventana`; the panel's label gives its access
    // key to the search text.
    static PanelBusqueda Crear(QWidget* ventana, Frame* zonaInferior, const Diseno& d);

    // Copies the controls into the window's members of the same names
    // (picBuscarClientes, Shape3, Shape4, lblArtBuscar, txtArtBuscar,
    // frBuscarPor, the array chkBuscarPor, cmdBuscarArt, cmdCancelarArt).
    template <class Ventana>
    void Repartir(Ventana& v) const
    {
        v.picBuscarClientes = picBuscarClientes;
        v.Shape3 = Shape3;
        v.Shape4 = Shape4;
        v.lblArtBuscar = lblArtBuscar;
        v.txtArtBuscar = txtArtBuscar;
        v.frBuscarPor = frBuscarPor;
        for (size_t i = 0; i < std::size(v.chkBuscarPor) && i < chkBuscarPor.size(); ++i)
            v.chkBuscarPor[i] = chkBuscarPor[i];
        v.cmdBuscarArt = cmdBuscarArt;
        v.cmdCancelarArt = cmdCancelarArt;
    }

    // "Buscar" and Enter in the search text run `buscar` (the Enter character
    // is dropped), "Cerrar" runs `cerrar`, a click on check box i runs
    // `criterio(i)`; each at the event boundary. A change of the search text
    // sets the window's `PosBusqueda` (which outlives the panel) to 1.
    void Conectar(QObject* contexto, long long& PosBusqueda, std::function<void()> buscar,
                  std::function<void()> cerrar, std::function<void(int)> criterio) const;

    // Opening: empty search text, panel shown on top, lower area disabled,
    // the focus in the search text.
    void Abrir() const;
    // Closing: lower area enabled, panel hidden.
    void Cerrar() const;
    // A criterion ticked or cleared: the focus back in the search text while
    // the panel is open.
    void CriterioElegido() const;

    // One press of "Buscar": with no criterion ticked, "Debe seleccionar al
    // menos un criterio de búsqueda."; with no search text, nothing; else the
    // next row (BuscarSiguiente over the ticked columns, no message at the
    // end of a pass) selected, and the search text given its focus look
    // again. The hit, or null (the focus then in the search text).
    ListItem* Buscar(ListView& lista, long long& PosBusqueda) const;

    // Centred on a window `anchoVentana` wide, at `top`; the borders follow.
    void Colocar(int anchoVentana, int top) const;
};

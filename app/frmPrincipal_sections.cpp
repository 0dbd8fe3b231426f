// Section switching: the six section commands, the calculator toggle, the
// two return commands, closing every section, and the deferred re-press of a
// toolbar button after a cancelled switch.
//
// One table describes the sections; every command runs the same steps over
// it.
#include "app/frmPrincipal.h"

#include <QPixmapCache>

#include <functional>
#include <memory>
#include <type_traits>

#include "data/frmBases.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Heap.h"
#include "platform/system/Ocupado.h"
#include "accounts/frmEstados.h"
#include "articles/frmArticulos.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "sales/frmVentas.h"
#include "settings/frmConfig.h"
#include "calculator/frmCalc.h"
#include "statistics/frmStats.h"
#include "ui/Ventanas.h"

namespace {

// What the main window does with a section's window.
struct VentanaSeccion {
    std::function<bool()> cargada;   // loaded
    std::function<void()> mostrar;   // shown modeless, loaded first when needed
    std::function<void()> descargar; // unloaded from code (asks nothing)
    std::function<bool()> enCurso;   // an entry is in progress (only read while loaded)
    std::function<Form*()> forma;    // the loaded window (only read while loaded)
};

// A section's window by its class; whether an entry is in progress it tells
// itself (VentanaConIngreso), unless the table says how to read it.
template <class T>
VentanaSeccion ventana(std::function<bool(T&)> enCurso = nullptr)
{
    VentanaSeccion v;
    v.cargada = [] { return T::isLoaded(); };
    // a section's load reads its lists: the busy cursor shows until it is on screen
    v.mostrar = [] {
        CursorOcupado ocupado;
        T::instance().Show();
    };
    v.descargar = [] { T::unloadInstance(vbFormCode); };
    v.forma = []() -> Form* { return T::isLoaded() ? &T::instance() : nullptr; };
    if (enCurso)
        v.enCurso = [enCurso] { return enCurso(T::instance()); };
    else if constexpr (std::is_base_of_v<VentanaConIngreso, T>)
        v.enCurso = [] { return static_cast<VentanaConIngreso&>(T::instance()).IngresoEnCurso(); };
    return v;
}

// The calculator: a window of its own that may close by itself (its close
// box, F5 in it); the main window's menu check follows it.
VentanaSeccion calculadora()
{
    VentanaSeccion v = ventana<frmCalc>(nullptr);
    v.mostrar = [] {
        const bool nueva = !frmCalc::isLoaded();
        frmCalc& c = frmCalc::instance();
        if (nueva)
            QObject::connect(&c, &Form::formUnloaded, [] {
                if (frmPrincipal::isLoaded())
                    frmPrincipal::instance().mnuCalc.setChecked(false);
            });
        c.Show();
    };
    return v;
}

enum Seccion { Ventas, Estado, Articulos, Clientes, Proveedores, Stats, Calculadora, NumSecciones };

struct InfoSeccion {
    ClassicMenu frmPrincipal::* menu;
    const char* boton;      // toolbar button key
    const char* item;       // owner-drawn menu item key
    const char* pregunta;   // entry-in-progress question ("" = never asked)
    std::vector<Seccion> sondeos;   // sections probed before opening, in order
    bool autoSondeo;        // probes itself when it is being closed
    const char* nombre;     // how the options and backup questions name it
};

const InfoSeccion& info(Seccion s)
{
    static const InfoSeccion tabla[NumSecciones] = {
        {&frmPrincipal::mnuVentas, "ventas", "ventas",
         "Confirma que desea salir sin completar la venta?", {Articulos, Proveedores, Clientes}, true, "ventas"},
        {&frmPrincipal::mnuEstadosClientes, "estado", "estado", "", {Ventas, Articulos, Proveedores, Clientes}, false,
         "estados de cuenta"},
        {&frmPrincipal::mnuArticulos, "articulos", "articulos",
         "Confirma que desea salir sin completar el ingreso del artículo?", {Ventas, Clientes, Proveedores}, true,
         "artículos"},
        {&frmPrincipal::mnuClientes, "clientes", "clientes",
         "Confirma que desea salir sin completar el ingreso del cliente?", {Ventas, Articulos, Proveedores}, true,
         "clientes"},
        {&frmPrincipal::mnuProveedores, "proveedores", "proveedores",
         "Confirma que desea salir sin completar el ingreso del proveedor?", {Ventas, Clientes, Articulos}, true,
         "proveedores"},
        {&frmPrincipal::mnuStats, "estadisticas", "stats", "", {Ventas, Articulos, Proveedores, Clientes}, false, ""},
        {&frmPrincipal::mnuCalc, "calculadora", "calculadora", "", {}, false, ""},
    };
    return tabla[s];
}

// The window of each section, in the order of Seccion.
const VentanaSeccion& ventanaDe(Seccion s)
{
    static const VentanaSeccion ventanas[NumSecciones] = {
        ventana<frmVentas>(),
        ventana<frmEstados>({}),   // account statements: never an entry in progress
        ventana<frmArticulos>(),
        ventana<frmClientes>(),
        ventana<frmProveedores>(),
        ventana<frmStats>(nullptr),
        calculadora(),
    };
    return ventanas[s];
}

// Sections whose pressed toolbar buttons tell that another one is open.
constexpr Seccion kConEntrada[] = {Ventas, Estado, Articulos, Clientes, Proveedores};

// The sections the options and backup commands close, in the order they look.
constexpr Seccion kAntesDeDialogo[] = {Ventas, Estado, Articulos, Proveedores, Clientes};

// The order in which every open section is closed.
constexpr Seccion kOrdenCierre[] = {Stats, Clientes, Articulos, Estado, Ventas, Proveedores};

bool enCurso(Seccion s)
{
    const VentanaSeccion& v = ventanaDe(s);
    return v.enCurso && v.cargada() && v.enCurso();
}

bool preguntar(Seccion s)
{
    return MsgBox(QString::fromUtf8(info(s).pregunta), vbQuestion | vbYesNo | vbDefaultButton2) == vbYes;
}

} // namespace

// ---------------------------------------------------------------------------

namespace {

// The steps every section command shares, run on the main window.
class Conmutador {
public:
    explicit Conmutador(frmPrincipal& p) : m(p) {}

    bool presionado(const char* key) const
    {
        return m.tbrPrincipal && m.tbrPrincipal->HasButton(key)
            && m.tbrPrincipal->Buttons(key).Value() == tbrPressed;
    }
    void presionar(const char* key, bool on) const
    {
        if (m.tbrPrincipal && m.tbrPrincipal->HasButton(key))
            m.tbrPrincipal->Buttons(key).setValue(on ? tbrPressed : tbrUnpressed);
    }
    ClassicMenu& menu(Seccion s) const { return m.*(info(s).menu); }

    // Presses the key's toolbar button again once the current handler is over.
    void represionar(const char* key) const
    {
        m.BotonPendiente = QString::fromLatin1(key);
        m.Timer1.setEnabled(true);
    }

    // However the section's window closes (its close box, Alt+F4, its own
    // code), its button goes up and its menu item is unchecked, so the next
    // command opens it again at once. Closings by the commands have done
    // that already.
    // residenteAntes: the process's resident set before the window opened.
    void vigilarCierre(Seccion s, long long residenteAntes) const
    {
        const VentanaSeccion& v = ventanaDe(s);
        Form* f = v.forma();
        if (!f)
            return;
        frmPrincipal* p = &m;
        // (what the window took, measured while its lists are still whole)
        auto alCerrar = std::make_shared<long long>(residenteAntes);
        QObject::connect(f, &Form::formUnloaded, p, [p, s, alCerrar] {
            *alCerrar = Heap::Resident();
            Conmutador(*p).soltar(s);
        });
        // Once the window and its lists are gone, what they held goes back to
        // the system: the pictures the toolkit drew for its controls (kept
        // otherwise up to its cache's 10 MB) and, when the window was a long
        // list's, the freed heap. The data store keeps its cached pages (a
        // cache of bounded size): the next opening reads its list from them
        // instead of the files again.
        QObject::connect(
            f, &QObject::destroyed, p,
            [residenteAntes, alCerrar] {
                QPixmapCache::clear();
                Heap::ReturnFreeMemory(residenteAntes, *alCerrar);
            },
            Qt::QueuedConnection);
    }

    void soltar(Seccion s) const
    {
        if (!menu(s).Checked())
            return;
        menu(s).setChecked(false);
        if (m.m_Menus)
            m.ActDesMenu(2, QString::fromLatin1(info(s).item), false);
        presionar(info(s).boton, false);
    }

    void cerrar(Seccion s) const
    {
        menu(s).setChecked(false);
        m.ActDesMenu(2, QString::fromLatin1(info(s).item), false);
        presionar(info(s).boton, false);
        ventanaDe(s).descargar();
    }

    void ejecutar(Seccion s) const
    {
        const InfoSeccion& i = info(s);
        const VentanaSeccion& v = ventanaDe(s);

        // Asked by the options or backup command: only the question, nothing closes.
        if (!m.Origen.isEmpty() && s != Estado && s != Stats) {
            if (enCurso(s) && !preguntar(s)) {
                m.Pregunta = false;
                represionar(i.boton);
            } else {
                m.Pregunta = true;
            }
            return;
        }

        // The section is being closed by its own command.
        if (i.autoSondeo && menu(s).Checked()) {
            bool otro = false;
            for (Seccion o : kConEntrada)
                if (o != s && presionado(info(o).boton))
                    otro = true;
            if (!otro && enCurso(s) && !preguntar(s)) {
                represionar(i.boton);
                return;
            }
        }

        // The open section with an entry in progress is asked first.
        for (Seccion o : i.sondeos) {
            if (!menu(o).Checked() || !enCurso(o))
                continue;
            if (!preguntar(o)) {
                presionar(i.boton, false);
                represionar(info(o).boton);
                return;
            }
            m.CerrarSecciones();
        }

        if (menu(s).Checked()) {
            menu(s).setChecked(false);
            m.ActDesMenu(2, QString::fromLatin1(i.item), false);
            v.descargar();
            presionar(i.boton, false);
        } else {
            m.CerrarSecciones();
            const long long residente = Heap::Resident();
            menu(s).setChecked(true);
            m.ActDesMenu(2, QString::fromLatin1(i.item), true);
            v.mostrar();
            presionar(i.boton, true);
            vigilarCierre(s, residente);
        }
        if (s != Estado)
            m.Pregunta = false;
    }

    frmPrincipal& m;
};

} // namespace

void frmPrincipal::mnuVentas_Click() { Conmutador(*this).ejecutar(Ventas); }
void frmPrincipal::mnuEstadosClientes_Click() { Conmutador(*this).ejecutar(Estado); }
void frmPrincipal::mnuArticulos_Click() { Conmutador(*this).ejecutar(Articulos); }
void frmPrincipal::mnuClientes_Click() { Conmutador(*this).ejecutar(Clientes); }
void frmPrincipal::mnuProveedores_Click() { Conmutador(*this).ejecutar(Proveedores); }
void frmPrincipal::mnuStats_Click() { Conmutador(*this).ejecutar(Stats); }

VentanaExportable* frmPrincipal::VentanaAExportar() const
{
    for (Seccion s : {Clientes, Articulos, Proveedores, Estado}) {
        if (!(this->*info(s).menu).Checked())
            continue;
        const VentanaSeccion& v = ventanaDe(s);
        return v.cargada() ? dynamic_cast<VentanaExportable*>(v.forma()) : nullptr;
    }
    return nullptr;
}

void frmPrincipal::CerrarSecciones()
{
    Conmutador c(*this);
    for (Seccion s : kOrdenCierre)
        if (c.menu(s).Checked())
            c.cerrar(s);
}

void frmPrincipal::mnuCalc_Click()
{
    Conmutador c(*this);
    const VentanaSeccion& v = ventanaDe(Seccion::Calculadora);
    if (mnuCalc.Checked()) {
        mnuCalc.setChecked(false);
        ActDesMenu(2, "calculadora", false);
        v.descargar();
        c.presionar("calculadora", false);
    } else {
        const long long residente = Heap::Resident();
        mnuCalc.setChecked(true);
        ActDesMenu(2, "calculadora", true);
        v.mostrar();
        c.presionar("calculadora", true);
        c.vigilarCierre(Seccion::Calculadora, residente);
    }
}

void frmPrincipal::mnuDevContado_Click()
{
    if (!mnuEstadosClientes.Checked())
        mnuEstadosClientes_Click();
    if (!mnuEstadosClientes.Checked())
        return;
    frmEstados::instance().EjecutarContado();
}

void frmPrincipal::mnuDevCliente_Click()
{
    if (!mnuEstadosClientes.Checked())
        mnuEstadosClientes_Click();
    if (!mnuEstadosClientes.Checked())
        return;
    frmEstados::instance().EjecutarPorCliente();
}

void frmPrincipal::Timer1_Timer()
{
    if (!BotonPendiente.isEmpty())
        Conmutador(*this).presionar(BotonPendiente.toLatin1().constData(), true);
    BotonPendiente.clear();
    Timer1.setEnabled(false);
}

// ---- options, invoice designer and backup --------------------------------------

bool frmPrincipal::CerrarSeccionParaDialogo(const QString& origen)
{
    Conmutador c(*this);
    const QString frase = origen == QLatin1String("respaldo")
        ? QStringLiteral("Al ingresar a las opciones de respaldo se cerrará el formulario de %1.")
        : QStringLiteral("Al ingresar a las opciones del programa se cerrará el formulario de %1.");
    for (Seccion s : kAntesDeDialogo) {
        const InfoSeccion& i = info(s);
        if (!c.presionado(i.boton))
            continue;
        auto continuar = [&] {
            const QString texto = frase.arg(QString::fromUtf8(i.nombre)) + QStringLiteral("\nDesea continuar?");
            return MsgBox(texto, vbYesNo | vbDefaultButton2) == vbYes;
        };
        if (s == Estado) {
            // The account section has no entry in progress: always the question,
            // then its own command closes it.
            if (!continuar())
                return false;
            mnuEstadosClientes_Click();
            return true;
        }
        if (!enCurso(s) && !continuar())
            return false;
        // Asked through the section's own command: with an entry in progress
        // its question comes instead, and No leaves everything open.
        Pregunta = true;
        Origen = origen;
        c.ejecutar(s);
        Origen.clear();
        if (!Pregunta)
            return false;
        Pregunta = false;
        c.cerrar(s);
        return true;
    }
    return true;
}

void frmPrincipal::mnuOpciones_Click()
{
    if (!CerrarSeccionParaDialogo(QStringLiteral("opciones")))
        return;
    frmConfig& f = frmConfig::instance();
    f.move(frameGeometry().center() - f.rect().center());
    f.ShowModal(this);
    frmConfig::unloadInstance();
    // The keys go back to the main window once the dialog has gone.
    activateWindow();
}

void frmPrincipal::mnuFactura_Click()
{
    AbrirImpresion = true;
    mnuOpciones_Click();
    // Spent by the options window's load; cleared here when the command
    // ended at a question, so the next options command opens plainly.
    AbrirImpresion = false;
}

void frmPrincipal::mnuRespaldar_Click()
{
    if (!CerrarSeccionParaDialogo(QStringLiteral("respaldo")))
        return;
    if (MostrarRespaldo) {
        MostrarRespaldo(this);
        activateWindow();
    }
}

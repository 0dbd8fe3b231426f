/*
 * Runs the user accounts dialog over the users table held by frmBases. Timer1's tick loads every
 * row into the list through CargarUsuarios, and selecting a row calls MostrarUsuario, which finds
 * that row by its hidden id and fills the fields. For a user on screen, the password box shows a
 * placeholder, and the real stored form is kept in m_claveOculta. m_llenandoClave marks writes
 * made by code, so only real typing sets m_claveEscrita, and Timer2 then enables the confirmation
 * box. Saving hashes the password only when that box is enabled, writes through GuardarFila or
 * EliminarFila, and restarts Timer1 to reload.
 */
#include "settings/frmUsuarios.h"

#include "button/BotonOrv.h"
#include "data/Acto.h"
#include "data/frmBases.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"
#include "platform/system/RuntimeError.h"
#include "core/ClaveUsuario.h"
#include "ui/Controles.h"
#include "core/LeerFilas.h"

namespace {

const QColor kBlanco(255, 255, 255);
const QColor kGris(192, 192, 192);
const QString kAdministrador = QStringLiteral("Administrador");
const QString kOperador = QStringLiteral("Operador");
const QString kCodAdministrador = QStringLiteral("a581");
const QString kCodOperador = QStringLiteral("o581");

// Turns a stored role code into the name shown in the list and combo. Any other code, such as "x",
// gives an empty string: the list cell is blank and MostrarUsuario leaves the combo as it was.
QString nombreRol(const QString& codigo)
{
    if (codigo == kCodAdministrador)
        return kAdministrador;
    if (codigo == kCodOperador)
        return kOperador;
    return QString();
}

// Wraps a field name for the messages, so Nombre becomes "Nombre".
QString comillas(const QString& t)
{
    return QLatin1Char('"') + t + QLatin1Char('"');
}

}  // namespace

// Controls must exist before conectarEventos wires them, and centring comes after DialogoFijo has
// set the size.
frmUsuarios::frmUsuarios() : Timer1(this, 1, true), Timer2(this, 1, true)
{
    DialogoFijo(*this, QStringLiteral("Configuración de usuarios"), 6315, 4275);
    crearControles();
    conectarEventos();
    CenterOnScreen();
}

frmUsuarios::~frmUsuarios() = default;

void frmUsuarios::crearControles()
{
    frUsuarios = Crear<Frame>(this, "frUsuarios", 60, 0, 6195, 2295);
    LVUsuarios = Crear<ListView>(frUsuarios, "LVUsuarios", 120, 180, 5955, 2010);
    LVUsuarios->setFullRowSelect(true);
    LVUsuarios->setHideSelection(false);
    LVUsuarios->ColumnHeaders().Add(QStringLiteral("Nombre"), 4850);
    LVUsuarios->ColumnHeaders().Add(QStringLiteral("Categoría"), 1200);
    // A zero width hides the id column. MostrarUsuario reads it back as SubItems(2), so each row
    // from CargarUsuarios must keep the order name, role, id.
    LVUsuarios->ColumnHeaders().Add(QStringLiteral("id"), 0);
    // The name gives way to a category shown whole.
    LVUsuarios->ColumnHeaders().Item(2)->setWidestText(kAdministrador);
    LVUsuarios->setFitColumn(1);

    frControles = Crear<Frame>(this, "frControles", 60, 2310, 6195, 1905);
    // Labels share the frame and a 1200 width; boxes share a 285 height and a white back.
    auto etiqueta = [this](const char* nombre, const QString& texto, int left, int top) {
        return Etiqueta(frControles, nombre, texto, left, top, 1200);
    };
    auto caja = [this](const char* nombre, int left, int top, int width) {
        auto* t = Caja(frControles, nombre, left, top, width, 285);
        t->setBackColor(kBlanco);
        return t;
    };
    lblUsuNombre = etiqueta("lblUsuNombre", QStringLiteral("Nombre"), 120, 270);
    txtUsuNombre = caja("txtUsuNombre", 1320, 240, 2700);
    cboxCategoria = Crear<ComboBox>(frControles, "cboxCategoria", 4140, 240, 1935, 315);
    cboxCategoria->setEntryColors(true);
    cboxCategoria->setBackColor(kBlanco);
    lblUsuClave = etiqueta("lblUsuClave", QStringLiteral("Clave"), 120, 630);
    txtUsuClave = caja("txtUsuClave", 1320, 600, 2700);
    txtUsuClave->setPasswordChar(QStringLiteral("*"));
    lblUsuConfirma = etiqueta("lblUsuConfirma", QStringLiteral("Confirmación"), 120, 990);
    txtUsuConfirma = caja("txtUsuConfirma", 1320, 960, 2700);
    txtUsuConfirma->setPasswordChar(QStringLiteral("*"));
    // Typed passwords are never offered to other programs.
    for (TextBox* t : {txtUsuClave, txtUsuConfirma}) {
        t->setContextMenuPolicy(Qt::NoContextMenu);
        t->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    const int y = 1470;
    cmdUsuEliminar = Boton(frControles, "cmdUsuEliminar", QStringLiteral("Eliminar"), 120, y);
    cmdUsuGuardar = Boton(frControles, "cmdUsuGuardar", QStringLiteral("Guardar"), 1620, y);
    cmdUsuNuevo = Boton(frControles, "cmdUsuNuevo", QStringLiteral("Nuevo"), 3120, y);
    cmdUsuActualizar = Boton(frControles, "cmdUsuActualizar", QStringLiteral("Actualizar"), 4620, y);

    OrdenDeTabulacion({LVUsuarios, txtUsuNombre, cboxCategoria, txtUsuClave, txtUsuConfirma, cmdUsuEliminar,
                       cmdUsuGuardar, cmdUsuNuevo, cmdUsuActualizar});
}

void frmUsuarios::conectarEventos()
{
    Conectar(cmdUsuNuevo, &BotonOrv::Click, this, [this] { cmdUsuNuevo_Click(); });
    Conectar(cmdUsuGuardar, &BotonOrv::Click, this, [this] { cmdUsuGuardar_Click(); });
    Conectar(cmdUsuEliminar, &BotonOrv::Click, this, [this] { cmdUsuEliminar_Click(); });
    Conectar(cmdUsuActualizar, &BotonOrv::Click, this, [this] { cmdUsuActualizar_Click(); });
    Conectar(&Timer1, &::Timer::Tick, this, [this] { Timer1_Timer(); });
    Conectar(&Timer2, &::Timer::Tick, this, [this] { Timer2_Timer(); });
    // Clicking a row shows that user; keyboard moves rely on the same selection.
    Conectar(LVUsuarios, &ListView::ItemClick, this, [this](ListItem*) { MostrarUsuario(); });

    // Code that fills the password box sets m_llenandoClave around its write, so the placeholder
    // never counts as typing and Timer2 keeps the confirmation disabled.
    Conectar(txtUsuClave, &TextBox::Change, this, [this] {
        if (!m_llenandoClave)
            m_claveEscrita = true;
    });

    // Enter: name -> role -> password -> confirmation (when it is asked) -> save.
    Conectar(txtUsuNombre, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            cboxCategoria->SetFocus();
    });
    Conectar(cboxCategoria, &ComboBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            txtUsuClave->SetFocus();
    });
    // The confirmation box is enabled only once a new password has been typed. Without one, Enter
    // saves at once and keeps the stored form.
    Conectar(txtUsuClave, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k != vbKeyReturn)
            return;
        if (txtUsuConfirma->Enabled())
            txtUsuConfirma->SetFocus();
        else
            cmdUsuGuardar_Click();
    });
    Conectar(txtUsuConfirma, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            cmdUsuGuardar_Click();
    });
    // The Enter character is dropped after KeyDown has already moved the focus or saved.
    for (TextBox* t : {txtUsuNombre, txtUsuClave, txtUsuConfirma})
        Conectar(t, &TextBox::KeyPress, this, [](int& a) {
            if (a == vbKeyReturn)
                a = 0;
        });
}

// Colour and enabled state change together, because Timer2 and cmdUsuGuardar_Click read Enabled()
// on the confirmation box to tell whether a new password is being set.
void frmUsuarios::cajaGris(TextBox* t, bool gris)
{
    t->setBackColor(gris ? kGris : kBlanco);
    t->setEnabled(!gris);
}

void frmUsuarios::Form_Load()
{
    // Lets the first list load also set which fields and buttons are enabled.
    AjustarControles = true;
}

void frmUsuarios::Form_KeyDown(int& keyCode, int)
{
    // Zeroing the key stops Escape from being handled further once the window unloads.
    if (keyCode == vbKeyEscape) {
        keyCode = 0;
        Unload(vbFormCode);
    }
}

// Clears the typed text and the stored form so they do not outlive the window, and re-enables the
// host's top-level window.
void frmUsuarios::Form_Unload(int&)
{
    txtUsuClave->clear();
    txtUsuConfirma->clear();
    m_claveOculta.clear();
    if (MainLink* m = mainLink())
        if (QWidget* area = m->MdiHost())
            area->window()->setEnabled(true);
}

// Stops itself before loading, so each start gives exactly one load; callers wait for it to switch
// off.
void frmUsuarios::Timer1_Timer()
{
    Timer1.setEnabled(false);
    CargarUsuarios();
}

// Example: after MostrarUsuario the box holds the placeholder with m_claveEscrita false, so
// nothing happens; typing "x" sets the flag, and the next tick enables a white confirmation box.
void frmUsuarios::Timer2_Timer()
{
    if (!txtUsuConfirma->Enabled() && !txtUsuClave->Text().isEmpty() && m_claveEscrita) {
        txtUsuConfirma->setEnabled(true);
        txtUsuConfirma->setBackColor(kBlanco);
    }
}

void frmUsuarios::CargarUsuarios()
{
    // The rows are read first: a load that fails says so and leaves the
    // window as it was.
    frmBases& b = frmBases::instance();
    // Rows are gathered before any control changes; if the read throws, the return leaves the list
    // and fields untouched.
    std::vector<std::vector<QString>> filas;
    try {
        LeerFilas(b.datUsuarios, [&] {
            filas.push_back({b.camUsuNombre.Text(), nombreRol(b.camUsuCategoria.Text()), b.camUsuId.Text()});
        });
    } catch (const RuntimeError& e) {
        AvisarCargaFallida(e, QStringLiteral("usuarios"));
        return;
    }

    // Entry 0, "Categoría", is only a prompt: cmdUsuGuardar_Click refuses it because it names
    // neither role.
    cboxCategoria->Clear();
    cboxCategoria->AddItem(QStringLiteral("Categoría"));
    cboxCategoria->AddItem(kAdministrador);
    cboxCategoria->AddItem(kOperador);
    cboxCategoria->setListIndex(0);

    txtUsuNombre->setText(QString());
    m_llenandoClave = true;
    txtUsuClave->setText(QString());
    m_llenandoClave = false;
    m_claveEscrita = false;
    txtUsuConfirma->setText(QString());
    LVUsuarios->ListItems().Clear();
    // The shown id is dropped together with the old rows; MostrarUsuario sets it again only when
    // it finds the selected row.
    m_idMostrado.clear();
    LVUsuarios->AddRows(std::move(filas));
    if (LVUsuarios->ListItems().Count() > 0) {
        // Item indices here start at 1, so this is the name column: 4620 wide with more than nine
        // rows, 4850 otherwise.
        LVUsuarios->ColumnHeaders().Item(1)->setWidth(LVUsuarios->ListItems().Count() > 9 ? 4620 : 4850);
        ListItem* primera = LVUsuarios->ListItems().Item(1);
        LVUsuarios->setSelectedItem(primera);
        primera->EnsureVisible();
        LVUsuarios->SetFocus();
        MostrarUsuario();
    }

    // While a new entry is open this flag is false, so a load leaves the enabled states alone. An
    // empty list greys the three boxes and disables Eliminar and Guardar; Nuevo and Actualizar
    // keep their state.
    if (AjustarControles) {
        const bool vacia = LVUsuarios->ListItems().Count() == 0;
        if (vacia) {
            for (TextBox* t : {txtUsuNombre, txtUsuClave, txtUsuConfirma}) {
                t->setText(QString());
                cajaGris(t, true);
            }
            cboxCategoria->setEnabled(false);
            cmdUsuEliminar->setEnabled(false);
            cmdUsuGuardar->setEnabled(false);
        } else {
            cajaGris(txtUsuNombre, false);
            cajaGris(txtUsuClave, false);
            cboxCategoria->setEnabled(true);
            for (BotonOrv* btn : {cmdUsuEliminar, cmdUsuGuardar, cmdUsuNuevo, cmdUsuActualizar})
                btn->setEnabled(true);
        }
    }
}

void frmUsuarios::MostrarUsuario()
{
    frmBases& b = frmBases::instance();
    // The data is refreshed before the search, so the row read is the one currently stored.
    b.datUsuarios.Refresh();
    ListItem* sel = LVUsuarios->SelectedItem();
    // With no selection, or an id no longer found, the fields and m_idMostrado stay as they were.
    if (!sel)
        return;
    const QString id = sel->SubItems(2);
    if (!BuscarFila(b.datUsuarios, [&] { return b.camUsuId.Text() == id; }))
        return;
    m_idMostrado = id;

    txtUsuNombre->setText(b.camUsuNombre.Text());
    // The stored form is kept aside and the box shows the placeholder; a save without a newly
    // typed password writes this stored form back unchanged.
    m_claveOculta = b.camUsuClave.Text();
    m_llenandoClave = true;
    txtUsuClave->setText(Marcador());
    m_llenandoClave = false;
    m_claveEscrita = false;
    txtUsuConfirma->setText(QString());
    cajaGris(txtUsuConfirma, true);
    const QString rol = nombreRol(b.camUsuCategoria.Text());
    if (!rol.isEmpty())
        cboxCategoria->setText(rol);
}

void frmUsuarios::cmdUsuNuevo_Click()
{
    // The new row is begun first: when the data store refuses it, nothing
    // has changed on screen.
    try {
        // On failure the message names the action and the form is left as it was.
        frmBases::instance().datUsuarios.Recordset().AddNew();
    } catch (const RuntimeError& e) {
        MsgBox(TextoNoSePudo(e, QStringLiteral("comenzar el ingreso del usuario")), vbCritical);
        return;
    }
    // Keeps a list load during the entry from changing the enabled states set below.
    AjustarControles = false;
    m_llenandoClave = true;
    // All three boxes open white and empty, with m_claveOculta cleared. Because the confirmation
    // is enabled, the save always hashes the typed password for a new user.
    for (TextBox* t : {txtUsuNombre, txtUsuClave, txtUsuConfirma}) {
        t->setText(QString());
        cajaGris(t, false);
    }
    m_llenandoClave = false;
    m_claveEscrita = false;
    m_claveOculta.clear();
    cboxCategoria->setEnabled(true);
    // Nuevo being disabled is how cmdUsuGuardar_Click tells a new user from a change.
    cmdUsuNuevo->setEnabled(false);
    cmdUsuEliminar->setEnabled(false);
    cmdUsuActualizar->setEnabled(false);
    cmdUsuGuardar->setEnabled(true);
    txtUsuNombre->SetFocus();
}

void frmUsuarios::cmdUsuGuardar_Click()
{
    // Checks run in order: name, password, confirmation (only when enabled), match, role. With
    // "Secreta1" against "secreta1", the mismatch is reported before the role is checked.
    if (txtUsuNombre->Text().isEmpty()) {
        MsgBox(QStringLiteral("Debe llenar el campo ") + comillas(QStringLiteral("Nombre")), vbInformation);
        txtUsuNombre->SetFocus();
        return;
    }
    if (txtUsuClave->Text().isEmpty()) {
        MsgBox(QStringLiteral("Debe llenar el campo ") + comillas(QStringLiteral("Clave")), vbInformation);
        txtUsuClave->SetFocus();
        return;
    }
    const bool confirmar = txtUsuConfirma->Enabled();
    if (confirmar && txtUsuConfirma->Text().isEmpty()) {
        MsgBox(QStringLiteral("Debe llenar el campo ") + comillas(QStringLiteral("Confirmación")), vbInformation);
        txtUsuConfirma->SetFocus();
        return;
    }
    if (confirmar && txtUsuConfirma->Text() != txtUsuClave->Text()) {
        MsgBox(QStringLiteral("El campo ") + comillas(QStringLiteral("Clave")) + QStringLiteral(" y el campo ")
                   + comillas(QStringLiteral("Confirmación")) + QStringLiteral(" deben ser iguales"),
               vbInformation);
        txtUsuClave->SetFocus();
        return;
    }
    // The prompt entry and any typed text other than the two role names are refused.
    if (cboxCategoria->Text() != kAdministrador && cboxCategoria->Text() != kOperador) {
        MsgBox(QStringLiteral("Debe seleccionar una Categoría."), vbInformation);
        cboxCategoria->SetFocus();
        return;
    }

    // A typed password becomes its stored form with a new salt; the typed
    // text leaves both boxes at once.
    if (confirmar)
        m_claveOculta = ClaveUsuario::FormaGuardada(txtUsuClave->Text());
    // Under the guard, the placeholder replaces the typed text without setting m_claveEscrita.
    m_llenandoClave = true;
    txtUsuClave->setText(Marcador());
    m_llenandoClave = false;
    m_claveEscrita = false;
    txtUsuConfirma->setText(QString());

    frmBases& b = frmBases::instance();
    // Validation above has already limited the text to the two role names.
    const QString codigo = cboxCategoria->Text() == kAdministrador ? kCodAdministrador : kCodOperador;
    const Valores valores{{&b.camUsuNombre, txtUsuNombre->Text()}, {&b.camUsuClave, m_claveOculta}, {&b.camUsuCategoria, codigo}};
    const bool nuevo = !cmdUsuNuevo->Enabled();
    // A change needs a user on screen and a Yes. Otherwise the fields are reloaded from the store
    // and the entry ends.
    if (!nuevo) {
        if (m_idMostrado.isEmpty()
            || MsgBox(QStringLiteral("Está seguro de querer modificar el usuario seleccionado?"),
                      vbYesNo | vbQuestion | vbDefaultButton1) != vbYes) {
            MostrarUsuario();
            AjustarControles = true;
            return;
        }
    }
    // A new user is a new row of its own, whatever was clicked while the entry was open.
    const Resultado r = GuardarFila(b.datUsuarios, nuevo ? QString() : m_idMostrado, valores);
    if (!r.Guardado())
        MsgBox(r.Texto(QStringLiteral("se guardó el usuario")), vbCritical);
    // Not stored: the entry stays for another try. Uncertain: the list shows
    // what is stored.
    if (r.estado() == Resultado::NoHecho)
        return;
    // After a new user is stored, Nuevo is enabled again, so the next save counts as a change.
    if (nuevo) {
        cmdUsuNuevo->setEnabled(true);
        cmdUsuActualizar->setEnabled(true);
    }
    // MostrarUsuario re-reads the selected row now; the list itself reloads on Timer1's tick.
    Timer1.setEnabled(true);
    MostrarUsuario();
    AjustarControles = true;
}

void frmUsuarios::cmdUsuEliminar_Click()
{
    // Deleting needs both a Yes and a user on screen; focus returns to the list in every case.
    if (MsgBox(QStringLiteral("Está seguro de querer eliminar el registro seleccionado?"),
               vbYesNo | vbQuestion | vbDefaultButton1) == vbYes && !m_idMostrado.isEmpty()) {
        const Resultado r = EliminarFila(frmBases::instance().datUsuarios, m_idMostrado);
        if (!r.Guardado())
            MsgBox(r.Texto(QStringLiteral("se eliminó el usuario")), vbCritical);
        // The list reloads unless nothing was done.
        if (r.estado() != Resultado::NoHecho)
            Timer1.setEnabled(true);
    }
    LVUsuarios->SetFocus();
}

void frmUsuarios::cmdUsuActualizar_Click()
{
    // The load runs on Timer1's tick, not here.
    Timer1.setEnabled(true);
}

#include "settings/frmUsuarios.h"

#include "button/BotonOrv.h"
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
#include "settings/ClaveUsuario.h"

namespace {

const QColor kBlanco(255, 255, 255);
const QColor kGris(192, 192, 192);
const QString kAdministrador = QStringLiteral("Administrador");
const QString kOperador = QStringLiteral("Operador");
const QString kCodAdministrador = QStringLiteral("a581");
const QString kCodOperador = QStringLiteral("o581");

QString nombreRol(const QString& codigo)
{
    if (codigo == kCodAdministrador)
        return kAdministrador;
    if (codigo == kCodOperador)
        return kOperador;
    return QString();
}

template <class T>
T* crear(QWidget* parent, const char* nombre, int left, int top, int width, int height)
{
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(nombre));
    c->Move(left, top, width, height);
    return c;
}

QString comillas(const QString& t)
{
    return QLatin1Char('"') + t + QLatin1Char('"');
}

}  // namespace

frmUsuarios::frmUsuarios() : Timer1(this, 1, true), Timer2(this, 1, true)
{
    setKeyPreview(true);
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setCaption(QStringLiteral("Configuración de usuarios"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setClientSize(6315, 4275);
    setFixedSize(size());
    crearControles();
    conectarEventos();
    CenterOnScreen();
}

frmUsuarios::~frmUsuarios() = default;

void frmUsuarios::crearControles()
{
    frUsuarios = crear<Frame>(this, "frUsuarios", 60, 0, 6195, 2295);
    LVUsuarios = new ListView(frUsuarios);
    LVUsuarios->setObjectName(QStringLiteral("LVUsuarios"));
    LVUsuarios->Move(120, 180, 5955, 2010);
    LVUsuarios->setFullRowSelect(true);
    LVUsuarios->setHideSelection(false);
    LVUsuarios->ColumnHeaders().Add(QStringLiteral("Nombre"), 4850);
    LVUsuarios->ColumnHeaders().Add(QStringLiteral("Categoría"), 1200);
    LVUsuarios->ColumnHeaders().Add(QStringLiteral("id"), 0);

    frControles = crear<Frame>(this, "frControles", 60, 2310, 6195, 1905);
    auto etiqueta = [this](const char* nombre, const QString& texto, int left, int top) {
        auto* l = crear<Label>(frControles, nombre, left, top, 1200, 255);
        l->setCaption(texto);
        l->setBackStyle(0);
        return l;
    };
    auto caja = [this](const char* nombre, int left, int top, int width) {
        auto* t = crear<TextBox>(frControles, nombre, left, top, width, 285);
        t->setEntryColors(true);
        t->setBackColor(kBlanco);
        return t;
    };
    lblUsuNombre = etiqueta("lblUsuNombre", QStringLiteral("Nombre"), 120, 270);
    txtUsuNombre = caja("txtUsuNombre", 1320, 240, 2700);
    cboxCategoria = crear<ComboBox>(frControles, "cboxCategoria", 4140, 240, 1935, 315);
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
    cmdUsuEliminar = BotonOrv::Create(frControles, QStringLiteral("Eliminar"), 120, y, 1215, 300, QStringLiteral("cmdUsuEliminar"));
    cmdUsuGuardar = BotonOrv::Create(frControles, QStringLiteral("Guardar"), 1620, y, 1215, 300, QStringLiteral("cmdUsuGuardar"));
    cmdUsuNuevo = BotonOrv::Create(frControles, QStringLiteral("Nuevo"), 3120, y, 1215, 300, QStringLiteral("cmdUsuNuevo"));
    cmdUsuActualizar = BotonOrv::Create(frControles, QStringLiteral("Actualizar"), 4620, y, 1215, 300, QStringLiteral("cmdUsuActualizar"));

    QWidget* orden[] = {LVUsuarios, txtUsuNombre, cboxCategoria, txtUsuClave, txtUsuConfirma,
                        cmdUsuEliminar, cmdUsuGuardar, cmdUsuNuevo, cmdUsuActualizar};
    for (size_t i = 1; i < std::size(orden); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}

void frmUsuarios::conectarEventos()
{
    auto clic = [this](BotonOrv* b, void (frmUsuarios::*h)()) {
        connect(b, &BotonOrv::Click, this, [this, h] { runHandler([&] { (this->*h)(); }); });
    };
    clic(cmdUsuNuevo, &frmUsuarios::cmdUsuNuevo_Click);
    clic(cmdUsuGuardar, &frmUsuarios::cmdUsuGuardar_Click);
    clic(cmdUsuEliminar, &frmUsuarios::cmdUsuEliminar_Click);
    clic(cmdUsuActualizar, &frmUsuarios::cmdUsuActualizar_Click);
    connect(&Timer1, &::Timer::Tick, this, [this] { runHandler([&] { Timer1_Timer(); }); });
    connect(&Timer2, &::Timer::Tick, this, [this] { runHandler([&] { Timer2_Timer(); }); });
    connect(LVUsuarios, &ListView::ItemClick, this, [this](ListItem*) { runHandler([&] { MostrarUsuario(); }); });

    connect(txtUsuClave, &TextBox::Change, this, [this] {
        if (!m_llenandoClave)
            m_claveEscrita = true;
    });

    // Enter: name -> role -> password -> confirmation (when it is asked) -> save.
    connect(txtUsuNombre, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            cboxCategoria->SetFocus();
    });
    connect(cboxCategoria, &ComboBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            txtUsuClave->SetFocus();
    });
    connect(txtUsuClave, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k != vbKeyReturn)
            return;
        if (txtUsuConfirma->Enabled())
            txtUsuConfirma->SetFocus();
        else
            runHandler([&] { cmdUsuGuardar_Click(); });
    });
    connect(txtUsuConfirma, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            runHandler([&] { cmdUsuGuardar_Click(); });
    });
    for (TextBox* t : {txtUsuNombre, txtUsuClave, txtUsuConfirma})
        connect(t, &TextBox::KeyPress, this, [](int& a) {
            if (a == vbKeyReturn)
                a = 0;
        });
}

void frmUsuarios::cajaGris(TextBox* t, bool gris)
{
    t->setBackColor(gris ? kGris : kBlanco);
    t->setEnabled(!gris);
}

void frmUsuarios::Form_Load()
{
    AjustarControles = true;
}

void frmUsuarios::Form_KeyDown(int& keyCode, int)
{
    if (keyCode == vbKeyEscape) {
        keyCode = 0;
        Unload(vbFormCode);
    }
}

void frmUsuarios::Form_Unload(int&)
{
    txtUsuClave->clear();
    txtUsuConfirma->clear();
    m_claveOculta.clear();
    if (MainLink* m = mainLink())
        if (QWidget* area = m->MdiHost())
            area->window()->setEnabled(true);
}

void frmUsuarios::Timer1_Timer()
{
    Timer1.setEnabled(false);
    CargarUsuarios();
}

void frmUsuarios::Timer2_Timer()
{
    if (!txtUsuConfirma->Enabled() && !txtUsuClave->Text().isEmpty() && m_claveEscrita) {
        txtUsuConfirma->setEnabled(true);
        txtUsuConfirma->setBackColor(kBlanco);
    }
}

void frmUsuarios::CargarUsuarios()
{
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

    frmBases& b = frmBases::instance();
    Recordset& rs = b.datUsuarios.Recordset();
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        while (!rs.EOF()) {
            ListItem* it = LVUsuarios->ListItems().Add(b.camUsuNombre.Text());
            it->setSubItems(1, nombreRol(b.camUsuCategoria.Text()));
            it->setSubItems(2, b.camUsuId.Text());
            rs.MoveNext();
        }
        LVUsuarios->ColumnHeaders().Item(1)->setWidth(LVUsuarios->ListItems().Count() > 9 ? 4620 : 4850);
        ListItem* primera = LVUsuarios->ListItems().Item(1);
        LVUsuarios->setSelectedItem(primera);
        primera->EnsureVisible();
        LVUsuarios->SetFocus();
        MostrarUsuario();
    }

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
    b.datUsuarios.Refresh();
    ListItem* sel = LVUsuarios->SelectedItem();
    if (!sel)
        return;
    const QString id = sel->SubItems(2);
    Recordset& rs = b.datUsuarios.Recordset();
    if (rs.RecordCount() == 0)
        return;
    rs.MoveFirst();
    while (!rs.EOF()) {
        if (b.camUsuId.Text() == id)
            break;
        rs.MoveNext();
    }
    if (rs.EOF())
        return;

    txtUsuNombre->setText(b.camUsuNombre.Text());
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
    AjustarControles = false;
    m_llenandoClave = true;
    for (TextBox* t : {txtUsuNombre, txtUsuClave, txtUsuConfirma}) {
        t->setText(QString());
        cajaGris(t, false);
    }
    m_llenandoClave = false;
    m_claveEscrita = false;
    m_claveOculta.clear();
    cboxCategoria->setEnabled(true);
    cmdUsuNuevo->setEnabled(false);
    cmdUsuEliminar->setEnabled(false);
    cmdUsuActualizar->setEnabled(false);
    cmdUsuGuardar->setEnabled(true);
    frmBases::instance().datUsuarios.Recordset().AddNew();
    txtUsuNombre->SetFocus();
}

void frmUsuarios::cmdUsuGuardar_Click()
{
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
    if (cboxCategoria->Text() != kAdministrador && cboxCategoria->Text() != kOperador) {
        MsgBox(QStringLiteral("Debe seleccionar una Categoría."), vbInformation);
        cboxCategoria->SetFocus();
        return;
    }

    // A typed password becomes its stored form with a new salt; the typed
    // text leaves both boxes at once.
    if (confirmar)
        m_claveOculta = ClaveUsuario::FormaGuardada(txtUsuClave->Text());
    m_llenandoClave = true;
    txtUsuClave->setText(Marcador());
    m_llenandoClave = false;
    m_claveEscrita = false;
    txtUsuConfirma->setText(QString());

    frmBases& b = frmBases::instance();
    const QString codigo = cboxCategoria->Text() == kAdministrador ? kCodAdministrador : kCodOperador;
    auto escribir = [&] {
        b.camUsuNombre.setText(txtUsuNombre->Text());
        b.camUsuClave.setText(m_claveOculta);
        b.camUsuCategoria.setText(codigo);
        b.datUsuarios.Refresh();
        Timer1.setEnabled(true);
    };
    try {
        if (cmdUsuNuevo->Enabled()) {
            if (MsgBox(QStringLiteral("Está seguro de querer modificar el usuario seleccionado?"),
                       vbYesNo | vbQuestion | vbDefaultButton1) == vbYes)
                escribir();
        } else {
            // A new row of its own, whatever was clicked while the entry was open.
            b.datUsuarios.Recordset().AddNew();
            escribir();
            cmdUsuNuevo->setEnabled(true);
            cmdUsuActualizar->setEnabled(true);
        }
    } catch (const RuntimeError& e) {
        MsgBox(QStringLiteral("No se pudo guardar el usuario.\n") + e.Description(), vbCritical);
        return;
    }
    MostrarUsuario();
    AjustarControles = true;
}

void frmUsuarios::cmdUsuEliminar_Click()
{
    if (MsgBox(QStringLiteral("Está seguro de querer eliminar el registro seleccionado?"),
               vbYesNo | vbQuestion | vbDefaultButton1) == vbYes) {
        try {
            frmBases& b = frmBases::instance();
            b.datUsuarios.Recordset().Delete();
            b.datUsuarios.Refresh();
            Timer1.setEnabled(true);
        } catch (const RuntimeError& e) {
            MsgBox(QStringLiteral("No se pudo eliminar el usuario.\n") + e.Description(), vbCritical);
        }
    }
    LVUsuarios->SetFocus();
}

void frmUsuarios::cmdUsuActualizar_Click()
{
    Timer1.setEnabled(true);
}

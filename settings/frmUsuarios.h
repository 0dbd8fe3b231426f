#pragma once
// The user accounts window: the program's users, each with a name, a
// password and a role ("Administrador" or "Operador"). It lists, shows,
// adds, changes and deletes users; a changed password is typed twice. No
// command opens it and nothing reads the users: there is no login.
//
// Passwords are kept only in their stored form (core/ClaveUsuario): a
// typed password lives in the password box until the save turns it into the
// stored form, and the box then shows the placeholder again.
#include <QString>

#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"

class BotonOrv;
class ComboBox;
class Frame;
class Label;
class ListItem;
class ListView;
class TextBox;

class frmUsuarios : public Form, public DefaultInstance<frmUsuarios> {
    Q_OBJECT
public:
    frmUsuarios();
    ~frmUsuarios() override;

    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_Unload(int& cancel) override;

    Frame* frUsuarios = nullptr;
    ListView* LVUsuarios = nullptr;
    Frame* frControles = nullptr;
    Label* lblUsuNombre = nullptr;
    TextBox* txtUsuNombre = nullptr;
    ComboBox* cboxCategoria = nullptr;
    Label* lblUsuClave = nullptr;
    TextBox* txtUsuClave = nullptr;
    Label* lblUsuConfirma = nullptr;
    TextBox* txtUsuConfirma = nullptr;
    BotonOrv* cmdUsuEliminar = nullptr;
    BotonOrv* cmdUsuGuardar = nullptr;
    BotonOrv* cmdUsuNuevo = nullptr;
    BotonOrv* cmdUsuActualizar = nullptr;
    ::Timer Timer1;   // loads the list once each time it is started
    ::Timer Timer2;   // watches the password box

    // True after the load and after every save; a list load then also sets
    // the enabled state of the fields and buttons.
    bool AjustarControles = false;

    // The stored password form of the user on screen (never the password).
    QString ClaveOculta() const { return m_claveOculta; }

    void CargarUsuarios();
    void MostrarUsuario();
    void Timer1_Timer();
    void Timer2_Timer();
    void cmdUsuNuevo_Click();
    void cmdUsuGuardar_Click();
    void cmdUsuEliminar_Click();
    void cmdUsuActualizar_Click();

    // What the password box shows for a user on screen.
    static QString Marcador() { return QStringLiteral("Orvantis"); }

private:
    void crearControles();
    void conectarEventos();
    void cajaGris(TextBox* t, bool gris);

    QString m_claveOculta;
    QString m_idMostrado;          // the user on screen (empty: none)
    bool m_claveEscrita = false;   // the password box was typed into since it was filled
    bool m_llenandoClave = false;
};

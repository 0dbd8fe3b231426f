#pragma once
// The backup window: copies the five database files into a dated folder,
// empties chosen databases from their templates right after copying them,
// and copies an earlier backup back over the live files. Shown modally by
// the main window's backup command; Esc closes it.
//
// The backup itself is core/Respaldo's (its checks, locks, copies, placement,
// emptying and message); the window hands it the boxes, follows it (busy
// page, bar) and shows what it returns. The restore runs here on the same
// pieces: every file is replaced through a checked temporary copy
// (core/CopiaBases.h) while the data store is closed and every live database
// is locked against other running copies of the program
// (Respaldo::BasesCerradas); the data store is opened again after the file
// work, also after an error, and the window goes back to idle a second later
// either way. A restore checks every chosen file (present, of the kind it
// replaces), makes the data folder when it was lost, prepares each copy
// beside its live file (integrity checked, opened and read by the data
// store) and only then replaces the live files. Messages name the database
// and the file at fault and say what was done and what was not; what the
// data store's opening tells comes after them.
#include <QString>

#include "core/Respaldo.h"
#include "platform/forms/Form.h"

class BotonOrv;
class CheckBox;
class Frame;
class Label;
class QListWidget;
class QProgressBar;
class Shape;
class TextBox;
class Timer;

class frmRespaldo : public Form, public DefaultInstance<frmRespaldo> {
    Q_OBJECT
public:
    frmRespaldo();
    ~frmRespaldo() override;

    // Shows the window modally, centred on owner; returns when it closes.
    static void Mostrar(QWidget* owner);

    // The database files by index (0 config, 1 ventas, 2 articulos,
    // 3 clientes, 4 proveedores).
    static const QString& Archivo(int i);

    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;

    // ---- controls -------------------------------------------------------
    Frame* frBotones = nullptr;
    Shape* shRespaldar = nullptr;
    Shape* shRecuperar = nullptr;
    BotonOrv* cmdRespaldar = nullptr;
    BotonOrv* cmdRecuperar = nullptr;

    Frame* frRespaldar = nullptr;
    Label* lblChecks = nullptr;
    CheckBox* chkRespaldar[5] = {};
    CheckBox* chkVaciar[5] = {};
    Label* lblDestino = nullptr;
    TextBox* txtRuta = nullptr;
    BotonOrv* cmdExaminar = nullptr;
    BotonOrv* cmdIniciar = nullptr;
    Label* lblAguarde = nullptr;
    QProgressBar* PB1 = nullptr;

    Frame* frRecuperar = nullptr;
    Label* lblLista = nullptr;
    QListWidget* lstRecuperar = nullptr;
    CheckBox* chkRecuperar[5] = {};
    Label* lblDestinoRecuperar = nullptr;
    TextBox* txtRutaRecuperar = nullptr;
    BotonOrv* cmdExaminarRecuperar = nullptr;
    BotonOrv* cmdIniciarRecuperar = nullptr;
    Label* lblAguarde1 = nullptr;
    QProgressBar* PB2 = nullptr;

    Timer* Timer1 = nullptr;

    // ---- form-level values ---------------------------------------------
    QString CarpetaRespaldo;  // name of the backup folder being written

    // ---- handlers ------------------------------------------------------
    void cmdRespaldar_Click();
    void cmdRecuperar_Click();
    void cmdRespaldar_KeyDown(int keyCode, int shift);
    void cmdRecuperar_KeyDown(int keyCode, int shift);
    void cmdExaminar_Click();
    void cmdExaminarRecuperar_Click();
    void chkRespaldar_Click(int index);
    void chkVaciar_Click(int index);
    void cmdIniciar_Click();
    void lstRecuperar_Click();
    void cmdIniciarRecuperar_Click();
    void Timer1_Timer();

private:
    void crearControles();
    void mostrarPagina(bool respaldo);
    void repintar();
    void terminar();
    // The act's message (none when empty), then the data store's notices.
    void mostrar(const QString& mensaje, int icono, const QList<Respaldo::Aviso>& avisos);
};

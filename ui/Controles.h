#pragma once
// Building a window's controls and connecting their events, the same way in
// every window:
//
//   lblNombre = Etiqueta(frDatos, "lblNombre", QStringLiteral("&Nombre"), 150, 210, 1200);
//   txtNombre = Caja(frDatos, "txtNombre", 1380, 180, 4150);
//   LVClientes = Crear<ListView>(frClientes, "LVClientes", 60, 150, 11700, 1620);
//   cmdGuardar = Boton(picControles, "cmdGuardar", QStringLiteral("&Guardar"), 1335, 60);
//   std::tie(CoolTitulo, picTitulo, lblTitulo) = BandaTitulo(this, 30, 30, 11820, 11700, 6000);
//
//   Conectar(cmdGuardar, &BotonOrv::Click, this, [this] { cmdGuardar_Click(); });
//   Conectar(txtNombre, &TextBox::KeyDown, this, [this](int& k, int s) { txtNombre_KeyDown(k, s); });
//
//   DialogoFijo(*this, QStringLiteral("Opciones"), 9180, 4650);
//   OrdenDeTabulacion({LVUsuarios, txtUsuNombre, cmdUsuGuardar});
//
// Geometry in twips; a null name leaves the control unnamed. Conectar runs the handler at the event boundary
// (runHandler): an error that escapes it is shown and the program goes on;
// arguments passed by reference (key codes) reach the handler by reference.
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <tuple>

#include "platform/forms/Events.h"

class BotonOrv;
class Form;
class Label;
class PictureBox;
class TextBox;

template <class T>
T* Crear(QWidget* padre, const char* nombre, int left, int top, int width, int height)
{
    auto* c = new T(padre);
    if (nombre)
        c->setObjectName(QString::fromLatin1(nombre));
    c->Move(left, top, width, height);
    return c;
}

// A control that shows a caption (check box, option button, frame).
template <class T>
T* CrearConTexto(QWidget* padre, const char* nombre, const QString& caption, int left, int top, int width, int height)
{
    T* c = Crear<T>(padre, nombre, left, top, width, height);
    c->setCaption(caption);
    return c;
}

// A label with a transparent back, in bold when asked.
Label* Etiqueta(QWidget* padre, const char* nombre, const QString& caption, int left, int top, int width,
                int height = 255, bool negrita = false);

// An entry box with the entry colours (light blue while it has the focus, white after).
TextBox* Caja(QWidget* padre, const char* nombre, int left, int top, int width, int height = 315);

// Rewrites the box's text as amount text (data/Importe.h: FormatearImporte):
// "12.5" becomes "$ 12,50".
void FormatearImporte(TextBox& caja, bool conMoneda);

// A button of the section windows (BotonOrv::Create, XP look), 1215 x 300 twips unless given.
BotonOrv* Boton(QWidget* padre, const char* nombre, const QString& caption, int left, int top, int width = 1215,
                int height = 300);

// The title band at the top of a window: CoolTitulo (raised border, width
// given, 315 high) holding picTitulo (borderless, `anchoInterior` wide) holding
// the label lblTitulo (Arial 9.75 bold, `anchoEtiqueta` wide), in the band's
// colour; the window sets the label's caption.
std::tuple<PictureBox*, PictureBox*, Label*> BandaTitulo(QWidget* padre, int left, int top, int width,
                                                         int anchoInterior, int anchoEtiqueta);

// A modal dialog of fixed size: Tahoma 8.25, title and close button only, keys
// seen by the window first (Esc closes it).
void DialogoFijo(Form& ventana, const QString& caption, int ancho, int alto);

// Tab goes from each control to the next one of the list.
void OrdenDeTabulacion(std::initializer_list<QWidget*> orden);

template <class Sender, class Signal, class Fn>
void Conectar(Sender* emisor, Signal senal, QObject* contexto, Fn manejador)
{
    QObject::connect(emisor, senal, contexto,
                     [manejador](auto&&... args) { runHandler([&] { manejador(args...); }); });
}

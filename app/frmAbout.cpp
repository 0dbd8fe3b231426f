/*
 * Builds the about box: a logo drawn in code, a word-wrapped notice and two link labels, each
 * routing its mouse events through runHandler to its own handler. Hover colour is the only
 * per-move state: every MouseMove handler calls colores, which sets both links together, so at
 * most one link is red. Opening a link takes two calls in order: a left-button MouseDown sets
 * m_presionado, then Click opens the address only if the flag is set and clears it in every case.
 * The web and mail labels share that one flag.
 */
#include "app/frmAbout.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "app/GetWeb.h"
#include "app/Instalacion.h"
#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"

namespace {
// Resting link colour (blue); the tests compare the labels against exactly these values.
const QColor kReposo(0, 0, 255);
// Colour of the link under the mouse (red).
const QColor kEncima(255, 0, 0);
}

// The pixmap is 333 x 128 pixels, and the tests check that size on Image1's picture.
QPixmap frmAbout::Logo()
{
    QPixmap logo(333, 128);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient from the top edge (y 0) to the bottom edge (y 128), filled over the
    // whole pixmap, so the white fill only shows if the gradient draws nothing.
    QLinearGradient g(0, 0, 0, 128);
    g.setColorAt(0, QColor(236, 242, 250));
    g.setColorAt(1, QColor(198, 213, 236));
    p.fillRect(logo.rect(), g);
    const QPixmap icono(QStringLiteral(":/corvo.png"));
    // The icon is drawn only when the resource loads; without it the logo still has its text,
    // background and border.
    if (!icono.isNull())
        p.drawPixmap(QRect(14, 24, 80, 80), icono);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(8, 36, 107));
    p.drawText(QRect(104, 22, 225, 46), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvantis"));
    f.setPixelSize(22);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(60, 72, 110));
    p.drawText(QRect(106, 68, 225, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Software"));
    p.setPen(QColor(8, 36, 107));
    // The rectangle is shrunk by one pixel on the right and bottom so that a one-pixel pen stays
    // inside the 333 x 128 pixmap.
    p.drawRect(logo.rect().adjusted(0, 0, -1, -1));
    return logo;
}

frmAbout::frmAbout()
{
    setCaption(QStringLiteral("Acerca de Orvantis Software"));
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setKeyPreview(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setClientSize(5265, 4230);
    // Freezes the window at the size that setClientSize has just produced, so the client size must
    // be set first.
    setFixedSize(size());
    // Centring comes after the size is fixed, so it uses the final size; a test checks that the
    // framed window is centred.
    CenterOnScreen();
    setBackColor(Qt::white);
    // Tracking lets MouseMove arrive with no button held; each child sets it too, otherwise hover
    // colours would change only while dragging.
    setMouseTracking(true);

    Image1 = new Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->Move(135, 120, 4995, 1920);
    Image1->setPicture(Logo());
    Image1->setMouseTracking(true);

    lblAdvertencia = new Label(this, AdvertenciaLegal());
    lblAdvertencia->setObjectName(QStringLiteral("lblAdvertencia"));
    lblAdvertencia->setWordWrap(true);
    lblAdvertencia->setBackStyle(0);
    lblAdvertencia->Move(135, 2190, 4995, 1110);
    lblAdvertencia->setMouseTracking(true);

    lblWeb = new Label(this, SitioWeb());
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    lblWeb->setBackStyle(0);
    lblWeb->Move(135, 3420, 4995, 255);
    lblWeb->setCursor(Qt::PointingHandCursor);
    lblWeb->setMouseTracking(true);

    lblMail = new Label(this, CorreoFabricante());
    lblMail->setObjectName(QStringLiteral("lblMail"));
    lblMail->setBackStyle(0);
    lblMail->Move(135, 3780, 4995, 255);
    lblMail->setCursor(Qt::PointingHandCursor);
    lblMail->setMouseTracking(true);
    // Both links start blue, before any mouse movement.
    colores(false, false);

    // Every handler below goes through runHandler; each lambda captures the event arguments by
    // value.
    auto h = [](auto f) { runHandler(f); };
    connect(Image1, &Image::MouseMove, this, [=, this](int b, int s, int x, int y) { h([=, this] { Image1_MouseMove(b, s, x, y); }); });
    connect(lblAdvertencia, &Label::MouseMove, this,
            [=, this](int b, int s, int x, int y) { h([=, this] { lblAdvertencia_MouseMove(b, s, x, y); }); });
    connect(lblWeb, &Label::MouseMove, this, [=, this](int b, int s, int x, int y) { h([=, this] { lblWeb_MouseMove(b, s, x, y); }); });
    connect(lblMail, &Label::MouseMove, this, [=, this](int b, int s, int x, int y) { h([=, this] { lblMail_MouseMove(b, s, x, y); }); });
    connect(lblWeb, &Label::MouseDown, this, [=, this](int b, int s, int x, int y) { h([=, this] { lblWeb_MouseDown(b, s, x, y); }); });
    connect(lblMail, &Label::MouseDown, this, [=, this](int b, int s, int x, int y) { h([=, this] { lblMail_MouseDown(b, s, x, y); }); });
    connect(lblWeb, &Label::Click, this, [=, this] { h([this] { lblWeb_Click(); }); });
    connect(lblMail, &Label::Click, this, [=, this] { h([this] { lblMail_Click(); }); });
}

// Sets both labels in one call: moving from one link to the other resets the first, and moving
// onto the logo, the notice or the form turns both blue.
void frmAbout::colores(bool webEncima, bool mailEncima)
{
    lblWeb->setForeColor(webEncima ? kEncima : kReposo);
    lblMail->setForeColor(mailEncima ? kEncima : kReposo);
}

// Relies on the key preview set in the constructor, so Esc works whichever child has focus.
void frmAbout::Form_KeyDown(int& keyCode, int)
{
    if (keyCode == vbKeyEscape)
        Unload(vbFormCode);
}

void frmAbout::Form_MouseMove(int, int, int, int) { colores(false, false); }
void frmAbout::Image1_MouseMove(int, int, int, int) { colores(false, false); }
void frmAbout::lblAdvertencia_MouseMove(int, int, int, int) { colores(false, false); }
void frmAbout::lblMail_MouseMove(int, int, int, int) { colores(false, true); }
void frmAbout::lblWeb_MouseMove(int, int, int, int) { colores(true, false); }

// Only the left button arms the click; a right-button press leaves the flag false, so the Click
// that follows opens nothing.
void frmAbout::lblMail_MouseDown(int button, int, int, int)
{
    if (button == vbLeftButton)
        m_presionado = true;
}

void frmAbout::lblWeb_MouseDown(int button, int, int, int)
{
    if (button == vbLeftButton)
        m_presionado = true;
}

// The caption gets a mailto: prefix, and the tests expect the opened URL's path to equal the
// caption. The colour goes back to blue after opening, and the flag is cleared even when nothing
// opened.
void frmAbout::lblMail_Click()
{
    if (m_presionado) {
        GetWeb::AbrirWeb(QStringLiteral("mailto:") + lblMail->Caption());
        lblMail->setForeColor(kReposo);
    }
    m_presionado = false;
}

// The caption is passed as it stands, so it must carry its own scheme; the tests expect http.
void frmAbout::lblWeb_Click()
{
    if (m_presionado) {
        GetWeb::AbrirWeb(lblWeb->Caption());
        lblWeb->setForeColor(kReposo);
    }
    m_presionado = false;
}

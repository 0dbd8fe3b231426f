// Full-screen mode and the about box of the main window.
//
// Entering full screen takes the caption bar and the sizing frame off the
// main window and maximises it; the state and outer geometry before (in
// twips) are stored under "PantCompWS", "PantCompX", "PantCompY",
// "PantCompW" and "PantCompH", and leaving puts them back. The menu bar,
// toolbar and status bar stay. The hidden menu mnuPantComp's check tells
// which mode is on; it starts unchecked at every start.
#include "app/frmAbout.h"
#include "app/frmPrincipal.h"

#include <QTimer>
#include <QWindow>

#include "platform/forms/Twips.h"
#include "platform/system/Settings.h"
#include "platform/win32/Window.h"

namespace {

constexpr Qt::WindowFlags kMarco = Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Applies new window flags to a shown window in place: the window system
// is told through the window's handle, so the window is neither hidden nor
// re-created and keeps the focus.
void aplicarEstilo(QWidget* w, Qt::WindowFlags flags)
{
    if (!w || w->windowFlags() == flags)
        return;
    QWindow* handle = w->windowHandle();
    if (!handle) {
        w->setWindowFlags(flags);
        return;
    }
    w->overrideWindowFlags(flags);
    handle->setFlags(flags);
}

// A window manager may answer the end of the maximised state with
// geometries it kept from before, after ours has been set, and more than
// once (openbox first moves the window, then gives it back the size it had
// without its frame): every resize or move the window system reports that
// leaves the window elsewhere than ours, once it is no longer maximised,
// sets ours again. The watch ends a second after the window system last
// reported a move or resize of the window (a window manager slowed down by
// a busy machine may answer later than that after the change began: the
// watch waits for its first answer, up to kTope), or after a few
// corrections of a window manager that keeps insisting.
class ReponerGeometria : public QObject {
public:
    ReponerGeometria(QWidget* w, const QRect& cliente) : QObject(w), m_w(w), m_cliente(cliente)
    {
        w->installEventFilter(this);
        m_fin.setSingleShot(true);
        connect(&m_fin, &QTimer::timeout, this, &ReponerGeometria::terminar);
        m_fin.start(kTope);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_w || (e->type() != QEvent::Resize && e->type() != QEvent::Move))
            return false;
        if (e->spontaneous())
            m_fin.start(kEspera);
        if (!m_w->isMaximized() && m_w->geometry() != m_cliente && !m_pendiente) {
            if (++m_correcciones > kCorrecciones) {
                terminar();
                return false;
            }
            m_pendiente = true;
            QTimer::singleShot(0, this, [this] {
                m_pendiente = false;
                m_w->setGeometry(m_cliente);
            });
        }
        return false;
    }

    // Ends the watch of a window (entering full screen again ends it).
    static void terminarEn(QWidget* w)
    {
        for (QObject* o : w->children())
            if (auto* r = dynamic_cast<ReponerGeometria*>(o))
                r->terminar();
    }

private:
    static constexpr int kEspera = 1000;
    static constexpr int kTope = 30000;
    static constexpr int kCorrecciones = 5;
    void terminar()
    {
        m_w->removeEventFilter(this);
        m_fin.stop();
        deleteLater();
    }
    QWidget* m_w;
    QRect m_cliente;
    QTimer m_fin;
    int m_correcciones = 0;
    bool m_pendiente = false;
};

int leerNumero(const char* key, int actual)
{
    bool ok = false;
    const double v = GetSetting(QString::fromLatin1(key)).trimmed().toDouble(&ok);
    return ok ? int(v) : actual;
}

} // namespace

void frmPrincipal::OcultarBorde(qintptr lhWnd)
{
    QWidget* w = win32::WidgetFromHwnd(lhWnd);
    if (!w)
        return;
    EstiloVentana = qint32(w->windowFlags().toInt());
    const QRect marco = w->frameGeometry(), cliente = w->geometry();
    MarcoVentana = QMargins(cliente.left() - marco.left(), cliente.top() - marco.top(),
                            marco.right() - cliente.right(), marco.bottom() - cliente.bottom());
    Qt::WindowFlags sin = (w->windowFlags() & ~kMarco) | Qt::FramelessWindowHint | Qt::Window;
    aplicarEstilo(w, sin);
}

void frmPrincipal::MostrarBorde(qintptr lhWnd)
{
    QWidget* w = win32::WidgetFromHwnd(lhWnd);
    if (!w)
        return;
    aplicarEstilo(w, Qt::WindowFlags::fromInt(EstiloVentana));
}

void frmPrincipal::mnuPantComp_Click()
{
    const qintptr hwnd = win32::GetHwnd(this);
    ReponerGeometria::terminarEn(this);
    if (!mnuPantComp.Checked()) {
        mnuPantComp.setChecked(true);
        const int estado = WindowState() == vbMaximized ? vbMaximized : vbNormal;
        const int x = Left(), y = Top(), w = Width(), h = Height();
        OcultarBorde(hwnd);
        SaveSetting(QStringLiteral("PantCompWS"), QString::number(estado));
        SaveSetting(QStringLiteral("PantCompX"), QString::number(x));
        SaveSetting(QStringLiteral("PantCompY"), QString::number(y));
        SaveSetting(QStringLiteral("PantCompW"), QString::number(w));
        SaveSetting(QStringLiteral("PantCompH"), QString::number(h));
        setWindowState(vbMaximized);
        return;
    }
    mnuPantComp.setChecked(false);
    MostrarBorde(hwnd);
    const int estado = leerNumero("PantCompWS", WindowState());
    if (estado == vbNormal) {
        setWindowState(vbNormal);
        // The frame may not be measured again yet: the outer size is the
        // client size plus the frame kept when it was taken off.
        const int x = leerNumero("PantCompX", Left()), y = leerNumero("PantCompY", Top());
        const int w = TwipsToPx(leerNumero("PantCompW", Width())), h = TwipsToPx(leerNumero("PantCompH", Height()));
        const QMargins& m = MarcoVentana;
        const QRect cliente(TwipsToPx(x) + m.left(), TwipsToPx(y) + m.top(), qMax(0, w - m.left() - m.right()),
                            qMax(0, h - m.top() - m.bottom()));
        setGeometry(cliente);
        new ReponerGeometria(this, cliente);
    } else {
        setWindowState(vbMaximized);
    }
}

void frmPrincipal::mnuAcerca_Click()
{
    frmAbout::instance().ShowModal(this);
}

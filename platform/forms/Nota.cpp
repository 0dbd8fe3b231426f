#include "platform/forms/Nota.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace {

class Nota : public QLabel {
public:
    Nota(QWidget* control, const QString& texto)
        : QLabel(texto, control->window(),
                 Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
          m_control(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setPalette(QToolTip::palette());
        setBackgroundRole(QPalette::ToolTipBase);
        setForegroundRole(QPalette::ToolTipText);
        setFont(QToolTip::font());
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(3);
        setTextFormat(Qt::PlainText);
        // as long as the toolkit's own tips stay
        QTimer::singleShot(10000 + 40 * std::max<int>(0, int(texto.size()) - 100), this, &QWidget::close);
        qApp->installEventFilter(this);
    }

    // Under its control, inside the control's screen.
    void colocar()
    {
        adjustSize();
        QPoint p = m_control->mapToGlobal(QPoint(0, m_control->height()));
        if (const QScreen* s = m_control->screen()) {
            const QRect r = s->availableGeometry();
            p.setX(std::clamp(p.x(), r.left(), std::max(r.left(), r.right() + 1 - width())));
            if (p.y() + height() > r.bottom() + 1)
                p.setY(m_control->mapToGlobal(QPoint(0, 0)).y() - height());
        }
        move(p);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!isVisible())
            return false;  // closed, and going
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            close();
            break;
        case QEvent::WindowDeactivate:
            if (m_control && o == m_control->window())
                close();
            break;
        default:
            break;
        }
        if (!m_control)
            close();
        return false;
    }

private:
    QPointer<QWidget> m_control;
};

QPointer<Nota> g_nota;

}  // namespace

void MostrarNota(QWidget* control, const QString& texto)
{
    OcultarNota();
    if (!control)
        return;
    g_nota = new Nota(control, texto);
    g_nota->colocar();
    g_nota->show();
    // The pointer goes through it to what lies below. Told once the window
    // exists: asked for at its creation, the toolkit's X11 window still took
    // the clicks.
    if (QWindow* w = g_nota->windowHandle())
        w->setFlag(Qt::WindowTransparentForInput);
}

void OcultarNota()
{
    if (g_nota)
        g_nota->close();
    g_nota.clear();
}

QString TextoDeNota() { return g_nota && g_nota->isVisible() ? g_nota->text() : QString(); }

QWidget* VentanaDeNota() { return g_nota && g_nota->isVisible() ? g_nota.data() : nullptr; }

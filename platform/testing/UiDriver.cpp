/*
 * Drives widgets as user input does. Key and mouse calls go through QTest or send events directly.
 * pump and waitUntil run the event loop, including deferred deletions. waitUntil stretches its
 * timeout by waitFactor, which grows with the sanitizer build and the load average per core. focus
 * and previousTabStop pump after acting, so the focus change has landed before they return.
 */
#include "platform/testing/UiDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QTest>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace ui {

void focus(QWidget* w, Qt::FocusReason reason)
{
    QWidget* top = w->window();
    // A hidden window cannot be activated or give focus, so it is shown first.
    if (!top->isVisible()) top->show();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    w->setFocus(reason);
    pump();
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(w, k, mods);
}

void type(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An ASCII character maps to a key QTest knows, so it is sent as a real key click.
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
            continue;
        }
        // A character outside ASCII (ñ, €, 日, 😀) comes as the X
        // server gives it: a key the toolkit does not know, with its text.
        const QString ch = text.mid(i, c.isHighSurrogate() ? 2 : 1);
        // Steps past the low surrogate consumed with it.
        i += ch.size() - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

QWidget* previousTabStop(QWidget* w)
{
    focus(w);
    QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
    pump();
    QWidget* f = QApplication::focusWidget();
    // When Shift+Tab leaves the focus on w, w has no other tab stop, and null is returned.
    return f == w ? nullptr : f;
}

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void clickAt(QWidget* w, int xPx, int yPx)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(xPx, yPx));
}

void doubleClick(QWidget* w)
{
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void hover(QWidget* w, int xPx, int yPx)
{
    const QPointF local(xPx, yPx);
    // The global position is derived from the local one, so handlers that read either one see the
    // same point.
    QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        // Deletions queued by deleteLater are sent explicitly, because processEvents alone does
        // not perform them.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // It sleeps only while time remains, so pump(0) makes one round with no wait.
        if (ms > 0 && t.elapsed() < ms) QTest::qWait(1);
    } while (t.elapsed() < ms);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double waitFactor()
{
    double f = 1;
#if defined(__SANITIZE_ADDRESS__)
    f *= 4;   // the sanitizers' own cost
#endif
    double load = 0;
    // Example: a load of 8 on 4 cores gives 2; under the sanitizers this becomes 8. A load below
    // the core count leaves the factor at 1.
    if (getloadavg(&load, 1) == 1)
        f *= std::max(1.0, load / std::max(1, QThread::idealThreadCount()));
    return f;
}

bool waitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (cond())
            return true;
        // The limit is read again as the machine's load changes.
        if (t.elapsed() >= timeoutMs && t.elapsed() >= timeoutMs * waitFactor())
            return false;
        QTest::qWait(1);
    }
}

bool grabToPng(QWidget* w, const QString& path)
{
    // Renders the widget into a pixmap; the result is false when the file cannot be written.
    return w->grab().save(path, "PNG");
}

}

// Renders the button in its states to button_demo.png beside the test
// executable, to be looked at: normal, under the pointer, pressed, focused,
// disabled, and a caption with a picture to its left.
#include "button/BotonOrv.h"
#include "platform/system/SeamGuard.h"
#include "platform/win32/Colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFocusEvent>
#include <QPainter>
#include <QMouseEvent>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A mouse move delivered straight to the widget, as the window system
// delivers it to the widget under the pointer (or to the one holding the grab).
inline void moveToDemo(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}

namespace {

Picture demoPicture()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::black); // black is the mask colour: the face shows through
    QPainter p(&img);
    p.setBrush(QColor(40, 120, 200));
    p.setPen(QColor(20, 60, 120));
    p.drawEllipse(3, 3, 25, 25);
    p.setBrush(QColor(250, 210, 60));
    p.drawRect(11, 11, 9, 9);
    return Picture::fromImage(img);
}

} // namespace

TEST(BotonOrvDemo, RendersEveryStateToAPicture)
{
    // The windows are laid out for Tahoma (fonts-wine keeps it outside the
    // font path).
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QWidget win;
    win.resize(760, 70);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    win.setFont(tahoma);
    const char* captions[] = {"Normal", "Encima", "Pulsado", "Con foco", "Inactivo", "Emitir", "Nueva Venta",
                              "Emitir Comprobante"};
    QList<BotonOrv*> buttons;
    for (int i = 0; i < 6; ++i)
        buttons << BotonOrv::Create(&win, QString::fromUtf8(captions[i]), (10 + i * 122) * 15, 15 * 15, 112 * 15,
                                    (i == 5 ? 40 : 25) * 15, QStringLiteral("cmd%1").arg(i));
    buttons[5]->setPicture(demoPicture());
    // Two of the sale window's buttons at their own sizes.
    buttons << BotonOrv::Create(&win, QString::fromUtf8(captions[6]), 10 * 15, 60 * 15, 1300, 330, "cmdNuevo");
    buttons << BotonOrv::Create(&win, QString::fromUtf8(captions[7]), 110 * 15, 60 * 15, 1800, 330, "cmdEmitir");
    win.resize(760, 95);
    win.show();

    BotonOrv* hovered = buttons[1];
    SeamGuard puntero(BotonOrv::setPointerTest, [hovered](const BotonOrv& b) { return &b == hovered; });
    moveToDemo(buttons[1], QPoint(20, 10));
    QTest::mousePress(buttons[2], Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(buttons[3], &in);
    buttons[4]->setEnabled(false);

    QImage sheet(win.size(), QImage::Format_RGB32);
    sheet.fill(GetSysColor(COLOR_BTNFACE));
    QPainter p(&sheet);
    for (BotonOrv* b : buttons) {
        // Paint only what the rounded shape keeps, as the screen shows it.
        p.save();
        p.setClipRegion((b->mask().isEmpty() ? QRegion(b->rect()) : b->mask()).translated(b->pos()));
        p.drawImage(b->pos(), b->Face());
        p.restore();
    }
    p.end();

    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("button_demo.png"));
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();

    EXPECT_TRUE(buttons[1]->IsHover());
    EXPECT_TRUE(buttons[2]->IsPressed());
    EXPECT_TRUE(buttons[3]->IsFocused());
    // Each state paints a different face.
    for (int i = 1; i < 5; ++i)
        EXPECT_NE(buttons[i]->Face().pixel(110, 10), buttons[0]->Face().pixel(110, 10)) << captions[i];

    QTest::mouseRelease(buttons[2], Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
}

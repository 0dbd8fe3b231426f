// Input of the button driven with real mouse and key events: the order of
// its events, sounds, the key-held latch, hover in and out, the link, and
// what a disabled button ignores.
#include "button/BotonOrv.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Shell.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/system/Sound.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/testing/UiDriver.h"

namespace {

// A mouse move delivered straight to the widget, as the window system
// delivers it to the widget under the pointer (or to the one holding the grab).
inline void moveTo(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}

namespace {

// One button in a shown window; every event, sound and opened address goes
// to one log, in order.
struct Rig {
    QWidget win;
    BotonOrv* b;
    QStringList log;
    bool pointerOver = true;

    Rig()
    {
        win.resize(300, 200);
        b = BotonOrv::Create(&win, QStringLiteral("Aceptar"), 300, 300, 1500, 450, QStringLiteral("cmdAceptar"));
        QObject::connect(b, &BotonOrv::Click, [this] { log << "Click"; });
        QObject::connect(b, &BotonOrv::KeyDown, [this](int k, int /*s*/) { log << QStringLiteral("KeyDown %1").arg(k); });
        QObject::connect(b, &BotonOrv::KeyPress, [this](int k) { log << QStringLiteral("KeyPress %1").arg(k); });
        QObject::connect(b, &BotonOrv::KeyUp, [this](int k, int) { log << QStringLiteral("KeyUp %1").arg(k); });
        QObject::connect(b, &BotonOrv::MouseDown,
                         [this](int bt, int, float, float) { log << QStringLiteral("MouseDown %1").arg(bt); });
        QObject::connect(b, &BotonOrv::MouseUp,
                         [this](int bt, int, float, float) { log << QStringLiteral("MouseUp %1").arg(bt); });
        QObject::connect(b, &BotonOrv::MouseMove, [this](int, int, float, float) { log << "MouseMove"; });
        QObject::connect(b, &BotonOrv::MouseIn, [this](int s) { log << QStringLiteral("MouseIn %1").arg(s); });
        QObject::connect(b, &BotonOrv::MouseOut, [this](int s) { log << QStringLiteral("MouseOut %1").arg(s); });
        Sound::setPlayer([this](const QString& f) {
            log << QStringLiteral("sound ") + f.section(QLatin1Char('\\'), -1);
            return true;
        });
        Shell::setOpener([this](const QUrl& u) {
            log << QStringLiteral("open ") + u.toString();
            return true;
        });
        BotonOrv::setPointerTest([this](const BotonOrv&) { return pointerOver; });
        win.show();
        win.activateWindow();
        QApplication::setActiveWindow(&win);
        b->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    ~Rig()
    {
        Sound::setPlayer({});
        Shell::setOpener({});
        BotonOrv::setPointerTest({});
    }
    QStringList take()
    {
        QStringList l = log;
        log.clear();
        return l;
    }
    // The pointer leaves: the over timer notices at its next tick.
    void leave()
    {
        pointerOver = false;
        EXPECT_TRUE(QTest::qWaitFor([this] { return !b->IsHover(); }, 5000));
    }
    // Lets the over timer tick a few times (it checks the pointer each time).
    void ticks(int n)
    {
        int seen = 0;
        QMetaObject::Connection c = QObject::connect(b->OverTimer(), &QTimer::timeout, [&seen] { ++seen; });
        EXPECT_TRUE(QTest::qWaitFor([&seen, n] { return seen >= n; }, 5000));
        QObject::disconnect(c);
    }
    // Lets a key release that waited for a possible auto-repeat go through.
    void settle() { EXPECT_TRUE(QTest::qWaitFor([this] { return !b->KeyReleasePending(); }, 5000)); }
    void key(QEvent::Type t, Qt::Key k, const QString& text, bool autoRepeat = false,
             Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(t, k, m, text, autoRepeat);
        QApplication::sendEvent(b, &e);
    }
};

const QPoint in(10, 10);
const QPoint out(500, 10);

} // namespace

TEST(BotonOrvInput, MouseEventOrders)
{
    Rig r;
    moveTo(r.b, in);
    moveTo(r.b, QPoint(12, 11));
    EXPECT_EQ(r.take(), (QStringList{"MouseIn 0", "sound over.wav", "MouseMove", "MouseMove"}));

    QTest::mouseClick(r.b, Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_EQ(r.take(), (QStringList{"MouseDown 1", "sound click.wav", "Click", "MouseUp 1"}));

    // Right button: no pressed look, no click.
    QTest::mousePress(r.b, Qt::RightButton, Qt::NoModifier, in);
    EXPECT_FALSE(r.b->IsPressed());
    QTest::mouseRelease(r.b, Qt::RightButton, Qt::NoModifier, in);
    EXPECT_EQ(r.take(), (QStringList{"MouseDown 2", "MouseUp 2"}));

    // Middle button clicks like the left one.
    QTest::mouseClick(r.b, Qt::MiddleButton, Qt::NoModifier, in);
    EXPECT_EQ(r.take(), (QStringList{"MouseDown 4", "sound click.wav", "Click", "MouseUp 4"}));

    // Released outside: no click, no sound.
    QTest::mousePress(r.b, Qt::LeftButton, Qt::NoModifier, in);
    QTest::mouseRelease(r.b, Qt::LeftButton, Qt::NoModifier, out);
    EXPECT_EQ(r.take(), (QStringList{"MouseDown 1", "MouseUp 1"}));

    // Double click, delivered as press, release, double click, release: the
    // second press counts as a press again.
    QTest::mouseClick(r.b, Qt::LeftButton, Qt::NoModifier, in);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(in), r.b->mapToGlobal(QPointF(in)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r.b, &dbl);
    QTest::mouseRelease(r.b, Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_EQ(r.take(), (QStringList{"MouseDown 1", "sound click.wav", "Click", "MouseUp 1", "MouseDown 1",
                                     "sound click.wav", "Click", "MouseUp 1"}));
}

TEST(BotonOrvInput, HoverInAndOutOncePerEntry)
{
    Rig r;
    moveTo(r.b, in);
    moveTo(r.b, QPoint(11, 11));
    r.ticks(3); // still over: the timer keeps quiet
    EXPECT_TRUE(r.b->IsHover());
    r.leave();
    EXPECT_EQ(r.take(), (QStringList{"MouseIn 0", "sound over.wav", "MouseMove", "MouseMove", "MouseOut 0"}));
    EXPECT_FALSE(r.b->IsHover());
    EXPECT_FALSE(r.b->OverTimer()->isActive());

    // Pressed inside, out and back in, released inside.
    const QImage idle = r.b->Face();
    r.pointerOver = true;
    QTest::mousePress(r.b, Qt::LeftButton, Qt::ShiftModifier, in);
    moveTo(r.b, in, Qt::LeftButton);
    r.pointerOver = false;
    moveTo(r.b, out, Qt::LeftButton);
    r.leave();
    EXPECT_TRUE(r.b->IsPressed()); // the flag stays; the look is the released one
    EXPECT_EQ(r.b->Face(), idle);
    r.pointerOver = true;
    moveTo(r.b, in, Qt::LeftButton);
    QTest::mouseRelease(r.b, Qt::LeftButton, Qt::NoModifier, in);
    // MouseOut carries the Shift of the last press.
    EXPECT_EQ(r.take(), (QStringList{"MouseDown 1", "MouseIn 0", "sound over.wav", "MouseMove", "MouseMove",
                                     "MouseOut 1", "MouseIn 0", "sound over.wav", "MouseMove", "sound click.wav",
                                     "Click", "MouseUp 1"}));
}

TEST(BotonOrvInput, ArrivingAndPressingInOneInstantClicksAtOnceAndOnce)
{
    // A tap: the pointer arrives, presses and releases before the program
    // looks at any of it. The three events wait in the queue together.
    Rig r;
    r.pointerOver = false;
    const QPointF g = r.b->mapToGlobal(QPointF(in));
    QCoreApplication::postEvent(r.b, new QMouseEvent(QEvent::MouseMove, QPointF(in), g, Qt::NoButton,
                                                     Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(r.b, new QMouseEvent(QEvent::MouseButtonPress, QPointF(in), g, Qt::LeftButton,
                                                     Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(r.b, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(in), g, Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier));
    r.pointerOver = true;
    QCoreApplication::sendPostedEvents(r.b);
    // Each event is handled whole before the next: the hover reaction ends
    // before the press, and the click comes once, with no further input.
    EXPECT_EQ(r.take(), (QStringList{"MouseIn 0", "sound over.wav", "MouseMove", "MouseDown 1", "sound click.wav",
                                     "Click", "MouseUp 1"}));

    // The same through real input: move and press with nothing between.
    r.leave();
    r.take();
    r.pointerOver = true;
    QTest::mouseMove(r.b, QPoint(24, 14));
    QTest::mouseClick(r.b, Qt::LeftButton, Qt::NoModifier, QPoint(24, 14));
    EXPECT_EQ(r.take().count("Click"), 1);
}

TEST(BotonOrvInput, HoverPictureComesAndGoes)
{
    Rig r;
    QImage a(8, 8, QImage::Format_ARGB32), h(8, 8, QImage::Format_ARGB32);
    a.fill(Qt::red);
    h.fill(Qt::green);
    const Picture normal = Picture::fromImage(a), hover = Picture::fromImage(h);
    r.b->setPicture(normal);

    // Absent hover picture: nothing changes on hover.
    moveTo(r.b, in);
    EXPECT_EQ(r.b->GetPicture(), normal);
    r.leave();

    r.b->setPictureHover(hover);
    r.pointerOver = true;
    moveTo(r.b, QPoint(14, 9));
    EXPECT_EQ(r.b->GetPicture(), hover);
    r.leave();
    EXPECT_EQ(r.b->GetPicture(), normal);

    // A picture set while the pointer is over the button shows at once and stays.
    QImage n2(8, 8, QImage::Format_ARGB32);
    n2.fill(Qt::blue);
    const Picture other = Picture::fromImage(n2);
    r.pointerOver = true;
    moveTo(r.b, QPoint(15, 9));
    r.b->setPicture(other);
    EXPECT_EQ(r.b->GetPicture(), other);
    r.leave();
    EXPECT_EQ(r.b->GetPicture(), other);
}

TEST(BotonOrvInput, KeysClickOncePerPressAndPlayNoSound)
{
    Rig r;
    QTest::keyPress(r.b, Qt::Key_Space);
    EXPECT_TRUE(r.b->IsPressed());
    QTest::keyRelease(r.b, Qt::Key_Space);
    r.settle();
    EXPECT_FALSE(r.b->IsPressed());
    EXPECT_EQ(r.take(), (QStringList{"Click", "KeyDown 32", "KeyPress 32", "KeyUp 32"}));

    QTest::keyPress(r.b, Qt::Key_Return);
    EXPECT_FALSE(r.b->IsPressed());
    QTest::keyRelease(r.b, Qt::Key_Return);
    r.settle();
    EXPECT_EQ(r.take(), (QStringList{"Click", "KeyDown 13", "KeyPress 13", "KeyUp 13"}));

    // Space held, auto-repeat marked as such: one click, a key down per repeat.
    r.key(QEvent::KeyPress, Qt::Key_Space, " ");
    for (int i = 0; i < 3; ++i) {
        r.key(QEvent::KeyRelease, Qt::Key_Space, " ", true);
        r.key(QEvent::KeyPress, Qt::Key_Space, " ", true);
        EXPECT_TRUE(r.b->IsPressed());
    }
    r.key(QEvent::KeyRelease, Qt::Key_Space, " ");
    r.settle();
    EXPECT_EQ(r.log.count("Click"), 1);
    EXPECT_EQ(r.log.count("KeyDown 32"), 4);
    EXPECT_EQ(r.take().count("KeyUp 32"), 1);

    // The same with the repeat's release and press not marked (as some X
    // servers deliver them): the press right after the release is a repeat.
    r.key(QEvent::KeyPress, Qt::Key_Space, " ");
    for (int i = 0; i < 3; ++i) {
        r.key(QEvent::KeyRelease, Qt::Key_Space, " ");
        r.key(QEvent::KeyPress, Qt::Key_Space, " ");
        r.settle(); // a release still waiting would let go of the button here
        EXPECT_TRUE(r.b->IsPressed());
    }
    r.key(QEvent::KeyRelease, Qt::Key_Space, " ");
    r.settle();
    EXPECT_FALSE(r.b->IsPressed());
    EXPECT_EQ(r.log.count("Click"), 1);
    EXPECT_EQ(r.take().count("KeyUp 32"), 1);

    // Shift held, then Space: no click until some key comes up.
    r.key(QEvent::KeyPress, Qt::Key_Shift, QString(), false, Qt::ShiftModifier);
    r.key(QEvent::KeyPress, Qt::Key_Space, " ", false, Qt::ShiftModifier);
    EXPECT_EQ(r.log.count("Click"), 0);
    r.key(QEvent::KeyRelease, Qt::Key_Shift, QString());
    r.key(QEvent::KeyRelease, Qt::Key_Space, " ");
    r.settle();
    QTest::keyClick(r.b, Qt::Key_Space);
    r.settle();
    EXPECT_EQ(r.take().count("Click"), 1);

    // Space held, another key pressed and released: the next repeat clicks.
    r.key(QEvent::KeyPress, Qt::Key_Space, " ");
    r.key(QEvent::KeyPress, Qt::Key_A, "a");
    r.key(QEvent::KeyRelease, Qt::Key_A, "a");
    r.key(QEvent::KeyPress, Qt::Key_Space, " ", true);
    r.key(QEvent::KeyRelease, Qt::Key_Space, " ");
    r.settle();
    EXPECT_EQ(r.log.count("Click"), 2);
    EXPECT_FALSE(r.log.join(',').contains("sound"));
}

// A Click that sends the focus to another control (the sale window's add
// button does): the key's release goes there, and the next Enter on the
// button clicks again.
TEST(BotonOrvInput, EnterClicksAgainAfterAClickThatMovedTheFocus)
{
    Rig r;
    QLineEdit other(&r.win);
    other.show();
    QObject::connect(r.b, &BotonOrv::Click, &other, [&] { other.setFocus(Qt::OtherFocusReason); });
    for (int i = 0; i < 2; ++i) {
        r.b->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(r.b->hasFocus());
        QTest::keyPress(r.b, Qt::Key_Return);
        QTest::keyRelease(&other, Qt::Key_Return);
        r.settle();
    }
    EXPECT_EQ(r.log.count("Click"), 2);
}

TEST(BotonOrvInput, DisabledButtonTakesNothing)
{
    Rig r;
    QLineEdit other(&r.win);
    other.show();
    other.setFocus();
    QApplication::processEvents();
    r.b->setEnabled(false);
    EXPECT_FALSE(r.b->Enabled());
    r.b->SetFocus();
    EXPECT_FALSE(r.b->hasFocus());
    QTest::mouseClick(r.b, Qt::LeftButton, Qt::NoModifier, in);
    moveTo(r.b, in);
    QTest::keyClick(r.b, Qt::Key_Space);
    r.b->AccessKeyPress(13);
    EXPECT_EQ(r.take(), QStringList());

    // Enabled again: default and cancel access keys click, others do nothing.
    r.b->setEnabled(true);
    r.b->AccessKeyPress(13);
    r.b->AccessKeyPress(27);
    r.b->AccessKeyPress('a');
    EXPECT_EQ(r.take(), (QStringList{"Click", "Click"}));
}

TEST(BotonOrvInput, ClickComesAfterTheEditedBoxIsLeft)
{
    Rig r;
    auto* box = new QLineEdit(&r.win);
    box->setGeometry(0, 0, 80, 20);
    box->show();
    QObject::connect(box, &QLineEdit::editingFinished, [&r, box] {
        r.log << "leave";
        box->setText(box->text() + " %");
    });
    box->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, "12");
    QTest::mouseClick(r.b, Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_TRUE(r.b->hasFocus());
    EXPECT_EQ(r.take(), (QStringList{"leave", "MouseDown 1", "sound click.wav", "Click", "MouseUp 1"}));
}

TEST(BotonOrvInput, LinksOpenAfterTheClick)
{
    struct Case {
        const char* url;
        const char* opened; // nullptr: nothing opened
    } cases[] = {
        {"mailto:ventas@example.org", "open mailto:ventas@example.org"},
        {"MAILTO:ventas@example.org", "open mailto:ventas@example.org"},
        {"http://example.org/ayuda", "open http://example.org/ayuda"},
        {"", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const Case& c : cases) {
        Rig r;
        r.b->setURL(QString::fromUtf8(c.url));
        QTest::keyClick(r.b, Qt::Key_Return);
        r.settle();
        QStringList expected{"Click"};
        if (c.opened)
            expected << c.opened;
        expected << "KeyDown 13" << "KeyPress 13" << "KeyUp 13";
        EXPECT_EQ(r.take(), expected) << c.url;
    }
}

TEST(BotonOrvInput, AnErrorInAHandlerIsShownAndTheButtonGoesOn)
{
    Rig r;
    ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("No se pudo guardar."), vbCritical);
    QObject::connect(r.b, &BotonOrv::Click, [] { throw RuntimeError(3021, QStringLiteral("No se pudo guardar.")); });
    QTest::mouseClick(r.b, Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_EQ(r.take(), (QStringList{"MouseDown 1", "sound click.wav", "Click", "MouseUp 1"}));
    EXPECT_FALSE(r.b->IsPressed());
}

// A modal window (a message box) opens while the pointer rests on the
// button: the button cannot be reached until it closes, so the hover ends
// and its timer stops asking where the pointer is.
TEST(BotonOrvInput, AModalWindowEndsTheHoverAndItsTimer)
{
    Rig r;
    moveTo(r.b, in);
    r.ticks(2);
    ASSERT_TRUE(r.b->IsHover());
    r.take();

    QWidget caja;
    caja.setWindowModality(Qt::ApplicationModal);
    caja.resize(100, 50);
    caja.show();
    EXPECT_TRUE(QTest::qWaitFor([&r] { return !r.b->OverTimer()->isActive(); }, 2000));
    EXPECT_FALSE(r.b->IsHover());
    EXPECT_EQ(r.take(), QStringList{"MouseOut 0"});
    caja.close();
    QApplication::processEvents();

    // Back from the box, the next move over it is a new entry.
    moveTo(r.b, in);
    EXPECT_TRUE(r.b->IsHover());
    EXPECT_TRUE(r.b->OverTimer()->isActive());
    EXPECT_EQ(r.take(), (QStringList{"MouseIn 0", "sound over.wav", "MouseMove"}));
}

TEST(BotonOrvInput, CutCornersAndCoveringWindowsCountAsOutside)
{
    QWidget win;
    win.resize(300, 200);
    BotonOrv* b = BotonOrv::Create(&win, QStringLiteral("Aceptar"), 300, 300, 1500, 450, QStringLiteral("cmdAceptar"));
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    int ins = 0, outs = 0;
    QObject::connect(b, &BotonOrv::MouseIn, [&ins](int) { ++ins; });
    QObject::connect(b, &BotonOrv::MouseOut, [&outs](int) { ++outs; });

    // The real pointer test: the widget under the cursor. Moving the cursor
    // makes the platform deliver the mouse moves itself.
    QCursor::setPos(b->mapToGlobal(QPoint(20, 12)));
    if (!QTest::qWaitFor([&] { return QApplication::widgetAt(QCursor::pos()) == b && ins == 1; }, 10000))
        GTEST_SKIP() << "this platform has no movable pointer";
    EXPECT_EQ(outs, 0);

    // A cut-off corner pixel belongs to the window below.
    QCursor::setPos(b->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return outs == 1; }, 5000));

    // Back in, then a sibling covers the spot under the pointer.
    QCursor::setPos(b->mapToGlobal(QPoint(30, 12)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ins == 2; }, 5000));
    QWidget cover(&win);
    cover.setGeometry(b->geometry());
    cover.show();
    cover.raise();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outs == 2; }, 5000));
    EXPECT_EQ(ins, 2);
}

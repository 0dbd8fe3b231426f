// Event rules of the controls: what raises Change, Click and the focus
// events, and the own Visible/Enabled flags.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <functional>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/forms/CheckBox.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Toolbar.h"
#include "platform/system/Clock.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/forms/VentanaPrueba.h"
#include "platform/testing/UiDriver.h"

namespace {

using Window = VentanaPrueba;

void sendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason reason)
{
    QFocusEvent e(type, reason);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(TextBoxTest, ChangeOnlyOnRealChangeByCodeOrTyping)
{
    Window win;
    TextBox t(&win.top);
    int changes = 0;
    QObject::connect(&t, &TextBox::Change, [&] { ++changes; });

    t.setText("abc");
    t.setText("abc");
    EXPECT_EQ(changes, 1);
    t.setText("");
    EXPECT_EQ(changes, 2);

    ui::focus(&t);
    ui::type(&t, "12");
    EXPECT_EQ(t.Text(), "12");
    EXPECT_EQ(changes, 4);
}

TEST(TextBoxTest, APasswordBoxShowsItsOwnCharacterForEachTypedOne)
{
    Window win;
    const struct { const char* caracter; const char* muestra; } casos[] = {
        {"*", "****"}, {"#", "####"}, {"", "Ab1!"}, {"*", "****"},
    };
    TextBox t(&win.top);
    ui::focus(&t);
    ui::type(&t, "Ab1!");
    for (const auto& c : casos) {
        t.setPasswordChar(QString::fromLatin1(c.caracter));
        EXPECT_EQ(t.displayText(), QString::fromLatin1(c.muestra)) << "\"" << c.caracter << "\"";
        EXPECT_EQ(t.Text(), "Ab1!");
    }
    // What is typed into it shows the same way.
    ui::type(&t, "x");
    EXPECT_EQ(t.displayText(), "*****");
}

TEST(TextBoxTest, ADisabledBoxShowsItsTextReadablyOnItsBackColour)
{
    Window win;
    TextBox t(&win.top);
    t.setGeometry(10, 10, 60, 20);
    t.setAlignment(1);
    t.setText("0");
    t.show();
    for (const QColor fondo : {QColor(192, 192, 192), QColor(255, 255, 255)}) {
        t.setBackColor(fondo);
        t.setEnabled(false);
        // The darkest pixel inside the frame is the text's.
        const QImage img = t.grab().toImage();
        int oscuro = 255;
        for (int y = 4; y < img.height() - 4; ++y)
            for (int x = 4; x < img.width() - 4; ++x)
                oscuro = std::min(oscuro, qGray(img.pixel(x, y)));
        EXPECT_GE(qGray(fondo.rgb()) - oscuro, 80) << fondo.name().toStdString();
    }
}

TEST(TextBoxTest, ABoxDisabledWithItsContainerLooksDisabled)
{
    Window win;
    QWidget marco(&win.top);
    marco.setGeometry(0, 0, 100, 40);
    TextBox t(&marco);
    t.setGeometry(10, 10, 60, 20);
    t.setText("0");
    t.setBackColor(QColor(255, 255, 255));
    t.setForeColor(QColor(0, 0, 0));
    win.top.show();
    const auto masOscuro = [&] {
        const QImage img = t.grab().toImage();
        int oscuro = 255;
        for (int y = 4; y < img.height() - 4; ++y)
            for (int x = 4; x < img.width() - 4; ++x)
                oscuro = std::min(oscuro, qGray(img.pixel(x, y)));
        return oscuro;
    };
    EXPECT_LT(masOscuro(), 40);
    marco.setEnabled(false);
    EXPECT_TRUE(t.Enabled());   // its own flag
    EXPECT_GT(masOscuro(), 80) << "the text of a box in a disabled container is drawn grey";
    t.setEnabled(false);
    marco.setEnabled(true);
    EXPECT_GT(masOscuro(), 80);
}

TEST(TextBoxTest, MaxLengthLimitsTypingButNotCode)
{
    Window win;
    TextBox t(&win.top);
    t.setMaxLength(3);
    t.setText("123456");
    EXPECT_EQ(t.Text(), "123456");

    t.setText("");
    ui::focus(&t);
    ui::type(&t, "abcde");
    EXPECT_EQ(t.Text(), "abc");
    // Typing over a selection replaces it even at the limit.
    t.selectAll();
    ui::type(&t, "z");
    EXPECT_EQ(t.Text(), "z");
}

TEST(TextBoxTest, KeyPressMayChangeOrDiscardTheCharacter)
{
    Window win;
    TextBox t(&win.top);
    QObject::connect(&t, &TextBox::KeyPress, [](int& a) {
        if (a == '-') a = 0;                        // discarded
        else if (a >= 'a' && a <= 'z') a -= 32;    // to upper case
    });
    ui::focus(&t);
    ui::type(&t, "a-b");
    EXPECT_EQ(t.Text(), "AB");
}

TEST(TextBoxTest, FocusEventsIgnoreWindowActivation)
{
    Window win;
    TextBox a(&win.top), b(&win.top);
    b.move(0, 40);
    a.setEntryColors(true);
    QStringList log;
    QObject::connect(&a, &TextBox::GotFocus, [&] { log << "a+"; });
    QObject::connect(&a, &TextBox::LostFocus, [&] { log << "a-"; });
    QObject::connect(&b, &TextBox::GotFocus, [&] { log << "b+"; });

    ui::focus(&a);
    EXPECT_EQ(a.BackColor(), EntryFocusColor());
    // A message box opening and closing: the window loses and regains activation.
    sendFocus(&a, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    sendFocus(&a, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(log, QStringList({"a+"}));
    EXPECT_EQ(a.BackColor(), EntryFocusColor());

    ui::focus(&b);
    EXPECT_EQ(log, QStringList({"a+", "a-", "b+"}));
    EXPECT_EQ(a.BackColor(), EntryLeaveColor());
}

TEST(TextBoxTest, LostFocusOwedAfterTheWindowWasInactive)
{
    Window win;
    TextBox a(&win.top), b(&win.top);
    QStringList log;
    QObject::connect(&a, &TextBox::LostFocus, [&] { log << "a-"; });
    QObject::connect(&b, &TextBox::GotFocus, [&] { log << "b+"; });
    ui::focus(&a);
    // The window went inactive while the box had the focus; on return the
    // focus lands on another box: the first one still hears it lost it.
    sendFocus(&a, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    sendFocus(&b, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(log, QStringList({"a-", "b+"}));
}

TEST(CheckBoxTest, ClickOnEveryChangeOfValue)
{
    Window win;
    CheckBox c(&win.top, "Consumidor Final");
    QList<int> clicks;
    QObject::connect(&c, &CheckBox::Click, [&] { clicks << c.Value(); });

    c.setValue(vbChecked);
    c.setValue(vbChecked);
    c.setValue(vbGrayed);
    EXPECT_EQ(clicks, QList<int>({1, 2}));

    // A user click from grayed goes to checked, then unchecked: never grayed.
    ui::click(&c);
    ui::click(&c);
    ui::click(&c);
    EXPECT_EQ(clicks, QList<int>({1, 2, 1, 0, 1}));
}

TEST(OptionButtonTest, ClickWhenSelectedByCode)
{
    Window win;
    OptionButton a(&win.top, "A"), b(&win.top, "B");
    int clicksB = 0;
    QObject::connect(&b, &OptionButton::Click, [&] { ++clicksB; });
    a.setValue(true);
    b.setValue(true);
    EXPECT_EQ(clicksB, 1);
    EXPECT_FALSE(a.Value());
}

TEST(ComboBoxTest, FillingSelectsNothingAndCodeSelectionClicks)
{
    Window win;
    ComboBox c(&win.top);
    int clicks = 0;
    QObject::connect(&c, &ComboBox::Click, [&] { ++clicks; });

    c.AddItem("uno");
    c.AddItem("dos");
    c.setItemData(c.NewIndex(), 42);
    EXPECT_EQ(c.ListIndex(), -1);
    EXPECT_EQ(c.Text(), "");
    EXPECT_EQ(clicks, 0);

    c.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c.Text(), "dos");
    EXPECT_EQ(c.ItemData(c.ListIndex()), 42);

    c.setListIndex(-1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c.Text(), "");

    c.setText("uno");
    EXPECT_EQ(c.ListIndex(), 0);
    EXPECT_EQ(clicks, 2);

    EXPECT_THROW(c.setListIndex(5), RuntimeError);
    c.Clear();
    EXPECT_EQ(c.ListCount(), 0);
    EXPECT_EQ(clicks, 2);
}

TEST(ComboBoxTest, BackColorReadsWhatWasSet)
{
    // The article editor tells a locked combo by its grey back colour.
    Window win;
    ComboBox c(&win.top);
    TextBox other(&win.top);
    c.setBackColor(QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(c.BackColor(), QColor(0xC0, 0xC0, 0xC0));
    c.setEntryColors(true);
    ui::focus(&c);
    EXPECT_EQ(c.BackColor(), EntryFocusColor());
    ui::focus(&other);
    EXPECT_EQ(c.BackColor(), EntryLeaveColor());
}

TEST(ComboBoxTest, AClickedDropDownListShowsTheFocusColour)
{
    // Clicked with the mouse while another box has the focus: the list drops
    // down and closes again; the field is painted in the focus colour.
    Window win;
    TextBox other(&win.top);
    ComboBox c(&win.top, vbComboDropdownList);
    c.Move(600, 600, 2400, 315);
    c.AddItem("01 - Ana");
    c.setListIndex(0);
    c.setEntryColors(true);
    ui::focus(&other);
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(20, c.height() / 2));
    ui::pump();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &c, Qt::Key_Escape);
    ui::pump();
    EXPECT_EQ(QApplication::focusWidget(), &c);
    EXPECT_EQ(c.BackColor(), EntryFocusColor());
    const QImage cara = c.grab().toImage();
    EXPECT_EQ(cara.pixelColor(c.width() / 2, c.height() / 2), EntryFocusColor());
}

TEST(ComboBoxTest, KeyboardChoiceIsAClick)
{
    Window win;
    ComboBox c(&win.top);
    c.AddItem("uno");
    c.AddItem("dos");
    c.setListIndex(0);
    int clicks = 0;
    QObject::connect(&c, &ComboBox::Click, [&] { ++clicks; });
    ui::focus(&c);
    ui::key(&c, Qt::Key_Down);
    EXPECT_EQ(c.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST(ComboBoxTest, AddingToAChosenListKeepsTheChoice)
{
    Window win;
    ComboBox c(&win.top);
    c.AddItem("b");
    c.setListIndex(0);
    c.AddItem("a", 0);
    EXPECT_EQ(c.Text(), "b");
    EXPECT_EQ(c.NewIndex(), 0);
}

TEST(ScrollBarTest, ChangeOnlyOnRealChange)
{
    Window win;
    ScrollBar s(&win.top);
    s.setMin(1);
    s.setMax(100);
    int changes = 0;
    QObject::connect(&s, &ScrollBar::Change, [&] { ++changes; });
    s.setValue(5);
    s.setValue(5);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(s.setValue(101), RuntimeError);
    EXPECT_EQ(s.Value(), 5);
}

TEST(ControlTest, VisibleAndEnabledReadTheControlsOwnFlag)
{
    Window win;
    Frame frame(&win.top);
    TextBox inside(&frame);
    frame.setVisible(false);
    frame.setEnabled(false);
    EXPECT_TRUE(inside.Visible());
    EXPECT_TRUE(inside.Enabled());
    EXPECT_FALSE(inside.isVisible());
    EXPECT_FALSE(inside.isEnabled());

    inside.setVisible(false);
    inside.setEnabled(false);
    frame.setVisible(true);
    frame.setEnabled(true);
    EXPECT_FALSE(inside.Visible());
    EXPECT_FALSE(inside.Enabled());

    // Made while the window is on screen: visible like any control.
    TextBox late(&win.top);
    EXPECT_TRUE(late.Visible());
    EXPECT_TRUE(late.isVisible());
}

TEST(ControlTest, GeometryInTwipsAndNegativeSizeIsAnError)
{
    Window win;
    TextBox t(&win.top);
    t.Move(150, 300, 1215, 285);
    EXPECT_EQ(t.geometry(), QRect(10, 20, 81, 19));
    EXPECT_EQ(t.Width(), 1215);
    EXPECT_EQ(t.Top(), 300);
    try {
        t.setWidth(-15);
        FAIL() << "a negative width must fail";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 380);
    }
    EXPECT_EQ(t.Width(), 1215);
}

TEST(ToolbarTest, ValueByCodeRunsNothingAndAClickRunsOnce)
{
    Window win;
    Toolbar bar(&win.top);
    bar.AddButton("ventas", "Ventas", "Ventas (F8)", {}, tbrCheck);
    bar.AddButton({}, {}, {}, {}, tbrSeparator);
    bar.AddButton("salir", "Salir", "Salir (Alt+F4)");
    bar.adjustSize();
    QStringList clicks;
    QList<int> valueAtClick;
    QObject::connect(&bar, &Toolbar::ButtonClick, [&](const QString& key) {
        clicks << key;
        valueAtClick << bar.Buttons("ventas").Value();
    });

    bar.Buttons("ventas").setValue(tbrPressed);
    EXPECT_EQ(bar.Buttons("ventas").Value(), tbrPressed);
    bar.Buttons("ventas").setValue(tbrUnpressed);
    EXPECT_TRUE(clicks.isEmpty());

    ui::click(bar.Buttons("ventas").widget());
    EXPECT_EQ(clicks, QStringList({"ventas"}));
    EXPECT_EQ(valueAtClick, QList<int>({tbrPressed}));  // flipped before the command runs

    bar.Buttons("salir").setVisible(false);
    EXPECT_FALSE(bar.Buttons("salir").Visible());
    EXPECT_EQ(bar.Buttons(3).Key(), "salir");
    EXPECT_THROW(bar.Buttons("nada"), RuntimeError);
}

TEST(ToolbarTest, DropDownEntriesRaiseButtonMenuClick)
{
    Window win;
    Toolbar bar(&win.top);
    bar.AddButton("buscar", {}, "Buscar", {}, tbrDropdown);
    bar.AddButtonMenu("buscar", "barras", "Código de barras");
    bar.AddButtonMenu("buscar", "codigo", "Buscar por código");
    QStringList got;
    QObject::connect(&bar, &Toolbar::ButtonMenuClick, [&](const QString& b, const QString& m) { got << b + "/" + m; });
    ASSERT_NE(bar.Buttons("buscar").menu(), nullptr);
    bar.Buttons("buscar").menu()->actions().at(1)->trigger();
    EXPECT_EQ(got, QStringList({"buscar/codigo"}));

    // A push or drop-down button held down by code reads back pressed.
    bar.Buttons("buscar").setValue(tbrPressed);
    EXPECT_EQ(bar.Buttons("buscar").Value(), tbrPressed);
    bar.Buttons("buscar").setValue(tbrUnpressed);
    EXPECT_EQ(bar.Buttons("buscar").Value(), tbrUnpressed);
}

TEST(ImageListTest, KeysIgnoreCaseAndBadPicturesAreAnError)
{
    ImageList images(nullptr, 16, 16);
    QPixmap big(32, 32);
    big.fill(Qt::red);
    EXPECT_EQ(images.Add("Ventas", big), 1);
    EXPECT_EQ(images.Picture("ventas").size(), QSize(16, 16));
    EXPECT_EQ(images.IndexOf("VENTAS"), 1);
    EXPECT_TRUE(images.Picture("nada").isNull());
    try {
        images.AddFile("x", "/no/existe.png");
        FAIL() << "an unreadable picture must fail";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 481);
    }
}

TEST(BarsTest, ToolbarAndStatusBarNeverHoldTheWindowWide)
{
    // The main window sets the status panel's width from its own width: a
    // bar that pushed the window wider would make it grow without end.
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    auto* bar = new Toolbar;
    for (int i = 0; i < 8; ++i) bar->AddButton(QString("b%1").arg(i), "Estadísticas");
    auto* sb = new StatusBar;
    sb->AddPanel(sbrText, {}, "Orvantis Software", {}, 1800);
    sb->AddPanel(sbrText, "separador", {}, {}, 30000);
    layout->addWidget(bar);
    layout->addWidget(sb);
    EXPECT_GT(bar->sizeHint().width(), 300);
    EXPECT_LT(top.minimumSizeHint().width(), 100);

    top.resize(300, 200);
    top.show();
    ui::pump();
    EXPECT_EQ(top.width(), 300);
    EXPECT_EQ(sb->Panels(2).label()->x(), 1 + 120 + 2);  // after panel 1, clipped at the edge
    EXPECT_EQ(sb->Panels("separador").Width(), 30000);
    // Hiding a button moves the ones after it up.
    const int x2 = bar->Buttons(3).widget()->x();
    bar->Buttons(2).setVisible(false);
    EXPECT_LT(bar->Buttons(3).widget()->x(), x2);
}

TEST(TimerTest, FirstTickOfAOneMillisecondTimerComesAfterTheHandler)
{
    ::Timer t(nullptr, 1, false);
    int ticks = 0;
    QObject::connect(&t, &::Timer::Tick, [&] {
        ++ticks;
        t.setEnabled(false);
    });
    t.setEnabled(true);
    QTest::qSleep(5);
    EXPECT_EQ(ticks, 0);  // still inside the handler that enabled it
    EXPECT_TRUE(ui::waitUntil([&] { return ticks > 0; }));
    ui::pump();
    EXPECT_EQ(ticks, 1);
}

TEST(TimerTest, ZeroIntervalNeverTicks)
{
    ::Timer t(nullptr, 0, true);
    int ticks = 0;
    QObject::connect(&t, &::Timer::Tick, [&] { ++ticks; });
    // meanwhile a 1 ms timer beside it ticks three times
    ::Timer otro(nullptr, 1, true);
    int otros = 0;
    QObject::connect(&otro, &::Timer::Tick, [&] { ++otros; });
    EXPECT_TRUE(ui::waitUntil([&] { return otros >= 3; }));
    EXPECT_EQ(ticks, 0);
}

TEST(TimerTest, AnErrorInATickIsShownAndTheTimerGoesOn)
{
    ScriptedMsgBox boxes;
    boxes.expect("sin papel", vbCritical);
    ::Timer t(nullptr, 1, true);
    int ticks = 0;
    QObject::connect(&t, &::Timer::Tick, [&] {
        if (++ticks == 1) throw RuntimeError(482, "sin papel");
        t.setEnabled(false);
    });
    EXPECT_TRUE(ui::waitUntil([&] { return ticks >= 2; }));
    ui::pump();
    EXPECT_EQ(ticks, 2);
}

TEST(LabelTest, AccessKeyFocusesTheNextControl)
{
    Window win;
    Label l(&win.top, "&Cantidad");
    TextBox t(&win.top);
    TextBox other(&win.top);
    ui::focus(&other);
    QTest::keyClick(&other, Qt::Key_C, Qt::AltModifier);
    ui::pump();
    EXPECT_EQ(QApplication::focusWidget(), &t);
    EXPECT_EQ(l.Caption(), "&Cantidad");
}

TEST(LabelTest, MouseEventsInOrderWithButtonsAndTwips)
{
    Window win;
    Label l(&win.top, "correo");
    l.Move(0, 0, 1500, 300);
    QStringList log;
    QObject::connect(&l, &Label::MouseDown, [&](int b, int, int x, int y) { log << QString("down %1 %2,%3").arg(b).arg(x).arg(y); });
    QObject::connect(&l, &Label::MouseUp, [&](int b, int, int, int) { log << QString("up %1").arg(b); });
    QObject::connect(&l, &Label::MouseMove, [&](int b, int, int x, int) { log << QString("move %1 %2").arg(b).arg(x); });
    QObject::connect(&l, &Label::Click, [&] { log << "click"; });
    ui::clickAt(&l, 4, 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 5), QPointF(10, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&l, &move);
    EXPECT_EQ(log, QStringList({"down 1 60,30", "up 1", "click", "move 0 150"}));
}

TEST(StatusBarTest, PanelsByKeyAndLockIndicators)
{
    bool caps = true;
    SeamGuard bloqueos(StatusBar::setLockReader, [&](int style) { return style == sbrCaps ? caps : false; });
    Window win;
    StatusBar sb(&win.top);
    sb.AddPanel(sbrText, {}, "Orvantis Software");
    sb.AddPanel(sbrText, "separador");
    sb.AddPanel(sbrCaps, {}, {}, "Mayúsculas");
    sb.AddPanel(sbrNum, {}, {}, "Teclado numérico");
    sb.AddPanel(sbrDate, {}, {}, "Fecha actual");

    sb.Panels("separador").setText("x");
    sb.Panels("separador").setWidth(1500);
    EXPECT_EQ(sb.Panels(2).Text(), "x");
    EXPECT_EQ(sb.Panels(2).Width(), 1500);
    EXPECT_EQ(sb.Panels(3).Text(), "MAYÚS");
    EXPECT_EQ(sb.Panels(4).Text(), "NÚM");
    EXPECT_TRUE(sb.Panels(3).Active());
    EXPECT_FALSE(sb.Panels(4).Active());
    caps = false;
    sb.Refresh();
    EXPECT_FALSE(sb.Panels(3).Active());
    EXPECT_EQ(sb.Panels(5).label()->text().size(), 10);  // dd/mm/yyyy

    QList<int> dbl;
    QObject::connect(&sb, &StatusBar::PanelDblClick, [&](int i) { dbl << i; });
    ui::doubleClick(sb.Panels(1).label());
    EXPECT_EQ(dbl, QList<int>{1});   // once, not once per filter
}

TEST(StatusBarTest, LockPanelsFollowEveryKeyAndTheReturnToTheFront)
{
    bool caps = true;
    SeamGuard bloqueos(StatusBar::setLockReader, [&](int style) { return style == sbrCaps ? caps : false; });
    Window win;
    StatusBar sb(&win.top);
    TextBox t(&win.top);
    StatusPanel& mayus = sb.AddPanel(sbrCaps);
    EXPECT_TRUE(mayus.Active());   // as the keyboard is at start

    // The lock key itself changes the panel, no other key needed.
    ui::focus(&t);
    caps = false;
    QTest::keyClick(&t, Qt::Key_CapsLock);
    EXPECT_FALSE(mayus.Active());
    caps = true;
    QTest::keyClick(&t, Qt::Key_A);
    EXPECT_TRUE(mayus.Active());

    // Changed in another program: read again when this one is back in front.
    caps = false;
    QApplicationStateChangeEvent back(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &back);
    EXPECT_FALSE(mayus.Active());
}

// The bar's clock looks at the date every second; the lock states are read
// on keys and the return to the front only (reading them asks the window
// system, which an idle program must not do every second).
TEST(StatusBarTest, TheClockTickReadsNoLockState)
{
    int lecturas = 0;
    SeamGuard lector(StatusBar::setLockReader, [&](int) {
        ++lecturas;
        return false;
    });
    SeamGuard reloj(Clock::setFixed, QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)));
    Window win;
    StatusBar sb(&win.top);
    sb.AddPanel(sbrCaps);
    sb.AddPanel(sbrNum);
    StatusPanel& fecha = sb.AddPanel(sbrDate);
    EXPECT_EQ(fecha.label()->text(), "09/03/2024");
    lecturas = 0;
    Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 1)));
    EXPECT_TRUE(ui::waitUntil([&] { return fecha.label()->text() == "10/03/2024"; }));
    EXPECT_EQ(lecturas, 0);
}

// Boxes whose GotFocus selects their whole text keep it selected whatever
// gave them the focus, so the first key typed replaces the old value.
TEST(TextBoxTest, SelectAllOnFocusHoldsForClickTabAndAccessKey)
{
    Window win;
    Label lbl(&win.top, "&Cantidad");
    TextBox first(&win.top), box(&win.top);
    lbl.setGeometry(10, 10, 80, 20);
    first.setGeometry(10, 40, 120, 22);
    box.setGeometry(10, 70, 120, 22);
    QWidget::setTabOrder(&first, &lbl);
    QWidget::setTabOrder(&lbl, &box);
    lbl.setBuddyControl(&box);
    QObject::connect(&box, &TextBox::GotFocus, [&] { box.SelectAll(); });

    auto fromFirst = [&] {
        box.setText("10");
        ui::focus(&first, Qt::OtherFocusReason);
        ASSERT_TRUE(first.hasFocus());
    };
    struct Way { const char* name; std::function<void()> give; };
    const Way ways[] = {
        {"click", [&] { QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(box.width() - 4, 11)); }},
        {"click at the start", [&] { QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(3, 11)); }},
        {"tab", [&] { QTest::keyClick(&first, Qt::Key_Tab); }},
        {"access key", [&] { QTest::keyClick(&first, Qt::Key_C, Qt::AltModifier); }},
        {"code", [&] { box.SetFocus(); }},
    };
    for (const Way& w : ways) {
        fromFirst();
        w.give();
        ui::pump();
        ASSERT_TRUE(box.hasFocus()) << w.name;
        EXPECT_EQ(box.SelText(), "10") << w.name;
        ui::type(&box, "3");
        EXPECT_EQ(box.Text(), "3") << w.name;
    }

    // Once focused, a click puts the caret where it lands, as usual.
    box.setText("10");
    box.SelectAll();
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(box.width() - 4, 11));
    EXPECT_EQ(box.SelLength(), 0);
    ui::type(&box, "5");
    EXPECT_EQ(box.Text(), "105");

    // A box whose GotFocus selects nothing keeps the caret of the click.
    fromFirst();
    first.setText("ab");
    box.setFocus(Qt::OtherFocusReason);
    ui::pump();
    QTest::mouseClick(&first, Qt::LeftButton, Qt::NoModifier, QPoint(first.width() - 4, 11));
    ui::type(&first, "c");
    EXPECT_EQ(first.Text(), "abc");
}

// Pasted, dropped and middle-clicked text goes through the same key filter
// as typing: what the filter would not let through is not taken at all.
struct DropBox : TextBox {
    using TextBox::TextBox;
    using TextBox::dropEvent;
};

TEST(TextBoxTest, PastedAndDroppedTextGoesThroughTheKeyFilter)
{
    Window win;
    DropBox t(&win.top);
    t.setGeometry(10, 10, 150, 22);
    int changes = 0;
    QObject::connect(&t, &TextBox::Change, [&] { ++changes; });
    // Digits and at most one decimal separator, judged on the text as it grows.
    QObject::connect(&t, &TextBox::KeyPress, [&](int& a) {
        if (a == 8 || (a >= '0' && a <= '9')) return;
        if ((a == ',' || a == '.') && !t.Text().contains(',') && !t.Text().contains('.')) return;
        a = 0;
    });
    ui::focus(&t);
    QClipboard* cb = QGuiApplication::clipboard();

    struct Case { const char* pasted; const char* before; const char* after; };
    const Case cases[] = {
        {"125", "7", "7125"},
        {"12,5", "", "12,5"},
        {"1.234,5", "9", "9"},       // a second separator: refused whole
        {"12abc-5", "4", "4"},
        {"-5", "", ""},
        {"30\n40", "", "30"},        // a one-line box takes the first line
    };
    auto pasteWith = [&](const char* how) {
        const QString w = how;
        if (w == "ctrl+v") QTest::keyClick(&t, Qt::Key_V, Qt::ControlModifier);
        else if (w == "shift+insert") QTest::keyClick(&t, Qt::Key_Insert, Qt::ShiftModifier);
        else t.PasteFiltered();      // the edit menu's paste
    };
    for (const char* how : {"shift+insert", "menu", "ctrl+v"}) {
        for (const Case& c : cases) {
            t.setText(c.before);
            t.setSelStart(t.Text().size());
            changes = 0;
            cb->setText(c.pasted);
            pasteWith(how);
            // Ctrl+V carries the character 22, which this filter would discard:
            // the paste key is no typed character, only what it pastes is.
            EXPECT_EQ(t.Text(), c.after) << how << " " << c.pasted;
            EXPECT_EQ(changes, QString(c.after) == c.before ? 0 : 1) << how << " " << c.pasted;
        }
    }

    // The edit menu's paste reaches the same filter.
    t.setText("1");
    cb->setText("x");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), t.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&t, &menuEvent);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().section('\t', 0, 0) == QLineEdit::tr("&Paste")) paste = a;
    ASSERT_NE(paste, nullptr) << [&] {
        std::string names;
        for (QAction* a : menu->actions()) names += a->objectName().toStdString() + "|" + a->text().toStdString() + " ";
        return names;
    }();
    paste->trigger();
    menu->close();
    EXPECT_EQ(t.Text(), "1");

    // Dropped text from elsewhere.
    auto drop = [&](const QString& text) {
        QMimeData mime;
        mime.setText(text);
        QDropEvent e(QPointF(t.width() - 4, 11), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        e.setAccepted(false);
        t.dropEvent(&e);
        return e.isAccepted();
    };
    t.setText("5");
    EXPECT_FALSE(drop("-3"));
    EXPECT_EQ(t.Text(), "5");
    EXPECT_TRUE(drop("3"));
    EXPECT_EQ(t.Text(), "53");

    // The middle button pastes the selection, through the filter too.
    if (cb->supportsSelection()) {
        cb->setText("abc", QClipboard::Selection);
        QTest::mouseClick(&t, Qt::MiddleButton, Qt::NoModifier, QPoint(t.width() - 4, 11));
        EXPECT_EQ(t.Text(), "53");
    }
}

TEST(DialogoArchivos, ASaveRefusesANameWithDoubleQuotesAndStaysOpen)
{
    QTemporaryDir dir;
    DialogoArchivos dlg(nullptr, QStringLiteral("Guardar factura..."), dir.path(), DialogoArchivos::Modo::Guardar);
    dlg.show();
    auto* nombre = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nombre, nullptr);
    nombre->setText(QStringLiteral("mi \"z\" diseño.ovf"));
    {
        ScriptedMsgBox boxes;
        boxes.expect("El nombre del archivo no puede contener comillas (\").\nEscriba otro nombre.", vbExclamation);
        dlg.accept();
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    nombre->setText(QStringLiteral("mi diseño.ovf"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedFiles(), QStringList{QDir(dir.path()).filePath(QStringLiteral("mi diseño.ovf"))});
}

// Every file dialog of the program (open, save, the backup's folder chooser)
// lists a folder without opening any file in it: a file's type and icon come
// from its name alone, so a file whose read would block (a pipe nobody
// writes, a device, a file of a network folder that does not answer) never
// holds the windows' thread. Before, the files whose name did not settle their
// type ("datos", an HTML page) were opened and their first bytes read, on the
// windows' thread, to choose their icon and type.
TEST(DialogoArchivos, ListsAFolderWithoutOpeningAnyFileInIt)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const char* nombre : {"datos", "pagina.html", "factura.ovf", "nota.txt"}) {
        QFile f(d.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>datos</body></html>\n");
    }
    ASSERT_TRUE(d.mkdir(QStringLiteral("Respaldo")));
    // opened for reading, a pipe nobody writes to holds the reader
    ASSERT_EQ(mkfifo(QFile::encodeName(d.filePath(QStringLiteral("tubo"))).constData(), 0600), 0);
    const int vigia = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(vigia, 0);
    ASSERT_GE(inotify_add_watch(vigia, QFile::encodeName(dir.path()).constData(), IN_OPEN), 0);
    // the files of the folder opened since the last look
    auto abiertos = [&] {
        QStringList nombres;
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = read(vigia, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (!(e->mask & IN_ISDIR) && e->len > 0)
                    nombres << QString::fromUtf8(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return nombres;
    };

    const struct {
        DialogoArchivos::Modo modo;
        QStringList listados;
    } casos[] = {
        {DialogoArchivos::Modo::Abrir, {"Respaldo", "datos", "factura.ovf", "nota.txt", "pagina.html"}},
        {DialogoArchivos::Modo::Guardar, {"Respaldo", "datos", "factura.ovf", "nota.txt", "pagina.html"}},
        {DialogoArchivos::Modo::Carpeta, {"Respaldo"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(int(caso.modo));
        abiertos();
        DialogoArchivos dlg(nullptr, QStringLiteral("Abrir factura..."), dir.path(), caso.modo);
        dlg.setViewMode(QFileDialog::Detail);
        dlg.show();
        auto* modelo = dlg.findChild<QFileSystemModel*>();
        ASSERT_NE(modelo, nullptr);
        const QModelIndex raiz = modelo->index(dir.path());
        // every entry listed with its type, its icon asked for
        auto listado = [&] {
            QStringList nombres;
            for (int r = 0; r < modelo->rowCount(raiz); ++r) {
                if (modelo->index(r, 2, raiz).data().toString().isEmpty())
                    return false;
                (void)modelo->index(r, 0, raiz).data(Qt::DecorationRole);
                nombres << modelo->index(r, 0, raiz).data().toString();
            }
            nombres.sort();
            nombres.removeAll(QStringLiteral("tubo"));
            return nombres == caso.listados;
        };
        ASSERT_TRUE(ui::waitUntil(listado));
        const QStringList leidos = abiertos();
        EXPECT_TRUE(leidos.isEmpty()) << "files opened to list the folder: " << leidos.join(", ").toStdString();
        EXPECT_EQ(modelo->index(d.filePath(QStringLiteral("Respaldo")), 2).data().toString(), QStringLiteral("Carpeta"));
        if (caso.modo != DialogoArchivos::Modo::Carpeta) {
            EXPECT_EQ(modelo->index(d.filePath(QStringLiteral("factura.ovf")), 2).data().toString(), QStringLiteral("Archivo OVF"));
            // the type said by the name
            const QModelIndex pagina = modelo->index(d.filePath(QStringLiteral("pagina.html")), 2);
            EXPECT_EQ(pagina.data().toString(),
                      QMimeDatabase().mimeTypeForFile(QStringLiteral("pagina.html"), QMimeDatabase::MatchExtension).comment());
        }
        dlg.reject();
    }
    close(vigia);
}

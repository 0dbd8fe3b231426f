// Editing in the text boxes: what a paste or a drop puts in a box (no control
// characters, no more than the box's limit), the editing keys as commands of
// the box in front of a window's key filter, where the caret is left after
// the text is set by code; and typing into a field of a date or time box.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/Nota.h"
#include "platform/forms/TextArea.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/VentanaPrueba.h"
#include "platform/testing/UiDriver.h"

namespace {

using Window = VentanaPrueba;

// A key as the X server gives it: Ctrl+A carries the character 1.
void ctrlKey(QWidget* w, Qt::Key key)
{
    const QString text(QChar(char16_t(key - Qt::Key_A + 1)));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(w, &release);
}

// Boxes that take a drop from a test (the toolkit delivers none without a
// drag in progress).
struct Caja : TextBox {
    using TextBox::TextBox;
    using TextBox::dropEvent;
};
struct Area : TextArea {
    using TextArea::TextArea;
    using TextArea::dropEvent;
};

template <class Box>
void drop(Box& box, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    QDropEvent e(QPointF(box.width() - 4, 8), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    box.dropEvent(&e);
}

const QString kControles = QStringLiteral("\t\x07\x1b") + QChar(u'\0') + QStringLiteral("\x7f\x01\x1f");

}  // namespace

TEST(Pegado, TextoPegableDropsControlCharactersAndKeepsLineBreaksOnlyWhereAsked)
{
    struct Case { QString in; QString oneLine; QString multiline; };
    const Case cases[] = {
        {QStringLiteral("Ana\tPérez"), QStringLiteral("AnaPérez"), QStringLiteral("AnaPérez")},
        {QStringLiteral("a") + kControles + QStringLiteral("b"), "ab", "ab"},
        {QStringLiteral("uno\r\ndos\rtres\ncuatro"), QStringLiteral("unodostrescuatro"),
         QStringLiteral("uno\ndos\ntres\ncuatro")},
        {QStringLiteral("ñandú 😀 €"), QStringLiteral("ñandú 😀 €"), QStringLiteral("ñandú 😀 €")},
        {kControles, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextoPegable(c.in, false), c.oneLine) << c.in.toStdString();
        EXPECT_EQ(TextoPegable(c.in, true), c.multiline) << c.in.toStdString();
    }
}

// Every way text reaches a one-line box: the paste keys, the edit menu's
// paste (PasteFiltered) and a drop. Control characters are dropped, the rest
// is cut to the room the limit leaves, and the window's key filter still
// refuses the whole paste when it drops a character.
TEST(Pegado, ATextBoxTakesNoControlCharacterAndCutsAPasteToItsLimit)
{
    Window win;
    win.top.resize(700, 300);
    Caja libre(&win.top);         // a name: any character, up to 70 (all in sight, for the drops)
    libre.setGeometry(10, 10, 600, 22);
    libre.setMaxLength(70);
    Caja digitos(&win.top);       // a number box: digits only, up to 2
    digitos.setGeometry(10, 40, 60, 22);
    digitos.setMaxLength(2);
    QObject::connect(&digitos, &TextBox::KeyPress, [](int& a) {
        if (a != 8 && (a < '0' || a > '9')) a = 0;
    });
    Caja sinLimite(&win.top);
    sinLimite.setGeometry(10, 70, 200, 22);

    const QString diezMil(10000, u'x');
    struct Case { Caja* box; QString before; QString pasted; QString after; };
    const Case cases[] = {
        {&libre, "", QStringLiteral("Juan\tPérez\x07"), QStringLiteral("JuanPérez")},
        {&libre, "Ana", QChar(u'\0') + QStringLiteral(" María\x1b[0m"), QStringLiteral("Ana María[0m")},
        {&libre, "", kControles, ""},
        {&libre, "", diezMil, QString(70, u'x')},
        {&libre, QString(68, u'a'), QStringLiteral("bcd"), QString(68, u'a') + "bc"},
        {&libre, QString(70, u'a'), QStringLiteral("b"), QString(70, u'a')},  // no room: nothing taken
        {&libre, QString(69, u'a'), QStringLiteral("😀"), QString(69, u'a')},  // never half a character
        {&digitos, "", QStringLiteral("4\t5"), "45"},
        {&digitos, "", QStringLiteral("123"), "12"},
        {&digitos, "", QStringLiteral("1x"), ""},            // the filter refuses it whole
        {&sinLimite, "", diezMil + QStringLiteral("\x07"), diezMil},
    };
    QClipboard* cb = QGuiApplication::clipboard();
    for (const char* how : {"ctrl+v", "menu", "drop"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(how) + " into " + c.before.left(8).toStdString() + " of "
                         + c.pasted.left(12).toStdString());
            c.box->setText(c.before);
            ui::focus(c.box);
            c.box->setSelStart(int(c.before.size()));
            const QString w = how;
            if (w == "drop") {
                drop(*c.box, c.pasted);
            } else {
                cb->setText(c.pasted);
                if (w == "ctrl+v") ctrlKey(c.box, Qt::Key_V);
                else c.box->PasteFiltered();
            }
            EXPECT_EQ(c.box->Text(), c.after);
        }
    }
    // A cut paste says why.
    libre.setText("");
    cb->setText(diezMil);
    libre.PasteFiltered();
    EXPECT_EQ(TextoDeNota(), "Se tomó solo el comienzo del texto: este campo admite hasta 70 caracteres.");
    OcultarNota();
}

// The notice of a cut or refused paste stands under its box, over what lies
// below it; the next click goes to the button under it and puts the notice
// away (that the window system lets the click through the notice, the
// end-to-end case raton/pegar_y_clic shows). A key filter that refuses a
// character may say why, for a typed character and for a paste.
TEST(Pegado, TheNoticeUnderTheBoxLetsTheNextClickThrough)
{
    Window win;
    Caja caja(&win.top);
    caja.setGeometry(10, 10, 100, 22);
    caja.setMaxLength(5);
    QPushButton boton(QStringLiteral("Aceptar"), &win.top);
    boton.setGeometry(10, 33, 380, 60);
    boton.show();
    int clics = 0;
    QObject::connect(&boton, &QPushButton::clicked, [&] { ++clics; });
    ui::focus(&caja);
    QGuiApplication::clipboard()->setText(QStringLiteral("123456789"));
    ui::key(&caja, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja.Text(), "12345");
    QWidget* nota = VentanaDeNota();
    ASSERT_TRUE(nota);
    const QPoint sobre = nota->geometry().center();
    ASSERT_TRUE(boton.rect().contains(boton.mapFromGlobal(sobre)));  // the notice covers the button there
    QTest::mouseClick(&boton, Qt::LeftButton, {}, boton.mapFromGlobal(sobre));
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(TextoDeNota(), "");

    QObject::connect(&caja, &TextBox::KeyPress, [&caja](int& a) {
        if (a == '#') {
            a = 0;
            caja.RefuseBecause(QStringLiteral("la almohadilla no va aquí"));
        }
    });
    caja.setText("");
    ui::type(&caja, QStringLiteral("1#"));
    EXPECT_EQ(caja.Text(), "1");
    EXPECT_EQ(TextoDeNota(), "No se tomó «#»: la almohadilla no va aquí.");
    QGuiApplication::clipboard()->setText(QStringLiteral("2#3"));
    ui::key(&caja, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja.Text(), "1");
    EXPECT_EQ(TextoDeNota(), "No se tomó el texto por «#»: la almohadilla no va aquí.");
    ui::key(&caja, Qt::Key_End);  // the next key puts it away
    EXPECT_EQ(TextoDeNota(), "");
}

TEST(Pegado, ATextAreaKeepsLineBreaksAndDropsTheOtherControlCharacters)
{
    Window win;
    Area area(&win.top);
    area.setGeometry(10, 10, 300, 120);
    ui::focus(&area);
    QClipboard* cb = QGuiApplication::clipboard();

    cb->setText(QStringLiteral("Turno\tmañana\r\nLlamar") + QChar(u'\0') + QStringLiteral("\x07 antes\rfin"));
    ctrlKey(&area, Qt::Key_V);
    EXPECT_EQ(area.Text(), QStringLiteral("Turnomañana\nLlamar antes\nfin"));

    area.setText("");
    area.paste();  // the edit menu's paste
    EXPECT_EQ(area.Text(), QStringLiteral("Turnomañana\nLlamar antes\nfin"));

    area.setText("");
    drop(area, QStringLiteral("a\x1b") + QStringLiteral("b\nc"));
    EXPECT_EQ(area.Text(), QStringLiteral("ab\nc"));

    area.setText("");
    cb->setText(QString(10000, u'y') + QStringLiteral("\x7f"));
    area.paste();
    EXPECT_EQ(area.Text(), QString(10000, u'y'));
}

TEST(Pegado, TheFileDialogsNameBoxTakesNoControlCharacter)
{
    QTemporaryDir dir;
    DialogoArchivos dlg(nullptr, QStringLiteral("Guardar factura..."), dir.path(), DialogoArchivos::Modo::Guardar);
    dlg.show();
    auto* nombre = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nombre, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("mi\x07 dise\tño") + QChar(u'\0') + QStringLiteral(".ovf\n"));
    nombre->clear();
    nombre->paste();
    EXPECT_EQ(nombre->text(), QStringLiteral("mi diseño.ovf"));
    EXPECT_EQ(nombre->cursorPosition(), nombre->text().size());
    // Typed after a pasted BEL, the name goes on where the caret was.
    nombre->setText(QStringLiteral("ab"));
    nombre->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("\x07z"));
    nombre->paste();
    EXPECT_EQ(nombre->text(), QStringLiteral("azb"));
    EXPECT_EQ(nombre->cursorPosition(), 2);
    dlg.accept();
    EXPECT_EQ(dlg.selectedFiles(), QStringList{QDir(dir.path()).filePath(QStringLiteral("azb"))});
}

// Ctrl+A, C, X, Z and V are commands of the box: a window's digit filter,
// which drops every character but digits, never sees them.
TEST(TeclasDeEdicion, CtrlACXZVWorkInABoxWithADigitFilter)
{
    Window win;
    TextBox t(&win.top);
    t.setGeometry(10, 10, 80, 22);
    t.setMaxLength(2);
    QList<int> seen;
    QObject::connect(&t, &TextBox::KeyPress, [&](int& a) {
        seen << a;
        if (a != 8 && (a < '0' || a > '9')) a = 0;
    });
    t.setText("10");
    ui::focus(&t);
    t.setSelStart(2);
    QClipboard* cb = QGuiApplication::clipboard();

    ctrlKey(&t, Qt::Key_A);  // select all, then the digits replace the text
    ui::type(&t, "45");
    EXPECT_EQ(t.Text(), "45");

    cb->clear();
    ctrlKey(&t, Qt::Key_A);
    ctrlKey(&t, Qt::Key_C);
    EXPECT_EQ(cb->text(), "45");
    EXPECT_EQ(t.Text(), "45");

    ctrlKey(&t, Qt::Key_X);
    EXPECT_EQ(t.Text(), "");
    EXPECT_EQ(cb->text(), "45");

    ctrlKey(&t, Qt::Key_Z);
    EXPECT_EQ(t.Text(), "45");

    cb->setText("7");
    ctrlKey(&t, Qt::Key_A);
    ctrlKey(&t, Qt::Key_V);
    EXPECT_EQ(t.Text(), "7");
    // The filter saw the typed digits and the pasted one, no editing key.
    EXPECT_EQ(seen, (QList<int>{'4', '5', '7'}));
}

// Setting the text by code puts the caret at the start before Change is
// raised, so a handler that shows the end of a long number (the caret at the
// end) has the last word.
TEST(TextBoxCursor, TheChangeHandlerPlacesTheCaretAfterTextSetByCode)
{
    struct ConCursor : TextBox {
        using TextBox::TextBox;
        using QLineEdit::cursorRect;
    };
    Window win;
    ConCursor t(&win.top);
    t.setGeometry(10, 10, 80, 22);
    t.setAlignment(1);
    bool alFinal = true;
    QObject::connect(&t, &TextBox::Change, [&] {
        if (alFinal) t.setCursorPosition(int(t.Text().size()));
    });
    const QString largo = QStringLiteral("-1,23456789012346E+23");
    t.setText(largo);
    EXPECT_EQ(t.cursorPosition(), largo.size());
    // The end of the text is what shows: once drawn, the caret is inside the box.
    t.grab();
    EXPECT_TRUE(t.rect().contains(t.cursorRect().center()));

    alFinal = false;
    t.setText(QStringLiteral("123456789012345678901234567890"));
    EXPECT_EQ(t.cursorPosition(), 0);  // without a handler: the start
}

// One click on a field of a date or time box, then digits: they replace the
// field (the toolkit left the caret among its digits and dropped them).
TEST(DTPickerEdicion, OneClickOnAFieldThenDigitsReplaceIt)
{
    Window win;
    DTPicker hora(&win.top, DTPicker::Time);
    hora.setGeometry(10, 10, 80, 22);
    DTPicker fecha(&win.top, DTPicker::Date);
    fecha.setGeometry(10, 40, 120, 22);
    hora.show();
    fecha.show();
    hora.setTimeValue(QTime(10, 30));
    fecha.setDateValue(QDate(2024, 3, 15));
    int cambios = 0;
    QObject::connect(&hora, &DTPicker::Change, [&] { ++cambios; });
    ui::pump();

    // The middle of a field's digits, in the box's line.
    auto clicEn = [](DTPicker& p, int desde, int largo) {
        QLineEdit* e = p.findChild<QLineEdit*>();
        const QFontMetrics fm = e->fontMetrics();
        const QString t = e->text();
        const int antes = fm.horizontalAdvance(t.left(desde));
        const int campo = fm.horizontalAdvance(t.mid(desde, largo));
        const QRect r = e->contentsRect();
        // The line's text starts 2 pixels in.
        QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 2 + antes + campo / 2, r.center().y()));
    };
    clicEn(hora, 3, 2);  // the minutes of "10:30"
    ui::type(&hora, "45");
    EXPECT_EQ(hora.TimeValue(), QTime(10, 45));
    EXPECT_GE(cambios, 1);

    clicEn(hora, 0, 2);  // the hours
    ui::type(&hora, "08");
    EXPECT_EQ(hora.TimeValue(), QTime(8, 45));

    clicEn(fecha, 3, 2);  // the month of "15/03/2024"
    ui::type(&fecha, "11");
    EXPECT_EQ(fecha.DateValue(), QDate(2024, 11, 15));
    clicEn(fecha, 0, 2);  // the day
    ui::type(&fecha, "02");
    EXPECT_EQ(fecha.DateValue(), QDate(2024, 11, 2));
}

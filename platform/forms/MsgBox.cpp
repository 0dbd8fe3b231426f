#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/system/Avisos.h"

namespace {

MsgBoxResponder* g_responder = nullptr;

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & vbIconMask) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The toolkit never makes a message box wider than this on a screen of that
// width; a wider text is cut at the box's right edge.
int anchoMaximoDelToolkit(int pantalla)
{
    return pantalla <= 1024 ? pantalla : std::min(pantalla - 480, 1000);
}

// The width a label needs to show a line without wrapping it: the toolkit
// wraps a line of 664.1 pixels in a label 665 wide, so the fraction is
// rounded up and two pixels added.
int anchoDeLinea(const QFontMetricsF& fm, const QString& linea)
{
    return int(std::ceil(fm.horizontalAdvance(linea))) + 2;
}

// The longest start of a word that fits in `ancho` pixels (one character at
// least), ending after a path separator or a hyphen when one is near the end.
qsizetype corteDePalabra(const QFontMetricsF& fm, const QString& palabra, int ancho)
{
    qsizetype bajo = 1, alto = palabra.size();
    while (bajo < alto) {
        const qsizetype medio = (bajo + alto + 1) / 2;
        if (anchoDeLinea(fm, palabra.left(medio)) <= ancho) bajo = medio;
        else alto = medio - 1;
    }
    if (bajo > 1 && palabra.at(bajo - 1).isHighSurrogate()) --bajo;
    for (qsizetype i = bajo - 1; i >= bajo / 2 && i > 0; --i) {
        const QChar c = palabra.at(i);
        if (c == u'/' || c == u'\\' || c == u'-' || c == u'_' || c == u'.') return i + 1;
    }
    return bajo;
}

}  // namespace

QString PartirLineas(const QString& text, const QFont& font, int ancho)
{
    const QFontMetricsF fm(font);
    QStringList salida;
    for (const QString& linea : text.split(u'\n')) {
        if (anchoDeLinea(fm, linea) <= ancho) {
            salida << linea;
            continue;
        }
        QString actual;
        bool empezada = false;
        for (QString palabra : linea.split(u' ')) {
            const QString junto = empezada ? actual + u' ' + palabra : palabra;
            if (anchoDeLinea(fm, junto) <= ancho) {
                actual = junto;
                empezada = true;
                continue;
            }
            if (empezada) salida << actual;
            while (anchoDeLinea(fm, palabra) > ancho) {
                const qsizetype n = corteDePalabra(fm, palabra, ancho);
                salida << palabra.left(n);
                palabra.remove(0, n);
            }
            actual = palabra;
            empezada = true;
        }
        salida << actual;
    }
    return salida.join(u'\n');
}

std::unique_ptr<QMessageBox> CajaDeMensaje(const QString& text, int flags)
{
    auto caja = std::make_unique<QMessageBox>(QApplication::activeWindow());
    QMessageBox& box = *caja;
    // No title. An empty one would not do: the window system is then given the
    // program's name as the title; a blank reads as none.
    box.setWindowTitle(QStringLiteral(" "));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(iconOf(flags));

    struct Choice { QPushButton* button; int answer; };
    QList<Choice> choices;
    auto add = [&](const QString& caption, QMessageBox::ButtonRole role, int answer) {
        QPushButton* b = box.addButton(caption, role);
        b->setProperty("respuesta", answer);
        choices.append({b, answer});
    };
    switch (flags & vbButtonsMask) {
    case vbYesNo:
        add(QStringLiteral("Sí"), QMessageBox::YesRole, vbYes);
        add(QStringLiteral("No"), QMessageBox::NoRole, vbNo);
        break;
    case vbYesNoCancel:
        add(QStringLiteral("Sí"), QMessageBox::YesRole, vbYes);
        add(QStringLiteral("No"), QMessageBox::NoRole, vbNo);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, vbCancel);
        break;
    case vbOKCancel:
        add(QStringLiteral("Aceptar"), QMessageBox::AcceptRole, vbOK);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, vbCancel);
        break;
    default:
        add(QStringLiteral("Aceptar"), QMessageBox::AcceptRole, vbOK);
        break;
    }
    int def = 0;
    if ((flags & vbDefaultMask) == vbDefaultButton2) def = 1;
    if ((flags & vbDefaultMask) == vbDefaultButton3) def = 2;
    if (def >= choices.size()) def = 0;
    box.setDefaultButton(choices.at(def).button);
    const int closeAnswer = MsgBoxCloseAnswer(flags);
    for (const Choice& c : choices)
        if (c.answer == closeAnswer) box.setEscapeButton(c.button);

    // A line wraps only when the box would be wider than three quarters of
    // the screen (the toolkit would wrap from half the screen on, ordinary
    // questions too), and never past the width the toolkit gives a box at
    // most: the text is broken into lines here, at spaces, and a word longer
    // than a line (a path) where it must, so every line shows whole.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        box.ensurePolished();
        label->ensurePolished();
        const QFontMetricsF fm(label->font());
        const QScreen* screen = box.screen();
        const int pantalla = screen ? screen->availableGeometry().width() : 800;
        const int limite = std::min(pantalla * 3 / 4, anchoMaximoDelToolkit(pantalla));
        // What the box adds around its text: margins, icon, spacing.
        label->setMinimumWidth(limite);
        box.layout()->activate();
        const int resto = box.layout()->totalMinimumSize().width() - limite;
        const QString partido = PartirLineas(text, label->font(), std::max(limite - resto, 100));
        if (partido != text) box.setText(partido);
        int widest = 0;
        for (const QString& line : partido.split(QLatin1Char('\n')))
            widest = std::max(widest, anchoDeLinea(fm, line));
        label->setMinimumWidth(widest);
    }
    return caja;
}

namespace {

int showReal(const QString& text, int flags)
{
    std::unique_ptr<QMessageBox> box = CajaDeMensaje(text, flags);
    {
        EventLoopScope scope;
        box->exec();
    }
    if (QAbstractButton* b = box->clickedButton()) {
        bool ok = false;
        const int answer = b->property("respuesta").toInt(&ok);
        if (ok) return answer;
    }
    return MsgBoxCloseAnswer(flags);
}

}  // namespace

int MsgBoxCloseAnswer(int flags)
{
    switch (flags & vbButtonsMask) {
    case vbYesNo: return vbNo;
    case vbYesNoCancel:
    case vbOKCancel: return vbCancel;
    default: return vbOK;
    }
}

int MsgBox(const QString& text, int flags)
{
    // The window the box belongs to waits for the answer: it is not unloaded meanwhile.
    FormLoopGuard guard(nullptr);
    if (g_responder) return g_responder->respond(text, flags);
    return showReal(text, flags);
}

void setMsgBoxResponder(MsgBoxResponder* responder) { g_responder = responder; }
MsgBoxResponder* msgBoxResponder() { return g_responder; }

void Beep() { QApplication::beep(); }

void MostrarAvisosEnMsgBox()
{
    setReceptorAvisos([](const QString& texto, TipoAviso tipo) {
        MsgBox(texto, tipo == TipoAviso::Critico ? vbCritical : vbInformation);
    });
}

#include "calculator/frmCalc.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Twips.h"
#include "calculator/OnTop.h"

namespace {

// The copy button's picture: two overlapping sheets, drawn here.
Picture dibujoCopiar()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(60, 60, 90));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(1, 1, 9, 11);
    p.setBrush(Qt::white);
    p.drawRect(5, 4, 9, 11);
    p.setPen(QColor(120, 130, 170));
    for (int y = 7; y <= 12; y += 2)
        p.drawLine(7, y, 12, y);
    return Picture::fromImage(img, Picture::Icon);
}

// The client width that shows a caption whole in the window system's title
// bar. Window managers draw it in a bold face centred across the bar, with
// the window's icon and up to three buttons on one side of it or the other.
int AnchoParaElTitulo(const QString& caption)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setBold(true);
    const QFontMetrics m(f);
    const int boton = m.height() + 4;   // a title bar's button is about a line high
    return m.horizontalAdvance(caption) + 2 * 3 * boton;
}

} // namespace

frmCalc::frmCalc()
{
    setCaption(QStringLiteral("Calculadora - Orvantis"));
    Form::setFont(QStringLiteral("Tahoma"), 8.25);
    setKeyPreview(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // As wide as the keypad needs, and as its caption needs in the title bar.
    const int ancho = std::max(3330, PxToTwips(AnchoParaElTitulo(Caption())));
    setClientSize(ancho, 3390);
    setFixedSize(size());

    frCalc = new Frame(this);
    frCalc->setObjectName(QStringLiteral("frCalc"));
    frCalc->Move((ancho - 3210) / 2, 0, 3210, 3330);

    txtDisplay = new TextBox(frCalc);
    txtDisplay->setObjectName(QStringLiteral("txtDisplay"));
    txtDisplay->Move(120, 180, 2970, 390);
    // The longest number the arithmetic gives ("-4,94065645841247E-324", 22
    // characters) shows whole, its sign and first digits too.
    txtDisplay->setFont(QStringLiteral("Courier New"), 10);
    txtDisplay->setAlignment(1);
    txtDisplay->setBackColor(Qt::white);
    txtDisplay->setMaxLength(12);

    // Keypad: 4 columns of 705 twips with 45 between, rows of 465.
    auto boton = [this](const QString& caption, int col, int fila, const QString& nombre, int ancho = 1) {
        const int w = 705 * ancho + 45 * (ancho - 1);
        return BotonOrv::Create(frCalc, caption, 120 + col * 750, 690 + fila * 510, w, 465, nombre);
    };
    cmdClear = boton(QStringLiteral("C"), 0, 0, QStringLiteral("cmdClear"));
    cmdClearEntry = boton(QStringLiteral("CE"), 1, 0, QStringLiteral("cmdClearEntry"));
    cmdMasMenos = boton(QStringLiteral("+/-"), 2, 0, QStringLiteral("cmdMasMenos"));
    cmdOperador[4] = boton(QStringLiteral("/"), 3, 0, QStringLiteral("cmdOperador(4)"));
    const int digitos[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 3; ++c) {
            const int d = digitos[f][c];
            cmdNumero[d] = boton(QString::number(d), c, f + 1, QStringLiteral("cmdNumero(%1)").arg(d));
        }
    cmdOperador[3] = boton(QStringLiteral("x"), 3, 1, QStringLiteral("cmdOperador(3)"));
    cmdOperador[2] = boton(QStringLiteral("-"), 3, 2, QStringLiteral("cmdOperador(2)"));
    cmdOperador[1] = boton(QStringLiteral("+"), 3, 3, QStringLiteral("cmdOperador(1)"));
    cmdNumero[0] = boton(QStringLiteral("0"), 0, 4, QStringLiteral("cmdNumero(0)"));
    cmdDecimal = boton(QStringLiteral("."), 1, 4, QStringLiteral("cmdDecimal"));
    cmdCopiar = boton(QString(), 2, 4, QStringLiteral("cmdCopiar"));
    cmdCopiar->setPicture(dibujoCopiar());
    cmdCopiar->setPictureSize(BotonOrv::PicNatural);  // 16 x 16 inside the 31-pixel button
    cmdCopiar->setToolTipText(QStringLiteral("Copiar resultado"));
    cmdEquals = boton(QStringLiteral("="), 3, 4, QStringLiteral("cmdEquals"));

    auto h = [](auto f) { runHandler(f); };
    for (int d = 0; d <= 9; ++d)
        connect(cmdNumero[d], &BotonOrv::Click, this, [=, this] { h([=, this] { cmdNumero_Click(d); }); });
    for (int k = 1; k <= 4; ++k)
        connect(cmdOperador[k], &BotonOrv::Click, this, [=, this] { h([=, this] { cmdOperador_Click(k); }); });
    connect(cmdEquals, &BotonOrv::Click, this, [=, this] { h([this] { cmdEquals_Click(); }); });
    connect(cmdDecimal, &BotonOrv::Click, this, [=, this] { h([this] { cmdDecimal_Click(); }); });
    connect(cmdMasMenos, &BotonOrv::Click, this, [=, this] { h([this] { cmdMasMenos_Click(); }); });
    connect(cmdClearEntry, &BotonOrv::Click, this, [=, this] { h([this] { cmdClearEntry_Click(); }); });
    connect(cmdClear, &BotonOrv::Click, this, [=, this] { h([this] { cmdClear_Click(); }); });
    connect(cmdCopiar, &BotonOrv::Click, this, [=, this] { h([this] { cmdCopiar_Click(); }); });
    connect(txtDisplay, &TextBox::Change, this, [=, this] { h([this] { txtDisplay_Change(); }); });
    connect(txtDisplay, &TextBox::GotFocus, this, [=, this] { h([this] { txtDisplay_GotFocus(); }); });
}

void frmCalc::mostrar()
{
    if (txtDisplay->Text() != m_calc.display)
        txtDisplay->setText(m_calc.display);
}

void frmCalc::Form_Load()
{
    OnTop::PonerEncima(this, true);
    if (frmBases::isLoaded())
        m_calc.separador = frmBases::instance().Reg_Decimal;
    if (MainLink* m = mainLink()) {
        if (QWidget* principal = m->MdiHost() ? m->MdiHost()->window() : nullptr) {
            if (auto* p = qobject_cast<Form*>(principal)) {
                setTop(p->Top() + 1000);
                // The calculator's own frame is not made yet: its right edge
                // is put in line again once it is (see event).
                m_bordeDerecho = p->Left() + p->Width();
                setLeft(*m_bordeDerecho - Width());
            }
        }
    }
}

bool frmCalc::event(QEvent* e)
{
    if (m_bordeDerecho && (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize)
        && isVisible() && frameGeometry() != geometry()) {
        const int derecho = *m_bordeDerecho;
        m_bordeDerecho.reset();
        setLeft(derecho - Width());
    }
    return Form::event(e);
}

void frmCalc::Form_Unload(int&)
{
    if (MainLink* m = mainLink()) {
        m->SetToolbarPressed(QStringLiteral("calculadora"), false);
        m->ActDesMenu(2, QStringLiteral("calculadora"), false);
    }
}

void frmCalc::Form_KeyDown(int& keyCode, int)
{
    if (keyCode == vbKeyF5) {
        keyCode = 0;
        Unload(vbFormCode);
    }
}

void frmCalc::Form_KeyPress(int& keyAscii)
{
    const int k = keyAscii;
    keyAscii = 0;
    if (k >= '0' && k <= '9')
        cmdNumero_Click(k - '0');
    else if (k == '+')
        cmdOperador_Click(Calculadora::Suma);
    else if (k == '-')
        cmdOperador_Click(Calculadora::Resta);
    else if (k == '*' || k == 'x' || k == 'X')
        cmdOperador_Click(Calculadora::Producto);
    else if (k == '/')
        cmdOperador_Click(Calculadora::Division);
    else if (k == 13 || k == '=')
        cmdEquals_Click();
    else if (k == '.')
        cmdDecimal_Click();
    else if (k == 'C' || k == 'c')
        cmdClearEntry_Click();
}

void frmCalc::Form_KeyUp(int& keyCode, int shift) { txtDisplay_KeyUp(keyCode, shift); }

void frmCalc::txtDisplay_KeyUp(int& keyCode, int)
{
    if (keyCode == vbKeyBack || keyCode == vbKeyDelete)
        BorrarDigito();
    keyCode = 0;
}

void frmCalc::BorrarDigito()
{
    m_calc.display = txtDisplay->Text();
    m_calc.BorrarDigito();
    mostrar();
}

void frmCalc::cmdNumero_Click(int index)
{
    m_calc.display = txtDisplay->Text();
    m_calc.Digito(index);
    mostrar();
    cmdEquals->SetFocus();
}

void frmCalc::cmdOperador_Click(int index)
{
    m_calc.display = txtDisplay->Text();
    m_calc.Operador(index);
    mostrar();
}

void frmCalc::cmdEquals_Click()
{
    m_calc.display = txtDisplay->Text();
    m_calc.Igual();
    mostrar();
}

void frmCalc::cmdDecimal_Click()
{
    m_calc.display = txtDisplay->Text();
    const QString antes = m_calc.separador;
    const bool ok = m_calc.Decimal();
    if (m_calc.separador != antes && frmBases::isLoaded())
        frmBases::instance().Reg_Decimal = m_calc.separador;
    if (!ok)
        Beep();
    mostrar();
}

void frmCalc::cmdMasMenos_Click()
{
    m_calc.display = txtDisplay->Text();
    m_calc.MasMenos();
    mostrar();
}

void frmCalc::cmdClearEntry_Click()
{
    m_calc.BorrarEntrada();
    mostrar();
}

void frmCalc::cmdClear_Click()
{
    m_calc.Borrar();
    mostrar();
}

void frmCalc::cmdCopiar_Click()
{
    QClipboard* c = QGuiApplication::clipboard();
    c->clear();
    c->setText(txtDisplay->Text());
}

void frmCalc::txtDisplay_Change() { txtDisplay->setCursorPosition(txtDisplay->Text().size()); }

void frmCalc::txtDisplay_GotFocus() { txtDisplay->setCursorPosition(txtDisplay->Text().size()); }

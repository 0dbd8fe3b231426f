#include "ui/CajaConFlechas.h"

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/TextBox.h"
#include "platform/system/RuntimeError.h"

#include <algorithm>

int NumeroDeCaja(const QString& texto)
{
    int n = 0;
    for (QChar c : texto) {
        if (!c.isDigit() || c.unicode() > '9')
            break;
        n = std::min(n * 10 + (c.unicode() - '0'), 1'000'000);
    }
    return n;
}

CajaConFlechas::CajaConFlechas(TextBox* caja, ScrollBar* flechas, int minimo, int maximo)
    : m_caja(caja), m_flechas(flechas), m_minimo(minimo), m_maximo(maximo)
{
}

void CajaConFlechas::ConectarFlechas(QObject* contexto) const
{
    // The arrows do not step the spinner's own position, which an empty or
    // out-of-range box leaves behind: they step the box, and the spinner
    // follows it.
    const CajaConFlechas caja = *this;
    QObject::connect(m_flechas, &QAbstractSlider::actionTriggered, contexto, [caja](int accion) {
        int tecla = 0;
        switch (accion) {
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
            tecla = vbKeyUp;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd:
            tecla = vbKeyDown;
            break;
        default:
            return;  // a drag: the box follows the thumb
        }
        runHandler([&] {
            if (caja.Paso(tecla))
                caja.CajaCambiada();
        });
        caja.m_flechas->setSliderPosition(caja.m_flechas->value());
    });
}

void CajaConFlechas::Escribir(int n) const
{
    // The caret after the digits, as after typing them: Backspace erases the
    // last one and a typed digit goes after them.
    m_caja->setText(QString::number(n));
    m_caja->setSelStart(int(m_caja->Text().size()));
}

int CajaConFlechas::Numero() const { return NumeroDeCaja(m_caja->Text()); }

void CajaConFlechas::CajaCambiada() const
{
    // A number the spinner cannot show leaves it where it was.
    try {
        m_flechas->setValue(-Numero());
    } catch (const RuntimeError&) {
    }
}

void CajaConFlechas::FlechasCambiadas() const
{
    const int n = -m_flechas->Value();
    if (Numero() != n)
        Escribir(n);
}

bool CajaConFlechas::Paso(int keyCode) const
{
    const int n = Numero();
    if (keyCode == vbKeyUp) {
        if (n >= m_maximo)
            return false;
        Escribir(n + 1);
    } else if (keyCode == vbKeyDown) {
        if (n <= m_minimo)
            return false;
        Escribir(n - 1);
    }
    return true;
}

QString CajaConFlechas::Guardado() const
{
    const QString t = m_caja->Text();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

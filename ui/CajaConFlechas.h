#pragma once
// A number box tied to a spinner: the small vertical scroll bar beside the
// box holds the box's number negated, so that its upper arrow raises the
// number. The options window has three of them (the VAT percentage, the
// custom tax percentage and the invoice detail-line count), the sale window
// one (the quantity).
//
// The box may be empty while the user types: an empty box reads 0, the
// spinner never writes it back (erasing "10" and typing "9" gives "9"), the
// arrows and the Up and Down keys step from 0 within the box's limits, and
// its stored value is "0". A number the arrows or the keys write leaves the
// caret after its digits.
//
//   m_flechasIVA = CajaConFlechas(txtIVAPorcentaje, FSB1, 0, 99);
//   m_flechasIVA.ConectarFlechas(this);
//   void frmConfig::txtIVAPorcentaje_Change() { m_flechasIVA.CajaCambiada(); }
//   void frmConfig::FSB1_Change() { m_flechasIVA.FlechasCambiadas(); }
//   // KeyDown: if (!m_flechasIVA.Paso(keyCode)) return; ... ; m_flechasIVA.CajaCambiada();
#include <QString>

class QObject;
class ScrollBar;
class TextBox;

// The number a number box holds: the value of its text's leading digits, 0
// when there are none (an empty box reads 0).
int NumeroDeCaja(const QString& texto);

class CajaConFlechas {
public:
    CajaConFlechas() = default;
    // The number runs from `minimo` to `maximo`; the spinner's range is that
    // range negated.
    CajaConFlechas(TextBox* caja, ScrollBar* flechas, int minimo, int maximo);

    // A click on the spinner's arrows steps the box as the Up and Down keys do.
    void ConectarFlechas(QObject* contexto) const;

    int Numero() const;
    // The box changed: the spinner shows its number when it can.
    void CajaCambiada() const;
    // The spinner changed: the box shows the spinner's number, unless it
    // already reads that number (an empty box that reads 0 stays empty).
    void FlechasCambiadas() const;
    // Up (key code 38) raises the number and Down (40) lowers it by one,
    // within the range; false when the step is refused at a bound (the box
    // and the spinner are left alone). Other keys: true, nothing changed.
    bool Paso(int keyCode) const;
    // What is stored for the box: its text, "0" when it is empty.
    QString Guardado() const;

private:
    void Escribir(int n) const;
    TextBox* m_caja = nullptr;
    ScrollBar* m_flechas = nullptr;
    int m_minimo = 0;
    int m_maximo = 0;
};

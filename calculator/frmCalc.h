#pragma once
// The calculator: a small four-function chain calculator that stays above
// every other window. The main window's calculator command shows it and
// closes it; F5 in it closes it too. Keys typed while it is active work its
// buttons and never reach the display.
#include <optional>

#include "platform/forms/Form.h"
#include "core/Calculadora.h"

class BotonOrv;
class Frame;
class TextBox;

class frmCalc : public Form, public DefaultInstance<frmCalc> {
    Q_OBJECT
public:
    frmCalc();

    Frame* frCalc = nullptr;
    TextBox* txtDisplay = nullptr;
    BotonOrv* cmdNumero[10] = {};
    BotonOrv* cmdOperador[5] = {};   // 1 to 4
    BotonOrv* cmdEquals = nullptr;
    BotonOrv* cmdDecimal = nullptr;
    BotonOrv* cmdMasMenos = nullptr;
    BotonOrv* cmdClearEntry = nullptr;
    BotonOrv* cmdClear = nullptr;
    BotonOrv* cmdCopiar = nullptr;

    // The running result, the pending operator and the new-number flag.
    double Acumulado() const { return m_calc.Acumulado; }
    int Operador() const { return m_calc.Operador_; }
    bool NuevoNumero() const { return m_calc.NuevoNumero; }

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void Form_KeyUp(int& keyCode, int shift) override;

    void cmdNumero_Click(int index);
    void cmdOperador_Click(int index);
    void cmdEquals_Click();
    void cmdDecimal_Click();
    void cmdMasMenos_Click();
    void cmdClearEntry_Click();
    void cmdClear_Click();
    void cmdCopiar_Click();
    void txtDisplay_KeyUp(int& keyCode, int shift);
    void txtDisplay_Change();
    void txtDisplay_GotFocus();

protected:
    bool event(QEvent* e) override;

private:
    void BorrarDigito();
    void mostrar();   // the display box shows the calculator's display
    Calculadora m_calc;
    // Where the main window's right edge was at load, until the calculator's
    // frame is known and its own right edge can be put there.
    std::optional<int> m_bordeDerecho;
};

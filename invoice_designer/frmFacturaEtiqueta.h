#pragma once
// "Insertar etiqueta de texto": puts a piece of free text on the invoice
// layout. It takes the lowest-numbered hidden custom label of the designer,
// gives it the text, width, alignment and styles entered, shows it and closes.
#include "button/BotonOrv.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"

class frmFactura;

class frmFacturaEtiqueta : public Form {
    Q_OBJECT
public:
    explicit frmFacturaEtiqueta(frmFactura& designer);

    Frame* frEtiqueta = nullptr;
    Label* lblTexto = nullptr;
    TextBox* txtTexto = nullptr;
    BotonOrv* cmdAgregarEtiqueta = nullptr;
    Label* lblSize = nullptr;
    TextBox* txtSize = nullptr;
    Label* lblPixels = nullptr;
    Frame* frAlineacion = nullptr;
    OptionButton* optIzq = nullptr;
    OptionButton* optCen = nullptr;
    OptionButton* optDer = nullptr;
    CheckBox* chkNegrita = nullptr;
    CheckBox* chkItalica = nullptr;
    CheckBox* chkTachado = nullptr;
    CheckBox* chkSubrayado = nullptr;

    void Form_KeyDown(int& keyCode, int shift) override;
    void cmdAgregarEtiqueta_Click();
    void chkNegrita_Click();
    void chkItalica_Click();
    void chkTachado_Click();
    void chkSubrayado_Click();
    void optIzq_Click();
    void optCen_Click();
    void optDer_Click();
    void txtSize_KeyPress(int& keyAscii);
    void txtTexto_KeyPress(int& keyAscii);

private:
    void estiloTexto(void (QFont::*set)(bool), bool on);
    frmFactura& m_designer;
};

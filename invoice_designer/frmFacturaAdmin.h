#pragma once
// "Administrar campos": which of the 20 invoice fields and whether the logo
// appear on the layout. Every change is applied to the designer at once.
#include <QListWidget>

#include "button/BotonOrv.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"

class frmFactura;

class frmFacturaAdmin : public Form {
    Q_OBJECT
public:
    explicit frmFacturaAdmin(frmFactura& designer);

    Frame* frAdmin = nullptr;
    Label* lblMarcar = nullptr;
    QListWidget* lstCampos = nullptr;
    CheckBox* chkLogo = nullptr;
    BotonOrv* cmdSelTodo = nullptr;
    BotonOrv* cmdSelInvertir = nullptr;

    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void CargarCampos();
    void lstCampos_Click();
    void chkLogo_Click();
    void cmdSelTodo_Click();
    void cmdSelInvertir_Click();

    // Row i ticked.
    bool Marcado(int fila) const;
    void setMarcado(int fila, bool on);

private:
    frmFactura& m_designer;
    // While the list is being filled its changes apply nothing.
    bool m_llenando = false;
};

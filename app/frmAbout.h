#pragma once
// The about box: the maker's logo, the legal notice and two links (web
// address and e-mail) that turn red under the mouse and open in the
// desktop's browser or mail program. Modal over the main window; Esc or
// the close box closes it.
#include "platform/forms/Form.h"

class Image;
class Label;

class frmAbout : public Form, public DefaultInstance<frmAbout> {
    Q_OBJECT
public:
    frmAbout();

    Label* lblWeb = nullptr;
    Label* lblMail = nullptr;
    Label* lblAdvertencia = nullptr;
    Image* Image1 = nullptr;

    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_MouseMove(int button, int shift, int x, int y) override;
    void Image1_MouseMove(int button, int shift, int x, int y);
    void lblAdvertencia_MouseMove(int button, int shift, int x, int y);
    void lblMail_MouseMove(int button, int shift, int x, int y);
    void lblWeb_MouseMove(int button, int shift, int x, int y);
    void lblMail_MouseDown(int button, int shift, int x, int y);
    void lblWeb_MouseDown(int button, int shift, int x, int y);
    void lblMail_Click();
    void lblWeb_Click();

    // The left button went down on a link and its click has not come yet.
    bool Presionado() const { return m_presionado; }

    // The maker's logo, 333 x 128 pixels (drawn by the program).
    static QPixmap Logo();

private:
    void colores(bool webEncima, bool mailEncima);
    bool m_presionado = false;
};

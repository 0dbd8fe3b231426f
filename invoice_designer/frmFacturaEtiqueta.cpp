/*
 * Runs the label dialog. The constructor lays out and wires the controls, the key handlers filter
 * what reaches the two boxes, and the style and alignment handlers restyle txtTexto so it previews
 * the label. cmdAgregarEtiqueta_Click checks the text, then the width, then looks for a free slot;
 * each refusal but the last keeps the dialog open with focus on the box at fault. On success it
 * fills the designer's first hidden custom label, shows it through MostrarItem and AlFrente, and
 * unloads. Only texto, alineacion, the styles, width and visible are written, so a reused slot
 * keeps the left and top it had.
 */
#include "invoice_designer/frmFacturaEtiqueta.h"

#include "invoice_designer/frmFactura.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Numbers.h"
#include "platform/system/Windows1252.h"
#include "ui/Controles.h"

namespace {
// The layout file is written in the Windows code page, which lacks most of
// the world's letters: one it lacks would be saved as "?".
const QString kNoCabeEnElArchivo = QStringLiteral("el archivo del diseño de factura no puede guardar ese carácter");
}  // namespace

frmFacturaEtiqueta::frmFacturaEtiqueta(frmFactura& designer) : m_designer(designer)
{
    setCaption(QStringLiteral("Insertar etiqueta de texto"));
    // Form_KeyDown's handling of Escape and Enter relies on key preview being on.
    setKeyPreview(true);
    setClientSize(6255, 2715);
    // Locks the window at the size the client size just gave it, so it cannot be resized.
    setFixedSize(size());

    frEtiqueta = Crear<Frame>(this, "frEtiqueta", 90, 30, 6075, 2595);
    lblTexto = Etiqueta(frEtiqueta, "lblTexto", QStringLiteral("&Texto"), 180, 240, 900, 240);
    txtTexto = Caja(frEtiqueta, "txtTexto", 180, 480, 4200);
    // Also cuts a long paste to 100 characters.
    txtTexto->setMaxLength(100);
    cmdAgregarEtiqueta = Boton(frEtiqueta, "cmdAgregarEtiqueta", QStringLiteral("Agregar"), 4560, 480, 1335, 315);
    lblSize = Etiqueta(frEtiqueta, "lblSize", QStringLiteral("&Tamaño horizontal de la etiqueta"), 180, 975, 2640, 240);
    txtSize = Caja(frEtiqueta, "txtSize", 2880, 930, 600);
    // Three digits allow up to 999, so a width above the maximum can still be typed; it is refused
    // only when the label is added.
    txtSize->setMaxLength(3);
    // Left unchanged, this width is stored as 75 × 15 = 1125.
    txtSize->setText(QStringLiteral("75"));
    lblPixels = Etiqueta(frEtiqueta, "lblPixels", QStringLiteral("pixels."), 3570, 975, 700, 240);

    frAlineacion = CrearConTexto<Frame>(frEtiqueta, "frAlineacion", QStringLiteral("Alineación"), 180, 1380, 2760, 1035);
    optIzq = CrearConTexto<OptionButton>(frAlineacion, "optIzq", QStringLiteral("&Izquierda"), 150, 270, 1300, 255);
    // Left is preselected, so a label added without touching the options stores alineacion 0.
    optIzq->setValue(true);
    optCen = CrearConTexto<OptionButton>(frAlineacion, "optCen", QStringLiteral("&Centrar"), 150, 615, 1300, 255);
    optDer = CrearConTexto<OptionButton>(frAlineacion, "optDer", QStringLiteral("&Derecha"), 1500, 270, 1200, 255);

    chkNegrita = CrearConTexto<CheckBox>(frEtiqueta, "chkNegrita", QStringLiteral("&Negrita"), 3240, 1440, 1300, 255);
    chkItalica = CrearConTexto<CheckBox>(frEtiqueta, "chkItalica", QStringLiteral("C&ursiva"), 3240, 1800, 1300, 255);
    chkTachado = CrearConTexto<CheckBox>(frEtiqueta, "chkTachado", QStringLiteral("&Tachado"), 4560, 1440, 1300, 255);
    chkSubrayado = CrearConTexto<CheckBox>(frEtiqueta, "chkSubrayado", QStringLiteral("&Subrayado"), 4560, 1800, 1300, 255);

    // Enter on the listed boxes, options and check boxes follows this order too, since
    // Form_KeyDown turns it into a Tab.
    OrdenDeTabulacion({txtTexto, cmdAgregarEtiqueta, txtSize, optIzq, optCen, optDer, chkNegrita, chkItalica, chkTachado,
                       chkSubrayado});

    Conectar(cmdAgregarEtiqueta, &BotonOrv::Click, this, [this] { cmdAgregarEtiqueta_Click(); });
    Conectar(chkNegrita, &CheckBox::Click, this, [this] { chkNegrita_Click(); });
    Conectar(chkItalica, &CheckBox::Click, this, [this] { chkItalica_Click(); });
    Conectar(chkTachado, &CheckBox::Click, this, [this] { chkTachado_Click(); });
    Conectar(chkSubrayado, &CheckBox::Click, this, [this] { chkSubrayado_Click(); });
    Conectar(optIzq, &OptionButton::Click, this, [this] { optIzq_Click(); });
    Conectar(optCen, &OptionButton::Click, this, [this] { optCen_Click(); });
    Conectar(optDer, &OptionButton::Click, this, [this] { optDer_Click(); });
    // The key-press handlers take the key by reference: setting it to 0 swallows it.
    Conectar(txtSize, &TextBox::KeyPress, this, [this](int& k) { txtSize_KeyPress(k); });
    Conectar(txtTexto, &TextBox::KeyPress, this, [this](int& k) { txtTexto_KeyPress(k); });
}

void frmFacturaEtiqueta::Form_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode == vbKeyEscape) {
        // Zeroing the code consumes Escape before the dialog unloads.
        keyCode = 0;
        Unload();
        return;
    }
    // Enter moves on, as Tab does, from the boxes, the options and the check boxes.
    if (keyCode == vbKeyReturn) {
        QWidget* f = ActiveControl();
        // cmdAgregarEtiqueta is not in this list, so Enter on the button is not turned into a Tab.
        const QWidget* conEnter[] = {txtTexto, txtSize, optIzq, optCen, optDer,
                                     chkNegrita, chkItalica, chkTachado, chkSubrayado};
        for (const QWidget* w : conEnter) {
            if (f == w) {
                keyCode = 0;
                SendTab();
                return;
            }
        }
    }
}

void frmFacturaEtiqueta::txtSize_KeyPress(int& keyAscii)
{
    // Only digits and backspace get through. setText or a paste bypasses this filter, so
    // cmdAgregarEtiqueta_Click still parses the box with Val.
    if ((keyAscii < '0' || keyAscii > '9') && keyAscii != vbKeyBack)
        keyAscii = 0;
}

void frmFacturaEtiqueta::txtTexto_KeyPress(int& keyAscii)
{
    // Swallowed so Enter adds nothing to the one-line text.
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
    } else if (keyAscii >= ' ' && !outsideWindows1252(QChar(char16_t(keyAscii))).isEmpty()) {
        // Characters below space, such as backspace, pass unchecked; a printable one the Windows
        // code page lacks is dropped and the box shows why.
        keyAscii = 0;
        txtTexto->RefuseBecause(kNoCabeEnElArchivo);
    }
}

void frmFacturaEtiqueta::estiloTexto(void (QFont::*set)(bool), bool on)
{
    // Works on a copy of the current font and sets it back, so each check box changes only its own
    // attribute and keeps those set by the others. The qualified call reaches QWidget::setFont
    // even if TextBox declares a setFont of its own.
    QFont f = txtTexto->font();
    (f.*set)(on);
    txtTexto->QWidget::setFont(f);
}

void frmFacturaEtiqueta::chkNegrita_Click() { estiloTexto(&QFont::setBold, chkNegrita->Value() == vbChecked); }
void frmFacturaEtiqueta::chkItalica_Click() { estiloTexto(&QFont::setItalic, chkItalica->Value() == vbChecked); }
void frmFacturaEtiqueta::chkTachado_Click() { estiloTexto(&QFont::setStrikeOut, chkTachado->Value() == vbChecked); }
void frmFacturaEtiqueta::chkSubrayado_Click() { estiloTexto(&QFont::setUnderline, chkSubrayado->Value() == vbChecked); }
// The codes 0, 2 and 1 for left, centre and right are the same ones cmdAgregarEtiqueta_Click
// stores in alineacion.
void frmFacturaEtiqueta::optIzq_Click() { txtTexto->setAlignment(0); }
void frmFacturaEtiqueta::optCen_Click() { txtTexto->setAlignment(2); }
void frmFacturaEtiqueta::optDer_Click() { txtTexto->setAlignment(1); }

void frmFacturaEtiqueta::cmdAgregarEtiqueta_Click()
{
    // The trimmed text is written back, so "  Gracias por su compra  " is checked and stored as
    // "Gracias por su compra", and a text of spaces only becomes empty.
    txtTexto->setText(txtTexto->Text().trimmed());
    if (txtTexto->Text().isEmpty()) {
        MsgBox(QStringLiteral("Debe ingresar el contenido de la etiqueta."), vbInformation);
        txtTexto->SetFocus();
        return;
    }
    // The layout file separates its items with commas: a comma in a label
    // would break every item after it.
    if (txtTexto->Text().contains(u',')) {
        MsgBox(QStringLiteral("La etiqueta no puede contener comas."), vbInformation);
        txtTexto->SetFocus();
        return;
    }
    // Checked again because setText or a paste can fill the box without passing txtTexto_KeyPress;
    // fuera holds the unfit characters and goes into the message.
    const QString fuera = outsideWindows1252(txtTexto->Text());
    if (!fuera.isEmpty()) {
        MsgBox(QStringLiteral("La etiqueta no puede contener «%1»: %2.").arg(fuera, kNoCabeEnElArchivo), vbInformation);
        txtTexto->SetFocus();
        return;
    }
    // An empty box gives 0, which fails the minimum below; "601" fails the maximum, while "600"
    // and "10" both pass.
    const double ancho = Val(txtSize->Text());
    if (ancho > kAnchoPersMaximoPx) {
        MsgBox(QStringLiteral("El tamaño máximo de la etiqueta es de 600 pixels."), vbInformation);
        txtSize->SetFocus();
        return;
    }
    if (ancho < kAnchoPersMinimoPx) {
        MsgBox(QStringLiteral("El tañamo mínimo de la etiqueta es de 10 pixels."), vbInformation);
        txtSize->SetFocus();
        return;
    }
    // Takes the lowest index whose label is hidden; the libre < 0 test stops the loop at the first
    // one. With slots 0 to 2 shown and 3 hidden, libre is 3.
    int libre = -1;
    for (int k = 0; k < kEtiquetasPers && libre < 0; ++k)
        if (!m_designer.Diseno.pers[k].visible)
            libre = k;
    if (libre < 0) {
        MsgBox(QStringLiteral("No hay etiquetas disponibles."), vbInformation);
        // With no free slot the dialog closes, unlike the other refusals, which keep it open.
        Unload();
        return;
    }
    EtiquetaPers& e = m_designer.Diseno.pers[libre];
    e.texto = txtTexto->Text();
    e.alineacion = optIzq->Value() ? 0 : optCen->Value() ? 2 : 1;
    e.negrita = chkNegrita->Value() == vbChecked;
    e.cursiva = chkItalica->Value() == vbChecked;
    e.tachado = chkTachado->Value() == vbChecked;
    e.subrayado = chkSubrayado->Value() == vbChecked;
    // Pixels to twips at 15 per pixel, whole pixels only: 200 gives 3000, 75 gives 1125.
    e.width = std::floor(ancho) * 15;
    e.visible = true;
    // Custom labels follow kPrimerPers in the designer's item numbering, so slot 3 is item
    // kPrimerPers + 3.
    const int item = frmFactura::kPrimerPers + libre;
    m_designer.MostrarItem(item);
    m_designer.AlFrente(item);
    Unload();
}

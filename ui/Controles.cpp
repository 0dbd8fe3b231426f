/*
 * Helpers that build a window's controls in twips and set up its dialog frame and tab order. Each
 * builder creates a control through Crear, styles it and returns it for the window to keep.
 * BandaTitulo builds on Etiqueta, and the TextBox overload of FormatearImporte hands the work to
 * the text overload.
 */
#include "ui/Controles.h"

#include "button/BotonOrv.h"
#include "data/Importe.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"

Label* Etiqueta(QWidget* padre, const char* nombre, const QString& caption, int left, int top, int width,
                int height, bool negrita)
{
    auto* l = Crear<Label>(padre, nombre, left, top, width, height);
    l->setCaption(caption);
    l->setBackStyle(0);
    if (negrita)
        l->setFontBold(true);
    return l;
}

TextBox* Caja(QWidget* padre, const char* nombre, int left, int top, int width, int height)
{
    auto* t = Crear<TextBox>(padre, nombre, left, top, width, height);
    t->setEntryColors(true);
    return t;
}

BotonOrv* Boton(QWidget* padre, const char* nombre, const QString& caption, int left, int top, int width, int height)
{
    return BotonOrv::Create(padre, caption, left, top, width, height, QString::fromLatin1(nombre));
}

std::tuple<PictureBox*, PictureBox*, Label*> BandaTitulo(QWidget* padre, int left, int top, int width,
                                                         int anchoInterior, int anchoEtiqueta)
{
    // One colour is shared by both picture boxes so the inner box blends into the band; the inner
    // box sits 30 twips in and 15 down, 255 high inside the 315-high band.
    const QColor banda(0xE1, 0xE4, 0xCF);
    auto* cool = Crear<PictureBox>(padre, "CoolTitulo", left, top, width, 315);
    cool->setBorderStyle(1);
    cool->setBackColor(banda);
    auto* pic = Crear<PictureBox>(cool, "picTitulo", 30, 15, anchoInterior, 255);
    pic->setBorderStyle(0);
    pic->setBackColor(banda);
    // The caption starts empty because the window sets it later; the height falls to Etiqueta's
    // default of 255.
    Label* lbl = Etiqueta(pic, "lblTitulo", QString(), 60, 15, anchoEtiqueta);
    lbl->setFont(QStringLiteral("Arial"), 9.75, true);
    return {cool, pic, lbl};
}

void DialogoFijo(Form& ventana, const QString& caption, int ancho, int alto)
{
    ventana.setKeyPreview(true);
    ventana.setFont(QStringLiteral("Tahoma"), 8.25);
    ventana.setCaption(caption);
    ventana.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    ventana.setClientSize(ancho, alto);
    // Fixing the size after setClientSize locks in the whole window, frame included, so the dialog
    // cannot be resized.
    ventana.setFixedSize(ventana.size());
}

void OrdenDeTabulacion(std::initializer_list<QWidget*> orden)
{
    // Each control is paired with the one before it: for {a, b, c} the calls are setTabOrder(a, b)
    // and then (b, c); a list of one control or none sets nothing.
    QWidget* anterior = nullptr;
    for (QWidget* w : orden) {
        if (anterior)
            QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}

void FormatearImporte(TextBox& caja, bool conMoneda)
{
    caja.setText(FormatearImporte(caja.Text(), conMoneda));
}

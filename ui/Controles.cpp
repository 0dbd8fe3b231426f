#include "ui/Controles.h"

#include "button/BotonOrv.h"
#include "platform/forms/Label.h"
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

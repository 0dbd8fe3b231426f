#include "ui/PanelBusqueda.h"

#include "button/BotonOrv.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "ui/BuscarSiguiente.h"
#include "ui/Controles.h"

namespace {
constexpr int kAncho = 4695;
}

PanelBusqueda PanelBusqueda::Crear(QWidget* ventana, Frame* zonaInferior, const Diseno& d)
{
    PanelBusqueda p;
    p.zonaInferior = zonaInferior;
    p.picBuscarClientes = ::Crear<PictureBox>(ventana, "picBuscarClientes", d.lugar.left, d.lugar.top, kAncho, d.alto);
    p.picBuscarClientes->setBorderStyle(0);
    p.Shape3 = ::Crear<Shape>(p.picBuscarClientes, "Shape3", 0, 0, kAncho, d.alto);
    p.Shape4 = ::Crear<Shape>(p.picBuscarClientes, "Shape4", 30, 30, kAncho - 60, d.alto - 60);
    p.Shape4->setBorderColor(QColor(0x80, 0x80, 0x80));
    p.lblArtBuscar = Etiqueta(p.picBuscarClientes, "lblArtBuscar", QStringLiteral("Texto de &búsqueda"),
                              d.etiqueta.left, d.etiqueta.top, 2400);
    p.txtArtBuscar = ::Caja(p.picBuscarClientes, "txtArtBuscar", d.texto.left, d.texto.top, d.texto.width, 285);
    p.txtArtBuscar->setBackColor(QColor(255, 255, 255));
    p.lblArtBuscar->setBuddyControl(p.txtArtBuscar);
    p.frBuscarPor = ::Crear<Frame>(p.picBuscarClientes, "frBuscarPor", d.marco.left, d.marco.top, d.marco.width,
                                   d.marco.height);
    p.frBuscarPor->setCaption(QStringLiteral("Buscar por"));
    for (size_t i = 0; i < d.criterios.size(); ++i) {
        const Criterio& c = d.criterios[i];
        CheckBox* chk = ::Crear<CheckBox>(p.frBuscarPor, nullptr, c.left, c.top, c.width, 255);
        chk->setObjectName(QStringLiteral("chkBuscarPor%1").arg(i));
        chk->setCaption(QString::fromUtf8(c.caption));
        chk->setValue(i == 0 ? vbChecked : vbUnchecked);
        p.chkBuscarPor.push_back(chk);
    }
    p.cmdBuscarArt = Boton(p.picBuscarClientes, "cmdBuscarArt", QStringLiteral("Buscar"), d.buscar.left, d.buscar.top);
    p.cmdCancelarArt =
        Boton(p.picBuscarClientes, "cmdCancelarArt", QStringLiteral("Cerrar"), d.cerrar.left, d.cerrar.top);
    p.picBuscarClientes->setVisible(false);
    return p;
}

void PanelBusqueda::Conectar(QObject* contexto, long long& PosBusqueda, std::function<void()> buscar,
                             std::function<void()> cerrar, std::function<void(int)> criterio) const
{
    ReiniciarAlCambiar(*txtArtBuscar, PosBusqueda);
    ::Conectar(cmdBuscarArt, &BotonOrv::Click, contexto, [buscar] { buscar(); });
    ::Conectar(cmdCancelarArt, &BotonOrv::Click, contexto, [cerrar] { cerrar(); });
    ::Conectar(txtArtBuscar, &TextBox::KeyDown, contexto, [buscar](int& k, int) {
        if (k == vbKeyReturn)
            buscar();
    });
    QObject::connect(txtArtBuscar, &TextBox::KeyPress, contexto, [](int& a) {
        if (a == vbKeyReturn)
            a = 0;
    });
    for (size_t i = 0; i < chkBuscarPor.size(); ++i)
        ::Conectar(chkBuscarPor[i], &CheckBox::Click, contexto, [criterio, i] { criterio(int(i)); });
}

void PanelBusqueda::Abrir() const
{
    txtArtBuscar->setText(QString());
    picBuscarClientes->setVisible(true);
    picBuscarClientes->raise();
    zonaInferior->setEnabled(false);
    txtArtBuscar->SetFocus();
}

void PanelBusqueda::Cerrar() const
{
    zonaInferior->setEnabled(true);
    picBuscarClientes->setVisible(false);
}

void PanelBusqueda::CriterioElegido() const
{
    if (picBuscarClientes->Visible())
        txtArtBuscar->SetFocus();
}

ListItem* PanelBusqueda::Buscar(ListView& lista, long long& PosBusqueda) const
{
    OpcionesBusqueda op;
    for (size_t i = 0; i < chkBuscarPor.size(); ++i)
        if (chkBuscarPor[i]->Value() == vbChecked)
            op.columnas.push_back(int(i));
    if (op.columnas.empty()) {
        MsgBox(QStringLiteral("Debe seleccionar al menos un criterio de búsqueda."), vbInformation);
        txtArtBuscar->SetFocus();
        return nullptr;
    }
    if (txtArtBuscar->Text().isEmpty()) {
        txtArtBuscar->SetFocus();
        return nullptr;
    }
    if (ListItem* hit = BuscarSiguiente(lista, PosBusqueda, txtArtBuscar->Text(), op)) {
        txtArtBuscar->setBackColor(EntryFocusColor());
        txtArtBuscar->selectAll();
        return hit;
    }
    txtArtBuscar->SetFocus();
    return nullptr;
}

void PanelBusqueda::Colocar(int anchoVentana, int top) const
{
    const int w = picBuscarClientes->Width();
    const int h = picBuscarClientes->Height();
    picBuscarClientes->setLeft(anchoVentana / 2 - w / 2);
    picBuscarClientes->setTop(top);
    Shape3->Move(0, 0, w, h);
    Shape4->Move(30, 30, w - 60, h - 60);
}

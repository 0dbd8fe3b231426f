#include "invoice_designer/frmFacturaAdmin.h"

#include "invoice_designer/frmFactura.h"
#include "platform/forms/Keys.h"
#include "ui/Controles.h"

frmFacturaAdmin::frmFacturaAdmin(frmFactura& designer) : m_designer(designer)
{
    setCaption(QStringLiteral("Administrar campos"));
    setKeyPreview(true);
    setClientSize(4335, 5115);
    setFixedSize(size());

    frAdmin = Crear<Frame>(this, "frAdmin", 90, 30, 4155, 4995);
    lblMarcar = Etiqueta(frAdmin, "lblMarcar", QStringLiteral("Marque los campos que serán incluidos en la impresión."),
                         180, 180, 3800, 420);
    lblMarcar->setWordWrap(true);
    lstCampos = new QListWidget(frAdmin);
    lstCampos->setObjectName(QStringLiteral("lstCampos"));
    lstCampos->setGeometry(TwipsToPx(180), TwipsToPx(660), TwipsToPx(3800), TwipsToPx(3150));
    chkLogo = CrearConTexto<CheckBox>(frAdmin, "chkLogo", QStringLiteral("Logotipo de la empresa"), 180, 3930, 3800, 255);
    cmdSelTodo = Boton(frAdmin, "cmdSelTodo", QStringLiteral("Seleccionar todo"), 180, 4380, 1815, 375);
    cmdSelInvertir = Boton(frAdmin, "cmdSelInvertir", QStringLiteral("Invertir selección"), 2160, 4380, 1815, 375);
    OrdenDeTabulacion({lstCampos, chkLogo, cmdSelTodo, cmdSelInvertir});

    Conectar(lstCampos, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { lstCampos_Click(); });
    Conectar(chkLogo, &CheckBox::Click, this, [this] { chkLogo_Click(); });
    Conectar(cmdSelTodo, &BotonOrv::Click, this, [this] { cmdSelTodo_Click(); });
    Conectar(cmdSelInvertir, &BotonOrv::Click, this, [this] { cmdSelInvertir_Click(); });
}

void frmFacturaAdmin::Form_Load()
{
    {
        QSignalBlocker quieto(chkLogo);
        chkLogo->setValue(m_designer.Diseno.logo.visible ? vbChecked : vbUnchecked);
    }
    CargarCampos();
    lstCampos->setCurrentRow(0);
    lstCampos->setFocus(Qt::OtherFocusReason);
}

void frmFacturaAdmin::Form_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode == vbKeyEscape) {
        keyCode = 0;
        Unload();
    }
}

void frmFacturaAdmin::CargarCampos()
{
    m_llenando = true;
    lstCampos->clear();
    for (const CampoFactura& c : CamposFactura()) {
        auto* item = new QListWidgetItem(c.titulo, lstCampos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (int i = 0; i < kCamposFactura; ++i)
        setMarcado(i, m_designer.Diseno.campos[i].visible);
    m_llenando = false;
}

bool frmFacturaAdmin::Marcado(int fila) const { return lstCampos->item(fila)->checkState() == Qt::Checked; }

void frmFacturaAdmin::setMarcado(int fila, bool on) { lstCampos->item(fila)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

void frmFacturaAdmin::lstCampos_Click()
{
    if (m_llenando)
        return;
    // Every row is applied, not only the one that changed.
    for (int i = 0; i < kCamposFactura; ++i) {
        if (m_designer.Diseno.campos[i].visible != Marcado(i)) {
            m_designer.Diseno.campos[i].visible = Marcado(i);
            m_designer.MostrarItem(i);
        }
    }
}

void frmFacturaAdmin::chkLogo_Click()
{
    m_designer.Diseno.logo.visible = chkLogo->Value() != vbUnchecked;
    m_designer.MostrarItem(frmFactura::kItemLogo);
}

void frmFacturaAdmin::cmdSelTodo_Click()
{
    for (int i = kCamposFactura - 1; i >= 0; --i)
        if (!Marcado(i))
            setMarcado(i, true);
}

void frmFacturaAdmin::cmdSelInvertir_Click()
{
    for (int i = kCamposFactura - 1; i >= 0; --i)
        setMarcado(i, !Marcado(i));
}

// The options window: the custom tax, the printing page, the ticket header
// panel, the designer and printer-settings hooks, and the wiring of every
// control to its handler.
#include "settings/frmConfig.h"

#include "button/BotonOrv.h"
#include "data/frmBases.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/TextArea.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/TreeView.h"
#include "platform/print/Printer.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Shell.h"
#include "settings/PaginaLista.h"
#include "core/RegistroOpciones.h"
#include "ui/AvisoImpresion.h"
#include "ui/Controles.h"
#include "ui/Impresoras.h"

#include <QKeyEvent>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <cmath>

namespace {

// Background of the custom-tax entry boxes while the tax is switched on, and of the detail-line
// box once it loses focus with a valid count.
const QColor kBlanco(255, 255, 255);
// Background of the two custom-tax entry boxes while the tax is switched off.
const QColor kGrisInactivo(192, 192, 192);

// Function-local static that holds the registered designer opener. It stays empty until
// setMostrarDisenador stores one, which is why cmdTicket_Click tests it before calling it.
MostrarDisenadorFn& mostrarDisenador()
{
    static MostrarDisenadorFn f;
    return f;
}

// Function-local static that holds the printer-settings opener. It starts as
// AbrirConfigImpresorasDelSistema, so cmdImpAgregar_Click always has a function to call.
AbrirConfigImpresorasFn& abrirConfigImpresoras()
{
    static AbrirConfigImpresorasFn f = AbrirConfigImpresorasDelSistema;
    return f;
}

// Key filter for the number boxes: only Backspace and the characters 0 to 9 pass. The KeyPress
// handlers set any other character to 0, which keeps it out of the box, Enter included.
bool soloDigitos(int a)
{
    return a == vbKeyBack || (a >= '0' && a <= '9');
}

}  // namespace

// Storing an empty function here makes "Diseñar factura" do nothing again.
void setMostrarDisenador(MostrarDisenadorFn mostrar) { mostrarDisenador() = std::move(mostrar); }

void setAbrirConfigImpresoras(AbrirConfigImpresorasFn abrir)
{
    // An empty function puts the default opener back, so the stored opener is never empty.
    abrirConfigImpresoras() = abrir ? std::move(abrir) : AbrirConfigImpresorasDelSistema;
}

bool AbrirConfigImpresorasDelSistema()
{
    // The desktop's printer tools, each a fixed program with a fixed argument
    // list, started without a shell and without waiting.
    struct Herramienta {
        const char* programa;
        QStringList argumentos;
    };
    // The tools are tried in this order. The first one found on the executable path that also
    // starts wins.
    const Herramienta herramientas[] = {
        {"system-config-printer", {}},
        {"gnome-control-center", {QStringLiteral("printers")}},
    };
    for (const Herramienta& h : herramientas) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(h.programa));
        // A tool that is found but fails to start does not end the search; the next tool is tried,
        // and then the server page.
        if (!ruta.isEmpty() && QProcess::startDetached(ruta, h.argumentos))
            return true;
    }
    // Else the print server's own page, through the desktop's opener.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    // The desktop opener's own result is returned. Finding xdg-open is only the precondition
    // checked above.
    return Shell::OpenUrl(QStringLiteral("http://localhost:631/printers/"));
}

// ---- wiring ----------------------------------------------------------------------

void frmConfig::conectarEventos()
{
    // Binds a BotonOrv click to a member handler through a member-function pointer, so each button
    // below takes one line.
    auto clic = [this](BotonOrv* b, void (frmConfig::*h)()) {
        Conectar(b, &BotonOrv::Click, this, [this, h] { (this->*h)(); });
    };
    clic(cmdCatNuevo, &frmConfig::cmdCatNuevo_Click);
    clic(cmdCatGuardar, &frmConfig::cmdCatGuardar_Click);
    clic(cmdCatEliminar, &frmConfig::cmdCatEliminar_Click);
    clic(cmdCatActualizar, &frmConfig::cmdCatActualizar_Click);
    clic(cmdCatCancelar, &frmConfig::cmdCatCancelar_Click);
    clic(cmdIVANuevo, &frmConfig::cmdIVANuevo_Click);
    clic(cmdIVAGuardar, &frmConfig::cmdIVAGuardar_Click);
    clic(cmdIVAEliminar, &frmConfig::cmdIVAEliminar_Click);
    clic(cmdIVAActualizar, &frmConfig::cmdIVAActualizar_Click);
    clic(cmdIVACancelar, &frmConfig::cmdIVACancelar_Click);
    clic(cmdVenNuevo, &frmConfig::cmdVenNuevo_Click);
    clic(cmdVenGuardar, &frmConfig::cmdVenGuardar_Click);
    clic(cmdVenEliminar, &frmConfig::cmdVenEliminar_Click);
    clic(cmdVenActualizar, &frmConfig::cmdVenActualizar_Click);
    clic(cmdVenCancelar, &frmConfig::cmdVenCancelar_Click);
    clic(cmdGuardarPersonalizado, &frmConfig::cmdGuardarPersonalizado_Click);
    clic(cmdImpActualizar, &frmConfig::cmdImpActualizar_Click);
    clic(cmdImpAgregar, &frmConfig::cmdImpAgregar_Click);
    clic(cmdTicket, &frmConfig::cmdTicket_Click);
    clic(cmdGuardarTicket, &frmConfig::cmdGuardarTicket_Click);
    clic(cmdCerrarTicket, &frmConfig::cmdCerrarTicket_Click);
    // Command1 is a CommandButton, not a BotonOrv, so it is wired outside the helper.
    Conectar(Command1, &CommandButton::Click, this, [this] { Command1_Click(); });

    // Page tree.
    Conectar(TVOpciones, &TreeView::NodeClick, this, [this](int n) { TVOpciones_NodeClick(n); });
    Conectar(TVOpciones, &TreeView::KeyDown, this, [this](int& k, int s) { TVOpciones_KeyDown(k, s); });

    // The three list pages: a click (or the keyboard) shows the selected row,
    // Delete deletes it.
    for (PaginaLista* p : {m_categorias.get(), m_iva.get(), m_vendedores.get()}) {
        // Each list comes from its page's definition. The three page objects must already exist
        // when this runs, because each one is dereferenced here.
        ListView* lv = p->definicion().lista;
        Conectar(lv, &ListView::ItemClick, this, [p](ListItem*) { p->Mostrar(); });
        // The page decides what each key does; TeclaLista gets the key code by reference.
        Conectar(lv, &ListView::KeyDown, this, [p](int& k, int) { p->TeclaLista(k); });
    }

    // Enter on KeyDown moves the focus as Tab does. With quitarEnter set, the Enter character is
    // also set to 0 on KeyPress, so the box never receives it.
    auto enterTab = [this](TextBox* t, bool quitarEnter) {
        Conectar(t, &TextBox::KeyDown, this, [this](int& k, int) {
            if (k == vbKeyReturn)
                SendTab();
        });
        if (quitarEnter)
            Conectar(t, &TextBox::KeyPress, this, [](int& a) {
                if (a == vbKeyReturn)
                    a = 0;
            });
    };
    // Digits-only filter, applied on KeyPress before the box takes the character.
    auto digitos = [this](TextBox* t) {
        Conectar(t, &TextBox::KeyPress, this, [](int& a) {
            if (!soloDigitos(a))
                a = 0;
        });
    };

    // Categories: digits only in the code; Enter in the name saves.
    digitos(txtCatCodigo);
    // quitarEnter is false here because the digit filter above already drops the Enter character,
    // which is not a digit.
    enterTab(txtCatCodigo, false);
    // In the name box, Enter saves the category instead of moving the focus on.
    Conectar(txtCatCategoria, &TextBox::KeyDown, this, [this](int& k, int) {
        if (k == vbKeyReturn)
            cmdCatGuardar_Click();
    });
    // Keeps the Enter character out of the name box after it has triggered the save.
    Conectar(txtCatCategoria, &TextBox::KeyPress, this, [](int& a) {
        if (a == vbKeyReturn)
            a = 0;
    });

    // VAT types.
    enterTab(txtIVACodigo, true);
    enterTab(txtIVATipo, true);
    digitos(txtIVAPorcentaje);
    // Key handling for this box goes to its own handler, which lets the spinner see the key first.
    Conectar(txtIVAPorcentaje, &TextBox::KeyDown, this,
            [this](int& k, int s) { txtIVAPorcentaje_KeyDown(k, s); });
    Conectar(txtIVAPorcentaje, &TextBox::Change, this, [this] { txtIVAPorcentaje_Change(); });
    Conectar(FSB1, &ScrollBar::Change, this, [this] { FSB1_Change(); });
    m_flechasIVA.ConectarFlechas(this);

    // Sellers: Enter moves on in every box but "Otros", where it starts a line.
    for (TextBox* t : {txtVenCodigo, txtVenNombre, txtVenDocumento, txtVenDireccion, txtVenTelefono, txtVenEmail})
        enterTab(t, true);

    // Custom tax.
    Conectar(chkUtilizar, &CheckBox::Click, this, [this] { chkUtilizar_Click(); });
    enterTab(txtNomImp, true);
    digitos(txtPersPorcentaje);
    Conectar(txtPersPorcentaje, &TextBox::KeyDown, this,
            [this](int& k, int s) { txtPersPorcentaje_KeyDown(k, s); });
    Conectar(txtPersPorcentaje, &TextBox::Change, this, [this] { txtPersPorcentaje_Change(); });
    Conectar(FSB2, &ScrollBar::Change, this, [this] { FSB2_Change(); });
    m_flechasPers.ConectarFlechas(this);
    // These are check boxes, not TextBoxes, so Enter is caught in eventFilter. eventFilter
    // recognises them by the "enterTab" property set here.
    for (CheckBox* c : {chkGravarSobre, chkGravarIFiscal}) {
        c->installEventFilter(this);
        c->setProperty("enterTab", true);
    }

    // Printing page.
    Conectar(LVImpTick, &ListView::ItemCheck, this, [this](ListItem* it) { LVImpTick_ItemCheck(it); });
    Conectar(LVImpTick, &ListView::ItemClick, this, [this](ListItem* it) { LVImpTick_ItemClick(it); });
    Conectar(LVImpList, &ListView::ItemCheck, this, [this](ListItem* it) { LVImpList_ItemCheck(it); });
    Conectar(LVImpList, &ListView::ItemClick, this, [this](ListItem* it) { LVImpList_ItemClick(it); });
    digitos(txtLinDetalle);
    Conectar(txtLinDetalle, &TextBox::Change, this, [this] { txtLinDetalle_Change(); });
    Conectar(txtLinDetalle, &TextBox::KeyDown, this,
            [this](int& k, int s) { txtLinDetalle_KeyDown(k, s); });
    // On focus, the box takes the entry-focus colour and selects its text. txtLinDetalle_LostFocus
    // sets the white background back.
    Conectar(txtLinDetalle, &TextBox::GotFocus, this, [this] {
        txtLinDetalle->setBackColor(EntryFocusColor());
        txtLinDetalle->selectAll();
    });
    Conectar(txtLinDetalle, &TextBox::LostFocus, this, [this] { txtLinDetalle_LostFocus(); });
    Conectar(FSBLinDetalle, &ScrollBar::Change, this, [this] { FSBLinDetalle_Change(); });
    m_flechasLineas.ConectarFlechas(this);

    // Ticket header panel.
    Toolbar* negritas[] = {tbrNegrita1, tbrNegrita2, tbrNegrita3, tbrNegrita4, tbrNegrita5};
    // Each bar passes its own line number, 1 to 5. i is captured by value, so each lambda keeps
    // its own number.
    for (int i = 0; i < 5; ++i)
        Conectar(negritas[i], &Toolbar::ButtonClick, this,
                [this, i](const QString&) { tbrNegrita_ButtonClick(i + 1); });
    Conectar(tbrTicket, &Toolbar::ButtonClick, this, [this](const QString&) { tbrTicket_ButtonClick(); });
}

bool frmConfig::eventFilter(QObject* o, QEvent* e)
{
    // Enter on the two over-VAT check boxes moves on, as Tab does.
    if (e->type() == QEvent::KeyPress && o->property("enterTab").toBool()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SendTab();
            // Returning true consumes the key, so the check box does not also handle it.
            return true;
        }
    }
    // Every other event, and every other object, goes on to Form's own filter.
    return Form::eventFilter(o, e);
}

// The cancel argument is never set, so this handler never stops the window from closing.
void frmConfig::Form_Unload(int&)
{
    // A count above 30 is never kept, also when the window closes while the
    // box still has the focus.
    if (NumeroDeCaja(txtLinDetalle->Text()) > 30)
        txtLinDetalle->setText(QStringLiteral("30"));
    // Retries a count the store refused earlier, and tells the user when it is refused again.
    avisarLineasNoGuardadas();
}

// ---- VAT percentage ----------------------------------------------------------------

void frmConfig::txtIVAPorcentaje_Change()
{
    // The box text changed, so the spinner takes its value from the box.
    m_flechasIVA.CajaCambiada();
}

void frmConfig::FSB1_Change()
{
    // The arrows moved, so the spinner updates the box from them.
    m_flechasIVA.FlechasCambiadas();
}

void frmConfig::txtIVAPorcentaje_KeyDown(int& keyCode, int)
{
    // Only a key that Paso lets through goes on: Enter then moves the focus to the save button,
    // and the spinner re-reads the box.
    if (!m_flechasIVA.Paso(keyCode))
        return;
    if (keyCode == vbKeyReturn)
        cmdIVAGuardar->SetFocus();
    m_flechasIVA.CajaCambiada();
}

// ---- custom tax ------------------------------------------------------------------

void frmConfig::activarImpuesto(bool activo)
{
    // All seven controls of the tax block follow the switch. chkUtilizar itself stays enabled, so
    // the tax can be switched on again.
    for (QWidget* w : std::initializer_list<QWidget*>{lblNomPers, txtNomImp, lblPersPorcentaje, txtPersPorcentaje,
                                                       FSB2, chkGravarSobre, chkGravarIFiscal})
        w->setEnabled(activo);
    txtNomImp->setBackColor(activo ? kBlanco : kGrisInactivo);
    txtPersPorcentaje->setBackColor(activo ? kBlanco : kGrisInactivo);
}

void frmConfig::MostrarImpuesto()
{
    frmBases& b = frmBases::instance();
    // Any stored value other than "Si" counts as unused. The boxes then keep whatever text they
    // had and are only disabled.
    if (b.camImpUtilizar.Text() != QLatin1String("Si")) {
        {
            // Blocks chkUtilizar's signals while its value is set, so chkUtilizar_Click is not
            // triggered from here; activarImpuesto is called directly instead.
            const QSignalBlocker bloqueo(chkUtilizar);
            chkUtilizar->setValue(vbUnchecked);
        }
        activarImpuesto(false);
        return;
    }
    {
        const QSignalBlocker bloqueo(chkUtilizar);
        chkUtilizar->setValue(vbChecked);
    }
    activarImpuesto(true);
    chkGravarSobre->setValue(b.camImpSobreIVA.Text() == QLatin1String("Si") ? vbChecked : vbUnchecked);
    txtNomImp->setText(b.camImpNombre.Text());
    txtPersPorcentaje->setText(b.camImpPorcentaje.Text());
    // After the percentage text comes from the store, the spinner re-reads the box so the two
    // agree.
    m_flechasPers.CajaCambiada();
    chkGravarIFiscal->setValue(b.camImpExisteIFiscal.Text() == QLatin1String("Si") ? vbChecked : vbUnchecked);
}

void frmConfig::chkUtilizar_Click()
{
    // Only enables or disables the block. Nothing is stored until cmdGuardarPersonalizado_Click
    // runs.
    activarImpuesto(chkUtilizar->Value() == vbChecked);
}

void frmConfig::cmdGuardarPersonalizado_Click()
{
    const bool usar = chkUtilizar->Value() == vbChecked;
    // A name is required only when the tax is used. Switching the tax off with an empty name still
    // saves.
    if (usar && txtNomImp->Text().isEmpty()) {
        MsgBox(QStringLiteral("Debe ingresar un nombre para el impuesto personalizado."), vbInformation);
        txtNomImp->SetFocus();
        return;
    }
    // The five values are one act: stored together or not at all.
    ImpuestoPersonalizado i;
    i.usar = usar;
    i.nombre = txtNomImp->Text();
    // The percentage comes from the spinner's stored value, not from the raw text of the box.
    i.porcentaje = m_flechasPers.Guardado();
    i.sobreIva = chkGravarSobre->Value() == vbChecked;
    i.existeIFiscal = chkGravarIFiscal->Value() == vbChecked;
    // Failure comes back as a Resultado, not as an exception. Its message is built around the
    // phrase passed to Texto.
    const Resultado r = GuardarImpuesto(i);
    if (!r.Guardado())
        MsgBox(r.Texto(QStringLiteral("se guardó el impuesto personalizado")), vbCritical);
}

void frmConfig::txtPersPorcentaje_Change()
{
    m_flechasPers.CajaCambiada();
}

void frmConfig::FSB2_Change()
{
    m_flechasPers.FlechasCambiadas();
}

void frmConfig::txtPersPorcentaje_KeyDown(int& keyCode, int)
{
    if (!m_flechasPers.Paso(keyCode))
        return;
    // Here Enter moves the focus on as Tab does, whereas the VAT box sends it to its save button.
    if (keyCode == vbKeyReturn)
        SendTab();
    m_flechasPers.CajaCambiada();
}

// ---- printing page -------------------------------------------------------------------

void frmConfig::CargarImpresoras()
{
    ::CargarImpresoras(*LVImpTick, *LVImpList);
    // (a list the print server has not given yet is not a list of none)
    QString espera;
    // The labels get one of three endings. When the server gave no answer and no printers are
    // known, the cause is shown. When printers are merely not known yet, a waiting note is shown.
    // Otherwise there is no ending.
    if (ListaSinRespuesta() && !PrintersKnown())
        espera = QStringLiteral(" (%1)").arg(ServidorSinRespuesta().Cause());
    else if (!PrintersKnown())
        espera = QStringLiteral(" (el servidor de impresión aún no respondió)");
    lblImpTick->setCaption(QStringLiteral("Impresora para facturas") + espera);
    lblImpList->setCaption(QStringLiteral("Impresora para listados") + espera);
}

void frmConfig::elegirImpresora(ListView* lista, ListItem* item, bool porCasilla)
{
    // Only one printer stays checked in each list: every item is unchecked first, and then the
    // chosen one is checked.
    DesmarcarImpresoras(*lista);
    // A check-box change picks the item itself; a click picks the list's current selection. With
    // no selection, every item stays unchecked and nothing is stored.
    ListItem* elegido = porCasilla ? item : lista->SelectedItem();
    if (!elegido)
        return;
    elegido->setChecked(true);
    lista->setSelectedItem(elegido);
    // Each choice is stored at once, to the store that matches the list it was made in.
    if (lista == LVImpTick)
        GuardarImpresoraTicket(*LVImpTick);
    else
        GuardarImpresoraListados(*LVImpList);
}

void frmConfig::LVImpTick_ItemCheck(ListItem* item) { elegirImpresora(LVImpTick, item, true); }
void frmConfig::LVImpTick_ItemClick(ListItem* item) { elegirImpresora(LVImpTick, item, false); }
void frmConfig::LVImpList_ItemCheck(ListItem* item) { elegirImpresora(LVImpList, item, true); }
void frmConfig::LVImpList_ItemClick(ListItem* item) { elegirImpresora(LVImpList, item, false); }

void frmConfig::cmdImpActualizar_Click()
{
    // the print server is asked again only here: the lists show what it says now
    if (!RefreshPrinters())
        MsgBox(QStringLiteral("La lista de impresoras no se actualizó: %1.").arg(ServidorSinRespuesta().Cause()),
               vbInformation);
    // The lists are reloaded even when the refresh failed, so they show what is known now.
    CargarImpresoras();
}

void frmConfig::cmdImpAgregar_Click()
{
    // A false result from the registered opener means no tool could be opened.
    if (!abrirConfigImpresoras()())
        MsgBox(QStringLiteral("No se encontró ninguna herramienta para configurar las impresoras del sistema."),
               vbInformation);
}

void frmConfig::cmdTicket_Click()
{
    // With no designer registered, the button does nothing.
    if (mostrarDisenador())
        mostrarDisenador()(this);
}

void frmConfig::txtLinDetalle_Change()
{
    m_flechasLineas.CajaCambiada();
    // Every change is stored at once. A refusal is only kept in m_lineas; avisarLineasNoGuardadas
    // tells the user later.
    guardarLineas();
}

// Stores the box's count; a refusal is remembered, not told at every keystroke.
bool frmConfig::guardarLineas()
{
    try {
        // The store reports a refusal by throwing RuntimeError, which the catch below turns into a
        // Resultado.
        frmBases::instance().camFacCantLineas.setText(QString::number(m_flechasLineas.Numero()));
        // A default Resultado counts as stored, which clears any refusal remembered earlier.
        m_lineas = Resultado();
    } catch (const RuntimeError& e) {
        m_lineas = Resultado::De(e);
    }
    return m_lineas.Guardado();
}

// When the last change of the count was refused, it is stored again; when the
// store still refuses it, the user is told why (once each time the box is left).
void frmConfig::avisarLineasNoGuardadas()
{
    // Nothing happens when the last store succeeded. Otherwise the store is tried once more, and
    // only a second refusal is shown, with that retry's reason.
    if (!m_lineas.Guardado() && !guardarLineas())
        MsgBox(m_lineas.Texto(QStringLiteral("se guardó la cantidad de líneas de detalle")), vbCritical);
}

void frmConfig::FSBLinDetalle_Change()
{
    m_flechasLineas.FlechasCambiadas();
}

void frmConfig::txtLinDetalle_KeyDown(int& keyCode, int)
{
    if (!m_flechasLineas.Paso(keyCode))
        return;
    if (keyCode == vbKeyReturn)
        SendTab();
    m_flechasLineas.CajaCambiada();
}

void frmConfig::txtLinDetalle_LostFocus()
{
    // A count above 30 is announced, set back to 30, and the focus stays in the box. The return
    // skips both the white background and the retry of a refused store.
    if (NumeroDeCaja(txtLinDetalle->Text()) > 30) {
        MsgBox(QStringLiteral("La cantidad de lineas de detalle debe ser menor o igual a 30."), vbInformation);
        txtLinDetalle->setText(QStringLiteral("30"));
        txtLinDetalle->SetFocus();
        return;
    }
    txtLinDetalle->setBackColor(kBlanco);
    avisarLineasNoGuardadas();
}

// ---- ticket header panel --------------------------------------------------------------

TextBox* frmConfig::lineaTicket(int linea) const
{
    // linea is 1-based and must be 1 to 5.
    TextBox* const lineas[] = {txtLinea1, txtLinea2, txtLinea3, txtLinea4, txtlinea5};
    return lineas[linea - 1];
}

Toolbar* frmConfig::negritaTicket(int linea) const
{
    Toolbar* const barras[] = {tbrNegrita1, tbrNegrita2, tbrNegrita3, tbrNegrita4, tbrNegrita5};
    return barras[linea - 1];
}

void frmConfig::MostrarTicket()
{
    frmBases& b = frmBases::instance();
    BoundField* lineas[] = {&b.camTicLinea1, &b.camTicLinea2, &b.camTicLinea3, &b.camTicLinea4, &b.camTicLinea5};
    BoundField* negritas[] = {&b.camTicN1, &b.camTicN2, &b.camTicN3, &b.camTicN4, &b.camTicN5};
    for (int i = 1; i <= 5; ++i)
        lineaTicket(i)->setText(lineas[i - 1]->Text());
    for (int i = 1; i <= 5; ++i) {
        // A stored "S" means bold and any other value means not bold. Both the box font and the
        // bar's button follow it.
        const bool negrita = negritas[i - 1]->Text() == QLatin1String("S");
        lineaTicket(i)->setFontBold(negrita);
        negritaTicket(i)->Buttons(QStringLiteral("negrita")).setValue(negrita ? tbrPressed : tbrUnpressed);
    }
}

void frmConfig::tbrNegrita_ButtonClick(int linea)
{
    // The box font follows the button's pressed state. Nothing is stored until
    // cmdGuardarTicket_Click runs.
    lineaTicket(linea)->setFontBold(negritaTicket(linea)->Buttons(QStringLiteral("negrita")).Value() == tbrPressed);
}

void frmConfig::cmdGuardarTicket_Click()
{
    // The whole header is one act: stored together or not at all.
    EncabezadoTicket e;
    for (int i = 1; i <= 5; ++i) {
        e.lineas[size_t(i - 1)] = lineaTicket(i)->Text();
        e.negritas[size_t(i - 1)] = negritaTicket(i)->Buttons(QStringLiteral("negrita")).Value() == tbrPressed;
    }
    // The header is read from the boxes and buttons as they are now, not from the store.
    const Resultado r = GuardarEncabezado(e);
    if (!r.Guardado())
        MsgBox(r.Texto(QStringLiteral("se guardó el encabezado del ticket")), vbCritical);
}

void frmConfig::tbrTicket_ButtonClick()
{
    if (MsgBox(QStringLiteral("Desea imprimir un ticket de prueba?"), vbYesNo | vbQuestion | vbDefaultButton1) != vbYes)
        return;
    // The guard is declared outside the try, so it still covers the job when an error is thrown
    // inside.
    PrintJobGuard trabajo;   // a job left open by a failure is abandoned
    try {
        PrinterObject& p = Printer();
        p.setFontName(QStringLiteral("Courier New"));
        p.setFontSize(11);
        // A blank line is printed before the five header lines.
        p.Print(QString());
        for (int i = 1; i <= 5; ++i) {
            p.setFontBold(negritaTicket(i)->Buttons(QStringLiteral("negrita")).Value() == tbrPressed);
            const QString texto = lineaTicket(i)->Text();
            // Centred on a 28-column line: column 14 - L/2, halves to even.
            const int columna = std::max(1, int(14 - std::nearbyint(texto.size() / 2.0)));
            // An empty header line still prints a blank line, so the test ticket always has all
            // five lines.
            if (texto.isEmpty())
                p.Print(QString());
            else
                p.Print(Tab(columna), texto);
        }
        p.EndDoc();
    } catch (const RuntimeError& e) {
        // When AvisarTrabajoNoEntregado returns true, nothing more is shown.
        if (AvisarTrabajoNoEntregado(e, QStringLiteral("el ticket de prueba")))
            return;
        // A printer error is reported as "no printers installed"; any other error gets the general
        // message.
        if (e.Number() == ErrNum::PrinterError)
            MsgBox(QStringLiteral("No se han encontrado impresoras instaladas."), vbInformation);
        else
            MsgBox(QStringLiteral("Ha ocurrido un error en la impresión."), vbInformation);
    }
}

void frmConfig::cmdCerrarTicket_Click()
{
    // Closing the panel enables frFondo again and hides picTicket. It stores nothing.
    frFondo->setEnabled(true);
    picTicket->setVisible(false);
}

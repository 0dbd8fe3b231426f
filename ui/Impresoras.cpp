#include "ui/Impresoras.h"

#include "platform/forms/ListView.h"
#include "platform/print/Printer.h"
#include "platform/system/Settings.h"

#include <QHash>

namespace {

// Steps 1 to 3: the installed printers as the list's items, the first one
// selected. False when there is no first item (no printer installed).
bool llenarLista(ListView& lista)
{
    lista.ListItems().Clear();
    for (const InstalledPrinter& p : Printers())
        lista.ListItems().Add(p.DeviceName());
    if (lista.ListItems().Count() == 0)
        return false;
    ListItem* primero = lista.ListItems().Item(1);
    primero->setSelected(true);
    primero->EnsureVisible();
    return true;
}

// Step 4: ticks every item whose text is the setting, exactly.
void marcarConfigurada(ListView& lista, TipoImpresora tipo)
{
    for (int i = 1; i <= lista.ListItems().Count(); ++i) {
        ListItem* item = lista.ListItems().Item(i);
        if (item->Text() == GetSetting(ClaveImpresora(tipo)))
            item->setChecked(true);
    }
}

// Steps 5 and 6: the first ticked item names the printer; the first installed
// printer of that name becomes current.
void elegirMarcada(ListView& lista, QString& NombreImpresora)
{
    for (int i = 1; i <= lista.ListItems().Count(); ++i) {
        ListItem* item = lista.ListItems().Item(i);
        if (item->Checked()) {
            NombreImpresora = item->Text();
            break;
        }
    }
    for (const InstalledPrinter& p : Printers()) {
        if (p.DeviceName() == NombreImpresora) {
            SetCurrentPrinter(p);
            break;
        }
    }
}

void guardarMarcada(ListView& lista, TipoImpresora tipo)
{
    for (int i = 1; i <= lista.ListItems().Count(); ++i) {
        if (lista.ListItems().Item(i)->Checked() && lista.SelectedItem())
            SaveSetting(ClaveImpresora(tipo), lista.SelectedItem()->Text());
    }
}

}  // namespace

QString ClaveImpresora(TipoImpresora tipo)
{
    return tipo == TipoImpresora::Ticket ? QStringLiteral("ImpTick") : QStringLiteral("ImpList");
}

QString& NombreImpresoraDe(const QString& ventana)
{
    static QHash<QString, QString> nombres;
    return nombres[ventana];
}

void CargarImpresoras(ListView& lista, TipoImpresora tipo, QString& NombreImpresora)
{
    try {
        if (!llenarLista(lista))
            return;
        marcarConfigurada(lista, tipo);
        elegirMarcada(lista, NombreImpresora);
    } catch (...) {
        // The choice never stops the window: what was done stays.
    }
}

void SeleccionarImpresora(ListView& LVImpList, ListView& LVImpTick, const QString& tipo,
                          QString& NombreImpresora)
{
    try {
        if (!llenarLista(LVImpList))
            return;
        marcarConfigurada(LVImpList, TipoImpresora::Listado);
        if (!llenarLista(LVImpTick))
            return;
        marcarConfigurada(LVImpTick, TipoImpresora::Ticket);
        if (tipo == QLatin1String("Ticket"))
            elegirMarcada(LVImpTick, NombreImpresora);
        else if (tipo == QLatin1String("Listado"))
            elegirMarcada(LVImpList, NombreImpresora);
    } catch (...) {
    }
}

void CargarImpresoras(ListView& LVImpTick, ListView& LVImpList)
{
    try {
        LVImpTick.ListItems().Clear();
        LVImpList.ListItems().Clear();
        for (const InstalledPrinter& p : Printers()) {
            LVImpTick.ListItems().Add(p.DeviceName());
            LVImpList.ListItems().Add(p.DeviceName());
        }
        const int ancho = LVImpTick.ListItems().Count() > 5 ? 6860 : 7100;
        LVImpTick.ColumnHeaders().Item(1)->setWidth(ancho);
        LVImpList.ColumnHeaders().Item(1)->setWidth(ancho);
        for (ListView* lista : {&LVImpTick, &LVImpList}) {
            if (lista->ListItems().Count() == 0)
                return;
            lista->ListItems().Item(1)->setSelected(true);
            lista->ListItems().Item(1)->EnsureVisible();
        }
        for (int i = 1; i <= LVImpTick.ListItems().Count(); ++i) {
            if (LVImpTick.ListItems().Item(i)->Text() == GetSetting(QStringLiteral("ImpTick")))
                LVImpTick.ListItems().Item(i)->setChecked(true);
            if (LVImpList.ListItems().Item(i)->Text() == GetSetting(QStringLiteral("ImpList")))
                LVImpList.ListItems().Item(i)->setChecked(true);
        }
    } catch (...) {
    }
}

void DesmarcarImpresoras(ListView& lista)
{
    for (int i = 1; i <= lista.ListItems().Count(); ++i)
        lista.ListItems().Item(i)->setChecked(false);
}

void GuardarImpresoraTicket(ListView& LVImpTick)
{
    guardarMarcada(LVImpTick, TipoImpresora::Ticket);
}

void GuardarImpresoraListados(ListView& LVImpList)
{
    guardarMarcada(LVImpList, TipoImpresora::Listado);
}

void SeleccionarImpresoraTicket(ListView& LVImpTick, QString& NombreImpresora)
{
    elegirMarcada(LVImpTick, NombreImpresora);
}

/*
 * Reads the installed printers and the setting of each kind, records which printer the setting
 * names, and makes a printer current, both for the windows' choice kept as data and for the
 * options window's two lists. leer builds the EleccionImpresora. elegir turns its ticked index
 * into the window's NombreImpresora and passes that name to hacerActual, which searches the
 * installed list again by exact name. The public loaders reset their outputs first and catch every
 * exception, so a failure keeps whatever was already assigned.
 */
#include "ui/Impresoras.h"

#include "platform/forms/ListView.h"
#include "platform/print/Printer.h"
#include "platform/system/Settings.h"

#include <QHash>

namespace {

// The installed printers, the one the setting of the kind names ticked.
EleccionImpresora leer(TipoImpresora tipo)
{
    EleccionImpresora e;
    for (const InstalledPrinter& p : Printers())
        e.nombres << p.DeviceName();
    if (!e.nombres.isEmpty())
        e.marcada = int(e.nombres.indexOf(GetSetting(ClaveImpresora(tipo))));
    return e;
}

// The first installed printer of that name becomes current; its place, or -1.
int hacerActual(const QString& nombre)
{
    const std::vector<InstalledPrinter> impresoras = Printers();
    for (size_t i = 0; i < impresoras.size(); ++i) {
        if (impresoras[i].DeviceName() == nombre) {
            SetCurrentPrinter(impresoras[i]);
            return int(i);
        }
    }
    return -1;
}

// The ticked printer names the window's printer, which becomes current.
void elegir(EleccionImpresora& e, QString& NombreImpresora)
{
    // With nothing ticked, NombreImpresora keeps its earlier value, so a name chosen before is
    // made current again; a name that no installed printer has leaves actual at -1.
    if (e.marcada >= 0)
        NombreImpresora = e.nombres[e.marcada];
    e.actual = hacerActual(NombreImpresora);
}

void guardarMarcada(ListView& lista, TipoImpresora tipo)
{
    // Once for each ticked item, and only while some item is selected, this stores the selected
    // item's text; with nothing ticked or nothing selected the setting is untouched.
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

void CargarImpresoras(EleccionImpresora& eleccion, TipoImpresora tipo, QString& NombreImpresora)
{
    // The reset happens before the try, so a failure inside leer leaves an empty choice rather
    // than the previous one.
    eleccion = {};
    try {
        eleccion = leer(tipo);
        if (!eleccion.nombres.isEmpty())
            elegir(eleccion, NombreImpresora);
    } catch (...) {
        // The choice never stops the window: what was done stays.
    }
}

void SeleccionarImpresora(EleccionImpresora& ImpList, EleccionImpresora& ImpTick, const QString& tipo,
                          QString& NombreImpresora)
{
    ImpList = {};
    ImpTick = {};
    try {
        ImpList = leer(TipoImpresora::Listado);
        ImpTick = leer(TipoImpresora::Ticket);
        // Both kinds read the same installed list, so an empty Listado list means neither kind has
        // a printer and nothing is chosen.
        if (ImpList.nombres.isEmpty())
            return;
        if (tipo == QLatin1String("Ticket"))
            elegir(ImpTick, NombreImpresora);
        else if (tipo == QLatin1String("Listado"))
            elegir(ImpList, NombreImpresora);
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
        // Both lists hold the same names, so the Ticket count sizes both columns: 6 printers give
        // 6860, 5 give 7100.
        const int ancho = LVImpTick.ListItems().Count() > 5 ? 6860 : 7100;
        LVImpTick.ColumnHeaders().Item(1)->setWidth(ancho);
        LVImpList.ColumnHeaders().Item(1)->setWidth(ancho);
        for (ListView* lista : {&LVImpTick, &LVImpList}) {
            if (lista->ListItems().Count() == 0)
                return;
            lista->ListItems().Item(1)->setSelected(true);
            lista->ListItems().Item(1)->EnsureVisible();
        }
        // LVImpList is indexed with LVImpTick's count, which matches because the same loop filled
        // both lists.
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
    for (int i = 1; i <= LVImpTick.ListItems().Count(); ++i) {
        ListItem* item = LVImpTick.ListItems().Item(i);
        if (item->Checked()) {
            NombreImpresora = item->Text();
            break;
        }
    }
    // This runs even when nothing is ticked, making current whatever name NombreImpresora already
    // held.
    hacerActual(NombreImpresora);
}

#include "ui/Impresoras.h"

#include "platform/forms/ListView.h"
#include "platform/print/Printer.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A settings file of the test's own, removed afterwards.
class SettingsFile {
public:
    SettingsFile() { Settings::setFileOverride(m_dir.filePath("corvo.ini")); }
    ~SettingsFile() { Settings::setFileOverride(QString()); }

private:
    QTemporaryDir m_dir;
};

void columnaImpresora(ListView& lista)
{
    lista.setCheckboxes(true);
    lista.ColumnHeaders().Add("Impresora");
}

QStringList textos(ListView& lista)
{
    QStringList out;
    for (int i = 1; i <= lista.ListItems().Count(); ++i)
        out << lista.ListItems().Item(i)->Text();
    return out;
}

QList<int> marcadas(ListView& lista)
{
    QList<int> out;
    for (int i = 1; i <= lista.ListItems().Count(); ++i)
        if (lista.ListItems().Item(i)->Checked())
            out << i;
    return out;
}

TEST(Impresoras, ChoiceByTheSettingOfTheKind)
{
    const struct {
        std::optional<QString> impList;  // nullopt: never written
        QList<int> marcadas;
        const char* actual;
        const char* nombre;
    } casos[] = {
        {QString("Impresora B"), {2}, "Impresora B", "Impresora B"},
        {QString("impresora b"), {}, "Impresora A", ""},  // letter case differs: nothing
        {QString("Retirada"), {}, "Impresora A", ""},     // no longer installed
        {QString(""), {}, "Impresora A", ""},
        {std::nullopt, {}, "Impresora A", ""},
    };
    for (const auto& c : casos) {
        SettingsFile settings;
        FakePrinters printers({"Impresora A", "Impresora B"});
        if (c.impList)
            SaveSetting("ImpList", *c.impList);
        SaveSetting("ImpTick", "Impresora A");  // the other kind is not read

        ListView LVImpList;
        columnaImpresora(LVImpList);
        LVImpList.ListItems().Add("resto de antes");
        QString NombreImpresora;
        CargarImpresoras(LVImpList, TipoImpresora::Listado, NombreImpresora);

        EXPECT_EQ(textos(LVImpList), QStringList({"Impresora A", "Impresora B"}));
        EXPECT_EQ(LVImpList.SelectedItem(), LVImpList.ListItems().Item(1));
        EXPECT_EQ(marcadas(LVImpList), c.marcadas);
        EXPECT_EQ(Printer().DeviceName(), c.actual);
        EXPECT_EQ(NombreImpresora, c.nombre);
    }
}

// The printers are asked of the print server once, ahead (as the splash
// does); the choices the windows make as they load ask it nothing more.
TEST(Impresoras, TheWindowsChoicesAskThePrintServerNothing)
{
    SettingsFile settings;
    FakePrinters printers({"Tickets", "Listados"});
    SaveSetting("ImpTick", "Tickets");
    SaveSetting("ImpList", "Listados");
    PrefetchPrinters();
    ListView LVImpTick, LVImpList;
    columnaImpresora(LVImpTick);
    columnaImpresora(LVImpList);
    for (int ventana = 0; ventana < 3; ++ventana) {
        QString NombreImpresora;
        CargarImpresoras(LVImpList, TipoImpresora::Listado, NombreImpresora);
        EXPECT_EQ(NombreImpresora, "Listados");
        CargarImpresoras(LVImpTick, TipoImpresora::Ticket, NombreImpresora);
        SeleccionarImpresora(LVImpList, LVImpTick, "Ticket", NombreImpresora);
        EXPECT_EQ(Printer().DeviceName(), "Tickets");
    }
    EXPECT_EQ(printers.timesAsked(), 1);
}

TEST(Impresoras, NoPrinterInstalledEndsQuietly)
{
    SettingsFile settings;
    FakePrinters none({});
    SaveSetting("ImpTick", "Impresora A");
    ListView LVImpTick, LVImpList;
    columnaImpresora(LVImpTick);
    columnaImpresora(LVImpList);
    LVImpTick.ListItems().Add("resto de antes");
    QString NombreImpresora = "Anterior";
    CargarImpresoras(LVImpTick, TipoImpresora::Ticket, NombreImpresora);
    EXPECT_EQ(LVImpTick.ListItems().Count(), 0);
    EXPECT_EQ(NombreImpresora, "Anterior");
    SeleccionarImpresora(LVImpList, LVImpTick, "Ticket", NombreImpresora);
    CargarImpresoras(LVImpTick, LVImpList);
    EXPECT_EQ(LVImpList.ListItems().Count(), 0);
    EXPECT_EQ(Printer().DeviceName(), "");
}

TEST(Impresoras, AccountWindowKeepsItsChoiceAcrossKinds)
{
    SettingsFile settings;
    FakePrinters printers({"Tickets", "Listados", "Otra"});
    SaveSetting("ImpList", "Listados");  // "ImpTick" never written
    ListView LVImpList, LVImpTick;
    columnaImpresora(LVImpList);
    columnaImpresora(LVImpTick);
    QString& NombreImpresora = NombreImpresoraDe("frmEstados");

    SeleccionarImpresora(LVImpList, LVImpTick, "Listado", NombreImpresora);
    EXPECT_EQ(Printer().DeviceName(), "Listados");
    EXPECT_EQ(textos(LVImpTick), textos(LVImpList));

    SetCurrentPrinter(Printers()[2]);  // another window chose "Otra"
    SeleccionarImpresora(LVImpList, LVImpTick, "Ticket", NombreImpresoraDe("frmEstados"));
    EXPECT_EQ(marcadas(LVImpTick), QList<int>());
    EXPECT_EQ(Printer().DeviceName(), "Listados");  // the kept name

    SetCurrentPrinter(Printers()[2]);
    SeleccionarImpresora(LVImpList, LVImpTick, "ticket", NombreImpresora);  // no such kind
    EXPECT_EQ(Printer().DeviceName(), "Otra");
    EXPECT_EQ(LVImpTick.ListItems().Count(), 3);
    NombreImpresoraDe("frmEstados").clear();
}

TEST(Impresoras, OptionsWindowFillsTicksAndSaves)
{
    SettingsFile settings;
    for (const auto& [cantidad, ancho] : {std::pair{6, 6860}, std::pair{5, 7100}}) {
        QStringList nombres;
        for (int i = 1; i <= cantidad; ++i)
            nombres << QString("Impresora %1").arg(i);
        FakePrinters printers(nombres);
        SaveSetting("ImpTick", "Impresora 3");
        SaveSetting("ImpList", "Impresora 5");
        ListView LVImpTick, LVImpList;
        columnaImpresora(LVImpTick);
        columnaImpresora(LVImpList);

        QString NombreImpresora;
        SeleccionarImpresoraTicket(LVImpTick, NombreImpresora);  // nothing filled yet: no change
        EXPECT_EQ(NombreImpresora, "");

        CargarImpresoras(LVImpTick, LVImpList);
        EXPECT_EQ(textos(LVImpTick), nombres);
        EXPECT_EQ(textos(LVImpList), nombres);
        EXPECT_EQ(LVImpTick.ColumnHeaders().Item(1)->Width(), ancho);
        EXPECT_EQ(LVImpList.ColumnHeaders().Item(1)->Width(), ancho);
        EXPECT_EQ(marcadas(LVImpTick), QList<int>({3}));
        EXPECT_EQ(marcadas(LVImpList), QList<int>({5}));
        EXPECT_EQ(Printer().DeviceName(), "Impresora 1");  // no choice made

        // The user ticks printer 2 for lists: untick, tick, select, save.
        DesmarcarImpresoras(LVImpList);
        EXPECT_EQ(marcadas(LVImpList), QList<int>());
        GuardarImpresoraListados(LVImpList);  // nothing ticked: nothing stored
        EXPECT_EQ(GetSetting("ImpList"), "Impresora 5");
        LVImpList.ListItems().Item(2)->setChecked(true);
        LVImpList.ListItems().Item(2)->setSelected(true);
        GuardarImpresoraListados(LVImpList);
        EXPECT_EQ(GetSetting("ImpList"), "Impresora 2");
        GuardarImpresoraTicket(LVImpTick);
        EXPECT_EQ(GetSetting("ImpTick"), "Impresora 1");  // the selected item's text, as the routine stores it

        SeleccionarImpresoraTicket(LVImpTick, NombreImpresora);
        EXPECT_EQ(Printer().DeviceName(), "Impresora 3");
    }
}

}  // namespace

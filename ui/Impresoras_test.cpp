/*
 * Tests the printer choice against a fake print system and a settings file of the test's own. The
 * tests cover which printer the setting of each kind ticks and makes current, and how
 * NombreImpresora carries a name from one choice to the next. They also check that window loads
 * after a prefetch ask the print server nothing more, that no printer installed ends every loader
 * quietly, and how the options page fills, ticks and saves. Each test creates its own SettingsFile
 * and FakePrinters, which last only for that scope.
 */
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
    // The destructor body clears the override before m_dir is destroyed and its folder removed.
    SettingsFile() { Settings::setFileOverride(m_dir.filePath("corvo.ini")); }
    ~SettingsFile() { Settings::setFileOverride(QString()); }

private:
    QTemporaryDir m_dir;
};

// Adds the check boxes and the single column that CargarImpresoras sizes through
// ColumnHeaders().Item(1).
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

// Returns the 1-based positions of the ticked items, the same indexing as ListItems.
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
    // In the last case there is no setting, so marcada is -1, yet the kept name "Impresora B" is
    // made current at index 1.
    const struct {
        std::optional<QString> impList;  // nullopt: never written
        QString antes;                   // the window's NombreImpresora before
        int marcada, actual;
        const char* impresora;           // the current printer after
        const char* nombre;              // the window's NombreImpresora after
    } casos[] = {
        {QString("Impresora B"), "", 1, 1, "Impresora B", "Impresora B"},
        {QString("Impresora B"), "Impresora A", 1, 1, "Impresora B", "Impresora B"},
        {QString("impresora b"), "", -1, -1, "Impresora A", ""},  // letter case differs: nothing
        {QString("Retirada"), "", -1, -1, "Impresora A", ""},     // no longer installed
        {QString(""), "", -1, -1, "Impresora A", ""},
        {std::nullopt, "", -1, -1, "Impresora A", ""},
        {std::nullopt, "Impresora B", -1, 1, "Impresora B", "Impresora B"},  // the name kept from before
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qPrintable(c.impList.value_or("(none)") + " / " + c.antes));
        SettingsFile settings;
        FakePrinters printers({"Impresora A", "Impresora B"});
        if (c.impList)
            SaveSetting("ImpList", *c.impList);
        SaveSetting("ImpTick", "Impresora A");  // the other kind is not read

        // The choice starts with stale values, so the expectations show that CargarImpresoras
        // replaces them instead of adding to them.
        EleccionImpresora ImpList{{"resto de antes"}, 0, 0};
        QString NombreImpresora = c.antes;
        CargarImpresoras(ImpList, TipoImpresora::Listado, NombreImpresora);

        EXPECT_EQ(ImpList.nombres, QStringList({"Impresora A", "Impresora B"}));
        EXPECT_EQ(ImpList.marcada, c.marcada);
        EXPECT_EQ(ImpList.actual, c.actual);
        EXPECT_EQ(Printer().DeviceName(), c.impresora);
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
    // After this single prefetch, three rounds of window loads each call both loaders and
    // SeleccionarImpresora while timesAsked stays at 1.
    PrefetchPrinters();
    EleccionImpresora ImpTick, ImpList;
    for (int ventana = 0; ventana < 3; ++ventana) {
        QString NombreImpresora;
        CargarImpresoras(ImpList, TipoImpresora::Listado, NombreImpresora);
        EXPECT_EQ(NombreImpresora, "Listados");
        // The same NombreImpresora carries "Listados" into the Ticket load, whose ticked "Tickets"
        // overwrites it.
        CargarImpresoras(ImpTick, TipoImpresora::Ticket, NombreImpresora);
        SeleccionarImpresora(ImpList, ImpTick, "Ticket", NombreImpresora);
        EXPECT_EQ(Printer().DeviceName(), "Tickets");
    }
    EXPECT_EQ(printers.timesAsked(), 1);
}

TEST(Impresoras, NoPrinterInstalledEndsQuietly)
{
    SettingsFile settings;
    FakePrinters none({});
    SaveSetting("ImpTick", "Impresora A");
    SaveSetting("ImpList", "Impresora A");
    EleccionImpresora ImpTick{{"resto de antes"}, 0, 0}, ImpList = ImpTick;
    QString NombreImpresora = "Anterior";
    CargarImpresoras(ImpTick, TipoImpresora::Ticket, NombreImpresora);
    EXPECT_TRUE(ImpTick.nombres.isEmpty());
    EXPECT_EQ(ImpTick.marcada, -1);
    EXPECT_EQ(ImpTick.actual, -1);
    EXPECT_EQ(NombreImpresora, "Anterior");
    ImpTick = {{"resto de antes"}, 0, 0};
    SeleccionarImpresora(ImpList, ImpTick, "Ticket", NombreImpresora);
    EXPECT_TRUE(ImpList.nombres.isEmpty());
    EXPECT_TRUE(ImpTick.nombres.isEmpty());
    EXPECT_EQ(NombreImpresora, "Anterior");
    ListView LVImpTick, LVImpList;
    columnaImpresora(LVImpTick);
    columnaImpresora(LVImpList);
    // A leftover item shows that the list is cleared even when no printer is added to it.
    LVImpList.ListItems().Add("resto de antes");
    CargarImpresoras(LVImpTick, LVImpList);
    EXPECT_EQ(LVImpList.ListItems().Count(), 0);
    EXPECT_EQ(Printer().DeviceName(), "");
}

TEST(Impresoras, AccountWindowKeepsItsChoiceAcrossKinds)
{
    SettingsFile settings;
    FakePrinters printers({"Tickets", "Listados", "Otra"});
    SaveSetting("ImpList", "Listados");  // "ImpTick" never written
    EleccionImpresora ImpList, ImpTick;
    // This reference to the per-window store lets every call below share one name across the
    // kinds; the name is cleared at the end because the store outlives the test.
    QString& NombreImpresora = NombreImpresoraDe("frmEstados");

    SeleccionarImpresora(ImpList, ImpTick, "Listado", NombreImpresora);
    EXPECT_EQ(Printer().DeviceName(), "Listados");
    EXPECT_EQ(ImpList.nombres, QStringList({"Tickets", "Listados", "Otra"}));
    EXPECT_EQ(ImpTick.nombres, ImpList.nombres);
    EXPECT_EQ(ImpList.marcada, 1);
    EXPECT_EQ(ImpList.actual, 1);

    SetCurrentPrinter(Printers()[2]);  // another window chose "Otra"
    // ImpTick has no setting, so its marcada is -1, and the name kept from the Listado choice, at
    // index 1, becomes current again over "Otra".
    SeleccionarImpresora(ImpList, ImpTick, "Ticket", NombreImpresoraDe("frmEstados"));
    EXPECT_EQ(ImpTick.marcada, -1);
    EXPECT_EQ(ImpTick.actual, 1);
    EXPECT_EQ(Printer().DeviceName(), "Listados");  // the kept name

    SetCurrentPrinter(Printers()[2]);
    // Kinds are matched exactly, so "ticket" chooses nothing: both choices are still read, actual
    // stays -1 and "Otra" remains current.
    SeleccionarImpresora(ImpList, ImpTick, "ticket", NombreImpresora);  // no such kind
    EXPECT_EQ(Printer().DeviceName(), "Otra");
    EXPECT_EQ(ImpTick.nombres.size(), 3);
    EXPECT_EQ(ImpList.actual, -1);
    EXPECT_EQ(ImpTick.actual, -1);
    NombreImpresoraDe("frmEstados").clear();
}

TEST(Impresoras, OptionsWindowFillsTicksAndSaves)
{
    SettingsFile settings;
    // Six printers exceed five and get a column width of 6860; five printers get 7100.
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
        // The test selected no item of LVImpTick; "Impresora 1" is the text of item 1, which
        // CargarImpresoras selected while filling the list.
        GuardarImpresoraTicket(LVImpTick);
        EXPECT_EQ(GetSetting("ImpTick"), "Impresora 1");  // the selected item's text, as the routine stores it

        // Item 3, ticked from the setting, gives the name and becomes the current printer.
        SeleccionarImpresoraTicket(LVImpTick, NombreImpresora);
        EXPECT_EQ(Printer().DeviceName(), "Impresora 3");
    }
}

}  // namespace

// The main window frame: start-up over a data folder, the toolbar and
// status-bar toggles remembered across a restart, an opening error that
// names the file and still lets the program start, sizing by the screen and
// the toolbar buttons that hide on a narrow window.
#include <gtest/gtest.h>

#include <QFile>

#include "app/frmPrincipal.h"
#include "app/PruebaPrincipal.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Settings.h"
#include "platform/testing/RecordingMsgBox.h"

namespace {

// The data folder alone: the main window's start loads the data store.
class MainWindowTest : public PruebaPrincipal {
protected:
    MainWindowTest() : PruebaPrincipal({}, Inicio::SinCargar) {}
};

TEST_F(MainWindowTest, StartsOverTheDataFolderAndRemembersTheBars)
{
    RecordingMsgBox boxes;
    SaveSetting("BarEst", "Si");  // not a Boolean text: reads as the default

    frmPrincipal& p = frmPrincipal::instance();
    EXPECT_EQ(p.Caption(), "Orvantis - Corvo 2.9");
    EXPECT_EQ(mainLink(), &p);
    EXPECT_TRUE(frmBases::isLoaded());
    EXPECT_TRUE(p.mnuBarHer.Checked());
    EXPECT_TRUE(p.mnuBarEst.Checked());
    EXPECT_TRUE(p.CoolBar1->Visible());
    EXPECT_TRUE(p.SB1->Visible());
    EXPECT_FALSE(p.mnuExportar.Enabled());
    // A section window switches a command by its key; an unknown key does nothing.
    p.SetCommandEnabled("Exportar", true);
    EXPECT_TRUE(p.mnuExportar.Enabled());
    p.SetCommandEnabled("imprimir", false);
    EXPECT_TRUE(p.mnuExportar.Enabled());
    p.SetCommandEnabled("exportar", false);
    EXPECT_FALSE(p.mnuExportar.Enabled());
    EXPECT_EQ(p.mnuSalir.Caption(), "&Salir\tAlt+F4");
    EXPECT_EQ(p.tbrPrincipal->ButtonCount(), 15);
    EXPECT_EQ(p.SB1->Panels(1).Text(), "Orvantis Software");
    EXPECT_EQ(p.SB1->Panels(3).Text(), "MAYÚS");
    EXPECT_EQ(p.SB1->Panels(4).Text(), "NÚM");
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();

    p.mnuBarHer_Click();
    EXPECT_FALSE(p.CoolBar1->Visible());
    EXPECT_FALSE(p.mnuBarHer.Checked());
    EXPECT_EQ(GetSetting("BarHer"), "False");

    ASSERT_TRUE(frmPrincipal::unloadInstance());
    EXPECT_FALSE(frmBases::isLoaded());
    EXPECT_EQ(mainLink(), nullptr);

    frmPrincipal& again = frmPrincipal::instance();
    EXPECT_FALSE(again.mnuBarHer.Checked());
    EXPECT_FALSE(again.CoolBar1->Visible());
    EXPECT_TRUE(again.SB1->Visible());

    again.mnuBarHer_Click();
    again.mnuBarEst_Click();
    EXPECT_EQ(GetSetting("BarHer"), "True");
    EXPECT_EQ(GetSetting("BarEst"), "False");
    EXPECT_TRUE(again.CoolBar1->Visible());
    EXPECT_FALSE(again.SB1->Visible());
}

TEST_F(MainWindowTest, AMissingDatabaseIsNamedAndTheProgramStillStarts)
{
    ASSERT_TRUE(QFile::remove(m_data->datosFolder() + "/ventas.mdb"));
    RecordingMsgBox boxes;

    frmPrincipal& p = frmPrincipal::instance();
    EXPECT_FALSE(p.Terminando());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains("ventas.mdb")) << boxes.texts[0].toStdString();
    EXPECT_EQ(boxes.flags[0] & vbIconMask, vbCritical);
    EXPECT_FALSE(QFile::exists(m_data->datosFolder() + "/ventas.mdb"));  // never created behind the user's back

    // The other tables are usable.
    frmBases& b = frmBases::instance();
    EXPECT_EQ(b.datArticulos.Recordset().RecordCount(), 0);
    EXPECT_EQ(b.datImpuesto.Recordset().RecordCount(), 1);
}

TEST_F(MainWindowTest, SizesByScreenWidthAndHidesButtonsOnANarrowWindow)
{
    RecordingMsgBox boxes;
    frmPrincipal& p = frmPrincipal::instance();
    p.Show();

    p.AjustarTamanio(19200);  // 1280 pixels
    EXPECT_EQ(p.WindowState(), vbNormal);
    EXPECT_EQ(p.Width(), 12000);
    EXPECT_EQ(p.Height(), 9000);

    struct Case {
        int width;
        bool salir, ayuda;
    } cases[] = {{12000, true, true}, {11940, false, true}, {11010, false, true}, {10995, false, false}, {12510, true, true}};
    for (const Case& c : cases) {
        p.setWidth(c.width);
        p.Form_Resize();
        ASSERT_EQ(p.Width(), c.width);
        EXPECT_EQ(p.tbrPrincipal->Buttons("salir").Visible(), c.salir) << c.width;
        EXPECT_EQ(p.tbrPrincipal->Buttons("ayuda").Visible(), c.ayuda) << c.width;
    }
}

}  // namespace

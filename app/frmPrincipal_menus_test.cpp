// The main window's owner-drawn menu bar: its items, the keys that reach
// the command dispatch, ActDesMenu and the help pop-up.
#include "app/frmPrincipal.h"
#include "app/PruebaPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/forms/ModalRunner.h"

#include "data/TestData.h"
#include "menus/cMenus.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Shell.h"
#include "platform/testing/UiDriver.h"
#include "platform/win32/MenuView.h"
#include "platform/win32/NativeMenu.h"
#include "platform/win32/Window.h"

namespace {

class MenuPrincipalTest : public PruebaPrincipal {
protected:
    // The recorder is connected after the base SetUp, once the window and its engine exist. Each
    // Click the engine emits appends that item's key to clicked.
    void SetUp() override
    {
        PruebaPrincipal::SetUp();
        frmPrincipal& p = frmPrincipal::instance();
        ASSERT_TRUE(p.m_Menus);
        QObject::connect(p.m_Menus, &cMenus::Click, [this](int i) {
            clicked.push_back(frmPrincipal::instance().m_Menus->ItemKey(i));
        });
    }
    // Reads the engine of whichever window is alive now, which changes when a test unloads and
    // reloads the window.
    static cMenus& menus() { return *frmPrincipal::instance().m_Menus; }

    std::vector<QString> clicked;
    // URLs passed to Shell::OpenUrl. The opener below records them and reports success without
    // launching anything.
    std::vector<QUrl> opened;
    // Commands that open dialogs must not wait for a user here.
    SeamGuard<Form::ModalRunner> m_modal{Form::setModalRunner, [](Form&) {}, modalRunnerInUse()};
    SeamGuard<Shell::Opener> m_opener{Shell::setOpener, [this](const QUrl& url) {
                                          opened.push_back(url);
                                          return true;
                                      }};
};

} // namespace

TEST_F(MenuPrincipalTest, TheBarHoldsTheSevenEntriesAndTheirItems)
{
    cMenus& m = menus();
    const QStringList top = {"mnuArchivoXP", "mnuVerXP", "mnuVentasXP", "mnuClientesXP",
                             "mnuArticulosXP", "mnuHerramientasXP", "mnuAyudaXP"};
    for (int i = 0; i < top.size(); ++i) {
        EXPECT_EQ(m.ItemKey(i + 1), top[i]);
        EXPECT_TRUE(m.ItemTopMenu(i + 1));
    }
    EXPECT_EQ(m.ItemCaption("mnuArticulosXP"), QString::fromUtf8("A&rtículos"));
    // Seven bar entries plus the 24 rows of kMenuItems.
    EXPECT_EQ(m.ItemCount(), 7 + 24);

    EXPECT_EQ(m.ItemHelpText("exportar"), "Exporta los datos seleccioandos a un archivo externo");
    EXPECT_EQ(m.ItemDescription("exportar"), m.ItemHelpText("exportar"));
    EXPECT_EQ(m.ItemKeyAccel("exportar"), "Ctrl+F6");
    EXPECT_FALSE(m.ItemEnabled("exportar")) << "nothing to export at load";
    // Looked up as "barher" though added as "BarHer", because keys are matched ignoring case.
    EXPECT_TRUE(m.ItemChecked("barher"));
    EXPECT_TRUE(m.ItemChecked("BarEst"));
    EXPECT_EQ(m.ItemKey(m.IndexForKey("barher")), "BarHer") << "the key comes back as it was given";
    EXPECT_EQ(m.ItemCheckedStyle("ventas"), 2);
    // The pantcomp row names no image.
    EXPECT_EQ(m.ItemImage("pantcomp"), "");
    EXPECT_EQ(m.ItemImage("calculadora"), "calc");

    // The drop-down of "Herramientas", in order.
    const int herr = m.IndexForKey("mnuHerramientasXP");
    // Scans every item in index order and keeps those whose parent is Herramientas, writing
    // separators as "-".
    QStringList captions;
    for (int i = 1; i <= m.ItemCount(); ++i)
        if (m.ItemParentID(i) == m.ItemID(herr))
            captions << (m.ItemSeparator(i) ? "-" : m.ItemCaption(i));
    EXPECT_EQ(captions, (QStringList{"&Opciones", QString::fromUtf8("&Diseñador de facturas"), "&Pantalla completa",
                                     "&Respaldar", "-", "&Calculadora"}));
    // "Devoluciones" holds its two items.
    const int dev = m.IndexForKey("devoluciones");
    EXPECT_EQ(m.ItemParentID("devcontado"), m.ItemID(dev));
    EXPECT_EQ(m.ItemParentID("devcliente"), m.ItemID(dev));
}

TEST_F(MenuPrincipalTest, ShortcutKeysReachTheDispatchExactlyOnce)
{
    frmPrincipal& p = frmPrincipal::instance();
    // F6 is respaldar, not export; F1 is ayudapdf.
    tecla(Qt::Key_F11);
    tecla(Qt::Key_F9);
    tecla(Qt::Key_F6);
    tecla(Qt::Key_F1);
    EXPECT_EQ(clicked, (std::vector<QString>{"pantcomp", "opciones", "respaldar", "ayudapdf"}));

    // Ctrl+H toggles the toolbar: run twice, it would show again.
    clicked.clear();
    ASSERT_TRUE(p.CoolBar1->isVisibleTo(&p));
    tecla(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(clicked, std::vector<QString>{"BarHer"});
    EXPECT_FALSE(p.CoolBar1->isVisibleTo(&p));
    // The item's check follows the toolbar's visibility.
    EXPECT_FALSE(menus().ItemChecked("barher"));
    tecla(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(p.CoolBar1->isVisibleTo(&p));

    // The export item is disabled at load: its key does nothing until a list enables it.
    clicked.clear();
    // Disabled, the item sends no Click; ActDesMenu with est 1 and true then enables it.
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(clicked.empty());
    p.ActDesMenu(1, "exportar", true);
    tecla(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(clicked, std::vector<QString>{"exportar"});
}

TEST_F(MenuPrincipalTest, AltF4ClosesTheProgramThroughSalir)
{
    tecla(Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(clicked, std::vector<QString>{"salir"});
    // The command unloads the window from the event loop, right after the key.
    EXPECT_TRUE(ui::waitUntil([] { return !frmPrincipal::isLoaded(); }));
}

TEST_F(MenuPrincipalTest, ActDesMenuSwitchesItemsByKeyIgnoringCase)
{
    frmPrincipal& p = frmPrincipal::instance();
    p.ActDesMenu(1, "exportar", true);
    EXPECT_TRUE(menus().ItemEnabled("exportar"));
    p.ActDesMenu(1, "EXPORTAR", false);
    EXPECT_FALSE(menus().ItemEnabled("exportar"));
    p.ActDesMenu(2, "BARHER", false);
    EXPECT_FALSE(menus().ItemChecked("BarHer"));
    // Est 3 matches neither branch, so the item stays disabled from the call before.
    p.ActDesMenu(3, "exportar", true);
    EXPECT_FALSE(menus().ItemEnabled("exportar"));
    EXPECT_NO_THROW(p.ActDesMenu(1, "no-existe", true));
    // "ventas" has check style 2 and takes the check.
    EXPECT_NO_THROW(p.ActDesMenu(2, "ventas", true));
    EXPECT_TRUE(menus().ItemChecked("ventas"));

    // Menu keys outside the table do nothing.
    EXPECT_NO_THROW(p.m_Menus_Click(menus().IndexForKey("mnuArchivoXP")));
    EXPECT_NO_THROW(p.m_Menus_Click(menus().IndexForKey("devoluciones")));
}

TEST_F(MenuPrincipalTest, HelpPopupOpensTheDocumentOrTheWebSite)
{
    frmPrincipal& p = frmPrincipal::instance();
    int shown = 0;
    int choice = -1;   // position in the pop-up; -1 dismisses it
    // Replaces the native pop-up. It counts each showing and answers with the id at position
    // choice, or with 0 to dismiss.
    SeamGuard popup(win32::setTrackPopupMenuHook, [&](win32::HMENU menu, win32::UINT, int, int, win32::HWND) -> win32::UINT {
        ++shown;
        // The two commands and the separator between them.
        EXPECT_EQ(win32::GetMenuItemCount(menu), 3);
        return choice < 0 ? 0 : win32::UINT(win32::GetMenuItemID(menu, choice));
    });

    p.tbrPrincipal_ButtonClick("ayuda");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(opened.empty());

    // Position 2 is "Ayuda en la Web", which opens the web address.
    choice = 2;
    p.tbrPrincipal_ButtonClick("ayuda");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), "http");

    // No document in the program folder: "Ayuda" opens nothing.
    opened.clear();
    // Position 0 is "Ayuda".
    choice = 0;
    p.tbrPrincipal_ButtonClick("ayuda");
    EXPECT_TRUE(opened.empty());

    // With the document, the pop-up and the menu item "&Ayuda" open the same file.
    QFile doc(QDir(ProgramFolder::path()).filePath("corvo27lx.pdf"));
    // Creates a file with this name in the program folder; both paths below open it.
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("%PDF-1.4\n");
    doc.close();
    p.tbrPrincipal_ButtonClick("ayuda");
    p.m_Menus_Click(menus().IndexForKey("ayudapdf"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0], opened[1]);
    // Four pop-ups were shown in all; the menu item opens the file without one.
    EXPECT_EQ(shown, 4);
}

TEST_F(MenuPrincipalTest, WebAddressComesFromTheInstallationFile)
{
    cargarRecursos();
    // The window is unloaded so that the next instance() builds its menus again and reads the new
    // installation file.
    frmPrincipal::unloadInstance(vbFormCode);
    ui::pump();
    QFile ini(QDir(ProgramFolder::path()).filePath("corvo.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Instalacion]\nSitioWeb=https://ejemplo.test/corvo\n");
    ini.close();
    frmPrincipal& p = frmPrincipal::instance();
    // ConstruirMenus gives the address as the caption of the table row that has no caption.
    EXPECT_EQ(p.m_Menus->ItemCaption("ovscom"), "https://ejemplo.test/corvo");
    // Panel 2 opens nothing; panel 1 opens the address read from the file.
    p.SB1_PanelDblClick(2);
    EXPECT_TRUE(opened.empty());
    p.SB1_PanelDblClick(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://ejemplo.test/corvo"));
}

TEST_F(MenuPrincipalTest, DoubleClickOnTheFirstStatusPanelOpensTheAddressOnce)
{
    frmPrincipal& p = frmPrincipal::instance();
    QWidget* panel1 = p.SB1->Panels(1).label();
    QWidget* panel2 = p.SB1->Panels(2).label();
    ASSERT_TRUE(panel1->isVisible());
    // Real double-clicks on the panel labels, panel 2 first, to show that it opens nothing.
    QTest::mouseDClick(panel2, Qt::LeftButton);
    ui::pump();
    EXPECT_TRUE(opened.empty());
    QTest::mouseDClick(panel1, Qt::LeftButton);
    ui::pump();
    // Exactly one: a double-click handled twice would open the address twice.
    EXPECT_EQ(opened.size(), 1u);
}

#pragma once
// The main window: the MDI frame that holds the section windows, with the
// owner-drawn menu bar, the toolbar in its band, the status bar, the hidden
// classic menus whose Click handlers carry out the commands, and the 1 ms
// timer that presses a toolbar button again after a cancelled switch.
//
// The frame (load, resize, unload, toolbar and status bar toggles, exit)
// lives in frmPrincipal.cpp; the menu bar and command dispatch in
// frmPrincipal_menus.cpp; section switching in frmPrincipal_sections.cpp.
#include <QMargins>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/forms/ClassicMenu.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/MdiHost.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Toolbar.h"

class cMenus;
class VentanaExportable;

class frmPrincipal : public Form, public DefaultInstance<frmPrincipal>, public MainLink {
    Q_OBJECT
public:
    frmPrincipal();
    ~frmPrincipal() override;

    // ---- controls ---------------------------------------------------------
    ::MdiHost* host = nullptr;        // menu bar slot, the band, the MDI area and the status bar
    CoolBar* CoolBar1 = nullptr;    // the band; its visibility is the toolbar's
    Toolbar* tbrPrincipal = nullptr;
    ::Timer Timer1;
    ImageList imgToolBar;
    ImageList imgMenu;
    StatusBar* SB1 = nullptr;
    CommonDialog CD1;               // the save dialog of the export

    // ---- hidden classic menus (states and Click handlers of the commands) --
    ClassicMenu mnuArchivoXP{"mnuArchivoXP", "&Archivo"};
    ClassicMenu mnuVerXP{"mnuVerXP", "&Ver"};
    ClassicMenu mnuVentasXP{"mnuVentasXP", "&Ventas"};
    ClassicMenu mnuClientesXP{"mnuClientesXP", "&Clientes"};
    ClassicMenu mnuArticulosXP{"mnuArticulosXP", "A&rtículos"};
    ClassicMenu mnuHerramientasXP{"mnuHerramientasXP", "&Herramientas"};
    ClassicMenu mnuAyudaXP{"mnuAyudaXP", "A&yuda"};

    ClassicMenu mnuArchivo{"mnuArchivo", "&Archivo"};
    ClassicMenu mnuEmpresas{"mnuEmpresas", "&Empresas"};
    ClassicMenu mnuExportar{"mnuExportar", "&Exportar", "Ctrl+F6"};
    ClassicMenu mnuSalir{"mnuSalir", "&Salir"};
    ClassicMenu mnuVer{"mnuVer", "&Ver"};
    ClassicMenu mnuBarHer{"mnuBarHer", "Barra de &herramientas", "Ctrl+H"};
    ClassicMenu mnuBarEst{"mnuBarEst", "Barra de &estado", "Ctrl+E"};
    ClassicMenu mnuVentas1{"mnuVentas1", "&Ventas"};
    ClassicMenu mnuVentas{"mnuVentas", "&Ventas", "F8"};
    ClassicMenu mnuDev{"mnuDev", "&Devoluciones"};
    ClassicMenu mnuDevContado{"mnuDevContado", "Contado"};
    ClassicMenu mnuDevCliente{"mnuDevCliente", "Por Cliente"};
    ClassicMenu mnuStats{"mnuStats", "&Estadísticas"};
    ClassicMenu mnuCli{"mnuCli", "&Clientes"};
    ClassicMenu mnuClientes{"mnuClientes", "&Clientes", "F4"};
    ClassicMenu mnuEstadosClientes{"mnuEstadosClientes", "&Estados de cuenta", "F7"};
    ClassicMenu mnuArt{"mnuArt", "A&rtículos"};
    ClassicMenu mnuArticulos{"mnuArticulos", "&Artículos", "F2"};
    ClassicMenu mnuProveedores{"mnuProveedores", "&Proveedores", "F3"};
    ClassicMenu mnuHerramientas{"mnuHerramientas", "&Herramientas"};
    ClassicMenu mnuOpciones{"mnuOpciones", "&Opciones", "F9"};
    ClassicMenu mnuFactura{"mnuFactura", "&Diseñador de facturas"};
    ClassicMenu mnuPantComp{"mnuPantComp", "&Pantalla completa", "F11"};
    ClassicMenu mnuRespaldar{"mnuRespaldar", "&Respaldar", "F6"};
    ClassicMenu mnuCalc{"mnuCalc", "&Calculadora", "F5"};
    ClassicMenu mnuAyuda{"mnuAyuda", "A&yuda"};
    ClassicMenu mnuHelp{"mnuHelp", "&Ayuda", "F1"};
    ClassicMenu mnuAyudaTexto1{"mnuAyudaTexto1", "Ayuda texto"};
    ClassicMenu mnuOrvantisSoft{"mnuOrvantisSoft", ""};
    ClassicMenu mnuAcerca{"mnuAcerca", "A&cerca de..."};
    ClassicMenu mnuPopupAyuda{"mnuPopupAyuda", "Ayuda"};
    ClassicMenu mnuAyudaPdf{"mnuAyudaPdf", "Ayuda "};
    ClassicMenu mnuAyudaTexto{"mnuAyudaTexto", "Ayuda Texto"};
    ClassicMenu mnuAyudaWeb{"mnuAyudaWeb", "Ayuda en la Web"};

    // ---- frame (frmPrincipal.cpp) -----------------------------------------
    void Form_Load() override;          // MDIForm_Load
    void Form_Resize() override;        // MDIForm_Resize
    void Form_Unload(int& cancel) override;  // MDIForm_Unload
    void mnuBarHer_Click();
    void mnuBarEst_Click();
    void mnuSalir_Click();
    void mnuExportar_Click();     // frmPrincipal_exportar.cpp
    void mnuPantComp_Click();     // frmPrincipal_pantalla.cpp
    void mnuAcerca_Click();       // frmPrincipal_pantalla.cpp

    // Full screen: takes the caption bar and sizing frame off a window (the
    // flags before are kept in EstiloVentana) and puts them back.
    void OcultarBorde(qintptr lhWnd);
    void MostrarBorde(qintptr lhWnd);
    qint32 EstiloVentana = 0;
    QMargins MarcoVentana;   // the frame around the client area before full screen

    // True when the load ended the program (a database held by another user).
    bool Terminando() const { return m_terminando; }

    // Sizes the window by the screen width in twips (load step 8).
    void AjustarTamanio(int screenWidthTwips);

    // ---- MainLink ----------------------------------------------------------
    void ActDesMenu(int est, const QString& menu, bool exp) override;   // frmPrincipal_menus.cpp
    void SetCommandEnabled(const QString& key, bool enabled) override;
    void SetPanelText(const QString& key, const QString& text) override;
    void SetToolbarPressed(const QString& key, bool pressed) override;
    QWidget* MdiHost() override;

    // ---- Menu bar and command dispatch (frmPrincipal_menus.cpp) -----------
    // Builds the owner-drawn menu bar (load step 4).
    void ConstruirMenus();
    // Releases the menu engine (unload step 1).
    void LiberarMenus();
    cMenus* m_Menus = nullptr;      // owned; released by LiberarMenus
    void m_Menus_Click(int index);
    void tbrPrincipal_ButtonClick(const QString& key);
    void SB1_PanelDblClick(int panelIndex);
    void mnuOrvantisSoft_Click();

    // ---- Section switching (frmPrincipal_sections.cpp) --------------------
    void mnuVentas_Click();
    void mnuEstadosClientes_Click();
    void mnuArticulos_Click();
    void mnuClientes_Click();
    void mnuProveedores_Click();
    void mnuStats_Click();
    void mnuCalc_Click();
    void mnuDevContado_Click();
    void mnuDevCliente_Click();
    void CerrarSecciones();
    // The window whose list the export writes: the first open one of the
    // customer, article, supplier and account sections (their menus read in
    // this order); null when none of them is open.
    VentanaExportable* VentanaAExportar() const;
    void Timer1_Timer();
    // Options (F9), invoice designer and backup (F6): each closes the open
    // section after asking, then shows its dialog modally.
    void mnuOpciones_Click();
    void mnuFactura_Click();
    void mnuRespaldar_Click();
    // Closes the open sales, account, article, supplier or customer section
    // before the dialog of origen ("opciones" or "respaldo") opens, after its
    // question; false when the user said No (nothing was closed then).
    bool CerrarSeccionParaDialogo(const QString& origen);
    // Shows the backup window modally, owned by the main window. The program
    // sets it at start (app/main); the main window's tests set their own.
    static inline std::function<void(QWidget* owner)> MostrarRespaldo;
    QString Origen;
    bool Pregunta = true;
    QString BotonPendiente;

private:
    bool m_terminando = false;

};

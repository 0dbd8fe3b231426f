#pragma once
// The invoice layout designer: a page standing for half an A4 sheet with the
// invoice's 20 field labels, the logo and up to 30 custom labels, which the
// user drags into place, hides, adds (frmFacturaEtiqueta) and chooses
// (frmFacturaAdmin); the layout is saved to and opened from ".ovf" files and
// printed as a test page. The layout last opened or saved is the current one:
// its path is kept in the data store (Factura.rutafactura) and the window
// loads it each time it opens; the layout so opened, read or saved is kept
// for the sale's ticket (RecordarFacturaActual), which reads no file.
//
// The items live in `Diseno` (twips, exact); the controls on the page are
// drawn from it after every change.
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>

#include "button/BotonOrv.h"
#include "invoice_designer/DisenoFactura.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "ui/Impresoras.h"

class frmFactura : public Form, public DefaultInstance<frmFactura> {
    Q_OBJECT
public:
    frmFactura();
    ~frmFactura() override;

    // Item numbers of the handlers: 0..19 field labels in field order, the logo, then lblPers(0..29).
    static constexpr int kItemLogo = kItemLogoFactura;
    static constexpr int kPrimerPers = kPrimeraPers;
    static constexpr int kItems = kItemsFactura;

    // ---- controls ---------------------------------------------------------
    Frame* frBotones = nullptr;
    BotonOrv* cmdAbrir = nullptr;
    BotonOrv* cmdGuardar = nullptr;
    BotonOrv* cmdSelImagen = nullptr;
    BotonOrv* cmdSelFondo = nullptr;
    BotonOrv* cmdInsEtiqueta = nullptr;
    BotonOrv* cmdAdminCampos = nullptr;
    BotonOrv* cmdImprimir = nullptr;
    Label* lblAyuda = nullptr;
    Label* lblTamano = nullptr;
    Frame* frFactura = nullptr;
    QWidget* picSombra = nullptr;
    PictureBox* picFactura = nullptr;
    std::array<Label*, kCamposFactura> lblCampos{};  // lblCliCodigo .. lblTotalDesc
    Image* imgLogo = nullptr;
    std::array<Label*, kEtiquetasPers> lblPers{};
    TextBox* txtImgLogo = nullptr;  // hidden: the current logo path
    CommonDialog CD1;

    // ---- window state -----------------------------------------------------
    DisenoFactura Diseno;
    QString CampoArrastrado;  // drag key of the item being carried; empty when none
    QString NombreImpresora;
    EleccionImpresora ImpTick;  // the printer choice

    // ---- events -----------------------------------------------------------
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void cmdAbrir_Click();
    void cmdGuardar_Click();
    void cmdSelImagen_Click();
    void cmdSelFondo_Click();
    void cmdInsEtiqueta_Click();
    void cmdAdminCampos_Click();
    void cmdImprimir_Click();
    QImage ElegirImagen(const QString& titulo, QString& ruta);

    // The item gestures, for item number `item` (see kItemLogo, kPrimerPers).
    void Item_MouseDown(int item, int button);
    void Item_MouseMove(int item);
    void Item_MouseUp(int item, int button);
    void Item_DblClick(int item);

    // Reads a layout file into the items; what was read before a failure
    // stays applied. Throws ErrorLecturaFactura.
    void CargarFactura(const QString& ruta);

    // ---- what the dialogs and other windows use ---------------------------
    // Draws item `item`'s control from Diseno (place, size, visibility, text and styles).
    void MostrarItem(int item);
    // Every item, stacked as Diseno.orden says.
    void MostrarTodo();
    // Brings an item to the front, on the page and in Diseno.orden.
    void AlFrente(int item);
    // Drag key of an item: the field key, "Logo", "Pers1".."Pers30".
    static QString ClaveArrastre(int item);
    QWidget* ControlDe(int item) const;

    // Where the mouse is on the screen, in pixels (tests set their own).
    std::function<QPoint()> PosicionCursor;

private:
    qint64 m_logoMostrado = 0;  // cacheKey of the logo picture the page shows
    void CrearControles();
    bool* VisibleDe(int item);
    double* LeftDe(int item);
    double* TopDe(int item);
    double AnchoDe(int item) const;
    double AltoDe(int item) const;
};

// Shows the designer modally, owned by `owner`, and discards it once closed:
// each opening loads the current layout afresh.
void MostrarDisenadorFacturas(QWidget* owner);

// The folder "facturas" of the program folder, where the layout dialogs start.
QString CarpetaFacturas();
// Makes that folder when it is missing (the program does it at start-up);
// false when there is no such folder afterwards.
bool CrearCarpetaFacturas();

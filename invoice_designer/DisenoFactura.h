#pragma once
// The invoice layout: where each of the 20 invoice fields, the logo and the
// 30 custom labels stand on the page, which are shown, and the custom labels'
// texts and styles; and its file, one comma-separated line (".ovf").
//
// Geometry is in twips from the page's top left corner. The window keeps its
// items in a DisenoFactura and draws its controls from it, so what is saved
// is exactly what was placed, to the twip.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>

constexpr int kCamposFactura = 20;
constexpr int kEtiquetasPers = 30;
// Items of a layout file's line.
constexpr int kItemsArchivoFactura = 368;

// The page: half an A4 sheet.
constexpr int kAnchoHoja = 10430;
constexpr int kAltoHoja = 6260;
// Field labels and custom labels are this high; the logo has a fixed size.
constexpr int kAltoEtiqueta = 240;
constexpr int kAnchoLogo = 2400;
constexpr int kAltoLogo = 1350;
constexpr int kAnchoPers = 1125;
// A custom label's width, as the label dialog takes it: 10 to 600 pixels.
constexpr int kAnchoPersMinimoPx = 10;
constexpr int kAnchoPersMaximoPx = 600;

// The largest logo picture file that is read.
constexpr qint64 kTamanoMaximoLogo = 20LL * 1024 * 1024;

// One invoice field as the designer shows it at the start.
struct CampoFactura {
    const char* clave;  // "CliCodigo" ... "TotalDesc"
    QString titulo;     // the placeholder caption
    int left, top, width;
    QColor fondo;
};
// The 20 fields in field order (the file's, the test print's and the chooser's).
const std::array<CampoFactura, kCamposFactura>& CamposFactura();

// Item numbers of a layout: the fields 0..19 in field order, the logo, then
// the custom labels 0..29.
constexpr int kItemLogoFactura = kCamposFactura;
constexpr int kPrimeraPers = kCamposFactura + 1;
constexpr int kItemsFactura = kPrimeraPers + kEtiquetasPers;
using OrdenItems = std::array<int, kItemsFactura>;
// The stacking the designer starts with, back to front: the fields, the
// logo, the custom labels.
OrdenItems OrdenInicial();

struct ItemFactura {
    bool visible = true;
    double left = 0;
    double top = 0;
};

struct EtiquetaPers {
    bool visible = false;
    double left = 0;
    double top = 0;
    double width = kAnchoPers;
    QString texto = QStringLiteral("Pers");
    int alineacion = 2;  // 0 left, 1 right, 2 centred
    bool negrita = false;
    bool cursiva = false;
    bool tachado = false;
    bool subrayado = false;
};

struct DisenoFactura {
    std::array<ItemFactura, kCamposFactura> campos;
    ItemFactura logo;
    std::array<EtiquetaPers, kEtiquetasPers> pers;
    // Full path of the logo picture; empty: the built-in logo.
    QString rutaLogo;
    // The logo's picture (the built-in one when rutaLogo is empty).
    QImage imagenLogo;
    // The items' stacking, back to front, by item number: the designer shows
    // a later item over an earlier one and the print prints them in this
    // order, so what is in front on screen is in front on paper. The layout
    // file does not hold it: reading one leaves it as it was.
    OrdenItems orden = OrdenInicial();

    // Brings an item to the front of the stacking.
    void AlFrente(int item);

    // Every item where the designer puts it at the start.
    static DisenoFactura Inicial();
};

// The program's own 160 x 90 pixel logo.
QImage LogoIncorporado();

// Where a logo picture of this size stands in the logo's box (kAnchoLogo x
// kAltoLogo twips), from the box's top left corner: as large as the box
// allows with its proportions kept, centred. The designer shows it there and
// the print prints it there, whatever the picture's own size.
QRectF CajaImagenLogo(const QSize& imagen);

// Drag key of a custom label: "Pers1" .. "Pers30".
QString ClavePers(int indice);

// ---- the layout file

// Why a layout could not be read; the open command turns it into its message.
struct ErrorLecturaFactura {
    enum Tipo {
        Formato,       // "No se reconoce el formato del archivo."
        FaltaLogo,     // the logo's picture file is not there (its folder gone too): `descripcion` is its path
        ImagenNoValida,// "La imagen no es válida."
        Falta          // the layout file is not there: `descripcion` is its path
    } tipo;
    QString descripcion;
};

// The file's line, CR LF included, in the Windows code page. Throws
// RuntimeError (5, invalid argument) when a custom label text holds a comma or a
// line break, which the reader could never take back, or a text or the logo
// path holds a character the code page lacks (it would be written as "?"):
// nothing is written then.
QByteArray LineaArchivoFactura(const DisenoFactura& diseno, const QDateTime& momento);

// Writes the layout file through the program's atomic writer (AtomicFile):
// a failure leaves any old file as it was and throws the cause in Spanish
// (75 no access, 61 disk full...; ErrNum::WriteUnconfirmed when the new file
// is in place but the disk did not confirm it).
void GuardarArchivoFactura(const QString& ruta, const DisenoFactura& diseno, const QDateTime& momento);

// Reads a layout file into `diseno`, item after item, as far as it goes: what
// was applied before a failing item stays. Throws ErrorLecturaFactura (Falta
// when there is no file at that path, its folder gone too). Every number is
// a whole number; a Left or Top must put the item's top left corner on the
// page (0 up to the page's width or height), a custom label's width be
// one the label dialog gives and its text one the writer writes (no byte
// the code page leaves unassigned, no control character), or the file is not
// a layout (Formato): the designer could not reach the item. Only a regular
// file outside /proc, /sys and /dev is read (their files may never answer a
// read): anything else is Formato too.
void LeerArchivoFactura(const QString& ruta, DisenoFactura& diseno);

// Reads a logo picture: only a regular file outside /proc, /sys and /dev of at
// most kTamanoMaximoLogo bytes that decodes as a picture. Throws ErrorLecturaFactura (FaltaLogo when
// there is no file at that path, its folder gone too; ImagenNoValida otherwise).
QImage LeerImagenLogo(const QString& ruta);

// Why a logo path cannot go into a layout file: `fuera` is its first
// character the file's code page lacks.
QString MensajeRutaLogoNoCabe(const QString& ruta, const QString& fuera);

// The messages of the open command for a failed reading, with their icon.
QString MensajeErrorFactura(const ErrorLecturaFactura& e);
int IconoErrorFactura(const ErrorLecturaFactura& e);

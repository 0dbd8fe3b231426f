/*
 * Reads and writes the invoice layout file, a single line of comma-separated items in the Windows
 * code page, and supplies the invoice field table, a built-in logo and the read-error texts.
 * LineaArchivoFactura lays the items out in a fixed order: four header items, then visibility,
 * left and top for each field and for the logo, ten items per custom label, and the logo path
 * last. LeerArchivoFactura walks the same order through Items, which throws a format error at the
 * first missing or malformed item. Callers turn a thrown ErrorLecturaFactura into text and icon
 * with MensajeErrorFactura and IconoErrorFactura.
 */
#include "platform/forms/CommonDialog.h"
#include "platform/system/Windows1252.h"
#include "invoice_designer/DisenoFactura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

#include "platform/forms/MsgBox.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Errores.h"

namespace {

// Text in the Windows code page: the program's one encoder.
QByteArray aAnsi(const QString& s) { return toWindows1252(s); }
QString desdeAnsi(const QByteArray& b) { return fromWindows1252(b); }

// Positions are stored as whole twips, rounded to the nearest: 1245.6 is written as "1246".
QString numero(double twips) { return QString::number(qRound64(twips)); }
QString bandera(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Every parse failure ends here with an empty description, so MensajeErrorFactura gives the
// generic format message and IconoErrorFactura the information icon.
[[noreturn]] void formato() { throw ErrorLecturaFactura{ErrorLecturaFactura::Formato, {}}; }

// A custom label's text as the writer writes it: every byte a character of
// the code page (an unassigned one reads as U+FFFD) and none a control character.
bool textoDeEtiqueta(const QString& texto)
{
    // Checked per UTF-16 unit: anything below 0x20, DEL or U+FFFD rejects the whole text.
    for (const QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

// The items of a line, consumed in order; each conversion that fails stops the reading.
class Items {
public:
    // m_next is the index of the next unread item; each accessor consumes exactly one item.
    explicit Items(QStringList items) : m_items(std::move(items)) {}

    QString texto()
    {
        // Running out of items is a format error, so a line with too few items fails at the first
        // one that is missing.
        if (m_next >= m_items.size())
            formato();
        return m_items[m_next++];
    }
    // A whole number: an optional minus sign and decimal digits, within the
    // range of a 32-bit integer. Positions and widths are whole twips; a
    // fraction, an exponent, "inf" or "nan" is no layout of this program.
    int numero()
    {
        const QString t = texto().trimmed();
        // A leading minus is allowed but a plus is not: "-" alone and "+5" both fail, while " 12 "
        // passes after trimming.
        const qsizetype desde = t.startsWith(u'-') ? 1 : 0;
        bool ok = t.size() > desde;
        for (qsizetype i = desde; ok && i < t.size(); ++i)
            ok = t[i] >= u'0' && t[i] <= u'9';
        // Only all-digit text reaches toInt, which still rejects values outside int range, such as
        // "3000000000".
        const int v = ok ? t.toInt(&ok) : 0;
        if (!ok)
            formato();
        return v;
    }
    // A whole number from `desde` up to `hasta`.
    int entre(int desde, int hasta)
    {
        const int v = numero();
        // Both bounds are inclusive.
        if (v < desde || v > hasta)
            formato();
        return v;
    }
    // Any nonzero number counts as true ("2" included), but non-numeric text still throws.
    bool bandera() { return numero() != 0; }
    int alineacion() { return entre(0, 2); }
    int position() const { return m_next; }

private:
    QStringList m_items;
    int m_next = 0;
};

}  // namespace

// Built once on first call. The table's order is the order of d.campos and of the fields in the
// file, and Inicial takes each entry's left and top as the default position.
const std::array<CampoFactura, kCamposFactura>& CamposFactura()
{
    static const std::array<CampoFactura, kCamposFactura> campos = {{
        {"CliCodigo", QStringLiteral("Código Cliente"), 3840, 360, 1245, QColor(255, 192, 192)},
        {"CliNombre", QStringLiteral("Nombre Cliente"), 3840, 720, 3645, QColor(255, 192, 192)},
        {"CliIdFiscal", QStringLiteral("Id. Fiscal"), 3840, 1080, 1605, QColor(255, 192, 192)},
        {"CliCFinal", QStringLiteral("C. Final"), 5640, 1080, 645, QColor(255, 192, 192)},
        {"NComprobante", QStringLiteral("Nº Comprobante"), 8520, 240, 1605, QColor(128, 128, 255)},
        {"TipoComprobante", QStringLiteral("Tipo Comprobante"), 8520, 600, 1605, QColor(128, 128, 255)},
        {"Fecha", QStringLiteral("Fecha"), 9000, 960, 1125, QColor(255, 128, 128)},
        {"Hora", QStringLiteral("Hora"), 9000, 1320, 1125, QColor(255, 128, 128)},
        {"DetCodigo", QStringLiteral("Código Art."), 240, 1800, 1005, QColor(0, 192, 0)},
        {"DetArticulo", QStringLiteral("Artículo"), 1500, 1800, 4305, QColor(0, 192, 0)},
        {"DetPUnitario", QStringLiteral("P. Unitario"), 6120, 1800, 1125, QColor(0, 192, 0)},
        {"DetCantidad", QStringLiteral("Cantidad"), 7560, 1800, 1125, QColor(0, 192, 0)},
        {"DetSubtotal", QStringLiteral("Subtotal"), 9015, 1800, 1125, QColor(0, 192, 0)},
        {"Vendedor", QStringLiteral("Vendedor"), 240, 5700, 1605, QColor(128, 255, 128)},
        {"Descuento", QStringLiteral("Descuento"), 5880, 5700, 1605, QColor(255, 224, 192)},
        {"Subtotal", QStringLiteral("Subtotal"), 8760, 4560, 1365, QColor(255, 192, 128)},
        {"Impuesto1", QStringLiteral("Impuesto 1"), 8760, 4845, 1365, QColor(255, 192, 128)},
        {"Impuesto2", QStringLiteral("Impuesto 2"), 8760, 5130, 1365, QColor(255, 192, 128)},
        {"Total", QStringLiteral("Total"), 8760, 5415, 1365, QColor(255, 192, 128)},
        {"TotalDesc", QStringLiteral("Total c/descuento"), 8760, 5700, 1365, QColor(255, 192, 128)},
    }};
    return campos;
}

QImage LogoIncorporado()
{
    // The image is drawn on the first call only; later calls return that same image.
    static const QImage logo = [] {
        QImage img(160, 90, QImage::Format_RGB32);
        img.fill(QColor(255, 255, 255));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 70, 140), 3));
        p.setBrush(QColor(225, 236, 248));
        p.drawRoundedRect(QRectF(3, 3, 154, 84), 10, 10);
        p.setPen(QColor(0, 70, 140));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(26);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 8, 160, 44), Qt::AlignCenter, QStringLiteral("LOGO"));
        f.setPixelSize(12);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRectF(0, 48, 160, 30), Qt::AlignCenter, QStringLiteral("de su empresa"));
        return img;
    }();
    return logo;
}

QRectF CajaImagenLogo(const QSize& imagen)
{
    // An empty image gets the whole logo box.
    if (imagen.isEmpty())
        return QRectF(0, 0, kAnchoLogo, kAltoLogo);
    // The smaller of the two ratios makes the image fit both ways while keeping its proportions;
    // the leftover space is split evenly so the image sits centred.
    const double escala = qMin(double(kAnchoLogo) / imagen.width(), double(kAltoLogo) / imagen.height());
    const double ancho = imagen.width() * escala, alto = imagen.height() * escala;
    return QRectF((kAnchoLogo - ancho) / 2, (kAltoLogo - alto) / 2, ancho, alto);
}

DisenoFactura DisenoFactura::Inicial()
{
    DisenoFactura d;
    const auto& campos = CamposFactura();
    for (int i = 0; i < kCamposFactura; ++i)
        d.campos[i] = ItemFactura{true, double(campos[i].left), double(campos[i].top)};
    d.logo = ItemFactura{true, 240, 240};
    // Custom labels start in columns of ten, 240 twips apart: label 0 at (240, 2400), label 9 at
    // (240, 4560), label 10 at (480, 2400).
    for (int k = 0; k < kEtiquetasPers; ++k) {
        d.pers[k].left = 240 + 240 * (k / 10);
        d.pers[k].top = 2400 + 240 * (k % 10);
    }
    d.imagenLogo = LogoIncorporado();
    return d;
}

OrdenItems OrdenInicial()
{
    OrdenItems orden;
    for (int item = 0; item < kItemsFactura; ++item)
        orden[item] = item;
    return orden;
}

void DisenoFactura::AlFrente(int item)
{
    // Moves the item to the end of orden and keeps the others in their order: {0,1,2,3} with item
    // 1 becomes {0,2,3,1}. An item not in orden leaves it unchanged.
    const auto donde = std::find(orden.begin(), orden.end(), item);
    if (donde != orden.end())
        std::rotate(donde, donde + 1, orden.end());
}

// Index 0 gives "Pers1".
QString ClavePers(int indice) { return QStringLiteral("Pers") + QString::number(indice + 1); }

QByteArray LineaArchivoFactura(const DisenoFactura& d, const QDateTime& momento)
{
    QStringList items;
    items << QStringLiteral(" Orvantis Software") << momento.toString(QStringLiteral("dd/MM/yyyy"))
          << momento.toString(QStringLiteral("HH:mm:ss")) << QStringLiteral("Corvo 2.9");
    for (const ItemFactura& c : d.campos)
        items << bandera(c.visible) << numero(c.left) << numero(c.top);
    items << bandera(d.logo.visible) << numero(d.logo.left) << numero(d.logo.top);
    for (const EtiquetaPers& e : d.pers) {
        // A comma would split the label into two items on reading, and a CR would end the line
        // there.
        if (e.texto.contains(u',') || e.texto.contains(u'\r') || e.texto.contains(u'\n'))
            throw RuntimeError(ErrNum::InvalidCall, QStringLiteral("El texto de una etiqueta no puede contener comas ni saltos de línea."));
        // outsideWindows1252 returns the characters the code page cannot encode; any at all stops
        // the save.
        const QString fuera = outsideWindows1252(e.texto);
        if (!fuera.isEmpty())
            throw RuntimeError(ErrNum::InvalidCall,
                               QStringLiteral("El texto de la etiqueta \"%1\" tiene «%2», que el archivo del diseño de factura no puede guardar.")
                                   .arg(e.texto, fuera));
        items << bandera(e.visible) << numero(e.left) << numero(e.top) << numero(e.width) << e.texto
              << QString::number(e.alineacion) << bandera(e.negrita) << bandera(e.cursiva) << bandera(e.tachado)
              << bandera(e.subrayado);
    }
    // The path may hold commas, because the reader joins the trailing items back together; line
    // breaks would cut the line.
    if (d.rutaLogo.contains(u'\r') || d.rutaLogo.contains(u'\n'))
        throw RuntimeError(ErrNum::InvalidCall, QStringLiteral("La ruta del logotipo no puede contener saltos de línea."));
    if (const QString fuera = outsideWindows1252(d.rutaLogo); !fuera.isEmpty())
        throw RuntimeError(ErrNum::InvalidCall, MensajeRutaLogoNoCabe(d.rutaLogo, fuera));
    items << d.rutaLogo;
    // The count must match the item layout that LeerArchivoFactura expects.
    Q_ASSERT(items.size() == kItemsArchivoFactura);
    // The reader drops whatever follows the last comma and stops at the CR, so this trailer yields
    // no extra item.
    return aAnsi(items.join(u',') + QStringLiteral(",\r\n"));
}

void GuardarArchivoFactura(const QString& ruta, const DisenoFactura& diseno, const QDateTime& momento)
{
    writeFileAtomically(ruta, LineaArchivoFactura(diseno, momento));
}

QImage LeerImagenLogo(const QString& ruta)
{
    const QFileInfo fi(ruta);
    if (!fi.exists())
        throw ErrorLecturaFactura{ErrorLecturaFactura::FaltaLogo, QDir::toNativeSeparators(ruta)};
    // A path that is not a regular file, is too large, or is a system path is reported as an
    // invalid image, not as a missing one.
    if (!fi.isFile() || fi.size() > kTamanoMaximoLogo || RutaDelSistema(fi.filePath()))
        throw ErrorLecturaFactura{ErrorLecturaFactura::ImagenNoValida, {}};
    QImageReader lector(ruta);
    // The format is chosen from the file's bytes, not from its extension.
    lector.setDecideFormatFromContent(true);
    QImage img = lector.read();
    if (img.isNull())
        throw ErrorLecturaFactura{ErrorLecturaFactura::ImagenNoValida, {}};
    return img;
}

void LeerArchivoFactura(const QString& ruta, DisenoFactura& d)
{
    const QFileInfo fi(ruta);
    if (!fi.exists())
        throw ErrorLecturaFactura{ErrorLecturaFactura::Falta, QDir::toNativeSeparators(ruta)};
    QFile f(ruta);
    if (!fi.isFile() || RutaDelSistema(fi.filePath()) || !f.open(QIODevice::ReadOnly))
        formato();
    // Only the first line counts; a layout line is a few kilobytes.
    QByteArray bytes = f.read(1 << 20);
    f.close();
    const int cr = bytes.indexOf('\r');
    if (cr >= 0)
        bytes.truncate(cr);
    const QString linea = desdeAnsi(bytes);
    // An empty first line is a format error.
    if (linea.isEmpty())
        formato();

    // Every comma ends an item; the first character is skipped (the writer
    // puts a blank there) and what follows the last comma is dropped.
    const int ultimaComa = linea.lastIndexOf(u',');
    QStringList items;
    // The item list spans from the second character up to the last comma, both excluded: " a,b,c,"
    // gives "a", "b", "c". With no comma, or only one at position 0, items stays empty and the
    // first read throws.
    if (ultimaComa > 0)
        items = linea.mid(1, ultimaComa - 1).split(u',');
    // The logo path is the last item, and may itself hold commas: everything
    // between the comma that ends the 367th item and the last comma.
    if (items.size() > kItemsArchivoFactura)
        items = items.mid(0, kItemsArchivoFactura - 1) << items.mid(kItemsArchivoFactura - 1).join(u',');

    Items it(items);
    // The four header items are skipped without being checked.
    for (int i = 0; i < 4; ++i)
        it.texto();
    // An item's top left corner is on the page, where the designer can take it.
    const auto left = [&it] { return it.entre(0, kAnchoHoja - 1); };
    const auto top = [&it] { return it.entre(0, kAltoHoja - 1); };
    for (ItemFactura& c : d.campos) {
        // The visibility flag comes first in the file but is held as text and parsed through a
        // one-item Items, so the same number rules apply to it.
        const QString vis = it.texto();
        c.left = left();
        c.top = top();
        c.visible = Items({vis}).bandera();
    }
    {
        const QString vis = it.texto();
        d.logo.left = left();
        d.logo.top = top();
        d.logo.visible = Items({vis}).bandera();
    }
    for (EtiquetaPers& e : d.pers) {
        const QString vis = it.texto();
        e.left = left();
        e.top = top();
        // The width limits are in pixels; at 15 twips per pixel they are converted to twips.
        e.width = it.entre(kAnchoPersMinimoPx * 15, kAnchoPersMaximoPx * 15);
        const QString texto = it.texto();
        if (!textoDeEtiqueta(texto))
            formato();
        e.texto = texto;
        e.alineacion = it.alineacion();
        e.negrita = it.bandera();
        e.cursiva = it.bandera();
        e.tachado = it.bandera();
        e.subrayado = it.bandera();
        e.visible = Items({vis}).bandera();
    }
    const QString rutaLogo = it.texto();
    // An empty path selects the built-in logo. If LeerImagenLogo throws, rutaLogo keeps its
    // previous value while the earlier members are already updated.
    d.imagenLogo = rutaLogo.isEmpty() ? LogoIncorporado() : LeerImagenLogo(rutaLogo);
    d.rutaLogo = rutaLogo;
}

QString MensajeRutaLogoNoCabe(const QString& ruta, const QString& fuera)
{
    return QStringLiteral("La ruta de la imagen tiene «%1», que el archivo del diseño de factura no puede guardar:\n%2\n"
                          "Use una imagen cuya carpeta y nombre no tengan ese carácter.")
        .arg(fuera, QDir::toNativeSeparators(ruta));
}

QString MensajeErrorFactura(const ErrorLecturaFactura& e)
{
    switch (e.tipo) {
    case ErrorLecturaFactura::FaltaLogo:
        return QStringLiteral("No se encuentra el archivo del logotipo \"%1\".").arg(e.descripcion);
    case ErrorLecturaFactura::ImagenNoValida: return QStringLiteral("La imagen no es válida.");
    case ErrorLecturaFactura::Falta: return QStringLiteral("No se encuentra el archivo \"%1\".").arg(e.descripcion);
    // Formato falls out of the switch to the generic message below.
    case ErrorLecturaFactura::Formato: break;
    }
    return QStringLiteral("No se reconoce el formato del archivo.");
}

int IconoErrorFactura(const ErrorLecturaFactura& e)
{
    // Format problems are shown with the information icon, every other error as critical.
    return e.tipo == ErrorLecturaFactura::Formato ? vbInformation : vbCritical;
}

#include "invoice_designer/ImpresionFactura.h"

#include <QDir>

#include <cmath>
#include <limits>
#include <functional>
#include <memory>
#include <optional>

#include "data/frmBases.h"
#include "platform/forms/MsgBox.h"
#include "platform/print/Printer.h"
#include "platform/system/Numbers.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"
#include "ui/AvisoImpresion.h"

namespace {

enum Campo {
    CliCodigo, CliNombre, CliIdFiscal, CliCFinal, NComprobante, TipoComprobante, Fecha, Hora,
    DetCodigo, DetArticulo, DetPUnitario, DetCantidad, DetSubtotal,
    Vendedor, Descuento, Subtotal, Impuesto1, Impuesto2, Total, TotalDesc
};

bool esDetalle(int campo) { return campo >= DetCodigo && campo <= DetSubtotal; }

const PrintFont kLetraFactura{QStringLiteral("Courier New"), 10};
// A text too wide for its item is printed smaller, down to this size; what
// does not fit even so is cut off.
constexpr double kLetraMinima = 6;

// A text that fits in `ancho` twips printed in `letra` or smaller.
struct TextoAjustado {
    QString texto;
    PrintFont letra;
    double ancho;
};

TextoAjustado ajustar(QString texto, PrintFont letra, double ancho)
{
    double medida = textWidth(letra, texto);
    if (medida > ancho) {
        // in half points, from the size that would fit
        letra.size = qMax(kLetraMinima, std::floor(letra.size * ancho / medida * 2) / 2);
        while (letra.size > kLetraMinima && textWidth(letra, texto) > ancho)
            letra.size -= 0.5;
        while (!texto.isEmpty() && textWidth(letra, texto) > ancho)
            texto.chop(texto.size() > 1 && texto.back().isLowSurrogate() ? 2 : 1);
        medida = textWidth(letra, texto);
    }
    return {texto, letra, medida};
}

// A text within the item whose box starts at x, y and is `ancho` wide:
// aligned in it (0 left, 1 right, 2 centred), made smaller or cut when it is
// wider, on the baseline the item's letter has.
void textoEn(PrinterObject& prn, const PrintFont& letra, double x, double y, double ancho, const QString& texto,
             int alineacion = 0)
{
    const TextoAjustado t = ajustar(texto, letra, ancho);
    if (alineacion == 1)
        x += ancho - t.ancho;
    else if (alineacion == 2)
        x += (ancho - t.ancho) / 2;
    prn.setFontSize(t.letra.size);
    prn.setCurrentX(x);
    prn.setCurrentY(y + cellMetrics(letra).ascent - cellMetrics(t.letra).ascent);
    prn.Print(t.texto);
    prn.setFontSize(letra.size);
}

// One page of the layout: every item within the box the designer draws for
// it, in the designer's stacking (an item in front on screen is printed after
// what it covers, over it). `valor` gives a field's text; `detalle` the text
// of a detail field for the page's line i (false when there are no more lines).
void imprimirPagina(const DisenoFactura& d, const std::function<QString(int)>& valor,
                    const std::function<bool(int campo, int linea, QString&)>& detalle)
{
    PrinterObject& prn = Printer();
    prn.setFontName(kLetraFactura.name);
    prn.setFontSize(kLetraFactura.size);
    const double alto = cellMetrics(kLetraFactura).lineHeight;
    const auto campo = [&](int i) {
        const ItemFactura& c = d.campos[i];
        const double ancho = CamposFactura()[i].width;
        if (esDetalle(i) && detalle) {
            QString t;
            for (int linea = 0; detalle(i, linea, t); ++linea)
                textoEn(prn, kLetraFactura, c.left, c.top + linea * alto, ancho, t);
        } else {
            textoEn(prn, kLetraFactura, c.left, c.top, ancho, valor(i));
        }
    };
    const auto etiqueta = [&](const EtiquetaPers& e) {
        PrintFont letra = kLetraFactura;
        letra.bold = e.negrita;
        letra.italic = e.cursiva;
        letra.strikethru = e.tachado;
        letra.underline = e.subrayado;
        prn.setFontBold(e.negrita);
        prn.setFontItalic(e.cursiva);
        prn.setFontStrikethru(e.tachado);
        prn.setFontUnderline(e.subrayado);
        textoEn(prn, letra, e.left, e.top, e.width, e.texto, e.alineacion);
        prn.setFontBold(false);
        prn.setFontItalic(false);
        prn.setFontStrikethru(false);
        prn.setFontUnderline(false);
    };
    for (const int item : d.orden) {
        if (item < kCamposFactura) {
            if (d.campos[item].visible)
                campo(item);
        } else if (item == kItemLogoFactura) {
            if (d.logo.visible) {
                const QImage& imagen = d.imagenLogo.isNull() ? LogoIncorporado() : d.imagenLogo;
                prn.PaintPicture(imagen, CajaImagenLogo(imagen.size()).translated(d.logo.left, d.logo.top));
            }
        } else if (item < kItemsFactura && d.pers[item - kPrimeraPers].visible) {
            etiqueta(d.pers[item - kPrimeraPers]);
        }
    }
}

QString valorVenta(const VentaImpresa& v, int campo)
{
    switch (campo) {
    case CliCodigo: return v.cliCodigo;
    case CliNombre: return v.cliNombre;
    case CliIdFiscal: return v.cliIdFiscal;
    case CliCFinal: return v.cliCFinal;
    case NComprobante: return v.nComprobante;
    case TipoComprobante: return v.tipoComprobante;
    case Fecha: return v.fecha;
    case Hora: return v.hora;
    case Vendedor: return v.vendedor;
    case Descuento: return v.descuento;
    case Subtotal: return v.subtotal;
    case Impuesto1: return v.impuesto1;
    case Impuesto2: return v.impuesto2;
    case Total: return v.total;
    case TotalDesc: return v.totalDesc;
    default: return QString();
    }
}

QString valorLinea(const LineaVentaImpresa& l, int campo)
{
    switch (campo) {
    case DetCodigo: return l.codigo;
    case DetArticulo: return l.articulo;
    case DetPUnitario: return l.pUnitario;
    case DetCantidad: return l.cantidad;
    case DetSubtotal: return l.subtotal;
    default: return QString();
    }
}

// The current layout as it was chosen, opened or saved (RecordarFacturaActual),
// or read for a print: a sale prints on it without reading any file while
// the data store names the same path.
struct FacturaRecordada {
    QString ruta;
    DisenoFactura diseno;
};

FacturaRecordada& facturaRecordada()
{
    static FacturaRecordada recordada;
    return recordada;
}

std::function<void()>& esperaDeLectura()
{
    static std::function<void()> espera;
    return espera;
}

// A layout read on a worker for a print: all it uses is its own, so that it
// may be left blocked on a file that does not answer.
struct LecturaDeFactura {
    DisenoFactura diseno;
    std::optional<ErrorLecturaFactura> error;

    void leer(const QString& ruta, const std::function<void()>& espera)
    {
        if (espera)
            espera();
        try {
            LeerArchivoFactura(ruta, diseno);
        } catch (const ErrorLecturaFactura& e) {
            error = e;
        }
    }
};

// The customer's code by its id, read through the data store; empty when not found.
QString codigoCliente(const QString& id)
{
    if (id.isEmpty() || id == QLatin1String("0"))
        return QString();
    try {
        frmBases& b = frmBases::instance();
        Recordset& rs = b.datClientes.Recordset();
        rs.setIndex(QStringLiteral("primarykey"));
        rs.Seek(QStringLiteral("="), id);
        if (!rs.NoMatch())
            return b.camCliCodigo.Text();
    } catch (const RuntimeError&) {
    }
    return QString();
}

// Where field `campo` prints: its box on the page, as high as a printed line.
QRectF cajaCampo(const DisenoFactura& d, int campo, double alto)
{
    const ItemFactura& c = d.campos[campo];
    return QRectF(c.left, c.top, CamposFactura()[campo].width, alto);
}

// What the page prints, but for the detail field `detalle` and the detail
// fields in its band (tops less than a line apart: one row, though placed a
// few pixels apart): the boxes the detail lines must keep out of.
std::vector<QRectF> cajasImpresas(const DisenoFactura& d, int detalle, double alto)
{
    std::vector<QRectF> cajas;
    for (int i = 0; i < kCamposFactura; ++i)
        if (d.campos[i].visible && i != detalle
            && !(esDetalle(i) && qAbs(d.campos[i].top - d.campos[detalle].top) < alto))
            cajas.push_back(cajaCampo(d, i, alto));
    for (const EtiquetaPers& e : d.pers)
        if (e.visible)
            cajas.push_back(QRectF(e.left, e.top, e.width, alto));
    if (d.logo.visible)
        cajas.push_back(QRectF(d.logo.left, d.logo.top, kAnchoLogo, kAltoLogo));
    return cajas;
}

// The detail lines a page may take as the options store them
// (Factura.cantlineas): 0, no limit of their own, for an empty, unreadable,
// negative or overflowing text; a count past the range of an int is as many
// as an int holds (a page holds far fewer).
int lineasConfiguradas(const QString& texto)
{
    double n = 0;
    try {
        n = Val(texto);
    } catch (const RuntimeError&) {
        return 0;
    }
    if (!(n >= 1))
        return 0;
    return n >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
}

// How many detail lines a page of the layout holds; -1 when no detail field shows.
int lineasQueCaben(const DisenoFactura& d)
{
    const double alto = cellMetrics(kLetraFactura).lineHeight;
    int caben = -1;
    for (int i = DetCodigo; i <= DetSubtotal; ++i) {
        if (!d.campos[i].visible)
            continue;
        // The column's lines run down from its top to the first item in
        // their way, or to the bottom of the layout's page. An item is in
        // their way when it stands across the column and reaches below the
        // column's first line (the logo by its whole height: one standing
        // above may reach down into the lines); an item beside the column,
        // or above it and over its first line at most, is not.
        const QRectF columna = cajaCampo(d, i, alto);
        double limite = kAltoHoja;
        for (const QRectF& caja : cajasImpresas(d, i, alto))
            if (caja.left() < columna.right() && caja.right() > columna.left() && caja.bottom() > columna.bottom())
                limite = qMin(limite, qMax(caja.top(), columna.top()));
        const int n = qMax(1, int((limite - columna.top()) / alto));
        caben = caben < 0 ? n : qMin(caben, n);
    }
    return caben;
}

}  // namespace

void ImprimirPrueba(const DisenoFactura& diseno)
{
    PrintJobGuard job;
    imprimirPagina(diseno, [](int campo) { return CamposFactura()[campo].titulo; }, {});
    Printer().EndDoc();
}

void ImprimirVenta(const DisenoFactura& diseno, const VentaImpresa& venta, int lineasPorPagina)
{
    PrintJobGuard job;
    const int total = int(venta.lineas.size());
    int porPagina = lineasPorPagina > 0 ? lineasPorPagina : qMax(total, 1);
    const int caben = lineasQueCaben(diseno);
    if (caben > 0)
        porPagina = qMin(porPagina, caben);
    int desde = 0;
    do {
        if (desde > 0)
            Printer().NewPage();
        const int hasta = qMin(total, desde + porPagina);
        imprimirPagina(diseno, [&](int campo) { return valorVenta(venta, campo); },
                       [&](int campo, int linea, QString& texto) {
                           if (desde + linea >= hasta)
                               return false;
                           texto = valorLinea(venta.lineas[desde + linea], campo);
                           return true;
                       });
        desde = hasta;
    } while (desde < total);
    Printer().EndDoc();
}

void RecordarFacturaActual(const QString& ruta, const DisenoFactura& diseno)
{
    facturaRecordada() = FacturaRecordada{ruta, diseno};
}

std::optional<OrdenItems> OrdenRecordado(const QString& ruta)
{
    const FacturaRecordada& recordada = facturaRecordada();
    if (ruta.isEmpty() || recordada.ruta != ruta)
        return std::nullopt;
    return recordada.diseno.orden;
}

void setEsperaDeLecturaDeFactura(std::function<void()> espera) { esperaDeLectura() = std::move(espera); }

namespace {

// The current layout at `ruta` for a ticket: the one kept for that path, or
// read once and kept. False, the user told, when it cannot be read.
bool disenoDeLaFacturaActual(const QString& ruta, DisenoFactura& diseno)
{
    const auto noSeImprime = [&ruta](const QString& causa, int icono) {
        // the first line names the file already
        MsgBox(QStringLiteral("No es posible imprimir el ticket con el diseño de factura \"") + QDir::toNativeSeparators(ruta)
                   + QStringLiteral("\".\n") + causa + QStringLiteral("\nLa venta quedó registrada."),
               icono);
    };
    FacturaRecordada& recordada = facturaRecordada();
    if (recordada.ruta != ruta) {
        // Not read since the program started (or chosen by another path):
        // read once, off this thread and within the print's limit, and kept.
        const auto lectura = std::make_shared<LecturaDeFactura>();
        lectura->diseno = DisenoFactura::Inicial();
        const std::chrono::milliseconds limite = LimiteEntrega();
        if (!EnSegundoPlanoConLimite([lectura, ruta, espera = esperaDeLectura()] { lectura->leer(ruta, espera); }, limite)) {
            const qint64 segundos = (limite.count() + 999) / 1000;
            noSeImprime(QStringLiteral("El archivo no respondió en %1.")
                            .arg(segundos == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(segundos)),
                        vbInformation);
            return false;
        }
        if (lectura->error) {
            const ErrorLecturaFactura& e = *lectura->error;
            noSeImprime(e.tipo == ErrorLecturaFactura::Falta ? QStringLiteral("No se encuentra el archivo.") : MensajeErrorFactura(e),
                        IconoErrorFactura(e));
            return false;
        }
        RecordarFacturaActual(ruta, lectura->diseno);
    }
    diseno = recordada.diseno;
    return true;
}

}  // namespace

void ImprimirVentaEnFacturaActual(VentaImpresa venta)
{
    frmBases& b = frmBases::instance();
    const QString ruta = b.camFacRutaFactura.Text();
    // With none chosen yet, the built-in layout, as the designer shows it then.
    DisenoFactura diseno = DisenoFactura::Inicial();
    if (!ruta.isEmpty() && !disenoDeLaFacturaActual(ruta, diseno))
        return;
    // one may have been installed since the server was asked
    if (Printers().empty() && !RefreshPrinters()) {
        AvisarTrabajoNoEntregado(ServidorSinRespuesta(), QStringLiteral("el ticket"), QStringLiteral("La venta quedó registrada."));
        return;
    }
    if (Printers().empty()) {
        MsgBox(QStringLiteral("No es posible imprimir la factura. No hay impresoras instaladas.\nLa venta quedó registrada."),
               vbInformation);
        return;
    }
    if (venta.cliCodigo.isEmpty())
        venta.cliCodigo = codigoCliente(venta.idCliente);
    const int lineas = lineasConfiguradas(b.camFacCantLineas.Text());
    try {
        ImprimirVenta(diseno, venta, lineas);
    } catch (const RuntimeError& e) {
        if (!AvisarTrabajoNoEntregado(e, QStringLiteral("el ticket"), QStringLiteral("La venta quedó registrada.")))
            MsgBox(QStringLiteral("Ha ocurrido un error en la impresión.\nLa venta quedó registrada."), vbInformation);
    }
}

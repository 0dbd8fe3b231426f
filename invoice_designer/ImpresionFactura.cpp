#include "invoice_designer/ImpresionFactura.h"

#include <QDir>

#include <functional>

#include "data/frmBases.h"
#include "platform/forms/MsgBox.h"
#include "platform/print/Printer.h"
#include "platform/system/Numbers.h"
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

void textoEn(PrinterObject& prn, double x, double y, const QString& texto)
{
    prn.setCurrentX(x);
    prn.setCurrentY(y);
    prn.Print(texto);
}

// One page of the layout. `valor` gives a field's text; `detalle` the text of
// a detail field for the page's line i (false when there are no more lines).
void imprimirPagina(const DisenoFactura& d, const std::function<QString(int)>& valor,
                    const std::function<bool(int campo, int linea, QString&)>& detalle)
{
    PrinterObject& prn = Printer();
    prn.setFontName(kLetraFactura.name);
    prn.setFontSize(kLetraFactura.size);
    const double alto = cellMetrics(kLetraFactura).lineHeight;
    for (int i = 0; i < kCamposFactura; ++i) {
        const ItemFactura& c = d.campos[i];
        if (!c.visible)
            continue;
        if (esDetalle(i) && detalle) {
            QString t;
            for (int linea = 0; detalle(i, linea, t); ++linea)
                textoEn(prn, c.left, c.top + linea * alto, t);
        } else {
            textoEn(prn, c.left, c.top, valor(i));
        }
    }
    for (const EtiquetaPers& e : d.pers) {
        if (!e.visible)
            continue;
        prn.setCurrentX(e.left);
        prn.setCurrentY(e.top);
        prn.setFontBold(e.negrita);
        prn.setFontItalic(e.cursiva);
        prn.setFontStrikethru(e.tachado);
        prn.setFontUnderline(e.subrayado);
        prn.Print(e.texto);
        prn.setFontBold(false);
        prn.setFontItalic(false);
        prn.setFontStrikethru(false);
        prn.setFontUnderline(false);
    }
    if (d.logo.visible)
        prn.PaintPicture(d.imagenLogo.isNull() ? LogoIncorporado() : d.imagenLogo, d.logo.left, d.logo.top);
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

// The tops of the items a page prints, but for the detail field `detalle`.
std::vector<double> topesImpresos(const DisenoFactura& d, int detalle)
{
    std::vector<double> topes;
    for (int i = 0; i < kCamposFactura; ++i)
        if (i != detalle && d.campos[i].visible)
            topes.push_back(d.campos[i].top);
    for (const EtiquetaPers& e : d.pers)
        if (e.visible)
            topes.push_back(e.top);
    if (d.logo.visible)
        topes.push_back(d.logo.top);
    return topes;
}

// How many detail lines a page of the layout holds; -1 when no detail field shows.
int lineasQueCaben(const DisenoFactura& d)
{
    const double alto = cellMetrics(kLetraFactura).lineHeight;
    int caben = -1;
    for (int i = DetCodigo; i <= DetSubtotal; ++i) {
        const ItemFactura& c = d.campos[i];
        if (!c.visible)
            continue;
        // The column's lines run down from its top to the first item below
        // it, or to the bottom of the layout's page.
        double limite = kAltoHoja;
        for (double top : topesImpresos(d, i))
            if (top > c.top)
                limite = qMin(limite, top);
        const int n = qMax(1, int((limite - c.top) / alto));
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

void ImprimirVentaEnFacturaActual(VentaImpresa venta)
{
    frmBases& b = frmBases::instance();
    const QString ruta = b.camFacRutaFactura.Text();
    if (ruta.isEmpty()) {
        MsgBox(QStringLiteral("No es posible imprimir el ticket: no hay un diseño de factura actual.\n"
                              "Abra o guarde uno en el diseñador de facturas. La venta quedó registrada."),
               vbInformation);
        return;
    }
    DisenoFactura diseno = DisenoFactura::Inicial();
    try {
        LeerArchivoFactura(ruta, diseno);
    } catch (const ErrorLecturaFactura& e) {
        // the first line names the file already
        const QString causa =
            e.tipo == ErrorLecturaFactura::Falta ? QStringLiteral("No se encuentra el archivo.") : MensajeErrorFactura(e);
        MsgBox(QStringLiteral("No es posible imprimir el ticket con el diseño de factura \"") + QDir::toNativeSeparators(ruta)
                   + QStringLiteral("\".\n") + causa + QStringLiteral("\nLa venta quedó registrada."),
               IconoErrorFactura(e));
        return;
    }
    // one may have been installed since the server was asked
    if (Printers().empty() && !RefreshPrinters()) {
        AvisarTrabajoNoEntregado(ServidorSinRespuesta(), QStringLiteral("el ticket"), QStringLiteral("La venta quedó registrada."));
        return;
    }
    if (Printers().empty()) {
        MsgBox(QStringLiteral("No es posible imprimir la factura. No hay impresoras instaladas."), vbInformation);
        return;
    }
    if (venta.cliCodigo.isEmpty())
        venta.cliCodigo = codigoCliente(venta.idCliente);
    const int lineas = int(Val(b.camFacCantLineas.Text()));
    try {
        ImprimirVenta(diseno, venta, lineas);
    } catch (const RuntimeError& e) {
        if (!AvisarTrabajoNoEntregado(e, QStringLiteral("el ticket"), QStringLiteral("La venta quedó registrada.")))
            MsgBox(QStringLiteral("Ha ocurrido un error en la impresión."), vbInformation);
    }
}

/*
 * Builds the fonts that print jobs draw and measure with, and the Spanish causes of undelivered
 * print jobs. cellMetrics and textWidth read a small cache of metrics keyed by the whole
 * PrintFont; each entry comes from deviceFont at 20 pixels per point, so one pixel is one twip.
 * Font names go through resolvedFontFamily before the font is made. The TrabajoNoEntregado
 * factories compose the cause text and record whether the server only failed to answer.
 */
#include "platform/print/PrintDevice.h"

#include "platform/system/Errores.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <deque>

namespace {

// Fonts are measured at one pixel per twip, so the metrics come out in twips.
constexpr double kTwipsPerPoint = 20;

// Print jobs measure the same few fonts over and over: keep their metrics.
const QFontMetricsF& measuring(const PrintFont& font)
{
    struct Entry {
        PrintFont font;
        QFontMetricsF metrics;
    };
    // Never destroyed: font metrics must not outlive the application's font
    // database, and the program's statics go after it.
    static auto& cache = *new std::deque<Entry>;
    for (const Entry& e : cache)
        if (e.font == font)
            return e.metrics;
    // Past 64 distinct fonts the whole cache is emptied at once. A deque keeps earlier entries in
    // place on push_back, so returned references stay valid until that clear.
    if (cache.size() >= 64)
        cache.clear();
    cache.push_back(Entry{font, QFontMetricsF(deviceFont(font, kTwipsPerPoint))});
    return cache.back().metrics;
}

}  // namespace

QString resolvedFontFamily(const QString& name)
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
    };
    // The lookup uses the trimmed, lower-cased name, so " Arial " matches; an unknown name comes
    // back untouched.
    return aliases.value(name.trimmed().toLower(), name);
}

QFont deviceFont(const PrintFont& font, double pixelsPerPoint)
{
    QFont f(resolvedFontFamily(font.name));
    // Example: 10 points at 20 pixels per point gives pixel size 200, that is 200 twips; qMax
    // keeps zero or tiny sizes at one pixel.
    f.setPixelSize(qMax(1, qRound(font.size * pixelsPerPoint)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethru);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // The style hint lets font matching fall back to a fixed-pitch face when the family is
    // missing.
    if (f.family().contains(QStringLiteral("Mono")))
        f.setStyleHint(QFont::Monospace);
    return f;
}

CellMetrics cellMetrics(const PrintFont& font)
{
    const QFontMetricsF& fm = measuring(font);
    CellMetrics m;
    m.cellWidth = fm.averageCharWidth();
    // Leading is left out: lines step by ascent plus descent only.
    m.lineHeight = fm.ascent() + fm.descent();
    m.ascent = fm.ascent();
    return m;
}

double textWidth(const PrintFont& font, const QString& text)
{
    return measuring(font).horizontalAdvance(text);
}

TrabajoNoEntregado::TrabajoNoEntregado(const QString& causa, bool sinRespuesta)
    : RuntimeError(ErrNum::PrinterError, Error(ErrNum::PrinterError, causa).Description(), causa),
      m_sinRespuesta(sinRespuesta)
{
}

TrabajoNoEntregado TrabajoNoEntregado::Rechazado(const QString& impresora, const QString& porque)
{
    return TrabajoNoEntregado(QStringLiteral("la impresora \"%1\" no aceptó el trabajo (%2)").arg(impresora, porque), false);
}

namespace {
QString enSegundos(int segundos)
{
    // Exactly 1 takes the singular.
    return segundos == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(segundos);
}
}  // namespace

TrabajoNoEntregado TrabajoNoEntregado::SinRespuesta(const QString& impresora, int segundos)
{
    // True marks "no answer": EndDoc then leaves the job with the server instead of aborting it.
    return TrabajoNoEntregado(QStringLiteral("la impresora \"%1\" no respondió en %2").arg(impresora, enSegundos(segundos)),
                              true);
}

TrabajoNoEntregado TrabajoNoEntregado::ServidorSinRespuesta(int segundos)
{
    // (the server the print system's client asks: CUPS_SERVER, or the one of this computer)
    const QString servidor = qEnvironmentVariable("CUPS_SERVER");
    // A CUPS_SERVER starting with '/' is a local socket path, so it is named like an unset one.
    const QString cual = servidor.isEmpty() || servidor.startsWith(u'/')
                             ? QStringLiteral("de este equipo")
                             : QStringLiteral("\"%1\"").arg(servidor);
    const QString causa = QStringLiteral("el servidor de impresión %1 no respondió").arg(cual);
    // With 0 seconds the " en N segundos" tail is left off; 20 gives "no respondió en 20
    // segundos".
    return TrabajoNoEntregado(segundos > 0 ? causa + QStringLiteral(" en ") + enSegundos(segundos) : causa, false);
}

/*
 * Each installation value is read afresh on every call: the ini path is built from the program
 * folder, and a fixed fallback stands in whenever nothing usable is found there.
 */
#include "app/Instalacion.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "platform/system/ProgramFolder.h"

QString ValorInstalacion(const QString& key, const QString& fallback)
{
    const QString ini = QDir(ProgramFolder::path()).filePath(QStringLiteral("corvo.ini"));
    if (!QFileInfo::exists(ini))
        return fallback;
    QSettings s(ini, QSettings::IniFormat);
    // Whitespace is trimmed before the empty test, so a key holding only spaces, such as
    // "SitioWeb=   ", also gives the fallback.
    const QString v = s.value(QStringLiteral("Instalacion/") + key).toString().trimmed();
    return v.isEmpty() ? fallback : v;
}

// Reads the key Instalacion/SitioWeb; the fixed address below is used when the ini gives none.
QString SitioWeb() { return ValorInstalacion(QStringLiteral("SitioWeb"), QStringLiteral("http://www.orvantis.com")); }

QString CorreoFabricante() { return ValorInstalacion(QStringLiteral("Correo"), QStringLiteral("info@orvantis.com")); }

QString DocumentoAyuda() { return ValorInstalacion(QStringLiteral("DocumentoAyuda"), QStringLiteral("corvo27lx.pdf")); }

QString AdvertenciaLegal()
{
    return ValorInstalacion(
        QStringLiteral("Advertencia"),
        QStringLiteral("Advertencia: este programa está protegido por las leyes de derechos de autor y "
                       "otros tratados internacionales. La reproducción o distribución no autorizadas de "
                       "este programa, o de cualquier parte del mismo, está penada por la ley."));
}

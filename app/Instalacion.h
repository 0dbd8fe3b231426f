#pragma once
// Installation values: read from corvo.ini in the program folder, section
// [Instalacion]. A missing file, key or empty value gives the fallback.
//
//   [Instalacion]
//   SitioWeb=http://www.orvantis.com
//   Correo=info@orvantis.com
//   DocumentoAyuda=corvo27lx.pdf
//   Advertencia=...   (the legal notice of the about box)
#include <QString>

QString ValorInstalacion(const QString& key, const QString& fallback);

// The maker's web address, e-mail address, the help document's file name
// and the about box's legal notice.
QString SitioWeb();
QString CorreoFabricante();
QString DocumentoAyuda();
QString AdvertenciaLegal();

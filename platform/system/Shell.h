#pragma once
// Opening addresses and documents with the desktop's own handler.
//
// Only web addresses (http, https), mail addresses (mailto) and local files
// inside the program folder are opened; anything else is refused. Nothing is
// ever run through a shell command line.
#include <QString>
#include <QUrl>
#include <functional>

namespace Shell {

// Opens address; false when it is refused or the desktop could not open it.
// A relative file name is taken inside the program folder.
bool OpenUrl(const QString& address);

// The URL OpenUrl would open, or an invalid QUrl when the address is refused.
QUrl AllowedUrl(const QString& address);

// Test seam: receives every allowed URL instead of the desktop. An empty
// function restores the desktop opener.
using Opener = std::function<bool(const QUrl& url)>;
void setOpener(Opener opener);

}

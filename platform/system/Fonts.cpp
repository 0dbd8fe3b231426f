#include "platform/system/Fonts.h"

#include <QFile>
#include <QFont>
#include <cmath>
#include <QFontDatabase>

namespace Fonts {

void RegistrarFuentes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Only the regular face. The package's bold file (tahomabd.ttf) is named
    // "Tahoma Bold, 700" but its outlines are a wider face of regular weight:
    // registered, every bold caption would be drawn in it, not bold. Without
    // it the engine draws bold Tahoma as the regular face emboldened, with
    // the regular face's advances.
    const char* const file = "/usr/share/wine/fonts/tahoma.ttf";
    if (QFile::exists(file))
        QFontDatabase::addApplicationFont(file);
}

int DesignPixels(double points)
{
    return std::max(1, int(std::lround(points * 96.0 / 72.0)));
}

void SetDesignSize(QFont& f, double points)
{
    f.setPixelSize(DesignPixels(points));
}

double DesignPoints(const QFont& f)
{
    return f.pixelSize() > 0 ? f.pixelSize() * 72.0 / 96.0 : f.pointSizeF();
}

}  // namespace Fonts

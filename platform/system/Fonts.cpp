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
    const char* const files[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};
    for (const char* f : files)
        if (QFile::exists(f))
            QFontDatabase::addApplicationFont(f);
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

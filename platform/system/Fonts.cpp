#include "platform/system/Fonts.h"

#include <QFile>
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

}  // namespace Fonts

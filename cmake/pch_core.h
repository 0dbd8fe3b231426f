// The precompiled headers of the folder libraries that do not link Qt Widgets
// (cmake/CorvoModule.cmake): the standard and Qt Core and Gui headers that most
// sources include. Every source still includes what it uses, so a build with
// -DCORVO_PCH=OFF compiles the same code.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

// The precompiled headers of the folder libraries that link Qt Widgets
// (cmake/CorvoModule.cmake): those of the others and the Widgets headers most
// sources include.
#include "cmake/pch_core.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTableView>
#include <QWidget>
